// Taps resolved per second, headless: a 9 x 9 board with boxes, every tap on a group, each run
// until the board has settled (falls, refill, flights and effects over).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Config.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/ChipsField.h"
#include "match/GameplayComponent.h"
#include "match/GameplayFieldController.h"
#include "match/MouseController.h"
#include "match/TestTool.h"
#include "platform/headless/HeadlessRunner.h"
#include "presentation/ChipsMap.h"
#include "presentation/ColorsMap.h"
#include "presentation/EasingsMap.h"
#include "presentation/FxMap.h"
#include "presentation/ImageMap.h"
#include "presentation/Prefabs.h"
#include "presentation/PresentationSet.h"
#include "presentation/SoundManager.h"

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

// The board and its controller on a headless engine of their own, as the game sets them up.
struct Board {
    explicit Board(float step) {
        GameMode::Set(UiMode::Tests);
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::EngineOptions o;
        o.Seed = 11;
        engine = std::make_unique<eng::Engine>(std::move(o));
        runner = std::make_unique<eng::HeadlessRunner>(*engine, step);
        auto set = PresentationSet::Install(*engine);
        set.PrefabsMap->Init();
        set.Fx->Init();
        set.Images->Init();
        gameplay = GameplayComponent::Create(*engine);
        set.Chips->Init(gameplay->Chips);
        set.Easings->Init();
        set.Colors->Init();
        set.Sound->Init(true, true);
        set.Root->AddComponent<TestTool>()->Start();
        config = std::make_unique<Config>(*engine);
        auto chips = engine->Res().LoadText("v2/Configs/chips_meta");
        auto targets = engine->Res().LoadText("v2/Configs/targets_meta");
        if (!chips || !targets) throw std::runtime_error("the shipped catalogues are not in the content folders");
        config->SetChipsMeta(ParseJson<OrderedDict<ChipMeta>>(*chips, "chips_meta.json"));
        config->TargetsMeta = ParseJson<std::map<std::string, TargetMeta>>(*targets, "targets_meta.json");
        field.Init(*gameplay, *config);
        controller.Init(field, mouse, *config, nullptr, gameplay->Owner());
        mouse.Listen(*engine);
        level = ParseJson<std::shared_ptr<LevelMeta>>(kLevel, "bench level");
        Restart();
    }
    ~Board() {
        mouse.StopListening();
        ChipsMap::Reset();
        FxMap::Reset();
        ImageMap::Reset();
        ColorsMap::Reset();
        EasingsMap::Reset();
        Prefabs::Reset();
        SoundManager::Reset();
        TestTool::Reset();
    }

    void Restart() {
        controller.FillByData(level);
        controller.PlaceCamera(engine->MainCamera());
        runner->RunUntil([this] { return controller.IsSettled(); }, 10);
    }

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
        const eng::Vec2 screen = engine->MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
        engine->Input().PointerDown(screen);
        engine->Input().PointerUp(screen);
        long frames = 0;
        do {
            runner->Frame();
            ++frames;
        } while (!controller.IsSettled() && frames < 100000);
        return frames;
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::HeadlessRunner> runner;
    GameplayComponent* gameplay = nullptr;
    std::unique_ptr<Config> config;
    ChipsField field;
    MouseController mouse;
    GameplayFieldController controller;
    std::shared_ptr<LevelMeta> level;
};

void BM_TapsResolved(benchmark::State& state) {
    const float step = state.range(0) == 0 ? 1.0f / 60.0f : static_cast<float>(state.range(0)) / 1000.0f;
    Board board(step);
    long frames = 0;
    for (auto _ : state) frames += board.Tap();
    state.counters["taps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/tap"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
// 0: the default step of 1/60 s; 100: a step of 0.1 s.
BENCHMARK(BM_TapsResolved)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
