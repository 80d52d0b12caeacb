#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace eng {

// Drives an engine at a fixed step with no window: tests, the replay command and the simulator.
class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, float step = 1.0f / 60.0f) : _engine(engine), _step(step) {}

    float StepSeconds() const { return _step; }
    void SetStep(float step) { _step = step; }

    void Frame() { _engine.Step(_step); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until the condition holds, at most maxSeconds of frames; returns whether it held.
    // The condition is tested before the first frame too.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    bool RunUntilEnded(const TaskRef& task, double maxSeconds) {
        return RunUntil([&] { return !task.IsRunning(); }, maxSeconds);
    }
    // Runs frames for a span of game time (rounded up to whole frames).
    void RunFor(double seconds);

    // A tap at a screen point: pointer down and up in the next frame.
    void Tap(Vec2 screen);
    // A tap on a world point through the main camera.
    void TapWorld(Vec3 world) { Tap(_engine.MainCamera().WorldToScreen(world)); }

    Engine& GetEngine() { return _engine; }

private:
    // With the engine's frame skipping on: plays at once the coming frames (at most `left`) in
    // which nothing can happen; returns how many.
    long SkipQuiet(long left);
    static constexpr long kMaxSkip = 600;
    Engine& _engine;
    float _step;
};

}  // namespace eng
