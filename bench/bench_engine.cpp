// Frame-task and tween overhead of the engine layer.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

eng::EngineOptions Options() {
    eng::EngineOptions o;
    o.StorageRoot = std::filesystem::temp_directory_path() / "match2-bench";
    return o;
}

eng::Task TwoWaits() {
    co_await eng::NextFrame();
    co_await eng::Wait(0.02);
}

// Tasks started and run to their end: each waits one frame and then 20 ms.
void BM_TaskStartAndComplete(benchmark::State& state) {
    eng::Engine e(Options());
    auto* owner = e.CreateObject("owner");
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) e.Tasks().Start(owner, TwoWaits());
        e.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_TaskStartAndComplete)->Arg(10)->Arg(100);

// Resuming tasks that wait a frame at a time.
void BM_TaskResume(benchmark::State& state) {
    eng::Engine e(Options());
    auto* owner = e.CreateObject("owner");
    auto forever = []() -> eng::Task {
        while (true) co_await eng::NextFrame();
    };
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.Tasks().Start(owner, forever());
    for (auto _ : state) e.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TaskResume)->Arg(100)->Arg(1000);

// Tweens advanced per second: n objects each moving with a looping tween.
void BM_TweenAdvance(benchmark::State& state) {
    eng::Engine e(Options());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* o = e.CreateObject("o");
        e.Tweens().Move(o, {1, 2, 0}, 0.5f).SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::OutBack);
    }
    for (auto _ : state) e.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenAdvance)->Arg(100)->Arg(1000);

// Tweens created and run to their end, as falls and flights are.
void BM_TweenCreateAndFinish(benchmark::State& state) {
    eng::Engine e(Options());
    auto* o = e.CreateObject("o");
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) e.Tweens().MoveY(o, static_cast<float>(i), 0.05f);
        for (int f = 0; f < 4; ++f) e.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TweenCreateAndFinish);

}  // namespace
