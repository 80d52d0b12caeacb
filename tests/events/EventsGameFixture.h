#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/Json.h"
#include "engine/Resources.h"
#include "events/EventTicks.h"
#include "events/MetagameEventsSystem.h"
#include "match/GameplayFieldController.h"
#include "ui/UiHierarhy.h"

namespace eventstest {

// Boards of one move, tapped in the middle: a group of six reds that makes a rocket and wins, the
// same group one red short of the target (a loss with a rocket; reds fall in, so the level can be
// won), eight reds that make a bomb and win, and three reds that win without a bomb.
enum class Board { RocketWin, RocketLoss, BombWin, PlainWin };

// The whole game on a headless engine, its economy the shipped one with the events of these
// tests and its levels the boards above, played through its interface on a clock the tests move.
// The device's time zone is UTC.
class EventsGame : public testsupport::EngineFixture {
protected:
    EventsGame() {
        auto shipped = eng::Resources(eng::Resources::DefaultRoots()).LoadText("v2/Configs/meta");
        EXPECT_TRUE(shipped.has_value());
        Economy = m2::ParseJsonText(*shipped, "meta.json");
        Economy["ReleaseLevelsCount"] = 12;
        Economy["Restrictions"] = m2::Json::parse(R"({"Max": 0, "AssembleLimits": [], "InifiniteMovesUpTo": 0})");
        // The level-up event from 3 completed levels: two wins in a window of two days, one day off,
        // anchored at midnight.
        Economy["LevelUpEventNew"]["StartLevel"] = 3;
        Economy["LevelUpEventNew"]["TargetsCount"] = 2;
        SetCycle("LevelUpEventNew", 2 * kDay, kDay, 0);
        Economy["LevelUpEventNew"]["CoinsRewards"] = m2::Json::array({70});
        Economy["FirstOfferEvent"]["StartLevel"] = 3;
        SetCycle("FirstOfferEvent", kDay, 0, -1);
        Economy["SpecialOfferEvent"]["StartLevel"] = 3;
        // Rockets, then bombs; open from the first completed level.
        Economy["DailyChallenges"]["LockedLevel"] = 1;
        Economy["DailyChallenges"]["Configs"][0]["TargetCount"] = 2;
        for (int n = 1; n <= 12; ++n) WriteLevel(n, Board::RocketWin);
        Restart();
    }
    ~EventsGame() override { _game.reset(); }

    static constexpr int64_t kDay = 86400;

    eng::EngineOptions Options(uint64_t seed) override {
        auto o = EngineFixture::Options(seed);
        o.ContentRoots = {_content.Path()};
        for (const auto& root : eng::Resources::DefaultRoots()) o.ContentRoots.push_back(root);
        return o;
    }

    void SetCycle(const std::string& event, int64_t duration, int64_t cooldown, int64_t anchor) {
        m2::Json& t = Economy[event]["EventTime"];
        t["Duration"] = duration;
        t["Cooldown"] = cooldown;
        t["StartHourOfDay"] = anchor;
        t["StartDayOfWeek"] = -1;
    }
    void WriteLevel(int number, Board board) {
        const char* rows = board == Board::BombWin ? R"([["red", "red", "red"], ["red", "red", "red"], ["red", "red", "blue"]])"
                           : board == Board::PlainWin ? R"([["blue", "green", "blue"], ["red", "red", "red"], ["green", "blue", "green"]])"
                                                      : R"([["red", "red", "red"], ["red", "red", "red"], ["blue", "green", "blue"]])";
        const int target = board == Board::BombWin ? 8 : board == Board::PlainWin ? 3 : board == Board::RocketLoss ? 7 : 6;
        char name[16];
        std::snprintf(name, sizeof name, "%04d.json", number);
        testsupport::WriteFile(_content.Path() / "v2/Configs/Levels" / name,
                               std::string(R"({"RestrictionType": "moves", "RestrictionValue": 1, "TargetsIdCount": [{"TargetId": "red", "Count": )") +
                                   std::to_string(target) + R"(}], "Field": {"W": 3, "H": 3, "List": )" + rows +
                                   R"(}, "GenerateList": [{"Id": "blue", "Weight": 1}, {"Id": "green", "Weight": 1})" +
                                   (board == Board::RocketLoss ? R"(, {"Id": "red", "Weight": 1})" : "") + "]}");
    }
    void WriteProfile(const std::string& json) { testsupport::WriteFile(StoragePath() / "profile.json", json); }

    // A start of the game with the economy as it stands.
    m2::HeadlessGame& Launch() {
        _game.reset();
        testsupport::WriteFile(_content.Path() / "v2/Configs/meta.json", Economy.dump(2));
        E().Clock().SetLocalOffset(0);
        m2::GameSettings settings;
        settings.Locale = "en";
        settings.CheatsEnabled = Cheats;
        settings.Guides = false;  // the shipped guides are for the shipped levels, not these boards
        _game = std::make_unique<m2::HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        Step();
        return *_game;
    }
    // The game closed now and started again `seconds` later.
    m2::HeadlessGame& Relaunch(int64_t seconds) {
        const auto then = E().Clock().Now() + std::chrono::seconds{seconds};
        _game.reset();
        Restart();
        E().Clock().Set(then);
        return Launch();
    }

    m2::HeadlessGame& G() { return *_game; }
    m2::Match2Game& Game() { return _game->Game(); }
    m2::MetagameEventsSystem& Events() { return Game().Events(); }
    m2::Config& Cfg() { return *Game().Config; }
    std::string Now() { return eng::UtcClock::ToIso(E().Clock().Now()); }
    static std::string Plus(const std::string& iso, int64_t seconds) {
        eng::UtcClock::TimePoint t;
        EXPECT_TRUE(eng::UtcClock::ParseIso(iso, t)) << iso;
        return eng::UtcClock::ToIso(t + std::chrono::seconds{seconds});
    }
    // The clock jumps to an instant (the game sees it at its next second).
    void ClockTo(const std::string& iso) {
        eng::UtcClock::TimePoint t;
        ASSERT_TRUE(eng::UtcClock::ParseIso(iso, t)) << iso;
        E().Clock().Set(t);
    }
    // Game time passing with the wall clock (the engine's clock is frozen by the fixture).
    void Pass(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (i % 60 == 59) MoveClock(1);
            Step();
        }
    }

    void Click(const std::string& path) {
        const std::string why = _game->ClickAndSettle(path);
        ASSERT_TRUE(why.empty()) << why;
    }
    bool Shown(const std::string& path) { return _game->IsShown(path); }
    void WaitShown(const std::string& path, double seconds = 10) {
        RunUntil([&] { return _game->IsShown(path); }, seconds, path + " to show");
        Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
    }
    std::string Text(const std::string& path) {
        eng::GameObject* o = _game->Find(path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->Value : "<no text " + path + ">";
    }
    // Closes the event pop-ups of a map entry, one after another, by their buttons.
    void CloseEntryPopUps() { _game->CloseMapPopUps(); }

    // From the map into the level and through its one tap; a win comes back to the map.
    void PlayLevel() {
        Click("MainScreen/PlayBtn");
        auto& board = *Game().Gameplay;
        RunUntil([&] { return Game().LevelRunning() && !board.LockMouseDown; }, m2::Match2Game::kTestsStartLock + 2, "the board");
        _game->TapCell(1, 1);
    }
    void WinLevel() {
        PlayLevel();
        WaitShown("LevelCompleteNew/Panel/ContinueBtn", 30);
        Click("LevelCompleteNew/Panel/ContinueBtn");
        RunUntil([&] { return Shown("MainScreen") && !Game().PlayDisabled(); }, 20, "the map after the win");
    }
    void LoseLevel() {
        PlayLevel();
        WaitShown("LevelFail/Panel/CloseBtn", 30);
        Click("LevelFail/Panel/CloseBtn");
        WaitShown("ReplayLevel/Panel/Close");
        Click("ReplayLevel/Panel/Close");
        RunUntil([&] { return Shown("MainScreen") && !Game().PlayDisabled(); }, 20, "the map after the loss");
    }

    m2::Json Economy;
    bool Cheats = false;

private:
    testsupport::TempDir _content;
    std::unique_ptr<m2::HeadlessGame> _game;
};

}  // namespace eventstest
