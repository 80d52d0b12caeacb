/*
 * Reads the products file of the local store and checks it before it is used. Field templates map
 * the JSON keys to the structures, and Load then throws at the first bad entry, naming its place
 * in the file. LocalStore can therefore count on unique, non-empty ids and on scripted answers it
 * knows how to carry out.
 */
#include "services/local/StoreProducts.h"

#include <set>

#include "core/SaveLoad.h"
#include "engine/Error.h"
#include "services/StorePlatform.h"

namespace m2 {

// The same key list is used for reading and writing, so a field added here works in both
// directions.
template <class R, class V>
static void AnswerFields(R& v, V&& field) {
    field("Result", v.Result);
    field("Reason", v.Reason);
    field("Product", v.Product);
}
template <class R, class V>
static void ProductFields(R& v, V&& field) {
    field("Id", v.Id);
    field("Title", v.Title);
    field("Price", v.Price);
    field("Available", v.Available);
    field("Answer", v.Answer);
}
template <class R, class V>
static void ProductsFields(R& v, V&& field) {
    field("Store", v.Store);
    field("Products", v.Products);
}

void to_json(Json& j, const StoreAnswerMeta& v) { AnswerFields(v, json::Writer{j}); }
void from_json(const Json& j, StoreAnswerMeta& v) { AnswerFields(v, json::Reader{j}); }
void to_json(Json& j, const StoreProductMeta& v) { ProductFields(v, json::Writer{j}); }
void from_json(const Json& j, StoreProductMeta& v) { ProductFields(v, json::Reader{j}); }
void to_json(Json& j, const StoreProductsMeta& v) { ProductsFields(v, json::Writer{j}); }
void from_json(const Json& j, StoreProductsMeta& v) { ProductsFields(v, json::Reader{j}); }

// Tries the locale asked for, then "en", then the first entry in key order: with only "de" and
// "fr" present, "it" gets the "de" text. An empty map gives an empty string.
std::string StoreProductsMeta::InLocale(const std::map<std::string, NullableString>& texts, const std::string& locale) {
    if (auto it = texts.find(locale); it != texts.end()) return it->second;
    if (auto it = texts.find("en"); it != texts.end()) return it->second;
    return texts.empty() ? std::string() : std::string(texts.begin()->second);
}

StoreProductsMeta StoreProductsMeta::Load(const SaveLoad& files) {
    const std::string path = SaveLoad::ConfigFolder() + kFile;
    StoreProductsMeta meta = files.MetaLoadFromFile<StoreProductsMeta>(kFile);
    // All ids are collected in a pass of their own, because an answer may deliver a product listed
    // further down: Products[0] can name the id of Products[2].
    std::set<std::string> ids;
    for (size_t i = 0; i < meta.Products.size(); ++i)
        if (!ids.insert(meta.Products[i].Id).second)
            throw eng::Error(path + ": Products[" + std::to_string(i) + "].Id: \"" + meta.Products[i].Id + "\" is listed twice");
    for (size_t i = 0; i < meta.Products.size(); ++i) {
        const StoreProductMeta& p = meta.Products[i];
        const std::string at = path + ": Products[" + std::to_string(i) + "].";
        if (p.Id.empty()) throw eng::Error(at + "Id: missing");
        // A missing title is let through, as the purchase dialog then shows the id instead.
        if (p.Price.empty()) throw eng::Error(at + "Price: no price in any locale");
        if (!p.Answer) continue;
        const StoreAnswerMeta& a = *p.Answer;
        // Only receives the parsed value; the call is made for its success or failure. A reason
        // beside any other result is not checked.
        PurchaseFailureReason reason;
        if (a.Result == "Fail" && !ParsePurchaseFailureReason(a.Reason, reason))
            throw eng::Error(at + "Answer.Reason: \"" + a.Reason + "\" is no purchase failure reason");
        if (a.Result == "Deliver" && !ids.count(a.Product))
            throw eng::Error(at + "Answer.Product: \"" + a.Product + "\" is no product of this file");
        // The comparison is exact, including case. A word not listed here would match no branch in
        // LocalStore::Purchase unless its reason parsed, and the game might get no answer.
        if (a.Result != "Succeed" && a.Result != "Cancel" && a.Result != "Fail" && a.Result != "Deliver")
            throw eng::Error(at + "Answer.Result: \"" + a.Result + "\" is not Succeed, Cancel, Fail or Deliver");
    }
    return meta;
}

}  // namespace m2
