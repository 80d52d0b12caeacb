#pragma once
#include <string>
#include <vector>

#include "core/Json.h"

namespace m2 {

// An id and a count: inventory entries, rewards and costs.
struct Resource {
    NullableString Id;
    int Count = 0;

    static Resource Create(std::string id, int count) { return Resource{std::move(id), count}; }
};

// A single resource bought for coins.
struct ResourceLot {
    NullableString Id;
    int Count = 0;
    int Cost = 0;
};

// Rewards for a cost, or for a store product when IapId is set.
struct ResourcesLot {
    std::vector<Resource> Rewards;
    Resource Cost;
    NullableString IapId;
};

void to_json(Json& j, const Resource& v);
void from_json(const Json& j, Resource& v);
void to_json(Json& j, const ResourceLot& v);
void from_json(const Json& j, ResourceLot& v);
void to_json(Json& j, const ResourcesLot& v);
void from_json(const Json& j, ResourcesLot& v);

}  // namespace m2
