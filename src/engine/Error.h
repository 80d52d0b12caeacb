#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// The one exception type of the game: it carries the exact message the rules name
// ("ChipMeta not found red2", "Out of bounds [9][0] size [9][9]", ...).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Fills "{0}", "{1}", ... in a message pattern with the given texts.
std::string Format(std::string pattern, std::initializer_list<std::string> args);

}  // namespace eng
