/*
 * Checks the rotation of daily challenges by handing the config explicit times, so no real clock
 * is involved. The fixture loads a three-entry list and subscribes counters; a test then puts a
 * record in place through Start, ticks the config with a chosen time and reads the outcome back
 * from the record both sides share. Loading has to come before Init, because Init looks the stored
 * challenge up in the loaded list. The last test uses configs of its own to check the errors for
 * unusable lists and records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestFiles.h"
#include "engine/Clock.h"
#include "events/DailyChallengesConfig.h"

using namespace m2;

namespace {

// A bad text fails the test without ending it, since the fatal ASSERT macros can't be used in a
// function that returns a value.
DateTime At(const std::string& iso) {
    DateTime t;
    EXPECT_TRUE(eng::UtcClock::ParseIso(iso, t)) << iso;
    return t;
}

DailyChallengeConfig Challenge(DailyChallangeEnum id, BombType kind, int days, int target) {
    DailyChallengeConfig c;
    c.Id = id;
    c.BombType = kind;
    c.DurationInDays = days;
    c.TargetCount = target;
    c.Reward = Resource::Create("coins", 100);
    return c;
}

// The shipped rotation: rockets for a day, bombs for a day, discos for two.
class DailyChallengesConfigTest : public ::testing::Test {
protected:
    DailyChallengesConfigTest() {
        DailyChallengesMeta meta;
        meta.Configs = {Challenge(DailyChallangeEnum::Rocket, BombType::Rocket, 1, 10), Challenge(DailyChallangeEnum::Bomb, BombType::Bomb, 1, 6),
                        Challenge(DailyChallangeEnum::Disco, BombType::Disco, 2, 4)};
        Config.Load(meta);
        Config.Subscribe([this] { ++Redraws; }, [this] { ++Saves; });
    }
    // Replaces the record and runs Init again on the same config, so one test can go through
    // several starting states. Init doesn't rotate an expired challenge; that waits for the next
    // tick.
    void Start(DailyChallangeEnum id, const std::string& start, const std::string& now, int collected = 0, bool taken = false) {
        Data = std::make_shared<DailyChallengeData>();
        Data->LastStartId = id;
        Data->LastStartTime = start;
        Data->TargetsCollected = collected;
        Data->RewardCollected = taken;
        Config.Init(Data, At(now));
    }

    DailyChallengesConfig Config;
    // Shared with Config after Start: the tests see its changes here, and can change the record
    // under it.
    std::shared_ptr<DailyChallengeData> Data;
    int Redraws = 0;
    int Saves = 0;
};

TEST_F(DailyChallengesConfigTest, AnExpiredChallengeGivesWayToTheNextOneStartingAtMidnightOfTheExpiryDay) {
    struct Case {
        const char* what;
        DailyChallangeEnum running;
        std::string start, now;
        DailyChallangeEnum next;
        std::string nextStart;
        // Seconds left after the tick, counted from the new challenge's midnight start: a one-day
        // challenge seen at 10:00 has 14 * 3600 left.
        int64_t rest;
    };
    const Case cases[] = {
        {"the first tick after a day", DailyChallangeEnum::Rocket, "2024-03-01T00:00:00Z", "2024-03-02T00:00:01Z", DailyChallangeEnum::Bomb,
         "2024-03-02T00:00:00Z", 86399},
        {"days missed: still one step", DailyChallangeEnum::Rocket, "2024-03-01T00:00:00Z", "2024-03-05T10:00:00Z", DailyChallangeEnum::Bomb,
         "2024-03-05T00:00:00Z", 14 * 3600},
        {"the last one wraps to the first", DailyChallangeEnum::Disco, "2024-03-01T00:00:00Z", "2024-03-03T08:00:00Z",
         DailyChallangeEnum::Rocket, "2024-03-03T00:00:00Z", 16 * 3600},
    };
    for (const Case& c : cases) {
        Start(c.running, c.start, c.now, 3);
        // Drops any saves made during Start, so the count below belongs to the tick alone.
        Saves = 0;
        Config.OnEverySecond(At(c.now));
        EXPECT_EQ(Data->LastStartId, c.next) << c.what;
        EXPECT_EQ(Config.ActiveMeta->Id, c.next) << c.what;
        EXPECT_EQ(Data->LastStartTime, c.nextStart) << c.what;
        EXPECT_EQ(Data->TargetsCollected, 0) << c.what;
        EXPECT_EQ(Config.TimeRest.count(), c.rest) << c.what;
        EXPECT_EQ(Saves, 1) << c.what;
    }
}

TEST_F(DailyChallengesConfigTest, AtItsLastSecondAChallengeStillRuns) {
    // Two days from March 1 end exactly at this instant. Zero seconds left still counts as
    // running; expiry needs a time past the end.
    Start(DailyChallangeEnum::Disco, "2024-03-01T00:00:00Z", "2024-03-03T00:00:00Z");
    Config.OnEverySecond(At("2024-03-03T00:00:00Z"));
    EXPECT_EQ(Data->LastStartId, DailyChallangeEnum::Disco);
    EXPECT_EQ(Config.TimeRest.count(), 0);
}

TEST_F(DailyChallengesConfigTest, AWaitingRewardFreezesTheCountdownAndTheRotationUntilItIsTaken) {
    // 10 collected meets the target of 10 with the reward not taken, which is what holds the
    // rotation back.
    Start(DailyChallangeEnum::Rocket, "2024-03-01T00:00:00Z", "2024-03-01T20:00:00Z", 10);
    Config.OnEverySecond(At("2024-03-04T00:00:00Z"));
    EXPECT_EQ(Data->LastStartId, DailyChallangeEnum::Rocket);
    EXPECT_EQ(Config.TimeRest.count(), 0);
    EXPECT_TRUE(Config.HasUncollectedReward());
    // Asking for the expiry directly must not get round the waiting reward either.
    Config.OnExpired(At("2024-03-04T00:00:00Z"));
    EXPECT_EQ(Data->LastStartId, DailyChallangeEnum::Rocket);
    // Taken: the next tick finds it long over.
    Data->RewardCollected = true;
    Config.OnEverySecond(At("2024-03-04T00:00:01Z"));
    EXPECT_EQ(Data->LastStartId, DailyChallangeEnum::Bomb);
    EXPECT_EQ(Data->LastStartTime, "2024-03-04T00:00:00Z");
    EXPECT_FALSE(Data->RewardCollected);
}

TEST_F(DailyChallengesConfigTest, ARecordNeverStartedBeginsWithTheRocketChallengeToday) {
    for (const std::string& start : {std::string("0"), std::string()}) {
        // Every field starts with a leftover value, so the checks show that the whole record is
        // reset, not just its start time.
        Start(DailyChallangeEnum::Disco, start, "2024-03-05T10:00:00Z", 3, true);
        EXPECT_EQ(Data->LastStartId, DailyChallangeEnum::Rocket) << start;
        EXPECT_EQ(Data->LastStartTime, "2024-03-05T00:00:00Z") << start;
        EXPECT_EQ(Data->TargetsCollected, 0) << start;
        EXPECT_FALSE(Data->RewardCollected) << start;
    }
}

TEST_F(DailyChallengesConfigTest, TheDevelopersNowMovesByHoursAndDaysAndRunsOnWithTheClock) {
    const DateTime clock = At("2024-03-01T10:00:00Z");
    EXPECT_EQ(Config.Now(clock), clock);
    Config.AddHour(clock);
    Config.AddDay(clock);
    EXPECT_EQ(DateTimeText(Config.Now(clock)), "2024-03-02T11:00:00Z");
    // It runs on with the clock, and a later step adds to where it has come.
    const DateTime later = clock + std::chrono::minutes{10};
    EXPECT_EQ(DateTimeText(Config.Now(later)), "2024-03-02T11:10:00Z");
    // The clock reads 10:10 here and the moved time 11:10 a day later; one more hour gives 12:10,
    // and five seconds on the clock give 12:10:05.
    Config.AddHour(later);
    EXPECT_EQ(DateTimeText(Config.Now(later + std::chrono::seconds{5})), "2024-03-02T12:10:05Z");
}

TEST_F(DailyChallengesConfigTest, AListThatCannotRunIsRefusedNamingTheKey) {
    struct Case {
        DailyChallengesMeta meta;
        std::string error;
    };
    DailyChallengesMeta empty;
    DailyChallengesMeta noDays;
    // The faulty entry is the second, so the message has to carry index 1, counted from zero.
    noDays.Configs = {Challenge(DailyChallangeEnum::Rocket, BombType::Rocket, 1, 10), Challenge(DailyChallangeEnum::Bomb, BombType::Bomb, 0, 6)};
    DailyChallengesMeta noTarget;
    noTarget.Configs = {Challenge(DailyChallangeEnum::Rocket, BombType::Rocket, 1, 0)};
    const Case cases[] = {
        {empty, "meta.json: DailyChallenges.Configs: the list is empty"},
        {noDays, "meta.json: DailyChallenges.Configs[1].DurationInDays: 0"},
        {noTarget, "meta.json: DailyChallenges.Configs[0].TargetCount: 0"},
    };
    for (const Case& c : cases) {
        DailyChallengesConfig config;
        const std::string error = testsupport::ErrorOf([&] { config.Load(c.meta); });
        // Only the start of the message is compared, so further text may follow it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // A stored challenge the list does not have.
    DailyChallengesMeta rockets;
    rockets.Configs = {Challenge(DailyChallangeEnum::Rocket, BombType::Rocket, 1, 10)};
    DailyChallengesConfig config;
    config.Load(rockets);
    auto data = std::make_shared<DailyChallengeData>();
    data->LastStartId = DailyChallangeEnum::Bomb;
    // A real start time is needed: a record never started would be given the rocket challenge and
    // its stored id would not matter.
    data->LastStartTime = "2024-03-01T00:00:00Z";
    EXPECT_EQ(testsupport::ErrorOf([&] { config.Init(data, At("2024-03-01T05:00:00Z")); }), "Daily Meta not found : Bomb");
}

}  // namespace
