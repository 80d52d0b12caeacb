/*
 * Runs the whole game on a test engine, presses its buttons by path and advances its clock to
 * check that comfort switches survive a restart and that the idle hint comes and goes when it
 * should. The first fixture writes a profile, starts the game and waits until the board takes
 * taps, so the idle periods measured afterwards begin from a playable board. The second starts the
 * game with default settings apart from the guides, and compares the same level with and without
 * one. Waiting is done by stepping the engine until a condition holds or a time limit runs out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "core/LevelData.h"
#include "app/HeadlessGame.h"
#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "guides/GuideController.h"
#include "match/MoveHint.h"

using namespace m2;

namespace {

// The player's comforts in the game: the switches kept in the profile, and the idle move hint as
// a player meets it.
class ComfortTest : public apptest::GameFixture {
protected:
    static constexpr const char* kHammer = "GameplayScreen/GameplayBoosters/Booster0";
    GameplayFieldController& Board() { return *Game().Gameplay; }
    MoveHint& Hint() { return *Game().MoveHint; }
    // The profile has to be on disk before the game starts and reads it. A running level may still
    // refuse taps, hence the second wait, whose limit is one second longer than the start lock.
    void StartLevel() {
        WriteProfile(R"({"LevelIndex": 1})");
        StartGame(Settings(UiMode::Tests));
        Click("MainScreen/PlayBtn");
        RunUntil([&] { return Game().LevelRunning(); }, 3, "the level to start");
        RunUntil([&] { return !Board().LockMouseDown; }, Match2Game::kTestsStartLock + 1, "the board to take taps");
    }
    // The end time is fixed once from the engine's clock. The extra second in the limit lets the
    // condition end the wait, not the timeout.
    void Idle(double seconds) {
        const double until = E().Time() + seconds;
        RunUntil([&] { return E().Time() >= until; }, seconds + 1, "time to pass");
    }
    // The piece views' scales at the hint's cells.
    std::vector<float> Scales() {
        // Each hinted cell must hold a piece, because its value is followed without a null check.
        std::vector<float> s;
        for (auto [x, y] : Hint().Cells()) s.push_back(Board().Field->GetMatrix()->GetItemSilent(x, y)->Value->Transform()->LocalScale.x);
        return s;
    }
    // A file that cannot be opened gives an empty string, so a search in it fails and the test
    // with it.
    std::string ProfileText() {
        std::ifstream in(StoragePath() / "profile.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(ComfortTest, EachSwitchIsKeptInTheProfileAndAppliedAgainAtTheNextStart) {
    StartGame(Settings(UiMode::Tests));
    EXPECT_FALSE(E().ReduceMotion);
    EXPECT_FLOAT_EQ(E().UiTextScale, 1);
    EXPECT_TRUE(Game().MoveHint->Enabled) << "the hint is on for a new player";

    Game().SetComfort(Match2Game::Comfort::ReduceMotion, true);
    Game().SetComfort(Match2Game::Comfort::LargerText, true);
    Game().SetComfort(Match2Game::Comfort::MoveHint, false);
    EXPECT_TRUE(E().ReduceMotion);
    EXPECT_FLOAT_EQ(E().UiTextScale, Match2Game::kLargerText);
    // No save is requested here, so the switch itself must have written the file. The search text
    // needs exactly one space after the colon.
    EXPECT_NE(ProfileText().find("\"ReduceMotion\": true"), std::string::npos) << ProfileText();

    Relaunch(Settings(UiMode::Tests));
    EXPECT_TRUE(Cfg().Profile.ReduceMotion);
    EXPECT_TRUE(Cfg().Profile.LargerText);
    EXPECT_FALSE(Cfg().Profile.MoveHint);
    EXPECT_TRUE(E().ReduceMotion);
    EXPECT_FLOAT_EQ(E().UiTextScale, Match2Game::kLargerText);
    EXPECT_FALSE(Game().MoveHint->Enabled);

    Game().SetComfort(Match2Game::Comfort::ReduceMotion, false);
    Relaunch(Settings(UiMode::Tests));
    EXPECT_FALSE(E().ReduceMotion);
    EXPECT_TRUE(Cfg().Profile.LargerText) << "one switch leaves the others";
}

// After six seconds without a tap on a settled board one group pulses, never shrinking its
// pieces, until the next tap puts every piece back at its own size.
TEST_F(ComfortTest, AGroupPulsesAfterSixIdleSecondsUntilTheNextTap) {
    StartLevel();
    // With six idle seconds this stops at 5.5, and the next wait ends at 6.5, so the two checks
    // stand on either side of the threshold.
    Idle(MoveHint::kIdleSeconds - 0.5);
    EXPECT_FALSE(Hint().Showing());
    Idle(1);
    ASSERT_TRUE(Hint().Showing());
    // A copy, so the cells are still known once the tap has ended the hint.
    const auto cells = Hint().Cells();
    ASSERT_GE(cells.size(), 2u);
    const ChipCell* first = Board().Field->GetMatrix()->GetItemSilent(cells[0].first, cells[0].second);
    for (auto [x, y] : cells)
        EXPECT_TRUE(Board().Field->GetMatrix()->GetItemSilent(x, y)->Value->IsSameMeta(first->Value->Meta)) << "one colour";
    const float rest = 1;
    float highest = 0;
    // A single step may catch the pulse near its rest size, so the peak is gathered over sixty
    // steps and needs to reach just half of the full swell.
    for (int i = 0; i < 60; ++i) {
        Step();
        for (float s : Scales()) {
            EXPECT_GE(s, rest - 1e-4f);
            highest = std::max(highest, s);
        }
    }
    EXPECT_GT(highest, rest + MoveHint::kPulseScale / 2) << "it visibly swells";

    const auto pulsing = cells;
    G().TapCell(cells[0].first, cells[0].second);
    Step();
    EXPECT_FALSE(Hint().Showing());
    RunUntil([&] { return Board().IsSettled(); }, 20, "the turn to end");
    for (auto [x, y] : pulsing) {
        const ChipCell* c = Board().Field->GetMatrix()->GetItemSilent(x, y);
        // After the turn a cell may be empty or hold a different piece; whatever is there must be
        // at rest size.
        if (c->Value) {
            EXPECT_FLOAT_EQ(c->Value->Transform()->LocalScale.x, rest);
        }
    }
    // Counted from the settled board: were the idle time counted from the tap, a turn longer than
    // half a second would already bring the hint up here.
    Idle(MoveHint::kIdleSeconds - 0.5);
    EXPECT_FALSE(Hint().Showing()) << "the idle time starts again after the tap";
}

// The hint waits while something else has the player's attention, and never shows when off; once
// the board is the player's again it comes after the idle time.
TEST_F(ComfortTest, TheHintNeverShowsOverAPopUpAnAimedBoosterOrWhenSwitchedOff) {
    struct Case {
        const char* Name;
        std::function<void()> Block, Unblock;
    };
    const std::vector<Case> cases = {
        {"pause pop-up", [this] { ClickAndSettle("GameplayScreen/SettingsBtn"); },
         [this] {
             WaitShown("GameplayPause/Panel/ContinueBtn");
             ClickAndSettle("GameplayPause/Panel/ContinueBtn");
         }},
        {"aimed booster", [this] { Click(kHammer); }, [this] { Click(kHammer); }},
        {"switched off", [this] { Game().SetComfort(Match2Game::Comfort::MoveHint, false); },
         [this] { Game().SetComfort(Match2Game::Comfort::MoveHint, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh game, so a switch or pop-up left by one cannot affect the next.
        Reboot();
        StartLevel();
        c.Block();
        // Twice the idle time, long enough for an unblocked hint to have appeared.
        Idle(MoveHint::kIdleSeconds * 2);
        EXPECT_FALSE(Hint().Showing());
        c.Unblock();
        Idle(MoveHint::kIdleSeconds + 0.5);
        // Shows that the block was what held the hint back, not a board without a group to show.
        EXPECT_TRUE(Hint().Showing());
    }
}

}  // namespace

namespace {

// The shipped game as a new player gets it: the first level starts with its guide.
class ComfortGuideTest : public testsupport::EngineFixture {
protected:
    // The game is built on the fixture's engine, so it is destroyed first; Start keeps the same
    // order before restarting the engine.
    ~ComfortGuideTest() override { _game.reset(); }
    // The returned reference lasts until the next Start, which destroys that game.
    Match2Game& Start(bool guides) {
        _game.reset();
        Restart();
        GameSettings settings;
        settings.Guides = guides;
        _game = std::make_unique<HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        RunUntil([&] { return _game->Game().LevelRunning(); }, 5, "the first level to start");
        return _game->Game();
    }
    void Idle(double seconds) {
        const double until = E().Time() + seconds;
        RunUntil([&] { return E().Time() >= until; }, seconds + 1, "time to pass");
    }
    std::unique_ptr<HeadlessGame> _game;
};

TEST_F(ComfortGuideTest, TheHintWaitsWhileAGuideStepIsRunning) {
    Match2Game& withGuide = Start(true);
    ASSERT_NE(withGuide.GuideController, nullptr);
    // The level counts as running before the start lock ends, so the lock's length is added to the
    // two idle periods.
    Idle(Match2Game::kTestsStartLock + MoveHint::kIdleSeconds * 2);
    // Fatal if no step is running, since a missing hint would then say nothing about guides.
    ASSERT_TRUE(withGuide.GuideController->StepRunning()) << "the first level's guide waits for its tap";
    EXPECT_FALSE(withGuide.MoveHint->Showing());

    // From here withGuide refers to a destroyed game and must not be used.
    Match2Game& without = Start(false);
    Idle(Match2Game::kTestsStartLock + MoveHint::kIdleSeconds * 2);
    EXPECT_TRUE(without.MoveHint->Showing()) << "the same level without its guide shows the hint";
}

}  // namespace
