#pragma once
#include <string>

#include "engine/Math.h"

namespace m2 {

// One position of one board layer. T is the board's piece type; it must carry `Meta`, a pointer
// to its catalogue entry (ChipMeta). The chip-layer cell and the bubble-layer cell at the same
// (x, y) point at each other; neighbour links never cross layers.
template <class T>
class Cell {
public:
    T* Value = nullptr;  // the piece in this cell of this layer; not owned
    Cell* BubbleCell = nullptr;
    Cell* ChipCell = nullptr;
    int x = 0;
    int y = 0;
    eng::Vec3 Position;
    Cell* Left = nullptr;
    Cell* Right = nullptr;
    Cell* Top = nullptr;
    Cell* Bottom = nullptr;

    void Init(Cell* chipCell, Cell* bubbleCell, eng::Vec3 position) {
        ChipCell = chipCell;
        BubbleCell = bubbleCell;
        Position = position;
    }

    T* ChipValue() const { return ChipCell ? ChipCell->Value : nullptr; }
    T* BubbleValue() const { return BubbleCell ? BubbleCell->Value : nullptr; }
    bool IsEmpty() const { return Value == nullptr; }
    bool IsLayersEmpty() const { return ChipValue() == nullptr && BubbleValue() == nullptr; }
    bool IsChipCell() const { return ChipCell == this; }
    bool IsBubbleCell() const { return BubbleCell == this; }

    bool IsChip() const { return Value && Value->Meta && Value->Meta->IsChip(); }
    bool IsBomb() const { return Value && Value->Meta && Value->Meta->IsBomb(); }
    // A bomb or blocker whose Subtype happens to be a colour name is still not that colour's chip.
    bool IsCorrectColorChip(const std::string& color) const { return IsChip() && Value->Meta->Subtype == color; }
    bool HasBubbleLocker() const {
        T* b = BubbleValue();
        return b && b->Meta && b->Meta->BubbleLocker;
    }
    bool HasCloud() const {
        T* b = BubbleValue();
        return b && b->Meta && b->Meta->Cloud;
    }

    Cell* LeftBubbleCell() const { return Left ? Left->BubbleCell : nullptr; }
    Cell* RightBubbleCell() const { return Right ? Right->BubbleCell : nullptr; }
    Cell* TopBubbleCell() const { return Top ? Top->BubbleCell : nullptr; }
    Cell* BottomBubbleCell() const { return Bottom ? Bottom->BubbleCell : nullptr; }
};

}  // namespace m2
