#include "presentation/FxMono.h"

#include "engine/Engine.h"

namespace m2 {

void FxMono::Start() {
    if (_started) return;
    _started = true;
    StartTask(Life());
}

// Owned by the effect: it stops by itself when something else destroys the effect first.
eng::Task FxMono::Life() {
    if (WaitForEvent) co_await eng::Until([this] { return !WaitForDestroyEvent; });
    else co_await eng::Wait(DestroyDelay);
    Owner()->Destroy();
}

// Runs on the caller's side, so the effect may be gone at any wait: touch it only by handle.
eng::Task FxMono::WaitDismissOf(eng::Handle<FxMono> fx) {
    if (!fx) co_return;
    if (fx->WaitForEvent) {
        co_await eng::Until([&fx] { return !fx || !fx->WaitForDismissEvent; });
    } else {
        co_await eng::Wait(fx->DismissDelay);
    }
}

eng::Task FxMono::WaitDismiss() { return WaitDismissOf(eng::Handle<FxMono>(this)); }

eng::TaskRef FxMono::WaitDismissCb(std::function<void()> callback) {
    auto task = [](eng::Handle<FxMono> fx, std::function<void()> cb) -> eng::Task {
        co_await WaitDismissOf(fx);
        if (cb) cb();
    };
    // Not owned by the effect: the callback must come even when the effect goes first.
    return GetEngine().Tasks().Start(nullptr, task(eng::Handle<FxMono>(this), std::move(callback)));
}

void FxMono::ListenTo(eng::Animator& animator) {
    eng::Handle<FxMono> self(this);
    animator.AddEventListener([self](const std::string& ev) {
        if (!self) return;
        if (ev == kDestroyEvent) self->DestroyEvent();
        else if (ev == kDismissEvent) self->DismissEvent();
    });
}

}  // namespace m2
