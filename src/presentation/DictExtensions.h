#pragma once
#include <concepts>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

// Dictionary helpers used throughout the game. They work on std::map and std::unordered_map.
namespace dict_detail {
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(v);
    } else if constexpr (requires(std::ostream& os) { os << v; }) {
        std::ostringstream os;
        os << v;
        return os.str();
    } else {
        return "?";
    }
}
}  // namespace dict_detail

template <class M, class K>
typename M::mapped_type SafeGet(const M& m, const K& key, typename M::mapped_type def = {}) {
    auto it = m.find(key);
    return it == m.end() ? def : it->second;
}

template <class M, class K>
typename M::mapped_type GetValueOrDefault(const M& m, const K& key, typename M::mapped_type def = {}) {
    return SafeGet(m, key, std::move(def));
}

// Like GetValueOrDefault, for keys that content must provide: a miss is logged as an error.
template <class M, class K>
typename M::mapped_type GetRequiredValueOrDefault(const M& m, const K& key, typename M::mapped_type def = {}) {
    auto it = m.find(key);
    if (it != m.end()) return it->second;
    eng::Log::Error("Failed to find required value for key: " + dict_detail::ToText(key));
    return def;
}

template <class M, class K, class V>
void SetAndWarnIfReplacing(M& m, const K& key, V&& value) {
    auto it = m.find(key);
    if (it != m.end()) {
        eng::Log::Warning(eng::Format("Replacing value for key: {0} with: {1}!",
                                      {dict_detail::ToText(key), dict_detail::ToText(value)}));
        it->second = std::forward<V>(value);
        return;
    }
    m.emplace(key, std::forward<V>(value));
}

// The value of the key; for a missing key the creator's value is stored first.
template <class M, class K, class F>
typename M::mapped_type& GetOrCreateCached(M& m, const K& key, F&& creator) {
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(key, std::forward<F>(creator)()).first;
    return it->second;
}

// The value of the key; for a missing key a default-constructed value is stored first.
template <class M, class K>
typename M::mapped_type& GetAndCreateIfNotFound(M& m, const K& key) {
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(key, typename M::mapped_type{}).first;
    return it->second;
}

template <class M, class K>
bool DoesntContainKey(const M& m, const K& key) {
    return m.find(key) == m.end();
}

// Adds a new key; a key that is already present is a content error and raises.
template <class M, class K, class V>
void AddUnique(M& m, const K& key, V&& value) {
    if (!m.emplace(key, std::forward<V>(value)).second)
        throw eng::Error("An item with the same key has already been added. Key: " + dict_detail::ToText(key));
}

}  // namespace m2
