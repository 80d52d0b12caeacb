/*
 * Follows a win streak through its time window: it opens, counts wins up to three, closes after 24
 * h and opens anew once a 12 h pause is over. The controller reports through callbacks, which the
 * fixture copies into the Shown fields, while the stored side is read from the profile. Tests move
 * time either with Later(), in a running game, or with Relaunch() followed by Start(), as a
 * returning player. Relaunch() rebuilds the configuration but not the controller, so Start() must
 * come before the controller is used again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MetaFixture.h"
#include "meta/WinInRowController.h"

using namespace m2;

namespace {

constexpr int64_t kHour = 3600;

// Window of 24 h, pause of 12 h (the fixture's economy).
class WinInRowTest : public metatest::MetaFixture {
protected:
    // The level index is raised above the threshold of 20 before the controller starts, because
    // Init() already decides whether a window opens.
    WinInRowTest() {
        Cfg().Profile.LevelIndex = 25;
        Start();
    }

    // Builds a new controller on the current configuration and component. The callbacks are set
    // before Init(), which already reports the first count, time and activity through them.
    WinInRowController& Start() {
        _streak = std::make_unique<WinInRowController>();
        _streak->CbUpdateWinInRowCount = [this](int count) { ShownCount = count; };
        _streak->CbUpdateWinInRowText = [this](const std::string& time) { ShownTime = time; };
        _streak->CbUpdateWinInRowActivity = [this](bool active) { ShownActive = active; };
        _streak->CbIsOnMainScreen = [this] { return OnMain; };
        _streak->Init(Cfg(), Mono());
        return *_streak;
    }
    // Relaunch() calls this before it destroys the configuration the controller was given.
    void StopControllers() override { _streak.reset(); }
    WinInRowController& W() { return *_streak; }
    // The frame step is needed for the timer to notice the new time. However long the gap, it is
    // handled in this single step.
    void Later(int64_t seconds) {
        MoveClock(seconds);
        Step();
    }
    void Wins(int n) {
        for (int i = 0; i < n; ++i) W().OnWin();
    }

    int ShownCount = -1;
    std::string ShownTime;
    bool ShownActive = false;
    bool OnMain = true;

private:
    std::unique_ptr<WinInRowController> _streak;
};

TEST_F(WinInRowTest, AFreshPlayerStartsAWindowNowAndSavesIt) {
    EXPECT_TRUE(W().IsActive());
    EXPECT_EQ(W().LastStartTime, E().Clock().Now());
    // Nothing in the test saves the profile, so finding the start time in the stored text shows
    // that opening a window writes it.
    EXPECT_NE(ProfileText().find("\"LastWinsInRowStart\": \"" + DateTimeText(E().Clock().Now()) + "\""), std::string::npos);
    EXPECT_TRUE(ShownActive);
    EXPECT_EQ(ShownCount, 0);
    EXPECT_EQ(ShownTime, "24:00:00");
}

TEST_F(WinInRowTest, WinsCountUpToThreeAndAFailResets) {
    Wins(1);
    EXPECT_EQ(ShownCount, 1);
    EXPECT_TRUE(W().HasBoosters());
    EXPECT_EQ(W().StartBombs()[0].Id, "vrocket");
    Wins(2);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 3);
    EXPECT_EQ(W().StartBombs()[0].Id, "red_disco");
    // A fourth win leaves the count at 3, the last step that has a reward.
    Wins(1);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 3);
    W().OnFail();
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    EXPECT_EQ(ShownCount, 0);
    EXPECT_FALSE(W().HasBoosters());
    EXPECT_TRUE(W().StartBombs().empty());
}

TEST_F(WinInRowTest, NothingCountsBelowLevelIndexTwenty) {
    Cfg().Profile.LevelIndex = 19;
    EXPECT_FALSE(W().IsActive());
    Wins(2);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    // A fail below the threshold must leave the stored count alone, just as a win does.
    Cfg().Profile.WinsInRow = 2;  // left from an earlier window
    W().OnFail();
    EXPECT_EQ(Cfg().Profile.WinsInRow, 2);
    EXPECT_TRUE(W().StartBombs().empty());

    // The win that moves the player to index 20 is counted before the index moves.
    ShownActive = false;
    Cfg().Profile.WinsInRow = 0;
    W().OnWin();
    Cfg().SetLevelIndex(20, 120);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    W().TryUnlockByLevel();
    EXPECT_TRUE(ShownActive);  // shown at once, without waiting for a window
    ShownActive = false;
    // Only reaching index 20 triggers the unlock report. At 21 the same call stays silent.
    Cfg().SetLevelIndex(21, 120);
    W().TryUnlockByLevel();
    EXPECT_FALSE(ShownActive);
}

TEST_F(WinInRowTest, AReturnAfterThirtyHoursFindsTheWindowClosed) {
    Wins(2);
    Cfg().SaveProfile();
    // 30 h lies between the window's end at 24 h and the pause's end at 36 h.
    Relaunch(30 * kHour);
    Start();
    EXPECT_FALSE(W().IsActive());
    EXPECT_FALSE(ShownActive);
    Wins(1);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 2);  // outside the window nothing changes
    EXPECT_TRUE(W().StartBombs().empty());
}

TEST_F(WinInRowTest, AReturnAfterTheWindowAndItsPauseOpensANewWindowAtZero) {
    const DateTime first = W().LastStartTime;
    Wins(2);
    // The relaunch loads the profile from storage, so the two wins are written out first.
    Cfg().SaveProfile();
    // 36 h = 24 h of window + 12 h of pause. A new window needs more than that, so the one extra
    // second below opens it.
    Relaunch(36 * kHour);
    Start();
    EXPECT_FALSE(W().IsActive());  // exactly at the end of the pause it is still off
    EXPECT_EQ(W().LastStartTime, first);
    StopControllers();
    Relaunch(1);
    Start();
    EXPECT_TRUE(W().IsActive());
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    EXPECT_EQ(W().LastStartTime, E().Clock().Now());
    EXPECT_EQ(Cfg().Profile.LastWinsInRowStart, DateTimeText(E().Clock().Now()));
}

TEST_F(WinInRowTest, TheWindowClosesAndReopensWhileTheGameRuns) {
    Later(kHour);
    EXPECT_EQ(ShownTime, "23:00:00");
    OnMain = false;
    Later(1);
    EXPECT_EQ(ShownTime, "23:00:00");  // the countdown is drawn only on the map
    OnMain = true;
    Wins(3);

    // With the earlier 1 h and 1 s, the window is now 24 h and 1 s old, just past its end.
    Later(23 * kHour);
    EXPECT_FALSE(W().IsActive());
    EXPECT_FALSE(ShownActive);
    // This brings the total to exactly 36 h, which still belongs to the pause. The next second
    // opens the new window.
    Later(12 * kHour - 1);
    EXPECT_FALSE(W().IsActive());
    Later(1);
    EXPECT_TRUE(W().IsActive());
    EXPECT_TRUE(ShownActive);
    EXPECT_EQ(ShownCount, 0);
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    // The new window is saved at once.
    Relaunch(0);
    EXPECT_EQ(Cfg().Profile.LastWinsInRowStart, DateTimeText(E().Clock().Now()));
}

}  // namespace
