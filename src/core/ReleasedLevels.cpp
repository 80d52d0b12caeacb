/*
 * Counts the unbroken run of level files starting at number 1, collects the digit-named files
 * outside that run, and words the messages that explain such a file or a differing count.
 */
#include "core/ReleasedLevels.h"

#include <algorithm>
#include <set>

#include "core/LevelMeta.h"

namespace m2 {
namespace {
// Level numbers beyond this are not looked for.
constexpr int kMaxLevels = 99999;

bool AllDigits(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

ReleasedLevels ReleasedLevels::Of(const std::vector<std::string>& names) {
    // The set drops duplicate names and gives NeverPlayed its text order.
    std::set<std::string> numbered;
    for (const std::string& name : names)
        if (AllDigits(name)) numbered.insert(name);
    ReleasedLevels out;
    while (out.Count < kMaxLevels && numbered.count(LevelFileName(out.Count + 1))) ++out.Count;
    for (const std::string& name : numbered) {
        const size_t first = name.find_first_not_of('0');
        // The order matters: std::stoi runs only on names with one to five significant digits, so
        // it cannot overflow. With Count 6, "6" is in range but differs from "0006", so it is
        // listed; "0000" is listed for having no significant digit.
        const bool reached = first != std::string::npos && name.size() - first <= 5 && std::stoi(name) <= out.Count &&
                             name == LevelFileName(std::stoi(name));
        if (!reached) out.NeverPlayed.push_back(name);
    }
    return out;
}

std::string ReleasedLevels::NeverPlayedReason() const {
    return Count == 0 ? std::string("there is no 0001.json") : "the levels end at " + LevelFileName(Count) + ".json";
}

std::string ReleasedLevels::FigureProblem(int written, const std::string& folder) const {
    if (written == 0 || written == Count) return {};
    return "ReleaseLevelsCount is " + std::to_string(written) + ", " + folder + " holds levels 1 to " + std::to_string(Count) + "; " +
           std::to_string(Count) + " are released";
}

}  // namespace m2
