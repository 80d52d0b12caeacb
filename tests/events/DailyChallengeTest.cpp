#include "EventsGameFixture.h"

#include "engine/Engine.h"

using namespace m2;
using eventstest::Board;

namespace {

// The rocket challenge of the shipped list (its target lowered to 2), open from the first
// completed level; the boards make a rocket, a bomb or no bomb with their one tap.
class DailyChallengeTest : public eventstest::EventsGame {
protected:
    static constexpr const char* kIcon = "MainScreen/LeftPanel/challenge";
    DailyChallengeData& Record() { return *Cfg().Profile.DailyChallenge; }
    // The "+n" of the effect that credits a won level, read while it plays.
    std::string CreditedText() {
        std::string text;
        auto seen = [&] {
            for (eng::GameObject* o : E().Root()->Children())
                if (o->Name == "uiOnStar" && o->Alive())
                    if (eng::GameObject* label = o->Find("Text")) text = label->GetComponent<eng::Text>()->Value;
            return !text.empty();
        };
        RunUntil(seen, 20, "the credit effect");
        return text;
    }
};

TEST_F(DailyChallengeTest, AssembliesOfALostLevelAreCreditedAtTheNextWinCappedAtTheTargetThenTheRewardIsOpened) {
    WriteProfile(R"({"LevelIndex": 2, "DailyChallenge": {"LastStartTime": "2027-01-15T00:00:00Z", "LastStartId": 0, "TargetsCollected": 1}})");
    WriteLevel(3, Board::RocketLoss);
    Launch();
    CloseEntryPopUps();
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "1/2");
    EXPECT_EQ(Text(std::string(kIcon) + "/Timer/Text"), "16:00:00");

    // A lost level's rocket waits for a win.
    LoseLevel();
    EXPECT_EQ(Record().TargetsCollected, 1);
    EXPECT_EQ(Events().DailyChallage->CollectedDuringGameplay(), 1);

    // The won level's rocket joins it: 1 + 2 is capped at 2, and the effect says "+2".
    WriteLevel(3, Board::RocketWin);
    PlayLevel();
    WaitShown("LevelCompleteNew/Panel/ContinueBtn", 30);
    Click("LevelCompleteNew/Panel/ContinueBtn");
    EXPECT_EQ(CreditedText(), "+2");
    EXPECT_EQ(Record().TargetsCollected, 2);
    EXPECT_EQ(Events().DailyChallage->CollectedDuringGameplay(), 0);

    // Done: the completion opens by itself, then the chest; the coins come when it closes.
    WaitShown("ChallangeComplete/Panel/OkBtn", 20);
    EXPECT_EQ(Text("ChallangeComplete/Panel/Caption"), "Rocket challenge");
    EXPECT_EQ(Text("ChallangeComplete/Panel/Reward/Coins"), "+100");
    EXPECT_TRUE(Shown(std::string(kIcon) + "/ReadyTag"));
    EXPECT_EQ(Text(std::string(kIcon) + "/Timer/Text"), "0:00");
    const int coins = Cfg().ResourceCount("coins");
    Click("ChallangeComplete/Panel/OkBtn");
    WaitShown("UiChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Text("UiChestOpen/Panel/Header/Text"), "Your reward");  // not the star chest's title
    Click("UiChestOpen/Panel/CollectBtn");
    Step(5);
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 100);
    EXPECT_TRUE(Record().RewardCollected);
    EXPECT_FALSE(Shown(kIcon));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DailyChallengeTest, AWinWithoutACountedRocketShowsPlusZeroAndOtherBombKindsCountNothing) {
    WriteProfile(R"({"LevelIndex": 2, "DailyChallenge": {"LastStartTime": "2027-01-15T00:00:00Z", "LastStartId": 0, "TargetsCollected": 1}})");
    WriteLevel(3, Board::BombWin);
    Launch();
    CloseEntryPopUps();
    PlayLevel();
    WaitShown("LevelCompleteNew/Panel/ContinueBtn", 30);
    EXPECT_EQ(Events().DailyChallage->CollectedDuringGameplay(), 0);
    Click("LevelCompleteNew/Panel/ContinueBtn");
    EXPECT_EQ(CreditedText(), "+0");
    RunUntil([&] { return !Game().PlayDisabled(); }, 20, "the map");
    EXPECT_EQ(Record().TargetsCollected, 1);
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "1/2");
    EXPECT_FALSE(Shown("ChallangeComplete"));
}

TEST_F(DailyChallengeTest, TheLevelThatUnlocksTheChallengeIntroducesItAndItRotatesAtMidnight) {
    Economy["DailyChallenges"]["LockedLevel"] = 3;
    WriteProfile(R"({"LevelIndex": 2})");
    Launch();
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kIcon));
    // Locked, the rocket of this win is not counted; the unlocking win opens the progress pop-up.
    WinLevel();
    WaitShown("ChallangeProgress/Panel/OkBtn");
    EXPECT_EQ(Text("ChallangeProgress/Panel/Header/Text"), "Rocket challenge");
    EXPECT_EQ(Text("ChallangeProgress/Panel/Info"), "Make 2 rockets: match 5 or 6 pieces at once.");
    EXPECT_EQ(Text("ChallangeProgress/Panel/Bar/Text"), "0/2");
    EXPECT_EQ(Text("ChallangeProgress/Panel/TimePlate/Text"), "16:00:00");
    Click("ChallangeProgress/Panel/OkBtn");
    EXPECT_EQ(Record().TargetsCollected, 0);
    EXPECT_TRUE(Shown(kIcon));

    // At the first second of the next day the bomb challenge takes over.
    ClockTo("2027-01-16T00:00:01Z");
    Pass(1);
    EXPECT_EQ(Record().LastStartId, DailyChallangeEnum::Bomb);
    EXPECT_EQ(Record().LastStartTime, "2027-01-16T00:00:00Z");
    EXPECT_EQ(Text(std::string(kIcon) + "/Badge/Counter"), "0/6");
    EXPECT_EQ(Events().DailyChallage->Icon->IconImg, "challenge_bomb");
}

TEST_F(DailyChallengeTest, TheCheatsMoveTheChallengesOwnClockOnByHoursAndDays) {
    Cheats = true;
    WriteProfile(R"({"LevelIndex": 2, "DailyChallenge": {"LastStartTime": "2027-01-15T00:00:00Z", "LastStartId": 0, "TargetsCollected": 1}})");
    Launch();
    CloseEntryPopUps();
    Click("Bottom/Settings");
    WaitShown("SettingsScreen/Panel/Cheats/ChallengeHourBtn");
    EXPECT_EQ(Text("SettingsScreen/Panel/Cheats/ChallengeTime"), "the device's time");
    Click("SettingsScreen/Panel/Cheats/ChallengeHourBtn");
    EXPECT_EQ(Text("SettingsScreen/Panel/Cheats/ChallengeTime"), "2027-01-15T09:00:00Z");
    EXPECT_EQ(Text(std::string(kIcon) + "/Timer/Text"), "15:00:00");
    EXPECT_EQ(Record().LastStartId, DailyChallangeEnum::Rocket);
    // A day on, the rocket challenge is over: the bomb challenge starts that day.
    Click("SettingsScreen/Panel/Cheats/ChallengeDayBtn");
    EXPECT_EQ(Record().LastStartId, DailyChallangeEnum::Bomb);
    EXPECT_EQ(Record().LastStartTime, "2027-01-16T00:00:00Z");
    EXPECT_EQ(Text(std::string(kIcon) + "/Timer/Text"), "15:00:00");
    // The game's own clock has not moved.
    EXPECT_EQ(Now(), "2027-01-15T08:00:00Z");
}

}  // namespace
