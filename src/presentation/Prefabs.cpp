/*
 * Creates views on request from per-thread state that holds the engine and the event icons by id.
 * Init fills that state from UiEventIconList, so the list must be complete before Init runs;
 * entries added later are not seen by UiEventIcon. The static calls pass both the parent and the
 * stored engine to EngineFor, which picks the engine to build with.
 */
#include "presentation/Prefabs.h"

#include "engine/Error.h"
#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    eng::Engine* engine = nullptr;
    std::map<std::string, ViewTemplate> icons;
};
using Thread = eng::ThreadInstance<Prefabs, State>;
State& ThisThread() { return Thread::Get(); }
}  // namespace

eng::GameObject* PrefabsBase::Instantiate(const std::string& path, eng::GameObject* parent) {
    eng::Engine& e = EngineFor(parent, ThisThread().engine);
    // Without a parent the new object goes under the engine's root.
    eng::GameObject* obj = e.Templates().Instantiate(path, parent ? parent : e.Root());
    if (!obj) throw eng::Error("GameBasePrefab obj == null");
    return obj;
}

void Prefabs::Init() {
    // Begin must come first: the loop below fills the icon map of the state it starts.
    Thread::Begin(this).engine = &GetEngine();
    for (const auto& [id, view] : UiEventIconList) AddUnique(ThisThread().icons, id, view);
}

Prefabs* Prefabs::Instance() { return Thread::Instance(); }
void Prefabs::Reset() { Thread::Reset(); }
const std::map<std::string, ViewTemplate>& Prefabs::UiEventIconMap() { return ThisThread().icons; }

eng::GameObject* Prefabs::UiEventIcon(const std::string& id, eng::GameObject* parent) {
    ViewTemplate view = SafeGet(ThisThread().icons, id);
    eng::GameObject* obj = view.Instantiate(EngineFor(parent, ThisThread().engine), parent);
    if (!obj) throw eng::Error("EventIcon [" + id + "] is not found");
    return obj;
}

eng::GameObject* Prefabs::Border(const std::string& name, eng::GameObject* parent) {
    return Instantiate(kBorderPath + name, parent);
}

eng::GameObject* Prefabs::Create(const ViewTemplate& view, eng::GameObject* parent) {
    return view.Instantiate(EngineFor(parent, ThisThread().engine), parent);
}

}  // namespace m2
