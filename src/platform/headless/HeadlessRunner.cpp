/*
 * Plays a time span as a counted number of fixed steps and fast-forwards stretches the engine
 * reports as quiet. Skipped frames count against the same limit as played ones.
 */
#include "platform/headless/HeadlessRunner.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    if (condition()) return true;
    // The small subtraction absorbs rounding error: a quotient of 3.0000000005 gives 3 frames, not
    // 4.
    long frames = static_cast<long>(std::ceil(maxSeconds / _step - 1e-9));
    for (long i = 0; i < frames; ++i) {
        Frame();
        if (condition()) return true;
        // Frames in which nothing can happen leave the condition as it is.
        i += SkipQuiet(frames - i - 1);
    }
    return false;
}

void HeadlessRunner::RunFor(double seconds) {
    long frames = static_cast<long>(std::ceil(seconds / _step - 1e-9));
    for (long i = 0; i < frames; ++i) {
        Frame();
        // The loop's own increment covers the frame just played, so of 100 frames at most 99 are
        // left to skip after the first.
        i += SkipQuiet(frames - i - 1);
    }
}

long HeadlessRunner::SkipQuiet(long left) {
    if (!_engine.SkipsFrames() || left <= 0) return 0;
    const int n = _engine.QuietFramesAhead(_step, static_cast<int>(std::min<long>(left, kMaxSkip)));
    _engine.SkipQuietFrames(n, _step);
    return n;
}

void HeadlessRunner::Tap(Vec2 screen) {
    _engine.Input().PointerDown(screen);
    _engine.Input().PointerUp(screen);
}

}  // namespace eng
