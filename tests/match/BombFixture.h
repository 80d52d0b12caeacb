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

// What the board reports of a play, and ways to drive explosions directly.
class BombFixture : public MatchFixture {
protected:
    using Cells = std::set<std::pair<int, int>>;

    BombFixture() {
        auto entries = m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(kCatalogue, "chips_meta.json");
        for (auto& e : m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(kBombExtras, "chips_meta.json")) entries.push_back(std::move(e));
        config->SetChipsMeta(std::move(entries));
        controller.CbExplosionEvent.Add([this](const std::string& id, int n) { Explosions.emplace_back(id, n); });
        controller.CbAssemblyEvent.Add([this](m2::BombType t, eng::Vec3) { Assemblies.push_back(t); });
    }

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
};

}  // namespace matchtest
