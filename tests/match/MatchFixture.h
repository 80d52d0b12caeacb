/*
 * Gives board tests a playable board without the game's screens: a piece catalogue and target
 * table in JSON, a text notation for levels, a recording screen and a fixture that ties them to
 * the engine. A test describes a LevelSpec, Load turns it into level metadata and fills the board,
 * Tap sends a press through the camera and runs frames until the controller settles, and helpers
 * such as Id, Hits and Rows read the result back. Set-up order matters: thread state is reset and
 * the engine restarted before the configuration is parsed, and the rig is built on that engine
 * afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "engine/Error.h"
#include "match/BoardRig.h"
#include "match/ChipPrefab.h"
#include "match/GameplayComponent.h"
#include "match/GameplayUiBridge.h"
#include "match/TestTool.h"
#include "presentation/SoundManager.h"

namespace matchtest {

// The catalogue of these tests: plain colours, a hole, bombs and one piece of each behaviour.
inline const char* kCatalogue = R"({
  "red":    {"Type": "chip", "Subtype": "red", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
             "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["red"], "FlyToTarget": {"Type": "Self"}},
  "green":  {"Type": "chip", "Subtype": "green", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
             "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["green"], "FlyToTarget": {"Type": "Self"}},
  "blue":   {"Type": "chip", "Subtype": "blue", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
             "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["blue"], "FlyToTarget": {"Type": "Self"}},
  "yellow": {"Type": "chip", "Subtype": "yellow", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
             "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["yellow"], "FlyToTarget": {"Type": "Self"}},
  "hole":   {"Type": "hole", "NeedMatchCount": 1, "ImageNameList": ["hole"]},
  "box":    {"Type": "box", "DropByNeighbour": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 2,
             "ImageNameList": ["box", "box_2"], "FlyToTarget": {"Type": "NewSprite", "Name": "box"}},
  "mbox":   {"Type": "box", "Multyvisit": true, "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 2,
             "ImageNameList": ["box", "box_2"]},
  "stone":  {"Type": "stone", "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["stone"]},
  "heal":   {"Type": "heal", "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 3, "OnNonVisit": "reset_match_count",
             "ImageNameList": ["heal", "heal_2", "heal_3"]},
  "balloon":{"Type": "balloon", "DropByNeighbour": true, "MustMatchSubType": true, "MultyColor": ["red", "blue"],
             "NeedMatchCount": 2, "ImageNameList": ["balloon", "balloon_2"]},
  "egg":    {"Type": "egg", "DropByNeighbour": true, "NeedMatchCount": 1, "ImageNameList": ["egg"],
             "OnDropTurnInto": {"Type": "chip"}},
  "bubble": {"Type": "bubble", "BubbleLayer": true, "BubbleLocker": true, "DropByNeighbour": true, "DropByExplosion": true,
             "NeedMatchCount": 1, "ImageNameList": ["bubble"]},
  "bubble2":{"Type": "bubble", "BubbleLayer": true, "BubbleLocker": true, "DropByNeighbour": true, "NeedMatchCount": 2,
             "ImageNameList": ["bubble", "bubble_2"]},
  "web":    {"Type": "web", "BubbleLayer": true, "BubbleMoveLocker": true, "NeedMatchCount": 1, "ImageNameList": ["web"]},
  "bomb":   {"Type": "bomb", "Subtype": "bomb_bomb", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
             "ImageNameList": ["bomb"]},
  "vrocket":{"Type": "bomb", "Subtype": "v_rocket", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
             "ImageNameList": ["vrocket"]},
  "hrocket":{"Type": "bomb", "Subtype": "h_rocket", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
             "ImageNameList": ["hrocket"]},
  "red_disco":   {"Type": "bomb", "Subtype": "red_disco", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
                  "ImageNameList": ["red_disco"]},
  "green_disco": {"Type": "bomb", "Subtype": "green_disco", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
                  "ImageNameList": ["green_disco"]},
  "blue_disco":  {"Type": "bomb", "Subtype": "blue_disco", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
                  "ImageNameList": ["blue_disco"]},
  "yellow_disco":{"Type": "bomb", "Subtype": "yellow_disco", "DropDirectly": true, "DropByExplosion": true, "NeedMatchCount": 1,
                  "ImageNameList": ["yellow_disco"]},
  "monkey": {"Type": "hole", "NeedMatchCount": 1, "ImageNameList": ["monkey"], "FlyToTarget": {"Type": "Self"}},
  "duck":   {"Type": "duck", "OnFrame": "duck", "NeedMatchCount": 1, "ImageNameList": ["duck"], "FlyToTarget": {"Type": "Self"}},
  "jelly":  {"Type": "jelly", "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 2, "ImageNameList": ["jelly", "jelly_2"]},
  "chest":  {"Type": "chest", "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 2, "ImageNameList": ["chest", "chest_2"],
             "OnDropAdd": ["yellow"], "OnDropAddCount": 3},
  "chest1": {"Type": "chest", "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["chest"], "OnDropAdd": ["yellow"],
             "OnDropAddCount": 3},
  "chest0": {"Type": "chest", "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["chest"], "OnDropAdd": [],
             "OnDropAddCount": 1},
  "lblock": {"Type": "linked", "Linked": true, "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["lblock"]},
  "melon":  {"Type": "melon", "Prefab": "watermelon", "Mega": {"prefab": "watermelon", "w": 2, "h": 2}, "DropByNeighbour": true,
             "DropByExplosion": true, "NeedMatchCount": 3, "ImageNameList": ["melon"]},
  "slow_melon": {"Type": "melon", "Prefab": "watermelon", "Mega": {"prefab": "watermelon", "w": 2, "h": 2}, "DropByNeighbour": true,
                 "DropByExplosion": true, "DestroyByAnimation": true, "NeedMatchCount": 1, "ImageNameList": ["melon"]},
  "chameleon": {"Type": "chameleon", "DropByNeighbour": true, "MustMatchSubType": true, "ChangeColor": true, "OnFrame": "changeColor",
                "MultyColor": ["red", "green", "blue"], "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["chameleon"]}
})";

// LevelSpec::Targets names keys of this table, not of the catalogue. A target finds its pieces by
// type or subtype, so "linked" counts lblock pieces, and "melon" covers both melon and slow_melon
// because they share that type.
inline const char* kTargets = R"({
  "red": {"BySubtype": "red", "Image": "red"}, "green": {"BySubtype": "green", "Image": "green"},
  "blue": {"BySubtype": "blue", "Image": "blue"}, "yellow": {"BySubtype": "yellow", "Image": "yellow"},
  "box": {"ByType": "box", "Image": "box"}, "duck": {"ByType": "duck", "Image": "duck"},
  "jelly": {"ByType": "jelly", "Image": "jelly"}, "monkey": {"ByType": "hole", "BySubtype": "", "Image": "monkey"},
  "linked": {"ByType": "linked", "Image": "lblock"}, "melon": {"ByType": "melon", "Image": "melon"}
})";

// The gameplay screen as the board sees it: counters at fixed points, what they were told.
class FakeUi : public m2::GameplayUiBridge {
public:
    // Holds the last count told for each target index; a later call overwrites the earlier one.
    std::map<int, int> Counts;
    int Redraws = 0;
    // Keeps each request in call order, so a test can check the sequence and not only the final
    // state.
    std::vector<bool> Paused;
    std::vector<int> StarsLit;
    // Not owned. The fixture sets it after the rig's set-up, so ProgressFill returns null until
    // then.
    eng::GameObject* Fill = nullptr;

    // Spreads the targets one unit apart above the board, whose rows run down from y = 0: index 2
    // gives (6.5, 4, 0).
    bool TargetFlightDestination(int index, eng::Vec3& world) const override {
        world = {4.5f + static_cast<float>(index), 4.0f, 0};
        return true;
    }
    void SetTargetCount(int index, int count) override { Counts[index] = count; }
    void RewdrawTargets(const m2::LevelData&) override { ++Redraws; }
    void SetBoostersPaused(bool paused) override { Paused.push_back(paused); }
    eng::GameObject* ProgressFill() override { return Fill; }
    void AnimateStar(int index) override { StarsLit.push_back(index); }
};

// A level as rows of ids, "." for an empty position.
struct LevelSpec {
    // Top row first, ids separated by blanks. The first row sets the width of the board.
    std::vector<std::string> Field{};
    // When empty, MakeLevel leaves the level's Bubbles unset instead of giving it a layer without
    // cells.
    std::vector<std::string> Bubbles{};
    int Moves = 20;
    std::string Restriction = "moves";
    std::vector<std::pair<std::string, int>> Targets{};
    // Ids and weights for the pieces that refill the board. With the single default entry refills
    // come out green, which lets a test predict the cells that fall in.
    std::vector<std::pair<std::string, int>> Generate = {{"green", 1}};
};

// Builds a matrix as wide as the first row and as high as the number of rows; no rows give 0 x 0.
// A later row that is shorter makes at() throw std::out_of_range, while surplus ids in a longer
// one are dropped. For "red . blue" over "box red red" the size is 3 x 2 and List[1][0] is "box".
inline m2::LayerMatrix ParseRows(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : rows) {
        std::istringstream in(r);
        std::vector<std::string> row;
        // Extraction skips runs of blanks, so columns may be padded to line up. An empty position
        // still needs its dot, or the rest of the row shifts left.
        for (std::string id; in >> id;) row.push_back(id);
        cells.push_back(row);
    }
    const int h = static_cast<int>(cells.size());
    const int w = h ? static_cast<int>(cells[0].size()) : 0;
    m2::LayerMatrix m(w, h);
    // A dot is not copied: that entry keeps the value the matrix was constructed with.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cells[y].at(x) != ".") m.List[y][x] = cells[y][x];
    return m;
}

// A fresh engine with the designer-set presentation, a configuration with the catalogue above,
// the board on the scene and its controller listening to the pointer through the main camera:
// the board set up as the game sets it up (m2::BoardRig).
class MatchFixture : public testsupport::EngineFixture {
protected:
    // The members' declaration order drives this list. config comes first, and FreshCatalogues
    // restarts the engine before E() is handed to the rig; field, mouse and controller refer into
    // the rig and can be bound only once it exists. ui is declared ahead of them all, so its
    // address is already that of a complete object when the body passes it on.
    MatchFixture() : config(FreshCatalogues()), rig(std::make_unique<m2::BoardRig>(E())), field(rig->Field), mouse(rig->Mouse),
                     controller(rig->Controller) {
        rig->SetUpAlone(*config, &ui);
        // Copied as plain pointers, so a later change of these members in the rig would not show
        // here.
        gameplay = rig->BoardObject;
        tool = rig->Tool;
        // Hooked after set-up, so a sound played during SetUpAlone is not recorded. The lambda
        // captures this, which is one more reason to drop the rig while Sounds is alive.
        rig->Presentation.Sound->CbFxPlayed = [this](const std::string& clip) { Sounds.push_back(clip); };
        ui.Fill = E().CreateObject("ProgressFill");
    }
    // The rig is destroyed by hand while ui, config and Sounds still exist, and the thread state
    // is reset only after that. Left to member destruction, the rig would outlive Sounds, which is
    // declared after it, and Reset would run with the board still standing.
    ~MatchFixture() override {
        rig.reset();
        Reset();
    }

    // Runs before and after each test, so a mode that a test switched to, such as Dev, does not
    // carry over. It is static and touches no members, which lets FreshCatalogues call it while
    // the fixture is still being constructed.
    static void Reset() {
        m2::BoardRig::ResetThreadState();
        m2::GameMode::Set(m2::UiMode::Tests);
    }

    // The result can still be edited before it is loaded; tests add special targets and monkey
    // paths that way. The target and generate lists are created even when the spec names no
    // entries, so they are present but empty.
    std::shared_ptr<m2::LevelMeta> MakeLevel(const LevelSpec& spec) {
        auto level = std::make_shared<m2::LevelMeta>();
        level->RestrictionType = spec.Restriction;
        level->RestrictionValue = spec.Moves;
        level->Field = std::make_shared<m2::LayerMatrix>(ParseRows(spec.Field));
        if (!spec.Bubbles.empty()) level->Bubbles = std::make_shared<m2::LayerMatrix>(ParseRows(spec.Bubbles));
        level->TargetsIdCount.emplace();
        for (const auto& [id, n] : spec.Targets) level->TargetsIdCount->push_back({id, n});
        level->GenerateList = std::make_shared<std::vector<m2::GenerateChance>>();
        for (const auto& [id, w] : spec.Generate) level->GenerateList->push_back({id, w, 0});
        return level;
    }

    // Fills the board and places the camera the way the level flow does.
    void Load(const LevelSpec& spec) { Load(MakeLevel(spec)); }
    // Runs no frames, and may be called again on the same fixture to start another level. TapOnly
    // depends on the camera placed here to turn cells into screen points.
    void Load(const std::shared_ptr<m2::LevelMeta>& level) {
        controller.FillByData(level);
        controller.PlaceCamera(E().MainCamera());
    }

    // A tap on the centre of a cell, through the input and the camera; then the frames until the
    // board has settled.
    void Tap(int x, int y, double maxSeconds = 30) {
        TapOnly(x, y);
        // One frame passes before the wait, so that IsSettled is asked about a board that has had
        // a chance to act on the tap, not one still at rest from before it.
        Step();
        Settle(maxSeconds);
    }
    // Rows grow downwards while world y grows upwards, hence the minus: cell (2, 3) has its centre
    // at (2.5, -3.5). Press and release share one point, so no drag arises. No frame is run, which
    // lets a test follow the board step by step.
    void TapOnly(int x, int y) {
        const eng::Vec2 screen = E().MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
        E().Input().PointerDown(screen);
        E().Input().PointerUp(screen);
    }
    void Settle(double maxSeconds = 30) {
        RunUntil([this] { return controller.IsSettled(); }, maxSeconds, "the board to settle");
    }

    // Dereferences the controller's data unchecked; call it after Load.
    m2::LevelData& Level() { return *controller.LevelData; }
    m2::ChipCell* Cell(int x, int y) { return field.GetCell(x, y); }
    // A dot stands for a missing cell as well as for a cell without a piece. A piece over several
    // cells shows up in more than its anchor: a 2 x 2 melon written once at (0, 1) also reads back
    // at (1, 2).
    std::string Id(int x, int y) {
        m2::ChipCell* c = field.GetCell(x, y);
        return c && c->Value ? c->Value->Meta->Id : ".";
    }
    std::string BubbleId(int x, int y) {
        m2::ChipCell* c = field.GetBubble(x, y);
        return c && c->Value ? c->Value->Meta->Id : ".";
    }
    // Counts down from NeedMatchCount: a jelly starts at 2 and reads 1 after one hit. Unlike Id it
    // checks nothing, so the cell must exist and hold a piece.
    int Hits(int x, int y) { return Cell(x, y)->Value->MatchCountLeft; }
    int Moves() { return Level().RestrictionValue; }
    // Joins ids with single blanks in the notation of LevelSpec, so the result equals the loaded
    // Field only if that was written with single blanks too.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int y = 0; y < field.Height(); ++y) {
            std::string row;
            for (int x = 0; x < field.Width(); ++x) row += (x ? " " : "") + Id(x, y);
            out.push_back(row);
        }
        return out;
    }
    // Adds each comparison as 0 or 1, over the whole life of the fixture; clear Sounds first to
    // count from a later point.
    int CountSound(const std::string& clip) const {
        int n = 0;
        for (const auto& s : Sounds) n += s == clip;
        return n;
    }
    const m2::ChipMeta& MetaOf(const std::string& id) { return config->GetChipMeta(id); }

    FakeUi ui;
    std::unique_ptr<m2::Config> config;
    // The board goes before its configuration and its screen.
    std::unique_ptr<m2::BoardRig> rig;
    // These references reach into the rig and must not be used once it has been reset.
    m2::ChipsField& field;
    m2::MouseController& mouse;
    m2::GameplayFieldController& controller;
    m2::GameplayComponent* gameplay = nullptr;
    m2::TestTool* tool = nullptr;
    std::vector<std::string> Sounds;

private:
    // A clean thread in the Tests presentation, a fresh engine for it and the catalogue above.
    std::unique_ptr<m2::Config> FreshCatalogues() {
        // Resetting and restarting come before the Config is made, so that it receives the new
        // engine and not the one about to be replaced.
        Reset();
        Restart();
        auto c = std::make_unique<m2::Config>(E());
        c->SetChipsMeta(m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(kCatalogue, "chips_meta.json"));
        c->TargetsMeta = m2::ParseJson<std::map<std::string, m2::TargetMeta>>(kTargets, "targets_meta.json");
        return c;
    }
};

}  // namespace matchtest
