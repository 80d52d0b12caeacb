#pragma once
#include <chrono>

namespace m2 {

class Match2Game;

// Times the game scene's start-up: from the moment the scene is built (after the preloader's own
// wait) to the end of the first frame a player can act in. Used by `match2 play --measure-startup`
// and by the start-up benchmark.
class StartupProbe {
public:
    // The main screen is up with the loading cover gone, or a level is running on the gameplay
    // screen (the tests mode goes straight into the first level).
    static bool Interactive(const Match2Game& game);

    void Begin() { _start = Clock::now(); }
    double ElapsedMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - _start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start = Clock::now();
};

}  // namespace m2
