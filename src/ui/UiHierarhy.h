#pragma once
#include <string>

#include "core/UiMode.h"
#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {
class SoundManager;
class UiEditLevelsList;
class UiEditMatch2;
class UiLevelsPreview;
class UiGameplayScreen;
class UiGameplayBoosters;
}  // namespace m2

namespace m2::ui {

class UiBottom;
class UiButton;
class UiChestOpening;
class UiConfirm;
class UiEpisodeOpen;
class UiFrontCanvas;
class UiGameplayPause;
class UiGameplayShop;
class UiIapLoader;
class UiBoosterBuy;
class ChallangeComplete;
class ChallangeProgress;
class LevelUpChallangePopUp;
class SpecialOfferPopUp;
class UiLevelComplete;
class UiLevelCompleteCongrats;
class UiLevelCompleteNew;
class UiLevelFail;
class UiMainMap;
class UiMainPreloader;
class UiMainScreen;
class UiMessagePopUp;
class UiNoMoreHearts;
class UiPrelevelPopUp;
class UiQuitConfirm;
class UiResourceEmitter;
class UiSettingsScreen;
class UiShopScreen;
class StarsChallangePopUp;
class UiTop;
class UiWinInRowPopUp;

// The interface root: every screen, pop-up and shared interface object of the game, each one a
// scene object named after the field that holds it, so a path of names from the canvas reaches
// it ("MainScreen/PlayBtn", "LevelFail/Panel/BuyBtn"). One per game, on the game's thread.
class UiHierarhy : public eng::Component {
public:
    static constexpr float kHintX = 540;

    eng::GameObject* Canvas = nullptr;
    UiMode Mode = UiMode::Tests;

    UiTop* Top = nullptr;
    UiBottom* Bottom = nullptr;
    UiFrontCanvas* FrontCanvas = nullptr;

    UiMainScreen* MainScreen = nullptr;
    UiMainMap* Main = nullptr;
    UiShopScreen* ShopScreen = nullptr;
    UiSettingsScreen* SettingsScreen = nullptr;
    m2::UiGameplayScreen* GameplayScreen = nullptr;

    UiPrelevelPopUp* PreLevel = nullptr;
    UiPrelevelPopUp* ReplayLevel = nullptr;
    // One of the two level-complete pop-ups exists, by presentation: the first generation's in
    // Dev and Prod, the second's in Tests.
    UiLevelComplete* LevelComplete = nullptr;
    UiLevelCompleteNew* LevelCompleteNew = nullptr;
    UiLevelCompleteCongrats* LevelCompleteCongrats = nullptr;
    UiLevelCompleteCongrats* LevelCompleteCongratsTr = nullptr;
    UiLevelFail* LevelFail = nullptr;
    UiGameplayPause* GameplayPause = nullptr;
    m2::UiGameplayBoosters* GameplayBoosters = nullptr;
    UiGameplayShop* GameplayShop = nullptr;
    UiBoosterBuy* BoosterBuy = nullptr;
    UiConfirm* NotEnough = nullptr;
    UiNoMoreHearts* NoMoreHearts = nullptr;

    ui::UiChestOpening* UiChestOpen = nullptr;
    ui::UiChestOpening* IAP_ChestOpen = nullptr;
    UiResourceEmitter* ResourceEmitter = nullptr;
    // Over everything while a store purchase runs.
    UiIapLoader* IAPLoader = nullptr;

    StarsChallangePopUp* StarsChallange = nullptr;
    // The live events' pop-ups.
    LevelUpChallangePopUp* LevelUpChallange = nullptr;
    SpecialOfferPopUp* FirstOffer = nullptr;
    SpecialOfferPopUp* SpecialOffer = nullptr;
    ui::ChallangeProgress* ChallangeProgress = nullptr;
    ui::ChallangeComplete* ChallangeComplete = nullptr;
    UiWinInRowPopUp* WinInRow = nullptr;
    UiEpisodeOpen* EpisodeOpen = nullptr;

    // The level editor's screens; its library builds them (see InstallEditorScreens).
    m2::UiEditLevelsList* EditLevelsList = nullptr;
    m2::UiEditMatch2* EditMatch2 = nullptr;
    m2::UiLevelsPreview* LevelsPreview = nullptr;
    UiButton* EditorBtn = nullptr;

    UiMessagePopUp* ComingSoon = nullptr;
    UiButton* ComingSoonBtn = nullptr;
    UiQuitConfirm* QuitConfirm = nullptr;
    UiMessagePopUp* ErrorPopUp = nullptr;
    eng::Text* ErrorText = nullptr;
    UiButton* ResetProgressBtn = nullptr;
    // The settings' reset asks first: a profile is not thrown away by one stray tap.
    UiConfirm* ResetConfirm = nullptr;
    m2::SoundManager* SoundManager = nullptr;
    UiMainPreloader* MainPreloader = nullptr;

    // Builds the whole interface on a new object "UiHierarhy" under `parent`, for a presentation.
    static UiHierarhy* Create(eng::GameObject* parent, UiMode mode);
    static UiHierarhy* Instance();
    static void SetInstance(UiHierarhy* root);
    static void Reset();

    // The hint at the pointer's height.
    void ShowHint(const std::string& text);
    // The hint at a canvas height; the task ends `waitTime` seconds later.
    eng::Task ShowHint(const std::string& text, float posY, float waitTime);
    void ShowHintSync(const std::string& text, float posY);

    // Starts a frame task owned by the interface root.
    eng::TaskRef Co(eng::Task routine);
    // An interface object by its path from the canvas; null when there is none.
    eng::GameObject* Find(const std::string& path) const;

private:
    void Build();
};

}  // namespace m2::ui
