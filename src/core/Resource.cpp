/*
 * Converts the three resource records to and from JSON; each reader uses the same keys as its
 * writer, so a field must be added to both to survive a save and reload.
 */
#include "core/Resource.h"

namespace m2 {

void to_json(Json& j, const Resource& v) {
    json::Write(j, "Id", v.Id);
    json::Write(j, "Count", v.Count);
}
void from_json(const Json& j, Resource& v) {
    json::Read(j, "Id", v.Id);
    json::Read(j, "Count", v.Count);
}

void to_json(Json& j, const ResourceLot& v) {
    json::Write(j, "Id", v.Id);
    json::Write(j, "Count", v.Count);
    json::Write(j, "Cost", v.Cost);
}
void from_json(const Json& j, ResourceLot& v) {
    json::Read(j, "Id", v.Id);
    json::Read(j, "Count", v.Count);
    json::Read(j, "Cost", v.Cost);
}

void to_json(Json& j, const ResourcesLot& v) {
    json::Write(j, "Rewards", v.Rewards);
    // Cost is a whole Resource here, but a plain int in ResourceLot.
    json::Write(j, "Cost", v.Cost);
    json::Write(j, "IapId", v.IapId);
}
void from_json(const Json& j, ResourcesLot& v) {
    json::Read(j, "Rewards", v.Rewards);
    json::Read(j, "Cost", v.Cost);
    json::Read(j, "IapId", v.IapId);
}

}  // namespace m2
