#include "EventsGameFixture.h"

#include "ui/UiChestOpening.h"

using namespace m2;
using eventstest::Board;

namespace {

class LevelUpEventTest : public eventstest::EventsGame {
protected:
    // Wins without bombs: the daily challenge stays out of the way.
    LevelUpEventTest() {
        for (int n = 1; n <= 12; ++n) WriteLevel(n, Board::PlainWin);
    }
    static constexpr const char* kIcon = "MainScreen/LeftPanel/levelUp";
};

TEST_F(LevelUpEventTest, CountsFromTheWinAfterTheUnlockingOneTurnsReadyAndATapCollectsTheChest) {
    WriteProfile(R"({"LevelIndex": 2})");
    Launch();
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kIcon));

    // The third win unlocks it: it starts at today's midnight, and that win is not counted.
    WinLevel();
    CloseEntryPopUps();
    ASSERT_TRUE(Shown(kIcon));
    ASSERT_NE(Cfg().Profile.LevelUpEventNew, nullptr);
    EXPECT_EQ(Cfg().Profile.LevelUpEventNew->LastStartTime, "2027-01-15T00:00:00Z");
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "0/2");
    // The window ends on the 17th at midnight: its countdown runs with the clock.
    const std::string before = Text(std::string(kIcon) + "/Timer/Text");
    EXPECT_EQ(before, Events().LevelUp->Time->ActivityTimeRestStr(ticks::Now(E().Clock())));
    Pass(2);
    EXPECT_NE(Text(std::string(kIcon) + "/Timer/Text"), before);

    WinLevel();
    CloseEntryPopUps();
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "1/2");
    EXPECT_FALSE(Shown(std::string(kIcon) + "/ReadyTag"));
    WinLevel();
    CloseEntryPopUps();
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "2/2");
    EXPECT_TRUE(Shown(std::string(kIcon) + "/ReadyTag"));
    EXPECT_FALSE(Shown(std::string(kIcon) + "/Timer"));
    // A further win in the same window counts nothing.
    WinLevel();
    CloseEntryPopUps();
    EXPECT_EQ(Cfg().Profile.LevelUpEventNew->TargetsCount, 2);

    const int coins = Cfg().ResourceCount("coins");
    Click(std::string(kIcon) + "/Btn");
    WaitShown("UiChestOpen/Panel/CollectBtn");
    EXPECT_TRUE(Cfg().Profile.LevelUpEventNew->Collected);
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 70);
    Runner().RunFor(1.5);  // the chest shows its rewards one after another
    EXPECT_EQ(G().Ui().UiChestOpen->Rewards->Children().size(), 3u);
    EXPECT_EQ(Text("UiChestOpen/Panel/Header/Text"), "Your reward");
    Click("UiChestOpen/Panel/CollectBtn");
    EXPECT_FALSE(Shown(kIcon));
    // Taken: nothing shows at the next start while the cycle lasts.
    Relaunch(3600);
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kIcon));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LevelUpEventTest, ARewardLeftWaitingIsGrantedWithItsChestWhenANewCycleStarts) {
    // Won twice in the cycle of the 5th, never taken; it is the 15th, three cycles on.
    WriteProfile(R"({"LevelIndex": 5, "LevelUpEventNew": {"LastStartTime": "2027-01-05T00:00:00Z", "TargetsCount": 2, "Collected": false}})");
    const int coins = 500;
    Launch();
    WaitShown("UiChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 70);
    ASSERT_EQ(Events().LevelUp->ForceGranted.size(), 3u);
    EXPECT_EQ(Events().LevelUp->ForceGranted[0].Id, "coins");
    const auto& record = *Cfg().Profile.LevelUpEventNew;
    EXPECT_EQ(record.LastStartTime, "2027-01-14T00:00:00Z");
    EXPECT_EQ(record.TargetsCount, 0);
    EXPECT_FALSE(record.Collected);
    CloseEntryPopUps();
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "0/2");
    EXPECT_FALSE(Shown(std::string(kIcon) + "/ReadyTag"));
}

TEST_F(LevelUpEventTest, TheInformationPopUpShowsTheTargetAndTheTimeLeft) {
    WriteProfile(R"({"LevelIndex": 5, "LevelUpEventNew": {"LastStartTime": "2027-01-15T00:00:00Z", "TargetsCount": 1, "Collected": false}})");
    Launch();
    CloseEntryPopUps();
    Click(std::string(kIcon) + "/Btn");
    WaitShown("LevelUpChallange/Panel/OkBtn");
    EXPECT_EQ(Text("LevelUpChallange/Panel/Info"), "Win 2 levels before the time runs out to open the reward chest!");
    EXPECT_EQ(Text("LevelUpChallange/Panel/Bar/Text"), "1/2");
    EXPECT_EQ(Text("LevelUpChallange/Panel/TimePlate/Text"), "40:00:00");
    Pass(2);
    EXPECT_EQ(Text("LevelUpChallange/Panel/TimePlate/Text"), "39:59:58");
    Click("LevelUpChallange/Panel/OkBtn");
    EXPECT_FALSE(Shown("LevelUpChallange"));
}

TEST_F(LevelUpEventTest, TheStarChestPopUpSaysHowManyStarsAreMissing) {
    WriteProfile(R"({"LevelIndex": 1, "ChestStars": 4})");
    Launch();
    CloseEntryPopUps();
    Click("MainScreen/StarChest/Btn");
    WaitShown("StarsChallange/Panel/OkBtn");
    EXPECT_EQ(Text("StarsChallange/Panel/Info"), "Collect 6 more stars to open the chest!");
    EXPECT_EQ(Text("StarsChallange/Panel/Bar/Text"), "4/10");
}

}  // namespace
