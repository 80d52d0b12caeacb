#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace eng {

// A transparent hash for containers keyed by std::string: they can be searched with a
// string_view or a literal without building a string first. Pair it with std::equal_to<>.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace eng
