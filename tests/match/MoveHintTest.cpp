#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "match/MoveHint.h"

namespace {

using namespace matchtest;

using Cells = std::vector<std::pair<int, int>>;

class MoveHintTest : public MatchFixture {
protected:
    Cells Hint() {
        Cells out;
        for (m2::ChipCell* c : m2::FindHintGroup(controller)) out.emplace_back(c->x, c->y);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The group shown to a stuck player: the largest that leaves a bomb, else the largest; a blocker
// beside one group is still there for the next to count; nothing on a board without a group.
TEST_F(MoveHintTest, ShowsTheGroupThatLeavesABombElseTheLargest) {
    struct Case {
        const char* Name;
        std::vector<std::string> Field;
        int AssembleLimit;
        Cells Expected;
    };
    const Case cases[] = {
        {"largest of three", {"red red blue", "yellow blue blue", "yellow green red"}, m2::GameplayFieldController::kNoAssembleLimit,
         {{1, 1}, {2, 0}, {2, 1}}},
        {"a bomb over a larger count of smaller groups",
         {"red red red red red", "blue blue green blue blue", "blue blue green blue blue"},
         m2::GameplayFieldController::kNoAssembleLimit,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        // Opening levels make no bombs: the largest group wins.
        {"no bombs allowed", {"red red red red red", "blue blue blue blue blue", "blue green green green green"}, 4,
         {{0, 1}, {0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"no group", {"red blue", "blue red"}, m2::GameplayFieldController::kNoAssembleLimit, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(LevelSpec{.Field = c.Field});
        controller.BombAssembleLimit = c.AssembleLimit;
        EXPECT_EQ(Hint(), c.Expected);
        EXPECT_EQ(Rows(), c.Field) << "the board is only looked at";
        bool marked = false;
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x) marked = marked || (Cell(x, y)->Value && Cell(x, y)->Value->Visited);
        EXPECT_FALSE(marked) << "no visit mark is left behind";
    }
}

}  // namespace
