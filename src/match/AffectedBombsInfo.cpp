/*
 * Works out which combination a set of collected bombs makes. GetInfo groups the bombs by kind in
 * a map, and InitCombo picks the result from the kinds present and their counts. The results point
 * to the chips' metas without owning them.
 */
#include "match/AffectedBombsInfo.h"

#include "engine/Error.h"
#include "match/Chip.h"

namespace m2 {
namespace {
// A named object, so that the colour getters can return a reference even when there is no bomb.
const std::string kNoColor;
}  // namespace

// The first bomb stays in BombMeta and is not listed here, so two bombs give a Count of 2 and a
// list of one.
void BombsInfo::AddSecondaryMeta(const ChipMeta* meta) {
    ++Count;
    if (!SecondaryMeta) SecondaryMeta.emplace();
    SecondaryMeta->push_back(meta);
}

AffectedBombsInfo::AffectedBombsInfo(std::string comboName, const ChipMeta* bomb1, const ChipMeta* bomb2, const std::string&)
    : ComboName(std::move(comboName)), Bomb1(bomb1), Bomb2(bomb2), IsCombo(bomb2 != nullptr) {}

const std::string& AffectedBombsInfo::Bomb1Color() const { return Bomb1 ? Bomb1->GetBombSubtype() : kNoColor; }
const std::string& AffectedBombsInfo::Bomb2Color() const { return Bomb2 ? Bomb2->GetBombSubtype() : kNoColor; }

// Null and empty cells are skipped, but a chip that is present must have a Meta.
AffectedBombsInfo AffectedBombsInfo::GetInfo(const std::vector<Cell<Chip>*>& cells) {
    std::map<BombType, BombsInfo> kinds;
    for (const Cell<Chip>* cell : cells) {
        if (!cell || !cell->Value) continue;
        const ChipMeta* meta = cell->Value->Meta;
        const BombType kind = meta->GetBombType();
        if (auto it = kinds.find(kind); it != kinds.end()) it->second.AddSecondaryMeta(meta);
        else kinds.emplace(kind, BombsInfo(meta, 1));
    }
    return InitCombo(kinds);
}

// The kinds are tried in falling rank: disco, bomb, rocket. One disco with two bombs is thus
// "disco-bomb", not "bomb-bomb".
AffectedBombsInfo AffectedBombsInfo::InitCombo(const std::map<BombType, BombsInfo>& kinds) {
    auto find = [&](BombType t) -> const BombsInfo* {
        auto it = kinds.find(t);
        return it == kinds.end() ? nullptr : &it->second;
    };
    const BombsInfo* disco = find(BombType::Disco);
    const BombsInfo* bomb = find(BombType::Bomb);
    const BombsInfo* rocket = find(BombType::Rocket);
    if (disco) {
        // A Count of 2 or more must have come from AddSecondaryMeta, as the list is read
        // unchecked. The second disco's own meta is passed on, whereas the bomb and rocket pairs
        // repeat the first.
        if (disco->Count >= 2) return {"disco-disco", disco->BombMeta, disco->SecondaryMeta->front(), disco->BombMeta->GetBombSubtype()};
        if (bomb) return {"disco-bomb", disco->BombMeta, bomb->BombMeta, disco->BombMeta->GetBombSubtype()};
        if (rocket) return {"disco-rocket", disco->BombMeta, rocket->BombMeta, disco->BombMeta->GetBombSubtype()};
        return {"disco", disco->BombMeta, nullptr, disco->BombMeta->GetBombSubtype()};
    }
    if (bomb) {
        if (bomb->Count >= 2) return {"bomb-bomb", bomb->BombMeta, bomb->BombMeta, kNoColor};
        if (rocket) return {"bomb-rocket", bomb->BombMeta, rocket->BombMeta, kNoColor};
        return {"bomb", bomb->BombMeta, nullptr, kNoColor};
    }
    if (rocket) {
        if (rocket->Count >= 2) return {"rocket-rocket", rocket->BombMeta, rocket->BombMeta, kNoColor};
        return {"rocket", rocket->BombMeta, nullptr, kNoColor};
    }
    throw eng::Error("Not found bomb combo");
}

}  // namespace m2
