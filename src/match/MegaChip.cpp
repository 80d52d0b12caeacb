/*
 * Lets one piece occupy a rectangle of cells by storing the same pointer in each of them. Linking,
 * unlinking and other per-cell work go through ForEach, which starts at _anchor and picks the
 * bubble or the main matrix by the entry. LinkToCells therefore has to set the anchor before it
 * visits the cells.
 */
#include "match/MegaChip.h"

#include "core/Config.h"
#include "core/LevelData.h"
#include "match/ChipsField.h"

namespace m2 {

void MegaChip::Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, ChipsField& board,
                    LevelData* levelData) {
    // Board and size are set ahead of the base Init, so an override reached from there already
    // sees the right rectangle.
    Field = &board;
    w = meta.Mega ? meta.Mega->w : 1;
    h = meta.Mega ? meta.Mega->h : 1;
    Chip::Init(meta, cell, chipsContainer, levelData);
}

void MegaChip::ForEach(const std::function<void(ChipCell*)>& callback) const {
    if (!_anchor || !Field) return;
    const ChipMatrix* matrix = Meta->BubbleLayer ? Field->GetBubbleMatrix() : Field->GetMatrix();
    if (!matrix) return;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (ChipCell* c = const_cast<ChipMatrix*>(matrix)->GetItemSilent(_anchor->x + i, _anchor->y + j)) callback(c);
}

void MegaChip::LinkToCells(ChipCell* cell) {
    _anchor = cell;
    Cell = cell;
    ForEach([this](ChipCell* c) {
        // Other occupants are destroyed, while cells that already hold this piece are left alone,
        // so linking again does not destroy it.
        if (c->Value && c->Value != this) c->Value->Destroy();
        c->Value = this;
    });
    // The anchor is taken even when the matrix is not there yet.
    cell->Value = this;
}

void MegaChip::UnlinkFromCells() {
    if (!_anchor) return;
    ForEach([this](ChipCell* c) {
        // A cell that has since passed to another piece keeps its new owner.
        if (c->Value == this) c->Value = nullptr;
    });
    if (_anchor->Value == this) _anchor->Value = nullptr;
}

eng::Vec3 MegaChip::GetCenter() const {
    eng::Vec3 base = Transform() ? Transform()->Position() : (Cell ? Cell->Position : eng::Vec3{});
    // Integer halves step whole cells, and y falls as rows go down: a 3 x 2 piece is shifted by
    // (1, -1).
    return base + eng::Vec3{static_cast<float>(w / 2), static_cast<float>(-(h / 2)), 0};
}

void MegaChip::TurnInto(const ChipMeta* originMeta, const Config& config, LevelData& levelData) {
    const std::string color = originMeta ? originMeta->Subtype : levelData.RandomColor();
    // OnDropTurnInto must be set, as it is dereferenced unchecked. The match count below is read
    // from the new entry, so this assignment comes first.
    Meta = &config.GetChipMetaByLink(*Meta->OnDropTurnInto, color);
    MarkedDestroyed = false;
    LockedByExplosion = false;
    MatchCountLeft = Meta->NeedMatchCount;
}

}  // namespace m2
