#pragma once

namespace m2 {

// The presentation mode. Tests selects the second-generation presentation (configuration folder,
// art and timings); Dev and Prod behave alike everywhere, so code compares against Tests only.
enum class UiMode { Dev = 0, Prod = 1, Tests = 2 };

// The mode of the game running on this thread (the simulator runs one game per thread).
class GameMode {
public:
    static UiMode Current() { return _mode; }
    static void Set(UiMode mode) { _mode = mode; }
    static bool IsTests() { return _mode == UiMode::Tests; }

private:
    static inline thread_local UiMode _mode = UiMode::Tests;
};

}  // namespace m2
