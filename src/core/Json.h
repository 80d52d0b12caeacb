#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace m2 {

// Every stored file of the game goes through this one JSON type. Objects keep their key order:
// the piece catalogue's order is significant and the profile is written field by field.
using Json = nlohmann::ordered_json;

// A JSON object read with its key order kept (the piece catalogue).
template <class T>
using OrderedDict = std::vector<std::pair<std::string, T>>;

// A text field of a stored record. The file may hold null there (or leave the key out) or a
// text, and "" is a text: a record read and written back keeps which of the two it was. A field
// that no file set, or that holds no text, is written as null.
class NullableString : public std::string {
public:
    NullableString() = default;
    NullableString(const char* s) : std::string(s) {}
    NullableString(std::string s) : std::string(std::move(s)) {}
    using std::string::operator=;

    // Whether an empty value is the text "" rather than null.
    bool EmptyIsText() const { return _emptyIsText; }
    void SetEmptyIsText(bool text) { _emptyIsText = text; }

private:
    bool _emptyIsText = false;
};

// A list of a stored record that the file may hold as null (or leave out): read and written back
// as null while it stays empty, the way a NullableString keeps "" apart from null.
template <class T>
class NullableList : public std::vector<T> {
public:
    using std::vector<T>::vector;
    using std::vector<T>::operator=;
    NullableList() = default;
    NullableList(std::vector<T> v) : std::vector<T>(std::move(v)) {}

    bool HeldNull() const { return _null; }
    void SetHeldNull(bool null) { _null = null; }

private:
    bool _null = false;
};

// A value of the wrong type somewhere inside a file; Path names the key that holds it
// ("Inventory[2].Count"). Loaders turn it into an eng::Error naming the file.
class JsonValueError : public std::exception {
public:
    explicit JsonValueError(std::string reason) : Reason(std::move(reason)) {}
    const char* what() const noexcept override { return Reason.c_str(); }
    // Adds an enclosing key ("Inventory") or index ("[2]") in front of the path.
    void Prepend(const std::string& segment);

    std::string Reason;
    std::string Path;
};

namespace json {

// Names an enumeration may be written with besides its integer value; specialise per enum.
template <class E>
struct EnumNames {
    static constexpr std::array<std::pair<E, const char*>, 0> Values{};
};

[[noreturn]] void TypeError(const char* expected, const Json& j);

// Decoding: a value of the file into a field. Missing keys never reach these (fields keep their
// defaults); a null reads as "nothing" for strings, lists, maps and records, and is a type error
// for numbers and booleans.
void Decode(const Json& j, bool& out);
void Decode(const Json& j, int& out);
void Decode(const Json& j, int64_t& out);
void Decode(const Json& j, float& out);
void Decode(const Json& j, double& out);
void Decode(const Json& j, std::string& out);
void Decode(const Json& j, NullableString& out);
void Decode(const Json& j, eng::Vec2& out);
template <class E>
    requires std::is_enum_v<E>
void Decode(const Json& j, E& out);
template <class T>
void Decode(const Json& j, std::optional<T>& out);
template <class T>
void Decode(const Json& j, std::shared_ptr<T>& out);
template <class T>
void Decode(const Json& j, std::vector<T>& out);
template <class T>
void Decode(const Json& j, NullableList<T>& out);
template <class T>
void Decode(const Json& j, OrderedDict<T>& out);
template <class T>
void Decode(const Json& j, std::map<std::string, T>& out);
template <class T>
void Decode(const Json& j, std::map<int, T>& out);
template <class T>
void Decode(const Json& j, T& out);  // a record: its from_json

// Encoding: every field is written; an empty string, an empty optional and a null pointer
// are written as null. A NullableString read as "" and a present optional text are written
// as the text, even when it is empty.
Json Encode(bool v);
Json Encode(int v);
Json Encode(int64_t v);
Json Encode(float v);
Json Encode(double v);
Json Encode(const std::string& v);
Json Encode(const NullableString& v);
Json Encode(const std::optional<std::string>& v);
Json Encode(const eng::Vec2& v);
template <class E>
    requires std::is_enum_v<E>
Json Encode(const E& v);
template <class T>
Json Encode(const std::optional<T>& v);
template <class T>
Json Encode(const std::shared_ptr<T>& v);
template <class T>
Json Encode(const std::vector<T>& v);
template <class T>
Json Encode(const NullableList<T>& v);
template <class T>
Json Encode(const OrderedDict<T>& v);
template <class T>
Json Encode(const std::map<std::string, T>& v);
template <class T>
Json Encode(const std::map<int, T>& v);
template <class T>
Json Encode(const T& v);  // a record: its to_json

// One field of a record: reads the key when present, else leaves the field as it is.
template <class T>
void Read(const Json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        Decode(*it, field);
    } catch (JsonValueError& e) {
        e.Prepend(key);
        throw;
    }
}

template <class T>
void Write(Json& j, const char* key, const T& field) {
    j[key] = Encode(field);
}

// Visitors for a record's one list of fields, `Fields(record, visitor)` calling
// visitor("Key", record.Key) per field, so reading and writing cannot drift apart.
struct Writer {
    Json& j;
    template <class T>
    void operator()(const char* key, const T& field) const {
        Write(j, key, field);
    }
};
struct Reader {
    const Json& j;
    template <class T>
    void operator()(const char* key, T& field) const {
        Read(j, key, field);
    }
};

// ---- definitions ----

template <class E>
    requires std::is_enum_v<E>
void Decode(const Json& j, E& out) {
    using U = std::underlying_type_t<E>;
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& [value, name] : EnumNames<E>::Values)
            if (s == name) {
                out = value;
                return;
            }
        throw JsonValueError("unknown value \"" + s + "\"");
    }
    int64_t v = 0;
    Decode(j, v);
    out = static_cast<E>(static_cast<U>(v));
}

template <class T>
void Decode(const Json& j, std::optional<T>& out) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    T v = T();
    Decode(j, v);
    out = std::move(v);
}

template <class T>
void Decode(const Json& j, std::shared_ptr<T>& out) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    auto v = std::make_shared<T>();
    Decode(j, *v);
    out = std::move(v);
}

template <class T>
void Decode(const Json& j, std::vector<T>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) TypeError("an array", j);
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            Decode(j[i], out[i]);
        } catch (JsonValueError& e) {
            e.Prepend("[" + std::to_string(i) + "]");
            throw;
        }
    }
}

template <class T>
void Decode(const Json& j, NullableList<T>& out) {
    Decode(j, static_cast<std::vector<T>&>(out));
    out.SetHeldNull(j.is_null());
}

template <class T>
void Decode(const Json& j, OrderedDict<T>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_object()) TypeError("an object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        T v = T();
        try {
            Decode(it.value(), v);
        } catch (JsonValueError& e) {
            e.Prepend(it.key());
            throw;
        }
        out.emplace_back(it.key(), std::move(v));
    }
}

template <class T>
void Decode(const Json& j, std::map<std::string, T>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_object()) TypeError("an object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        try {
            Decode(it.value(), out[it.key()]);
        } catch (JsonValueError& e) {
            e.Prepend(it.key());
            throw;
        }
    }
}

bool ParseIntKey(const std::string& key, int& out);

template <class T>
void Decode(const Json& j, std::map<int, T>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_object()) TypeError("an object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        int key = 0;
        if (!ParseIntKey(it.key(), key)) {
            JsonValueError e("the key is not a whole number");
            e.Prepend(it.key());
            throw e;
        }
        try {
            Decode(it.value(), out[key]);
        } catch (JsonValueError& e) {
            e.Prepend(it.key());
            throw;
        }
    }
}

template <class T>
void Decode(const Json& j, T& out) {
    if (j.is_null()) {
        out = T();  // a record held by value: null reads as a fresh record
        return;
    }
    if (!j.is_object()) TypeError("an object", j);
    from_json(j, out);
}

template <class E>
    requires std::is_enum_v<E>
Json Encode(const E& v) {
    return static_cast<int64_t>(v);
}

template <class T>
Json Encode(const std::optional<T>& v) {
    return v ? Encode(*v) : Json(nullptr);
}

template <class T>
Json Encode(const std::shared_ptr<T>& v) {
    return v ? Encode(*v) : Json(nullptr);
}

template <class T>
Json Encode(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Encode(e));
    return a;
}

template <class T>
Json Encode(const NullableList<T>& v) {
    return v.empty() && v.HeldNull() ? Json(nullptr) : Encode(static_cast<const std::vector<T>&>(v));
}

template <class T>
Json Encode(const OrderedDict<T>& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = Encode(e);
    return o;
}

template <class T>
Json Encode(const std::map<std::string, T>& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = Encode(e);
    return o;
}

template <class T>
Json Encode(const std::map<int, T>& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[std::to_string(k)] = Encode(e);
    return o;
}

template <class T>
Json Encode(const T& v) {
    Json j = Json::object();
    to_json(j, v);
    return j;
}

}  // namespace json

// The deepest nesting of objects and arrays a file may have; the game's own files use under ten.
inline constexpr int kMaxJsonDepth = 64;

// The text of a file as JSON; a malformed text raises eng::Error
// "<fileName>: parse error at byte <n>: <reason> (line <l>, column <c>)", and one nested deeper
// than kMaxJsonDepth "<fileName>: nested deeper than 64 levels at byte <n>".
Json ParseJsonText(std::string_view text, const std::string& fileName);

// Rethrows a JsonValueError (or a JSON library error) met while decoding `fileName` as
// eng::Error "<fileName>: <key path>: <reason>".
[[noreturn]] void RethrowAsFileError(const std::string& fileName);

template <class T>
T DecodeJson(const Json& j, const std::string& fileName) {
    T out = T();
    try {
        json::Decode(j, out);
    } catch (...) {
        RethrowAsFileError(fileName);
    }
    return out;
}

template <class T>
T ParseJson(std::string_view text, const std::string& fileName) {
    return DecodeJson<T>(ParseJsonText(text, fileName), fileName);
}

// Indented (two spaces) for the profile, compact for the editor's level files.
std::string DumpJson(const Json& j, bool indented);

template <class T>
std::string ToJsonText(const T& value, bool indented) {
    return DumpJson(json::Encode(value), indented);
}

}  // namespace m2
