/*
 * Builds the whole interface through UiHierarhy::Create and checks how its screens are wired, laid
 * out and animated. Tests reach the widgets through the hierarchy's fields, act on them by clicks
 * or direct calls, then run frames so that coroutines and animations can move on before the result
 * is read. The presentation passed to Build decides which screens exist and which bars limit the
 * space. Layout is compared as world rectangles, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <map>

#include "UiFixture.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "ui/UiBoosterBuy.h"
#include "ui/UiBottom.h"
#include "ui/UiChestOpening.h"
#include "ui/UiGameplayPause.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiLevelFail.h"
#include "ui/UiMainScreen.h"
#include "ui/UiMessagePopUps.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiPrelevelPopUp.h"
#include "ui/UiResourceEmitter.h"
#include "ui/UiShopScreen.h"
#include "ui/UiTop.h"
#include "ui/UiConfirm.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiHierarhy.h"
#include "ui/UiMainMap.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiWidgets.h"

using namespace m2::ui;

namespace {

class ScreensTest : public uitest::UiFixture {
protected:
    UiHierarhy* Build(m2::UiMode mode = m2::UiMode::Tests) { return UiHierarhy::Create(nullptr, mode); }
};

// Each path is looked up from the hierarchy and must lead to the very object that owns the field's
// component, so renaming or moving a node without its field shows up here. The null check is an
// ASSERT because the next line dereferences the component.
TEST_F(ScreensTest, EveryFieldIsReachedByItsNameFromTheCanvas) {
    UiHierarhy* ui = Build();
    const std::pair<const char*, const eng::Component*> fields[] = {
        {"Top", ui->Top}, {"Bottom", ui->Bottom}, {"MainScreen", ui->MainScreen}, {"MainScreen/Main", ui->Main},
        {"ShopScreen", ui->ShopScreen}, {"SettingsScreen", ui->SettingsScreen}, {"PreLevel", ui->PreLevel},
        {"ReplayLevel", ui->ReplayLevel}, {"LevelCompleteNew", ui->LevelCompleteNew}, {"LevelCompleteCongrats", ui->LevelCompleteCongrats},
        {"LevelCompleteCongratsTr", ui->LevelCompleteCongratsTr}, {"LevelFail", ui->LevelFail}, {"GameplayPause", ui->GameplayPause},
        {"GameplayShop", ui->GameplayShop}, {"BoosterBuy", ui->BoosterBuy}, {"NotEnough", ui->NotEnough},
        {"NoMoreHearts", ui->NoMoreHearts}, {"UiChestOpen", ui->UiChestOpen}, {"IAP_ChestOpen", ui->IAP_ChestOpen},
        {"ResourceEmitter", ui->ResourceEmitter}, {"StarsChallange", ui->StarsChallange}, {"LevelUpChallange", ui->LevelUpChallange},
        {"FirstOffer", ui->FirstOffer}, {"SpecialOffer", ui->SpecialOffer}, {"ChallangeProgress", ui->ChallangeProgress},
        {"ChallangeComplete", ui->ChallangeComplete}, {"WinInRow", ui->WinInRow},
        {"EpisodeOpen", ui->EpisodeOpen}, {"ComingSoon", ui->ComingSoon}, {"QuitConfirm", ui->QuitConfirm},
        {"ErrorPopUp", ui->ErrorPopUp}, {"MainPreloader", ui->MainPreloader}, {"MainScreen/EditorBtn", ui->EditorBtn},
        {"ComingSoon/Panel/OkBtn", ui->ComingSoonBtn}, {"GameplayScreen", ui->GameplayScreen},
        {"GameplayScreen/GameplayBoosters", ui->GameplayBoosters}, {"SettingsScreen/Panel/ResetBtn", ui->ResetProgressBtn},
    };
    for (const auto& [path, component] : fields) {
        ASSERT_NE(component, nullptr) << path;
        EXPECT_EQ(ui->Find(path), component->Owner()) << path;
    }
    // One level-complete pop-up per presentation.
    EXPECT_EQ(ui->LevelComplete, nullptr);
    // Tests mode has LevelCompleteNew and no LevelComplete; Dev mode has them the other way round.
    // Code that uses either field has to allow for null.
    UiHierarhy* dev = Build(m2::UiMode::Dev);
    EXPECT_NE(dev->LevelComplete, nullptr);
    EXPECT_EQ(dev->LevelCompleteNew, nullptr);
}

TEST_F(ScreensTest, BottomBarMovesOnlyToAnotherButtonAndChangesUnderTheCurtain) {
    UiHierarhy* ui = Build();
    UiBottom* bar = ui->Bottom;
    std::vector<std::string> moves;
    bar->OnShopClick = [&] { moves.push_back("shop"); };
    bar->OnHomeClick = [&] { moves.push_back("home"); };
    bar->Init();

    // Home is already the current button after Init, so this click must neither lower the curtain
    // nor call a handler.
    Click(bar->Buttons[UiBottom::kHome]->Owner());
    EXPECT_FALSE(bar->BlackBg->ActiveSelf());
    EXPECT_TRUE(moves.empty());

    Click(bar->Buttons[UiBottom::kShop]->Owner());
    EXPECT_TRUE(bar->BlackBg->ActiveSelf());
    EXPECT_TRUE(moves.empty());  // the change waits for the curtain to cover the screen
    // The two waits split the curtain's run: by 0.2 s it has covered the screen and the handler
    // has run once, and 0.5 s later it is gone and CurIndex, highlight and icon size have settled
    // on the new button.
    Runner().RunFor(0.2);
    EXPECT_EQ(moves, std::vector<std::string>{"shop"});
    Runner().RunFor(0.5);
    EXPECT_FALSE(bar->BlackBg->ActiveSelf());
    EXPECT_EQ(bar->CurIndex, UiBottom::kShop);
    // The highlight now sits under the shop button.
    EXPECT_NEAR(bar->ActiveBg->LocalPosition.x, bar->Buttons[UiBottom::kShop]->Owner()->LocalPosition.x, 1);
    EXPECT_NEAR(bar->Buttons[UiBottom::kShop]->Owner()->Find("Icon")->LocalScale.x, 1.4f, 1e-3);
}

// The callback of ShowBlackBg carries the actual screen change, so an interrupted curtain may not
// drop it. The second call comes one frame into the first, and callback 1 must have run by the
// time that call returns. Callback 2 waits for its own curtain, which gives the order 1, 2 with
// neither repeated.
TEST_F(ScreensTest, ACurtainCutShortStillMakesItsChange) {
    UiHierarhy* ui = Build();
    std::vector<int> done;
    ui->Bottom->ShowBlackBg(215, 0.3f, [&] { done.push_back(1); });
    Step();
    ui->Bottom->ShowBlackBg(-215, 0.3f, [&] { done.push_back(2); });
    EXPECT_EQ(done, std::vector<int>{1});
    Runner().RunFor(1);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST_F(ScreensTest, ASecondBackPressDismissesTheQuitQuestion) {
    UiHierarhy* ui = Build();
    auto* quit = ui->QuitConfirm;
    // ShowOrClose stays running while the question is open. A second call made meanwhile closes
    // it, which also has to end the first task, with WasOk left false as the answer.
    eng::TaskRef first = ui->Co(quit->ShowOrClose());
    Step(30);
    EXPECT_TRUE(quit->IsShown());
    ui->Co(quit->ShowOrClose());
    Runner().RunFor(0.5);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(quit->WasOk);
    EXPECT_FALSE(quit->IsShown());

    // After a dismissal the next call must open the question again instead of closing it, and OK
    // must then replace the earlier false in WasOk.
    eng::TaskRef again = ui->Co(quit->ShowOrClose());
    Step(30);
    Click(quit->OkBtn->Owner());
    Runner().RunFor(0.5);
    EXPECT_FALSE(again.IsRunning());
    EXPECT_TRUE(quit->WasOk);
}

TEST_F(ScreensTest, CheatLevelFieldTakesOnlyLevelsThatExist) {
    struct Case {
        const char* text;
        std::optional<int> index;
    };
    // The text is a level number counted from 1 and the result an index counted from 0. With 40
    // levels, "40" gives 39, and "41" still gives 40, one past the last level; "42" is the first
    // number refused. Zero, negatives, empty text and trailing letters as in "7x" give no index.
    const Case cases[] = {{"1", 0}, {"40", 39}, {"41", 40}, {"42", std::nullopt}, {"0", std::nullopt},
                          {"-3", std::nullopt}, {"", std::nullopt}, {"7x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(UiSettingsScreen::CheatLevelIndex(c.text, 40), c.index) << c.text;
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("2.5"), 2.5f);
    // A time scale of zero is refused like text that is no number, so the caller gets an empty
    // optional rather than a stopped clock.
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("0"), std::nullopt);
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("fast"), std::nullopt);
}

// However many of the designers' controls are there, the settings panel shows them one under
// another, with the title, the reset and exit buttons and the version, between the bars over the
// screen: the top bar stays over it in the first presentation, the bottom bar in both.
TEST_F(ScreensTest, TheSettingsPanelHoldsTheDesignersControlsBetweenTheBars) {
    struct Case {
        m2::UiMode Mode;
        bool Guide, Cheats, Recalc;
    };
    const Case cases[] = {{m2::UiMode::Tests, false, false, false}, {m2::UiMode::Tests, false, true, false},
                          {m2::UiMode::Tests, true, true, true},    {m2::UiMode::Prod, false, false, false},
                          {m2::UiMode::Prod, false, true, false},  {m2::UiMode::Prod, true, true, false},
                          {m2::UiMode::Prod, true, true, true},    {m2::UiMode::Prod, false, false, true}};
    // One screen a presentation, entered again with other controls each time.
    std::map<m2::UiMode, UiHierarhy*> screens;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Mode == m2::UiMode::Prod ? "prod" : "tests") << " guide " << c.Guide << " cheats "
                                        << c.Cheats << " recalc " << c.Recalc);
        // This is a reference into the map: the first case of a mode finds null and builds the
        // screen, and later cases of that mode use the same one. Re-entry therefore has to lay the
        // panel out afresh, whatever the case before left behind.
        UiHierarhy*& ui = screens[c.Mode];
        if (!ui) ui = Build(c.Mode);
        // Two hierarchies are alive once both modes have been built, so the one under test is made
        // the current instance before its screen is entered.
        UiHierarhy::SetInstance(ui);
        UiSettingsScreen* settings = ui->SettingsScreen;
        // The controls are switched before OnEnter, because the layout made on entry has to count
        // the ones that are active. The guide toggle sits in a row, so its parent is switched and
        // not the toggle alone.
        settings->GuideEditorToggle->Owner()->Parent()->SetActive(c.Guide);
        settings->Cheats->SetActive(c.Cheats);
        settings->RecalcCellsBtn->Owner()->SetActive(c.Recalc);
        settings->OnEnter(true, true);
        // Canvas heights, upwards from the screen's bottom: above the bottom bar, below the top one.
        const eng::Rect bottomBar = RectOf(ui->Bottom->Owner())->WorldRect(), topBar = RectOf(ui->Top->Owner())->WorldRect();
        const float floor = bottomBar.y + bottomBar.h;
        // In Prod the limit is the lower edge of the top bar; otherwise the panel may use the
        // canvas up to its top.
        const float ceiling = c.Mode == m2::UiMode::Prod ? topBar.y : UiSettingsScreen::kCanvasHeight;
        eng::GameObject* panel = settings->Panel;
        // From the top down: what must show, each below the last (a row by its switch).
        std::vector<eng::GameObject*> column = {panel->Find("Header"), settings->LargerTextToggle->Owner()};
        if (c.Guide) column.push_back(settings->GuideEditorToggle->Owner());
        if (c.Cheats) column.push_back(settings->Cheats);
        if (c.Recalc) column.push_back(settings->RecalcCellsBtn->Owner());
        column.push_back(settings->ResetBtn->Owner());
        column.push_back(settings->VersionText->Owner());
        // Carries the lower edge of the item above down the column. If one item's rectangle has y
        // = 900, the top of the next may be at most 900.5; the half unit only absorbs rounding.
        // The first item is held against the ceiling instead.
        float above = ceiling;
        for (eng::GameObject* o : column) {
            ASSERT_NE(o, nullptr);
            // Checks the whole parent chain, so an item that is switched on inside a hidden parent
            // still fails.
            EXPECT_TRUE(o->ActiveInHierarchy()) << o->Name;
            const eng::Rect r = RectOf(o)->WorldRect();
            EXPECT_LE(r.y + r.h, above + 0.5f) << o->Name;
            EXPECT_GE(r.y, floor - 0.5f) << o->Name;
            above = r.y;
        }
        const eng::Rect exit = RectOf(settings->ExitBtn->Owner())->WorldRect();
        EXPECT_GE(exit.y, floor - 0.5f);
    }
    // The current instance is static state, so it is cleared before the next test.
    UiHierarhy::Reset();
}

TEST_F(ScreensTest, MapMarksPassedCurrentAndLockedLevelsOverItsChapters) {
    UiHierarhy* ui = Build();
    UiMainMap* map = ui->Main;
    // Each chapter is given by its first level, so the first covers levels 1 to 20 and the second
    // 21 to 30. Redraw takes the number of the last level passed: with 4, node 5 is the current
    // one and node 6 the first locked.
    map->Init(30, {{1, "episode_bg_1", "episode_story_1"}, {21, "episode_bg_2", "episode_story_2"}});
    map->Redraw(4);
    EXPECT_EQ(map->Levels(), 30);
    auto sprite = [&](int level) { return map->Node(level)->GetComponent<eng::SpriteRenderer>()->SpriteName; };
    EXPECT_EQ(sprite(4), "map_node");
    EXPECT_TRUE(map->Node(4)->Find("Done")->ActiveSelf());
    EXPECT_EQ(sprite(5), "map_node_current");
    EXPECT_EQ(sprite(6), "map_node_locked");
    // Only a locked node wears the padlock, drawn after (over) its number.
    for (int level : {4, 5}) EXPECT_FALSE(map->Node(level)->Find("Lock")->ActiveSelf()) << level;
    eng::GameObject* lock = map->Node(6)->Find("Lock");
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_GT(lock->SiblingIndex(), map->Node(6)->Find("Text")->SiblingIndex());

    // Level 1 sits lowest. The second chapter's picture starts kBlend / 2 below the line half a
    // step below level 21 and fades in over the first across kBlend; the first reaches as far up.
    EXPECT_LT(UiMainMap::NodePosition(1).y, UiMainMap::NodePosition(2).y);
    const float seam = UiMainMap::NodePosition(21).y - UiMainMap::kStep / 2;
    // World heights move with the scroll while NodePosition is measured from the bottom of the
    // content. Subtracting this edge makes the two comparable at whatever offset the map stands.
    const float bottom = RectOf(map->Scroll->Content)->WorldRect().y;
    eng::GameObject* first = map->Scroll->Content->Find("Bgs/Episode1");
    eng::GameObject* second = map->Scroll->Content->Find("Bgs/Episode21");
    ASSERT_NE(second, nullptr);
    // The two pictures overlap by exactly kBlend, centred on the seam. With a seam at 5000 and a
    // blend of 200, for instance, the second would start at 4900 and the first end at 5100. Only
    // the second fades at its bottom; the first stays solid beneath, so nothing shows through.
    EXPECT_NEAR(RectOf(second)->WorldRect().y - bottom, seam - UiMainMap::kBlend / 2, 1);
    EXPECT_NEAR(RectOf(first)->WorldRect().y + RectOf(first)->WorldRect().h - bottom, seam + UiMainMap::kBlend / 2, 1);
    EXPECT_EQ(second->GetComponent<eng::SpriteRenderer>()->FadeBottom, UiMainMap::kBlend);
    EXPECT_EQ(first->GetComponent<eng::SpriteRenderer>()->FadeBottom, 0);
    // Each chapter's story picture stands in the map, clear of every node.
    for (int start : {1, 21}) {
        eng::GameObject* story = map->Scroll->Content->Find("Story" + std::to_string(start));
        ASSERT_NE(story, nullptr) << start;
        const eng::Rect r = RectOf(story)->WorldRect();
        for (int level = 1; level <= 30; ++level) {
            const eng::Rect n = RectOf(map->Node(level))->WorldRect();
            // Two rectangles are apart when, on either axis, one ends before the other begins. The
            // comparisons are strict, so merely touching edges count as covering.
            const bool apart = n.x > r.x + r.w || r.x > n.x + n.w || n.y > r.y + r.h || r.y > n.y + n.h;
            EXPECT_TRUE(apart) << "story " << start << " covers level " << level;
        }
    }
    // What scrolls fades out before it meets the top bar or the play button.
    struct Height {
        float Y, Visible;
    };
    // Visibility is 0 at and beyond both clear lines and rises to 1 over kFade inside them, so
    // half of kFade below the top line gives 0.5.
    for (const Height& h : {Height{1000, 1}, Height{UiMainMap::kClearTop, 0}, Height{1900, 0},
                            Height{UiMainMap::kClearTop - UiMainMap::kFade / 2, 0.5f}, Height{UiMainMap::kClearBottom, 0},
                            Height{200, 0}, Height{UiMainMap::kClearBottom + UiMainMap::kFade, 1}})
        EXPECT_NEAR(UiMainMap::Visibility(h.Y), h.Visible, 1e-4) << h.Y;

    map->ScrollToLevel(25);
    const float nodeY = CanvasCenter(map->Node(25)).y;
    EXPECT_GT(nodeY, 600);
    EXPECT_LT(nodeY, 1400);
    // The screen is made active and one frame run so that the nodes take the alpha belonging to
    // their new positions.
    ui->MainScreen->Owner()->SetActive(true);
    Step();
    int hidden = 0;
    for (int level = 1; level <= 30; ++level) {
        eng::GameObject* node = map->Node(level);
        const float v = UiMainMap::Visibility(CanvasCenter(node).y);
        // A node at 0.02 visibility or less is switched off altogether; above that it stays active
        // and its group alpha equals the visibility.
        EXPECT_EQ(node->ActiveSelf(), v > 0.02f) << level;
        EXPECT_NEAR(node->GetComponent<UiGroupAlpha>()->Alpha(), v, 1e-4) << level;
        hidden += v == 0;
    }
    // Guards the loop itself: if every node were on screen, its checks would pass without testing
    // a hidden one.
    EXPECT_GT(hidden, 10);  // those above and below the screen
}

}  // namespace
