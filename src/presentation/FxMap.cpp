#include "presentation/FxMap.h"

#include <unordered_map>

#include "engine/Error.h"
#include "engine/StringHash.h"
#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {

struct State {
    eng::Engine* engine = nullptr;
    std::map<std::string, ViewTemplate> map;
    // The map's entries by hashed name: every effect of a turn is made by name.
    std::unordered_map<std::string, const ViewTemplate*, eng::StringHash, std::equal_to<>> byName;
};
using Thread = eng::ThreadInstance<FxMap, State>;
State& ThisThread() { return Thread::Get(); }

}  // namespace

const std::vector<std::pair<const char*, FxMap::Slot>>& FxMap::FixedSlots() {
    static const std::vector<std::pair<const char*, Slot>> slots = {
        {"blue", &FxMap::blue},
        {"yellow", &FxMap::yellow},
        {"green", &FxMap::green},
        {"orange", &FxMap::orange},
        {"red", &FxMap::red},
        {"violet", &FxMap::violet},
        {"box", &FxMap::box},
        {"box2", &FxMap::box2},
        {"blue_box", &FxMap::blue_box},
        {"yellow_box", &FxMap::yellow_box},
        {"green_box", &FxMap::green_box},
        {"orange_box", &FxMap::orange_box},
        {"red_box", &FxMap::red_box},
        {"violet_box", &FxMap::violet_box},
        {"balloon", &FxMap::balloon},
        {"blue_balloon", &FxMap::blue_balloon},
        {"yellow_balloon", &FxMap::yellow_balloon},
        {"green_balloon", &FxMap::green_balloon},
        {"orange_balloon", &FxMap::orange_balloon},
        {"red_balloon", &FxMap::red_balloon},
        {"violet_balloon", &FxMap::violet_balloon},
        {"egg", &FxMap::egg},
        {"blue_egg", &FxMap::blue_egg},
        {"yellow_egg", &FxMap::yellow_egg},
        {"green_egg", &FxMap::green_egg},
        {"orange_egg", &FxMap::orange_egg},
        {"red_egg", &FxMap::red_egg},
        {"violet_egg", &FxMap::violet_egg},
        {"duck", &FxMap::duck},
        {"cell", &FxMap::cell},
        {"bubble", &FxMap::bubble},
        {"hat", &FxMap::hat},
        {"jelly", &FxMap::jelly},
        {"pinyata", &FxMap::pinyata},
        {"opened_pearl", &FxMap::opened_pearl},
        {"watermelon", &FxMap::watermelon},
        {"light_lamp", &FxMap::light_lamp},
        {"metal_box", &FxMap::metal_box},
    };
    return slots;
}

namespace {

// The map's own entry, so the template's lookup is remembered from one effect to the next.
const ViewTemplate& Find(const std::string& id) {
    static const ViewTemplate kNone;
    const auto& byName = ThisThread().byName;
    auto it = byName.find(id);
    return it == byName.end() ? kNone : *it->second;
}

eng::GameObject* Place(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent) {
    eng::GameObject* obj = fx.Instantiate(EngineFor(parent, ThisThread().engine), parent);
    if (obj) obj->SetPosition(position);
    return obj;
}

}  // namespace

const std::vector<std::string>& FxMap::FixedNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, slot] : FixedSlots()) n.emplace_back(name);
        return n;
    }();
    return names;
}

const std::vector<std::pair<const char*, FxMap::Slot>>& FxMap::FieldSlots() {
    static const std::vector<std::pair<const char*, Slot>> slots = {
        {"rocketStart", &FxMap::rocketStart},
        {"rocket", &FxMap::rocket},
        {"rocketEnd", &FxMap::rocketEnd},
        {"bomb", &FxMap::bomb},
        {"bomb7x7", &FxMap::bomb7x7},
        {"disco", &FxMap::disco},
        {"discoRay", &FxMap::discoRay},
        {"underChip", &FxMap::underChip},
        {"booster1", &FxMap::booster1},
        {"booster2Fx", &FxMap::booster2Fx},
        {"booster3Fx", &FxMap::booster3Fx},
        {"booster4Fx", &FxMap::booster4Fx},
        {"boosterHighlightFx", &FxMap::boosterHighlightFx},
        {"rocketCompilation", &FxMap::rocketCompilation},
        {"uiOnTargetFlyIn", &FxMap::uiOnTargetFlyIn},
        {"uiOnTarget", &FxMap::uiOnTarget},
        {"uiOnStar", &FxMap::uiOnStar},
        {"ChipExplosion", &FxMap::ChipExplosion},
    };
    return slots;
}

void FxMap::Init() {
    Thread::Begin(this).engine = &GetEngine();
    for (const auto& [name, slot] : FixedSlots()) {
        ViewTemplate fx = this->*slot;
        if (slot == &FxMap::box2 && fx.IsNull()) fx = box;
        AddUnique(ThisThread().map, std::string(name), fx);
    }
    for (const auto& [name, fx] : FxMapList) AddUnique(ThisThread().map, name, fx);
    for (const auto& [name, fx] : ThisThread().map) ThisThread().byName.emplace(name, &fx);
}

FxMap* FxMap::Instance() { return Thread::Instance(); }
void FxMap::Reset() { Thread::Reset(); }
const std::map<std::string, ViewTemplate>& FxMap::Map() { return ThisThread().map; }

ViewTemplate FxMap::Get(const std::string& id) { return SafeGet(ThisThread().map, id); }

eng::GameObject* FxMap::Create(const std::string& id, eng::GameObject* parent) {
    return Find(id).Instantiate(EngineFor(parent, ThisThread().engine), parent);
}

eng::GameObject* FxMap::Create(const std::string& id, eng::Vec3 position, eng::GameObject* parent) {
    eng::GameObject* obj = Place(Find(id), position, parent);
    if (!obj) throw eng::Error("FxMap : prefab " + id + " is null");
    return obj;
}

eng::GameObject* FxMap::Create(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent) {
    eng::GameObject* obj = Place(fx, position, parent);
    if (!obj) throw eng::Error("FxMap : prefab is null");
    return obj;
}

eng::GameObject* FxMap::CreateSilent(const std::string& id, eng::Vec3 position, eng::GameObject* parent) {
    return Place(Find(id), position, parent);
}

eng::GameObject* FxMap::CreateSilent(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent) {
    return Place(fx, position, parent);
}

}  // namespace m2
