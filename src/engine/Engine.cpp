#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/Components.h"

namespace eng {
namespace {
thread_local Engine* tCurrent = nullptr;
}

ViewTemplates::ViewTemplates() {
    static std::atomic<uint64_t> serials{0};
    _serial = ++serials;
}

void ViewTemplates::Put(const std::string& name, Entry entry) {
    auto [it, added] = _ids.try_emplace(name, static_cast<int>(_entries.size()));
    if (added) _entries.push_back(std::move(entry));
    else _entries[static_cast<size_t>(it->second)] = std::move(entry);
}

void ViewTemplates::RegisterPooled(const std::string& name, Factory f, Reuse reuse, std::vector<ViewPool::Reset> resets) {
    _pools.push_back(std::make_unique<ViewPool>(std::move(resets)));
    Put(name, {std::move(f), std::move(reuse), _pools.back().get()});
}

int ViewTemplates::IdOf(std::string_view name) const {
    auto it = _ids.find(name);
    return it == _ids.end() ? -1 : it->second;
}

GameObject* ViewTemplates::Instantiate(const std::string& name, GameObject* parent) { return Instantiate(IdOf(name), parent); }

GameObject* ViewTemplates::Instantiate(int id, GameObject* parent) {
    if (id < 0 || static_cast<size_t>(id) >= _entries.size()) return nullptr;
    Engine& e = parent ? parent->GetEngine() : *Engine::Current();
    const Entry& entry = _entries[static_cast<size_t>(id)];
    if (!entry.Pool) return entry.Make(e, parent);
    if (GameObject* kept = entry.Pool->Take(e.Objects(), parent ? parent : e.Root())) {
        entry.Again(e, kept);
        return kept;
    }
    GameObject* fresh = entry.Make(e, parent);
    if (fresh) entry.Pool->Adopt(fresh);
    return fresh;
}

size_t ViewTemplates::Kept(const std::string& name) const {
    const int id = IdOf(name);
    const ViewPool* pool = id < 0 ? nullptr : _entries[static_cast<size_t>(id)].Pool;
    return pool ? pool->Kept() : 0;
}

void ViewTemplates::ClearPools() {
    for (auto& p : _pools) p->Clear();
}

std::vector<std::string> ViewTemplates::Names() const {
    std::vector<std::string> n;
    for (const auto& [k, v] : _ids) n.push_back(k);
    std::sort(n.begin(), n.end());
    return n;
}

Engine::Engine(EngineOptions options)
    : _objects(std::make_unique<ObjectStore>(*this)),
      _tasks(std::make_unique<Scheduler>()),
      _tweens(std::make_unique<TweenManager>()),
      _resources(std::make_unique<Resources>(options.ContentRoots.empty() ? Resources::DefaultRoots() : options.ContentRoots)),
      _storage(std::make_unique<Storage>(options.StorageRoot.empty() ? Storage::DefaultRoot() : options.StorageRoot)),
      _audio(options.Audio ? std::move(options.Audio) : std::make_unique<SilentAudio>()),
      _random(options.Seed),
      _cosmetic(options.Seed ^ 0x9E3779B97F4A7C15ULL),
      _sound(options.Seed ^ 0xC2B2AE3D27D4EB4FULL),
      _looks(options.Looks) {
    _camera.ScreenSize = options.ScreenSize;
    _tweens->SetLooksShown(_looks);
    _previous = tCurrent;
    tCurrent = this;
    _root = _objects->Create("Scene", nullptr);
}

Engine::~Engine() {
    // Tasks first (their locals may still touch objects), then tweens, then the scene.
    _tasks->StopAll();
    _tweens->KillEverything();
    _tickers.clear();
    _dozers.clear();
    _templates.ClearPools();
    _objects.reset();
    if (tCurrent == this) tCurrent = _previous;
}

Engine* Engine::Current() { return tCurrent; }

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    return _objects->Create(std::move(name), parent ? parent : _root);
}

AudioSource& Engine::CreateAudioSource() {
    _sources.push_back(std::make_unique<AudioSource>(*_audio, static_cast<int>(_sources.size())));
    return *_sources.back();
}

int Engine::AddFrameHook(std::function<void()> hook) {
    _hooks.emplace_back(_nextHook, std::move(hook));
    return _nextHook++;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& h : _hooks)
        if (h.first == id) h.second = nullptr;
}

void Engine::AddTicker(Component* c) {
    c->_ticking = true;
    if (c->_listed) {
        if (c->_dozing) WakeTicker(c);
        return;
    }
    c->_listed = true;
    _tickers.push_back({c->Owner()->Ref(), c, _tickSeq++});
}

void Engine::RemoveTicker(Component* c) {
    c->_ticking = false;
    // Back among the others, which the end of the frame takes it from.
    if (c->_dozing && c->_listed) WakeTicker(c);
}

void Engine::DozeTicker(Component* c, double until) {
    // Only from the ticker's own Tick: the entry is at hand.
    if (_tickAt >= _tickers.size() || _tickers[_tickAt].component != c || !c->_ticking) return;
    TickEntry& e = _tickers[_tickAt];
    e.dozing = true;
    e.changes = GameObject::HierarchyChanges();
    e.until = until;
    c->_dozing = true;
}

void Engine::WakeTicker(const Component* c) {
    const_cast<Component*>(c)->_dozing = false;
    for (TickEntry& e : _dozers)
        if (e.component == c && e.owner.Alive()) {
            e.dozing = false;
            _dozerWoken = true;
            return;
        }
    for (TickEntry& e : _tickers)
        if (e.component == c && e.owner.Alive()) e.dozing = false;
}

void Engine::WakeDozers(bool byTime) {
    if (_dozers.empty()) return;
    const bool all = GameObject::HierarchyChanges() != _dozersChanges;
    if (!all && !_dozerWoken && !(byTime && _time >= _dozersUntil)) return;
    // Both lists are in listing order: merged, so are the tickers.
    _merging.clear();
    auto awake = _tickers.begin();
    size_t kept = 0;
    double until = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < _dozers.size(); ++i) {
        TickEntry& d = _dozers[i];
        if (!all && d.dozing && !(byTime && _time >= d.until)) {
            until = std::min(until, d.until);
            if (kept != i) _dozers[kept] = d;
            ++kept;
            continue;
        }
        d.dozing = false;
        for (; awake != _tickers.end() && awake->seq < d.seq; ++awake) _merging.push_back(*awake);
        _merging.push_back(d);
    }
    _merging.insert(_merging.end(), awake, _tickers.end());
    _tickers.swap(_merging);
    _dozers.resize(kept);
    _dozersUntil = until;
    _dozerWoken = false;
}

void Engine::AddCanvas(Canvas* c) { _canvases.push_back(c); }

void Engine::RemoveCanvas(Canvas* c) { std::erase(_canvases, c); }

void Engine::AdvanceClocks(float dt) {
    if (dt < 0) dt = 0;
    ++_frame;
    _unscaledDt = dt;
    _dt = dt * TimeScale;
    _unscaledTime += _unscaledDt;
    _time += _dt;
}

void Engine::Step(float dt) {
    Engine* prev = tCurrent;
    tCurrent = this;
    AdvanceClocks(dt);
    // A tap starts its task in the input phase: its waits count from this frame, as for any task.
    _tasks->BeginFrame(_frame, _time, _unscaledTime);
    bool quiet = _skipping && _input.Pending() == 0 && _hooks.empty();
    const uint64_t taskActivity = _tasks->Activity(), tweenActivity = _tweens->Activity();

    _input.Dispatch(_root);

    for (size_t i = 0; i < _hooks.size(); ++i) {
        auto hook = _hooks[i].second;
        if (hook) hook();
    }
    std::erase_if(_hooks, [](const auto& h) { return !h.second; });

    _tasks->RunFrame(_frame, _time, _unscaledTime);

    _tweens->Update(_dt, _unscaledDt);
    // Tickers listed during the ticks tick from the next frame on. Most frames wake no dozer:
    // asked here before the call.
    if (DozersAwake() || (!_dozers.empty() && _time >= _dozersUntil)) WakeDozers(true);
    const uint64_t listedBefore = _tickSeq;
    _passedFrame = _frame;
    _passedSeq = 0;
    _passedBefore = listedBefore;
    for (size_t i = 0; i < _tickers.size() && _tickers[i].seq < listedBefore; ++i) {
        TickEntry& e = _tickers[i];  // the list may grow during a Tick: not used after it
        Component* c = e.component;
        if (!e.owner.Alive() || !c->_ticking) continue;
        if (quiet && c->QuietTicks(_dt, 1) == 0) quiet = false;
        e.dozing = c->_dozing = false;  // until its Tick dozes again
        _tickAt = i;
        _passedSeq = e.seq;
        c->Tick(_dt, _unscaledDt);
        if (DozersAwake()) {
            // The tick showed, hid or moved something (or woke a dozer): the dozers listed after
            // it tick in this frame's walk, those before it from the next frame on.
            const uint64_t done = _tickers[i].seq;
            WakeDozers(false);
            i = static_cast<size_t>(std::partition_point(_tickers.begin(), _tickers.end(),
                                                         [done](const TickEntry& t) { return t.seq <= done; }) -
                                    _tickers.begin()) - 1;
        }
    }
    _tickAt = SIZE_MAX;
    _passedSeq = UINT64_MAX;
    // The end of the frame's ticks: gone and removed tickers leave the list, those that dozed in
    // them join the dozers.
    if (DozersAwake()) WakeDozers(false);
    size_t kept = 0;
    _merging.clear();
    for (size_t i = 0; i < _tickers.size(); ++i) {
        const TickEntry& e = _tickers[i];
        if (!e.owner.Alive()) continue;
        if (!e.component->_ticking) {
            e.component->_listed = false;
            e.component->_dozing = false;
            continue;
        }
        if (e.Dozes()) {
            _merging.push_back(e);
            continue;
        }
        if (kept != i) _tickers[kept] = e;
        ++kept;
    }
    _tickers.resize(kept);
    if (!_merging.empty()) {
        if (_dozers.empty()) _dozersUntil = std::numeric_limits<double>::infinity();
        for (const TickEntry& d : _merging) _dozersUntil = std::min(_dozersUntil, d.until);
        // Merged from the back, in the list's own room: both are in listing order.
        size_t old = _dozers.size(), at = old + _merging.size(), taken = _merging.size();
        _dozers.resize(at);
        while (taken > 0) {
            if (old > 0 && _dozers[old - 1].seq > _merging[taken - 1].seq) _dozers[--at] = _dozers[--old];
            else _dozers[--at] = _merging[--taken];
        }
        _dozersChanges = GameObject::HierarchyChanges();
    }

    _objects->Purge();
    _lastQuiet = quiet && taskActivity == _tasks->Activity() && tweenActivity == _tweens->Activity();
    tCurrent = prev;
}

int Engine::QuietFramesAhead(float dt, int limit) const {
    if (!_skipping || limit <= 0 || !_hooks.empty() || _input.Pending() > 0) return 0;
    // After a busy frame the coming one sees its changes as now: it is quiet only when no
    // waiting condition holds, no wait for a stopped task or the next frame is over, and the
    // input has nothing of the last frame to set back.
    if (!_lastQuiet && _input.HoldsFrameState()) return 0;
    if (dt < 0) dt = 0;
    const float scaled = dt * TimeScale;
    // The cheapest askers first: most frames of a turn are not quiet for long. The waiting
    // conditions last, once nothing else keeps the coming frame running.
    int quiet = _tasks->QuietFrames(scaled, dt, limit);
    auto ask = [&](const TickEntry& e) {
        if (e.owner.Alive() && e.component->_ticking) quiet = std::min(quiet, e.component->QuietTicks(scaled, quiet));
    };
    for (size_t i = 0; i < _tickers.size() && quiet > 0; ++i) ask(_tickers[i]);
    if (quiet > 0 && DozersAwake()) {
        const bool all = GameObject::HierarchyChanges() != _dozersChanges;
        for (size_t i = 0; i < _dozers.size() && quiet > 0; ++i)
            if (all || !_dozers[i].dozing) ask(_dozers[i]);
    }
    if (quiet > 0) quiet = _tweens->QuietFrames(scaled, dt, quiet);
    if (quiet > 0 && !_lastQuiet && !_tasks->NothingWakesNextFrame()) return 0;
    return quiet;
}

void Engine::SkipQuietFrames(int n, float dt) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) AdvanceClocks(dt);
    _tasks->BeginFrame(_frame, _time, _unscaledTime);
    _tweens->SkipQuietFrames(n, _dt, _unscaledDt);
    if (DozersAwake()) WakeDozers(false);
    for (const TickEntry& e : _tickers)
        if (e.owner.Alive() && e.component->_ticking) e.component->SkipTicks(n, _dt);
    _skipped += static_cast<uint64_t>(n);
    _lastQuiet = true;  // the frames jumped over were quiet ones
}

TaskRef DelayCall(GameObject* owner, double seconds, std::function<void()> fn) {
    auto task = [](double s, std::function<void()> f) -> Task {
        co_await Wait(s);
        if (f) f();
    };
    Engine& e = owner ? owner->GetEngine() : *Engine::Current();
    return e.Tasks().Start(owner, task(seconds, std::move(fn)));
}

}  // namespace eng
