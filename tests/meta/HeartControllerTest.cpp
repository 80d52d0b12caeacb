/*
 * Checks the stock of hearts against a wall clock that the tests move by hand: regrowth, spending,
 * refunds, infinite periods and what survives a restart. Start builds a controller and records its
 * display updates in Shown as count, time text and infinite flag. Later moves the clock and steps
 * a frame so that the controller notices; after a Relaunch, Start must be called to have a
 * controller again. The expected numbers rest on a maximum of 5 hearts and a restore time of 1800
 * seconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "MetaFixture.h"
#include "meta/HeartController.h"

using namespace m2;

namespace {

class HeartControllerTest : public metatest::MetaFixture {
protected:
    HeartControllerTest() { Start(); }

    // The controller of this start, with its display recorded.
    HeartController& Start() {
        _hearts = std::make_unique<HeartController>();
        // Added before Init, so that the update Init itself makes is recorded too.
        _hearts->cbUpdateInfo.Add([this](const std::string& count, const std::string& time, bool infinite) {
            Shown.emplace_back(count, time, infinite);
        });
        _hearts->Init(Cfg(), Mono());
        return *_hearts;
    }
    void StopControllers() override { _hearts.reset(); }
    HeartController& H() { return *_hearts; }

    // A stock below the maximum whose schedule started `ago` seconds before now, as saved.
    void HaveHearts(int count, int64_t ago) {
        Cfg().SetResource("hearts", count, false);
        Cfg().Profile.LastHeartTime = DateTimeText(E().Clock().Now() - Duration{ago});
        Cfg().SaveProfile();
        // The values are saved first and then read back by a reopened game with a new controller,
        // so they arrive as a saved profile does and not behind the back of a running controller.
        Relaunch(0);
        Start();
    }
    // Moves the wall clock and lets the per-second clock see it.
    void Later(int64_t seconds) {
        MoveClock(seconds);
        Step();
    }

    std::vector<std::tuple<std::string, std::string, bool>> Shown;

private:
    std::unique_ptr<HeartController> _hearts;
};

TEST_F(HeartControllerTest, HeartsRegenerateOneRestoreTimeApart) {
    HaveHearts(3, 0);
    Later(1799);
    EXPECT_EQ(H().HeartsCount, 3);
    // 1799 of 1800 seconds have passed, so one is left. The next second brings the heart and
    // starts a full 30:00.
    EXPECT_EQ(std::get<1>(Shown.back()), "0:01");
    Later(1);
    EXPECT_EQ(H().HeartsCount, 4);
    EXPECT_EQ(Count("hearts"), 4);
    EXPECT_EQ(std::get<1>(Shown.back()), "30:00");
    Later(1800);
    EXPECT_EQ(H().HeartsCount, 5);
    EXPECT_EQ(std::get<1>(Shown.back()), "Full");
    // Enough time for four more hearts, but a full stock gains nothing.
    Later(7200);
    EXPECT_EQ(Count("hearts"), 5);
    // Every heart is saved as it arrives.
    const auto saved = nlohmann::json::parse(ProfileText());
    EXPECT_EQ(saved["Inventory"][1]["Id"], "hearts");
    EXPECT_EQ(saved["Inventory"][1]["Count"], 5);
}

TEST_F(HeartControllerTest, ALongAbsenceGrantsEveryHeartDueAtTheFirstTickAndStopsAtTheMaximum) {
    HaveHearts(3, 0);
    // Two hours are four restore times, but only two hearts are missing, so the stock stops at 5.
    Relaunch(2 * 3600);
    EXPECT_EQ(Count("hearts"), 3);  // nothing happens before the controller starts
    Start();
    EXPECT_EQ(H().HeartsCount, 5);
    EXPECT_EQ(Count("hearts"), 5);
    EXPECT_EQ(std::get<0>(Shown.back()), "5");

    // One heart due, the next one 10 minutes away: the schedule keeps its own times.
    HaveHearts(2, 2400);
    EXPECT_EQ(H().HeartsCount, 3);
    // The schedule began 2400 seconds ago: 1800 paid for one heart and 600 count towards the next,
    // which leaves 1200 seconds.
    EXPECT_EQ(std::get<1>(Shown.back()), "20:00");
}

TEST_F(HeartControllerTest, TheScheduleStartsWhenAFullStockIsFirstBroken) {
    ASSERT_EQ(H().HeartsCount, 5);
    Later(5000);
    ASSERT_TRUE(H().SpendHeart());
    // The 5000 seconds spent with a full stock earn nothing; the wait begins with this spend.
    EXPECT_EQ(H().LastHeartTime, E().Clock().Now());
    EXPECT_EQ(Count("hearts"), 4);
    const DateTime started = H().LastHeartTime;
    Later(600);
    ASSERT_TRUE(H().SpendHeart());
    EXPECT_EQ(H().LastHeartTime, started);  // below the maximum the schedule runs on
    EXPECT_EQ(Count("hearts"), 3);
    // Together with the 600 seconds before the second spend this makes 1800 since the schedule
    // started, so one heart is due.
    Later(1200);
    EXPECT_EQ(H().HeartsCount, 4);
    // Spending saves the profile, with the schedule.
    Relaunch(0);
    // The granted heart moved the saved start on by exactly one restore time.
    EXPECT_EQ(Cfg().Profile.LastHeartTime, DateTimeText(started + Duration{1800}));
    EXPECT_EQ(Count("hearts"), 4);
}

TEST_F(HeartControllerTest, NoHeartNoLevel) {
    HaveHearts(0, 0);
    EXPECT_FALSE(H().HaveHeartToPlay());
    EXPECT_FALSE(H().SpendHeart());
    EXPECT_EQ(Count("hearts"), 0);
    EXPECT_EQ(H().HeartsCount, 0);
}

TEST_F(HeartControllerTest, AWinGivesTheHeartBackUpToTheMaximum) {
    H().OnWinRestoreHeart();
    EXPECT_EQ(Count("hearts"), 5);
    ASSERT_TRUE(H().SpendHeart());
    H().OnWinRestoreHeart();
    EXPECT_EQ(Count("hearts"), 5);
    EXPECT_EQ(H().HeartsCount, 5);
    EXPECT_EQ(Shown.back(), std::make_tuple(std::string("5"), std::string("Full"), false));
}

TEST_F(HeartControllerTest, PurchasesNeverRaiseHeartsAboveTheMaximum) {
    HaveHearts(3, 0);
    // 3 and 5 would make 8; the stock is cut to 5.
    Cfg().AddResource("hearts", 5);
    EXPECT_EQ(Count("hearts"), 5);
    EXPECT_EQ(H().HeartsCount, 5);
    EXPECT_EQ(std::get<0>(Shown.back()), "5");
}

TEST_F(HeartControllerTest, InfiniteHeartsRunFromNowAndSpendNothing) {
    HaveHearts(2, 0);
    EXPECT_TRUE(Cfg().AddResource("infinite_heart", 3600));
    // Buying a period also fills the stock, here from 2 to 5.
    EXPECT_EQ(Count("hearts"), 5);
    EXPECT_TRUE(H().InfiniteActive);
    // Minutes are not folded into hours, so 3600 seconds read as 60:00.
    EXPECT_EQ(Shown.back(), std::make_tuple(std::string("5"), std::string("60:00"), true));
    Later(1);
    EXPECT_EQ(std::get<1>(Shown.back()), "59:59");
    ASSERT_TRUE(H().SpendHeart());
    ASSERT_TRUE(H().SpendHeart());
    EXPECT_EQ(Count("hearts"), 5);

    // A second purchase replaces the period: 600 s were left, 1800 s are bought.
    Later(3000 - 1);
    ASSERT_EQ(H().InfiniteHeartTimeout - E().Clock().Now(), Duration{600});
    Cfg().AddResource("infinite_heart", 1800);
    // The end is 1800 seconds from now, not 2400: the remaining 600 are not added.
    EXPECT_EQ(H().InfiniteHeartTimeout, E().Clock().Now() + Duration{1800});
    EXPECT_EQ(Cfg().Profile.InfiniteHeartTimeout, DateTimeText(E().Clock().Now() + Duration{1800}));

    Later(1800);
    EXPECT_FALSE(H().InfiniteActive);
    EXPECT_EQ(Count("hearts"), 5);
    EXPECT_EQ(Shown.back(), std::make_tuple(std::string("5"), std::string("Full"), false));
    // The period is over, so a spend costs a heart again.
    ASSERT_TRUE(H().SpendHeart());
    EXPECT_EQ(Count("hearts"), 4);
}

TEST_F(HeartControllerTest, APeriodSavedBeforeARestartStillRuns) {
    Cfg().AddResource("infinite_heart", 3600);
    Cfg().SaveProfile();
    Relaunch(1000);
    Start();
    EXPECT_TRUE(H().InfiniteActive);
    // 3600 less the 1000 seconds away is 2600, or 43 minutes and 20 seconds: the period runs on
    // while the game is closed.
    EXPECT_EQ(std::get<1>(Shown.back()), "43:20");
}

TEST_F(HeartControllerTest, AProfileResetReloadsTheController) {
    HaveHearts(1, 0);
    Cfg().ResetProfile();
    // No Relaunch or Start in between: the running controller itself must take up the reset
    // profile.
    EXPECT_EQ(H().HeartsCount, 5);
    EXPECT_FALSE(H().InfiniteActive);
}

TEST_F(HeartControllerTest, AnUnreadableTimeCountsFromNowAndIsRepaired) {
    Cfg().SetResource("hearts", 3, false);
    Cfg().Profile.LastHeartTime = "yesterday";
    Cfg().SaveProfile();
    Relaunch(0);
    Start();
    EXPECT_EQ(H().LastHeartTime, E().Clock().Now());
    EXPECT_EQ(Cfg().Profile.LastHeartTime, DateTimeText(E().Clock().Now()));
    bool warned = false;
    // The warning has to quote the unreadable text; one matching entry anywhere in the log is
    // enough.
    for (const auto& [level, m] : LogEntries()) warned |= m.find("\"yesterday\"") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(HeartControllerTest, TheControllerIsTheGamesOwn) {
    EXPECT_EQ(HeartController::Instance(), &H());
    StopControllers();
    // Destroying the controller also withdraws the global pointer, so nobody reaches a dead object
    // through it.
    EXPECT_EQ(HeartController::Instance(), nullptr);
    // Without a controller the configuration keeps a bought period for the next one.
    EXPECT_TRUE(Cfg().AddResource("infinite_heart", 60));
    EXPECT_EQ(Cfg().Profile.InfiniteHeartTimeout, DateTimeText(E().Clock().Now() + Duration{60}));
    // The destroyed controller must have removed its handler, or the next resource change would
    // call into freed memory.
    EXPECT_TRUE(Cfg().OnResourceChange.Empty());
}

}  // namespace
