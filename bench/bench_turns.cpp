// The heaviest turns, headless: a double disco on the largest shipped board, a chain of ten
// bombs, and the finale of a level won with 20 moves left. Each iteration is one turn from the tap until the board has settled; besides the time per
// turn it reports the frames a turn takes and the cost of its frames (p99 and worst), which must
// stay well inside a frame's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchBoard.h"
#include "core/LevelData.h"

// Every allocation of the process is counted, so a turn can report how many its frames make.
// (GCC takes the sized delete below for a mismatch once it has inlined the standard allocator.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace m2;
using Clock = std::chrono::steady_clock;

struct FrameCost {
    double Ms = 0;
    long Allocations = 0;
};

// The shipped board of the most cells in the Tests configuration folder.
std::shared_ptr<LevelMeta> LargestShippedLevel(eng::Engine& engine) {
    std::shared_ptr<LevelMeta> best;
    for (int n = 1; n <= 9999; ++n) {
        std::string name = std::to_string(n);
        name = "v2/Configs/Levels/" + std::string(4 - std::min<size_t>(4, name.size()), '0') + name;
        auto text = engine.Res().LoadText(name);
        if (!text) break;
        auto level = ParseJson<std::shared_ptr<LevelMeta>>(*text, name + ".json");
        if (level && level->Field && (!best || level->Field->W * level->Field->H > best->Field->W * best->Field->H)) best = level;
    }
    if (!best) throw std::runtime_error("no shipped level in the content folders");
    // The benchmark's turns must not end the level or run out of moves.
    best->RestrictionType = "moves";
    best->RestrictionValue = 1000000;
    return best;
}

// The largest shipped board at the real 1/60 s step, with bombs placed for each turn.
struct Board : benchsupport::BenchBoard {
    Board() : BenchBoard(1.0f / 60.0f, 5) { level = LargestShippedLevel(*engine); }

    // A fresh board with the given bombs placed, settled.
    void Fill(const std::vector<std::pair<std::pair<int, int>, const char*>>& bombs) {
        BenchBoard::Fill(30);
        for (const auto& [at, id] : bombs) field.CreateChip(id, at.first, at.second);
    }

    // A tap, then frames until the board has settled; each frame's cost is added to `costs`.
    long Turn(int x, int y, std::vector<FrameCost>& costs) {
        Press(x, y);
        return Frames(costs);
    }

    // The finale of a won level with this many moves left, as the level flow starts it, then
    // frames until the board has settled.
    long Finale(int movesLeft, std::vector<FrameCost>& costs) {
        controller.LevelData->RestrictionValue = movesLeft;
        controller.StartTask(controller.ProcessLevelWinFinale());
        return Frames(costs);
    }

    long Frames(std::vector<FrameCost>& costs) {
        long frames = 0;
        do {
            const long a0 = gAllocations.load(std::memory_order_relaxed);
            const auto t0 = Clock::now();
            runner->Frame();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            costs.push_back({ms, gAllocations.load(std::memory_order_relaxed) - a0});
            ++frames;
        } while (!controller.IsSettled() && frames < 100000);
        return frames;
    }

};

void Report(benchmark::State& state, long frames, std::vector<FrameCost>& costs) {
    std::vector<double> ms;
    std::vector<long> allocations;
    for (const auto& c : costs) {
        ms.push_back(c.Ms);
        allocations.push_back(c.Allocations);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(allocations.begin(), allocations.end());
    auto p99 = [](const auto& v) { return v.empty() ? 0.0 : static_cast<double>(v[std::min(v.size() - 1, v.size() * 99 / 100)]); };
    state.counters["frames/turn"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frame_p99_ms"] = p99(ms);
    state.counters["frame_max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["allocs_p50/frame"] = allocations.empty() ? 0.0 : static_cast<double>(allocations[allocations.size() / 2]);
    state.counters["allocs_p99/frame"] = p99(allocations);
    state.counters["allocs_max/frame"] = allocations.empty() ? 0 : static_cast<double>(allocations.back());
}

// Two discos side by side in the middle of the largest board: every cell is visited in one wave.
// With less motion (the player's setting) every effect of the turn is its calm version.
void BM_DiscoDiscoTurn(benchmark::State& state, bool lessMotion) {
    Board board;
    board.engine->ReduceMotion = lessMotion;
    const int cx = board.level->Field->W / 2, cy = board.level->Field->H / 2;
    const std::vector<std::pair<std::pair<int, int>, const char*>> bombs = {{{cx, cy}, "red_disco"}, {{cx + 1, cy}, "green_disco"}};
    std::vector<FrameCost> frameMs;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.Fill(bombs);
        state.ResumeTiming();
        frames += board.Turn(cx, cy, frameMs);
    }
    Report(state, frames, frameMs);
}
BENCHMARK_CAPTURE(BM_DiscoDiscoTurn, full_motion, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DiscoDiscoTurn, less_motion, true)->Unit(benchmark::kMillisecond);

// Ten bombs on a zigzag: no two touch by an edge, each one's square reaches the next, so the tap
// sets off a chain of ten explosions on one counter.
void BM_TenBombChainTurn(benchmark::State& state) {
    Board board;
    const std::pair<int, int> chain[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 1}, {8, 2}, {7, 3}};
    std::vector<std::pair<std::pair<int, int>, const char*>> bombs;
    for (auto at : chain) bombs.push_back({at, "bomb"});
    std::vector<FrameCost> frameMs;
    long frames = 0;
    int explosions = 0;
    board.controller.CbExplosionEvent.Add([&](const std::string&, int) { ++explosions; });
    for (auto _ : state) {
        state.PauseTiming();
        board.Fill(bombs);
        state.ResumeTiming();
        frames += board.Turn(0, 0, frameMs);
    }
    Report(state, frames, frameMs);
    state.counters["explosions/turn"] = static_cast<double>(explosions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenBombChainTurn)->Unit(benchmark::kMillisecond);

// The finale of a level won with 20 moves left: 20 pieces become rockets one after another, then
// every bomb on the board goes off.
void BM_FinaleTwentyMoves(benchmark::State& state) {
    Board board;
    std::vector<FrameCost> frameMs;
    long frames = 0;
    int explosions = 0;
    board.controller.CbExplosionEvent.Add([&](const std::string&, int) { ++explosions; });
    for (auto _ : state) {
        state.PauseTiming();
        board.Fill({});
        state.ResumeTiming();
        frames += board.Finale(20, frameMs);
    }
    Report(state, frames, frameMs);
    state.counters["explosions/turn"] = static_cast<double>(explosions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinaleTwentyMoves)->Unit(benchmark::kMillisecond);

}  // namespace
