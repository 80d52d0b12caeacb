// Rendering smoothness of the window game: the heaviest shipped level (the most sprites drawn at
// its start) played in a real window while bomb combinations go off on it. The window's frame
// profile (the one `match2 play --profile-frames FILE` writes) is kept for every frame, and the
// frames from each combination's tap until its board has settled are summed up: logic, render
// and their sum per frame, p50, p99 and worst.
//
// It needs a display: run it under Xvfb (bench/render_smoothness.sh does), or with
// SDL_VIDEODRIVER=dummy for a window without a screen. MATCH2_PROFILE_FRAMES names the CSV file
// (default: bench_render_frames.csv in the working folder); MATCH2_RENDER_SIZE the window size
// (default 540x960).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "app/Match2Game.h"
#include "commands/Screenshot.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/Task.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "platform/sdl/FrameProfiler.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlWindowApp.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiTextMetrics.h"

namespace {

using namespace m2;
namespace fs = std::filesystem;

struct Combination {
    const char* Name;
    const char* First;   // the tapped bomb
    const char* Second;  // the bomb beside it
};
const std::vector<Combination> kCombinations = {
    {"bomb-bomb", "bomb", "bomb"},           {"bomb-rocket", "bomb", "vrocket"},      {"rocket-rocket", "hrocket", "vrocket"},
    {"disco-bomb", "red_disco", "bomb"},     {"disco-rocket", "red_disco", "hrocket"}, {"disco-disco", "red_disco", "green_disco"},
};

// The shipped level of the Tests presentation that draws the most at its start.
int HeaviestLevel(int& sprites) {
    int best = 1;
    sprites = -1;
    for (int level = 1;; ++level) {
        ScreenshotOptions o;
        o.Level = level;
        o.Mode = "tests";
        o.Locale = "en";
        ScreenshotSession session(o, AppOptions{});
        try {
            session.Start();
        } catch (const eng::Error&) {
            break;  // past the last level
        }
        const auto& stats = session.Render().Scene().LastStats();
        const int drawn = stats.Sprites + stats.Particles;
        if (drawn > sprites) {
            sprites = drawn;
            best = level;
        }
    }
    return best;
}

// Two touching cells of plain pieces nearest the board's centre.
std::pair<int, int> CentrePair(const ChipsField& field) {
    std::pair<int, int> best{field.Width() / 2, field.Height() / 2};
    float bestDistance = 1e9f;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x + 1 < field.Width(); ++x) {
            const ChipCell* a = field.GetCell(x, y);
            const ChipCell* b = field.GetCell(x + 1, y);
            if (!a || !b || !a->IsChip() || !b->IsChip() || a->HasBubbleLocker() || b->HasBubbleLocker()) continue;
            const float dx = x + 1 - field.Width() / 2.0f, dy = y + 0.5f - field.Height() / 2.0f;
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                best = {x, y};
            }
        }
    return best;
}

struct Span {
    std::string Name;
    uint64_t From = 0, To = 0;  // engine frames, inclusive
};

// The player's part, as a frame task of the game: from the map into the level, then each
// combination placed beside the board's centre and tapped, one after another.
class Player {
public:
    Player(eng::Engine& engine, Match2Game& game, eng::sdl::SdlWindowApp& window) : _engine(engine), _game(game), _window(window) {}

    eng::Task Play() {
        auto& ui = *_game.UiHierarhy;
        auto mapReady = [&] { return ui::IsShown(ui.Find("MainScreen/PlayBtn")) && !_game.PlayDisabled() && !_engine.Tweens().AnyFiniteRunning(); };
        co_await eng::Until(mapReady);
        const eng::Vec2 play = ui::ScreenPoint(ui.Find("MainScreen/PlayBtn"));
        _engine.Input().PointerDown(play);
        co_await eng::NextFrame();
        _engine.Input().PointerUp(play);
        auto boardReady = [&] { return _game.LevelRunning() && BoardSettled(); };
        co_await eng::Until(boardReady);
        // The level must last through every combination: no move limit, targets out of reach.
        LevelData& data = *_game.Gameplay->LevelData;
        data.RestrictionValue = 100000;
        for (auto& t : data.Targets) t.Count += 100000;

        for (const Combination& c : kCombinations) {
            co_await eng::Wait(0.5);
            const auto [x, y] = CentrePair(*_game.Field);
            _game.Field->CreateChip(c.First, x, y);
            _game.Field->CreateChip(c.Second, x + 1, y);
            co_await eng::NextFrame();
            const eng::Vec2 at = _engine.MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
            Span span;
            span.Name = c.Name;
            span.From = _engine.FrameCount() + 1;
            _engine.Input().PointerDown(at);
            co_await eng::NextFrame();
            _engine.Input().PointerUp(at);
            co_await eng::NextFrame();
            auto settled = [&] { return BoardSettled() || !_game.LevelRunning(); };
            co_await eng::Until(settled);
            span.To = _engine.FrameCount();
            Spans.push_back(span);
            if (!_game.LevelRunning()) break;
        }
        co_await eng::Wait(0.5);
        Done = true;
        _window.RequestQuit();
    }

    std::vector<Span> Spans;
    bool Done = false;

private:
    bool BoardSettled() const {
        const auto& board = *_game.Gameplay;
        return !board.LockMouseDown && board.IsSettled();
    }
    eng::Engine& _engine;
    Match2Game& _game;
    eng::sdl::SdlWindowApp& _window;
};

struct Row {
    uint64_t Frame = 0;
    double Dt = 0, Logic = 0, Render = 0, Present = 0;
};

std::vector<Row> ReadProfile(const fs::path& file) {
    std::vector<Row> rows;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        Row r;
        char comma;
        std::istringstream s(line);
        if (s >> r.Frame >> comma >> r.Dt >> comma >> r.Logic >> comma >> r.Render >> comma >> r.Present) rows.push_back(r);
    }
    return rows;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_HeaviestLevelCombinationsInAWindow(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    const char* sizeText = std::getenv("MATCH2_RENDER_SIZE");
    int width = 540, height = 960;
    if (sizeText) ParseSize(sizeText, width, height);
    const char* profileEnv = std::getenv("MATCH2_PROFILE_FRAMES");
    const fs::path profile = profileEnv ? fs::path(profileEnv) : fs::path("bench_render_frames.csv");

    int drawnAtStart = 0;
    const int level = HeaviestLevel(drawnAtStart);
    std::vector<Span> spans;
    std::string rendererName, videoDriver;
    int frames = 0;
    for (auto _ : state) {
        const fs::path storage = fs::temp_directory_path() / ("match2-bench-render-" + std::to_string(::getpid()));
        fs::create_directories(storage);
        eng::Storage::AtomicWrite(storage / Config::ProfileFile, "{\"LevelIndex\": " + std::to_string(level - 1) + "}");
        eng::EngineOptions eo;
        eo.Seed = 7;
        eo.StorageRoot = storage;
        eng::Engine engine(std::move(eo));
        GameSettings settings;
        settings.Mode = "tests";
        settings.Locale = "en";

        eng::sdl::WindowOptions wo;
        wo.Width = width;
        wo.Height = height;
        wo.VSync = false;  // frames as fast as they can go: the figures are the work of a frame
        wo.ProfileFramesFile = profile;
        wo.MaxFrames = 60 * 600;
        eng::sdl::SdlWindowApp window(wo);
        window.Open();
        eng::sdl::SceneRenderer* scene = window.Scene();
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(scene->Renderer(), &info) == 0) rendererName = info.name;
        // Which OpenGL: under Xvfb it is a software rasteriser (Mesa's llvmpipe) on the CPU.
        using GetString = const unsigned char* (*)(unsigned);
        if (rendererName == "opengl")
            if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
                if (const unsigned char* gl = get(0x1F01 /* GL_RENDERER */)) rendererName += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
        if (const char* d = SDL_GetCurrentVideoDriver()) videoDriver = d;
        ui::UiTextMetrics::SetMeasure([scene](const eng::Text& text, float boxWidth) {
            return scene->MeasureUiText(text, boxWidth, scene->Viewport().Scale);
        });

        Match2Game* game = Match2Game::CreateScene(engine, settings);
        game->Start();
        Player player(engine, *game, window);
        game->StartTask(player.Play());
        frames = window.Run(engine);
        spans = player.Spans;
        if (!player.Done) state.SkipWithError("the play did not finish within its frames");
        ui::UiTextMetrics::SetMeasure(nullptr);
        game->Owner()->Destroy();
        engine.Objects().Purge();
        std::error_code ec;
        fs::remove_all(storage, ec);
    }

    // A frame's time is all it does: logic, drawing and handing the picture to the display (with
    // vsync off nothing waits in there).
    const std::vector<Row> rows = ReadProfile(profile);
    std::vector<double> frame, logic, render, present;
    for (const Span& s : spans) {
        std::vector<double> mine;
        for (const Row& r : rows)
            if (r.Frame >= s.From && r.Frame <= s.To) {
                mine.push_back(r.Logic + r.Render + r.Present);
                frame.push_back(mine.back());
                logic.push_back(r.Logic);
                render.push_back(r.Render);
                present.push_back(r.Present);
            }
        state.counters[s.Name + "_p99_ms"] = Percentile(mine, 0.99);
    }
    state.counters["level"] = level;
    state.counters["drawn_at_start"] = drawnAtStart;
    state.counters["frames"] = frames;
    state.counters["combo_frames"] = static_cast<double>(frame.size());
    for (const auto& [name, values] : {std::pair<const char*, const std::vector<double>*>{"frame", &frame},
                                       {"logic", &logic}, {"render", &render}, {"present", &present}}) {
        const std::string n = name;
        state.counters[n + "_p50_ms"] = Percentile(*values, 0.5);
        state.counters[n + "_p99_ms"] = Percentile(*values, 0.99);
        state.counters[n + "_max_ms"] = values->empty() ? 0 : *std::max_element(values->begin(), values->end());
    }
    state.SetLabel(videoDriver + "/" + rendererName + " " + std::to_string(width) + "x" + std::to_string(height) + " profile " +
                   profile.string());
}
BENCHMARK(BM_HeaviestLevelCombinationsInAWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
