#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "commands/Replay.h"
#include "core/Config.h"
#include "core/LevelMeta.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"

using namespace m2;

namespace {

// What a level start decides: the assemble limit, the moves and every piece of the board.
struct LevelStart {
    int Limit = 0;
    int Moves = 0;
    std::vector<std::string> Board;  // a row of ids per line, "." for an empty cell
};

LevelStart Read(const GameplayFieldController& controller, const ChipsField& field) {
    LevelStart s;
    s.Limit = controller.BombAssembleLimit;
    s.Moves = controller.LevelData->RestrictionValue;
    for (int y = 0; y < field.Height(); ++y) {
        std::string row;
        for (int x = 0; x < field.Width(); ++x) {
            const ChipCell* c = field.GetMatrix()->GetItemSilent(x, y);
            row += (c && c->Value ? std::string(c->Value->Meta->Id) : std::string(".")) + " ";
        }
        s.Board.push_back(row);
    }
    return s;
}

class LevelStartTest : public testsupport::EngineFixture {
protected:
    // The shipped game at level `number`, started the way the map's play button starts it
    // (no pre-level booster, no streak), with the game's generator seeded just before.
    LevelStart GameStart(int number, uint64_t seed) {
        std::ofstream(StoragePath() / "profile.json", std::ios::binary) << R"({"LevelIndex": )" << number - 1 << "}";
        GameSettings settings;
        settings.Mode = "tests";
        settings.Locale = "en";
        HeadlessGame game(E(), Runner(), settings);
        game.Start();
        E().Rand().Seed(seed);
        game.Game().StartGameplay({false, false, false}, false);
        return Read(*game.Game().Gameplay, *game.Game().Field);
    }
    // The same level replayed as `match2 replay --level Levels/NNNN.json --seed SEED` plays it.
    static LevelStart ReplayStart(int number, uint64_t seed) {
        ReplayOptions o;
        o.LevelFile = "Levels/" + LevelFileName(number) + ".json";
        o.Mode = UiMode::Tests;
        o.Seed = seed;
        ReplaySession session(o, AppOptions{});
        session.Restart(session.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile), seed);
        return Read(session.Controller(), session.Field());
    }
};

// Levels 1 to 5 are restricted in the shipped economy file (level 1 also plays without a move
// limit), level 6 is not: the replay must meet the rules the player meets.
TEST_F(LevelStartTest, TheGameAndTheReplayStartALevelWithTheSameLimitsMovesAndBoard) {
    for (int number : {1, 2, 4, 6}) {
        const LevelStart game = GameStart(number, 77);
        const LevelStart replay = ReplayStart(number, 77);
        EXPECT_EQ(replay.Limit, game.Limit) << "level " << number;
        EXPECT_EQ(replay.Moves, game.Moves) << "level " << number;
        EXPECT_EQ(replay.Board, game.Board) << "level " << number;
        if (number == 1) {
            EXPECT_EQ(game.Moves, GameplayFieldController::kInfiniteMoves);
            EXPECT_LT(game.Limit, 5);  // the first level makes no bomb
        }
        if (number == 6) {
            EXPECT_EQ(game.Limit, GameplayFieldController::kNoAssembleLimit);
        }
    }
}

}  // namespace
