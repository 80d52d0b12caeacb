/*
 * Plays the guide steps found in the content folders through the real game, and compares the two
 * folders with each other. The step files are read here as plain JSON, which tells what to expect,
 * while the game reads and shows them by itself. ReadSteps has to run for a folder before
 * PlayChain, since it also loads the texts PlayChain looks up. For each level Start builds a new
 * game, then PlayChain waits for a step, checks it and does what it asks, until no file has the
 * next name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/Json.h"
#include "core/LevelData.h"
#include "guides/GuideController.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/Loc.h"
#include "ui/UiButton.h"
#include "ui/UiLayout.h"

using namespace m2;

namespace {

namespace fs = std::filesystem;

fs::path ConfigFolder(const std::string& folder) { return fs::path(MATCH2_CONTENT_DIR) / folder / "Configs"; }

// The first steps of the shipped guides of a folder ("0001", "0007_pre"), sorted.
std::vector<std::string> FirstSteps(const std::string& folder) {
    // The whole name has to match, so "0007_2" and "0007_pre_2" count as later steps, while
    // "0007_pre" does not: letters follow its underscore, not digits.
    static const std::regex later(".*_[0-9]+");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(ConfigFolder(folder) / "Guides")) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".json" && !std::regex_match(name, later)) names.push_back(name);
    }
    // A directory is listed in no guaranteed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Every shipped guide played through on its own level, as a new player meets it: each step
// shows, everything it names is there, its text is in both languages, its highlighted cells are
// something the player can tap (a group of one colour, touching bombs, or the piece a booster is
// aimed at), and the player goes on by doing what it shows.
class ShippedGuidesTest : public testsupport::EngineFixture {
protected:
    ~ShippedGuidesTest() override { _game.reset(); }

    // The game at `level`, on the map or (level 1 in the Tests presentation) in it already.
    HeadlessGame& Start(const std::string& mode, int level, uint64_t seed) {
        // The old game was built on the engine that is restarted next, so it goes first.
        _game.reset();
        Restart(seed);
        // The profile counts levels from zero (level 7 is stored as 6) and has to be written
        // before the game starts.
        testsupport::WriteFile(StoragePath() / "profile.json", R"({"LevelIndex": )" + std::to_string(level - 1) + "}");
        GameSettings settings;
        settings.Mode = mode;
        settings.Locale = "en";
        _game = std::make_unique<HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        return *_game;
    }

    GuideController& Guide() { return *_game->Game().GuideController; }
    GameplayFieldController& Board() { return *_game->Game().Gameplay; }
    bool StepShown() { return Guide().Mode == GuideMode::Play && ui::IsShown(Guide().ClickReceiverTransform); }

    void PressOn(const eng::GameObject* o) {
        const eng::Vec2 screen = ui::ScreenPoint(o);
        // Press and release each get a frame of their own, so the game meets them one after the
        // other.
        E().Input().PointerDown(screen);
        Step();
        E().Input().PointerUp(screen);
        Step();
    }

    // What the highlighted cells of the step on screen hold is something to tap.
    void ExpectTappable(const std::string& step) {
        const auto& copies = Guide().ChipCopies();
        ASSERT_FALSE(copies.empty());
        std::vector<ChipCell*> cells;
        for (const auto& [at, pair] : copies) {
            ChipCell* cell = _game->Game().Field->GetCell(at.x, at.y);
            ASSERT_TRUE(cell && cell->Value) << step << ": no piece at (" << at.x << ", " << at.y << ")";
            EXPECT_FALSE(GameplayFieldController::IsChipLockedByBubble(cell)) << step << ": (" << at.x << ", " << at.y << ") is covered";
            cells.push_back(cell);
        }
        // With a booster aimed, the tap picks a single piece, so the colour and bomb rules below
        // do not apply.
        if (_game->Game().ActiveBooster() >= 0) {
            EXPECT_EQ(cells.size(), 1u) << step << ": a booster is aimed at one cell";
            return;
        }
        // The list is not empty here, so this cannot come out true for want of cells.
        const bool bombs = std::all_of(cells.begin(), cells.end(), [](ChipCell* c) { return c->Value->Meta->IsBomb(); });
        if (bombs) {
            for (ChipCell* c : cells) {
                // Touching means one step along a row or column: (2, 3) and (2, 4) give 1, the
                // diagonal (2, 3) and (3, 4) give 2. A cell is at distance 0 from itself, so it
                // never counts as its own neighbour; a lone bomb passes without one.
                const bool touches = cells.size() == 1 || std::any_of(cells.begin(), cells.end(), [c](ChipCell* o) {
                                         return std::abs(o->x - c->x) + std::abs(o->y - c->y) == 1;
                                     });
                EXPECT_TRUE(touches) << step << ": the highlighted bombs touch";
            }
            return;
        }
        std::vector<ChipCell*> group;
        // The search starts from cleared flags, and the visited ones are cleared again after it,
        // because the same board is played on afterwards.
        Board().ClearFlagAffected();
        Board().ClearFlagVisited();
        Board().MathGetAffectedChips(group, cells[0], cells[0]->Value->Meta);
        Board().ClearFlagVisited();
        const ChipMeta* colour = cells[0]->Value->Meta;
        // The search may also return pieces of another kind, so only those of the first cell's
        // colour count towards the two a group needs.
        const int matched = static_cast<int>(std::count_if(group.begin(), group.end(), [colour](ChipCell* c) { return c->Value->Meta == colour; }));
        EXPECT_GE(matched, 2) << step << ": the highlighted cells are a group to tap";
        // Each highlighted cell must lie in the group, but the group may be larger than what is
        // highlighted.
        for (ChipCell* c : cells) {
            EXPECT_TRUE(c->Value->Meta->IsChip() && c->Value->Meta == colour) << step << ": (" << c->x << ", " << c->y << ") is not of the group's colour";
            EXPECT_NE(std::find(group.begin(), group.end(), c), group.end()) << step << ": (" << c->x << ", " << c->y << ") is not in the group";
        }
    }

    // Plays the chain that starts at `first` from the moment its level (or pop-up) is entered.
    void PlayChain(const std::string& folder, const std::string& first, const std::map<std::string, Json>& steps) {
        // The first name is `first` itself, the next ones end in "_2", "_3" and so on. The first
        // number without a file ends the chain; if `first` has no file, only the closing check
        // runs.
        for (int n = 1;; ++n) {
            const std::string name = GuideStepName(first, n);
            auto it = steps.find(name);
            if (it == steps.end()) break;
            SCOPED_TRACE(folder + " " + name);
            // Counted before the wait, so that errors logged while the step opens are caught too.
            const size_t errors = Errors().size();
            RunUntil([&] { return StepShown() && Guide().StepName() == name; }, 15, name + " to show");
            Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
            ASSERT_TRUE(StepShown());
            EXPECT_EQ(Errors().size(), errors) << Errors().back();
            // A path that finds nothing gets no copy, and an element named twice gets one, so
            // either makes the counts differ.
            EXPECT_EQ(Guide().UiCopies().size(), it->second["AddedUi"].size()) << "every interface path leads somewhere";
            for (const char* lang : {"en", "ru"}) {
                const auto& texts = _texts.at(folder + lang).Guide;
                EXPECT_TRUE(texts.count(name) && !texts.at(name).empty()) << lang << ": no text";
            }
            // Cells come first, then the dialog's button, then a highlighted element: a step may
            // have several of these, and one action has to end it.
            if (!it->second["AddedChips"].empty()) {
                ExpectTappable(name);
                const auto& at = Guide().ChipCopies().front().first;
                _game->TapCell(at.x, at.y);
            } else if (ui::IsShown(Guide().BtnDlg)) {
                PressOn(Guide().DlgBtn->Owner());
            } else {
                ASSERT_FALSE(Guide().UiCopies().empty()) << "the player has no way on";
                PressOn(Guide().UiCopies().front().second.Get());
            }
            // The next step may be up already, so the name is checked as well.
            EXPECT_FALSE(StepShown() && Guide().StepName() == name) << "the step ends with what the player did";
        }
        Runner().RunFor(2);
        // Matches by prefix: after "0007_pre" the level's own "0007" may already show and is no
        // failure, while "0007_pre_2" would be.
        EXPECT_FALSE(StepShown() && Guide().StepName().rfind(first, 0) == 0) << "the chain is over";
    }

    // Returns the steps by file name without extension, and fills _texts for the same folder on
    // the way.
    std::map<std::string, Json> ReadSteps(const std::string& folder) {
        std::map<std::string, Json> steps;
        for (const auto& e : fs::directory_iterator(ConfigFolder(folder) / "Guides"))
            steps[e.path().stem().string()] = ParseJsonText(testsupport::ReadFile(e.path()), e.path().string());
        for (const char* lang : {"en", "ru"}) {
            const fs::path file = ConfigFolder(folder) / "Locale" / (std::string(lang) + ".json");
            _texts[folder + lang] = ParseJson<LocData>(testsupport::ReadFile(file), file.string());
        }
        return steps;
    }

    std::unique_ptr<HeadlessGame> _game;
    // Keyed by folder and language run together, such as "v2en".
    std::map<std::string, LocData> _texts;
};

TEST_F(ShippedGuidesTest, EveryGuidePlaysThroughOnItsLevel) {
    struct Run {
        const char* folder;
        const char* mode;
        uint64_t seed;
    };
    for (const Run& run : {Run{"v2", "tests", 3}, Run{"v", "dev", 7}}) {
        const auto steps = ReadSteps(run.folder);
        const auto firsts = FirstSteps(run.folder);
        // Without a lower bound, a folder with hardly any guides would pass with next to nothing
        // played.
        ASSERT_GE(firsts.size(), 25u) << run.folder;
        std::set<int> levels;
        // "0007" and "0007_pre" both give 7, and the set keeps it once, so one game plays both
        // chains.
        for (const std::string& first : firsts) levels.insert(std::stoi(first.substr(0, 4)));
        for (int level : levels) {
            const std::string name = GuideLevelName(level - 1);
            SCOPED_TRACE(std::string(run.folder) + " level " + name);
            HeadlessGame& game = Start(run.mode, level, run.seed);
            if (!game.Game().LevelRunning()) {
                game.CloseMapPopUps();  // the live events greet the player on the map
                ASSERT_TRUE(game.Click("MainScreen/PlayBtn").empty());
                // The pre-level pop-up, where the presentation has one, may carry its own guide that
                // ends with its Play button.
                if (std::string(run.mode) != "tests") {
                    if (steps.count(name + "_pre")) {
                        PlayChain(run.folder, name + "_pre", steps);
                    } else {
                        RunUntil([&] { return game.IsShown("PreLevel/Panel/PlayBtn"); }, 5, "the pre-level pop-up");
                        Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
                        ASSERT_TRUE(game.Click("PreLevel/Panel/PlayBtn").empty());
                    }
                }
            }
            // For a level that has only a "_pre" guide this just checks that no further step
            // shows.
            PlayChain(run.folder, name, steps);
            // A failed ASSERT inside PlayChain leaves only that method, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
        }
    }
}

// Both configuration folders ship the same guides.
TEST_F(ShippedGuidesTest, BothFoldersShipTheSameSteps) {
    // Whole file texts are compared by file name, so a missing file or a mere change of spacing
    // fails too.
    std::map<std::string, std::string> v;
    for (const auto& e : fs::directory_iterator(ConfigFolder("v") / "Guides")) v[e.path().filename().string()] = testsupport::ReadFile(e.path());
    std::map<std::string, std::string> v2;
    for (const auto& e : fs::directory_iterator(ConfigFolder("v2") / "Guides")) v2[e.path().filename().string()] = testsupport::ReadFile(e.path());
    EXPECT_EQ(v, v2);
}

}  // namespace
