#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace m2 {

class Chip;
class ChipMeta;
class GameplayFieldController;
template <class T>
class Cell;

// How the simulator's bot chooses its taps.
enum class SimPolicy { Random, Greedy, Smart };

// "random", "greedy", "smart"; nullopt for anything else.
std::optional<SimPolicy> ParseSimPolicy(const std::string& name);
const char* SimPolicyName(SimPolicy policy);

// One thing a player may tap on a settled board: a group of two or more, or a bomb.
struct SimMove {
    bool Bomb = false;
    // A group: the pieces it removes directly. A bomb: the bombs that go off together.
    int Size = 0;
    // A bomb: what the tap sets off ("vrocket", "bomb", "disco", "bomb-rocket", ...).
    std::string Combo;
    // A bomb whose combination holds a disco: the disco's colour.
    std::string Color;
    // The cells a tap plays this move from: the group's members, or the one bomb.
    std::vector<std::pair<int, int>> Cells;
    // A group: the cells its tap hits besides its members (blockers beside it).
    std::vector<std::pair<int, int>> Hits;
};

// The room the weighing of the moves keeps from turn to turn, so that a turn allocates nothing
// once it has grown.
struct SimBotScratch {
    std::vector<int> FallingTargetRow;
    // A cell holds the stamp of the last move that counted its cover.
    std::vector<uint32_t> Counted;
    uint32_t CountedStamp = 0;
    std::vector<double> Share;
    std::vector<std::pair<const ChipMeta*, bool>> Needed;
};

// The bot of one play. It reads the board and never changes it: its search keeps its own marks
// of what it has looked at, apart from the pieces' visit marks, which the next turn's rules read,
// so a play of its taps replays exactly.
// Its own choices draw from its own generator, never from the game's.
class SimBot {
public:
    SimBot(SimPolicy policy, uint64_t seed) : _policy(policy), _random(seed) {}

    // Every valid move of the board as it stands, each group once, in board order.
    static std::vector<SimMove> FindMoves(GameplayFieldController& controller);

    // The cell to tap next; nullopt when the board offers no move.
    std::optional<std::pair<int, int>> Choose(GameplayFieldController& controller);

    // The cells the smart and greedy bots expect a bomb move to reach, in board order, each with
    // the share of it that is hit (a rocket of either direction counts half of its row and half
    // of its column). The simulator's tests hold it against the board's own explosions.
    static std::vector<std::pair<std::pair<int, int>, double>> Reach(GameplayFieldController& controller, const SimMove& move);

private:
    // Fills _moves from the front; returns how many it found.
    size_t Search(GameplayFieldController& controller);

    SimPolicy _policy;
    eng::Random _random;
    // Kept from turn to turn so that a search allocates nothing once they have grown.
    std::vector<SimMove> _moves;
    // The marks of the search's looks: a cell holds the number of the last look that saw its piece.
    std::vector<uint32_t> _seen;
    uint32_t _look = 0;
    std::vector<char> _inGroup;
    std::vector<Cell<Chip>*> _found;
    // The room of a look's walk.
    std::vector<Cell<Chip>*> _walk;
    std::vector<size_t> _best;
    SimBotScratch _scratch;
};

}  // namespace m2
