/*
 * Makes views from a named template, caching the id the name resolves to.
 */
#include "presentation/ViewTemplate.h"

#include "engine/Error.h"

namespace m2 {

int ViewTemplate::IdIn(eng::ViewTemplates& templates) const {
    if (_name.empty()) return -1;
    // The id is good only for the registry serial it came with; a negative one is looked up again
    // each call.
    if (_id < 0 || _serial != templates.Serial()) {
        _id = templates.IdOf(_name);
        _serial = templates.Serial();
    }
    return _id;
}

eng::GameObject* ViewTemplate::Instantiate(eng::Engine& engine, eng::GameObject* parent) const {
    if (_name.empty()) return nullptr;
    return engine.Templates().Instantiate(IdIn(engine.Templates()), parent ? parent : engine.Root());
}

// The parent's engine wins over `filledOn`, and the thread's current engine comes last.
eng::Engine& EngineFor(eng::GameObject* parent, eng::Engine* filledOn) {
    if (parent) return parent->GetEngine();
    if (filledOn) return *filledOn;
    if (eng::Engine* e = eng::Engine::Current()) return *e;
    throw eng::Error("no engine on this thread");
}

}  // namespace m2
