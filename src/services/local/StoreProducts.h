#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"

namespace m2 {

class SaveLoad;

// A scripted answer of the local store, for testing: the store answers by itself instead of
// asking the player.
struct StoreAnswerMeta {
    // "Succeed", "Cancel", "Fail" (with Reason) or "Deliver" (another Product is delivered).
    NullableString Result;
    NullableString Reason;
    NullableString Product;
};

// One product of the local store: its texts per locale ("en", "ru"), whether it can be bought.
struct StoreProductMeta {
    NullableString Id;
    std::map<std::string, NullableString> Title;
    std::map<std::string, NullableString> Price;
    bool Available = true;
    std::optional<StoreAnswerMeta> Answer;
};

// The local store's products file ("store_products.json" in the configuration folder).
struct StoreProductsMeta {
    static constexpr const char* kFile = "store_products.json";

    NullableString Store;
    std::vector<StoreProductMeta> Products;

    // Read and checked; a missing or broken file raises an error naming the file and the key.
    static StoreProductsMeta Load(const SaveLoad& files);
    // The text for `locale`, else the English one, else the first; empty when there is none.
    static std::string InLocale(const std::map<std::string, NullableString>& texts, const std::string& locale);
};

void to_json(Json& j, const StoreAnswerMeta& v);
void from_json(const Json& j, StoreAnswerMeta& v);
void to_json(Json& j, const StoreProductMeta& v);
void from_json(const Json& j, StoreProductMeta& v);
void to_json(Json& j, const StoreProductsMeta& v);
void from_json(const Json& j, StoreProductsMeta& v);

}  // namespace m2
