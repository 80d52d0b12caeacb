#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Scene.h"
#include "engine/SmallBlocks.h"

namespace eng {

class Scheduler;

// A frame task: a C++20 coroutine run by the engine's frame loop.
//   Task Fall(...) { co_await Wait(0.4); co_await NextFrame(); co_await Until([&]{ return n == 0; }); }
// Starting a task runs it at once up to its first wait. A task is owned by a scene object and
// stops (its frame is destroyed, locals run their destructors) when that object is destroyed.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter;

    struct promise_type {
        // Frames of the tasks of a turn come and go by the hundred: their memory is kept for reuse.
        static void* operator new(std::size_t size) { return SmallBlocks::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { SmallBlocks::Free(frame, size); }

        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        Task get_return_object() { return Task{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // co_await SomeTask(...) starts it as a child task with the same owner and waits for its end.
        ChildAwaiter await_transform(Task&& child);
        template <class A>
        A&& await_transform(A&& awaitable) { return std::forward<A>(awaitable); }
    };

    Task() = default;
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { Reset(); _h = std::exchange(o._h, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_h); }
    Handle Release() { return std::exchange(_h, {}); }

private:
    explicit Task(Handle h) : _h(h) {}
    void Reset() { if (_h) { _h.destroy(); _h = {}; } }
    Handle _h;
};

// Refers to a started task; stays safe to use after the task ended.
class TaskRef {
public:
    TaskRef() = default;
    TaskRef(Scheduler* s, uint32_t slot, uint32_t gen) : _s(s), _slot(slot), _gen(gen) {}
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }

    // co_await ref: resumes when that task has ended (at once when it already has).
    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Task::Handle waiter) const;
    void await_resume() const {}

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _gen; }

private:
    Scheduler* _s = nullptr;
    uint32_t _slot = 0, _gen = 0;
};

struct Task::ChildAwaiter {
    Task child;
    TaskRef ref;
    explicit ChildAwaiter(Task&& c) : child(std::move(c)) {}
    bool await_ready() const { return false; }
    bool await_suspend(Task::Handle parent);
    void await_resume() const {}
};

// Waits for `seconds` of scaled game time: resumes on the first frame at which the time elapsed
// since the wait began has reached it; 0 resumes on the next frame.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const {}
};

// Same, counted in unscaled time (pop-ups that must run while the game time is paused).
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const {}
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const {}
};

// Resumes once the condition holds. It is tested at once: a condition that already holds
// does not suspend the task; otherwise it is tested once per frame.
//
// g++ 12 destroys twice a temporary that is brace-initialised inside a co_await expression
// (aggregates, and lambdas whose captures have destructors). So a lambda written in place must
// capture only references or trivial values ([&], [this], [n]); a lambda that captures a
// shared_ptr or a string is named first:  auto done = [c] { ... }; co_await Until(done);
// The same holds for any struct built with braces in a co_await expression: name it first.
struct Until {
    std::function<bool()> condition;
    template <class F>
    explicit Until(F&& c) : condition(std::forward<F>(c)) {
        using D = std::remove_cvref_t<F>;
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<D> ||
                          std::is_same_v<D, std::function<bool()>>,
                      "name a lambda that captures values with destructors before co_await Until(...)");
    }
    bool await_ready() const { return condition(); }
    void await_suspend(Task::Handle h);
    void await_resume() const {}
};

// Runs the frame tasks of one engine.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a task owned by `owner` (nullptr: owned by the engine) and runs it up to its first wait.
    TaskRef Start(GameObject* owner, Task task);
    // Stops every task owned by this object (called when it is destroyed).
    void StopOwnedBy(const GameObject* owner);
    void StopAll();

    // The start of a frame, before input and hooks: a task they start waits from this frame on.
    void BeginFrame(uint64_t frame, double gameTime, double unscaledTime) {
        _frame = frame;
        _gameTime = gameTime;
        _unscaledTime = unscaledTime;
    }
    // The per-frame phase: resumes every task whose wait is over, in start order.
    void RunFrame(uint64_t frame, double gameTime, double unscaledTime);

    size_t RunningCount() const;
    // True when a running task's owner is `root` or lies below it.
    bool AnyRunningUnder(const GameObject* root) const;

    uint64_t Frame() const { return _frame; }
    double GameTime() const { return _gameTime; }
    double UnscaledTime() const { return _unscaledTime; }
    uint64_t StartedCount() const { return _started; }
    // Moves whenever a task is started, resumed or ends: a frame in which it stays put changed
    // nothing a waiting task can see.
    uint64_t Activity() const { return _activity; }
    // For skipping frames: how many of the coming frames (at most `limit`) resume no task, the
    // clocks moving by these steps a frame as the engine adds them up. Valid only after a frame in which Activity()
    // stayed put: a task waiting for a condition or for another task then waits until something
    // happens, which only a frame that resumes a task, a tween's or an animation's event can do.
    int QuietFrames(float gameStep, float unscaledStep, int limit) const;
    // For skipping frames right after a frame in which something happened: true when the coming
    // frame would resume no task waiting for a condition, for a task that was stopped or for the
    // next frame (the waits that QuietFrames leaves to a frame of their own). Each waiting
    // condition is tested once, in start order, as the coming frame would test it.
    bool NothingWakesNextFrame() const;

private:
    friend class TaskRef;
    friend struct Wait;
    friend struct WaitRealtime;
    friend struct NextFrame;
    friend struct Until;
    friend struct Task::ChildAwaiter;

    enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, Condition, OtherTask };

    struct State {
        // What the frame's walk reads first.
        bool alive = false;
        bool running = false;        // on the call stack right now
        WaitKind wait = WaitKind::None;
        uint32_t gen = 1;
        uint64_t waitFrame = 0;      // frame in which the wait began
        double waitUntil = 0;
        Task::Handle handle;
        bool stopRequested = false;
        bool hasOwner = false;
        ObjRef owner;
        const GameObject* ownerPtr = nullptr;  // identity, still valid while the owner is being destroyed
        bool orphaned = false;       // waits for a task that was stopped: resumes on the next walk
        uint64_t seq = 0;            // start order
        std::function<bool()> condition;
        TaskRef awaited;
        std::vector<TaskRef> waiters;
    };

    State* Get(uint32_t slot, uint32_t gen);
    const State* Get(uint32_t slot, uint32_t gen) const;
    State& StateOf(Task::Handle h) { return _slots[h.promise().slot]; }
    TaskRef RefOf(uint32_t slot) const { return TaskRef(const_cast<Scheduler*>(this), slot, _slots[slot].gen); }
    void Resume(uint32_t slot);
    void Finish(uint32_t slot, bool normalEnd);
    void StopSlot(uint32_t slot);
    void Compact();
    // Every change of a task's wait goes through here, so that the counts below stay right.
    void SetWait(State& st, WaitKind kind);
    size_t Waiting(WaitKind kind) const { return _waiting[static_cast<size_t>(kind)]; }

    // A task a frame's walk looks at, by start order.
    struct WalkEntry {
        uint64_t seq;
        uint32_t slot, gen;
    };
    // Lists a task that waits for the next frame, a condition or a stopped task for the walks.
    void Watch(uint32_t slot);

    // The ends of the waits for time, earliest first: the frame's walk and the frame-skipping
    // question read only the earliest.
    class DueQueue {
    public:
        void Push(double until, uint32_t slot, uint32_t gen);
        // The earliest end of a wait of `kind` still going on (null: none).
        const double* Earliest(const Scheduler& s, WaitKind kind) const;
        // Moves the waits of `kind` that are over at `now` to `into`.
        void TakeDue(Scheduler& s, WaitKind kind, double now, std::vector<WalkEntry>& into);

    private:
        struct Entry {
            double until;
            uint32_t slot, gen;
        };
        // Takes the earliest entry off (the list's room is kept).
        void DropFirst() const;
        // By end from _head on: a new wait mostly ends after the others and goes last.
        mutable std::vector<Entry> _list;
        mutable size_t _head = 0;
    };
    // The first of the coming frames (at most `limit`) whose clock, moving by `step` from `t`,
    // ends a wait until `until`.
    static int FirstDueFrame(const double* until, double t, float step, int limit);

    // By value and in one block: the frame's walk reads the first fields of every waiting task.
    // Code that may start a task (resuming one, ending one) reads a State again afterwards.
    std::vector<State> _slots;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _order;  // live slots in start order
    size_t _ended = 0;  // entries of _order whose task has ended since the last Compact
    uint64_t _frame = 0;
    double _gameTime = 0, _unscaledTime = 0;
    uint64_t _started = 0;
    uint64_t _activity = 0;
    size_t _waiting[6] = {};  // tasks by what they wait for (WaitKind)
    size_t _orphans = 0;      // tasks whose awaited task was stopped, not yet resumed
    DueQueue _dueGame, _dueRealtime;
    std::vector<WalkEntry> _watched;  // tasks waiting for the next frame, a condition or a stopped task
    mutable std::vector<WalkEntry> _testing;  // the waiting conditions NothingWakesNextFrame tests
    std::vector<WalkEntry> _walk;     // the walk under way, by start order
    size_t _walkNext = 0;             // the next entry of _walk to look at
    bool _walking = false;
    uint64_t _walkAt = 0;             // start order of the task the walk is at
};

}  // namespace eng
