#pragma once
#include <functional>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {

// Ends an effect's life: after a delay, or when its animation raises the destroy event. The same
// for the moment the effect may be dismissed (the caller goes on while it fades).
class FxMono : public eng::Component {
public:
    // Animation events that clear the two event flags.
    static constexpr const char* kDestroyEvent = "destroy";
    static constexpr const char* kDismissEvent = "dismiss";

    bool WaitForEvent = false;
    float DismissDelay = 0;
    float DestroyDelay = 1;
    bool WaitForDismissEvent = false;
    bool WaitForDestroyEvent = false;
    std::vector<eng::ObjRef> UsefullRefs;

    // Starts the life of the effect (the templates call it once the effect is built).
    void Start();
    bool Started() const { return _started; }

    // Waits until the effect may be dismissed; also ends when the effect is destroyed first.
    eng::Task WaitDismiss();
    // The same as a task of its own; the callback runs when one is given.
    eng::TaskRef WaitDismissCb(std::function<void()> callback);

    void DestroyEvent() { WaitForDestroyEvent = false; }
    void DismissEvent() { WaitForDismissEvent = false; }
    // Clears the flags on the animator's "destroy" and "dismiss" events.
    void ListenTo(eng::Animator& animator);

private:
    static eng::Task WaitDismissOf(eng::Handle<FxMono> fx);
    eng::Task Life();
    bool _started = false;
};

}  // namespace m2
