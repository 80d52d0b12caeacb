#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "events/EventCommonController.h"
#include "events/EventTicks.h"

using namespace m2;

namespace {

constexpr int64_t kDay = 86400;

// A level-up-like event (tasks and a reward) whose decisions are written down in order, run on a
// clock the test moves and ticks once per second as the game does.
class EventCommonControllerTest : public ::testing::Test {
protected:
    EventCommonControllerTest() { SetNow("2027-01-01T00:00:00Z"); }

    void SetNow(const std::string& iso) {
        eng::UtcClock::TimePoint t;
        ASSERT_TRUE(eng::UtcClock::ParseIso(iso, t)) << iso;
        _clock.Set(t);
    }
    // Moves the clock second by second, ticking the controller each second.
    void Pass(int64_t seconds) {
        for (int64_t i = 0; i < seconds; ++i) {
            _clock.Move(1);
            Controller->Tick(ticks::Now(_clock));
        }
    }
    void Jump(int64_t seconds) {
        _clock.Move(seconds);
        Controller->Tick(ticks::Now(_clock));
    }

    // Builds the event as a start of the game does, from what the profile holds.
    void Build(int64_t duration, int64_t cooldown, int need = 3) {
        EventActivityMeta meta;
        meta.Duration = duration;
        meta.Cooldown = cooldown;
        Time = std::make_shared<TimeDataController>(
            meta, Stored.LastStartTime, ticks::Now(_clock), [this](const std::string& s) { Stored.LastStartTime = s; }, "LevelUpEventNew");
        Reward = std::make_shared<RewardDataController>(Stored.Collected, [this](bool c) { Stored.Collected = c; });
        Tasks = std::make_shared<TasksDataController>(Stored.TargetsCount, need, [this](int n) { Stored.TargetsCount = n; });
        EventCommonController::Callbacks cb;
        cb.cbResetData = [this] { Log.push_back("reset"); };
        cb.cbAddIcon_ShowPopUp = [this] { Log.push_back("open"); };
        cb.cbForceCollect = [this] {
            Log.push_back("grant " + std::to_string(Stored.TargetsCount));
            Reward->SetCollected(true);
        };
        cb.cbIconReadyWaitCollect_thenRemove = [this] { Log.push_back("ready"); };
        cb.cbOnActivity_UpdateTime = [this](int64_t rest) { LastRest = ticks::RoundToSeconds(rest); };
        cb.cbOnActivityEnd_RemoveIcon = [this] { Log.push_back("remove"); };
        Controller = std::make_unique<EventCommonController>(_clock, Time, Reward, Tasks, std::move(cb));
    }
    std::vector<std::string> TakeLog() { return std::exchange(Log, {}); }

    struct Record {
        std::string LastStartTime = "2027-01-01T00:00:00Z";
        int TargetsCount = 0;
        bool Collected = false;
    } Stored;
    std::shared_ptr<TimeDataController> Time;
    std::shared_ptr<RewardDataController> Reward;
    std::shared_ptr<TasksDataController> Tasks;
    std::unique_ptr<EventCommonController> Controller;
    std::vector<std::string> Log;
    int64_t LastRest = -1;

private:
    eng::UtcClock _clock;
};

using Events = std::vector<std::string>;

TEST_F(EventCommonControllerTest, AfterThreeAndAHalfMissedCyclesTheWaitingRewardIsGrantedBeforeTheNewCycleOpens) {
    Stored.TargetsCount = 3;  // done, never taken
    SetNow("2027-01-11T12:00:00Z");  // 3.5 cycles of 3 days on
    Build(2 * kDay, kDay);
    EXPECT_EQ(TakeLog(), (Events{"grant 3", "reset", "open"}));
    EXPECT_EQ(Stored.LastStartTime, "2027-01-10T00:00:00Z");
    EXPECT_EQ(Stored.TargetsCount, 0);
    EXPECT_FALSE(Stored.Collected);
    EXPECT_TRUE(Controller->IsEventActive());
    // The window's countdown runs to its end, then the icon goes.
    Pass(1);
    EXPECT_EQ(LastRest, kDay / 2 - 1);
    Jump(kDay / 2);
    EXPECT_EQ(TakeLog(), (Events{"remove"}));
}

TEST_F(EventCommonControllerTest, MissedCyclesWithoutARewardOnlyResetAndALandingInTheCooldownShowsNothing) {
    Stored.TargetsCount = 1;
    SetNow("2027-01-12T12:00:00Z");  // the cooldown of the fourth cycle
    Build(2 * kDay, kDay);
    EXPECT_EQ(TakeLog(), Events{});
    EXPECT_FALSE(Controller->IsEventActive());
    ASSERT_NE(Controller->Timeout(), nullptr);
    EXPECT_EQ(ticks::Text(Controller->Timeout()->EndTime), "2027-01-13T00:00:00Z");
    // The cycle's end opens the next one, with the old progress gone.
    Pass(kDay / 2 + 1);
    EXPECT_EQ(TakeLog(), (Events{"reset", "open"}));
    EXPECT_EQ(Stored.LastStartTime, "2027-01-13T00:00:00Z");
    EXPECT_EQ(Stored.TargetsCount, 0);
}

TEST_F(EventCommonControllerTest, DoneTasksShowTheReadyIconUntilTheCycleEndsThenTheRewardIsGrantedByItself) {
    SetNow("2027-01-01T06:00:00Z");
    Build(2 * kDay, kDay);
    EXPECT_EQ(TakeLog(), (Events{"open"}));
    for (int i = 0; i < 3; ++i) {
        Tasks->Add(1);
        Controller->Calc();
    }
    EXPECT_EQ(TakeLog(), (Events{"open", "open", "ready"}));
    EXPECT_FALSE(Controller->IsEventActive());
    EXPECT_TRUE(Controller->HasUncollectedReward());
    // Only the cycle's end is waited for: the window's end leaves the ready icon alone.
    ASSERT_TRUE(Controller->WaitsForCycleEnd());
    Pass(2 * kDay);
    EXPECT_EQ(TakeLog(), Events{});
    // The cycle's last instant still shows it ready; the next second starts the new cycle.
    Pass(kDay);
    EXPECT_EQ(TakeLog(), (Events{"ready", "grant 3", "reset", "open"}));
}

TEST_F(EventCommonControllerTest, ATakenRewardShowsNothingUntilTheNextCycle) {
    Stored.TargetsCount = 3;
    Stored.Collected = true;
    SetNow("2027-01-01T06:00:00Z");
    Build(2 * kDay, kDay);
    EXPECT_EQ(TakeLog(), Events{});
    EXPECT_TRUE(Controller->WaitsForCycleEnd());
    Jump(3 * kDay);
    EXPECT_EQ(TakeLog(), (Events{"reset", "open"}));
    EXPECT_FALSE(Stored.Collected);
}

TEST_F(EventCommonControllerTest, TheInstantThatClosesACycleStillBelongsToIt) {
    Stored.TargetsCount = 3;
    SetNow("2027-01-04T00:00:00Z");  // the first cycle's end
    Build(2 * kDay, kDay);
    // Still the first cycle: its reward waits, closed window, nothing granted yet.
    EXPECT_EQ(TakeLog(), (Events{"ready"}));
    EXPECT_EQ(ticks::Text(Time->_LastStartTicks), "2027-01-01T00:00:00Z");
    Pass(1);
    EXPECT_EQ(TakeLog(), (Events{"grant 3", "reset", "open"}));
    EXPECT_EQ(Stored.LastStartTime, "2027-01-04T00:00:00Z");
}

TEST_F(EventCommonControllerTest, WithoutCooldownTheNextWindowOpensASecondAfterTheLastEnds) {
    SetNow("2027-01-01T06:00:00Z");
    Build(kDay, 0);
    EXPECT_EQ(TakeLog(), (Events{"open"}));
    Pass(18 * 3600);
    EXPECT_EQ(TakeLog(), (Events{"remove"}));
    Pass(1);
    EXPECT_EQ(TakeLog(), (Events{"reset", "open"}));
    EXPECT_EQ(Stored.LastStartTime, "2027-01-02T00:00:00Z");
    // And the window's end is not repeated every second meanwhile.
    Pass(60);
    EXPECT_EQ(TakeLog(), Events{});
}

}  // namespace
