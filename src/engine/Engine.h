#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/StringHash.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace eng {

class Canvas;

struct EngineOptions {
    uint64_t Seed = 1;
    std::vector<std::filesystem::path> ContentRoots;  // empty: Resources::DefaultRoots()
    std::filesystem::path StorageRoot;                // empty: Storage::DefaultRoot()
    Vec2 ScreenSize{1080, 1920};
    std::unique_ptr<AudioBackend> Audio;              // null: SilentAudio
    // False for a world nobody will see (the simulator): work done only for the looks (effect
    // sprites and particles, fades) may then be left out. Nothing a play depends on may differ.
    bool Looks = true;
};

// View templates by name: a factory builds the view under a parent.
class ViewTemplates {
public:
    using Factory = std::function<GameObject*(Engine&, GameObject* parent)>;
    // Sets up an instance the pool kept (its components as the factory made them) the way the
    // factory sets up a new one.
    using Reuse = std::function<void(Engine&, GameObject* root)>;

    ViewTemplates();
    // Registering a name again replaces its factory; its id stays.
    void Register(const std::string& name, Factory f) { Put(name, {std::move(f), nullptr, nullptr}); }
    // A template without children whose destroyed instances are kept for the next ones (pieces
    // and effects come and go by the thousand): `resets` puts each of the components the factory
    // adds back as made, in their order.
    void RegisterPooled(const std::string& name, Factory f, Reuse reuse, std::vector<ViewPool::Reset> resets);
    bool Has(const std::string& name) const { return _ids.count(name) != 0; }
    // Null when no template has that name.
    GameObject* Instantiate(const std::string& name, GameObject* parent);
    // A name's id, to make instances without looking the name up each time; -1 when unknown.
    // Ids are valid in this set only, which Serial tells apart from every other set of the process.
    int IdOf(std::string_view name) const;
    uint64_t Serial() const { return _serial; }
    // Null for an id that is not this set's.
    GameObject* Instantiate(int id, GameObject* parent);
    // Sorted by name.
    std::vector<std::string> Names() const;
    // The kept instances of a pooled template (0 for another).
    size_t Kept(const std::string& name) const;
    // Frees every kept instance.
    void ClearPools();

private:
    struct Entry {
        Factory Make;
        Reuse Again;
        ViewPool* Pool;
    };
    void Put(const std::string& name, Entry entry);

    std::vector<Entry> _entries;
    // Hashed: every view and effect made by name is looked up here.
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> _ids;
    // Never freed before the engine: every instance a pool adopted points at it.
    std::vector<std::unique_ptr<ViewPool>> _pools;
    uint64_t _serial;
};

// One game world: the scene, the frame loop and every service the game reaches the platform by.
// Step(dt) is the only way time moves. Several engines may live in one process (one per thread).
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the calling thread (the last one constructed on it that is still alive).
    static Engine* Current();

    // One frame: input events, per-frame hooks, frame tasks, tweens and animations, in that order.
    void Step(float dt);

    double Time() const { return _time; }                   // scaled game time
    double UnscaledTime() const { return _unscaledTime; }
    float DeltaTime() const { return _dt; }
    float UnscaledDeltaTime() const { return _unscaledDt; }
    float TimeScale = 1;
    // The player asked for less motion: effects may be calmer (no flashes, fewer particles,
    // pop-ups that fade, nothing shaking). Like the looks, it never changes what happens in a play
    // or when.
    bool ReduceMotion = false;
    // The player's text size: interface texts are set this much larger (shrinking or wrapping to
    // their rectangles as ever). World texts keep theirs.
    float UiTextScale = 1;
    uint64_t FrameCount() const { return _frame; }
    // See EngineOptions::Looks.
    bool ShowsLooks() const { return _looks; }

    // Frame skipping, for a world nobody sees (ignored in one with looks). After a frame in
    // which nothing happened (no input, no frame hook, no task started, resumed or ended, no
    // tween made, started, ended or calling back, no animation event), the frames up to the next
    // one in which something is due (a wait's end, a tween's start or end, an animation's event
    // or end) can do nothing but move tweens and clocks along: SkipQuietFrames plays them at
    // once, leaving the world exactly as stepping through them would. After a frame in which
    // something happened, the coming frame sees it as now: it is jumped over too only when it
    // would be such a frame itself (no waiting condition holds, no wait for the next frame or
    // for a stopped task). Anything that cannot say when it next needs a frame keeps every frame
    // running.
    void SetFrameSkipping(bool on) { _skipping = on && !_looks; }
    bool SkipsFrames() const { return _skipping; }
    // How many of the coming frames of `dt` (at most `limit`) nothing can happen in; 0 unless
    // frame skipping is on. Tests the waiting conditions when the last frame was not quiet.
    int QuietFramesAhead(float dt, int limit) const;
    // Plays `n` frames of `dt` that QuietFramesAhead allowed: the frame count, the clocks,
    // tweens and animations advance as n Steps would.
    void SkipQuietFrames(int n, float dt);
    uint64_t SkippedFrames() const { return _skipped; }

    GameObject* Root() { return _root; }
    // A new object under `parent` (the scene root when null).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

    ObjectStore& Objects() { return *_objects; }
    Scheduler& Tasks() { return *_tasks; }
    TweenManager& Tweens() { return *_tweens; }
    eng::Input& Input() { return _input; }
    Random& Rand() { return _random; }
    // For looks only (particles, shakes): never changes what happens in a play.
    Random& CosmeticRandom() { return _cosmetic; }
    // For the choice among variants of a sound: a stream apart from the looks' one, so that what
    // is heard does not depend on what is drawn (a world without looks hears the same).
    Random& SoundRandom() { return _sound; }
    UtcClock& Clock() { return _clock; }
    Resources& Res() { return *_resources; }
    Storage& Store() { return *_storage; }
    AudioBackend& Audio() { return *_audio; }
    // Audio sources live as long as the engine.
    AudioSource& CreateAudioSource();
    Camera& MainCamera() { return _camera; }
    ViewTemplates& Templates() { return _templates; }

    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);

    // Every live Canvas component, in the order they were made; kept by the canvases themselves.
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    // Components whose Tick runs every frame in the tween phase until removed.
    void AddTicker(Component* c);
    void RemoveTicker(Component* c);
    // Called by a ticker in its own Tick: until an object is shown, hidden or re-parented
    // (GameObject::HierarchyChanges moves), its QuietTicks would answer `limit` and its SkipTicks
    // do nothing, and while that holds and the game time is below `until` its Tick does nothing
    // either. None of them is called then: a ticker that mostly waits costs its frames nothing.
    // AddTicker or RemoveTicker wakes it. Dozing tickers are kept apart from the others.
    void DozeTicker(Component* c, double until);
    // A place in the tickers' listing order that no ticker takes. TicksPassed(mark) then tells
    // whether a ticker listed there would have ticked in this frame: from the tick of the first
    // ticker listed after it (or the end of the ticks) to the end of the frame, or before the first
    // frame. A component that only needs to know where the frame is need not tick for it.
    uint64_t TickerMark() { return _tickSeq++; }
    bool TicksPassed(uint64_t mark) const { return _passedFrame == _frame && mark < _passedBefore && mark < _passedSeq; }

private:
    struct TickEntry {
        ObjRef owner;
        Component* component;
        uint64_t seq = 0;  // listing order: the order of the frame's ticks
        // Dozed in its last Tick (see DozeTicker) while GameObject::HierarchyChanges() was
        // `changes`; its ticks are due again at the game time `until`.
        bool dozing = false;
        uint64_t changes = 0;
        double until = 0;
        bool Dozes() const { return dozing && changes == GameObject::HierarchyChanges(); }
    };
    // True when a dozer of an earlier frame is awake: something was shown, hidden or re-parented
    // since the dozers dozed, or AddTicker or RemoveTicker woke one.
    bool DozersAwake() const {
        return !_dozers.empty() && (_dozerWoken || GameObject::HierarchyChanges() != _dozersChanges);
    }
    // Puts the dozers that are awake (and with `byTime`, those whose ticks are due at this frame's
    // time) back among the tickers, in listing order.
    void WakeDozers(bool byTime);
    // Wakes a listed component's entry (AddTicker, RemoveTicker).
    void WakeTicker(const Component* c);

    // One frame's clocks and frame count, the same whether the frame is stepped or skipped.
    void AdvanceClocks(float dt);

    std::unique_ptr<ObjectStore> _objects;
    std::unique_ptr<Scheduler> _tasks;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<Storage> _storage;
    std::unique_ptr<AudioBackend> _audio;
    std::vector<std::unique_ptr<AudioSource>> _sources;
    eng::Input _input;
    Random _random, _cosmetic, _sound;
    UtcClock _clock;
    Camera _camera;
    ViewTemplates _templates;
    GameObject* _root = nullptr;
    std::vector<std::pair<int, std::function<void()>>> _hooks;
    int _nextHook = 1;
    // Tickers by listing order: those awake (and, until the end of the frame, those that dozed
    // in its ticks), and apart those dozing since an earlier frame, which no frame walks over.
    std::vector<TickEntry> _tickers, _dozers, _merging;
    uint64_t _tickSeq = 0;
    uint64_t _dozersChanges = 0;  // GameObject::HierarchyChanges() when the dozers dozed
    double _dozersUntil = 0;      // the earliest time a dozer's ticks are due
    bool _dozerWoken = false;     // AddTicker or RemoveTicker woke a dozer
    size_t _tickAt = SIZE_MAX;    // the entry whose Tick runs
    // Where the ticks of the frame `_passedFrame` got: the listing order of the ticker whose Tick
    // runs (UINT64_MAX once they are over), and the first one that frame did not tick.
    uint64_t _passedFrame = 0, _passedSeq = UINT64_MAX, _passedBefore = UINT64_MAX;
    std::vector<Canvas*> _canvases;
    double _time = 0, _unscaledTime = 0;
    float _dt = 0, _unscaledDt = 0;
    uint64_t _frame = 0;
    bool _looks = true;
    bool _skipping = false;
    bool _lastQuiet = false;  // the last frame did nothing but move tweens and clocks along
    uint64_t _skipped = 0;
    Engine* _previous = nullptr;
};

// Calls `fn` after `seconds` of game time, unless `owner` is destroyed first.
TaskRef DelayCall(GameObject* owner, double seconds, std::function<void()> fn);

}  // namespace eng
