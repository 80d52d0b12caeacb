// Start-up of the game scene headless: from the scene's creation (what the preloader calls once
// its own wait is over) to the end of the first frame a player can act in, on a fresh profile.
// Each iteration is a new engine and a new storage folder; only the scene's start and its frames
// are timed. The prod mode opens on the map, the tests mode goes straight into the first level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameSettings.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "commands/StartupProbe.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessRunner.h"

namespace {

void BM_GameSceneStartup(benchmark::State& state, const std::string& mode) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    const std::filesystem::path storage = std::filesystem::temp_directory_path() / ("match2-bench-startup-" + mode);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(storage);
        eng::EngineOptions o;
        o.StorageRoot = storage;
        o.Seed = 3;
        {
            eng::Engine engine(std::move(o));
            eng::HeadlessRunner runner(engine, 1.0f / 60.0f);
            m2::GameSettings settings;
            settings.Mode = mode;
            settings.Locale = "en";
            m2::HeadlessGame game(engine, runner, settings);
            state.ResumeTiming();
            game.Launch();
            int n = 0;
            do {
                runner.Frame();
                ++n;
            } while (!m2::StartupProbe::Interactive(game.Game()) && n < 600);
            state.PauseTiming();
            if (n >= 600) state.SkipWithError("the game never became interactive");
            frames += n;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(storage);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_GameSceneStartup, prod, std::string("prod"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameSceneStartup, tests, std::string("tests"))->Unit(benchmark::kMillisecond);

}  // namespace
