#pragma once
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "engine/Components.h"
#include "presentation/Loc.h"
#include "presentation/SoundManager.h"
#include "ui/UiLayout.h"

namespace uitest {

// A fresh engine with a 1080 x 1920 canvas and a sound manager; pointer input goes through
// the engine's input queue like a player's finger.
class UiFixture : public testsupport::EngineFixture {
protected:
    UiFixture() {
        m2::SoundManager::Reset();
        _canvas = E().CreateObject("Canvas");
        _canvas->AddComponent<eng::Canvas>();
        m2::ui::RectOf(_canvas)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
        _sound = E().CreateObject("Sound")->AddComponent<m2::SoundManager>();
        _sound->Init(true, true);
    }
    ~UiFixture() override {
        m2::SoundManager::Reset();
        m2::Loc::Reset();
    }

    eng::GameObject* Canvas() { return _canvas; }

    void Press(const eng::GameObject* obj) { E().Input().PointerDown(m2::ui::ScreenPoint(obj)); }
    void Release(const eng::GameObject* obj) { E().Input().PointerUp(m2::ui::ScreenPoint(obj)); }
    void Click(const eng::GameObject* obj) {
        Press(obj);
        Step();
        Release(obj);
        Step();
    }
    // A finger drag in canvas pixels (y up), one move per frame; `holdFrames` still frames
    // before lifting the finger (a finger that stops does not fling).
    void Drag(eng::Vec2 fromCanvas, eng::Vec2 byCanvas, int steps = 6, int holdFrames = 0) {
        auto screen = [](eng::Vec2 c) { return eng::Vec2{c.x, 1920 - c.y}; };
        E().Input().PointerDown(screen(fromCanvas));
        Step();
        for (int i = 1; i <= steps; ++i) {
            E().Input().PointerMove(screen(fromCanvas + byCanvas * (static_cast<float>(i) / steps)));
            Step();
        }
        Step(holdFrames);
        E().Input().PointerUp(screen(fromCanvas + byCanvas));
        Step();
    }

    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& p : static_cast<eng::SilentAudio&>(E().Audio()).History) n += p.clip == clip;
        return n;
    }

private:
    eng::GameObject* _canvas = nullptr;
    m2::SoundManager* _sound = nullptr;
};

}  // namespace uitest
