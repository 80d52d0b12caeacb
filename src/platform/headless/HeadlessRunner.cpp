#include "platform/headless/HeadlessRunner.h"

#include <cmath>

namespace eng {

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    if (condition()) return true;
    long frames = static_cast<long>(std::ceil(maxSeconds / _step - 1e-9));
    for (long i = 0; i < frames; ++i) {
        Frame();
        if (condition()) return true;
    }
    return false;
}

void HeadlessRunner::RunFor(double seconds) {
    long frames = static_cast<long>(std::ceil(seconds / _step - 1e-9));
    for (long i = 0; i < frames; ++i) Frame();
}

void HeadlessRunner::Tap(Vec2 screen) {
    _engine.Input().PointerDown(screen);
    _engine.Input().PointerUp(screen);
}

}  // namespace eng
