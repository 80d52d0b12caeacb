#include "EventsGameFixture.h"

#include "ui/UiChestOpening.h"
#include "ui/UiLayout.h"

using namespace m2;
using eventstest::Board;

namespace {

class OffersTest : public eventstest::EventsGame {
protected:
    OffersTest() {
        for (int n = 1; n <= 12; ++n) WriteLevel(n, Board::PlainWin);
    }
    static constexpr const char* kFirst = "MainScreen/RightPanel/firstOffer";
    static constexpr const char* kSpecial = "MainScreen/RightPanel/specialOffer";
    static constexpr const char* kLevelUp = "MainScreen/LeftPanel/levelUp";
};

TEST_F(OffersTest, TheFirstOfferOpensOnArrivalAtItsLevelForItsWindowAndNeverReturns) {
    WriteProfile(R"({"LevelIndex": 1})");
    Launch();
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_EQ(Cfg().Profile.FirstOfferEvent, nullptr);

    // Arriving at level 3 opens it for a day from now, with its countdown, without a pop-up.
    WinLevel();
    ASSERT_TRUE(Shown(kFirst));
    EXPECT_FALSE(Shown("FirstOffer"));
    ASSERT_NE(Cfg().Profile.FirstOfferEvent, nullptr);
    const std::string opened = Cfg().Profile.FirstOfferEvent->LastStartTime;
    EXPECT_EQ(Text(std::string(kFirst) + "/Timer/Text"), "24:00:00");
    EXPECT_FALSE(Shown(std::string(kFirst) + "/Badge"));

    // The next start shows its pop-up on the map, with the store's price.
    Relaunch(3600);
    WaitShown("ChallangeProgress/Panel/Close");
    Click("ChallangeProgress/Panel/Close");
    WaitShown("FirstOffer/Panel/OkBtn");
    EXPECT_EQ(Text("FirstOffer/Panel/OkBtn/Text"), "$1.99");
    EXPECT_EQ(Text("FirstOffer/Panel/Ribbon/Count"), "x3");
    Click("FirstOffer/Panel/Close");
    EXPECT_TRUE(Shown(kFirst));

    // Its window ends while the game runs: the icon goes.
    ClockTo(Plus(opened, kDay - 2));
    Pass(1);
    EXPECT_EQ(Text(std::string(kFirst) + "/Timer/Text"), "0:01");
    Pass(2);
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_FALSE(Events().FirstOffer->IsActive());
    // And a later start, or a won level, never brings it back.
    Relaunch(10 * kDay);
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_FALSE(Shown("FirstOffer"));
    WinLevel();
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_EQ(Cfg().Profile.FirstOfferEvent->LastStartTime, opened);
}

TEST_F(OffersTest, TheSpecialOfferWaitsForTheFirstOfferToCloseThenReturnsWithEachLevelUpWindow) {
    // The first offer opened an hour ago; the level-up event runs from today's midnight.
    WriteProfile(R"({"LevelIndex": 4, "FirstOfferEvent": {"LastStartTime": "2027-01-15T07:00:00Z"},
                     "LevelUpEventNew": {"LastStartTime": "2027-01-15T00:00:00Z"}})");
    Launch();
    CloseEntryPopUps();
    EXPECT_TRUE(Shown(kFirst));
    EXPECT_TRUE(Shown(kLevelUp));
    EXPECT_FALSE(Shown(kSpecial));
    EXPECT_EQ(Cfg().Profile.SpecialOfferEvent, nullptr);

    // The first offer's window ends; the special offer starts with the next opening of the
    // level-up event (a counted win), on the level-up window's countdown.
    MoveClock(23 * 3600);
    Pass(2);
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_FALSE(Shown(kSpecial));
    WinLevel();
    CloseEntryPopUps();
    ASSERT_TRUE(Shown(kSpecial));
    ASSERT_NE(Cfg().Profile.SpecialOfferEvent, nullptr);
    EXPECT_EQ(Cfg().Profile.SpecialOfferEvent->LastStartTime, "2027-01-15T00:00:00Z");
    EXPECT_EQ(Text(std::string(kSpecial) + "/Timer/Text"), Text(std::string(kLevelUp) + "/Timer/Text"));

    // Bought in this cycle (as a purchase records it): gone until the level-up event's next cycle.
    Cfg().Profile.SpecialOfferEvent->Collected = true;
    Cfg().SaveProfile();
    Relaunch(60);
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kSpecial));
    EXPECT_FALSE(Shown("SpecialOffer"));
    // The window ends, the cooldown passes: the next cycle opens it again, not bought.
    ClockTo("2027-01-17T00:00:30Z");
    Pass(2);
    EXPECT_FALSE(Shown(kSpecial));
    EXPECT_FALSE(Shown(kLevelUp));
    ClockTo("2027-01-18T00:00:00Z");
    Pass(3);
    ASSERT_TRUE(Shown(kSpecial));
    EXPECT_EQ(Cfg().Profile.SpecialOfferEvent->LastStartTime, "2027-01-18T00:00:00Z");
    EXPECT_FALSE(Cfg().Profile.SpecialOfferEvent->Collected);
    // And a start inside that window shows its pop-up.
    Relaunch(60);
    WaitShown("ChallangeProgress/Panel/Close");
    Click("ChallangeProgress/Panel/Close");
    WaitShown("SpecialOffer/Panel/OkBtn");
    EXPECT_EQ(Text("SpecialOffer/Panel/Ribbon/Count"), "x3");
}

TEST_F(OffersTest, ABoughtFirstOfferGrantsItsBundleOnceShowsItAndNeverReturns) {
    WriteProfile(R"({"LevelIndex": 4, "FirstOfferEvent": {"LastStartTime": "2027-01-15T07:00:00Z"}})");
    Launch();
    WaitShown("ChallangeProgress/Panel/Close");
    Click("ChallangeProgress/Panel/Close");
    WaitShown("FirstOffer/Panel/OkBtn");
    // The store's own price once it has answered.
    RunUntil([&] { return Text("FirstOffer/Panel/OkBtn/Text") == "$1.99"; }, 5, "the store's price");
    const int coins = Cfg().ResourceCount("coins"), bombs = Cfg().ResourceCount("prelevel_bomb");
    Click("FirstOffer/Panel/OkBtn");
    WaitShown("StoreDialog/Panel/BuyBtn", 5);
    Click("StoreDialog/Panel/BuyBtn");
    WaitShown("IAP_ChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 3000);
    EXPECT_EQ(Cfg().ResourceCount("prelevel_bomb"), bombs + 3);
    EXPECT_FALSE(Cfg().Profile.InfiniteHeartTimeout.empty());
    EXPECT_TRUE(Cfg().Profile.FirstOfferEvent->Collected);
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_FALSE(Events().FirstOffer->IsActive());
    Runner().RunFor(1.5);
    EXPECT_EQ(G().Ui().IAP_ChestOpen->Rewards->Children().size(), 4u);
    Click("IAP_ChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 3000);  // shown, not granted again

    Relaunch(60);
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kFirst));
    WinLevel();
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(OffersTest, ABoughtSpecialOfferIsGoneUntilTheNextLevelUpCycle) {
    WriteProfile(R"({"LevelIndex": 4, "LevelUpEventNew": {"LastStartTime": "2027-01-15T00:00:00Z"},
                     "FirstOfferEvent": {"LastStartTime": "2027-01-01T00:00:00Z", "Collected": true}})");
    Launch();
    WaitShown("ChallangeProgress/Panel/Close");
    Click("ChallangeProgress/Panel/Close");
    WaitShown("SpecialOffer/Panel/OkBtn");
    const int coins = Cfg().ResourceCount("coins");
    Click("SpecialOffer/Panel/OkBtn");
    WaitShown("StoreDialog/Panel/BuyBtn", 5);
    Click("StoreDialog/Panel/BuyBtn");
    WaitShown("IAP_ChestOpen/Panel/CollectBtn");
    // The bundle's five items close up to stay inside the chest's window.
    Runner().RunFor(2);
    ui::UiChestOpening& chest = *G().Ui().IAP_ChestOpen;
    ASSERT_EQ(chest.Rewards->Children().size(), 5u);
    const eng::Rect window = ui::RectOf(chest.Panel)->WorldRect();
    for (eng::GameObject* card : chest.Rewards->Children()) {
        const eng::Rect r = ui::RectOf(card)->WorldRect();
        EXPECT_TRUE(window.Contains({r.x, r.y}) && window.Contains({r.x + r.w, r.y + r.h})) << card->Name << " at x " << r.x << " to " << r.x + r.w;
    }
    Click("IAP_ChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins + 5000);
    EXPECT_TRUE(Cfg().Profile.SpecialOfferEvent->Collected);
    EXPECT_FALSE(Shown(kSpecial));
    // A won level reopens the level-up window, not the bought offer.
    WinLevel();
    CloseEntryPopUps();
    EXPECT_FALSE(Shown(kSpecial));
    ClockTo("2027-01-18T00:00:00Z");
    Pass(3);
    EXPECT_TRUE(Shown(kSpecial));
    EXPECT_FALSE(Cfg().Profile.SpecialOfferEvent->Collected);
}

}  // namespace
