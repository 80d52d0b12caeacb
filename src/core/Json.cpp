#include "core/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Error.h"

namespace m2 {

void JsonValueError::Prepend(const std::string& segment) {
    if (Path.empty()) Path = segment;
    else if (Path.front() == '[') Path = segment + Path;
    else Path = segment + "." + Path;
}

namespace json {

void TypeError(const char* expected, const Json& j) {
    throw JsonValueError(std::string("expected ") + expected + ", found " + j.type_name());
}

namespace {

int64_t DecodeInteger(const Json& j, int64_t min, int64_t max) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) throw JsonValueError("number " + std::to_string(u) + " out of range");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < min || v > max) throw JsonValueError("number " + std::to_string(v) + " out of range");
        return v;
    }
    if (j.is_number_float()) {
        // A whole number written with a fraction part (3.0) still reads as that number.
        double d = j.get<double>();
        if (std::trunc(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max))
            throw JsonValueError("expected a whole number, found " + j.dump());
        return static_cast<int64_t>(d);
    }
    TypeError("a whole number", j);
}

}  // namespace

void Decode(const Json& j, bool& out) {
    if (!j.is_boolean()) TypeError("a boolean", j);
    out = j.get<bool>();
}

void Decode(const Json& j, int& out) {
    out = static_cast<int>(DecodeInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Decode(const Json& j, int64_t& out) {
    out = DecodeInteger(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

void Decode(const Json& j, double& out) {
    if (!j.is_number()) TypeError("a number", j);
    out = j.get<double>();
}

void Decode(const Json& j, float& out) {
    double d = 0;
    Decode(j, d);
    out = static_cast<float>(d);
}

void Decode(const Json& j, std::string& out) {
    if (j.is_null()) {
        out.clear();
        return;
    }
    if (!j.is_string()) TypeError("a string", j);
    out = j.get<std::string>();
}

void Decode(const Json& j, NullableString& out) {
    Decode(j, static_cast<std::string&>(out));
    out.SetEmptyIsText(j.is_string());
}

void Decode(const Json& j, eng::Vec2& out) {
    if (!j.is_object()) TypeError("an object", j);
    Read(j, "x", out.x);
    Read(j, "y", out.y);
}

bool ParseIntKey(const std::string& key, int& out) {
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, out);
    return ec == std::errc{} && ptr == end && !key.empty();
}

Json Encode(bool v) { return v; }
Json Encode(int v) { return v; }
Json Encode(int64_t v) { return v; }

Json Encode(float v) {
    // Through the shortest text of the float, so 0.1f is written as 0.1 and not 0.10000000149.
    if (!std::isfinite(v)) return nullptr;
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc{}) return static_cast<double>(v);
    double d = 0;
    std::from_chars(buf, ptr, d);
    return d;
}

Json Encode(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
Json Encode(const std::string& v) { return v.empty() ? Json(nullptr) : Json(v); }
Json Encode(const NullableString& v) {
    return v.empty() && !v.EmptyIsText() ? Json(nullptr) : Json(static_cast<const std::string&>(v));
}
Json Encode(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

Json Encode(const eng::Vec2& v) {
    Json j = Json::object();
    j["x"] = Encode(v.x);
    j["y"] = Encode(v.y);
    return j;
}

}  // namespace json

namespace {

// Objects and arrays opened and not yet closed, outside strings, must never exceed the limit:
// reading and writing a value walk it recursively, so a deeper file would overflow the stack.
void CheckNesting(std::string_view text, const std::string& fileName) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxJsonDepth)
                throw eng::Error(fileName + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                                 std::to_string(i + 1));
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
}

}  // namespace

Json ParseJsonText(std::string_view text, const std::string& fileName) {
    CheckNesting(text, fileName);
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text is "[json.exception.parse_error.101] parse error at line 3, column 5: reason".
        std::string what = e.what();
        std::string reason = what, where;
        if (auto close = what.find("] "); close != std::string::npos) reason = what.substr(close + 2);
        const std::string lead = "parse error ";
        if (reason.rfind(lead, 0) == 0) {
            if (auto colon = reason.find(": "); colon != std::string::npos) {
                where = reason.substr(lead.size(), colon - lead.size());
                reason = reason.substr(colon + 2);
            }
        }
        if (where.rfind("at ", 0) == 0) where = where.substr(3);
        std::string message = fileName + ": parse error at byte " + std::to_string(e.byte) + ": " + reason;
        if (!where.empty()) message += " (" + where + ")";
        throw eng::Error(message);
    } catch (const nlohmann::json::exception& e) {
        throw eng::Error(fileName + ": " + e.what());
    }
}

void RethrowAsFileError(const std::string& fileName) {
    try {
        throw;
    } catch (const JsonValueError& e) {
        if (e.Path.empty()) throw eng::Error(fileName + ": " + e.Reason);
        throw eng::Error(fileName + ": " + e.Path + ": " + e.Reason);
    } catch (const nlohmann::json::exception& e) {
        throw eng::Error(fileName + ": " + e.what());
    }
}

std::string DumpJson(const Json& j, bool indented) {
    return j.dump(indented ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace m2
