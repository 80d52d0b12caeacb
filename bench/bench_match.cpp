// Taps resolved per second, headless: a 9 x 9 board with boxes, every tap on a group, each run
// until the board has settled (falls, refill, flights and effects over). Beside it the same level
// and the same way of choosing taps on a bare rules kernel written only for this comparison: a
// plain array, a flood fill for the group, column gravity and a weighted refill, no views, no
// frame tasks, no tweens. The ratio of the two costs per tap is what the engine's machinery adds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchBoard.h"

namespace {

using namespace m2;

// The shipped catalogue's pieces: four colours, boxes in the board and in the refill.
const char* kLevel = R"({"RestrictionType": "time", "RestrictionValue": 1,
  "TargetsIdCount": [{"TargetId": "red", "Count": 100000}],
  "Field": {"W": 9, "H": 9, "List": [
    ["red", "blue", "green", "yellow", "red", "blue", "green", "yellow", "red"],
    ["blue", "box", "blue", "green", "box", "green", "blue", "box", "blue"],
    ["green", "green", "red", "red", "yellow", "yellow", "red", "red", "green"],
    ["yellow", "red", "box", "blue", "blue", "green", "box", "green", "yellow"],
    ["red", "yellow", "yellow", "green", "box", "green", "yellow", "yellow", "red"],
    ["blue", "box", "red", "red", "blue", "red", "red", "box", "blue"],
    ["green", "blue", "blue", "yellow", "yellow", "yellow", "blue", "blue", "green"],
    ["yellow", "green", "box", "red", "green", "red", "box", "green", "yellow"],
    ["red", "red", "blue", "blue", "green", "blue", "blue", "red", "red"]]},
  "GenerateList": [{"Id": "red", "Weight": 10}, {"Id": "blue", "Weight": 10}, {"Id": "green", "Weight": 10},
                   {"Id": "yellow", "Weight": 10}, {"Id": "box", "Weight": 2}]})";

// The board on the bench level, tapped on its first group again and again.
struct Board : benchsupport::BenchBoard {
    Board(float step, bool looks) : BenchBoard(step, 11, looks) {
        level = ParseJson<std::shared_ptr<LevelMeta>>(kLevel, "bench level");
        Restart();
    }

    void Restart() { Fill(10); }

    // The first plain chip with a neighbour of its colour.
    bool FindGroup(int& gx, int& gy) {
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x) {
                ChipCell* c = field.GetCell(x, y);
                if (!c->IsChip()) continue;
                for (ChipCell* n : {c->Right, c->Bottom})
                    if (n && n->IsChip() && n->Value->Meta == c->Value->Meta) {
                        gx = x;
                        gy = y;
                        return true;
                    }
            }
        return false;
    }

    // One tap on a group, then frames until the board has settled; the frames it took.
    long Tap() {
        int x = 0, y = 0;
        if (!FindGroup(x, y)) {
            Restart();
            FindGroup(x, y);
        }
        Press(x, y);
        long frames = 0;
        do {
            runner->Frame();
            ++frames;
        } while (!controller.IsSettled() && frames < 100000);
        return frames;
    }
};

// ---------------------------------------------------------------- the bare rules kernel

namespace kernel {

constexpr int kW = 9, kH = 9;
// Plain colours 0-3, a box, an empty cell, and the special piece a group of five or more leaves
// (it is never tapped here, as the engine's taps below only choose plain groups).
enum Piece : int8_t { Red, Blue, Green, Yellow, Box, Empty, Special };

struct Board {
    std::array<int8_t, kW * kH> Cells{};
    uint64_t Rng = 0x2545F4914F6CDD1DULL;

    uint32_t Next() {
        Rng ^= Rng << 13;
        Rng ^= Rng >> 7;
        Rng ^= Rng << 17;
        return static_cast<uint32_t>(Rng >> 32);
    }
    // The level's refill weights: 10 for each colour, 2 for a box.
    int8_t Generate() {
        const uint32_t r = Next() % 42;
        return static_cast<int8_t>(r < 40 ? static_cast<int>(r / 10) : static_cast<int>(Box));
    }

    void Fill() {
        static const char* rows[kH] = {"rbgyrbgyr", "bxbgxgbxb", "ggrryyrrg", "yrxbbgxgy", "ryygxgyyr",
                                       "bxrrbrrxb", "gbbyyybbg", "ygxrgrxgy", "rrbbgbbrr"};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const char c = rows[y][x];
                Cells[y * kW + x] = c == 'r' ? Red : c == 'b' ? Blue : c == 'g' ? Green : c == 'y' ? Yellow : Box;
            }
    }

    static bool Plain(int8_t p) { return p >= Red && p <= Yellow; }

    // The engine benchmark's choice: the first plain piece with a right or lower neighbour of its colour.
    bool FindGroup(int& gx, int& gy) const {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int8_t p = Cells[y * kW + x];
                if (!Plain(p)) continue;
                if ((x + 1 < kW && Cells[y * kW + x + 1] == p) || (y + 1 < kH && Cells[(y + 1) * kW + x] == p)) {
                    gx = x;
                    gy = y;
                    return true;
                }
            }
        return false;
    }

    // Removes the group at (x, y), hits the boxes beside it, lets the pieces fall and refills.
    // Returns the group's size.
    int Tap(int x, int y) {
        const int8_t colour = Cells[y * kW + x];
        std::array<int16_t, kW * kH> stack;
        std::array<uint8_t, kW * kH> seen{};
        int top = 0, size = 0;
        stack[top++] = static_cast<int16_t>(y * kW + x);
        seen[y * kW + x] = 1;
        std::array<int16_t, kW * kH> group;
        while (top > 0) {
            const int i = stack[--top];
            group[size++] = static_cast<int16_t>(i);
            const int cx = i % kW, cy = i / kW;
            const int around[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (const auto& n : around) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= kW || n[1] >= kH) continue;
                const int j = n[1] * kW + n[0];
                if (seen[j]) continue;
                if (Cells[j] == colour) {
                    seen[j] = 1;
                    stack[top++] = static_cast<int16_t>(j);
                } else if (Cells[j] == Box) {
                    // A box takes one hit from a group beside it, however many members touch it.
                    seen[j] = 1;
                    Cells[j] = Empty;
                }
            }
        }
        for (int k = 0; k < size; ++k) Cells[group[k]] = Empty;
        if (size >= 5) Cells[y * kW + x] = Special;
        // Gravity: pieces fall inside each column down to the floor or the nearest box; only the
        // top stretch of a column (above every box) is refilled from above.
        for (int cx = 0; cx < kW; ++cx) {
            int write = kH - 1;
            for (int cy = kH - 1; cy >= -1; --cy) {
                if (cy == -1 || Cells[cy * kW + cx] == Box) {
                    if (cy == -1)
                        for (; write >= 0; --write) Cells[write * kW + cx] = Generate();
                    write = cy - 1;
                    continue;
                }
                const int8_t p = Cells[cy * kW + cx];
                if (p == Empty) continue;
                Cells[cy * kW + cx] = Empty;
                Cells[write * kW + cx] = p;
                --write;
            }
        }
        return size;
    }
};

}  // namespace kernel

// The same level and the same choice of taps on the bare kernel; a board without a group starts anew.
void BM_RulesKernelTaps(benchmark::State& state) {
    kernel::Board board;
    board.Fill();
    long removed = 0;
    for (auto _ : state) {
        int x = 0, y = 0;
        if (!board.FindGroup(x, y)) {
            board.Fill();
            board.FindGroup(x, y);
        }
        removed += board.Tap(x, y);
        benchmark::DoNotOptimize(board.Cells);
    }
    state.counters["taps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pieces/tap"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RulesKernelTaps)->Unit(benchmark::kMicrosecond);

void BM_TapsResolved(benchmark::State& state) {
    const float step = state.range(0) == 0 ? 1.0f / 60.0f : static_cast<float>(state.range(0)) / 1000.0f;
    Board board(step, state.range(1) != 0);
    long frames = 0;
    for (auto _ : state) frames += board.Tap();
    state.counters["taps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/tap"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
// First argument, the step: 0 for the game's 1/60 s, else milliseconds. Second: 1 when the board
// is built with its looks (effect sprites, particles, fades), as in a window; 0 when nobody sees
// it, as the simulator plays.
BENCHMARK(BM_TapsResolved)->Args({0, 1})->Args({0, 0})->Args({50, 0})->Args({100, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
