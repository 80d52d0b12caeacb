// The road from the map into a level: the play button, the pre-level and replay pop-ups, hearts
// and booster purchases, the level's start, in-level boosters and the pause.
#include <algorithm>

#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "guides/Guide.h"
#include "guides/GuideController.h"
#include "match/BoardRig.h"
#include "match/ChipsField.h"
#include "match/GameplayComponent.h"
#include "match/GameplayFieldController.h"
#include "match/MoveHint.h"
#include "meta/WinInRowController.h"
#include "presentation/Loc.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"
#include "services/Analytics.h"
#include "ui/UiBoosterBuy.h"
#include "ui/UiBottom.h"
#include "ui/UiFrontCanvas.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayPause.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiMessagePopUps.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiPrelevelPopUp.h"
#include "ui/UiShopScreen.h"
#include "ui/UiWidgets.h"

namespace m2 {

bool Match2Game::HasHeartToPlay() const { return MetaController.Hearts.HaveHeartToPlay(); }

void Match2Game::OnPrelevelClick() {
    if (_playDisabled || _startPending || _levelRunning) return;
    // LevelIndex counts from 0, so with 50 released levels index 49 is the last to play and 50
    // gets the pop-up.
    if (Config->Profile.LevelIndex >= Config->Meta.ReleaseLevelsCount) {
        Co(UiHierarhy->ComingSoon->ShowAndWait());
        return;
    }
    Config->LastLevelMeta = Config->LoadGameplayLevel();
    _prelevelData = Config->LastLevelMeta->CreateUserData(*Config);
    if (Mode() == UiMode::Tests) {
        NoPrelevelPlay();
        return;
    }
    PrelevelShow();
    // The pre-level pop-up of a level may have its own guide ("0007_pre").
    if (GuideController) GuideController->ReleasePlay(GuideLevelName(Config->Profile.LevelIndex) + "_pre", 1);
}

void Match2Game::NoPrelevelPlay() {
    if (HasHeartToPlay()) FromMainScreenToGameplay({});
    else Co(HeartsBuy());
}

void Match2Game::FromMainScreenToGameplay(Selection selection) {
    if (Config->Profile.LevelIndex >= Config->Meta.ReleaseLevelsCount) return;
    // One start per press: the curtain takes a moment, and a second press must not pay twice.
    _startPending = true;
    // The heart is spent in the curtain's callback, not at the press, so NoPrelevelPlay has to
    // check for one first.
    UiHierarhy->Bottom->ShowBlackBg(-215, 1, [this, selection] {
        _startPending = false;
        MetaController.Hearts.SpendHeart();
        OnMainFullExit();
        StartGameplay(selection, true);
        SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->gameplay_music);
    });
}

void Match2Game::PrelevelShow() {
    auto* p = UiHierarhy->PreLevel;
    p->CbPlay = [this](Selection s) { FromPrelevelToGameplay(s); };
    p->CbBuyBooster = [this](const std::string& id) { Co(BoosterBuyFromPrelevel(id)); };
    p->CbClose = nullptr;
    // OnPrelevelClick has filled this on the usual way in; a reopening after a purchase shows the
    // same data without loading the level again.
    if (!_prelevelData) _prelevelData = Config->LoadGameplayLevel()->CreateUserData(*Config);
    p->ShowLevel(Config->Profile.LevelIndex + 1, _prelevelData->Targets);
}

void Match2Game::ReplayLevelShow() {
    OnGuAction = nullptr;
    auto* p = UiHierarhy->ReplayLevel;
    p->CbPlay = [this](Selection s) { FromReplayToGameplay(s); };
    p->CbBuyBooster = [this](const std::string& id) { Co(BoosterBuyFromReplay(id)); };
    // Unlike the pre-level pop-up, closing this one leaves the level, since the finished board is
    // still behind it.
    p->CbClose = [this] { OnLevelFailExit(); };
    auto level = Config->LastLevelMeta ? Config->LastLevelMeta : Config->LoadGameplayLevel();
    // Fresh data brings the full target counts; those in Gameplay->LevelData have been played
    // down.
    p->ShowLevel(Config->Profile.LevelIndex + 1, level->CreateUserData(*Config)->Targets);
}

void Match2Game::FromPrelevelToGameplay(Selection selection) {
    if (Config->Profile.LevelIndex >= Config->Meta.ReleaseLevelsCount) return;
    if (!HasHeartToPlay()) {
        Co(HeartsBuyFromPrelevel());
        return;
    }
    MetaController.Hearts.SpendHeart();
    UiHierarhy->PreLevel->Hide();
    // The selection came in by value, so clearing the pop-up's marks does not take away the
    // boosters about to be placed.
    UiHierarhy->PreLevel->ClearSelection();
    OnMainFullExit();
    StartGameplay(selection, true);
    SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->gameplay_music);
}

void Match2Game::FromReplayToGameplay(Selection selection) {
    if (Config->Profile.LevelIndex >= Config->Meta.ReleaseLevelsCount) return;
    if (!HasHeartToPlay()) {
        Co(HeartsBuyFromReplay());
        return;
    }
    MetaController.Hearts.SpendHeart();
    UiHierarhy->ReplayLevel->Hide();
    UiHierarhy->ReplayLevel->ClearSelection();
    // No OnMainFullExit here, because the map was not open, and false keeps the win streak's
    // starting bombs for levels entered from the map.
    StartGameplay(selection, false);
    SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->gameplay_music);
}

void Match2Game::StartGameplay(Selection selection, bool fromMain) {
    SetGameplayCompleteCb([this] { Co(FromLevelCompleteToMain()); }, [this] { FromLevelFailToMain(); }, false);
    if (auto* channels = SoundChannelsMap::Instance()) channels->Clear();
    Analytics::LevelStart(Config->Profile.LevelIndex + 1, *Config);
    Config->LastLevelMeta = Config->LoadGameplayLevel();
    // The board has to be set up first: the lines below write to its LevelData and add bombs to
    // its field.
    OnGameplayEnter(Config->LastLevelMeta, true);
    Gameplay->LevelData->SetSelectedBoosters({selection[0], selection[1], selection[2]});
    AddBoostersToGameplay(selection);
    if (fromMain) AddWinInRowRewardToGameplay();
    Gameplay->UpdateChipIcons();
}

void Match2Game::OnGameplayEnter(const std::shared_ptr<LevelMeta>& levelMeta, bool withTutor) {
    ui::UiHierarhy& ui = *UiHierarhy;
    // Whatever the last level's guide still waited for ends with it.
    if (GuideController) GuideController->EndLevel();
    BuyMoveAttempt = 0;
    _levelEnding = false;
    _levelRunning = true;
    _startLock.Stop();
    // Besides hiding the aim this raises _boosterAim, so an OnBoosterClick still waiting from the
    // last level finds its number outdated and leaves the new board alone.
    EndBoosterAim();
    Config->LastLevelMeta = levelMeta;
    // The same set-up as the replay's and the simulator's: the board and the opening levels' restrictions.
    // A level played from the editor is played as written, whatever the player's own level.
    Board->StartLevel(levelMeta, IsInEditor ? 0 : Config->Profile.LevelIndex + 1);
    MoveHint->Watch(*Gameplay);

    ui.FrontCanvas->Show(true);
    auto* screen = ui.GameplayScreen;
    screen->Owner()->SetActive(true);
    screen->SetLevelNumber(Config->Profile.LevelIndex + 1);
    screen->ShowTargets(Gameplay->LevelData->Targets);
    screen->ResetStars();
    UpdateMovesCount();
    UpdateBoosterCounts();
    ui.GameplayBoosters->Owner()->SetActive(true);
    LockGameplay(false);

    GameplayObject->Owner()->SetActive(false);
    SoundManager::Instance()->PlayFx(SoundManager::Instance()->lvl_start);
    eng::Camera& cam = GetEngine().MainCamera();
    // The camera is centred across the field and moves down half a unit for each row above 9: a
    // field 9 wide and 11 high gives x 4.5 and y -4.15 - 1 = -5.15.
    cam.Position = {Gameplay->GetRealWidth() * 0.5f, -4.15f - (Gameplay->GetRealHeight() - 9) * 0.5f, -10};
    ui.FrontCanvas->Fit(cam);
    GameplayObject->Owner()->SetActive(true);

    SetBoardInput();
    if (Mode() != UiMode::Tests) {
        Gameplay->LockMouseDown = false;
        Gameplay->LockMouseDownByGuide = false;
        if (withTutor) StartGuide();
    } else {
        Gameplay->LockMouseDown = true;
        Gameplay->LockMouseDownByGuide = false;
        // Stopped by the next level start, so an early replay is not unlocked by this one.
        _startLock = DelayCall(kTestsStartLock, [this, withTutor] {
            Gameplay->LockMouseDown = false;
            if (withTutor) StartGuide();
        });
    }
}

void Match2Game::StartGuide() {
    if (GuideController) GuideController->ReleasePlay(GuideLevelName(Config->Profile.LevelIndex), 1);
}

// One index joins the tick, the stock id and the bomb kind, so the three lists must keep the same
// order. A booster that is not ticked is not charged, and one that AddResource refuses puts no
// bomb on the field.
void Match2Game::AddBoostersToGameplay(Selection selection) {
    for (size_t i = 0; i < selection.size(); ++i)
        if (selection[i] && Config->AddResource(kPrelevelIds[i], -1)) Gameplay->AddBomb(kPrelevelBombs[i]);
    Config->SaveProfile();
}

// Streak bombs cost no stock. An entry with Count 2 puts two bombs of its kind on the field, one
// with 0 none.
void Match2Game::AddWinInRowRewardToGameplay() {
    for (const Resource& r : WinInRow().StartBombs())
        for (int i = 0; i < r.Count; ++i) Gameplay->AddBomb(r.Id);
}

void Match2Game::UpdateMovesCount() {
    if (Gameplay->LevelData) UiHierarhy->GameplayScreen->SetMoves(Gameplay->LevelData->RestrictionValue);
}

void Match2Game::UpdateBoosterCounts() {
    const auto& ids = UiGameplayBoosters::BoosterIds();
    // The position in BoosterIds is also the slot number on the bar, so reordering the ids changes
    // which slot shows which count.
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) UiHierarhy->GameplayBoosters->SetCount(i, Config->ResourceCount(ids[i]));
}

// ---- hearts ----

// "No hearts" said over the play button that asked for the level.
eng::Task Match2Game::NoHeartsHint(eng::GameObject* playButton) {
    const std::string hint = Loc::Text("hint.no_hearts");
    co_await UiHierarhy->ShowHint(hint, ui::CanvasCenter(playButton).y, 1.5f);
}

eng::Task Match2Game::HeartsBuy() {
    co_await NoHeartsHint(UiHierarhy->PreLevel->PlayBtn->Owner());
    co_await ShowNoMoHeartsStd();
}

// The hint is awaited before the pop-up hides because it is placed over that pop-up's button. The
// pop-up comes back whatever the player chose, and no level starts from here.
eng::Task Match2Game::HeartsBuyFromPrelevel() {
    co_await NoHeartsHint(UiHierarhy->PreLevel->PlayBtn->Owner());
    UiHierarhy->PreLevel->Hide();
    co_await ShowNoMoHeartsStd();
    PrelevelShow();
}

eng::Task Match2Game::HeartsBuyFromReplay() {
    co_await NoHeartsHint(UiHierarhy->ReplayLevel->PlayBtn->Owner());
    UiHierarhy->ReplayLevel->Hide();
    co_await ShowNoMoHeartsStd();
    ReplayLevelShow();
}

// One round of the dialog gives one heart for a watched advertisement, a full set for coins, or
// nothing. Only a lack of coins repeats it, after a visit to the shop, until the player takes
// another way out.
eng::Task Match2Game::ShowNoMoHeartsStd() {
    auto* dialog = UiHierarhy->NoMoreHearts;
    co_await dialog->ShowHearts();
    if (dialog->WasAds) {
        if (dialog->AdsSuccess) {
            Config->AddResource("hearts", 1);
            Config->SaveProfile();
        }
        co_return;
    }
    // The count is read again after the wait, so hearts that filled up while the dialog was open
    // are not charged for.
    if (!dialog->WasOk || Config->ResourceCount("hearts") >= HeartController::MaxHearts) co_return;
    const int cost = Config->Meta.HeartsRestoreCost;
    if (Config->HaveEnough("coins", cost)) {
        Config->SetResource("hearts", HeartController::MaxHearts);
        Config->AddResource("coins", -cost);
        Config->SaveProfile();
        co_return;
    }
    co_await UiHierarhy->GameplayShop->ShowAndWait();
    co_await ShowNoMoHeartsStd();
}

eng::Task Match2Game::ShowNoMoHeartsByTopClick() {
    const auto& hearts = MetaController.Hearts;
    if (hearts.HeartsCount == HeartController::MaxHearts || hearts.IsInfiniteHeartsActive()) co_return;
    co_await ShowNoMoHeartsStd();
}

// ---- boosters ----

eng::Task Match2Game::BoosterBuyShowStd(std::string id) {
    const ResourceLot lot = Config->Meta.ResourceLot(id);
    auto* dialog = UiHierarhy->BoosterBuy;
    co_await dialog->ShowLot(lot);
    if (!dialog->WasOk) co_return;
    if (Config->HaveEnough("coins", lot.Cost)) {
        Config->AddResource(lot.Id, lot.Count);
        Config->AddResource("coins", -lot.Cost);
        Config->SaveProfile();
        Analytics::PreBoosterBuy(id);
    } else {
        co_await UiHierarhy->GameplayShop->ShowAndWait();
    }
}

eng::Task Match2Game::BoosterBuyFromPrelevel(std::string id) {
    // The lot is looked up first: an unknown booster leaves the pop-up where it is.
    Config->Meta.ResourceLot(id);
    UiHierarhy->PreLevel->Hide();
    co_await BoosterBuyShowStd(id);
    PrelevelShow();
}

eng::Task Match2Game::BoosterBuyFromReplay(std::string id) {
    // Only the lookup matters here, not its result: an unknown id has to stop this before the
    // pop-up hides.
    Config->Meta.ResourceLot(id);
    UiHierarhy->ReplayLevel->Hide();
    co_await BoosterBuyShowStd(id);
    ReplayLevelShow();
}

eng::Task Match2Game::BoosterBuyFromGameplay(std::string id) {
    // This check also ends the recursion below: if the shop brought the booster itself, no second
    // offer appears.
    if (Config->HaveEnough(id, 1)) co_return;
    const ResourceLot lot = Config->Meta.ResourceLot(id);
    auto* dialog = UiHierarhy->BoosterBuy;
    co_await dialog->ShowLot(lot);
    if (!dialog->WasOk) co_return;
    if (Config->HaveEnough("coins", lot.Cost)) {
        Config->AddResource(lot.Id, lot.Count);
        Config->AddResource("coins", -lot.Cost);
        Config->SaveProfile();
        UpdateBoosterCounts();
        Analytics::BoosterBuy(id);
        co_return;
    }
    co_await UiHierarhy->GameplayShop->ShowAndWait();
    UpdateBoosterCounts();
    co_await BoosterBuyFromGameplay(id);
}

// The id is taken by value because the coroutine goes on after the caller's string may be gone. An
// aim ends in a tapped target, a second tap on the bar, the level's end or a call to EndBoosterAim
// from outside; the booster is paid for only in the first case.
eng::Task Match2Game::OnBoosterClick(std::string id, int index) {
    if (!Config->HaveEnough(id, 1)) {
        OnGuAction = nullptr;
        co_await BoosterBuyFromGameplay(id);
        // Buying takes time, and the level may have ended or been left meanwhile; then the board
        // must not get its input back.
        if (_levelRunning && !_levelEnding) SetBoardInput();
        co_return;
    }
    GameplayFieldController& board = *Gameplay;
    board.WaitBoosterTarget();
    // Each aim gets a number. If this one is 7 and EndBoosterAim raises _boosterAim to 8, the wait
    // below ends and the mismatch tells this coroutine that its aim is over.
    const int aim = ++_boosterAim;
    _activeBooster = index;
    _boosterCancelled = false;
    ShowActiveBooster(index);
    co_await eng::Until([this, aim] {
        return Gameplay->BoosterTargetSelected.has_value() || _boosterCancelled || _levelEnding || aim != _boosterAim;
    });
    // Ended from outside (the level was left): EndBoosterAim has put everything back.
    if (aim != _boosterAim) co_return;
    const auto target = board.BoosterTargetSelected;
    board.BoosterTargetSelected.reset();
    if (target && !_boosterCancelled && !_levelEnding) {
        // Spent: from here on the aim shows no more, and the booster works on the board.
        ShowActiveBooster(-1);
        OnBoosterUse(id);
        // The board runs the booster as its own work, which stops with the level.
        const int x = static_cast<int>(target->x), y = static_cast<int>(target->y);
        const eng::TaskRef work = board.StartTask(board.ProcessBooster(id, index, x, y));
        co_await work;
        if (aim != _boosterAim) co_return;
    }
    EndBoosterAim();
}

// Can be called with no aim running and before the board exists, hence the check. Raising
// _boosterAim makes a waiting OnBoosterClick leave without cleaning up a second time, which could
// end a newer aim.
void Match2Game::EndBoosterAim() {
    ++_boosterAim;
    _activeBooster = -1;
    _boosterCancelled = false;
    ShowActiveBooster(-1);
    if (!Gameplay) return;
    Gameplay->BoosterTargetSelected.reset();
    Gameplay->DisableBoosterMode();
}

void Match2Game::OnBoosterBarClick(const std::string& id, int index) {
    // A second tap on the bar while a booster is aimed puts it back.
    if (_activeBooster >= 0) {
        // Only a flag: the waiting OnBoosterClick does the cleaning up. Once the booster works on
        // the board the flag comes too late to stop it, and EndBoosterAim clears it.
        _boosterCancelled = true;
        return;
    }
    if (Gameplay->LockMouseDown || Gameplay->LockMouseDownByGuide || _levelEnding || !_levelRunning) return;
    Co(OnBoosterClick(id, index));
}

void Match2Game::ShowActiveBooster(int index) {
    if (UiHierarhy && UiHierarhy->GameplayBoosters) UiHierarhy->GameplayBoosters->ShowAim(index);
}

// Saved before the board does its work, so leaving the level midway does not bring the booster
// back.
void Match2Game::OnBoosterUse(const std::string& id) {
    Config->AddResource(id, -1);
    Config->SaveProfile();
    UpdateBoosterCounts();
}

// ---- pause ----

void Match2Game::GameplayPauseShow() {
    // A decided level offers no pause, as giving up there would add a loss to a result already
    // settled.
    if (!_levelRunning || _levelEnding) return;
    OnGuAction = nullptr;
    auto* sm = SoundManager::Instance();
    UiHierarhy->GameplayPause->ShowPause(sm->SoundOn(), sm->MusicOn());
}

void Match2Game::GameplayPauseExit() {
    // The loss is counted while the level's data is still in place. Unlike a win, giving up
    // restores no heart.
    CountLevelLoss();
    UiHierarhy->GameplayPause->Hide();
    _levelRunning = false;
    OnLevelFailExit();
}

}  // namespace m2
