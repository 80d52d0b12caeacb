#include "presentation/ViewTemplate.h"

#include "engine/Error.h"

namespace m2 {

eng::GameObject* ViewTemplate::Instantiate(eng::Engine& engine, eng::GameObject* parent) const {
    if (_name.empty()) return nullptr;
    eng::ViewTemplates& templates = engine.Templates();
    if (_id < 0 || _serial != templates.Serial()) {
        _id = templates.IdOf(_name);
        _serial = templates.Serial();
    }
    return templates.Instantiate(_id, parent ? parent : engine.Root());
}

eng::Engine& EngineFor(eng::GameObject* parent, eng::Engine* filledOn) {
    if (parent) return parent->GetEngine();
    if (filledOn) return *filledOn;
    if (eng::Engine* e = eng::Engine::Current()) return *e;
    throw eng::Error("no engine on this thread");
}

}  // namespace m2
