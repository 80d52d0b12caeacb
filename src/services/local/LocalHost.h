#pragma once
#include <functional>

#include "engine/Scene.h"

namespace m2 {

// The scene object the local services run their frame tasks on. It goes with the services: a
// task that would answer a service after it is gone never runs.
class LocalHost {
public:
    explicit LocalHost(eng::GameObject* parent);
    ~LocalHost();
    LocalHost(const LocalHost&) = delete;
    LocalHost& operator=(const LocalHost&) = delete;

    eng::GameObject* Object() const { return _obj.Get(); }
    // `fn` on the next frame (the way a service answers later, never inside the call).
    void NextFrame(std::function<void()> fn);

private:
    eng::ObjRef _obj;
};

}  // namespace m2
