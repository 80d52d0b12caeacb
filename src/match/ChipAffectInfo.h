#pragma once
#include <memory>

#include "core/Cell.h"

namespace m2 {

class Chip;
class ChipMeta;

// One piece hit by a tap, with what it had left at that moment. The record keeps the piece alive
// for as long as the turn holds it, even once the piece has left the board.
struct ChipAffectInfo {
    std::shared_ptr<m2::Chip> Chip;
    int ChipMatchCountLeft = 0;
    m2::Cell<m2::Chip>* Cell = nullptr;
    int x = 0;
    int y = 0;
    const ChipMeta* OriginMeta = nullptr;  // the tapped piece's entry; null for explosions
};

}  // namespace m2
