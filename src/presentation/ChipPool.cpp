/*
 * Instantiates plain piece views from one template and destroys them on release, keeping no list
 * of its own.
 */
#include "presentation/ChipPool.h"

#include "engine/Error.h"

namespace m2 {

ChipPool::ChipPool(ViewTemplate view, int initialCount, eng::GameObject* parent)
    : _view(std::move(view)),
      _initialCount(initialCount),
      _parent(parent ? parent->Ref() : eng::ObjRef{}),
      _engine(&EngineFor(parent, nullptr)) {}

eng::GameObject* ChipPool::GetObject(eng::GameObject* parent) {
    if (!parent) parent = _parent.Get();
    // With no parent at all, the engine found at construction is used.
    eng::GameObject* obj = _view.Instantiate(parent ? parent->GetEngine() : *_engine, parent);
    if (!obj) throw eng::Error("Chips Map : prefab is null");
    return obj;
}

void ChipPool::Destroy(eng::GameObject* instance) {
    if (instance) instance->Destroy();
}

}  // namespace m2
