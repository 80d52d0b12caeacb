#pragma once
#include <string>
#include <vector>

namespace m2 {

// The levels a configuration folder releases, from the names (without ".json") of the JSON
// files of its level folder: levels are played in number order from 0001.json, so the count
// ends at the first number without its file.
struct ReleasedLevels {
    int Count = 0;
    // Files named by digits that no level number reaches: after a gap, or under another name
    // than the one the game asks for ("6" beside "0006").
    std::vector<std::string> NeverPlayed;

    static ReleasedLevels Of(const std::vector<std::string>& names);

    // Why a file of NeverPlayed is never played: "the levels end at 0080.json".
    std::string NeverPlayedReason() const;
    // "ReleaseLevelsCount is 79, <folder> holds levels 1 to 80; 80 are released", or nothing when
    // the economy file's figure agrees or is not given (0).
    std::string FigureProblem(int written, const std::string& folder) const;
};

}  // namespace m2
