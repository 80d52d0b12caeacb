#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Engine.h"
#include "platform/headless/HeadlessRunner.h"
#include "presentation/FxMap.h"
#include "presentation/PresentationSet.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"

using namespace m2;

namespace {

struct World;

// A ticker that notes its first tick in the world's log (and may make an effect then).
class Probe : public eng::Component {
public:
    World* W = nullptr;
    std::string Name;
    std::function<void()> OnTick;
    void OnAttach() override { GetEngine().AddTicker(this); }
    void Tick(float, float) override;
};

// One turn's worth of effects in a world nobody sees, made either by FxMap::Show or as whole
// effects (CreateSilent), with a log of every frame: whether the board has a task running, the
// sounds in their order among the other tickers' first ticks, and what went on.
struct World {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::HeadlessRunner> runner;
    PresentationSet set;
    eng::GameObject* board = nullptr;
    eng::GameObject* fx = nullptr;
    eng::GameObject* chips = nullptr;
    std::vector<std::string> log;
    bool show = false;
    int made = 0;

    World(bool useShow, bool skipFrames, float step) : show(useShow) {
        PresentationSet::ResetThreadMaps();
        eng::EngineOptions o;
        o.Looks = false;
        engine = std::make_unique<eng::Engine>(std::move(o));
        engine->SetFrameSkipping(skipFrames);
        runner = std::make_unique<eng::HeadlessRunner>(*engine, step);
        set = PresentationSet::Install(*engine);
        board = engine->CreateObject("Gameplay");
        fx = engine->CreateObject("Fx", board);
        chips = engine->CreateObject("Chips", board);
        set.Fx->Init();
        set.Sound->Init(true, true);
        set.Channels->Init();
        set.Sound->CbFxPlayed = [this](const std::string& clip) { Note("sound " + clip); };
    }
    ~World() {
        runner.reset();
        engine.reset();
        PresentationSet::ResetThreadMaps();
    }

    void Note(const std::string& what) {
        log.push_back("frame " + std::to_string(engine->FrameCount()) + ": " + what);
    }

    void Effect(const std::string& name, eng::GameObject* parent) {
        eng::GameObject* made_ = show ? FxMap::Show(name, {1, 2, 0}, parent) : FxMap::CreateSilent(name, {1, 2, 0}, parent);
        if (made_) ++made;
    }
    Probe* AddProbe(const std::string& name, std::function<void()> onTick = nullptr) {
        auto* p = engine->CreateObject("probe", board)->AddComponent<Probe>();
        p->W = this;
        p->Name = name;
        p->OnTick = std::move(onTick);
        return p;
    }

    static eng::Task Turn(World& w) {
        // A group pops: three pieces of one colour and one of another, between two tickers that
        // start ticking on this frame too.
        w.AddProbe("before the group");
        for (int i = 0; i < 3; ++i) w.Effect("blue", w.fx);
        w.Effect("red", w.chips);
        w.Effect("box", w.fx);  // a debris effect: a life without a sound
        w.AddProbe("after the group");
        co_await eng::Wait(0.05);
        // A tween's end pops a piece; a ticker pops one while the frame's ticks run, of the same
        // colour and place as one popped before them: its sound comes a frame later, after the
        // tickers already listed (and sounds again when a frame is longer than the sound's gap).
        eng::GameObject* mover = w.engine->CreateObject("mover");
        w.engine->Tweens().LocalMove(mover, {1, 0, 0}, 0.02f).OnComplete([&w] { w.Effect("green", w.fx); });
        w.Effect("yellow", w.chips);
        w.AddProbe("popping while ticking", [&w] { w.Effect("yellow", w.chips); });
        co_await eng::Wait(0.2);
        // The board is hidden and shown again: whatever effect is still alive sounds again.
        w.board->SetActive(false);
        co_await eng::NextFrame();
        w.Note("hidden");
        w.board->SetActive(true);
        co_await eng::Wait(0.1);
        // A new level takes the effects of the effects' container, not those among the pieces.
        w.Effect("violet", w.fx);
        w.Effect("orange", w.chips);
        co_await eng::NextFrame();
        for (eng::GameObject* child : std::vector<eng::GameObject*>(w.fx->Children())) child->Destroy();
        w.Note("effects taken");
        w.board->SetActive(false);
        co_await eng::NextFrame();
        w.board->SetActive(true);
    }

    void Run() {
        engine->Tasks().Start(nullptr, Turn(*this));
        // As a replay waits for the board to settle: the frames looked at are those stepped.
        bool busy = false;
        runner->RunUntil(
            [&] {
                const bool now = engine->Tasks().AnyRunningUnder(board);
                if (now != busy) Note(now ? "busy" : "settled");
                busy = now;
                return false;
            },
            2.5);
    }
};

void Probe::Tick(float, float) {
    W->Note("first tick of " + Name);
    if (OnTick) OnTick();
    GetEngine().RemoveTicker(this);
}

std::vector<std::string> LogOf(bool show, bool skipFrames, float step, int* made = nullptr) {
    World w(show, skipFrames, step);
    w.Run();
    if (made) *made = w.made;
    return w.log;
}

TEST(UnseenFxTest, AnEffectNotMadeKeepsItsLifeAndItsSoundsFrameForFrame) {
    for (bool skip : {false, true})
        for (float step : {1 / 60.0f, 0.1f}) {
            SCOPED_TRACE(std::string(skip ? "frames skipped" : "every frame") + ", step " + std::to_string(step));
            int shown = -1, whole = -1;
            const auto withShow = LogOf(true, skip, step, &shown);
            const auto withWhole = LogOf(false, skip, step, &whole);
            EXPECT_EQ(withShow, withWhole);
            EXPECT_EQ(shown, 0);  // every one of these is only a life and a sound
            EXPECT_EQ(whole, 10);
            // The log holds what is compared: the first pops' sound between the tickers listed
            // around them, the sound again when the board is shown again, the board kept busy.
            auto at = [&](const std::string& what) {
                for (size_t i = 0; i < withWhole.size(); ++i)
                    if (withWhole[i].find(what) != std::string::npos) return static_cast<int>(i);
                return -1;
            };
            ASSERT_GE(at("first tick of before the group"), 0);
            EXPECT_LT(at("first tick of before the group"), at("sound fx_pop"));
            EXPECT_LT(at("sound fx_pop"), at("first tick of after the group"));
            EXPECT_GT(std::count_if(withWhole.begin(), withWhole.end(),
                                    [](const std::string& s) { return s.find("sound fx_pop") != std::string::npos; }),
                      2);
            EXPECT_GE(at("busy"), 0);
            EXPECT_GT(at("settled"), at("effects taken"));
        }
}

TEST(UnseenFxTest, WhatMoreThanALifeAndASoundIsMadeAsEver) {
    PresentationSet::ResetThreadMaps();
    for (bool looks : {false, true}) {
        eng::EngineOptions o;
        o.Looks = looks;
        eng::Engine engine(std::move(o));
        PresentationSet set = PresentationSet::Install(engine);
        eng::GameObject* board = engine.CreateObject("Gameplay");
        set.Fx->Init();
        set.Sound->Init(true, true);
        set.Channels->Init();
        // Seen, every effect is made; unseen, those whose life ends by their animation's events
        // or that carry a label are made too. An unknown name makes nothing either way.
        EXPECT_EQ(FxMap::Show("blue", {}, board) != nullptr, looks);
        EXPECT_EQ(FxMap::Show(set.Fx->rocketStart, {}, board) != nullptr, looks);
        EXPECT_NE(FxMap::Show(set.Fx->bomb, {}, board), nullptr);
        EXPECT_NE(FxMap::Show(set.Fx->uiOnStar, {}, board), nullptr);
        EXPECT_EQ(FxMap::Show("no_such_effect", {}, board), nullptr);
        // Without a parent it is made, as before.
        EXPECT_NE(FxMap::Show("blue", {}, nullptr), nullptr);
        PresentationSet::ResetThreadMaps();
    }
}

}  // namespace
