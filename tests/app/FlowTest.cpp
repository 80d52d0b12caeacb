#include <gtest/gtest.h>

#include "GameFixture.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "match/GameplayFieldController.h"
#include "match/TestTool.h"
#include "meta/WinInRowController.h"
#include "presentation/Loc.h"
#include "services/Services.h"
#include "ui/UiButton.h"
#include "ui/UiChestOpening.h"
#include "ui/UiConfirm.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiLevelFail.h"
#include "ui/UiMainScreen.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiPopUp.h"
#include "ui/UiShopScreen.h"
#include "ui/UiWidgets.h"

using namespace m2;

namespace {

// The level flow as a player goes through it: every step is a click on a button found by its
// path, a tap on the board or a key, and time passing.
class FlowTest : public apptest::GameFixture {
protected:
    GameplayFieldController& Board() { return *Game().Gameplay; }
    int Moves() { return Board().LevelData->RestrictionValue; }

    // Waits out the Tests presentation's input lock of a level's first seconds.
    void WaitForBoard() {
        RunUntil([&] { return !Board().LockMouseDown; }, Match2Game::kTestsStartLock + 1, "the board to take taps");
    }
    void TapAndSettle(int x, int y) {
        G().TapCell(x, y);
        RunUntil([&] { return Board().IsSettled(); }, 20, "the turn to end");
    }
    // The text of the latest hint on screen, empty when none shows.
    std::string HintText() {
        const auto& children = G().Ui().Canvas->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->Name == "Hint") return (*it)->Find("Text")->GetComponent<eng::Text>()->Value;
        return {};
    }
    std::string Label(const std::string& path) {
        eng::GameObject* o = G().Find(path);
        return o ? o->GetComponent<eng::Text>()->Value : std::string("<no " + path + ">");
    }
    // A streak window that opened an hour ago.
    std::string StreakProfile(int levelIndex, int wins) {
        const std::string start = eng::UtcClock::ToIso(E().Clock().Now() - std::chrono::hours(1));
        return R"({"LevelIndex": )" + std::to_string(levelIndex) + R"(, "WinsInRow": )" + std::to_string(wins) +
               R"(, "LastWinsInRowStart": ")" + start + R"("})";
    }
};

TEST_F(FlowTest, FreshProfileOutsideTheTestsModeOpensTheMap) {
    for (UiMode mode : {UiMode::Prod, UiMode::Dev}) {
        Relaunch(Settings(mode));
        EXPECT_TRUE(G().IsShown("MainScreen"));
        EXPECT_TRUE(G().IsShown("Top"));
        EXPECT_TRUE(G().IsShown("Bottom"));
        EXPECT_FALSE(G().IsShown("GameplayScreen"));
        EXPECT_FALSE(Game().LevelRunning());
        EXPECT_EQ(Label("MainScreen/PlayBtn/Text"), "Level 1");
        std::filesystem::remove(StoragePath() / "profile.json");
    }
}

TEST_F(FlowTest, TheTestsModeIgnoresTapsForTheFirstThreeSeconds) {
    StartGame(Settings(UiMode::Tests));
    const int moves = Moves();
    Runner().RunFor(2.5);
    G().TapCell(1, 1);
    Step(30);
    EXPECT_EQ(Moves(), moves);
    WaitForBoard();
    G().TapCell(1, 1);
    Step();
    EXPECT_EQ(Moves(), moves - 1);
}

TEST_F(FlowTest, WinningReturnsToTheMapOneLevelOnWithTheStarsInTheChest) {
    StartGame(Settings(UiMode::Tests));
    WaitForBoard();
    TapAndSettle(1, 1);
    WaitShown("LevelCompleteNew/Panel/ContinueBtn");
    const int stars = Game().LastStars();
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
    EXPECT_EQ(Cfg().Profile.LevelIndex, 0);  // counted only on the way back to the map
    EXPECT_FALSE(G().IsShown("LevelCompleteNew/Panel/Chest/ChestBtn"));  // the chest is not full
    ClickAndSettle("LevelCompleteNew/Panel/ContinueBtn");
    WaitShown("MainScreen");
    EXPECT_EQ(Cfg().Profile.LevelIndex, 1);
    EXPECT_EQ(Cfg().Profile.ChestStars, stars);
    EXPECT_EQ(Label("MainScreen/StarChest/Counter/Text"), std::to_string(stars) + "/10");
    RunUntil([&] { return !Game().PlayDisabled(); }, 5, "the return to the map");
    EXPECT_EQ(Label("MainScreen/PlayBtn/Text"), "Level 2");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    EXPECT_FALSE(G().IsShown("GameplayScreen"));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(FlowTest, TheLevelCompleteChestButtonOpensAFullChestOnceTheMapIsBack) {
    WriteProfile(R"({"ChestStars": 10})");
    StartGame(Settings(UiMode::Tests));
    WaitForBoard();
    TapAndSettle(1, 1);
    WaitShown("LevelCompleteNew/Panel/Chest/ChestBtn");
    const int coins = Cfg().ResourceCount("coins");
    ClickAndSettle("LevelCompleteNew/Panel/Chest/ChestBtn");
    WaitShown("UiChestOpen/Panel/CollectBtn");
    EXPECT_EQ(Label("UiChestOpen/Panel/Header/Text"), "Star chest");
    // The way back ran first: the level is counted and the map is there under the chest.
    EXPECT_EQ(Cfg().Profile.LevelIndex, 1);
    EXPECT_TRUE(G().IsShown("MainScreen"));
    EXPECT_FALSE(Game().PlayDisabled());
    EXPECT_EQ(Cfg().Profile.ChestStars, 0);
    EXPECT_EQ(Label("MainScreen/StarChest/Counter/Text"), "0/10");
    const auto* rewards = G().Find("UiChestOpen/Panel/Rewards");
    RunUntil([&] { return !rewards->Children().empty(); }, 3, "the rewards to show");
    // The chest has visibly opened.
    EXPECT_EQ(G().Find("UiChestOpen/Panel/Chest")->GetComponent<eng::SpriteRenderer>()->SpriteName, ui::UiChestOpening::kOpen);
    EXPECT_TRUE(G().IsShown("UiChestOpen/Panel/Glow"));
    EXPECT_TRUE(Cfg().ResourceCount("coins") > coins || Cfg().ResourceCount("booster_single") > 1 ||
                Cfg().ResourceCount("booster_vertical") > 1 || Cfg().ResourceCount("booster_horizontal") > 1 ||
                Cfg().ResourceCount("booster_randomize") > 1);
    ClickAndSettle("UiChestOpen/Panel/CollectBtn");
    WaitHidden("UiChestOpen");
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(FlowTest, ResettingFromTheSettingsAsksFirstThenShowsTheFreshLivesAndTheExitGoesHome) {
    WriteProfile(R"({"LevelIndex": 4, "Inventory": [{"Id": "coins", "Count": 900}, {"Id": "hearts", "Count": 2}]})");
    StartGame(Settings(UiMode::Dev));
    ClickAndSettle("Bottom/Settings");
    ClickAndSettle("SettingsScreen/Panel/ResetBtn");
    WaitShown("ResetConfirm/Panel/CancelBtn");
    // The choice that throws the progress away looks like it.
    EXPECT_EQ(G().Find("ResetConfirm/Panel/OkBtn")->GetComponent<ui::UiButton>()->Sprite, "button_red");
    EXPECT_EQ(G().Find("ResetConfirm/Panel/CancelBtn")->GetComponent<ui::UiButton>()->Sprite, "button_green");
    ClickAndSettle("ResetConfirm/Panel/CancelBtn");
    WaitHidden("ResetConfirm");
    EXPECT_EQ(Cfg().Profile.LevelIndex, 4);
    ClickAndSettle("SettingsScreen/Panel/ResetBtn");
    WaitShown("ResetConfirm/Panel/OkBtn");
    ClickAndSettle("ResetConfirm/Panel/OkBtn");
    WaitHidden("ResetConfirm");
    EXPECT_EQ(Cfg().Profile.LevelIndex, 0);
    // The top bar shows the new profile at once, not when the settings are left.
    EXPECT_EQ(Label("Top/Hearts/Icon/Text"), "5");
    EXPECT_EQ(Label("Top/Hearts/Time"), Loc::Text("top.full"));
    EXPECT_EQ(Label("Top/Coins/Text"), std::to_string(Cfg().ResourceCount("coins")));
    ClickAndSettle("SettingsScreen/Panel/ExitBtn");
    WaitShown("MainScreen");
    EXPECT_FALSE(G().IsShown("SettingsScreen"));
    EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN));
    EXPECT_EQ(Label("MainScreen/PlayBtn/Text"), "Level 1");
}

// Pressing play without lives on the pre-level pop-up, then refilling with too few coins: the
// hint, the lives pop-up, the coin shop and the lives pop-up again come one after another, each
// once the last has fully closed, and a hint gives way to the window that follows it.
TEST_F(FlowTest, PopUpsOpenOneAtATimeEachAfterTheLastHasClosed) {
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 100}, {"Id": "hearts", "Count": 0}]})");
    StartGame(Settings(UiMode::Dev));
    int most = 0;
    std::vector<std::string> stale;  // hints still up once a later window had opened
    std::vector<eng::ObjRef> hintsBefore;
    ui::UiPopUp* watched = nullptr;
    auto frame = [&] {
        Step();
        int shown = 0;
        std::vector<eng::ObjRef> hints;
        for (eng::GameObject* child : G().Ui().Canvas->Children()) {
            if (auto* p = child->GetComponent<ui::UiPopUp>(); p && child->ActiveSelf()) ++shown;
            if (child->Name == "Hint") hints.push_back(child->Ref());
        }
        most = std::max(most, shown);
        if (watched && watched->IsOpen() && !watched->Animating())
            for (const auto& h : hintsBefore)
                if (h.Alive()) stale.push_back(watched->Owner()->Name);
        if (!watched || !watched->IsOpen()) hintsBefore = hints;
    };
    auto until = [&](ui::UiPopUp* p, const char* what) {
        watched = p;
        for (int i = 0; i < 600 && !(p->IsOpen() && !p->Animating()); ++i) frame();
        ASSERT_TRUE(p->IsOpen()) << what;
    };
    ClickAndSettle("MainScreen/PlayBtn");
    WaitShown("PreLevel/Panel/PlayBtn");
    Click("PreLevel/Panel/PlayBtn");
    until(G().Ui().NoMoreHearts, "the lives pop-up");
    Click("NoMoreHearts/Panel/BuyBtn");
    until(G().Ui().GameplayShop, "the coin shop");
    // The first tap on the shop, as soon as it stands, is taken.
    Click("GameplayShop/Panel/Close");
    until(G().Ui().NoMoreHearts, "the lives pop-up again");
    EXPECT_EQ(most, 1);
    EXPECT_TRUE(stale.empty()) << "a hint stayed over " << stale.front();
}

// A window that comes due while a finger is on the screen waits until the finger is lifted: the
// press goes where it was meant to (here the map, being dragged) and not to the new window.
TEST_F(FlowTest, APopUpDueWhileAFingerIsDownOpensOnceItIsLifted) {
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 100}, {"Id": "hearts", "Count": 0}]})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    Runner().RunFor(0.5);
    const eng::Vec2 map = ui::ScreenPoint(G().Find("MainScreen/Main"));
    E().Input().PointerDown(map);
    E().Input().PointerMove(map + eng::Vec2{0, 40});
    Runner().RunFor(2.5);  // the hint's time is long over
    EXPECT_FALSE(G().IsShown("NoMoreHearts"));
    E().Input().PointerUp(map + eng::Vec2{0, 40});
    Step(2);
    EXPECT_TRUE(G().Ui().NoMoreHearts->IsOpen());
}

TEST_F(FlowTest, ALockedLevelOnTheMapSaysWhichWinOpensItAndTheNextLevelOpensThePreLevelPopUp) {
    WriteProfile(R"({"LevelIndex": 2})");
    StartGame(Settings(UiMode::Prod));
    Click("MainScreen/Main/Scroll/Content/Nodes/Level5");
    Step(2);
    EXPECT_EQ(HintText(), "Win level 4 to open level 5");
    EXPECT_FALSE(G().IsShown("PreLevel"));
    Click("MainScreen/Main/Scroll/Content/Nodes/Level3");
    WaitShown("PreLevel/Panel/PlayBtn");
    EXPECT_FALSE(Game().LevelRunning());
}

TEST_F(FlowTest, PlayingFromTheMapSpendsOneHeart) {
    WriteProfile(R"({"LevelIndex": 2})");
    StartGame(Settings(UiMode::Tests));
    eng::GameObject* play = G().Find("MainScreen/PlayBtn");
    Click("MainScreen/PlayBtn");
    // A second press while the curtain closes meets the curtain, and pays nothing more.
    EXPECT_NE(G().Click("MainScreen/PlayBtn"), "");
    E().Input().PointerDown(ui::ScreenPoint(play));
    E().Input().PointerUp(ui::ScreenPoint(play));
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 4);
    EXPECT_FALSE(G().IsShown("Bottom"));
    EXPECT_EQ(Game().ScreenFsm.CurState, nullptr);
}

TEST_F(FlowTest, WithoutHeartsThePlayButtonHintsThenOffersARefillThatLeavesTheLevelUnstarted) {
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 300}, {"Id": "hearts", "Count": 0}]})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    Step();
    EXPECT_EQ(HintText(), Loc::Text("hint.no_hearts"));
    EXPECT_FALSE(G().IsShown("NoMoreHearts"));
    Runner().RunFor(1.5);
    WaitShown("NoMoreHearts");
    EXPECT_EQ(Label("NoMoreHearts/Panel/Header/Text"), Loc::Text("hearts.title"));
    EXPECT_EQ(Label("NoMoreHearts/Panel/BuyBtn/Text"), "300");
    ClickAndSettle("NoMoreHearts/Panel/BuyBtn");
    WaitHidden("NoMoreHearts");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    EXPECT_EQ(Cfg().ResourceCount("coins"), 0);
    Step(30);
    EXPECT_FALSE(Game().LevelRunning());
    EXPECT_TRUE(G().IsShown("MainScreen"));
}

TEST_F(FlowTest, TheTopBarRefillsLivesLeftUnderItsOwnTitleAndOnlyBelowAFullStock) {
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 300}, {"Id": "hearts", "Count": 2}]})");
    StartGame(Settings(UiMode::Prod));
    ClickAndSettle("Top/Hearts/AddBtn");
    WaitShown("NoMoreHearts/Panel/BuyBtn");
    EXPECT_EQ(Label("NoMoreHearts/Panel/Header/Text"), Loc::Text("hearts.title_refill"));
    EXPECT_NE(Loc::Text("hearts.title_refill"), Loc::Text("hearts.title"));
    ClickAndSettle("NoMoreHearts/Panel/BuyBtn");
    WaitHidden("NoMoreHearts");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    EXPECT_EQ(Cfg().ResourceCount("coins"), 0);
    // A full stock has nothing to refill.
    ClickAndSettle("Top/Hearts/AddBtn");
    Step(30);
    EXPECT_FALSE(G().IsShown("NoMoreHearts"));
}

TEST_F(FlowTest, AShortPurseAtTheHeartsRefillShowsTheHintThenTheShopWhereCoinsPayForIt) {
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 299}, {"Id": "hearts", "Count": 0}]})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    WaitShown("NoMoreHearts/Panel/BuyBtn", 5);
    Step(30);
    Click("NoMoreHearts/Panel/BuyBtn");
    Step();
    EXPECT_EQ(HintText(), Loc::Text("hint.out_coins"));
    WaitShown("GameplayShop", 3);
    EXPECT_EQ(Cfg().ResourceCount("coins"), 299);
    // The first coin lot (after the pack) through the store's own dialog.
    Step(30);
    Click("GameplayShop/Panel/List/Content/Lot1/BuyBtn");
    WaitShown("StoreDialog/Panel/BuyBtn", 5);
    Click("StoreDialog/Panel/BuyBtn");
    RunUntil([&] { return Cfg().ResourceCount("coins") == 1299; }, 5, "the coins to be granted");
    WaitHidden("StoreDialog");
    WaitShown("IAP_ChestOpen/Panel/CollectBtn", 5);  // what the purchase brought
    ClickAndSettle("IAP_ChestOpen/Panel/CollectBtn");
    WaitHidden("IAP_ChestOpen");
    ClickAndSettle("GameplayShop/Panel/Close");
    WaitShown("NoMoreHearts/Panel/BuyBtn", 3);  // the refill is offered again, and now paid for
    Step(30);
    ClickAndSettle("NoMoreHearts/Panel/BuyBtn");
    WaitHidden("NoMoreHearts");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    EXPECT_EQ(Cfg().ResourceCount("coins"), 1299 - Cfg().Meta.HeartsRestoreCost);
}

TEST_F(FlowTest, ADeclinedFailLosesTheStreakAndOpensTheReplayPopUp) {
    WriteProfile(StreakProfile(20, 2));
    StartGame(Settings(UiMode::Tests));
    ASSERT_TRUE(Game().WinInRow().HasBoosters());
    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    WaitForBoard();
    TapAndSettle(1, 1);
    WaitShown("LevelFail/Panel/CloseBtn");
    EXPECT_TRUE(G().IsShown("LevelFail/Panel/StreakPanel"));
    EXPECT_FALSE(G().IsShown("LevelFail/Panel/CommonPanel"));
    Step(30);
    ClickAndSettle("LevelFail/Panel/CloseBtn");
    WaitShown("ReplayLevel");
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 4);  // no refund for a lost level

    // Its close button goes back to the map; the level is not counted.
    Step(30);
    ClickAndSettle("ReplayLevel/Panel/Close");
    WaitShown("MainScreen");
    EXPECT_EQ(Cfg().Profile.LevelIndex, 20);
}

TEST_F(FlowTest, ExtraMovesOffersEscalateOncePerFailAndRepeatTheLast) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    WaitForBoard();
    std::vector<std::string> costs;
    int coins = Cfg().ResourceCount("coins");
    for (int fail = 0; fail < 4; ++fail) {
        SCOPED_TRACE("fail " + std::to_string(fail));
        for (int taps = 0; Moves() > 0 && taps < 10; ++taps) TapAndSettle(1, 1);
        ASSERT_EQ(Moves(), 0) << "the board stopped taking taps";
        WaitShown("LevelFail/Panel/BuyBtn");
        Step(30);
        costs.push_back(Label("LevelFail/Panel/BuyBtn/Text"));
        if (fail == 3) break;
        ClickAndSettle("LevelFail/Panel/BuyBtn");
        WaitHidden("LevelFail");
        coins -= std::stoi(costs.back());
        EXPECT_EQ(Moves(), Match2Game::kMovesBought);
        EXPECT_EQ(Label("GameplayScreen/TopPanel/TargetMoves2Panel/TargetMoves2"), "5");
        EXPECT_EQ(Cfg().ResourceCount("coins"), coins);
    }
    EXPECT_EQ(costs, (std::vector<std::string>{"100", "200", "300", "300"}));
    // The third offer's lot also held a booster: the lot's rewards are paid besides the moves.
    EXPECT_EQ(Cfg().ResourceCount("booster_single"), 2);
    EXPECT_EQ(Board().LevelData->BuyMoves, 3 * Match2Game::kMovesBought);
    EXPECT_EQ(Board().LevelData->SpendCoins, 600);

    // A new level starts again from the first offer.
    ClickAndSettle("LevelFail/Panel/CloseBtn");
    WaitShown("ReplayLevel/Panel/PlayBtn");
    Step(30);
    ClickAndSettle("ReplayLevel/Panel/PlayBtn");
    WaitForBoard();
    TapAndSettle(1, 1);
    WaitShown("LevelFail/Panel/BuyBtn");
    Step(30);
    EXPECT_EQ(Label("LevelFail/Panel/BuyBtn/Text"), "100");
}

TEST_F(FlowTest, TheFailPreviewUncoversTheWholeBoardAndComesBackToTheOffer) {
    // Level 6 is ten rows tall, the tallest board.
    WriteProfile(R"({"LevelIndex": 5})");
    GameSettings s = Settings(UiMode::Tests);
    s.CheatsEnabled = true;
    StartGame(s);
    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    WaitForBoard();
    ASSERT_EQ(Board().GetRealHeight(), 10);
    ClickAndSettle("GameplayScreen/SettingsBtn");
    WaitShown("GameplayPause/Panel/FailBtn");
    ClickAndSettle("GameplayPause/Panel/FailBtn");
    WaitShown("LevelFail/Panel/PreviewBtn");
    Step(30);
    const int coins = Cfg().ResourceCount("coins");

    ClickAndSettle("LevelFail/Panel/PreviewBtn");
    Runner().RunFor(ui::UiLevelFail::kPreviewFade);
    EXPECT_EQ(G().Find("LevelFail/Panel")->GetComponent<eng::SpriteRenderer>()->Tint.a, 0);
    EXPECT_EQ(G().Find("LevelFail/Dim")->GetComponent<eng::SpriteRenderer>()->Tint.a, 0);
    ASSERT_TRUE(G().IsShown("LevelFail/PreviewBackBtn"));
    // The way back lies below the board's last row and inside the screen.
    eng::GameObject* back = G().Find("LevelFail/PreviewBackBtn");
    const float backTop = ui::ScreenPoint(back).y - ui::RectOf(back)->Size().y / 2;
    const float boardBottom = E().MainCamera().WorldToScreen({0, -static_cast<float>(Board().GetRealHeight()), 0}).y;
    EXPECT_GE(backTop, boardBottom);
    EXPECT_LE(ui::ScreenPoint(back).y + ui::RectOf(back)->Size().y / 2, 1920);
    // The faded offer takes no press.
    G().Click("LevelFail/Panel/BuyBtn");
    Step(30);
    EXPECT_TRUE(G().IsShown("LevelFail"));
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins);

    ClickAndSettle("LevelFail/PreviewBackBtn");
    Runner().RunFor(ui::UiLevelFail::kPreviewFade);
    EXPECT_FALSE(G().IsShown("LevelFail/PreviewBackBtn"));
    EXPECT_GT(G().Find("LevelFail/Panel")->GetComponent<eng::SpriteRenderer>()->Tint.a, 0.99f);
    ClickAndSettle("LevelFail/Panel/BuyBtn");
    WaitHidden("LevelFail");
    EXPECT_EQ(Moves(), 5);
    EXPECT_EQ(Cfg().ResourceCount("coins"), coins - 100);
}

TEST_F(FlowTest, AnAdvertisementWatchedToTheEndGivesThreeMovesAndTheBoardTakesTapsAgain) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    WaitForBoard();
    TapAndSettle(1, 1);
    WaitShown("LevelFail/Panel/AdsBtn");
    RunUntil([&] { return Services::IsAdsReady(); }, 10, "an advertisement to be ready");
    Step(30);
    Click("LevelFail/Panel/AdsBtn");
    WaitShown("AdsView/Panel/Close");
    EXPECT_TRUE(G().IsShown("LevelFail"));  // the offer waits under the advertisement
    RunUntil([&] { return !G().IsShown("AdsView"); }, 10, "the advertisement to end");
    WaitHidden("LevelFail");
    EXPECT_EQ(Moves(), Match2Game::kMovesByAds);
    EXPECT_EQ(Board().LevelData->WatchAds, 1);
    EXPECT_EQ(Label("GameplayScreen/TopPanel/TargetMoves2Panel/TargetMoves2"), "3");
    TapAndSettle(1, 1);
    EXPECT_EQ(Moves(), 2);  // the board takes taps again
}

TEST_F(FlowTest, BackKeyAsksBeforeQuittingOnTheMapGoesHomeFromOtherScreensAndSleepsInALevel) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    G().BackKey();
    WaitShown("QuitConfirm/Panel/OkBtn", 2);
    G().BackKey();
    WaitHidden("QuitConfirm", 2);
    EXPECT_FALSE(Game().QuitRequested);
    G().BackKey();
    WaitShown("QuitConfirm/Panel/OkBtn", 2);
    Step(30);
    ClickAndSettle("QuitConfirm/Panel/OkBtn");
    WaitHidden("QuitConfirm", 2);
    EXPECT_TRUE(Game().QuitRequested);

    Game().QuitRequested = false;
    for (const char* screen : {"Bottom/Shop", "Bottom/Settings"}) {
        ClickAndSettle(screen);
        EXPECT_FALSE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN));
        G().BackKey();
        Runner().RunFor(1);
        EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN)) << screen;
        EXPECT_TRUE(G().IsShown("MainScreen"));
    }

    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    G().BackKey();
    Runner().RunFor(1);
    EXPECT_FALSE(G().IsShown("QuitConfirm"));
    EXPECT_FALSE(G().IsShown("GameplayPause"));
    EXPECT_TRUE(Game().LevelRunning());
}

TEST_F(FlowTest, BackKeyDoesNothingOutsideTheTestsMode) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Prod));
    G().BackKey();
    Runner().RunFor(1);
    EXPECT_FALSE(G().IsShown("QuitConfirm"));
    ClickAndSettle("Bottom/Shop");
    G().BackKey();
    Runner().RunFor(1);
    EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::SHOP));
}

TEST_F(FlowTest, CheatLevelFieldAcceptsOnlyLevelsUpToOnePastTheLast) {
    WriteProfile(R"({"LevelIndex": 1})");
    GameSettings s = Settings(UiMode::Tests);
    s.CheatsEnabled = true;
    StartGame(s);
    struct Case {
        const char* typed;
        int levelIndex;
    };
    // 22 released levels: "23" puts the player after the last one; the rest, and no number at
    // all, is ignored.
    const Case cases[] = {{"5", 4}, {"", 4}, {"0", 4}, {"24", 4}, {"23", 22}, {"-2", 22}, {"1", 0}};
    for (const Case& c : cases) {
        ClickAndSettle("Bottom/Settings");
        Click("SettingsScreen/Panel/Cheats/UserLevel");
        for (int i = 0; i < 4; ++i) E().Input().Key(eng::Keys::Backspace);
        G().TypeText(c.typed);
        ClickAndSettle("Bottom/Home");
        EXPECT_EQ(Cfg().Profile.LevelIndex, c.levelIndex) << c.typed;
    }
}

TEST_F(FlowTest, ALanguageChosenInTheSettingsIsLitAndRewritesTextsMadeOfNumbersAndUnits) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Prod));
    const std::string hours = "ShopScreen/List/Content/Lot0/Rewards/Slot1/Text";  // the pack's last other reward: hours of lives
    ClickAndSettle("Bottom/Shop");
    EXPECT_EQ(Label(hours), "1h");
    ClickAndSettle("Bottom/Settings");
    auto face = [&](const char* lang) { return G().Find(std::string("SettingsScreen/Panel/Language/") + lang)->GetComponent<ui::UiButton>()->Sprite; };
    EXPECT_EQ(face("En"), "button_blue");
    EXPECT_EQ(face("Ru"), "button_grey");
    ClickAndSettle("SettingsScreen/Panel/Language/Ru");
    EXPECT_EQ(face("En"), "button_grey");
    EXPECT_EQ(face("Ru"), "button_blue");
    ClickAndSettle("Bottom/Shop");
    EXPECT_EQ(Label(hours), "1ч");
    EXPECT_EQ(Label("Bottom/Shop/Text"), Loc::Text("bottom.shop"));
}

TEST_F(FlowTest, PastTheLastLevelThePlayButtonShowsTheComingSoonPanel) {
    WriteProfile(R"({"LevelIndex": 22})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    WaitShown("ComingSoon/Panel/OkBtn", 2);
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    Step(30);
    ClickAndSettle("ComingSoon/Panel/OkBtn");
    EXPECT_FALSE(G().IsShown("ComingSoon"));
    EXPECT_FALSE(Game().LevelRunning());
}

}  // namespace

namespace {

class BoosterFlowTest : public FlowTest {
protected:
    static constexpr const char* kHammer = "GameplayScreen/GameplayBoosters/Booster0";
    void StartLevelTwo(const std::string& profile = R"({"LevelIndex": 1})") {
        WriteProfile(profile);
        StartGame(Settings(UiMode::Tests));
        Click("MainScreen/PlayBtn");
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
        WaitForBoard();
    }
};

TEST_F(BoosterFlowTest, AnOwnedBoosterIsAimedThenSpentOnTheChosenCellWithoutAMove) {
    StartLevelTwo();
    const int moves = Moves();
    Click(kHammer);
    EXPECT_EQ(Game().ActiveBooster(), 0);
    EXPECT_EQ(Cfg().ResourceCount("booster_single"), 1);  // nothing is taken while aiming
    TapAndSettle(1, 1);
    RunUntil([&] { return Game().ActiveBooster() < 0; }, 10, "the booster to finish");
    EXPECT_EQ(Cfg().ResourceCount("booster_single"), 0);
    EXPECT_EQ(Label(std::string(kHammer) + "/Count"), "0");
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(Board().LevelData->UsedBoosters[0], 1);
    // The next tap plays a move again.
    TapAndSettle(1, 1);
    EXPECT_EQ(Moves(), moves - 1);
}

TEST_F(BoosterFlowTest, TappingTheAimedBoosterAgainPutsItBackUnspent) {
    StartLevelTwo();
    Click(kHammer);
    ASSERT_EQ(Game().ActiveBooster(), 0);
    Click(kHammer);
    RunUntil([&] { return Game().ActiveBooster() < 0; }, 2, "the booster to be put back");
    EXPECT_EQ(Cfg().ResourceCount("booster_single"), 1);
    const int moves = Moves();
    TapAndSettle(1, 1);
    EXPECT_EQ(Moves(), moves - 1);
}

// Whichever way the level is left while a booster is aimed, the next level starts with none
// aimed: the booster is back unspent, its button at rest, and the first tap is a move.
TEST_F(BoosterFlowTest, EveryWayOutOfALevelPutsAnAimedBoosterBack) {
    struct Way {
        const char* Name;
        std::function<void()> Leave;  // from the level with the hammer aimed to a new level's board
    };
    auto playFromMap = [&] {
        WaitShown("MainScreen/PlayBtn");
        RunUntil([&] { return !Game().PlayDisabled(); }, 10, "the map to take the play button");
        ClickAndSettle("MainScreen/PlayBtn");
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
    };
    auto pause = [&](const char* button) {
        ClickAndSettle("GameplayScreen/SettingsBtn");
        WaitShown(std::string("GameplayPause/Panel/") + button);
        ClickAndSettle(std::string("GameplayPause/Panel/") + button);
    };
    GameSettings settings = Settings(UiMode::Tests);
    settings.CheatsEnabled = true;
    const std::vector<Way> ways = {
        {"giving up", [&] {
             pause("ExitBtn");
             playFromMap();
         }},
        {"quitting the game", [&] {
             // The window closes with the hammer aimed; nothing is taken before a cell is chosen.
             Relaunch(settings);
             playFromMap();
         }},
        {"a win", [&] {
             pause("WinBtn");
             WaitShown("LevelCompleteNew/Panel/ContinueBtn", 30);
             ClickAndSettle("LevelCompleteNew/Panel/ContinueBtn");
             playFromMap();
         }},
        {"a declined fail, then the replay pop-up", [&] {
             pause("FailBtn");
             WaitShown("LevelFail/Panel/CloseBtn");
             ClickAndSettle("LevelFail/Panel/CloseBtn");
             WaitShown("ReplayLevel/Panel/PlayBtn");
             ClickAndSettle("ReplayLevel/Panel/PlayBtn");
         }},
        {"a declined fail, then back to the map", [&] {
             pause("FailBtn");
             WaitShown("LevelFail/Panel/CloseBtn");
             ClickAndSettle("LevelFail/Panel/CloseBtn");
             WaitShown("ReplayLevel/Panel/Close");
             ClickAndSettle("ReplayLevel/Panel/Close");
             playFromMap();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        WriteProfile(R"({"LevelIndex": 1})");
        Relaunch(settings);
        Click("MainScreen/PlayBtn");
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
        WaitForBoard();
        Click(kHammer);
        ASSERT_EQ(Game().ActiveBooster(), 0);
        ASSERT_TRUE(G().IsShown("GameplayScreen/GameplayBoosters/Aim"));

        way.Leave();
        WaitForBoard();
        EXPECT_EQ(Game().ActiveBooster(), -1);
        EXPECT_FALSE(G().IsShown("GameplayScreen/GameplayBoosters/Aim"));
        Step(30);
        EXPECT_EQ(G().Find(kHammer)->LocalScale.x, 1.0f);  // no longer swelling
        EXPECT_EQ(Cfg().ResourceCount("booster_single"), 1);
        // Another booster is aimed at once, not taken for putting the old one back.
        Click("GameplayScreen/GameplayBoosters/Booster3");
        EXPECT_EQ(Game().ActiveBooster(), 3);
        Click("GameplayScreen/GameplayBoosters/Booster3");
        RunUntil([&] { return Game().ActiveBooster() < 0; }, 2, "the shuffle to be put back");
        const int moves = Moves();
        TapAndSettle(1, 1);
        EXPECT_EQ(Moves(), moves - 1) << "the first tap on the new board is a move";
        EXPECT_EQ(Cfg().ResourceCount("booster_single"), 1);
        EXPECT_EQ(Cfg().ResourceCount("booster_randomize"), 1);
        std::filesystem::remove(StoragePath() / "profile.json");
    }
}

// The pause opens while the board is still at work (a turn falling, a booster striking); giving
// up there ends that work with the level: its end check reaches neither the map nor the next
// level, and the next level's opening lock holds its full time.
TEST_F(BoosterFlowTest, WorkStillRunningOnTheBoardEndsWithAGivenUpLevel) {
    struct Work {
        const char* Name;
        int LevelIndex;
        std::function<void()> Start;
        int Spent;     // rocket boosters the work took
        double OnMap;  // seconds on the map before the next level
    };
    const std::vector<Work> works = {
        // Level 1: one tap takes all nine reds, the turn that wins.
        {"a winning turn", 0, [&] { G().TapCell(1, 1); }, 0, 5},
        // Level 2: one move, so the turn that loses.
        {"a losing turn", 1, [&] { G().TapCell(1, 1); }, 0, 5},
        {"a rocket booster", 1, [&] {
             // The pieces above the row it clears fall slowly: the booster outlasts the give-up and
             // the next start.
             TestTool::Instance()->Duration = 2;
             Click("GameplayScreen/GameplayBoosters/Booster1");
             G().TapCell(1, 1);
         },
         1, 0},
    };
    for (const Work& work : works) {
        SCOPED_TRACE(work.Name);
        WriteProfile(R"({"LevelIndex": )" + std::to_string(work.LevelIndex) + "}");
        Relaunch(Settings(UiMode::Tests));
        // A player on the first level is taken into it at start.
        if (!Game().LevelRunning()) Click("MainScreen/PlayBtn");
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
        WaitForBoard();
        const int moves = Moves();
        const int rockets = Cfg().ResourceCount("booster_vertical");
        work.Start();
        Step(2);
        ASSERT_TRUE(Board().LockMouseDown) << "the board is at work";
        Click("GameplayScreen/SettingsBtn");
        RunUntil([&] { return G().IsShown("GameplayPause/Panel/ExitBtn"); }, 2, "the pause to open");
        Step(10);
        ASSERT_TRUE(Board().LockMouseDown) << "the work outlasts the pause's opening";
        Click("GameplayPause/Panel/ExitBtn");
        WaitShown("MainScreen/PlayBtn");
        Runner().RunFor(work.OnMap);
        EXPECT_FALSE(G().IsShown("LevelCompleteNew"));
        EXPECT_FALSE(G().IsShown("LevelFail"));
        EXPECT_FALSE(G().IsShown("LevelCompleteCongratsTr"));
        EXPECT_TRUE(G().IsShown("MainScreen/PlayBtn"));
        EXPECT_EQ(Cfg().Profile.LevelIndex, work.LevelIndex);

        ClickAndSettle("MainScreen/PlayBtn", 0.5);
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start again");
        TestTool::Instance()->Duration = TestToolValues{}.Duration;
        // The last level's work does not open the new board before its time.
        const double started = E().Tasks().GameTime();
        WaitForBoard();
        EXPECT_GE(E().Tasks().GameTime() - started, Match2Game::kTestsStartLock - 0.1) << "the opening lock holds its time";
        EXPECT_EQ(Moves(), moves);
        EXPECT_FALSE(G().IsShown("LevelCompleteNew"));
        EXPECT_FALSE(G().IsShown("LevelFail"));
        // A booster spent on the given-up level stays spent, once.
        EXPECT_EQ(Cfg().ResourceCount("booster_vertical"), rockets - work.Spent);
        TapAndSettle(1, 1);
        EXPECT_EQ(Moves(), moves - 1);
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        std::filesystem::remove(StoragePath() / "profile.json");
    }
}

TEST_F(BoosterFlowTest, ABoosterWithoutStockOffersItsLotAndABuyMakesItUsable) {
    StartLevelTwo(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 500}, {"Id": "hearts", "Count": 5}]})");
    Click(kHammer);
    WaitShown("BoosterBuy/Panel/BuyBtn");
    EXPECT_EQ(Label("BoosterBuy/Panel/BuyBtn/Text"), "300");
    EXPECT_EQ(Label("BoosterBuy/Panel/IconBg/Count"), "x3");
    ClickAndSettle("BoosterBuy/Panel/BuyBtn");
    WaitHidden("BoosterBuy");
    EXPECT_EQ(Cfg().ResourceCount("booster_single"), 3);
    EXPECT_EQ(Cfg().ResourceCount("coins"), 200);
    EXPECT_EQ(Label(std::string(kHammer) + "/Count"), "3");
    EXPECT_EQ(Game().ActiveBooster(), -1);  // bought, not yet used
    const int moves = Moves();
    TapAndSettle(1, 1);
    EXPECT_EQ(Moves(), moves - 1);  // the board plays again
}

TEST_F(BoosterFlowTest, ThePreLevelBoostersAreTakenAlongAndAnEmptyOneIsBoughtFirst) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Dev));
    ClickAndSettle("MainScreen/PlayBtn");
    WaitShown("PreLevel/Panel/PlayBtn");
    EXPECT_EQ(Label("PreLevel/Panel/Boosters/prelevel_disco/Badge/Count"), "+");
    ClickAndSettle("PreLevel/Panel/Boosters/prelevel_disco/Toggle");
    WaitShown("BoosterBuy/Panel/BuyBtn");
    EXPECT_FALSE(G().IsShown("PreLevel"));
    ClickAndSettle("BoosterBuy/Panel/BuyBtn");
    WaitShown("PreLevel/Panel/PlayBtn");
    EXPECT_EQ(Cfg().ResourceCount("prelevel_disco"), 3);
    EXPECT_EQ(Label("PreLevel/Panel/Boosters/prelevel_disco/Badge/Count"), "3");
    ClickAndSettle("PreLevel/Panel/Boosters/prelevel_disco/Toggle");
    ClickAndSettle("PreLevel/Panel/Boosters/prelevel_bomb/Toggle");
    ClickAndSettle("PreLevel/Panel/PlayBtn");
    ASSERT_TRUE(Game().LevelRunning());
    EXPECT_EQ(Cfg().ResourceCount("prelevel_disco"), 2);
    EXPECT_EQ(Cfg().ResourceCount("prelevel_bomb"), 0);
    EXPECT_EQ(Cfg().ResourceCount("prelevel_rocket"), 1);
    EXPECT_EQ(Board().GetBombsOnField().size(), 2u);
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 4);
}

TEST_F(BoosterFlowTest, GivingUpFromThePauseGoesToTheMapWithoutRefundAndLosesTheStreak) {
    StartLevelTwo(StreakProfile(20, 3));
    EXPECT_EQ(Board().GetBombsOnField().size(), 3u);  // the streak's rocket, bomb and colour bomb
    ClickAndSettle("GameplayScreen/SettingsBtn");
    WaitShown("GameplayPause/Panel/ExitBtn");
    const int moves = Moves();
    G().TapCell(1, 1);  // the board does not take taps under the pause
    Step(20);
    EXPECT_EQ(Moves(), moves);
    ClickAndSettle("GameplayPause/Panel/ExitBtn");
    WaitShown("MainScreen");
    EXPECT_EQ(Cfg().Profile.WinsInRow, 0);
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 4);
    EXPECT_EQ(Cfg().Profile.LevelIndex, 20);
    EXPECT_FALSE(G().IsShown("LevelFail"));
}

}  // namespace
