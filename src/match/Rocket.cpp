/*
 * Plays a two-part rocket flight over and over until it is disabled. Enable starts the Loop
 * coroutine, which creates both halves, turns them, sends them apart and clears them before the
 * next round. The halves are held as references in members so that Disable can remove them at
 * whatever point the loop was stopped.
 */
#include "match/Rocket.h"

#include "engine/Engine.h"

namespace m2 {
namespace {
constexpr float kLaunch = 0.075f;
constexpr float kUnitTime = 0.05f;
}  // namespace

void Rocket::Enable() {
    // A second call leaves the running flight and its home position as they are.
    if (_loop.IsRunning()) return;
    _loop = StartTask(Loop(Owner()->Position()));
}

void Rocket::Disable() {
    _loop.Stop();
    Clear();
}

void Rocket::Clear() {
    for (eng::ObjRef* r : {&_up, &_down}) {
        if (eng::GameObject* o = r->Get()) o->Destroy();
        *r = {};
    }
}

eng::Task Rocket::Loop(eng::Vec3 home) {
    eng::Engine& e = GetEngine();
    for (;;) {
        Owner()->SetPosition(home);
        if (Pause > 0) co_await eng::Wait(Pause);
        eng::GameObject* up = Up.Instantiate(e, Owner());
        eng::GameObject* down = Down.Instantiate(e, Owner());
        // If either half cannot be made, the other is removed and the loop ends, after which
        // Enabled returns false.
        if (!up || !down) {
            if (up) up->Destroy();
            if (down) down->Destroy();
            co_return;
        }
        _up = up->Ref();
        _down = down->Ref();
        // The angles match the flight below: 0 goes up and 180 down, or 90 left and 270 right.
        up->LocalRotation = Horizontal ? 90.0f : 0.0f;
        down->LocalRotation = Horizontal ? 270.0f : 180.0f;
        if (Delay > 0) co_await eng::Wait(Delay);
        co_await eng::Wait(kLaunch);
        const eng::Vec3 dir = Horizontal ? eng::Vec3{-1, 0, 0} : eng::Vec3{0, 1, 0};
        // The default length of 10 gives a flight of 0.5.
        const float time = PathLength * kUnitTime;
        // Shared with the tween's callback, which may still fire after the coroutine has been
        // stopped.
        auto arrived = std::make_shared<bool>(false);
        if (eng::GameObject* u = _up.Get())
            e.Tweens().LocalMove(u, u->LocalPosition + dir * PathLength, time).SetEase(eng::Ease::Linear).OnComplete([arrived] {
                *arrived = true;
            });
        if (eng::GameObject* d = _down.Get())
            e.Tweens().LocalMove(d, d->LocalPosition - dir * PathLength, time).SetEase(eng::Ease::Linear);
        // Both halves fly for the same time, so one is enough to wait for; the second condition
        // ends the wait if that half disappears and its tween never completes.
        co_await eng::Until([&arrived, this] { return *arrived || !_up.Alive(); });
        Clear();
    }
}

}  // namespace m2
