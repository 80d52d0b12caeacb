/*
 * Keeps a table of piece view templates by name for the current thread and makes instances from
 * them. Init opens that state, copies the component's views into it and builds the pool; the
 * static methods then read the state without touching the component's fields. Create sends the
 * plain view through the pool and instantiates other views directly.
 */
#include "presentation/ChipsMap.h"

#include "engine/Error.h"
#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {

struct State {
    eng::Engine* engine = nullptr;
    std::map<std::string, ViewTemplate> map;
    std::unique_ptr<ChipPool> pool;
    ViewTemplate plain, block;
};
using Thread = eng::ThreadInstance<ChipsMap, State>;
State& ThisThread() { return Thread::Get(); }

}  // namespace

// The slots are pointers to members, so one shared table serves any ChipsMap; Init applies them to
// its own object with this->*slot.
const std::vector<std::pair<const char*, ChipsMap::Slot>>& ChipsMap::FixedSlots() {
    static const std::vector<std::pair<const char*, Slot>> slots = {
        {"cans", &ChipsMap::cans},         {"bottles", &ChipsMap::bottles},   {"basket2", &ChipsMap::basket2},
        {"basket3", &ChipsMap::basket3},   {"basket5", &ChipsMap::basket5},   {"pearl", &ChipsMap::pearl},
        {"watermelon", &ChipsMap::watermelon}, {"duck", &ChipsMap::duck},     {"lamp", &ChipsMap::lamp},
        {"big_pinyata", &ChipsMap::big_pinyata},
    };
    return slots;
}

// Derived from FixedSlots, so a name added there appears here in the same order.
const std::vector<std::string>& ChipsMap::FixedNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, slot] : FixedSlots()) n.emplace_back(name);
        return n;
    }();
    return names;
}

void ChipsMap::Init(eng::GameObject* parent) {
    // Begin must come first, because the lines below write into the state it opens. A repeated
    // name raises before the plain view, the block view and the pool are set.
    Thread::Begin(this).engine = &GetEngine();
    for (const auto& [name, slot] : FixedSlots()) AddUnique(ThisThread().map, std::string(name), this->*slot);
    for (const auto& [name, view] : ChipsMapList) AddUnique(ThisThread().map, name, view);
    ThisThread().plain = Chip;
    ThisThread().block = Block;
    ThisThread().pool = std::make_unique<ChipPool>(Chip, kPoolSize, parent ? parent : Owner());
}

ChipsMap* ChipsMap::Instance() { return Thread::Instance(); }
void ChipsMap::Reset() { Thread::Reset(); }
const std::map<std::string, ViewTemplate>& ChipsMap::Map() { return ThisThread().map; }
ChipPool* ChipsMap::Pool() { return ThisThread().pool.get(); }
const ViewTemplate& ChipsMap::PlainView() { return ThisThread().plain; }
const ViewTemplate& ChipsMap::BlockView() { return ThisThread().block; }

ViewTemplate ChipsMap::Get(const std::string& id) { return SafeGet(ThisThread().map, id); }

ViewTemplate ChipsMap::GetPrefab(const std::string& id) {
    auto it = ThisThread().map.find(id);
    if (it == ThisThread().map.end()) throw eng::Error("Chips Map : prefab not found : " + id);
    return it->second;
}

eng::GameObject* ChipsMap::Create(const std::string& id, eng::GameObject* parent) {
    return Create(GetPrefab(id), parent);
}

// The plain view is recognised by address or by equality, so a copy of it also reaches the pool.
// Until the pool exists, it is instantiated like the others.
eng::GameObject* ChipsMap::Create(const ViewTemplate& view, eng::GameObject* parent) {
    State& st = ThisThread();
    // Most pieces ask for the plain view itself (PlainView), which needs no compare of names.
    if (!view.IsNull() && (&view == &st.plain || view == st.plain) && st.pool) return st.pool->GetObject(parent);
    eng::GameObject* obj = view.Instantiate(EngineFor(parent, ThisThread().engine), parent);
    if (!obj) throw eng::Error("Chips Map : prefab is null");
    return obj;
}

void ChipsMap::Destroy(eng::GameObject* instance, const ViewTemplate&) {
    // A plain view goes back to its pool as any other view goes: destroyed (ChipPool::Destroy does
    // just that; the engine's view pool keeps it), so the views need no telling apart here.
    if (instance) instance->Destroy();
}

// Does not go through the pool, even for the plain view. The position is set once the object is
// under its parent, and a null result is passed on.
eng::GameObject* ChipsMap::CreateSilent(const ViewTemplate& view, eng::Vec3 position, eng::GameObject* parent) {
    eng::GameObject* obj = view.Instantiate(EngineFor(parent, ThisThread().engine), parent);
    if (obj) obj->SetPosition(position);
    return obj;
}

}  // namespace m2
