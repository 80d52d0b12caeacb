#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MatchFixture.h"
#include "match/AffectedBombsInfo.h"

namespace matchtest {

// Pieces the bomb tests need besides the shared catalogue: a piece that stops rockets and the
// covers of the bubble layer that are not lockers.
inline const char* kBombExtras = R"({
  "wall":  {"Type": "wall", "BlockRocket": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 2,
            "ImageNameList": ["wall", "wall_2"]},
  "cloud": {"Type": "cloud", "BubbleLayer": true, "Cloud": true, "DropByExplosion": true, "NeedMatchCount": 1,
            "ImageNameList": ["cloud"]},
  "cover": {"Type": "cover", "BubbleLayer": true, "BubbleByChipDestroy": true, "DropByExplosion": true, "NeedMatchCount": 1,
            "ImageNameList": ["cover"]},
  "glass": {"Type": "glass", "BubbleLayer": true, "DropByExplosion": true, "NeedMatchCount": 2, "ImageNameList": ["glass", "glass_2"]}
})";

// The gameplay screen with a booster bar whose avatars take their time, a moves counter and the
// third star, recording what the board asked of them.
class RecordingUi : public FakeUi {
public:
    std::vector<int> Avatars;
    std::vector<int> MovesShown;
    std::function<void()> StarClick;
    eng::GameObject* Owner = nullptr;  // runs the avatars' ends
    float AvatarStrike = 0.2f;         // the strike, after which ShowBigBooster returns
    float AvatarTail = 0.5f;           // the rest of the avatar's animation
    bool AvatarOver = false;

    eng::Task ShowBigBooster(int index, std::function<void()> onDone) override {
        Avatars.push_back(index);
        AvatarOver = false;
        co_await eng::Wait(AvatarStrike);
        auto end = [this, onDone] {
            AvatarOver = true;
            if (onDone) onDone();
        };
        eng::DelayCall(Owner, AvatarTail, end);
    }
    void SetMoves(int movesLeft) override { MovesShown.push_back(movesLeft); }
    bool FinaleTrailStart(eng::Vec3& world) const override {
        world = {1, 3, 0};
        return true;
    }
    void OnThirdStarClick(std::function<void()> cb) override { StarClick = std::move(cb); }
};

// What the board reports of a play, and ways to drive explosions directly.
class BombFixture : public MatchFixture {
protected:
    using Cells = std::set<std::pair<int, int>>;

    BombFixture() {
        auto entries = m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(kCatalogue, "chips_meta.json");
        for (auto& e : m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(kBombExtras, "chips_meta.json")) entries.push_back(std::move(e));
        // As in the shipped catalogue: a group next to a bomb does not take the bomb along.
        for (auto& [id, meta] : entries)
            if (meta.Type == "bomb") meta.MustMatchType = true;
        config->SetChipsMeta(std::move(entries));
        controller.CbExplosionEvent.Add([this](const std::string& id, int n) { Explosions.emplace_back(id, n); });
        controller.CbAssemblyEvent.Add([this](m2::BombType t, eng::Vec3) { Assemblies.push_back(t); });
    }

    // The controller talks to the recording screen from now on.
    void UseRecordingUi() {
        rui.Owner = ui.Fill;
        rui.Fill = ui.Fill;
        controller.Init(field, mouse, *config, &rui, gameplay->Owner());
    }
    // Runs a frame task of the controller to its end.
    void Run(eng::Task task, double maxSeconds = 30) { RunUntilEnded(controller.StartTask(std::move(task)), maxSeconds); }

    // The cells the pattern of `id` passes around (x, y), with the entry of `bombId` as the bomb.
    Cells Pattern(const std::string& id, int x, int y, const std::string& bombId = "") {
        Cells out;
        const m2::ChipMeta* meta = bombId.empty() ? nullptr : &MetaOf(bombId);
        controller.ForEachByExplosion(*field.GetMatrix(), id, meta, Cell(x, y), [&](m2::ChipCell* c) { out.insert({c->x, c->y}); });
        return out;
    }
    // The cells an explosion would affect, in the order they are visited.
    std::vector<std::pair<int, int>> Affected(const std::string& id, int x, int y, const std::string& bombId = "") {
        controller.ClearFlagVisited();
        std::vector<m2::ChipCell*> cells;
        const m2::ChipMeta* meta = bombId.empty() ? nullptr : &MetaOf(bombId);
        controller.MathGetExplosionAffectedChips(cells, id, meta, Cell(x, y));
        std::vector<std::pair<int, int>> out;
        for (auto* c : cells) out.emplace_back(c->x, c->y);
        return out;
    }
    // Sets off the piece at (x, y) under its own id, as a cascade would, on a fresh counter.
    std::shared_ptr<eng::RefCounter> Detonate(int x, int y) {
        auto counter = eng::RefCounter::Make();
        m2::ChipPtr bomb = Cell(x, y)->Value->shared_from_this();
        controller.StartTask(controller.BombCascadeExplosion(bomb->Meta->Id, bomb, Cell(x, y), counter));
        return counter;
    }
    int CountExplosions(const std::string& id) const {
        int n = 0;
        for (const auto& e : Explosions) n += e.first == id;
        return n;
    }
    int CountAssemblies(m2::BombType t) const {
        int n = 0;
        for (auto a : Assemblies) n += a == t;
        return n;
    }
    int EmptyCells() {
        int n = 0;
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x) n += Id(x, y) == ".";
        return n;
    }

    std::vector<std::pair<std::string, int>> Explosions;
    std::vector<m2::BombType> Assemblies;
    RecordingUi rui;
};

}  // namespace matchtest
