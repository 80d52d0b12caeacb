// The player's comforts: less motion, the idle move hint and larger text, as the profile keeps
// them, applied at start-up and whenever the settings screen switches one.
#include "app/Match2Game.h"
#include "core/Config.h"
#include "engine/Engine.h"
#include "guides/GuideController.h"
#include "match/BoardRig.h"
#include "match/MoveHint.h"
#include "ui/UiHierarhy.h"
#include "ui/UiPopUpQueue.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiToggle.h"

namespace m2 {

void Match2Game::InitComfort() {
    // Beside the board, not under its object: the board counts as settled only while no task runs
    // under it, and the hint's own task never ends.
    MoveHint = Owner()->AddComponent<m2::MoveHint>();
    // The hint waits while the player has something else to look at or cannot tap the board.
    MoveHint->Blocked = [this] {
        return !_levelRunning || _levelEnding || _activeBooster >= 0 || !Gameplay || Gameplay->LockMouseDown ||
               Gameplay->LockMouseDownByGuide || (GuideController && GuideController->StepRunning()) ||
               ui::UiPopUpQueue::Of(UiHierarhy->Canvas).Busy();
    };
    ui::UiSettingsScreen& settings = *UiHierarhy->SettingsScreen;
    settings.ReduceMotionToggle->OnChanged([this](bool on) { SetComfort(Comfort::ReduceMotion, on); });
    settings.MoveHintToggle->OnChanged([this](bool on) { SetComfort(Comfort::MoveHint, on); });
    settings.LargerTextToggle->OnChanged([this](bool on) { SetComfort(Comfort::LargerText, on); });
    ApplyComfort();
}

void Match2Game::ApplyComfort() {
    const ProfileData& p = Config->Profile;
    eng::Engine& e = GetEngine();
    e.ReduceMotion = p.ReduceMotion;
    e.UiTextScale = p.LargerText ? kLargerText : 1;
    if (MoveHint) {
        MoveHint->Enabled = p.MoveHint;
        MoveHint->Restart();
    }
}

void Match2Game::SetComfort(Comfort which, bool on) {
    ProfileData& p = Config->Profile;
    switch (which) {
        case Comfort::ReduceMotion: p.ReduceMotion = on; break;
        case Comfort::MoveHint: p.MoveHint = on; break;
        case Comfort::LargerText: p.LargerText = on; break;
    }
    Config->SaveProfile();
    ApplyComfort();
}

}  // namespace m2
