#pragma once
#include "engine/Scene.h"

namespace eng {

// What a part of the game keeps for its whole thread: one `State` per type and thread, made
// fresh by Renew and cleared by Reset. Games, replays and tests each run on a thread of their
// own or one after the other on the same thread: whoever starts clears what the last one left.
template <class State>
class ThreadState {
public:
    static State& Get() { return Slot(); }
    // A fresh state, to fill.
    static State& Renew() {
        Slot() = State{};
        return Slot();
    }
    static void Reset() { Slot() = State{}; }

private:
    static State& Slot() {
        static thread_local State state;
        return state;
    }
};

struct NoThreadState {};

// A component that serves its whole thread (a lookup map, the sound, the designers' values) and
// the state it filled: Instance is the component that began last on the thread, null once it is
// destroyed or reset. A component's files keep their `State` type to themselves and forward
// their Instance and Reset here.
template <class T, class State = NoThreadState>
class ThreadInstance {
public:
    static T* Instance() { return Entries::Get().instance.Get(); }
    static State& Get() { return Entries::Get().state; }
    // `instance` serves the thread from now on, with a fresh state to fill.
    static State& Begin(T* instance) {
        Entry& e = Entries::Renew();
        e.instance = instance;
        return e.state;
    }
    static void Reset() { Entries::Reset(); }

private:
    struct Entry {
        Handle<T> instance;
        State state;
    };
    using Entries = ThreadState<Entry>;
};

}  // namespace eng
