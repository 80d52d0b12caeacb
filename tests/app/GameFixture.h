#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/Config.h"
#include "engine/Resources.h"

namespace apptest {

// The small configuration of these tests (tests/data/app), laid over the shipped content: its
// economy file and levels replace the shipped ones by name, the rest (catalogues, locales,
// chapters, art) is the game's own.
inline std::filesystem::path DataDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "app"; }

// A fresh game on a headless engine with its own storage folder, played through its interface.
class GameFixture : public testsupport::EngineFixture {
protected:
    GameFixture() { Restart(); }
    ~GameFixture() override { _game.reset(); }

    eng::EngineOptions Options(uint64_t seed) override {
        auto o = EngineFixture::Options(seed);
        o.ContentRoots = {DataDir()};
        for (const auto& root : eng::Resources::DefaultRoots()) o.ContentRoots.push_back(root);
        return o;
    }

    // Builds and starts the game (two frames) with these switches.
    m2::HeadlessGame& StartGame(m2::GameSettings settings = {}) {
        _game.reset();
        _game = std::make_unique<m2::HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        return *_game;
    }
    // Builds and starts the game without running a frame.
    m2::HeadlessGame& LaunchGame(m2::GameSettings settings) {
        _game.reset();
        _game = std::make_unique<m2::HeadlessGame>(E(), Runner(), settings);
        _game->Launch();
        return *_game;
    }
    m2::GameSettings Settings(m2::UiMode mode) {
        m2::GameSettings s;
        s.Mode = mode == m2::UiMode::Tests ? "tests" : mode == m2::UiMode::Dev ? "dev" : "prod";
        s.Locale = "en";
        // Whatever the shipped content holds, these tests play 22 levels (their own file sets
        // the levels 1 to 3, 21 and 22).
        s.LevelsLimit = 22;
        // The test levels are not the shipped ones the shipped guides point at.
        s.Guides = false;
        return s;
    }
    // A new engine on the same storage; the running game goes first.
    void Reboot() {
        _game.reset();
        Restart();
    }
    // Ends the running game and starts it again on the same storage, as a second launch does.
    m2::HeadlessGame& Relaunch(m2::GameSettings settings) {
        Reboot();
        return StartGame(settings);
    }

    m2::HeadlessGame& G() { return *_game; }
    m2::Match2Game& Game() { return _game->Game(); }
    m2::Config& Cfg() { return *Game().Config; }

    void WriteProfile(const std::string& json) {
        std::ofstream(StoragePath() / "profile.json", std::ios::binary) << json;
    }

    // Clicks and fails the test when the press could not reach the object.
    void Click(const std::string& path) {
        const std::string why = _game->Click(path);
        ASSERT_TRUE(why.empty()) << why;
    }
    void ClickAndSettle(const std::string& path, double seconds = 3) {
        const std::string why = _game->ClickAndSettle(path, seconds);
        ASSERT_TRUE(why.empty()) << why;
    }
    // Shown, and its opening animation over (a press lands where the player sees the button).
    void WaitShown(const std::string& path, double seconds = 10) {
        RunUntil([&] { return _game->IsShown(path); }, seconds, path + " to show");
        Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
    }
    // Hidden, and one frame more for the flow that waited on it to go on.
    void WaitHidden(const std::string& path, double seconds = 10) {
        RunUntil([&] { return !_game->IsShown(path); }, seconds, path + " to hide");
        Step();
    }

private:
    std::unique_ptr<m2::HeadlessGame> _game;
};

}  // namespace apptest
