/*
 * Registers effect templates by name for the game on the current thread and creates effects from
 * them. Init fills an ordered map from the fixed fields and the designer's list, then builds a
 * hashed index that points into it, so it has to run before effects are asked for by name. Create
 * and CreateSilent always go through the template, and differ in whether a missing one raises.
 * Show may instead leave just a timed task and a sound under a shared holder object when the
 * parent's engine shows no looks.
 */
#include "presentation/FxMap.h"

#include <unordered_map>

#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/StringHash.h"
#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/TemplateBuilders.h"

namespace m2 {
namespace {

struct State {
    // Set by Init and handed to EngineFor together with the parent each time a template is
    // instantiated.
    eng::Engine* engine = nullptr;
    std::map<std::string, ViewTemplate> map;
    // The map's entries by hashed name: every effect of a turn is made by name.
    // With what is left of the effect in a world nobody sees, when that is only a life and a sound.
    struct Named {
        // Points at the value inside `map`. Map nodes don't move when others are added, so the
        // pointer holds as long as its entry does.
        const ViewTemplate* fx;
        // Null when PlainUnseenFx has no record for the template; Show by name then goes straight
        // to Place.
        const templates::UnseenFx* unseen;
    };
    std::unordered_map<std::string, Named, eng::StringHash, std::equal_to<>> byName;
    // Effects not made in a world nobody sees, per parent: the child that owns their lives (it goes
    // with whatever takes the effects under that parent) and the last life kept there. Effects
    // of one frame with one life under one parent end on one frame: they share a task.
    struct Holder {
        eng::ObjRef parent, holder;
        uint64_t frame = 0;
        double time = 0;
        float seconds = 0;
        eng::TaskRef life;
        ChannelCue* cue = nullptr;  // the last cue of that life
    };
    std::vector<Holder> holders;
};
using Thread = eng::ThreadInstance<FxMap, State>;
State& ThisThread() { return Thread::Get(); }

}  // namespace

// Pairs each name with a pointer to member, so Init can read the field from its own instance with
// `this->*slot`.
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
const State::Named& FindNamed(const std::string& id) {
    static const ViewTemplate kNoTemplate;
    static const State::Named kNone{&kNoTemplate, nullptr};
    const auto& byName = ThisThread().byName;
    auto it = byName.find(id);
    return it == byName.end() ? kNone : it->second;
}

const ViewTemplate& Find(const std::string& id) { return *FindNamed(id).fx; }

// The shared end of the positioned calls. A null result is passed on, and each caller decides
// whether that raises.
eng::GameObject* Place(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent) {
    eng::GameObject* obj = fx.Instantiate(EngineFor(parent, ThisThread().engine), parent);
    if (obj) obj->SetPosition(position);
    return obj;
}

// Finds or makes the record for a parent, which must not be null. The returned reference is good
// only until the next change to `holders`, since adding or erasing can move the elements.
State::Holder& HolderUnder(eng::GameObject* parent) {
    auto& holders = ThisThread().holders;
    for (State::Holder& h : holders)
        if (h.parent.Get() == parent) {
            if (h.holder.Alive()) return h;
            // The holder object is gone though the parent is the same, so the record is blanked
            // and a new one is made below.
            h = {};
        }
    // Dead records are swept only when a new holder is needed, which keeps the list from growing
    // with parents that are gone.
    std::erase_if(holders, [](const State::Holder& h) { return !h.holder.Alive(); });
    eng::GameObject* holder = parent->GetEngine().CreateObject("UnseenFx", parent);
    State::Holder& h = holders.emplace_back();
    h.parent = parent->Ref();
    h.holder = holder->Ref();
    return h;
}

// Does no work when the time is up: what matters is that its owner has a running task until then.
eng::Task Linger(double seconds) { co_await eng::Wait(seconds); }

// What is left of an effect nobody sees: its life (as its FxMono keeps it) and its sound.
void KeepLife(const templates::UnseenFx& fx, eng::GameObject* parent) {
    State::Holder& h = HolderUnder(parent);
    eng::GameObject* holder = h.holder.Get();
    eng::Scheduler& tasks = holder->GetEngine().Tasks();
    // Three effects with a life of 0.5 made in one frame under one parent start one task, and the
    // second and third reuse it. One of 0.8 then starts its own and takes over the record, so a
    // further 0.5 in that frame starts another. IsRunning covers a task that has already ended
    // within the frame.
    if (h.frame != tasks.Frame() || h.time != tasks.GameTime() || h.seconds != fx.Life || !h.life.IsRunning()) {
        h.frame = tasks.Frame();
        h.time = tasks.GameTime();
        h.seconds = fx.Life;
        h.life = tasks.Start(holder, Linger(fx.Life));
        // The old cue belongs to the previous life, so the first sound of a new life starts
        // without one.
        h.cue = nullptr;
    }
    // The fourth argument is the end of the life in game time: started at 12.0 with a life of 0.5,
    // it is 12.5. The returned cue is passed back in for the next sound of the same life.
    if (fx.Sounds) h.cue = SoundChannelsMap::Instance()->PlayOnShow(fx.Channel, holder, h.life, h.time + fx.Life, h.cue);
}

// In a world nobody sees, keeps only the life and the sound of an effect that is no more.
bool KeptOnlyItsLife(const ViewTemplate& fx, const templates::UnseenFx& unseen, eng::GameObject* parent) {
    if (!parent || parent->GetEngine().ShowsLooks() || !fx.Known(parent->GetEngine())) return false;
    // KeepLife uses the sound map without a null check, so an effect with sounds needs it to exist
    // here.
    if (unseen.Sounds && !SoundChannelsMap::Instance()) return false;
    KeepLife(unseen, parent);
    return true;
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

// The order matters: Begin comes before any use of the thread's state, and the index is built
// last, from the finished map.
void FxMap::Init() {
    Thread::Begin(this).engine = &GetEngine();
    for (const auto& [name, slot] : FixedSlots()) {
        // A copy, so the fallback puts `box` under the name "box2" in the map while the field
        // itself stays null.
        ViewTemplate fx = this->*slot;
        if (slot == &FxMap::box2 && fx.IsNull()) fx = box;
        // A fixed name is added even when its field is unset, so a pair in FxMapList with that
        // name raises rather than filling the gap.
        AddUnique(ThisThread().map, std::string(name), fx);
    }
    for (const auto& [name, fx] : FxMapList) AddUnique(ThisThread().map, name, fx);
    // `fx` is a reference to the map's own value, so its address can be kept. A name put into the
    // map after this loop would not be found by FindNamed.
    for (const auto& [name, fx] : ThisThread().map)
        ThisThread().byName.emplace(name, State::Named{&fx, templates::PlainUnseenFx(fx.Name())});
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

// Null is a normal result here, so callers can't take it as a sign that the name is unknown.
eng::GameObject* FxMap::Show(const std::string& id, eng::Vec3 position, eng::GameObject* parent) {
    const State::Named& named = FindNamed(id);
    if (named.unseen && KeptOnlyItsLife(*named.fx, *named.unseen, parent)) return nullptr;
    return Place(*named.fx, position, parent);
}

eng::GameObject* FxMap::Show(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent) {
    // A template passed directly has no index entry, so its record is looked up on each call.
    // Testing ShowsLooks first spares that lookup where effects are visible.
    if (parent && !parent->GetEngine().ShowsLooks())
        if (const templates::UnseenFx* unseen = templates::PlainUnseenFx(fx.Name()); unseen && KeptOnlyItsLife(fx, *unseen, parent))
            return nullptr;
    return Place(fx, position, parent);
}

}  // namespace m2
