/*
 * Translates group sizes and type names into bomb kinds, with both size lookups sharing one table.
 */
#include "match/BombTypeUtil.h"

#include "engine/Error.h"

namespace m2 {
namespace {

// The one table of group sizes: the least size of each kind, largest first.
struct Threshold {
    int from;
    BombType type;
    const char* hint;
};
constexpr Threshold kThresholds[] = {
    {9, BombType::Disco, "_discoC"},
    {7, BombType::Bomb, "_bombC"},
    {5, BombType::Rocket, "_rocketC"},
};

}  // namespace

// The first threshold reached wins, which is why the table must fall: 8 chips miss 9, reach 7 and
// give Bomb; 4 give None.
BombType BombTypeUtil::ChipsCountToBombType(int chipsCount) {
    for (const auto& t : kThresholds)
        if (chipsCount >= t.from) return t.type;
    return BombType::None;
}

const char* BombTypeUtil::HintSuffix(int chipsCount) {
    for (const auto& t : kThresholds)
        if (chipsCount >= t.from) return t.hint;
    return "";
}

BombType BombTypeUtil::FromString(const std::string& str) {
    if (str == "bomb") return BombType::Bomb;
    // Both rocket names become one kind, so the direction is lost.
    if (str == "vrocket" || str == "hrocket") return BombType::Rocket;
    if (str == "disco") return BombType::Disco;
    throw eng::Error("StrType not found " + str);
}

}  // namespace m2
