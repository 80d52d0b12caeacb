#include "engine/Task.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace eng {
namespace {
// Waits are compared with a small tolerance so that, at a 1/60 s step, 24 steps reach 0.4 s.
constexpr double kTimeEpsilon = 1e-7;

std::string Describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

Task::ChildAwaiter Task::promise_type::await_transform(Task&& child) { return ChildAwaiter(std::move(child)); }

bool Task::ChildAwaiter::await_suspend(Task::Handle parent) {
    Scheduler* s = parent.promise().scheduler;
    auto& ps = s->StateOf(parent);
    GameObject* owner = ps.hasOwner ? ps.owner.Get() : nullptr;
    ref = s->Start(owner, std::move(child));
    if (!ref.IsRunning()) return false;  // ended in its first step: go on at once
    auto& st = s->StateOf(parent);
    s->SetWait(st, Scheduler::WaitKind::OtherTask);
    st.awaited = ref;
    st.waitFrame = s->_frame;
    s->Get(ref.Slot(), ref.Generation())->waiters.push_back(s->RefOf(parent.promise().slot));
    return true;
}

bool TaskRef::IsRunning() const { return _s && _s->Get(_slot, _gen) != nullptr; }

void TaskRef::Stop() const {
    if (IsRunning()) _s->StopSlot(_slot);
}

void TaskRef::await_suspend(Task::Handle waiter) const {
    Scheduler* s = waiter.promise().scheduler;
    auto& st = s->StateOf(waiter);
    s->SetWait(st, Scheduler::WaitKind::OtherTask);
    st.awaited = *this;
    st.waitFrame = s->_frame;
    _s->Get(_slot, _gen)->waiters.push_back(s->RefOf(waiter.promise().slot));
}

void Wait::await_suspend(Task::Handle h) const {
    Scheduler* s = h.promise().scheduler;
    auto& st = s->StateOf(h);
    s->SetWait(st, Scheduler::WaitKind::Seconds);
    st.waitFrame = s->_frame;
    st.waitUntil = s->_gameTime + seconds;
    s->_dueGame.Push(st.waitUntil, h.promise().slot, st.gen);
}

void WaitRealtime::await_suspend(Task::Handle h) const {
    Scheduler* s = h.promise().scheduler;
    auto& st = s->StateOf(h);
    s->SetWait(st, Scheduler::WaitKind::Realtime);
    st.waitFrame = s->_frame;
    st.waitUntil = s->_unscaledTime + seconds;
    s->_dueRealtime.Push(st.waitUntil, h.promise().slot, st.gen);
}

void NextFrame::await_suspend(Task::Handle h) const {
    Scheduler* s = h.promise().scheduler;
    auto& st = s->StateOf(h);
    s->SetWait(st, Scheduler::WaitKind::Frame);
    st.waitFrame = s->_frame;
}

void Until::await_suspend(Task::Handle h) {
    Scheduler* s = h.promise().scheduler;
    auto& st = s->StateOf(h);
    s->SetWait(st, Scheduler::WaitKind::Condition);
    st.waitFrame = s->_frame;
    st.condition = std::move(condition);
}

Scheduler::~Scheduler() { StopAll(); }

Scheduler::State* Scheduler::Get(uint32_t slot, uint32_t gen) {
    if (slot >= _slots.size()) return nullptr;
    State* st = &_slots[slot];
    return st->alive && st->gen == gen ? st : nullptr;
}

const Scheduler::State* Scheduler::Get(uint32_t slot, uint32_t gen) const {
    return const_cast<Scheduler*>(this)->Get(slot, gen);
}

TaskRef Scheduler::Start(GameObject* owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return {};
    if (owner && !owner->Alive()) {  // an object that is gone runs nothing
        h.destroy();
        return {};
    }
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    State& st = _slots[slot];
    st.handle = h;
    st.alive = true;
    st.running = false;
    st.stopRequested = false;
    st.hasOwner = owner != nullptr;
    st.owner = owner ? owner->Ref() : ObjRef{};
    st.ownerPtr = owner;
    st.wait = WaitKind::None;  // the slot's last task left its wait when it ended
    st.orphaned = false;
    st.seq = _started;
    st.condition = nullptr;
    st.awaited = {};
    st.waiters.clear();
    if (owner) ++owner->TaskCount;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    _order.push_back(slot);
    ++_started;
    TaskRef ref(this, slot, st.gen);
    Resume(slot);
    return ref;
}

void Scheduler::Resume(uint32_t slot) {
    State* st = &_slots[slot];
    if (!st->alive || st->running) return;
    ++_activity;
    SetWait(*st, WaitKind::None);
    st->condition = nullptr;
    st->running = true;
    st->handle.resume();
    st = &_slots[slot];  // the slot vector may have grown
    st->running = false;
    if (st->handle.done()) {
        Finish(slot, true);
    } else if (st->stopRequested) {
        StopSlot(slot);
    }
}

void Scheduler::Finish(uint32_t slot, bool normalEnd) {
    State* st = &_slots[slot];
    ++_activity;
    if (normalEnd && st->handle.promise().error) {
        const GameObject* owner = st->hasOwner ? st->owner.Get() : nullptr;
        Log::Exception(Describe(st->handle.promise().error),
                       owner ? "in a frame task of " + owner->Path() : std::string("in a frame task of the engine"));
    }
    Task::Handle h = st->handle;
    SetWait(*st, WaitKind::None);
    st->handle = {};
    st->alive = false;
    ++st->gen;
    if (st->ownerPtr) --const_cast<GameObject*>(st->ownerPtr)->TaskCount;
    st->ownerPtr = nullptr;
    std::vector<TaskRef> waiters = std::move(st->waiters);
    st->waiters.clear();
    st->condition = nullptr;
    ++_ended;
    h.destroy();  // locals of the task run their destructors here
    if (normalEnd) {
        for (const TaskRef& w : waiters) {
            State* ws = Get(w.Slot(), w.Generation());
            if (ws && ws->wait == WaitKind::OtherTask && !ws->awaited.IsRunning()) Resume(w.Slot());
        }
    }
    // Waiters that did not go on at once (the task was stopped) resume on the next walk that
    // reaches them: until then, no frame is a quiet one.
    for (const TaskRef& w : waiters) {
        State* ws = Get(w.Slot(), w.Generation());
        if (ws && ws->wait == WaitKind::OtherTask && !ws->orphaned && !ws->awaited.IsRunning()) {
            ws->orphaned = true;
            ++_orphans;
            Watch(w.Slot());
        }
    }
    // The list's room goes back to the
    // slot (not handed out again before the next compaction) for the task that takes it next.
    waiters.clear();
    State* again = &_slots[slot];
    if (!again->alive && again->waiters.capacity() == 0) again->waiters = std::move(waiters);
}

void Scheduler::StopSlot(uint32_t slot) {
    State* st = &_slots[slot];
    if (!st->alive) return;
    if (st->running) {
        st->stopRequested = true;
        return;
    }
    Finish(slot, false);
}

void Scheduler::StopOwnedBy(const GameObject* owner) {
    // The owner is already destroyed (its ref is dead); compare by the object's identity instead.
    // By index: a stopped task's locals may start tasks, which only append. The owner counts its
    // tasks, so the walk ends once the last of them is found.
    int left = owner->TaskCount;
    for (size_t i = 0; i < _order.size() && left > 0; ++i) {
        const uint32_t slot = _order[i];
        State* st = &_slots[slot];
        if (!st->alive || !st->hasOwner || st->ownerPtr != owner) continue;
        --left;
        StopSlot(slot);
    }
}

void Scheduler::StopAll() {
    for (uint32_t slot : std::vector<uint32_t>(_order)) {
        State* st = &_slots[slot];
        if (st->alive) {
            st->running = false;
            Finish(slot, false);
        }
    }
    Compact();
}

void Scheduler::Watch(uint32_t slot) {
    const State& st = _slots[slot];
    // A task that a walk under way has still to reach is looked at by it, as by a walk of
    // every task in start order.
    if (_walking && st.seq > _walkAt) {
        // In start order among those the walk has still to look at.
        const auto at = std::upper_bound(_walk.begin() + static_cast<std::ptrdiff_t>(_walkNext), _walk.end(), st.seq,
                                         [](uint64_t seq, const WalkEntry& e) { return seq < e.seq; });
        _walk.insert(at, {st.seq, slot, st.gen});
    } else {
        _watched.push_back({st.seq, slot, st.gen});
    }
}

void Scheduler::DueQueue::TakeDue(Scheduler& s, WaitKind kind, double now, std::vector<WalkEntry>& into) {
    while (_head < _list.size()) {
        const Entry e = _list[_head];
        const State* st = s.Get(e.slot, e.gen);
        const bool current = st && st->wait == kind && st->waitUntil == e.until;
        if (current && !(now + kTimeEpsilon >= e.until)) break;
        DropFirst();
        if (current) into.push_back({st->seq, e.slot, e.gen});
    }
}

void Scheduler::RunFrame(uint64_t frame, double gameTime, double unscaledTime) {
    _frame = frame;
    _gameTime = gameTime;
    _unscaledTime = unscaledTime;
    // The tasks this frame may resume: those whose wait for time is over, and those waiting for
    // the next frame, a condition or a stopped task. They are looked at in start order, as a walk
    // of every task would; the others (waiting for a later time or for a running task) are not.
    _walk.clear();
    _dueGame.TakeDue(*this, WaitKind::Seconds, gameTime, _walk);
    _dueRealtime.TakeDue(*this, WaitKind::Realtime, unscaledTime, _walk);
    for (const WalkEntry& w : _watched)
        if (const State* st = Get(w.slot, w.gen); st && (st->wait == WaitKind::Frame || st->wait == WaitKind::Condition || st->orphaned))
            _walk.push_back(w);
    _watched.clear();
    // Mostly a few: sorted at once (insertion sort for short lists).
    std::sort(_walk.begin(), _walk.end(), [](const WalkEntry& a, const WalkEntry& b) { return a.seq < b.seq; });
    _walking = true;
    _walkAt = 0;
    _walkNext = 0;
    while (_walkNext < _walk.size()) {
        const WalkEntry w = _walk[_walkNext++];
        if (_walkNext > 1 && w.seq == _walkAt) continue;  // listed twice
        _walkAt = w.seq;
        State* st = Get(w.slot, w.gen);
        if (!st || st->running) continue;
        bool ready = false;
        switch (st->wait) {
            case WaitKind::None: ready = false; break;
            case WaitKind::Seconds: ready = gameTime + kTimeEpsilon >= st->waitUntil; break;
            case WaitKind::Realtime: ready = unscaledTime + kTimeEpsilon >= st->waitUntil; break;
            case WaitKind::Frame: ready = true; break;
            case WaitKind::Condition: ready = st->waitFrame < frame && st->condition(); break;
            case WaitKind::OtherTask: ready = !st->awaited.IsRunning(); break;
        }
        // Tasks started or gone waiting during this frame wait for a later one.
        if (st->waitFrame >= frame) ready = false;
        if (ready) {
            Resume(w.slot);
            continue;
        }
        // Still waiting: looked at again next frame.
        if (st->wait == WaitKind::Seconds) _dueGame.Push(st->waitUntil, w.slot, w.gen);
        else if (st->wait == WaitKind::Realtime) _dueRealtime.Push(st->waitUntil, w.slot, w.gen);
        else if (st->wait == WaitKind::Frame || st->wait == WaitKind::Condition || st->orphaned) _watched.push_back(w);
    }
    _walking = false;
    // Ended tasks are cheap to pass over: the list is tidied once they are a good share of it.
    if (_ended > 0 && _ended * 4 >= _order.size()) Compact();
}

void Scheduler::Compact() {
    _ended = 0;
    size_t w = 0;
    for (uint32_t slot : _order) {
        if (_slots[slot].alive) _order[w++] = slot;
        else _free.push_back(slot);
    }
    _order.resize(w);
}

void Scheduler::SetWait(State& st, WaitKind kind) {
    if (st.wait != WaitKind::None) --_waiting[static_cast<size_t>(st.wait)];
    if (kind != WaitKind::None) ++_waiting[static_cast<size_t>(kind)];
    st.wait = kind;
    if (kind == WaitKind::Frame || kind == WaitKind::Condition) Watch(static_cast<uint32_t>(&st - _slots.data()));
    if (st.orphaned) {
        st.orphaned = false;
        --_orphans;
    }
}

void Scheduler::DueQueue::Push(double until, uint32_t slot, uint32_t gen) {
    if (_head == _list.size() || until >= _list.back().until) {
        _list.push_back({until, slot, gen});
        return;
    }
    const auto at = std::upper_bound(_list.begin() + static_cast<std::ptrdiff_t>(_head), _list.end(), until,
                                     [](double u, const Entry& e) { return u < e.until; });
    _list.insert(at, {until, slot, gen});
}

void Scheduler::DueQueue::DropFirst() const {
    if (++_head == _list.size()) {
        _list.clear();
        _head = 0;
    } else if (_head >= 64 && _head * 2 >= _list.size()) {
        _list.erase(_list.begin(), _list.begin() + static_cast<std::ptrdiff_t>(_head));
        _head = 0;
    }
}

const double* Scheduler::DueQueue::Earliest(const Scheduler& s, WaitKind kind) const {
    // Entries of waits that are over (resumed, stopped, or the slot taken by another task) go
    // once they come first.
    while (_head < _list.size()) {
        const Entry& e = _list[_head];
        const State* st = s.Get(e.slot, e.gen);
        if (st && st->wait == kind && st->waitUntil == e.until) return &e.until;
        DropFirst();
    }
    return nullptr;
}

int Scheduler::FirstDueFrame(const double* until, double t, float step, int limit) {
    if (!until || limit <= 0) return limit;
    // The first coming frame whose clock reaches the wait's end, as RunFrame tests it; a wait
    // beyond all of them is answered without adding the steps up. The earliest end is reached
    // first: each wait is tested against the same sums.
    if (SurelyStaysBelow(t, step, limit, *until - kTimeEpsilon)) return limit;
    int n = 0;
    for (; n < limit; ++n) {
        t += step;
        if (t + kTimeEpsilon >= *until) break;
    }
    return n;
}

int Scheduler::QuietFrames(float gameStep, float unscaledStep, int limit) const {
    if (Waiting(WaitKind::Frame) > 0 || _orphans > 0) return 0;
    // Tasks waiting for a condition or another task wait until something happens.
    int quiet = FirstDueFrame(_dueGame.Earliest(*this, WaitKind::Seconds), _gameTime, gameStep, limit);
    return FirstDueFrame(_dueRealtime.Earliest(*this, WaitKind::Realtime), _unscaledTime, unscaledStep, quiet);
}

bool Scheduler::NothingWakesNextFrame() const {
    if (Waiting(WaitKind::Frame) > 0 || _orphans > 0) return false;
    if (Waiting(WaitKind::Condition) == 0) return true;
    // Every task waiting for a condition is watched: each condition is tested once, in start order.
    _testing.assign(_watched.begin(), _watched.end());
    std::sort(_testing.begin(), _testing.end(), [](const WalkEntry& a, const WalkEntry& b) { return a.seq < b.seq; });
    for (size_t i = 0; i < _testing.size(); ++i) {
        const WalkEntry& w = _testing[i];
        if (i > 0 && w.seq == _testing[i - 1].seq) continue;  // listed twice
        const State* st = Get(w.slot, w.gen);
        if (st && !st->running && st->wait == WaitKind::Condition && st->condition()) return false;
    }
    return true;
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (uint32_t slot : _order) n += _slots[slot].alive ? 1 : 0;
    return n;
}

bool Scheduler::AnyRunningUnder(const GameObject* root) const {
    for (uint32_t slot : _order) {
        const State* st = &_slots[slot];
        if (!st->alive || !st->hasOwner) continue;
        if (const GameObject* o = st->owner.Get(); o && o->IsDescendantOf(root)) return true;
    }
    return false;
}

}  // namespace eng
