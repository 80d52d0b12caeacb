/*
 * Decides whether a pop-up may open now and opens the waiting ones in turn. RequestOpen answers at
 * once or puts the window in line and starts Pump, a task that lives only while someone waits.
 * Pump grants a turn by setting _granted and calling Show, which comes back through RequestOpen.
 * Windows are held by handles, so destroyed ones are pruned.
 */
#include "ui/UiPopUpQueue.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/UiHint.h"
#include "ui/UiPopUp.h"

namespace m2::ui {

UiPopUpQueue& UiPopUpQueue::Of(eng::GameObject* canvas) {
    if (auto* q = canvas->GetComponent<UiPopUpQueue>()) return *q;
    return *canvas->AddComponent<UiPopUpQueue>();
}

void UiPopUpQueue::Prune() {
    std::erase_if(_shown, [](const eng::Handle<UiPopUp>& p) { return !p; });
    std::erase_if(_waiting, [](const eng::Handle<UiPopUp>& p) { return !p; });
}

bool UiPopUpQueue::Busy() const {
    return std::any_of(_shown.begin(), _shown.end(), [](const eng::Handle<UiPopUp>& p) {
        // The object stays active through its hide animation, so a closing window still counts.
        // Stacking windows hold nobody up.
        return p && !p->Stacks && p->Owner()->ActiveSelf();
    });
}

bool UiPopUpQueue::Waiting(const UiPopUp& popUp) const {
    return std::any_of(_waiting.begin(), _waiting.end(), [&](const eng::Handle<UiPopUp>& p) { return p.Get() == &popUp; });
}

bool UiPopUpQueue::RequestOpen(UiPopUp& popUp) {
    Prune();
    if (std::none_of(_shown.begin(), _shown.end(), [&](const eng::Handle<UiPopUp>& p) { return p.Get() == &popUp; }))
        _shown.emplace_back(&popUp);
    // The granted window skips the other tests, since more windows may still be in line behind it.
    // A newcomer must find the line empty, or it would overtake those already waiting.
    const bool free = popUp.Stacks || &popUp == _granted || (_waiting.empty() && !Busy() && !GetEngine().Input().PointerHeld());
    if (free) {
        // What a hint said is overtaken by the window that opens now.
        for (eng::GameObject* child : Owner()->Children())
            if (auto* hint = child->GetComponent<UiHint>()) hint->Dismiss();
        return true;
    }
    if (!Waiting(popUp)) _waiting.emplace_back(&popUp);
    if (!_pump) _pump = StartTask(Pump());
    return false;
}

void UiPopUpQueue::Withdraw(UiPopUp& popUp) {
    std::erase_if(_waiting, [&](const eng::Handle<UiPopUp>& p) { return p.Get() == &popUp; });
}

eng::Task UiPopUpQueue::Pump() {
    for (;;) {
        Prune();
        if (_waiting.empty()) break;
        co_await eng::Until([this] {
            Prune();
            // An emptied line also ends the wait, as Withdraw may remove the last window
            // meanwhile.
            return _waiting.empty() || (!Busy() && !GetEngine().Input().PointerHeld());
        });
        if (_waiting.empty()) break;
        eng::Handle<UiPopUp> next = _waiting.front();
        // Must leave the line before Show, which returns early for a window that is still queued.
        _waiting.erase(_waiting.begin());
        _granted = next.Get();
        if (next) next->Show();
        _granted = nullptr;
    }
    // Lets the next refused request start a new pump.
    _pump = {};
}

}  // namespace m2::ui
