/*
 * Creates the whole interface once and keeps a pointer to each part for the rest of the game code.
 * Create makes the root object, sets the mode and runs Build, which adds the screens to one canvas
 * in drawing order, builds them and hides the pop-ups. The order of creation is therefore part of
 * the behaviour. Registering the root for Instance is a separate step, done through SetInstance.
 * The remaining methods show hints on the canvas, run tasks on the root and look objects up by
 * path.
 */
#include "ui/UiHierarhy.h"

#include "engine/Engine.h"
#include "engine/ThreadInstance.h"
#include "presentation/SoundManager.h"
#include "ui/UiBoosterBuy.h"
#include "ui/UiBottom.h"
#include "ui/UiChestOpening.h"
#include "ui/UiConfirm.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiFrontCanvas.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayPause.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHint.h"
#include "ui/UiIapLoader.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiLevelFail.h"
#include "ui/UiMainMap.h"
#include "ui/UiMainScreen.h"
#include "ui/UiMessagePopUps.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiPrelevelPopUp.h"
#include "ui/UiResourceEmitter.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiShopScreen.h"
#include "ui/UiTop.h"
#include "ui/UiWidgets.h"

namespace m2::ui {
namespace {
using Thread = eng::ThreadInstance<UiHierarhy>;

// Makes a named canvas child and returns its new component before any Build has run, so the caller
// still has to build it where the class needs that. The name is also the path segment used by
// Find.
template <class T>
T* Screen(eng::GameObject* canvas, const char* name) {
    return MakeNode(canvas, name)->AddComponent<T>();
}
}  // namespace

UiHierarhy* UiHierarhy::Instance() { return Thread::Instance(); }
// Create does not call this, so its caller has to register the new root before other code relies
// on Instance().
void UiHierarhy::SetInstance(UiHierarhy* root) { Thread::Begin(root); }
void UiHierarhy::Reset() { Thread::Reset(); }

UiHierarhy* UiHierarhy::Create(eng::GameObject* parent, UiMode mode) {
    // Without a parent the current engine is used and dereferenced unchecked, so one must exist by
    // then.
    eng::Engine& e = parent ? parent->GetEngine() : *eng::Engine::Current();
    eng::GameObject* root = e.CreateObject("UiHierarhy", parent);
    auto* ui = root->AddComponent<UiHierarhy>();
    // Has to be set before Build, which picks the level-complete pop-up by it; a later change
    // would not swap the pop-up.
    ui->Mode = mode;
    ui->Build();
    return ui;
}

void UiHierarhy::Build() {
    eng::Engine& e = GetEngine();
    Canvas = e.CreateObject("Canvas", Owner());
    Canvas->AddComponent<eng::Canvas>();
    // ShowHint reads this height back to turn pointer positions into canvas positions.
    RectOf(Canvas)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});

    // A sibling of Canvas rather than its child, so paths given to Find do not reach it.
    FrontCanvas = e.CreateObject("FrontCanvas", Owner())->AddComponent<UiFrontCanvas>();
    FrontCanvas->Build();

    // Back to front: the full screens, the bars, the curtain, then the pop-ups (each comes to
    // the front when it opens) and the loading cover over everything.
    MainScreen = Screen<UiMainScreen>(Canvas, "MainScreen");
    MainScreen->Build();
    // Main and EditorBtn are shortcuts into the screen, copied once after its Build. They do not
    // follow if the screen replaces those parts later.
    Main = MainScreen->Map;
    EditorBtn = MainScreen->EditorBtn;
    ShopScreen = Screen<UiShopScreen>(Canvas, "ShopScreen");
    ShopScreen->Build();
    SettingsScreen = Screen<UiSettingsScreen>(Canvas, "SettingsScreen");
    SettingsScreen->Build();
    ResetProgressBtn = SettingsScreen->ResetBtn;
    // Create already builds the screen together with its booster bar, so neither gets a Build call
    // here.
    GameplayScreen = UiGameplayScreen::Create(e, Canvas);
    GameplayBoosters = GameplayScreen->Boosters;
    // Named after the fields that hold them, like every other screen.
    GameplayScreen->Owner()->Name = "GameplayScreen";
    GameplayBoosters->Owner()->Name = "GameplayBoosters";

    Top = Screen<UiTop>(Canvas, "Top");
    Top->Build();
    Bottom = Screen<UiBottom>(Canvas, "Bottom");
    Bottom->Build(Canvas);

    PreLevel = Screen<UiPrelevelPopUp>(Canvas, "PreLevel");
    PreLevel->Build("prelevel.title");
    ReplayLevel = Screen<UiPrelevelPopUp>(Canvas, "ReplayLevel");
    ReplayLevel->Build("replay.title");
    // The pointer of the pop-up not chosen stays null, so code using either one must test it
    // first, as the hiding step below does.
    if (Mode == UiMode::Tests) {
        LevelCompleteNew = Screen<UiLevelCompleteNew>(Canvas, "LevelCompleteNew");
        LevelCompleteNew->Build();
    } else {
        LevelComplete = Screen<ui::UiLevelComplete>(Canvas, "LevelComplete");
        LevelComplete->Build();
    }
    LevelCompleteCongrats = Screen<UiLevelCompleteCongrats>(Canvas, "LevelCompleteCongrats");
    LevelCompleteCongrats->Build(false);
    LevelCompleteCongratsTr = Screen<UiLevelCompleteCongrats>(Canvas, "LevelCompleteCongratsTr");
    LevelCompleteCongratsTr->Build(true);
    LevelFail = Screen<ui::UiLevelFail>(Canvas, "LevelFail");
    LevelFail->Build();
    GameplayPause = Screen<ui::UiGameplayPause>(Canvas, "GameplayPause");
    GameplayPause->Build();
    GameplayShop = Screen<ui::UiGameplayShop>(Canvas, "GameplayShop");
    GameplayShop->Build();
    BoosterBuy = Screen<ui::UiBoosterBuy>(Canvas, "BoosterBuy");
    BoosterBuy->Build();
    NotEnough = Screen<UiConfirm>(Canvas, "NotEnough");
    NotEnough->Build("notenough.title", "hint.out_coins", "notenough.shop", "notenough.close");
    NoMoreHearts = Screen<ui::UiNoMoreHearts>(Canvas, "NoMoreHearts");
    NoMoreHearts->Build();
    UiChestOpen = Screen<UiChestOpening>(Canvas, "UiChestOpen");
    UiChestOpen->Build("chest.title");
    IAP_ChestOpen = Screen<UiChestOpening>(Canvas, "IAP_ChestOpen");
    IAP_ChestOpen->Build("chest.purchase_title");
    StarsChallange = Screen<StarsChallangePopUp>(Canvas, "StarsChallange");
    StarsChallange->Build();
    LevelUpChallange = Screen<LevelUpChallangePopUp>(Canvas, "LevelUpChallange");
    LevelUpChallange->Build();
    FirstOffer = Screen<SpecialOfferPopUp>(Canvas, "FirstOffer");
    FirstOffer->Build("offer.first_title", "event_firstOffer");
    SpecialOffer = Screen<SpecialOfferPopUp>(Canvas, "SpecialOffer");
    SpecialOffer->Build("offer.special_title", "event_specialOffer");
    ChallangeProgress = Screen<ui::ChallangeProgress>(Canvas, "ChallangeProgress");
    ChallangeProgress->Build();
    ChallangeComplete = Screen<ui::ChallangeComplete>(Canvas, "ChallangeComplete");
    ChallangeComplete->Build();
    WinInRow = Screen<UiWinInRowPopUp>(Canvas, "WinInRow");
    WinInRow->Build();
    EpisodeOpen = Screen<ui::UiEpisodeOpen>(Canvas, "EpisodeOpen");
    EpisodeOpen->Build();
    ComingSoon = Screen<UiMessagePopUp>(Canvas, "ComingSoon");
    ComingSoon->Build("soon.title", "soon.text", "soon.ok");
    ComingSoonBtn = ComingSoon->OkBtn;
    QuitConfirm = Screen<ui::UiQuitConfirm>(Canvas, "QuitConfirm");
    QuitConfirm->Build("quit.title", "quit.text", "quit.yes", "quit.no");
    ResetConfirm = Screen<UiConfirm>(Canvas, "ResetConfirm");
    ResetConfirm->Build("reset.title", "reset.text", "reset.yes", "reset.no", true);
    ErrorPopUp = Screen<UiMessagePopUp>(Canvas, "ErrorPopUp");
    ErrorPopUp->Build("error.title", {}, "error.ok");
    // Direct access to the message label, since the pop-up is built without a text key of its own.
    ErrorText = ErrorPopUp->Text;
    ResourceEmitter = Screen<ui::UiResourceEmitter>(Canvas, "ResourceEmitter");
    // The purchase rewards show over the shop they were bought in; the back key asks at once.
    IAP_ChestOpen->Stacks = true;
    QuitConfirm->Stacks = true;
    IAPLoader = Screen<UiIapLoader>(Canvas, "IAPLoader");
    IAPLoader->Build();
    MainPreloader = Screen<ui::UiMainPreloader>(Canvas, "MainPreloader");
    MainPreloader->Build();

    // These pop-ups are created in every mode, so the loop needs no null test. The element type is
    // spelled out because the pointers have different classes and a plain braced list could not
    // settle on one. A new pop-up that should start hidden has to be added here.
    for (UiPopUp* p : std::initializer_list<UiPopUp*>{PreLevel, ReplayLevel, LevelCompleteCongrats, LevelCompleteCongratsTr, LevelFail,
                                                       GameplayPause, GameplayShop, BoosterBuy, NotEnough, NoMoreHearts, UiChestOpen,
                                                       IAP_ChestOpen, StarsChallange, LevelUpChallange, FirstOffer, SpecialOffer,
                                                       ChallangeProgress, ChallangeComplete, WinInRow, EpisodeOpen, ComingSoon, QuitConfirm,
                                                       ResetConfirm, ErrorPopUp})
        p->HideInstant();
    // IAPLoader needs no line here, as its own Build leaves it inactive.
    if (LevelComplete) LevelComplete->HideInstant();
    if (LevelCompleteNew) LevelCompleteNew->HideInstant();
    MainPreloader->Hide();
}

// With the pointer 500 below the top of a 1920 high canvas, the hint is placed at 1920 - 500 =
// 1420. Only the height follows the pointer; x is kHintX, the middle of the canvas.
void UiHierarhy::ShowHint(const std::string& text) {
    // Input positions count from the top; the canvas from the bottom.
    const float y = RectOf(Canvas)->Size().y - GetEngine().Input().PointerPosition().y;
    ShowHintSync(text, y);
}

eng::Task UiHierarhy::ShowHint(const std::string& text, float posY, float waitTime) {
    // The text is a reference, which a coroutine does not copy into its frame, so it must stay
    // alive until this line has run; nothing after the wait uses it.
    ShowHintSync(text, posY);
    // The wait only times the caller. The hint keeps its own schedule, so a wait of 1 second ends
    // while it is still on screen.
    co_await eng::Wait(waitTime);
}

// Each call adds another hint and leaves earlier ones to run out by themselves.
void UiHierarhy::ShowHintSync(const std::string& text, float posY) { UiHint::Create(Canvas, text, posY, kHintX); }

eng::TaskRef UiHierarhy::Co(eng::Task routine) { return StartTask(std::move(routine)); }

// Null as well when asked before Build has made the canvas.
eng::GameObject* UiHierarhy::Find(const std::string& path) const { return Canvas ? Canvas->Find(path) : nullptr; }

}  // namespace m2::ui
