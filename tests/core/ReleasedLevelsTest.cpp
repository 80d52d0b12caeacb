#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReleasedLevels.h"

using namespace m2;

namespace {

TEST(ReleasedLevelsTest, TheLevelFilesNumberedFromOneWithoutAGapAreReleased) {
    struct Case {
        const char* Name;
        std::vector<std::string> Files;  // the JSON files of the level folder, without ".json"
        int Count;
        std::vector<std::string> NeverPlayed;
    };
    const Case cases[] = {
        {"every file in turn", {"0003", "0001", "0002"}, 3, {}},
        {"a gap ends the levels", {"0001", "0002", "0004", "0005"}, 2, {"0004", "0005"}},
        {"no first level", {"0002", "0003"}, 0, {"0002", "0003"}},
        // Digits the game never asks for: it opens 0006.json for level 6.
        {"other spellings of a number", {"0001", "1", "01", "00001", "0002", "6"}, 2, {"00001", "01", "1", "6"}},
        {"names that are not numbers count for nothing", {"0001", "0001_2", "notes", "lvl9", ""}, 1, {}},
        {"a number too long for any level", {"0001", "000000000000000000000000002", "99999999999999999999"}, 1,
         {"000000000000000000000000002", "99999999999999999999"}},
        {"nothing", {}, 0, {}},
    };
    for (const Case& c : cases) {
        const ReleasedLevels released = ReleasedLevels::Of(c.Files);
        EXPECT_EQ(released.Count, c.Count) << c.Name;
        EXPECT_EQ(released.NeverPlayed, c.NeverPlayed) << c.Name;
    }
}

TEST(ReleasedLevelsTest, TheEconomyFilesFigureIsOnlyComparedWhenItGivesOne) {
    const ReleasedLevels released = ReleasedLevels::Of({"0001", "0002", "0003"});
    EXPECT_EQ(released.FigureProblem(3, "Levels"), "");
    EXPECT_EQ(released.FigureProblem(0, "Levels"), "") << "a file without the key";
    EXPECT_EQ(released.FigureProblem(2, "v2/Configs/Levels"), "ReleaseLevelsCount is 2, v2/Configs/Levels holds levels 1 to 3; 3 are released");
    EXPECT_EQ(released.FigureProblem(-1, "Levels"), "ReleaseLevelsCount is -1, Levels holds levels 1 to 3; 3 are released");
    EXPECT_EQ(released.NeverPlayedReason(), "the levels end at 0003.json");
    EXPECT_EQ(ReleasedLevels::Of({"0002"}).NeverPlayedReason(), "there is no 0001.json");
}

}  // namespace
