#pragma once
// The board and its controller on a headless engine of their own, set up as the game sets them up
// (m2::BoardRig) with the shipped catalogues: what the benchmarks of turns and taps play on.
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Config.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/BoardRig.h"
#include "platform/headless/HeadlessRunner.h"

namespace benchsupport {

struct BenchBoard {
    // looks: false for a board nobody sees, as the simulator plays it (see eng::EngineOptions::Looks).
    BenchBoard(float step, uint64_t seed, bool looks = true)
        : engine(MakeEngine(seed, looks)), runner(std::make_unique<eng::HeadlessRunner>(*engine, step)),
          config(ShippedCatalogues(*engine)), rig(std::make_unique<m2::BoardRig>(*engine)), field(rig->Field),
          controller(rig->Controller) {
        rig->SetUpAlone(*config, nullptr);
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
    std::unique_ptr<m2::Config> config;
    std::unique_ptr<m2::BoardRig> rig;
    m2::ChipsField& field;
    m2::GameplayFieldController& controller;
    std::shared_ptr<m2::LevelMeta> level;

private:
    static std::unique_ptr<eng::Engine> MakeEngine(uint64_t seed, bool looks) {
        m2::GameMode::Set(m2::UiMode::Tests);
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::EngineOptions o;
        o.Seed = seed;
        o.Looks = looks;
        return std::make_unique<eng::Engine>(std::move(o));
    }

    static std::unique_ptr<m2::Config> ShippedCatalogues(eng::Engine& e) {
        using namespace m2;
        auto c = std::make_unique<Config>(e);
        auto chips = e.Res().LoadText("v2/Configs/chips_meta");
        auto targets = e.Res().LoadText("v2/Configs/targets_meta");
        if (!chips || !targets) throw std::runtime_error("the shipped catalogues are not in the content folders");
        c->SetChipsMeta(ParseJson<OrderedDict<ChipMeta>>(*chips, "chips_meta.json"));
        c->TargetsMeta = ParseJson<std::map<std::string, TargetMeta>>(*targets, "targets_meta.json");
        return c;
    }
};

}  // namespace benchsupport
