#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/ChipMeta.h"

namespace m2 {

class Chip;

// The bombs of one kind among those a tap on a bomb collected.
class BombsInfo {
public:
    BombsInfo(const ChipMeta* bombMeta, int count) : BombMeta(bombMeta), Count(count) {}

    const ChipMeta* BombMeta = nullptr;  // the first bomb of the kind
    int Count = 0;
    // The second and later bombs of the kind, in collection order; absent until there is one.
    std::optional<std::vector<const ChipMeta*>> SecondaryMeta;

    void AddSecondaryMeta(const ChipMeta* meta);
};

// The combination that a tap on a bomb and the bombs touching it make. Only the two leading
// kinds decide it: three bombs and a rocket are a "bomb-bomb", the rocket is used up all the same.
class AffectedBombsInfo {
public:
    AffectedBombsInfo(std::string comboName, const ChipMeta* bomb1, const ChipMeta* bomb2, const std::string& color);

    std::string ComboName;
    const ChipMeta* Bomb1 = nullptr;
    const ChipMeta* Bomb2 = nullptr;  // null for a lone bomb
    bool IsCombo = false;

    const std::string& Bomb1Color() const;
    const std::string& Bomb2Color() const;

    // The cells are those AddConnectedBombs collected, the tapped bomb first.
    static AffectedBombsInfo GetInfo(const std::vector<Cell<Chip>*>& cells);
    // Raises "Not found bomb combo" when no bomb of a known kind is among them.
    static AffectedBombsInfo InitCombo(const std::map<BombType, BombsInfo>& kinds);
};

}  // namespace m2
