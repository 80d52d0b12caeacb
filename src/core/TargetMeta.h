#pragma once
#include <string>

#include "core/Json.h"

namespace m2 {

// One entry of the target catalogue: which pieces count for the target and its icon.
// A target whose ByType is "jelly" takes its count from the board, not from the level.
struct TargetMeta {
    NullableString ById;  // carried, no behaviour
    NullableString ByType;
    NullableString BySubtype;
    NullableString Image;
};

void to_json(Json& j, const TargetMeta& v);
void from_json(const Json& j, TargetMeta& v);

}  // namespace m2
