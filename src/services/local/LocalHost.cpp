/*
 * Gives the local services a scene object under the given parent and runs their callbacks on it as
 * one-frame tasks; once that object is gone, NextFrame drops the callback.
 */
#include "services/local/LocalHost.h"

#include "engine/Engine.h"

namespace m2 {

namespace {
eng::Task Later(std::function<void()> fn) {
    co_await eng::NextFrame();
    fn();
}
}  // namespace

LocalHost::LocalHost(eng::GameObject* parent) {
    eng::Engine& e = parent->GetEngine();
    _obj = e.CreateObject("LocalServices", parent)->Ref();
}

LocalHost::~LocalHost() {
    if (eng::GameObject* o = _obj.Get()) o->Destroy();
}

void LocalHost::NextFrame(std::function<void()> fn) {
    if (eng::GameObject* o = _obj.Get()) o->GetEngine().Tasks().Start(o, Later(std::move(fn)));
}

}  // namespace m2
