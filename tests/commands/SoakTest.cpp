/*
 * Plays bots over whole levels and checks the board each time it has come to rest. BoardCheck
 * walks the chip and bubble layers, the scene's piece views and the level's counters, and returns
 * its findings as sentences; the test adds the session's errors and a failure to settle, and a
 * single entry ends that play. One ReplaySession per presentation is restarted for each play,
 * whose number decides folder, level, policy and seeds. Within a play the order is settle, check,
 * test for the end, choose, tap, so the starting board is checked too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "commands/Replay.h"
#include "commands/SimBot.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "match/ChipPrefab.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/MegaChip.h"

using namespace m2;

namespace {

// What must hold on the board after every turn, whatever was played: one sentence per problem.
class BoardCheck {
public:
    explicit BoardCheck(ReplaySession& session) : _session(session) {}

    // `movesBefore`: the moves left before the turn; no turn gives moves back.
    std::vector<std::string> Problems(int movesBefore) {
        _problems.clear();
        ChipsField& field = _session.Field();
        // A single piece in its cell makes one entry with count 1, a 2 x 2 piece filling its area
        // one entry with count 4, so the size of the map is the number of pieces, not of occupied
        // cells.
        std::map<const Chip*, int> cells;  // each piece, and the cells it stands in
        for (ChipMatrix* layer : {field.GetMatrix(), field.GetBubbleMatrix()}) {
            if (!layer) continue;
            layer->ForEach([&](ChipCell& cell, int x, int y) {
                const Chip* piece = cell.Value;
                if (!piece) return;
                ++cells[piece];
                const std::string where = std::string(layer == field.GetMatrix() ? "chip" : "bubble") + " cell " +
                                          std::to_string(x) + "," + std::to_string(y);
                if (const auto* big = dynamic_cast<const MegaChip*>(piece)) {
                    // The anchor holds the piece's lowest x and y, and the far edges are
                    // exclusive: a 2 x 2 piece anchored at 1,0 may stand in x 1 to 2 and y 0 to 1,
                    // while cell 3,0 is a problem. The same piece is the value of several cells,
                    // so the exact test for single pieces below cannot be used for it.
                    const ChipCell* anchor = big->Cell;
                    if (!anchor || x < anchor->x || y < anchor->y || x >= anchor->x + big->w || y >= anchor->y + big->h)
                        Problem(where + ": the multi-cell piece " + piece->Meta->Id + " is not anchored over it");
                } else if (piece->Cell != &cell) {
                    Problem(where + ": " + piece->Meta->Id + " points at another cell");
                }
                if (piece->MatchCountLeft < 0) Problem(where + ": " + piece->Meta->Id + " has " + std::to_string(piece->MatchCountLeft) + " hits left");
            });
        }
        for (const auto& [piece, n] : cells) {
            const auto* big = dynamic_cast<const MegaChip*>(piece);
            if (n > (big ? big->w * big->h : 1)) Problem(piece->Meta->Id + " stands in " + std::to_string(n) + " cells");
        }
        // Pieces a monkey stands on are set aside, not destroyed: together with the board they
        // are every piece alive.
        size_t aside = 0;
        const LevelData& level = *_session.Controller().LevelData;
        if (level.MonkeyPaths)
            for (const auto& path : *level.MonkeyPaths)
                if (path.ToReturnBack) {
                    ++aside;
                    if (cells.count(path.ToReturnBack)) Problem("a piece a monkey set aside is on the board too");
                }
        // Equality catches both directions: with 40 pieces on the board and 1 aside, 42 alive
        // means a piece left the board without being destroyed, and 40 alive means a destroyed one
        // is still referred to.
        if (cells.size() + aside != field.LiveChipCount())
            Problem(std::to_string(field.LiveChipCount()) + " pieces are alive, " + std::to_string(cells.size() + aside) +
                    " on the board or set aside");
        CheckViews(field.ChipsContainer(), cells);
        CheckCounters(level, movesBefore);
        return _problems;
    }

private:
    void Problem(std::string p) { _problems.push_back(std::move(p)); }

    // Every piece view in the scene shows a piece that is still on the board.
    void CheckViews(eng::GameObject* obj, const std::map<const Chip*, int>& cells) {
        if (!obj || !obj->ActiveSelf()) return;
        if (auto* view = obj->GetComponent<ChipPrefab>()) {
            // The view does not keep its piece alive, so a failed lock means the piece was
            // destroyed while its view stayed active. A live piece must also point back at this
            // same view, which finds two views claiming one piece.
            auto piece = view->Chip.lock();
            if (!piece) Problem("the view " + obj->Path() + " shows a destroyed piece");
            else if (piece->Instance.Get() != view) Problem("the view " + obj->Path() + " is not its piece's view");
        }
        for (eng::GameObject* child : obj->Children()) CheckViews(child, cells);
    }

    void CheckCounters(const LevelData& level, int movesBefore) {
        if (level.RestrictionValue < 0) Problem("moves left: " + std::to_string(level.RestrictionValue));
        if (level.RestrictionValue > movesBefore)
            Problem("moves rose from " + std::to_string(movesBefore) + " to " + std::to_string(level.RestrictionValue) + " without a purchase");
        for (const auto& t : level.Targets)
            if (t.Count < 0) Problem("target " + t.Id + " counts " + std::to_string(t.Count));
        if (level.SpecialTargetsList)
            for (const auto& s : *level.SpecialTargetsList)
                if (s->Count < 0) Problem("a linked block counts " + std::to_string(s->Count));
    }

    ReplaySession& _session;
    std::vector<std::string> _problems;
};

long long FromEnv(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

// The simulator's bots over every shipped level of both presentations, in turn, until the taps
// are spent: MATCH2_SOAK_TAPS in all (scripts/soak.sh plays a million under the sanitizers);
// MATCH2_SOAK_SHARD=K/N plays the K-th of N interleaved shares.
TEST(SoakTest, EveryTurnOfEveryShippedLevelLeavesTheBoardWhole) {
    const long long budget = FromEnv("MATCH2_SOAK_TAPS", 2500);
    long long shard = 0, shards = 1;
    // K counts from 1 and plays from 0, hence the decrement: 2/4 starts at play 1 and steps by 4,
    // giving plays 1, 5, 9.
    if (const char* s = std::getenv("MATCH2_SOAK_SHARD"); s && std::sscanf(s, "%lld/%lld", &shard, &shards) == 2) --shard;
    const SimPolicy policies[] = {SimPolicy::Random, SimPolicy::Greedy, SimPolicy::Smart};

    struct Folder {
        std::unique_ptr<ReplaySession> Session;
        std::vector<std::shared_ptr<LevelMeta>> Levels;
        std::vector<std::string> Names;
        std::vector<int> Numbers;  // the file's number, for the opening levels' restrictions
    };
    std::vector<Folder> folders;
    for (UiMode mode : {UiMode::Tests, UiMode::Prod}) {
        ReplayOptions o;
        o.Mode = mode;
        o.Looks = false;
        o.KeepEvents = false;
        Folder f;
        f.Session = std::make_unique<ReplaySession>(o, AppOptions{});
        for (const auto& e : f.Session->Engine().Res().List(SaveLoad::ConfigFolder() + "Levels")) {
            f.Names.push_back(SaveLoad::ConfigFolder() + "Levels/" + e.Name + ".json");
            f.Numbers.push_back(std::atoi(e.Name.c_str()));
            f.Levels.push_back(f.Session->ReadLevel("Levels/" + e.Name + ".json"));
        }
        // The level is picked with a modulo by this size, so an empty folder has to stop the test
        // here.
        ASSERT_FALSE(f.Levels.empty());
        folders.push_back(std::move(f));
    }

    long long taps = 0, plays = 0, turns = 0;
    int failures = 0;
    for (long long play = shard; taps < budget && failures < 5; play += shards, ++plays) {
        // Play 0 is the first level of the first folder, play 1 the first of the second, play 2
        // the second of the first. The policy changes only after a folder has been gone through
        // once: with 10 levels, plays 0 to 19 are Random, 20 to 39 Greedy, 40 to 59 Smart, then
        // Random again.
        Folder& f = folders[play % 2];
        const size_t level = static_cast<size_t>(play / 2) % f.Levels.size();
        const SimPolicy policy = policies[(play / 2 / f.Levels.size()) % 3];
        ReplaySession& s = *f.Session;
        // Both seeds come from the play number alone, so a play named in a failure gets the same
        // seeds in whichever share it falls.
        s.Restart(f.Levels[level], f.Numbers[level], 1000 + static_cast<uint64_t>(play));
        SimBot bot(policy, static_cast<uint64_t>(play));
        BoardCheck check(s);
        const std::string name = f.Names[level] + " play " + std::to_string(play) + " (" + SimPolicyName(policy) + ")";
        int moves = s.Controller().LevelData->RestrictionValue;
        for (int tap = 0; taps < budget; ++tap) {
            const bool settled = s.Settle(300);
            std::vector<std::string> problems = check.Problems(moves);
            for (const auto& e : s.TakeErrors()) problems.push_back("error: " + e);
            if (!settled) problems.push_back("the board did not settle");
            ++turns;
            if (!problems.empty()) {
                ++failures;
                ADD_FAILURE() << name << " after tap " << tap << ": " << problems.front() << (problems.size() > 1 ? " (and more)" : "");
                break;
            }
            // Tested after the check, so the turn that ended the level has been checked as well.
            if (!s.End().empty()) break;
            moves = s.Controller().LevelData->RestrictionValue;
            auto move = bot.Choose(s.Controller());
            if (!move) break;
            s.Tap(move->first, move->second);
            ++taps;
        }
    }
    std::printf("soak: %lld taps, %lld turns checked, %lld plays\n", taps, turns, plays);
    EXPECT_GE(taps, budget);
}

}  // namespace
