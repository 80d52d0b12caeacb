// The end of a level: the end check after each turn, the win with its pop-up and the return to
// the map, the loss with its escalating extra-moves offers and the replay pop-up.
#include <algorithm>

#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "guides/GuideController.h"
#include "match/GameplayComponent.h"
#include "match/GameplayFieldController.h"
#include "meta/WinInRowController.h"
#include "presentation/SoundManager.h"
#include "services/Analytics.h"
#include "ui/UiBottom.h"
#include "ui/UiFrontCanvas.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayPause.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiLevelFail.h"
#include "ui/UiMainScreen.h"
#include "ui/UiShopScreen.h"

namespace m2 {

void Match2Game::OnGameplayCheckEnd() {
    if (_levelEnding || !Gameplay->LevelData) return;
    const LevelData& level = *Gameplay->LevelData;
    const bool won = std::all_of(level.Targets.begin(), level.Targets.end(), [](const TargetPlayData& t) { return t.Count <= 0; });
    if (won) {
        StartTask(OnLevelWin());
    } else if (level.RestrictionValue <= 0) {
        StartTask(OnLevelFail());
    } else if (level.RestrictionValue == 5) {
        StartTask(HighlightBoosters());
    }
}

eng::Task Match2Game::HighlightBoosters() {
    // Five moves left: the boosters wave one after another to be remembered.
    co_await eng::Wait(0.8);
    auto& tw = GetEngine().Tweens();
    for (const auto& slot : UiHierarhy->GameplayBoosters->Slots) {
        eng::SpriteRenderer* icon = slot.Icon.Get();
        if (!icon || _levelEnding) co_return;
        eng::GameObject* o = icon->Owner();
        tw.KillAll(o);
        o->LocalScale = eng::Vec3::One();
        auto seq = tw.Sequence(o);
        seq.Append(tw.Scale(o, 1.3f, 0.25f).SetEase(eng::Ease::OutQuad));
        seq.Append(tw.Scale(o, 1.0f, 0.25f).SetEase(eng::Ease::OutBack));
        co_await eng::Wait(0.2);
    }
}

void Match2Game::LockGameplay(bool block) {
    auto* screen = UiHierarhy->GameplayScreen;
    if (auto* b = screen->SettingsBtn.Get()) b->Interactable = !block;
    UiHierarhy->GameplayBoosters->Pause(block);
}

void Match2Game::EndPlay() {
    _levelEnding = true;
    EndBoosterAim();
    if (GuideController) GuideController->EndLevel();
    OnGuAction = nullptr;
    // A pause left open would offer giving up a level that is already decided.
    if (UiHierarhy->GameplayPause->IsOpen()) UiHierarhy->GameplayPause->Hide();
    LockGameplay(true);
}

eng::Task Match2Game::OnLevelWin() {
    if (_levelEnding) co_return;
    EndPlay();
    auto* sm = SoundManager::Instance();
    ui::UiHierarhy& ui = *UiHierarhy;
    sm->ChangeMusic(sm->WinString, false);

    if (Mode() == UiMode::Tests) {
        co_await eng::Wait(0.3);
        co_await ui.LevelCompleteCongratsTr->Play();
    } else {
        co_await ui.LevelCompleteCongrats->Play();
    }
    // The moves the level was won with: the finale spends them.
    const int movesLeft = Gameplay->LevelData->RestrictionValue;
    co_await ProcessFinale();
    Analytics::LevelComplete(Config->Profile.LevelIndex + 1, true, Gameplay->LevelData.get(), movesLeft);
    sm->PlayFx(sm->lvl_end);
    if (Mode() != UiMode::Tests) co_await Gameplay->ShowWave();

    int stars = Gameplay->ScoreController.StarsAchieved;
    // A won level never has 0 stars.
    if (stars == 0) stars = GetEngine().Rand().Range(1, 3);
    _lastStars = stars;
    // A play from the editor spent no heart and is no step of the player's streak.
    if (!IsInEditor) {
        MetaController.Hearts.OnWinRestoreHeart();
        WinInRow().OnWin();
    }
    Config->SaveProfile();
    sm->ChangeMusic(sm->WinJungle, true);

    const int levelNumber = Config->Profile.LevelIndex + 1;
    const int score = static_cast<int>(Gameplay->ScoreController.Score + 0.5f);
    _openChestOnMap = false;
    if (ui.LevelComplete) {
        co_await ui.LevelComplete->ShowResult(*Gameplay->LevelData, levelNumber, stars, score);
    } else if (ui.LevelCompleteNew) {
        // The chest opens on the map, which a play from the editor does not go back to.
        if (IsInEditor) {
            ui.LevelCompleteNew->CbChest = nullptr;
        } else {
            ui.LevelCompleteNew->CbChest = [this] {
                _openChestOnMap = true;
                UiHierarhy->LevelCompleteNew->CloseOk();
            };
        }
        co_await ui.LevelCompleteNew->ShowResult(*Gameplay->LevelData, levelNumber, stars, score);
    }
    LockGameplay(false);
    OnLevelCompleteExit();
}

eng::Task Match2Game::ProcessFinale() {
    GameplayFieldController& board = *Gameplay;
    ChipList bombs = board.GetBombsOnField();
    int moves = board.LevelData->RestrictionValue;
    if (moves < 1 && bombs.empty()) co_return;
    // Endless moves make a finale of a few rockets.
    if (moves > GameplayFieldController::kEndlessMoves) moves = GameplayFieldController::kEndlessFinaleMoves;
    co_await board.ProcessBombsOnLevelWin(moves, std::move(bombs));
}

eng::Task Match2Game::FromLevelCompleteToMain() {
    ui::UiHierarhy& ui = *UiHierarhy;
    _playDisabled = true;
    Config->SetLevelIndex(Config->Profile.LevelIndex + 1, Config->Meta.ReleaseLevelsCount);
    WinInRow().TryUnlockByLevel();
    const int stars = _lastStars;
    const int chestBefore = Config->Profile.ChestStars;
    Config->AddChestStars(stars);
    Config->SaveProfile();
    OnGameplayExit();
    OnMainEnterAfterLevel();
    ui.MainScreen->SetPlayText(Config->Profile.LevelIndex);
    if (ui.LevelComplete) {
        co_await ui.MainScreen->StarsToChest(stars, chestBefore);
        co_await eng::Wait(1);
    } else {
        ui.MainScreen->RedrawChest();
    }
    ui.MainScreen->SetPlayText(Config->Profile.LevelIndex);
    ui.MainScreen->PlayDone();
    co_await eng::Wait(0.7);
    co_await MetaController.OnLevelUp();
    _playDisabled = false;
    if (_openChestOnMap) {
        _openChestOnMap = false;
        OpenStarChest();
    }
}

eng::Task Match2Game::OnLevelFail() {
    if (_levelEnding) co_return;
    EndPlay();
    auto* sm = SoundManager::Instance();
    sm->ChangeMusic(sm->LooseJungle, true);
    co_await Gameplay->ShowWave();
    const auto& offers = Config->Meta.MovesBuy;
    if (offers.empty()) {
        // A configuration without offers goes straight to the replay pop-up.
        CountLevelLoss();
        _levelEnding = false;
        LockGameplay(false);
        if (IsInEditor) OnLevelFailExit();
        else ReplayLevelShow();
        co_return;
    }
    const int attempt = std::clamp(BuyMoveAttempt, 0, static_cast<int>(offers.size()) - 1);
    // Whatever the player chooses, the next fail of this level offers the next lot.
    BuyMoveAttempt = std::min(attempt + 1, static_cast<int>(offers.size()) - 1);
    co_await OnLevelFailImpl(offers[attempt]);
}

void Match2Game::CountLevelLoss() {
    Analytics::LevelComplete(Config->Profile.LevelIndex + 1, false, Gameplay->LevelData.get());
    if (!IsInEditor) WinInRow().OnFail();
    Config->SaveProfile();
}

eng::Task Match2Game::OnLevelFailImpl(ResourcesLot lot) {
    ui::UiHierarhy& ui = *UiHierarhy;
    auto* sm = SoundManager::Instance();
    auto* dialog = ui.LevelFail;
    co_await dialog->ShowCost(lot.Cost, WinInRow().HasBoosters());
    LevelData& level = *Gameplay->LevelData;
    auto resume = [&](int moves) {
        sm->ChangeMusic(sm->gameplay_music, false);
        level.RestrictionValue = moves;
        UpdateMovesCount();
        _levelEnding = false;
        LockGameplay(false);
        SetBoardInput();
    };
    if (dialog->WasAds) {
        if (dialog->AdsSuccess) {
            ++level.WatchAds;
            resume(kMovesByAds);
        } else {
            // An advertisement that did not play to the end leaves the offer open.
            co_await OnLevelFailImpl(lot);
        }
        co_return;
    }
    if (dialog->WasCancel) {
        sm->ChangeMusic(sm->map_music, false);
        CountLevelLoss();
        _levelEnding = false;
        if (IsInEditor) OnLevelFailExit();
        else ReplayLevelShow();
        co_return;
    }
    if (!dialog->WasOk) co_return;
    if (Config->HaveEnough(lot.Cost.Id, lot.Cost.Count)) {
        Config->AddResources(lot.Rewards);
        Config->AddResource(lot.Cost.Id, -lot.Cost.Count);
        Config->SaveProfile();
        level.BuyMoves += kMovesBought;
        level.SpendCoins += lot.Cost.Count;
        resume(kMovesBought);
        Analytics::BuyMoves();
        UpdateBoosterCounts();
        co_return;
    }
    co_await ui.GameplayShop->ShowAndWait();
    co_await OnLevelFailImpl(lot);
}

void Match2Game::FromLevelFailToMain() {
    OnGameplayExit();
    OnMainEnterAfterLevel();
}

// Every way out of a level comes here (the map after a win, a give-up or a declined replay; the
// editor's screens): the aim ends with the booster unspent, the board's input is back to moves,
// and whatever the board still had running ends with the level, so no end check of it is left
// to reach the map or the next board.
void Match2Game::OnGameplayExit() {
    ui::UiHierarhy& ui = *UiHierarhy;
    OnGuAction = nullptr;
    _startLock.Stop();
    EndBoosterAim();
    Gameplay->StopTasks();
    if (GuideController) GuideController->EndLevel();
    _levelRunning = false;
    _levelEnding = false;
    ui.FrontCanvas->Show(false);
    ui.GameplayScreen->Owner()->SetActive(false);
    ui.GameplayBoosters->Owner()->SetActive(false);
    GameplayObject->Owner()->SetActive(false);
}

void Match2Game::OnMainEnterAfterLevel() {
    ScreenFsm.ToScreen(&ScreenFsm.MAIN);
    UiHierarhy->Bottom->Owner()->SetActive(true);
    SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->map_music);
}

}  // namespace m2
