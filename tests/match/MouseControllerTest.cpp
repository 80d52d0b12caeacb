/*
 * Checks how pointer input becomes cell events: first the conversion from world points to cells,
 * then presses, moves and releases sent through the camera to a listening controller. The hooks
 * write each event as text into a log, and the tests compare that log after a frame has run.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "match/MouseController.h"

using namespace m2;

namespace {

class MouseControllerTest : public testsupport::EngineFixture {
protected:
    MouseControllerTest() {
        auto& cam = E().MainCamera();
        cam.Position = {4.5f, -4.15f, -10};
        // About 8.53. The float factor comes first, so the division is not done in integers, where
        // 1920 / 1080 would be 1.
        cam.OrthographicSize = 4.8f * 1920 / 1080;
        mouse.OnMouseDown = [this](int x, int y) { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); };
        mouse.OnMouseUp = [this](int x, int y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
        mouse.OnMouseDrag = [this](int x, int y) { log.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); };
        mouse.Listen(E());
    }
    eng::Vec2 At(float wx, float wy) { return E().MainCamera().WorldToScreen({wx, wy, 0}); }

    MouseController mouse;
    std::vector<std::string> log;
};

// The negative cases demand rounding down, not towards zero: x = -0.5 belongs to column -1, where
// a plain cast would give 0. The row comes from the negated y, so y = 0.5 lies in row -1.
TEST_F(MouseControllerTest, WorldPointsMapToCellsWithTheBoardAtTheOrigin) {
    const struct {
        float wx, wy;
        int x, y;
    } cases[] = {
        {0.5f, -0.5f, 0, 0}, {8.99f, -8.99f, 8, 8}, {1.0f, -1.0f, 1, 1},  // a cell covers [c, c+1) x (-(r+1), -r]
        {-0.5f, -0.5f, -1, 0}, {0.5f, 0.5f, 0, -1}, {-0.01f, 0.01f, -1, -1},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        MouseController::WorldToCell({c.wx, c.wy, 0}, x, y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
}

TEST_F(MouseControllerTest, PointerEventsThroughTheCameraReachTheHooks) {
    E().Input().PointerDown(At(2.5f, -3.5f));
    E().Input().PointerMove(At(2.6f, -3.4f));  // same cell: no drag
    E().Input().PointerMove(At(3.5f, -3.5f));
    E().Input().PointerUp(At(3.5f, -3.5f));
    E().Input().PointerMove(At(5.5f, -3.5f));  // not held: no drag
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down 2,3", "drag 3,3", "up 3,3"}));
    // The press was in column 2; the drag has moved the start on to the newest cell.
    EXPECT_EQ(mouse.StartDragX, 3);
}

TEST_F(MouseControllerTest, OtherButtonsAndADisabledControllerAreIgnored) {
    E().Input().PointerDown(At(2.5f, -3.5f), 1);
    Step();
    mouse.Disabled = true;
    E().Input().PointerDown(At(2.5f, -3.5f));
    Step();
    EXPECT_TRUE(log.empty());
    // Listening stops before Disabled is cleared, so the last press shows that StopListening alone
    // keeps events out.
    mouse.StopListening();
    mouse.Disabled = false;
    E().Input().PointerDown(At(2.5f, -3.5f));
    Step();
    EXPECT_TRUE(log.empty());
}

}  // namespace
