/*
 * Runs the whole game to check when the metagame events start, stop and refuse to start. Each test
 * edits the economy or the saved profile first, because Launch writes the economy out and starts
 * the game on both. It then looks at the map's icons, the profile's event records or the logged
 * errors.
 */
#include "EventsGameFixture.h"

using namespace m2;
using eventstest::Board;

namespace {

class EventsSystemTest : public eventstest::EventsGame {};

TEST_F(EventsSystemTest, ANewPlayerSentStraightIntoLevelOneMeetsNoEventUntilTheNextStart) {
    Economy["LevelUpEventNew"]["StartLevel"] = 0;
    Economy["FirstOfferEvent"]["StartLevel"] = 1;
    Launch();
    EXPECT_TRUE(Game().LevelRunning());
    // A new player skips the map, so even an event with StartLevel 0 has no record yet.
    EXPECT_FALSE(Events().HasRun());
    Pass(2);
    EXPECT_EQ(Cfg().Profile.LevelUpEventNew, nullptr);
    EXPECT_EQ(Cfg().Profile.FirstOfferEvent, nullptr);
    EXPECT_EQ(Cfg().Profile.DailyChallenge, nullptr);
    EXPECT_FALSE(Events().WinInRow.Timer);

    // The next start enters the map, and every event unlocked by then starts.
    WriteProfile(R"({"LevelIndex": 1})");
    // Level index 1 is enough for all three: the fixture opens the daily challenge from 1, and the
    // start levels above are 0 and 1.
    Relaunch(60);
    EXPECT_TRUE(Events().HasRun());
    CloseEntryPopUps();
    EXPECT_TRUE(Shown("MainScreen/LeftPanel/levelUp"));
    EXPECT_TRUE(Shown("MainScreen/LeftPanel/challenge"));
    EXPECT_TRUE(Shown("MainScreen/RightPanel/firstOffer"));
}

TEST_F(EventsSystemTest, AProfileResetTakesTheEventsBackToTheNewProfile) {
    WriteProfile(R"({"LevelIndex": 5, "LevelUpEventNew": {"LastStartTime": "2027-01-15T00:00:00Z", "TargetsCount": 1}})");
    Launch();
    CloseEntryPopUps();
    ASSERT_TRUE(Shown("MainScreen/LeftPanel/levelUp"));
    ASSERT_TRUE(Shown("MainScreen/LeftPanel/challenge"));
    Cfg().ResetProfile();
    Step();
    EXPECT_FALSE(Shown("MainScreen/LeftPanel/levelUp"));
    EXPECT_FALSE(Shown("MainScreen/LeftPanel/challenge"));
    EXPECT_FALSE(Shown("MainScreen/RightPanel/firstOffer"));
    // Nothing writes into the records of the old profile any more.
    Pass(2);
    // Two seconds of clock have passed, so an update made once a second would have shown up here.
    EXPECT_EQ(Cfg().Profile.LevelUpEventNew, nullptr);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(EventsSystemTest, ALevelUpCycleOfNoLengthStopsTheStartUpNamingTheEvent) {
    SetCycle("LevelUpEventNew", 0, 0, -1);
    WriteProfile(R"({"LevelIndex": 5})");
    Launch();
    // Start-up failures reach the log through the exception hook, as a broken file's do.
    ASSERT_FALSE(Errors().empty());
    // rfind with position 0 matches only at the front, so the message must begin with this text
    // and may go on after it.
    EXPECT_EQ(Errors().front().rfind("meta.json: LevelUpEventNew.EventTime: a cycle of 0 s (Duration 0 + Cooldown 0)", 0), 0u)
        << Errors().front();
}

}  // namespace
