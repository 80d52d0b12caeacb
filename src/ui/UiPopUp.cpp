/*
 * Opens and closes modal windows and lets dialogs be awaited as tasks. Show first asks the queue
 * shared by the windows under one parent, and a refused window stays in line until the queue calls
 * Show again. _open falls as soon as Hide starts, while the object stays active until the
 * animation ends; IsShown, WaitHidden and the queue rely on that difference. UiDialog adds a wait
 * on _closed, which its Close methods set.
 */
#include "ui/UiPopUp.h"

#include "engine/Engine.h"
#include "presentation/SoundManager.h"
#include "presentation/Loc.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiHint.h"
#include "ui/UiPopUpQueue.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiPopUp::BuildFrame(eng::Vec2 size, const std::string& panelSprite, eng::Vec2 panelPos) {
    Place(Owner(), RectSpec::Fill());
    auto* dim = MakePanel(Owner(), "Dim", RectSpec::Fill(-40), style::Dim);
    dim->RaycastTarget = true;  // nothing behind a modal window takes a touch
    Dim = dim->Owner();
    Dim->AddComponent<UiGroupAlpha>();
    Panel = MakeImage(Owner(), "Panel", RectSpec::Center(panelPos, size), panelSprite, true)->Owner();
    // A touch on the panel's empty parts stays in the window.
    Panel->GetComponent<eng::SpriteRenderer>()->RaycastTarget = true;
}

eng::Text* UiPopUp::BuildHeader(const std::string& key, float width) {
    auto* rt = RectOf(Panel);
    // Without a given width the band is 120 narrower than the panel: 760 on a panel of 880.
    float w = width > 0 ? width : rt->Size().x - 120;
    auto* header = MakeImage(Panel, "Header", RectSpec::At(anchor::Top, {0, 0}, {w, 130}), "panel_header", true);
    return MakeLocText(header->Owner(), "Text", RectSpec::Fill(22), key, TextStyle::Bright(style::Heading));
}

eng::GameObject* UiPopUp::BuildCloseButton() {
    return MakeIconButton(Panel, "Close", RectSpec::At(anchor::TopRight, {-22, -22}, {110, 110}), "close")->Owner();
}

UiGroupAlpha* UiPopUp::PanelAlpha() {
    auto* a = Panel->GetComponent<UiGroupAlpha>();
    return a ? a : Panel->AddComponent<UiGroupAlpha>();
}

UiGroupAlpha* UiPopUp::DimAlpha() { return Dim ? Dim->GetComponent<UiGroupAlpha>() : nullptr; }

bool UiPopUp::IsShown() const { return Owner()->ActiveSelf(); }

// The queue sits on the parent so that sibling windows share one line; a window without a parent
// gets its own.
UiPopUpQueue& UiPopUp::Queue() const { return UiPopUpQueue::Of(Owner()->Parent() ? Owner()->Parent() : Owner()); }

bool UiPopUp::Queued() const { return Queue().Waiting(*this); }

void UiPopUp::Show() {
    // Calling Show on an open or waiting window changes nothing.
    if (_open || Queued()) return;
    if (!Queue().RequestOpen(*this)) return;
    _open = true;
    Owner()->SetActive(true);
    Owner()->SetAsLastSibling();  // above whatever opened it
    // Stops a hide still in progress, so a window reopened halfway isn't switched off by it.
    _anim.Kill();
    _dimAnim.Kill();
    if (auto* sm = SoundManager::Instance()) sm->PlayFx(kWindowSound);
    OnShow();
    auto& tw = GetEngine().Tweens();
    if (Panel && GetEngine().ReduceMotion) {
        // Less motion: the panel fades in where it stands.
        Panel->LocalScale = eng::Vec3::One();
        UiGroupAlpha* a = PanelAlpha();
        a->SetAlpha(0);
        _anim = a->FadeTo(1, kShowTime).SetUnscaled();
    } else if (Panel) {
        // An earlier fade-out may have left the panel at alpha 0; growing it in would then show
        // nothing.
        if (auto* a = Panel->GetComponent<UiGroupAlpha>()) a->SetAlpha(1);
        Panel->LocalScale = eng::Vec3::One() * 0.55f;
        _anim = tw.Scale(Panel, 1.0f, kShowTime).SetEase(eng::Ease::OutBack).SetUnscaled();
    }
    if (auto* a = DimAlpha()) {
        a->SetAlpha(0);
        // 0.7 of 0.32 s is about 0.22 s, so the backdrop is fully dark before the panel settles.
        _dimAnim = a->FadeTo(1, kShowTime * 0.7f).SetUnscaled();
    }
}

void UiPopUp::Hide() {
    // A window still in line never appeared, so leaving the line is all there is to do.
    if (Queued()) {
        Queue().Withdraw(*this);
        return;
    }
    if (!_open) {
        // With an animation still running the window is already on its way out and is left to
        // finish. Otherwise it is put straight into the hidden state.
        if (!_anim) HideInstant();
        return;
    }
    _open = false;
    _anim.Kill();
    _dimAnim.Kill();
    if (auto* sm = SoundManager::Instance()) sm->PlayFx(kWindowSound);
    auto& tw = GetEngine().Tweens();
    eng::ObjRef self = Owner()->Ref();
    auto done = [this, self] {
        // The owner may have been destroyed, or the window opened again, before the animation
        // ends; in both cases it must not be switched off.
        if (!self.Alive() || _open) return;
        Owner()->SetActive(false);
        OnHidden();
    };
    if (Panel && GetEngine().ReduceMotion) {
        _anim = PanelAlpha()->FadeTo(0, kHideTime).SetUnscaled().OnComplete(done);
    } else if (Panel) {
        _anim = tw.Scale(Panel, 0.6f, kHideTime).SetEase(eng::Ease::InBack).SetUnscaled().OnComplete(done);
    } else {
        done();
    }
    if (auto* a = DimAlpha()) _dimAnim = a->FadeTo(0, kHideTime).SetUnscaled();
}

void UiPopUp::HideInstant() {
    Queue().Withdraw(*this);
    _anim.Kill();
    _dimAnim.Kill();
    _open = false;
    // Puts back full scale and alpha, which a stopped animation may have left partway. OnHidden is
    // not called on this path.
    if (Panel) Panel->LocalScale = eng::Vec3::One();
    if (auto* a = Panel ? Panel->GetComponent<UiGroupAlpha>() : nullptr) a->SetAlpha(1);
    Owner()->SetActive(false);
}

eng::Task UiPopUp::WaitHidden() {
    // Both tests are needed: _open alone is already false while the window is still shrinking.
    co_await eng::Until([this] { return !_open && !Owner()->ActiveSelf(); });
}

eng::Task UiDialog::ShowAndWait() {
    // Flags and _closed are reset before Show, so an outcome from the last run can't end this one
    // at once. The wait also covers time spent in the queue.
    ClearFlags();
    _closed = false;
    _waiting = true;
    Show();
    co_await eng::Until([this] { return _closed; });
    _waiting = false;
    Hide();
    co_await WaitHidden();
}

void UiDialog::CloseOk() {
    // The first outcome counts: once _closed is set, further presses are ignored until the next
    // ShowAndWait.
    if (!_waiting || _closed) return;
    WasOk = true;
    _closed = true;
}

void UiDialog::CloseCancel() {
    if (!_waiting || _closed) return;
    WasCancel = true;
    _closed = true;
}

void UiDialog::CloseOkAfterHint(const eng::GameObject* over, const std::string& key) {
    // _hinting keeps repeated presses from piling up hints. The close button still works
    // meanwhile; the delayed CloseOk then finds the dialog closed and does nothing.
    if (!_waiting || _closed || _hinting) return;
    _hinting = true;
    const float y = CanvasCenter(over).y + 150;
    // The hint goes on the parent, where the queue looks for hints to dismiss when a window opens.
    UiHint::Create(Owner()->Parent(), Loc::Text(key), y);
    StartTask(HintThenOk());
}

eng::Task UiDialog::HintThenOk() {
    co_await eng::Wait(1.5);
    _hinting = false;
    CloseOk();
}

void UiDialog::CloseNeutral() {
    // Ends the wait with neither flag set, so the caller can tell it from both buttons.
    if (_waiting) _closed = true;
}

}  // namespace m2::ui
