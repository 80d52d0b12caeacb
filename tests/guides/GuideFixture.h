#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/LevelData.h"
#include "engine/Resources.h"
#include "guides/GuideController.h"
#include "match/GameplayFieldController.h"
#include "ui/UiHint.h"
#include "ui/UiLayout.h"

namespace guidetest {

// The game on the shipped content with a folder of the test's own laid over it (levels and step
// files by name), played through its interface.
class GuideFixture : public testsupport::EngineFixture {
protected:
    GuideFixture() { Restart(); }
    ~GuideFixture() override { _game.reset(); }

    eng::EngineOptions Options(uint64_t seed) override {
        auto o = EngineFixture::Options(seed);
        o.ContentRoots = {_content.Path()};
        for (const auto& root : eng::Resources::DefaultRoots()) o.ContentRoots.push_back(root);
        return o;
    }

    // A file of the Tests presentation's configuration folder ("Guides/0040.json").
    void Content(const std::string& path, const std::string& text) { testsupport::WriteFile(_content.Path() / "v2/Configs" / path, text); }

    // Starts the game on the map at level `number` and plays it from the map's button, the way
    // the player does (the level's guide then starts after the Tests presentation's first seconds).
    m2::HeadlessGame& StartLevel(int number, m2::GameSettings settings = Tests()) {
        testsupport::WriteFile(StoragePath() / "profile.json", R"({"LevelIndex": )" + std::to_string(number - 1) + "}");
        _game.reset();
        _game = std::make_unique<m2::HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        _game->CloseMapPopUps();  // the live events greet the player on the map
        const std::string why = _game->Click("MainScreen/PlayBtn");
        EXPECT_TRUE(why.empty()) << why;
        RunUntil([&] { return Game().LevelRunning() && !Board().LockMouseDown; }, 10, "the level to take taps");
        return *_game;
    }
    static m2::GameSettings Tests() {
        m2::GameSettings s;
        s.Mode = "tests";
        s.Locale = "en";
        return s;
    }

    m2::HeadlessGame& G() { return *_game; }
    m2::Match2Game& Game() { return _game->Game(); }
    m2::GameplayFieldController& Board() { return *Game().Gameplay; }
    m2::GuideController& Guide() { return *Game().GuideController; }
    int Moves() { return Board().LevelData->RestrictionValue; }

    // A step is on screen: the overlay shows and its opening has ended.
    bool StepShown() { return Guide().Mode == m2::GuideMode::Play && m2::ui::IsShown(Guide().ClickReceiverTransform); }
    void WaitStepShown(double seconds = 10) {
        RunUntil([&] { return StepShown(); }, seconds, "the guide step to show");
        Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
    }
    // The guide's objects that would show now (a picture or a text drawn), by path; none while
    // no step and no editor is up.
    std::vector<std::string> GuideShows() {
        std::vector<eng::SpriteRenderer*> sprites;
        std::vector<eng::Text*> texts;
        Guide().Owner()->GetComponentsInChildren(sprites, false);
        Guide().Owner()->GetComponentsInChildren(texts, false);
        std::vector<std::string> shown;
        for (const auto* s : sprites)
            if (s->Tint.a > 0 && s->Owner()->ActiveInHierarchy()) shown.push_back(s->Owner()->Path());
        for (const auto* t : texts)
            if (!t->Value.empty() && t->Owner()->ActiveInHierarchy()) shown.push_back(t->Owner()->Path());
        return shown;
    }
    // Texts of the hints on the guide's canvas.
    std::vector<std::string> GuideHints() {
        std::vector<std::string> out;
        for (eng::GameObject* o : Guide().GuideCanvas->Children())
            if (auto* hint = o->GetComponent<m2::ui::UiHint>()) out.push_back(hint->Label->Value);
        return out;
    }
    void Settle() { RunUntil([&] { return Board().IsSettled(); }, 20, "the turn to end"); }

    // A press and release at a screen point (two frames), whatever stands there.
    void PressAt(eng::Vec2 screen) {
        E().Input().PointerDown(screen);
        Step();
        E().Input().PointerUp(screen);
        Step();
    }
    void PressOn(const eng::GameObject* o) { PressAt(m2::ui::ScreenPoint(o)); }
    // A drag from one screen point to another in a few moves.
    void Drag(eng::Vec2 from, eng::Vec2 to) {
        E().Input().PointerDown(from);
        Step();
        for (int i = 1; i <= 4; ++i) {
            E().Input().PointerMove(from + (to - from) * (i / 4.0f));
            Step();
        }
        E().Input().PointerUp(to);
        Step();
    }
    // A tap on board cell (x, y) and the frames until the turn has ended.
    void TapAndSettle(int x, int y) {
        G().TapCell(x, y);
        Settle();
    }

    // A small board that every test knows: a red square of four at the top left (the red target
    // takes exactly those), a yellow pair at the bottom right with (3, 4) in it; only green and
    // yellow drop in, so the blue target (every blue piece there is) keeps the level going.
    static std::string Level5x5() {
        return R"({"RestrictionType": "moves", "RestrictionValue": 20,
            "TargetsIdCount": [{"TargetId": "red", "Count": 4}, {"TargetId": "blue", "Count": 8}],
            "Field": {"W": 5, "H": 5, "List": [
                ["red", "red", "blue", "blue", "green"],
                ["red", "red", "blue", "blue", "green"],
                ["green", "yellow", "green", "yellow", "blue"],
                ["yellow", "green", "yellow", "green", "blue"],
                ["blue", "blue", "green", "yellow", "yellow"]]},
            "Bubbles": null,
            "GenerateList": [{"Id": "green", "Weight": 1}, {"Id": "yellow", "Weight": 1}],
            "SpecialTargets": null, "MonkeyPaths": null})";
    }

    // A level that ships no guide of its own, so the test's step files are its only ones.
    static constexpr int kLevel = 40;
    static constexpr const char* kName = "0040";

private:
    testsupport::TempDir _content;
    std::unique_ptr<m2::HeadlessGame> _game;
};

}  // namespace guidetest
