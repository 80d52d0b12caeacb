/*
 * Loads the configuration folders that ship with the game and follows the ids they contain, once
 * for each presentation mode. Load builds a Config for the current mode; the checks then walk the
 * catalogue, the streak rewards and the level files. Failed checks and eng::Error exceptions
 * caught on the way become lines in a shared problem list, which a single expectation prints at
 * the end. A second test compares the level counts of the two folders and looks for warnings in
 * the log.
 */
#include <gtest/gtest.h>

#include <set>

#include "CoreFixture.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "core/UiMode.h"

using namespace m2;

namespace m2 {
// Test names show the folder rather than the enumeration's bytes.
inline void PrintTo(UiMode mode, std::ostream* os) { *os << (mode == UiMode::Tests ? "v2" : "v"); }
}  // namespace m2

namespace {

// Each colour must exist as a plain chip with this id and as a disco bomb named after it, and
// links by type are tried with each of them.
const char* const kColors[] = {"red", "green", "blue", "yellow", "orange", "violet"};

// The position's value, or null outside the layer.
const std::optional<std::string>* At(const LayerMatrix& m, int x, int y) {
    // Rows come first in List, hence y before x. Callers meet two kinds of nothing: a null pointer
    // outside the layer and an empty optional on an empty position. The pointer is valid as long
    // as the matrix is.
    return x >= 0 && y >= 0 && x < m.W && y < m.H ? &m.List[y][x] : nullptr;
}

// Loads a shipped configuration folder, as the game does, and walks every id it refers to.
class ContentTest : public testsupport::EngineFixture, public ::testing::WithParamInterface<UiMode> {
protected:
    // The mode has to be set before Load, which reads the folder it selects. The resource roots
    // serve both folders, so a test can switch the mode and load again.
    ContentTest() : _resources(eng::Resources::DefaultRoots()) { GameMode::Set(GetParam()); }
    // The mode is global and would otherwise leak into whichever test runs next.
    ~ContentTest() override { GameMode::Set(UiMode::Tests); }

    Config& Load() {
        // Replaces the previous Config, so a reference from an earlier Load is no longer valid.
        // The 0 passed to Init sets no level limit.
        _config = std::make_unique<Config>(_resources, E().Store(), E().Rand(), E().Clock());
        _config->Init(0);
        return *_config;
    }
    const eng::Resources& Res() const { return _resources; }

    // Every problem found, so one run lists them all.
    void Problem(const std::string& where, const std::string& what) { _problems.push_back(where + ": " + what); }
    std::string Problems() const {
        std::string all;
        for (const auto& p : _problems) all += p + "\n";
        return all;
    }
    bool Clean() const { return _problems.empty(); }

    // Counts in the map because GetChipMeta throws on an unknown id; checks call this first and
    // look up afterwards.
    bool Resolves(const Config& c, const std::string& id) const { return c.ChipsMeta.count(id) != 0; }

    void CheckLink(const Config& c, const ChipMeta& meta) {
        // The caller has made sure that OnDropTurnInto is set.
        const auto& link = *meta.OnDropTurnInto;
        const std::string where = "chips_meta.json " + meta.Id + ".OnDropTurnInto";
        try {
            // A link with an id or a subtype resolves without a colour, so an empty one is passed.
            // In the other branch the first colour without a match throws and ends the loop, which
            // gives one problem per link however many colours lack a piece.
            if (!link.Id.empty() || !link.Subtype.empty()) c.GetChipMetaByLink(link, "");
            else
                // A link by type takes the colour of the finishing tap, which can be any colour in play.
                for (const char* color : kColors) c.GetChipMetaByLink(link, color);
        } catch (const eng::Error& e) {
            Problem(where, e.what());
        }
    }

    void CheckLayer(const Config& c, const std::string& where, const LayerMatrix& layer, bool chipLayer) {
        layer.ForEach([&](const std::optional<std::string>& v, int x, int y) {
            if (!v) return;
            // In the chip layer "any" stands for a colour chosen later. In the bubble layer it
            // gets the same checks as other ids.
            if (chipLayer && *v == "any") return;
            // A piece is misplaced when the two flags are equal: true and true is a bubble piece
            // in the chip layer, false and false a chip piece in the bubble layer.
            if (!Resolves(c, *v))
                Problem(where, "(" + std::to_string(x) + ", " + std::to_string(y) + ") holds unknown piece \"" + *v + "\"");
            else if (c.GetChipMeta(*v).BubbleLayer == chipLayer)
                Problem(where, "(" + std::to_string(x) + ", " + std::to_string(y) + ") \"" + *v + "\" belongs to the other layer");
        });
    }

    void CheckLevel(const Config& c, const std::string& name) {
        const std::string where = SaveLoad::ConfigFolder() + "Levels/" + name + ".json";
        std::shared_ptr<LevelMeta> level;
        try {
            // A level that cannot be loaded gives one problem and ends here, since there is
            // nothing left to walk. A loaded level has a Field, because loading refuses one
            // without it.
            level = c.LoadGameplayLevelByName(name);
        } catch (const eng::Error& e) {
            Problem(where, e.what());
            return;
        }
        CheckLayer(c, where + " Field", *level->Field, true);
        if (level->Bubbles) {
            if (level->Bubbles->W != level->Field->W || level->Bubbles->H != level->Field->H)
                Problem(where, "Bubbles is not the size of Field");
            CheckLayer(c, where + " Bubbles", *level->Bubbles, false);
        }
        if (!level->TargetsIdCount || level->TargetsIdCount->empty()) Problem(where, "no TargetsIdCount");
        else
            for (const auto& t : *level->TargetsIdCount)
                if (!c.TargetsMeta.count(t.TargetId)) Problem(where, "unknown target \"" + t.TargetId + "\"");
        // Single weights may be zero but the sum may not: 0 and 5 pass, 0 and 0 do not. A list
        // that is present but empty is reported twice, as missing and as weighing nothing; an
        // absent list once.
        int weight = 0;
        if (!level->GenerateList || level->GenerateList->empty()) Problem(where, "no GenerateList");
        else
            for (const auto& g : *level->GenerateList) {
                weight += g.Weight;
                if (!Resolves(c, g.Id)) Problem(where, "GenerateList holds unknown piece \"" + g.Id + "\"");
            }
        if (level->GenerateList && weight <= 0) Problem(where, "GenerateList weighs nothing");
        if (level->SpecialTargets)
            for (const auto& s : *level->SpecialTargets) {
                const auto* v = At(*level->Field, s.x, s.y);
                // The order of these tests matters: outside the board, empty position, unknown id,
                // and then the lookup, which would throw on an unknown id.
                if (!v || !*v || !Resolves(c, **v) || !c.GetChipMeta(**v).Linked)
                    Problem(where, "special target at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") has no linked block");
            }
        if (level->MonkeyPaths)
            for (const auto& p : *level->MonkeyPaths) {
                // Must come before the start check, which reads the first point of the path.
                if (p.Path.empty()) {
                    Problem(where, "an empty monkey path");
                    continue;
                }
                // The conversion to int drops any fraction, so a point counts as the cell its
                // whole part names.
                for (const auto& pt : p.Path)
                    if (!At(*level->Field, int(pt.x), int(pt.y))) Problem(where, "a monkey path leaves the board");
                const auto* start = At(*level->Field, int(p.Path[0].x), int(p.Path[0].y));
                if (!start || !*start || **start != "monkey") Problem(where, "a monkey path does not start at a monkey");
            }
        try {
            // Builds the level's play data as a last check, because some faults show up as an
            // eng::Error there.
            auto data = level->CreateUserData(c);
            bool hasAny = false;
            // An empty optional never equals "any", so empty positions need no test of their own.
            level->Field->ForEach([&](const std::optional<std::string>& v, int, int) { hasAny |= v == "any"; });
            if (hasAny && data->AvalableColors.empty()) Problem(where, "\"any\" with no colour in the GenerateList");
            // The results are dropped; the two calls matter here for the errors they may throw.
            data->GetRealWidth();
            data->GetRealHeight();
        } catch (const eng::Error& e) {
            Problem(where, e.what());
        }
    }

private:
    eng::Resources _resources;
    std::unique_ptr<Config> _config;
    std::vector<std::string> _problems;
};

TEST_P(ContentTest, EveryIdOfTheShippedConfigurationResolves) {
    Config& c = Load();
    // Stops at once, because with an empty catalogue every id below would be reported as a
    // problem.
    ASSERT_FALSE(c.ChipsMetaList.empty());

    for (const char* color : kColors) {
        // A plain chip's Subtype is its colour and must equal its id, so "red" needs Subtype
        // "red".
        if (!Resolves(c, color)) Problem("chips_meta.json", std::string("no plain chip \"") + color + "\"");
        else if (!c.GetChipMeta(color).IsChip() || c.GetChipMeta(color).Subtype != color)
            Problem("chips_meta.json", std::string(color) + " is not a plain chip of its own colour");
        const std::string disco = std::string(color) + "_disco";
        if (!Resolves(c, disco) || c.GetChipMeta(disco).GetBombType() != BombType::Disco)
            Problem("chips_meta.json", "no disco bomb \"" + disco + "\"");
    }
    // Both rocket ids are of the one kind Rocket. An id missing from the catalogue ends in the
    // catch and is listed with the lookup's own message.
    for (auto [id, kind] : {std::pair{"bomb", BombType::Bomb}, std::pair{"vrocket", BombType::Rocket}, std::pair{"hrocket", BombType::Rocket}})
        try {
            if (c.GetChipMeta(id).GetBombType() != kind) Problem("chips_meta.json", std::string(id) + " is not of its kind");
        } catch (const eng::Error& e) {
            Problem("chips_meta.json", e.what());
        }
    if (!Resolves(c, "hole")) Problem("chips_meta.json", "no \"hole\"");

    for (const auto& meta : c.ChipsMetaList) {
        if (meta->OnDropTurnInto) CheckLink(c, *meta);
        if (meta->OnDropAdd)
            for (const auto& id : *meta->OnDropAdd)
                if (!Resolves(c, id)) Problem("chips_meta.json " + meta->Id + ".OnDropAdd", "unknown piece \"" + id + "\"");
        // GetBombType throws when it finds no known kind, so calling it is the whole check.
        if (meta->IsBomb()) try {
                meta->GetBombType();
            } catch (const eng::Error& e) {
                Problem("chips_meta.json", e.what());
            }
    }

    for (int streak = 1; streak <= 3; ++streak) {
        auto it = c.Meta.WinsInRowReward.find(streak);
        if (it == c.Meta.WinsInRowReward.end()) Problem("meta.json WinsInRowReward", "no entry " + std::to_string(streak));
        else
            // Streak rewards name bomb kinds; any other id would place nothing.
            for (const auto& r : it->second)
                if (r.Id != "bomb" && r.Id != "rocket" && r.Id != "disco")
                    Problem("meta.json WinsInRowReward", "\"" + r.Id + "\" is not a bomb kind");
    }

    // Every level the game can reach, and every other level file that ships.
    std::set<std::string> names;
    // The set merges the levels counted from 1 with the files found in the folder. A level in both
    // is checked once, and a file outside the count is still checked.
    for (int n = 1; n <= c.Meta.ReleaseLevelsCount; ++n) names.insert(LevelFileName(n));
    for (const auto& e : Res().List(SaveLoad::ConfigFolder() + "Levels"))
        if (e.Extension == ".json") names.insert(e.Name);
    EXPECT_GT(c.Meta.ReleaseLevelsCount, 0);
    for (const auto& name : names) CheckLevel(c, name);

    EXPECT_TRUE(Clean()) << Problems();
}

TEST_P(ContentTest, BothFoldersReleaseTheSameLevelsAndTheEconomyFileSaysHowMany) {
    // Kept as a number, since the next Load destroys the Config it was read from.
    const int released = Load().Meta.ReleaseLevelsCount;
    // Switches to the folder the parameter did not select; the fixture's destructor restores the
    // mode.
    GameMode::Set(GetParam() == UiMode::Tests ? UiMode::Prod : UiMode::Tests);
    EXPECT_EQ(Load().Meta.ReleaseLevelsCount, released);
    // The count comes from the level files; the figure of meta.json agrees, so nothing is said.
    for (const auto& [level, text] : LogEntries()) EXPECT_NE(level, eng::LogLevel::Warning) << text;
}

// Runs each test above once per folder. GoogleTest requires the generated suffixes to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothFolders, ContentTest, ::testing::Values(UiMode::Prod, UiMode::Tests),
                         [](const auto& c) { return c.param == UiMode::Tests ? std::string("v2") : std::string("v"); });

}  // namespace
