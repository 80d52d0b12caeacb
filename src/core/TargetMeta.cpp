/*
 * Converts a target entry to and from JSON with the same four keys in both directions, so a
 * changed key must change in both.
 */
#include "core/TargetMeta.h"

namespace m2 {

void to_json(Json& j, const TargetMeta& v) {
    json::Write(j, "ById", v.ById);
    json::Write(j, "ByType", v.ByType);
    json::Write(j, "BySubtype", v.BySubtype);
    json::Write(j, "Image", v.Image);
}

void from_json(const Json& j, TargetMeta& v) {
    json::Read(j, "ById", v.ById);
    json::Read(j, "ByType", v.ByType);
    json::Read(j, "BySubtype", v.BySubtype);
    json::Read(j, "Image", v.Image);
}

}  // namespace m2
