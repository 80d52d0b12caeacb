/*
 * Drives the gameplay screen on a 1080 x 1920 canvas and checks its layout, its target and move
 * counters, its stars and its booster bar. Every test gets a fresh screen, and clicks, sounds and
 * time go through the fixture's engine. Counters and stars are set directly and read back at once,
 * while clicks and the booster avatar need engine frames before their results can be read.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/LevelData.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"

using namespace m2;

namespace {

class UiGameplayScreenTest : public uitest::UiFixture {
protected:
    // The base class is built first, so the canvas already exists when the screen is created on
    // it.
    UiGameplayScreenTest() : screen(UiGameplayScreen::Create(E(), Canvas())) {}
    UiGameplayScreen* screen;
};

TEST_F(UiGameplayScreenTest, PartsAreFoundByTheirNamesAndSitAroundTheBoard) {
    for (const char* path : {"UiGameplayScreen/TopPanel/TargetMoves2Panel/TargetMoves2", "UiGameplayScreen/TopPanel/Targets/Target3",
                             "UiGameplayScreen/TopPanel/Progress/ProgressFill", "UiGameplayScreen/TopPanel/Progress/Stars/Star2",
                             "UiGameplayScreen/UiGameplayBoosters/Booster3", "UiGameplayScreen/SettingsBtn"})
        EXPECT_NE(Canvas()->Find(path), nullptr) << path;
    // The counters are in the top band, the boosters in the bottom one: the board stays free.
    for (const auto& t : screen->Targets) EXPECT_GT(ui::CanvasCenter(t.Root).y, 1540) << t.Root->Name;
    // Canvas y grows upwards over 1920 pixels: counters above 1540 keep to the top 380 and
    // boosters below 300 keep to the bottom, which leaves the middle to the board.
    for (const auto& b : screen->Boosters->Slots) EXPECT_LT(ui::CanvasCenter(b.Button->Owner()).y, 300);
    EXPECT_GT(ui::CanvasCenter(screen->Targets[1].Root).x, ui::CanvasCenter(screen->Targets[0].Root).x);
}

TEST_F(UiGameplayScreenTest, TargetsMovesAndTheirCheckMarks) {
    std::vector<TargetPlayData> targets = {{"red", "", "red", "red", 5}, {"box", "box", "", "box", 0}};
    screen->ShowTargets(targets);
    EXPECT_TRUE(screen->Targets[0].Root->ActiveSelf());
    EXPECT_TRUE(screen->Targets[1].Root->ActiveSelf());
    EXPECT_FALSE(screen->Targets[2].Root->ActiveSelf());
    EXPECT_EQ(screen->Targets[0].Count->Value, "5");
    EXPECT_TRUE(screen->Targets[1].Done->ActiveSelf());
    EXPECT_EQ(screen->Targets[0].Icon->SpriteName, "red");

    // The count is set to zero twice, yet the sound must play once: the second zero is no change.
    screen->SetTargetCount(0, 1);
    screen->SetTargetCount(0, 0);
    screen->SetTargetCount(0, 0);
    EXPECT_EQ(Played("lvl_target_done"), 1);
    EXPECT_TRUE(screen->Targets[0].Done->ActiveSelf());
    EXPECT_EQ(screen->Targets[0].Count->Value, "");

    screen->SetMoves(12);
    EXPECT_EQ(screen->TargetMoves2->Value, "12");
    EXPECT_FALSE(screen->InfiniteMoves->ActiveSelf());
    screen->SetMoves(5000);
    EXPECT_EQ(screen->TargetMoves2->Value, "");
    EXPECT_TRUE(screen->InfiniteMoves->ActiveSelf());
}

TEST_F(UiGameplayScreenTest, CounterPositionsSeenThroughTheCamera) {
    auto& cam = E().MainCamera();
    cam.Position = {4.5f, -4.15f, -10};
    cam.OrthographicSize = 4.8f * 1920 / 1080;
    eng::Vec3 world;
    ASSERT_TRUE(screen->TargetWorldPosition(0, cam, world));
    // Projecting the world point back must land on the counter. Screen y grows downwards and
    // canvas y upwards, hence the 1920 - y in the comparison.
    const eng::Vec2 back = cam.WorldToScreen(world);
    const eng::Vec2 canvas = ui::CanvasCenter(screen->Targets[0].Root);
    EXPECT_NEAR(back.x, canvas.x, 0.01f);
    EXPECT_NEAR(back.y, 1920 - canvas.y, 0.01f);
    // Above the board's top row.
    EXPECT_GT(world.y, 0.0f);
    EXPECT_FALSE(screen->TargetWorldPosition(UiGameplayScreen::kMaxTargets, cam, world));
}

TEST_F(UiGameplayScreenTest, StarsLightUpAndBoostersIgnoreClicksWhilePaused) {
    screen->AnimateStar(0);
    EXPECT_EQ(screen->Stars[0]->GetComponent<eng::SpriteRenderer>()->SpriteName, "star");
    EXPECT_EQ(Played("lvl_star_achieved"), 1);
    screen->ResetStars();
    EXPECT_EQ(screen->Stars[0]->GetComponent<eng::SpriteRenderer>()->SpriteName, "star_empty");

    std::vector<std::string> used;
    screen->Boosters->Init([&](const std::string& id, int) { used.push_back(id); });
    // A click during the pause must be dropped, not kept for later: once the pause ends, the list
    // holds just the id from the second click.
    screen->Boosters->Pause(true);
    Click(screen->Boosters->Slots[1].Button->Owner());
    EXPECT_TRUE(used.empty());
    screen->Boosters->Pause(false);
    Click(screen->Boosters->Slots[1].Button->Owner());
    EXPECT_EQ(used, std::vector<std::string>{"booster_vertical"});
}

TEST_F(UiGameplayScreenTest, BigBoosterReturnsAtItsStrikeAndEndsLater) {
    UiGameplayBoosters& bar = *screen->Boosters;
    bool done = false;
    std::function<void()> onDone = [&done] { done = true; };
    // The task ends at the strike while the avatar is still showing; onDone comes later, at the
    // end of the avatar's length. Both times are compared with the game clock itself, so no frame
    // may run before the task starts.
    auto avatar = bar.StartTask(bar.ShowBigBooster(2, onDone));
    ASSERT_NE(bar.Owner()->Find("BigBooster2"), nullptr);
    EXPECT_EQ(bar.Owner()->Find("BigBooster2")->GetComponent<eng::SpriteRenderer>()->SpriteName, "icon_booster_horizontal");
    RunUntilEnded(avatar, 2);
    const double struck = E().Tasks().GameTime();
    EXPECT_NEAR(struck, UiGameplayBoosters::kAvatarStrike, 0.05);
    EXPECT_FALSE(done);
    RunUntil([&] { return done; }, 2, "the avatar to end");
    EXPECT_NEAR(E().Tasks().GameTime(), UiGameplayBoosters::kAvatarLength, 0.05);
    Step();
    EXPECT_EQ(bar.Owner()->Find("BigBooster2"), nullptr);

    // Without avatars the presentation counts as done at once.
    bar.Avatars = false;
    done = false;
    EXPECT_FALSE(bar.StartTask(bar.ShowBigBooster(0, onDone)).IsRunning());
    EXPECT_TRUE(done);
}

}  // namespace
