#pragma once
#include "presentation/ViewTemplate.h"

namespace m2 {

// Supplies instances of the plain piece view. A released instance is destroyed: its tweens, tasks
// and handles end with it. The engine keeps the destroyed view (see eng::ViewPool) and hands it
// out again as the template made it, under a new identity.
class ChipPool {
public:
    ChipPool(ViewTemplate view, int initialCount, eng::GameObject* parent);

    // A new instance under `parent` (the pool's parent when null). Raises when the view is missing.
    eng::GameObject* GetObject(eng::GameObject* parent);
    void Destroy(eng::GameObject* instance);

    const ViewTemplate& View() const { return _view; }
    int InitialCount() const { return _initialCount; }

private:
    ViewTemplate _view;
    int _initialCount;
    eng::ObjRef _parent;
    eng::Engine* _engine;
};

}  // namespace m2
