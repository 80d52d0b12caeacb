#pragma once
#include <functional>

#include "match/Chip.h"

namespace m2 {

// A piece covering w x h cells from its top-left anchor: every covered cell holds it, so a
// pass reaching it through any of them hits it once (unless its entry is Multyvisit).
class MegaChip : public Chip {
public:
    int w = 1;
    int h = 1;
    ChipsField* Field = nullptr;

    // The board makes a multi-cell piece with this one; the single-cell Init of every piece stays.
    using Chip::Init;
    void Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, ChipsField& board, LevelData* levelData);
    // The covered cells inside the board: columns outer, rows inner.
    void ForEach(const std::function<void(ChipCell*)>& callback) const;
    void LinkToCells(ChipCell* cell) override;
    void UnlinkFromCells() override;
    eng::Vec3 GetCenter() const override;
    // Only the entry changes: the piece keeps its view and its cells.
    void TurnInto(const ChipMeta* originMeta, const Config& config, LevelData& levelData) override;

private:
    ChipCell* _anchor = nullptr;
};

}  // namespace m2
