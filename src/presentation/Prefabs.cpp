#include "presentation/Prefabs.h"

#include "engine/Error.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    eng::Handle<Prefabs> instance;
    eng::Engine* engine = nullptr;
    std::map<std::string, ViewTemplate> icons;
};
thread_local State tState;
}  // namespace

eng::GameObject* PrefabsBase::Instantiate(const std::string& path, eng::GameObject* parent) {
    eng::Engine& e = EngineFor(parent, tState.engine);
    eng::GameObject* obj = e.Templates().Instantiate(path, parent ? parent : e.Root());
    if (!obj) throw eng::Error("GameBasePrefab obj == null");
    return obj;
}

void Prefabs::Init() {
    tState = State{};
    tState.instance = this;
    tState.engine = &GetEngine();
    for (const auto& [id, view] : UiEventIconList) AddUnique(tState.icons, id, view);
}

Prefabs* Prefabs::Instance() { return tState.instance.Get(); }
void Prefabs::Reset() { tState = State{}; }
const std::map<std::string, ViewTemplate>& Prefabs::UiEventIconMap() { return tState.icons; }

eng::GameObject* Prefabs::UiEventIcon(const std::string& id, eng::GameObject* parent) {
    ViewTemplate view = SafeGet(tState.icons, id);
    eng::GameObject* obj = view.Instantiate(EngineFor(parent, tState.engine), parent);
    if (!obj) throw eng::Error("EventIcon [" + id + "] is not found");
    return obj;
}

eng::GameObject* Prefabs::Border(const std::string& name, eng::GameObject* parent) {
    return Instantiate(kBorderPath + name, parent);
}

eng::GameObject* Prefabs::Create(const ViewTemplate& view, eng::GameObject* parent) {
    return view.Instantiate(EngineFor(parent, tState.engine), parent);
}

}  // namespace m2
