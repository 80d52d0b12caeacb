#include <gtest/gtest.h>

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
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"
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

TEST_F(ScreensTest, EveryFieldIsReachedByItsNameFromTheCanvas) {
    UiHierarhy* ui = Build();
    const std::pair<const char*, const eng::Component*> fields[] = {
        {"Top", ui->Top}, {"Bottom", ui->Bottom}, {"MainScreen", ui->MainScreen}, {"MainScreen/Main", ui->Main},
        {"ShopScreen", ui->ShopScreen}, {"SettingsScreen", ui->SettingsScreen}, {"PreLevel", ui->PreLevel},
        {"ReplayLevel", ui->ReplayLevel}, {"LevelCompleteNew", ui->LevelCompleteNew}, {"LevelCompleteCongrats", ui->LevelCompleteCongrats},
        {"LevelCompleteCongratsTr", ui->LevelCompleteCongratsTr}, {"LevelFail", ui->LevelFail}, {"GameplayPause", ui->GameplayPause},
        {"GameplayShop", ui->GameplayShop}, {"BoosterBuy", ui->BoosterBuy}, {"NotEnough", ui->NotEnough},
        {"NoMoreHearts", ui->NoMoreHearts}, {"UiChestOpen", ui->UiChestOpen}, {"IAP_ChestOpen", ui->IAP_ChestOpen},
        {"ResourceEmitter", ui->ResourceEmitter}, {"StarsChallange", ui->StarsChallange}, {"WinInRow", ui->WinInRow},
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

    Click(bar->Buttons[UiBottom::kHome]->Owner());
    EXPECT_FALSE(bar->BlackBg->ActiveSelf());
    EXPECT_TRUE(moves.empty());

    Click(bar->Buttons[UiBottom::kShop]->Owner());
    EXPECT_TRUE(bar->BlackBg->ActiveSelf());
    EXPECT_TRUE(moves.empty());  // the change waits for the curtain to cover the screen
    Runner().RunFor(0.2);
    EXPECT_EQ(moves, std::vector<std::string>{"shop"});
    Runner().RunFor(0.5);
    EXPECT_FALSE(bar->BlackBg->ActiveSelf());
    EXPECT_EQ(bar->CurIndex, UiBottom::kShop);
    // The highlight now sits under the shop button.
    EXPECT_NEAR(bar->ActiveBg->LocalPosition.x, bar->Buttons[UiBottom::kShop]->Owner()->LocalPosition.x, 1);
    EXPECT_NEAR(bar->Buttons[UiBottom::kShop]->Owner()->Find("Icon")->LocalScale.x, 1.4f, 1e-3);
}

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
    eng::TaskRef first = ui->Co(quit->ShowOrClose());
    Step(30);
    EXPECT_TRUE(quit->IsShown());
    ui->Co(quit->ShowOrClose());
    Runner().RunFor(0.5);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(quit->WasOk);
    EXPECT_FALSE(quit->IsShown());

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
    const Case cases[] = {{"1", 0}, {"40", 39}, {"41", 40}, {"42", std::nullopt}, {"0", std::nullopt},
                          {"-3", std::nullopt}, {"", std::nullopt}, {"7x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(UiSettingsScreen::CheatLevelIndex(c.text, 40), c.index) << c.text;
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("2.5"), 2.5f);
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("0"), std::nullopt);
    EXPECT_EQ(UiSettingsScreen::CheatTimeScale("fast"), std::nullopt);
}

TEST_F(ScreensTest, MapMarksPassedCurrentAndLockedLevelsOverItsChapters) {
    UiHierarhy* ui = Build();
    UiMainMap* map = ui->Main;
    map->Init(30, {{1, "episode_bg_1"}, {21, "episode_bg_2"}});
    map->Redraw(4);
    EXPECT_EQ(map->Levels(), 30);
    auto sprite = [&](int level) { return map->Node(level)->GetComponent<eng::SpriteRenderer>()->SpriteName; };
    EXPECT_EQ(sprite(4), "map_node");
    EXPECT_TRUE(map->Node(4)->Find("Done")->ActiveSelf());
    EXPECT_EQ(sprite(5), "map_node_current");
    EXPECT_EQ(sprite(6), "map_node_locked");
    // Level 1 sits lowest; the second chapter's picture starts half a step below level 21.
    EXPECT_LT(UiMainMap::NodePosition(1).y, UiMainMap::NodePosition(2).y);
    eng::GameObject* second = map->Scroll->Content->Find("Bgs/Episode21");
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(RectOf(second)->WorldRect().y - RectOf(map->Scroll->Content)->WorldRect().y,
                UiMainMap::NodePosition(21).y - UiMainMap::kStep / 2, 1);

    map->ScrollToLevel(25);
    const float nodeY = CanvasCenter(map->Node(25)).y;
    EXPECT_GT(nodeY, 600);
    EXPECT_LT(nodeY, 1400);
}

}  // namespace
