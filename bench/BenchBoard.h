#pragma once
// The board and its controller on a headless engine of their own, as the game sets them up with
// the shipped catalogues: what the benchmarks of turns and taps play on.
#include <memory>
#include <stdexcept>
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
#include "presentation/Images.h"
#include "presentation/Prefabs.h"
#include "presentation/PresentationSet.h"
#include "presentation/SoundManager.h"

namespace benchsupport {

struct BenchBoard {
    // looks: false for a board nobody sees, as the simulator plays it (see eng::EngineOptions::Looks).
    BenchBoard(float step, uint64_t seed, bool looks = true) {
        using namespace m2;
        GameMode::Set(UiMode::Tests);
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::EngineOptions o;
        o.Seed = seed;
        o.Looks = looks;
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
    }
    ~BenchBoard() {
        using namespace m2;
        mouse.StopListening();
        PresentationSet::ResetThreadMaps();
        TestTool::Reset();
    }
    BenchBoard(const BenchBoard&) = delete;
    BenchBoard& operator=(const BenchBoard&) = delete;

    // A fresh board of `level`, settled.
    void Fill(double maxSeconds) {
        controller.FillByData(level);
        controller.PlaceCamera(engine->MainCamera());
        runner->RunUntil([this] { return controller.IsSettled(); }, maxSeconds);
    }

    // A press and release on the cell, as the mouse gives them.
    void Press(int x, int y) {
        const eng::Vec2 screen = engine->MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
        engine->Input().PointerDown(screen);
        engine->Input().PointerUp(screen);
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::HeadlessRunner> runner;
    m2::GameplayComponent* gameplay = nullptr;
    std::unique_ptr<m2::Config> config;
    m2::ChipsField field;
    m2::MouseController mouse;
    m2::GameplayFieldController controller;
    std::shared_ptr<m2::LevelMeta> level;
};

}  // namespace benchsupport
