#pragma once
#include <string>

#include "core/ChipMeta.h"

namespace m2 {

// Which bomb a group leaves, and the kind of a bomb id.
class BombTypeUtil {
public:
    // More than 8: a disco; 7 or 8: a bomb; 5 or 6: a rocket; fewer: nothing.
    static BombType ChipsCountToBombType(int chipsCount);
    // "bomb", "vrocket"/"hrocket", "disco"; anything else raises "StrType not found <str>".
    static BombType FromString(const std::string& str);
    // The hint sprite suffix a group of that (capped) size shows: "_discoC", "_bombC", "_rocketC" or "".
    static const char* HintSuffix(int chipsCount);
};

}  // namespace m2
