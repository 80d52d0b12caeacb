#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/Replay.h"
#include "commands/SimBot.h"
#include "commands/SimCommand.h"
#include "commands/SimMerge.h"
#include "commands/SimTune.h"
#include "commands/SimReport.h"
#include "commands/SimRunner.h"
#include "core/Config.h"
#include "core/Json.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "engine/Error.h"
#include "match/AffectedBombsInfo.h"
#include "engine/Storage.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/SoundManager.h"

using namespace m2;

namespace {

std::vector<std::string> ShippedLevels(const char* folder) {
    std::vector<std::string> out;
    const auto dir = std::filesystem::path(MATCH2_CONTENT_DIR) / folder / "Configs" / "Levels";
    if (std::filesystem::exists(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".json") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The visit marks a turn leaves on the board, which the next turn's rules and the bot read: for
// a piece of a colour "v" (marked) or "c", for another piece "V" or "-", "." for no piece.
std::string VisitMarks(ReplaySession& s) {
    std::string marks;
    for (auto& row : s.Field().GetMatrix()->List)
        for (auto& cell : row.List) {
            const Chip* chip = cell.Value;
            if (!chip) marks += '.';
            else if (cell.IsChip()) marks += chip->Visited ? 'v' : 'c';
            else marks += chip->Visited ? 'V' : '-';
        }
    return marks;
}

// What must come out the same for two plays that are the same play.
std::string PlayKey(const SimPlayResult& p) {
    std::ostringstream s;
    s << p.Seed << " " << static_cast<int>(p.Result) << " " << p.MovesLeft << " " << p.Reshuffles << " " << p.Capped << " |";
    for (auto [x, y] : p.Taps) s << " " << x << "," << y;
    s << " |";
    for (const auto& [id, n] : p.TargetsLeft) s << " " << id << "=" << n;
    s << " | " << p.Error;
    return s.str();
}

std::string TapsText(const SimPlayResult& p) {
    std::string s;
    for (auto [x, y] : p.Taps) s += std::to_string(x) + "," + std::to_string(y) + " ";
    return s;
}

// The rules of a pass by the pieces' names, as the board answered them before its catalogue
// entries carried keys: the keyed answers must be these.
bool PassColorByName(const Chip& c, const std::string& color) {
    if (c.Meta->ChangeColor) return c.ChangebleColor == color;
    if (c.MultyColor) return std::find(c.MultyColor->begin(), c.MultyColor->end(), color) != c.MultyColor->end();
    return c.Meta->Subtype == color;
}

bool TestAffectByName(Chip& c, const ChipMeta* origin, bool ignoreVisited = false) {
    if (!ignoreVisited) {
        if (c.Visited) return false;
        if (!c.Meta->Multyvisit) c.Visited = true;
    }
    if (c.MatchCountLeft <= 0) return false;
    if (!origin) return c.Meta->DropByExplosion;
    bool direct = false;
    if (c.Meta->DropDirectly) {
        if (c.Meta->MustMatchType && c.Meta->Type != origin->Type) return false;
        if (c.Meta->MustMatchSubType && !PassColorByName(c, origin->Subtype)) return false;
        direct = true;
    }
    if (c.Meta->DropByNeighbour) return c.Meta->MustMatchSubType ? PassColorByName(c, origin->Subtype) : true;
    return direct;
}

bool SameKindByName(const Chip& c, const ChipMeta* origin) {
    return origin && c.Meta->DropDirectly && c.Meta->Type == origin->Type && c.Meta->Subtype == origin->Subtype;
}

// A tap's group as the board walked it, cell by cell, asking the rules by name.
void WalkByName(std::vector<ChipCell*>& out, ChipCell* cell, const ChipMeta* origin) {
    while (cell) {
        Chip* chip = cell->Value;
        if (!chip || chip->Visited || chip->IsMarkedAsDestroyed() || !TestAffectByName(*chip, origin) ||
            GameplayFieldController::IsChipLockedByBubble(cell))
            return;
        out.push_back(cell);
        if (!SameKindByName(*chip, origin)) return;
        WalkByName(out, cell->Top, origin);
        WalkByName(out, cell->Left, origin);
        WalkByName(out, cell->Bottom, origin);
        cell = cell->Right;
    }
}

// The moves of a board as the bot found them with the walk above from every cell in board order:
// the marks cleared around each look, a lone piece of a colour refused without a look, the marks
// found on the board put back at the end.
std::vector<SimMove> MovesByName(GameplayFieldController& controller) {
    ChipMatrix& m = *controller.Field->GetMatrix();
    std::vector<Chip*> found;
    bool covered = false;
    for (auto& row : m.List)
        for (auto& cell : row.List) {
            if (cell.Value && cell.Value->Visited) {
                found.push_back(cell.Value);
                cell.Value->Visited = false;
            }
            if (cell.BubbleValue()) covered = true;
        }
    auto clearAround = [](ChipCell* c) {
        for (ChipCell* n : {c, c->Top, c->Left, c->Bottom, c->Right})
            if (n && n->Value) n->Value->Visited = false;
    };
    auto alone = [](const ChipCell& cell) {
        const ChipMeta& origin = *cell.Value->Meta;
        for (const ChipCell* n : {cell.Top, cell.Left, cell.Bottom, cell.Right}) {
            const Chip* other = n ? n->Value : nullptr;
            if (!other || !other->Meta->DropDirectly) continue;
            const ChipMeta& meta = *other->Meta;
            if (!(meta.IsChip() && &meta != &origin && meta.MustMatchSubType && !meta.ChangeColor && !other->MultyColor &&
                  meta.Subtype != origin.Subtype))
                return false;
        }
        return true;
    };
    std::vector<SimMove> moves;
    std::vector<char> inGroup(static_cast<size_t>(m.w * m.h), 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            ChipCell* cell = m.GetItemSilent(x, y);
            Chip* chip = cell->Value;
            if (!chip || chip->Cell != cell || chip->Meta->IsHole() || !chip->Meta->DropDirectly ||
                (covered && GameplayFieldController::IsChipLockedByBubble(cell)))
                continue;
            std::vector<ChipCell*> cells;
            SimMove move;
            if (chip->Meta->IsBomb()) {
                controller.AddConnectedBombs(cells, cell);
                for (ChipCell* c : cells) clearAround(c);
                const AffectedBombsInfo info = AffectedBombsInfo::GetInfo(cells);
                move.Bomb = true;
                move.Size = static_cast<int>(cells.size());
                move.Combo = info.ComboName == "rocket" ? chip->Meta->Id : info.ComboName;
                if (info.Bomb1 && info.Bomb1->GetBombType() == BombType::Disco) move.Color = info.Bomb1Color();
                move.Cells.emplace_back(x, y);
                moves.push_back(move);
                continue;
            }
            if (inGroup[y * m.w + x]) continue;
            inGroup[y * m.w + x] = 1;
            if (alone(*cell)) continue;
            WalkByName(cells, cell, chip->Meta);
            chip->Visited = false;
            for (ChipCell* c : cells) {
                Chip* piece = c->Value;
                if (piece->Meta->DropDirectly) ++move.Size;
                if (SameKindByName(*piece, chip->Meta)) {
                    clearAround(c);
                    inGroup[c->y * m.w + c->x] = 1;
                    move.Cells.emplace_back(c->x, c->y);
                } else {
                    piece->Visited = false;
                    move.Hits.emplace_back(c->x, c->y);
                }
            }
            if (move.Size > 1) moves.push_back(move);
        }
    for (Chip* chip : found) chip->Visited = true;
    return moves;
}

std::string MovesText(const std::vector<SimMove>& moves) {
    std::ostringstream s;
    for (const SimMove& m : moves) {
        s << (m.Bomb ? "bomb " + m.Combo + " " + m.Color : "group") << " x" << m.Size << ":";
        for (auto [x, y] : m.Cells) s << " " << x << "," << y;
        s << " hits";
        for (auto [x, y] : m.Hits) s << " " << x << "," << y;
        s << "\n";
    }
    return s.str();
}

class SimTest : public testsupport::EngineFixture {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = _dir.Path() / name;
        testsupport::WriteFile(p, text);
        return p.string();
    }
    // Four colours, a box that a group beside it breaks, a box that turns into a piece the
    // catalogue lacks, the bombs.
    std::string Config() {
        Write("cfg/chips_meta.json", R"({
          "red": {"Type": "chip", "Subtype": "red", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                  "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["red"], "FlyToTarget": {"Type": "Self"}},
          "blue": {"Type": "chip", "Subtype": "blue", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                   "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["blue"], "FlyToTarget": {"Type": "Self"}},
          "green": {"Type": "chip", "Subtype": "green", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                    "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["green"]},
          "yellow": {"Type": "chip", "Subtype": "yellow", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                     "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["yellow"]},
          "box": {"Type": "box", "DropByNeighbour": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 1,
                  "ImageNameList": ["box"]},
          "monkey": {"Type": "hole", "Subtype": "monkey", "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["monkey"]},
          "cursed_box": {"Type": "box", "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["box"],
                         "OnDropTurnInto": {"Id": "ghost"}},
          "vrocket": {"Type": "bomb", "Subtype": "v_rocket", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true, "NeedMatchCount": 1,
                      "ImageNameList": ["vrocket"]},
          "hrocket": {"Type": "bomb", "Subtype": "h_rocket", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true, "NeedMatchCount": 1,
                      "ImageNameList": ["hrocket"]},
          "bomb": {"Type": "bomb", "Subtype": "square_bomb", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true, "NeedMatchCount": 1,
                   "ImageNameList": ["bomb"]},
          "red_disco": {"Type": "bomb", "Subtype": "red_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true, "NeedMatchCount": 1,
                        "ImageNameList": ["red_disco"]},
          "blue_disco": {"Type": "bomb", "Subtype": "blue_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                         "NeedMatchCount": 1, "ImageNameList": ["blue_disco"]},
          "green_disco": {"Type": "bomb", "Subtype": "green_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                          "NeedMatchCount": 1, "ImageNameList": ["green_disco"]},
          "yellow_disco": {"Type": "bomb", "Subtype": "yellow_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                           "NeedMatchCount": 1, "ImageNameList": ["yellow_disco"]}
        })");
        Write("cfg/targets_meta.json", R"({"red": {"ByType": "chip", "BySubtype": "red", "Image": "red"},
          "blue": {"ByType": "chip", "BySubtype": "blue", "Image": "blue"}, "box": {"ByType": "box", "Image": "box"},
          "monkey": {"ByType": "hole", "BySubtype": "monkey", "Image": "monkey"}})");
        return (_dir.Path() / "cfg").string();
    }
    // A level of the four colours with a red target.
    std::string OpenLevel(int moves = 12) {
        return Write("open.json", R"({"RestrictionType": "moves", "RestrictionValue": )" + std::to_string(moves) + R"(,
          "TargetsIdCount": [{"TargetId": "red", "Count": 25}],
          "Field": {"W": 6, "H": 6, "List": [["any", "any", "any", "any", "any", "any"], ["any", "any", "any", "any", "any", "any"],
                                             ["any", "any", "any", "any", "any", "any"], ["any", "any", "any", "any", "any", "any"],
                                             ["any", "any", "any", "any", "any", "any"], ["any", "any", "any", "any", "any", "any"]]},
          "GenerateList": [{"Id": "red", "Weight": 10}, {"Id": "blue", "Weight": 10}, {"Id": "green", "Weight": 10},
                           {"Id": "yellow", "Weight": 10}]})");
    }
    SimOptions SimOf(std::vector<std::string> levels, int plays) {
        SimOptions o;
        o.ConfigDir = Config();
        o.LevelFiles = std::move(levels);
        o.Plays = plays;
        o.Threads = 1;
        o.Seed = 5;
        return o;
    }
    // A session on a level written inline, started and settled.
    std::unique_ptr<ReplaySession> Session(const std::string& levelText) {
        ReplayOptions o;
        o.ConfigDir = Config();
        o.LevelFile = Write("board.json", levelText);
        auto s = std::make_unique<ReplaySession>(o, AppOptions{});
        s->Start(s->ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
        EXPECT_TRUE(s->Settle(30));
        return s;
    }

    testsupport::TempDir _dir;
};

// A fixed board: nothing is drawn while it is read.
const char* kBoard = R"({"RestrictionType": "moves", "RestrictionValue": 9,
  "TargetsIdCount": [{"TargetId": "blue", "Count": 9}],
  "Field": {"W": 5, "H": 4, "List": [["red",    "red",    "red",    "green",  "yellow"],
                                     ["blue",   "box",    "yellow", "green",  "red"],
                                     ["blue",   "blue",   "red",    "yellow", "vrocket"],
                                     ["green",  "yellow", "blue",   "bomb",   "hrocket"]]},
  "GenerateList": [{"Id": "green", "Weight": 1}]})";

TEST_F(SimTest, MovesAreTheGroupsOfTwoOrMoreOnceEachAndEveryBombWithWhatItSetsOff) {
    auto session = Session(kBoard);
    const std::vector<SimMove> moves = SimBot::FindMoves(session->Controller());
    std::set<std::string> seen;
    for (const SimMove& m : moves) {
        std::ostringstream s;
        if (m.Bomb) s << "bomb " << m.Combo << " x" << m.Size << " at " << m.Cells[0].first << "," << m.Cells[0].second;
        else {
            std::vector<std::pair<int, int>> cells = m.Cells;
            std::sort(cells.begin(), cells.end());
            s << "group " << m.Size << ":";
            for (auto [x, y] : cells) s << " " << x << "," << y;
            s << " hits " << m.Hits.size();
        }
        EXPECT_TRUE(seen.insert(s.str()).second) << "twice: " << s.str();
    }
    const std::set<std::string> expected = {
        "group 3: 0,0 1,0 2,0 hits 1",  // the box below is hit
        "group 3: 0,1 0,2 1,2 hits 1",
        "group 2: 3,0 3,1 hits 0",
        // The bomb touches the vertical rocket, the rocket both: each tap sets off the three.
        "bomb bomb-rocket x3 at 3,3",
        "bomb bomb-rocket x3 at 4,2",
        "bomb bomb-rocket x3 at 4,3",
    };
    EXPECT_EQ(seen, expected);
    // The search leaves the pieces' visit marks as it found them.
    std::vector<bool> before;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) before.push_back(session->Field().GetCell(x, y)->Value->Visited);
    SimBot::FindMoves(session->Controller());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(session->Field().GetCell(x, y)->Value->Visited, before[y * 5 + x]) << x << "," << y;
}

// The rules compare catalogue entries by their name keys: over every pair of shipped pieces, each
// in the states a piece takes, and with entries made by hand that have no keys, a pass, a colour
// and a kind answer as the names do.
TEST_F(SimTest, PieceRulesByKeyAnswerAsTheNamesDoForEveryPairOfShippedPieces) {
    std::vector<std::shared_ptr<ChipMeta>> pool;
    for (const char* folder : {"v", "v2"}) {
        const auto file = std::filesystem::path(MATCH2_CONTENT_DIR) / folder / "Configs" / "chips_meta.json";
        for (auto& [id, meta] : ParseJson<OrderedDict<ChipMeta>>(testsupport::ReadFile(file), file.string())) {
            auto entry = std::make_shared<ChipMeta>(meta);
            entry->Init();
            EXPECT_TRUE(entry->TypeKey && entry->SubtypeKey) << id;
            pool.push_back(entry);
            if (std::string(folder) == "v") {
                // The same entry made by hand: no keys, the names are compared.
                auto byHand = std::make_shared<ChipMeta>(*entry);
                byHand->TypeKey = byHand->SubtypeKey = 0;
                pool.push_back(byHand);
            }
        }
    }
    ASSERT_GT(pool.size(), 200u);
    // The states a piece takes: fresh, spent, visited, of several colours (or of none left), of a
    // changeable colour.
    auto setUp = [](Chip& c, const ChipMeta& meta, int state) {
        c.Meta = &meta;
        c.MatchCountLeft = state == 1 ? 0 : 1;
        c.Visited = state == 2;
        c.MultyColor.reset();
        if (state == 3) c.MultyColor = std::vector<std::string>{"red", "violet"};
        if (state == 4) c.MultyColor = std::vector<std::string>{};
        c.ChangebleColor = state == 5 ? "yellow" : "";
    };
    m2::Config config(E());
    Chip keyed, named;
    std::string wrong;
    int affected = 0;
    for (const auto& a : pool)
        for (int state = 0; state < 6; ++state)
            for (size_t b = 0; b <= pool.size(); ++b) {
                const ChipMeta* origin = b < pool.size() ? pool[b].get() : nullptr;
                for (bool ignoreVisited : {false, true}) {
                    setUp(keyed, *a, state);
                    setUp(named, *a, state);
                    const bool byKey = keyed.TestAffect(origin, config, ignoreVisited);
                    const bool byName = TestAffectByName(named, origin, ignoreVisited);
                    affected += byKey;
                    if (byKey != byName || keyed.Visited != named.Visited)
                        wrong += "TestAffect " + a->Id + " state " + std::to_string(state) + " of " + (origin ? origin->Id : "none") + "\n";
                }
                if (keyed.IsSameMeta(origin) != SameKindByName(keyed, origin))
                    wrong += "IsSameMeta " + a->Id + " of " + (origin ? origin->Id : "none") + "\n";
                if (origin && keyed.PassColor(*origin) != PassColorByName(keyed, origin->Subtype))
                    wrong += "PassColor " + a->Id + " state " + std::to_string(state) + " of " + origin->Id + "\n";
                if (wrong.size() > 2000) break;
            }
    EXPECT_EQ(wrong, "");
    EXPECT_GT(affected, 10000);
}

// The bot's search walks the groups with the rules' own walk and takes each look's marks off
// again: on the boards of the shipped levels, turn after turn, it finds the moves that walking
// from every cell by the pieces' names finds, in the same order, and leaves the marks as they were;
// the tap's walk from any piece takes what that walk takes, in its order.
TEST_F(SimTest, TheBotFindsTheMovesAWalkFromEveryCellByNamesFinds) {
    int boards = 0, hits = 0, bombs = 0;
    for (const auto& [folder, mode] : {std::pair{"v2", UiMode::Tests}, std::pair{"v", UiMode::Dev}}) {
        const auto levels = ShippedLevels(folder);
        ASSERT_FALSE(levels.empty());
        for (size_t i = 0; i < levels.size(); i += 3) {
            ReplayOptions r;
            r.LevelFile = levels[i];
            r.Mode = mode;
            r.Seed = 7;
            ReplaySession s(r, AppOptions{});
            s.Start(s.ReadLevel(levels[i]), LevelNumberOfFile(levels[i]));
            ASSERT_TRUE(s.Settle(300)) << levels[i];
            SimBot bot(SimPolicy::Smart, 7);
            for (int turn = 0; turn < 6 && s.End().empty(); ++turn) {
                const std::string marks = VisitMarks(s);
                const std::vector<SimMove> expected = MovesByName(s.Controller());
                ASSERT_EQ(VisitMarks(s), marks);
                const std::vector<SimMove> moves = SimBot::FindMoves(s.Controller());
                EXPECT_EQ(MovesText(moves), MovesText(expected)) << levels[i] << " turn " << turn;
                EXPECT_EQ(VisitMarks(s), marks) << levels[i] << " turn " << turn;
                // The tap's own walk from each piece, on a board without marks, takes and marks what
                // the walk by names takes and marks.
                std::vector<Chip*> markedBefore;
                auto clearMarks = [&](std::vector<Chip*>* keep) {
                    for (auto& row : s.Field().GetMatrix()->List)
                        for (auto& cell : row.List)
                            if (cell.Value && cell.Value->Visited) {
                                if (keep) keep->push_back(cell.Value);
                                cell.Value->Visited = false;
                            }
                };
                clearMarks(&markedBefore);
                for (auto& row : s.Field().GetMatrix()->List)
                    for (auto& cell : row.List) {
                        if (!cell.Value) continue;
                        std::vector<ChipCell*> walked, byName;
                        s.Controller().MathGetAffectedChips(walked, &cell, cell.Value->Meta);
                        const std::string walkedMarks = VisitMarks(s);
                        clearMarks(nullptr);
                        WalkByName(byName, &cell, cell.Value->Meta);
                        EXPECT_EQ(walked, byName) << levels[i] << " turn " << turn << " from " << cell.x << "," << cell.y;
                        EXPECT_EQ(walkedMarks, VisitMarks(s)) << levels[i] << " turn " << turn << " from " << cell.x << "," << cell.y;
                        clearMarks(nullptr);
                    }
                for (Chip* chip : markedBefore) chip->Visited = true;
                ASSERT_EQ(VisitMarks(s), marks);
                ++boards;
                for (const SimMove& m : moves) {
                    hits += !m.Hits.empty();
                    bombs += m.Bomb;
                }
                const auto tap = bot.Choose(s.Controller());
                if (!tap) break;
                s.Tap(tap->first, tap->second);
                ASSERT_TRUE(s.Settle(300)) << levels[i];
            }
        }
    }
    // Boards enough, with groups that hit blockers and with bombs.
    EXPECT_GT(boards, 200);
    EXPECT_GT(hits, 50);
    EXPECT_GT(bombs, 20);
}

TEST_F(SimTest, PoliciesChooseTheirMoves) {
    auto session = Session(R"({"RestrictionType": "moves", "RestrictionValue": 9,
      "TargetsIdCount": [{"TargetId": "blue", "Count": 9}],
      "Field": {"W": 5, "H": 3, "List": [["red",  "red",  "red",   "red",   "yellow"],
                                         ["blue", "blue", "green", "yellow", "green"],
                                         ["yellow", "green", "yellow", "green", "yellow"]]},
      "GenerateList": [{"Id": "green", "Weight": 1}]})");
    GameplayFieldController& c = session->Controller();
    // Greedy: the four reds; smart: the two blues the target needs.
    const auto greedy = SimBot(SimPolicy::Greedy, 1).Choose(c);
    ASSERT_TRUE(greedy);
    EXPECT_EQ(greedy->second, 0);
    const auto smart = SimBot(SimPolicy::Smart, 1).Choose(c);
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->second, 1);
    EXPECT_LT(smart->first, 2);
    // Random: only ever one of the two groups, and both come up.
    std::set<int> rows;
    SimBot random(SimPolicy::Random, 9);
    for (int i = 0; i < 40; ++i) {
        const auto m = random.Choose(c);
        ASSERT_TRUE(m);
        EXPECT_TRUE((m->second == 0 && m->first < 4) || (m->second == 1 && m->first < 2)) << m->first << "," << m->second;
        rows.insert(m->second);
    }
    EXPECT_EQ(rows, (std::set<int>{0, 1}));
}

TEST_F(SimTest, SmartOpensTheMonkeysVineAndGreedyTakesTheBiggerGroup) {
    auto session = Session(R"({"RestrictionType": "moves", "RestrictionValue": 9,
      "TargetsIdCount": [{"TargetId": "monkey", "Count": 1}],
      "Field": {"W": 4, "H": 3, "List": [["monkey", "yellow", "yellow", "yellow"],
                                         ["blue",   "blue",   "green",  "yellow"],
                                         ["red",    "green",  "red",    "green"]]},
      "GenerateList": [{"Id": "green", "Weight": 1}],
      "MonkeyPaths": [{"Path": [{"x": 0, "y": 0}, {"x": 0, "y": 1}, {"x": 0, "y": 2}]}]})");
    GameplayFieldController& c = session->Controller();
    // The two blues free the cell the monkey walks into next; the four yellows only count pieces.
    const auto smart = SimBot(SimPolicy::Smart, 1).Choose(c);
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->second, 1);
    EXPECT_LT(smart->first, 2);
    const auto greedy = SimBot(SimPolicy::Greedy, 1).Choose(c);
    ASSERT_TRUE(greedy);
    EXPECT_TRUE(greedy->second == 0 || *greedy == std::make_pair(3, 1)) << greedy->first << "," << greedy->second;
}

TEST_F(SimTest, SmartSetsOffTouchingBombsOverTargetsAndGreedyWhatReachesMost) {
    auto session = Session(R"({"RestrictionType": "moves", "RestrictionValue": 9,
      "TargetsIdCount": [{"TargetId": "red", "Count": 9}],
      "Field": {"W": 5, "H": 3, "List": [["red",    "red",     "blue",    "green",  "bomb"],
                                         ["yellow", "green",   "green",   "yellow", "green"],
                                         ["red",    "vrocket", "hrocket", "red",    "red"]]},
      "GenerateList": [{"Id": "green", "Weight": 1}]})");
    GameplayFieldController& c = session->Controller();
    // The touching rockets make a cross: tapped at (1, 2) it takes the row of reds and the red above.
    const auto smart = SimBot(SimPolicy::Smart, 1).Choose(c);
    ASSERT_TRUE(smart);
    EXPECT_EQ(*smart, std::make_pair(1, 2));
    // Seven cells for the cross from either rocket, four for the lone bomb, two for any group.
    const auto greedy = SimBot(SimPolicy::Greedy, 1).Choose(c);
    ASSERT_TRUE(greedy);
    EXPECT_EQ(greedy->second, 2);
    EXPECT_TRUE(greedy->first == 1 || greedy->first == 2) << greedy->first;
}

TEST_F(SimTest, PlaysOnOneSessionAreThePlaysOfNewSessionsAndOfAnyThreadCount) {
    SimOptions o;
    for (const auto& f : ShippedLevels("v2"))
        for (const char* name : {"0004.json", "0019.json", "0020.json"})
            if (std::filesystem::path(f).filename() == name) o.LevelFiles.push_back(f);
    ASSERT_EQ(o.LevelFiles.size(), 3u);
    o.Plays = 3;
    o.Threads = 1;
    o.Seed = 5;
    const SimRun one = RunSimPlays(o, AppOptions{});
    ASSERT_EQ(one.Plays.size(), 9u);
    for (const SimPlayResult& p : one.Plays) {
        ASSERT_NE(p.Result, SimPlayResult::Outcome::Failed) << p.Error;
        EXPECT_FALSE(p.Taps.empty());
        EXPECT_EQ(p.Seed, SimPlaySeed(o.Seed, p.Level, p.Play));
    }
    // Every play again, each on a session of its own.
    std::vector<std::shared_ptr<LevelMeta>> metas;
    {
        ReplayOptions r;
        r.LevelFile = o.LevelFiles.front();
        ReplaySession reader(r, AppOptions{});
        for (const auto& f : o.LevelFiles) metas.push_back(reader.ReadLevel(f));
    }
    for (const SimPlayResult& p : one.Plays) {
        SimPlayResult again = PlaySimLevel(o, AppOptions{}, o.LevelFiles[p.Level], *metas[p.Level], p.Seed, SimBotSeed(p.Seed));
        EXPECT_EQ(PlayKey(again), PlayKey(p)) << o.LevelFiles[p.Level] << " play " << p.Play;
    }
    o.Threads = 3;
    const SimRun three = RunSimPlays(o, AppOptions{});
    ASSERT_EQ(three.Plays.size(), one.Plays.size());
    for (size_t i = 0; i < one.Plays.size(); ++i) EXPECT_EQ(PlayKey(three.Plays[i]), PlayKey(one.Plays[i])) << i;
    EXPECT_EQ(three.Threads, 3);
}

TEST_F(SimTest, APlayIsTheReplayOfItsSeedAndTaps) {
    SimOptions o = SimOf({OpenLevel()}, 2);
    const SimRun run = RunSimPlays(o, AppOptions{});
    for (const SimPlayResult& p : run.Plays) {
        ASSERT_NE(p.Result, SimPlayResult::Outcome::Failed) << p.Error;
        ReplayOptions r;
        r.ConfigDir = o.ConfigDir;
        r.LevelFile = o.LevelFiles[0];
        r.Seed = p.Seed;
        r.Step = o.Step;
        r.Taps = TapsText(p);
        r.Json = true;
        std::ostringstream out, err;
        ASSERT_EQ(RunReplay(r, AppOptions{}, out, err), 0) << err.str();
        const Json j = Json::parse(out.str());
        EXPECT_EQ(j["end"], p.Result == SimPlayResult::Outcome::Win ? Json("win") : Json("lose"));
        EXPECT_EQ(j["targets"][0]["Count"].get<int>(), p.TargetsLeft.at(0).second);
    }
}

TEST_F(SimTest, AFailedPlayIsReportedAsAReplayScriptThatFailsTheSameWayAndTheRunGoesOn) {
    const std::string cursed = Write("cursed.json", R"({"RestrictionType": "moves", "RestrictionValue": 5,
      "TargetsIdCount": [{"TargetId": "red", "Count": 30}],
      "Field": {"W": 3, "H": 2, "List": [["red", "red", "cursed_box"], ["blue", "blue", "blue"]]},
      "GenerateList": [{"Id": "red", "Weight": 1}, {"Id": "blue", "Weight": 1}]})");
    SimOptions o = SimOf({cursed, OpenLevel()}, 2);
    const SimRun run = RunSimPlays(o, AppOptions{});
    ASSERT_EQ(run.Plays.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        const SimPlayResult& p = run.Plays[i];
        ASSERT_EQ(p.Result, SimPlayResult::Outcome::Failed);
        EXPECT_EQ(p.Taps.size(), 1u);
        EXPECT_NE(p.Error.find("after tap 1"), std::string::npos) << p.Error;
        EXPECT_NE(p.Error.find("ghost"), std::string::npos) << p.Error;
        // The script replays the failure.
        const std::string script = SimReplayScript(o, p);
        EXPECT_EQ(script.rfind("# match2 replay --level " + cursed + " --seed " + std::to_string(p.Seed), 0), 0u) << script;
        ReplayOptions r;
        r.ConfigDir = o.ConfigDir;
        r.LevelFile = cursed;
        r.Seed = p.Seed;
        r.Step = o.Step;
        r.ScriptFile = Write("failed.txt", script);
        std::ostringstream out, err;
        EXPECT_EQ(RunReplay(r, AppOptions{}, out, err), 2);
        EXPECT_NE(err.str().find("ghost"), std::string::npos) << err.str();
    }
    // The other level still played, on a session built anew after the failures.
    for (int i = 2; i < 4; ++i) EXPECT_NE(run.Plays[i].Result, SimPlayResult::Outcome::Failed) << run.Plays[i].Error;

    std::ostringstream out, err;
    EXPECT_EQ(RunSim(o, AppOptions{}, "", false, out, err), 1);
    EXPECT_NE(out.str().find("failed: " + cursed + " play 0 seed"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  tap "), std::string::npos) << out.str();
}

TEST_F(SimTest, APlayThatNeverSettlesIsReportedWithItsTaps) {
    SimOptions o = SimOf({OpenLevel()}, 1);
    // Longer than the new board takes to settle, shorter than any turn.
    o.SettleLimit = 0.3;
    const SimRun run = RunSimPlays(o, AppOptions{});
    ASSERT_EQ(run.Plays.size(), 1u);
    const SimPlayResult& p = run.Plays[0];
    EXPECT_EQ(p.Result, SimPlayResult::Outcome::Failed);
    EXPECT_NE(p.Error.find("did not settle"), std::string::npos) << p.Error;
    EXPECT_EQ(p.Taps.size(), 1u);
}

// The simulator keeps no events and counts the reshuffle sound instead; a replay keeps them all.
TEST_F(SimTest, ASessionCountsOneSoundWhetherOrNotItKeepsEvents) {
    for (bool keep : {true, false}) {
        ReplayOptions o;
        o.ConfigDir = Config();
        o.LevelFile = OpenLevel();
        o.KeepEvents = keep;
        ReplaySession s(o, AppOptions{});
        s.CountSound("lvl_booster_shuffle");
        s.Start(s.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
        ASSERT_TRUE(s.Settle(30));
        SoundManager* sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        const size_t before = s.Events().size();
        sound->PlayFx(sound->lvl_booster_shuffle);
        sound->PlayFx(sound->lvl_booster_col);
        sound->PlayFx(sound->lvl_booster_shuffle);
        EXPECT_EQ(s.CountedSounds(), 2) << keep;
        EXPECT_EQ(s.Events().size() - before, keep ? 3u : 0u);
        // A new play on the session counts anew.
        s.Restart(s.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile), 3);
        EXPECT_EQ(s.CountedSounds(), 0);
    }
}

TEST_F(SimTest, ALevelWithoutAMoveLimitStopsAfterTheTapLimit) {
    const std::string endless = Write("endless.json", R"({"RestrictionType": "time", "RestrictionValue": 1,
      "TargetsIdCount": [{"TargetId": "red", "Count": 100000}],
      "Field": {"W": 4, "H": 4, "List": [["any", "any", "any", "any"], ["any", "any", "any", "any"],
                                         ["any", "any", "any", "any"], ["any", "any", "any", "any"]]},
      "GenerateList": [{"Id": "red", "Weight": 1}, {"Id": "blue", "Weight": 1}]})");
    SimOptions o = SimOf({endless}, 1);
    o.MaxTaps = 6;
    const SimRun run = RunSimPlays(o, AppOptions{});
    const SimPlayResult& p = run.Plays.at(0);
    EXPECT_EQ(p.Result, SimPlayResult::Outcome::Lose) << p.Error;
    EXPECT_TRUE(p.Capped);
    EXPECT_EQ(p.Taps.size(), 6u);
}

// A level of two moves that needs more: lost as any level but the first, won as the first,
// whose moves are endless; the simulator knows the level by its file's number.
TEST_F(SimTest, TheFirstLevelIsPlayedWithTheGamesEndlessMoves) {
    Config();
    Write("cfg/meta.json", R"({"Restrictions": {"Max": 6, "InifiniteMovesUpTo": 1, "AssembleLimits": [{"upTo": 1, "limit": 4}]}})");
    std::ifstream in(OpenLevel(2));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SimOptions o = SimOf({Write("levels/0001.json", text), Write("levels/0002.json", text)}, 2);
    const SimRun run = RunSimPlays(o, AppOptions{});
    ASSERT_EQ(run.Plays.size(), 4u);
    for (const SimPlayResult& p : run.Plays) {
        ASSERT_NE(p.Result, SimPlayResult::Outcome::Failed) << p.Error;
        if (p.Level == 0) {
            EXPECT_EQ(p.Result, SimPlayResult::Outcome::Win);
            EXPECT_GT(p.Taps.size(), 2u);
            EXPECT_EQ(p.MovesLeft, GameplayFieldController::kInfiniteMoves - static_cast<int>(p.Taps.size()));
        } else {
            EXPECT_EQ(p.Result, SimPlayResult::Outcome::Lose);
            EXPECT_EQ(p.Taps.size(), 2u);
        }
    }
}

// The bots weigh a bomb by the cells they expect it to reach. For every bomb and combination that
// goes off as one explosion, those are the cells the board's own explosion reaches, here on a
// board with walls that stop rockets, boxes beside the colour a disco clears, a locked and a
// clouded piece of that colour: the bot cannot drift from the rules.
TEST_F(SimTest, TheBotsExpectEveryBombToReachTheCellsTheBoardsExplosionReaches) {
    Write("bcfg/chips_meta.json", R"({
      "red": {"Type": "chip", "Subtype": "red", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
              "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["red"]},
      "blue": {"Type": "chip", "Subtype": "blue", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
               "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["blue"]},
      "wall": {"Type": "wall", "BlockRocket": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 2,
               "ImageNameList": ["wall", "wall_2"]},
      "box": {"Type": "box", "DropByNeighbour": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 2,
              "ImageNameList": ["box", "box_2"]},
      "lock": {"Type": "bubble", "BubbleLayer": true, "BubbleLocker": true, "DropByNeighbour": true, "DropByExplosion": true,
               "NeedMatchCount": 1, "ImageNameList": ["bubble"]},
      "cloud": {"Type": "cloud", "BubbleLayer": true, "Cloud": true, "DropByExplosion": true, "NeedMatchCount": 1,
                "ImageNameList": ["cloud"]},
      "vrocket": {"Type": "bomb", "Subtype": "v_rocket", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                  "NeedMatchCount": 1, "ImageNameList": ["vrocket"]},
      "red_disco": {"Type": "bomb", "Subtype": "red_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                    "NeedMatchCount": 1, "ImageNameList": ["red_disco"]}
    })");
    Write("bcfg/targets_meta.json", R"({"red": {"ByType": "chip", "BySubtype": "red", "Image": "red"}})");
    ReplayOptions o;
    o.ConfigDir = (_dir.Path() / "bcfg").string();
    o.LevelFile = Write("walls.json", R"({"RestrictionType": "moves", "RestrictionValue": 9,
      "TargetsIdCount": [{"TargetId": "red", "Count": 9}],
      "Field": {"W": 7, "H": 7, "List": [
        ["blue", "red",  "blue", "blue", "blue", "red",  "blue"],
        ["blue", "box",  "blue", "wall", "blue", "blue", "blue"],
        ["red",  "blue", "blue", "blue", "blue", "wall", "red"],
        ["blue", "wall", "blue", "vrocket", "blue", "blue", "blue"],
        ["blue", "blue", "red",  "box",  "blue", "red",  "blue"],
        ["red",  "blue", "blue", "blue", "wall", "blue", "red"],
        ["blue", "blue", "red_disco", "blue", "blue", "red", "blue"]]},
      "Bubbles": {"W": 7, "H": 7, "List": [
        [null, null, null, null, null, null, null], [null, null, null, null, null, null, null],
        [null, null, null, null, null, null, "lock"], [null, null, null, null, null, null, null],
        [null, null, null, null, null, null, null], [null, null, null, null, null, null, null],
        [null, null, null, null, null, "cloud", null]]},
      "GenerateList": [{"Id": "blue", "Weight": 1}]})");
    ReplaySession s(o, AppOptions{});
    s.Start(s.ReadLevel(o.LevelFile), 0);
    GameplayFieldController& c = s.Controller();
    ChipMatrix& m = *s.Field().GetMatrix();
    using Cells = std::set<std::pair<int, int>>;
    auto botReach = [&](const SimMove& move) {
        Cells out;
        for (const auto& [cell, share] : SimBot::Reach(c, move)) out.insert(cell);
        return out;
    };
    const char* ids[] = {"vrocket", "hrocket", "bomb", "bomb-bomb", "rocket-rocket", "bomb-rocket", "disco-disco"};
    const std::pair<int, int> centres[] = {{3, 3}, {0, 0}, {6, 2}, {2, 5}};
    for (const char* id : ids)
        for (auto [x, y] : centres) {
            SimMove move;
            move.Bomb = true;
            move.Size = 1;
            move.Combo = id;
            move.Cells = {{x, y}};
            Cells board;
            c.ForEachByExplosion(m, id, nullptr, m.GetItemSilent(x, y), [&](ChipCell* cell) { board.insert({cell->x, cell->y}); });
            EXPECT_EQ(botReach(move), board) << id << " at " << x << "," << y;
        }
    // A lone colour bomb: the free pieces of its colour and the blockers beside them.
    SimMove disco;
    disco.Bomb = true;
    disco.Size = 1;
    disco.Combo = "disco";
    disco.Color = "red";
    disco.Cells = {{2, 6}};
    c.ClearFlagVisited();
    std::vector<ChipCell*> hit;
    c.MathGetExplosionAffectedChips(hit, "disco", &s.Catalogues().GetChipMeta("red_disco"), m.GetItemSilent(2, 6));
    Cells board;
    for (ChipCell* cell : hit) board.insert({cell->x, cell->y});
    EXPECT_TRUE(board.count({1, 1}) && !board.count({6, 2}) && !board.count({5, 6})) << "the box is hit, the locked and clouded reds are not";
    EXPECT_EQ(botReach(disco), board);
}

TEST_F(SimTest, WilsonIntervalOfWins) {
    struct Case {
        int Wins, Plays;
        double Low, High;
    };
    const Case cases[] = {{0, 0, 0, 1}, {0, 10, 0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1}, {80, 100, 0.7112, 0.8666}};
    for (const Case& c : cases) {
        const auto [low, high] = WilsonInterval(c.Wins, c.Plays);
        EXPECT_NEAR(low, c.Low, 1e-4) << c.Wins << "/" << c.Plays;
        EXPECT_NEAR(high, c.High, 1e-4) << c.Wins << "/" << c.Plays;
    }
}

TEST_F(SimTest, SummaryCountsWinsMovesLeftTheBestTwentiethTargetsAtALossAndReshuffles) {
    SimOptions o;
    o.LevelFiles = {"a.json"};
    SimRun run;
    // 40 plays: 30 wins with 1..30 moves left, 9 losses, 1 failure.
    for (int i = 0; i < 40; ++i) {
        SimPlayResult p;
        p.Play = i;
        p.Reshuffles = i % 2;
        p.Taps.resize(10);
        if (i < 30) {
            p.Result = SimPlayResult::Outcome::Win;
            p.MovesLeft = i + 1;
        } else if (i < 39) {
            p.Result = SimPlayResult::Outcome::Lose;
            p.TargetsLeft = {{"red", i - 29}, {"box", 2}};
        } else {
            p.Result = SimPlayResult::Outcome::Failed;
        }
        run.Add(p, true);
    }
    const auto s = SummarizeSimRun(o, run).at(0);
    EXPECT_EQ(s.Plays, 40);
    EXPECT_EQ(s.Wins, 30);
    EXPECT_EQ(s.Losses, 9);
    EXPECT_EQ(s.Failed, 1);
    EXPECT_NEAR(s.WinRate, 30.0 / 39, 1e-12);
    ASSERT_TRUE(s.MovesLeftMean);
    EXPECT_NEAR(*s.MovesLeftMean, 15.5, 1e-12);
    // The best 5% of 39 decided plays are two: 30 and 29 moves left.
    ASSERT_TRUE(s.MovesLeftBest5);
    EXPECT_NEAR(*s.MovesLeftBest5, 29.5, 1e-12);
    ASSERT_TRUE(s.TargetsLeftAtLoss);
    ASSERT_EQ(s.TargetsLeftAtLoss->size(), 2u);
    EXPECT_EQ((*s.TargetsLeftAtLoss)[0].first, "red");
    EXPECT_NEAR((*s.TargetsLeftAtLoss)[0].second, 5.0, 1e-12);
    EXPECT_NEAR((*s.TargetsLeftAtLoss)[1].second, 2.0, 1e-12);
    EXPECT_NEAR(s.ReshufflesPerPlay, 0.5, 1e-12);

    // Without a win there are no moves at a win, and the best plays are losses with none left.
    SimRun losses;
    for (auto p : run.Plays) {
        if (p.Result == SimPlayResult::Outcome::Win) {
            p.Result = SimPlayResult::Outcome::Lose;
            p.TargetsLeft = {{"red", 1}, {"box", 0}};
        }
        losses.Add(p, false);
    }
    const auto lost = SummarizeSimRun(o, losses).at(0);
    EXPECT_FALSE(lost.MovesLeftMean);
    EXPECT_EQ(lost.MovesLeftBest5, 0.0);
    EXPECT_EQ(lost.WinRate, 0.0);
}

TEST_F(SimTest, CommandWritesOneJsonLinePerPlayAndAJsonReport) {
    SimOptions o = SimOf({OpenLevel()}, 3);
    o.Threads = 2;
    const std::string lines = (_dir.Path() / "plays.jsonl").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSim(o, AppOptions{}, lines, true, out, err), 0) << err.str();
    const Json report = Json::parse(out.str());
    ASSERT_EQ(report["levels"].size(), 1u);
    const Json& level = report["levels"][0];
    EXPECT_EQ(level["plays"], 3);
    EXPECT_EQ(level["wins"].get<int>() + level["losses"].get<int>(), 3);
    EXPECT_LE(level["winRate95"][0].get<double>(), level["winRate"].get<double>());
    EXPECT_GE(level["winRate95"][1].get<double>(), level["winRate"].get<double>());
    EXPECT_EQ(report["run"]["threads"], 2);
    EXPECT_GT(report["run"]["playsPerSecond"].get<double>(), 0);
    EXPECT_TRUE(report["failures"].empty());

    std::ifstream in(lines);
    std::vector<Json> plays;
    for (std::string line; std::getline(in, line);) plays.push_back(Json::parse(line));
    ASSERT_EQ(plays.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plays[i]["play"], i);
        EXPECT_EQ(plays[i]["seed"].get<uint64_t>(), SimPlaySeed(o.Seed, 0, i));
        EXPECT_TRUE(plays[i]["result"] == "win" || plays[i]["result"] == "lose");
        // The taps are in the form `match2 replay --taps` reads.
        EXPECT_FALSE(plays[i]["taps"].get<std::string>().empty());
        EXPECT_NO_THROW(ParseReplayTaps(plays[i]["taps"].get<std::string>()));
    }
}

TEST_F(SimTest, BadInputIsRefusedWithExitCodeTwo) {
    std::ostringstream out, err;
    SimOptions none = SimOf({}, 3);
    EXPECT_EQ(RunSim(none, AppOptions{}, "", false, out, err), 2);
    EXPECT_NE(err.str().find("no level"), std::string::npos);
    SimOptions missing = SimOf({(_dir.Path() / "nowhere.json").string()}, 3);
    err.str("");
    EXPECT_EQ(RunSim(missing, AppOptions{}, "", false, out, err), 2);
    EXPECT_NE(err.str().find("nowhere.json"), std::string::npos) << err.str();
    SimOptions badStep = SimOf({OpenLevel()}, 3);
    badStep.Step = 0;
    EXPECT_EQ(RunSim(badStep, AppOptions{}, "", false, out, err), 2);
    SimOptions badFile = SimOf({OpenLevel()}, 1);
    err.str("");
    EXPECT_EQ(RunSim(badFile, AppOptions{}, (_dir.Path() / "no" / "dir" / "x.jsonl").string(), false, out, err), 2);
    EXPECT_NE(err.str().find("--jsonl"), std::string::npos) << err.str();

    std::filesystem::create_directories(_dir.Path() / "empty");
    EXPECT_THROW(ListSimLevels((_dir.Path() / "empty").string(), "", UiMode::Tests, AppOptions{}), eng::Error);
}

TEST_F(SimTest, LevelsOfAFolderOnDiskOrInThePackagedConfiguration) {
    Write("set/b.json", "{}");
    Write("set/a.json", "{}");
    Write("set/notes.txt", "");
    const auto onDisk = ListSimLevels((_dir.Path() / "set").string(), "", UiMode::Tests, AppOptions{});
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(std::filesystem::path(onDisk[0]).filename(), "a.json");
    const auto packaged = ListSimLevels("Levels", "", UiMode::Tests, AppOptions{});
    EXPECT_EQ(packaged.size(), ShippedLevels("v2").size());
    EXPECT_EQ(packaged.front(), "Levels/0001.json");
}

// The default step is chosen so that plays come out as at 1/60 s: the same board, moves,
// targets, score and stars after every tap, on shipped levels of both configuration folders.
// The simulator leaves out the looks and may be given a larger step: neither may change a play.
// Without the looks, and skipping the frames in which nothing can happen, every tap leaves the
// board, the targets and the events (sounds, assemblies, explosions, in their order) as the
// game's own 1/60 s with its looks does; at a larger step the boards stay the same.
TEST_F(SimTest, WithoutTheLooksAndAtLargerStepsShippedLevelsPlayAsTheGameDoes) {
    EXPECT_DOUBLE_EQ(kSimDefaultStep, 1.0 / 60.0);
    EXPECT_FALSE(SimOptions{}.Looks);
    for (const auto& [folder, mode] : {std::pair{"v2", UiMode::Tests}, std::pair{"v", UiMode::Dev}}) {
        const auto levels = ShippedLevels(folder);
        ASSERT_FALSE(levels.empty());
        for (size_t i = 0; i < levels.size(); i += 5) {
            auto play = [&](double step, bool looks, bool events, std::vector<std::pair<int, int>>& taps, bool choose,
                            bool skip = false) {
                ReplayOptions r;
                r.SkipFrames = skip;
                r.LevelFile = levels[i];
                r.Mode = mode;
                r.Seed = 11;
                r.Step = step;
                r.Looks = looks;
                ReplaySession s(r, AppOptions{});
                s.Start(s.ReadLevel(levels[i]), LevelNumberOfFile(levels[i]));
                EXPECT_TRUE(s.Settle(300));
                SimBot bot(SimPolicy::Smart, 3);
                std::vector<std::string> out;
                for (size_t t = 0; s.End().empty() && t < (choose ? 12 : taps.size()); ++t) {
                    if (choose) {
                        const auto m = bot.Choose(s.Controller());
                        if (!m) break;
                        taps.push_back(*m);
                    }
                    s.Tap(taps[t].first, taps[t].second);
                    EXPECT_TRUE(s.Settle(300));
                    Json j = s.Snapshot();
                    if (!events) j.erase("events");
                    out.push_back(j.dump() + " marks " + VisitMarks(s));
                }
                // What is heard is kept once, in the events: nothing piles up in the audio backend.
                const auto* audio = dynamic_cast<const eng::SilentAudio*>(&s.Engine().Audio());
                EXPECT_TRUE(audio && audio->History.empty());
                EXPECT_FALSE(s.Events().empty());
                // Frame skipping jumps over most of a turn's frames.
                EXPECT_EQ(s.Engine().SkippedFrames() > s.Engine().FrameCount() / 4, skip) << s.Engine().SkippedFrames();
                return out;
            };
            std::vector<std::pair<int, int>> taps;
            const auto game = play(1.0 / 60.0, true, true, taps, true);
            EXPECT_FALSE(game.empty()) << levels[i];
            // As the simulator plays: no looks, skipping the frames in which nothing can happen.
            EXPECT_TRUE(SimOptions{}.SkipFrames);
            EXPECT_EQ(play(kSimDefaultStep, false, true, taps, false, true), game) << levels[i];
            const auto boards = play(1.0 / 60.0, true, false, taps, false);
            EXPECT_EQ(play(0.05, false, false, taps, false), boards) << levels[i];
        }
    }
}

}  // namespace

// A board nobody sees does not walk its groups for the hints at the end of a turn, yet leaves the
// marks that walk leaves, on levels whose covers lock pieces of a colour too.
TEST_F(SimTest, ATurnLeavesTheSameVisitMarksWithAndWithoutTheLooks) {
    for (const char* name : {"0005.json", "0010.json"}) {
        const std::string level = (std::filesystem::path(MATCH2_CONTENT_DIR) / "v2" / "Configs" / "Levels" / name).string();
        std::vector<std::pair<int, int>> taps;
        auto play = [&](bool looks) {
            ReplayOptions r;
            r.LevelFile = level;
            r.Mode = UiMode::Tests;
            r.Seed = 5;
            r.Looks = looks;
            r.SkipFrames = !looks;
            ReplaySession s(r, AppOptions{});
            s.Start(s.ReadLevel(level), LevelNumberOfFile(level));
            EXPECT_TRUE(s.Settle(300));
            SimBot bot(SimPolicy::Smart, 5);
            std::vector<std::string> out{VisitMarks(s)};
            for (size_t t = 0; s.End().empty() && t < (looks ? 10 : taps.size()); ++t) {
                if (looks) {
                    const auto m = bot.Choose(s.Controller());
                    if (!m) break;
                    taps.push_back(*m);
                }
                s.Tap(taps[t].first, taps[t].second);
                EXPECT_TRUE(s.Settle(300));
                out.push_back(VisitMarks(s));
            }
            return out;
        };
        const auto seen = play(true);
        ASSERT_GT(seen.size(), 3u) << level;
        EXPECT_NE(seen.front().find('c'), std::string::npos) << level << ": no covered piece of a colour";
        EXPECT_EQ(play(false), seen) << level;
    }
}

// The shards of a run play its plays once each, and their reports add up to the report of the
// whole run, failed plays and their replay scripts included; a run keeps each play's record only
// when asked.
TEST_F(SimTest, ProgressCountsEachPlayOnceAndEachLevelWhenItsLastPlayEnds) {
    struct Case {
        const char* Name;
        int Plays, Threads, Shard, Shards;
        long long Count;
        // The levels done once the first level's plays are all done on one thread, else -1.
        long long LevelsAfterTheFirst;
    };
    const std::vector<Case> cases = {
        {"one thread", 3, 1, 0, 1, 6, 1},
        {"three threads", 3, 3, 0, 1, 6, -1},
        // The first shard of two plays only the first level's play: the second level is done from the start.
        {"a shard without the second level", 1, 1, 0, 2, 1, 2},
    };
    const std::string level = OpenLevel(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SimOptions o = SimOf({level, level}, c.Plays);
        o.Threads = c.Threads;
        o.ShardIndex = c.Shard;
        o.ShardCount = c.Shards;
        std::vector<ProgressCounts> told;
        o.Progress = [&told](const ProgressCounts& counts) { told.push_back(counts); };
        const SimRun run = RunSimPlays(o, AppOptions{});
        ASSERT_EQ(static_cast<long long>(told.size()), c.Count);
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].Done, static_cast<long long>(i + 1));
            EXPECT_EQ(told[i].Total, c.Count);
            ASSERT_TRUE(told[i].Levels);
            EXPECT_EQ(told[i].Levels->second, 2);
            if (i > 0) {
                EXPECT_GE(told[i].Levels->first, told[i - 1].Levels->first);
            }
        }
        EXPECT_EQ(told.back().Levels->first, 2);
        if (c.LevelsAfterTheFirst >= 0) {
            EXPECT_EQ(told[static_cast<size_t>(c.Plays) - 1].Levels->first, c.LevelsAfterTheFirst);
        }
        EXPECT_EQ(run.PlayCount(), c.Count);
    }
}

TEST_F(SimTest, ShardsOfARunMergeIntoTheReportOfTheWholeRun) {
    const std::string cursed = Write("cursed.json", R"({"RestrictionType": "moves", "RestrictionValue": 5,
      "TargetsIdCount": [{"TargetId": "red", "Count": 30}],
      "Field": {"W": 3, "H": 2, "List": [["red", "red", "cursed_box"], ["blue", "blue", "blue"]]},
      "GenerateList": [{"Id": "red", "Weight": 1}, {"Id": "blue", "Weight": 1}]})");
    const std::string open9 = Write("open9.json", *eng::Storage::ReadText(OpenLevel(9)));
    SimOptions o = SimOf({OpenLevel(6), cursed, open9}, 4);
    std::ostringstream whole, wholeJson, err;
    ASSERT_EQ(RunSim(o, AppOptions{}, "", false, whole, err), 1) << err.str();
    ASSERT_EQ(RunSim(o, AppOptions{}, "", true, wholeJson, err), 1) << err.str();

    o.KeepPlays = false;
    const SimRun unkept = RunSimPlays(o, AppOptions{});
    EXPECT_TRUE(unkept.Plays.empty());
    EXPECT_EQ(unkept.PlayCount(), 12);
    EXPECT_EQ(unkept.Failures.size(), 4u);

    std::vector<std::string> files;
    std::set<std::pair<size_t, int>> played;
    for (int k = 0; k < 5; ++k) {
        SimOptions shard = o;
        shard.ShardIndex = k;
        shard.ShardCount = 5;
        shard.KeepPlays = true;
        for (const SimPlayResult& p : RunSimPlays(shard, AppOptions{}).Plays) EXPECT_TRUE(played.insert({p.Level, p.Play}).second);
        std::ostringstream json;
        RunSim(shard, AppOptions{}, "", true, json, err);
        files.push_back(Write("shard" + std::to_string(k) + ".json", json.str()));
    }
    EXPECT_EQ(played.size(), 12u);

    std::ostringstream merged, mergedJson;
    std::reverse(files.begin(), files.end());  // any order
    EXPECT_EQ(RunSimMerge(files, false, merged, err), 1) << err.str();
    ASSERT_EQ(RunSimMerge(files, true, mergedJson, err), 1) << err.str();
    // Only the run's line differs: its time and threads are the shards' together.
    auto withoutRunLine = [](const std::string& text) { return text.substr(0, text.rfind("run: ")); };
    EXPECT_EQ(withoutRunLine(merged.str()), withoutRunLine(whole.str()));
    EXPECT_NE(merged.str().find("failed: " + cursed + " play 3 seed"), std::string::npos) << merged.str();
    Json a = Json::parse(wholeJson.str()), b = Json::parse(mergedJson.str());
    for (Json* j : {&a, &b}) {
        for (const char* key : {"seconds", "threads", "tapsPerSecond", "playsPerSecond"}) (*j)["run"].erase(key);
        for (Json& f : (*j)["failures"]) f.erase("seconds");
    }
    EXPECT_EQ(a.dump(1), b.dump(1));

    // Shards that do not make one run are refused, naming the file.
    std::ostringstream out;
    auto refused = [&](const std::vector<std::string>& list, const std::string& why) {
        err.str("");
        EXPECT_EQ(RunSimMerge(list, false, out, err), 2) << why;
        EXPECT_NE(err.str().find(why), std::string::npos) << err.str();
    };
    refused({files[0], files[1], files[2], files[3]}, "shard 1/5 is missing");
    refused({files[0], files[0]}, "is also " + files[0]);
    SimOptions other = o;
    other.Seed = 6;
    other.ShardIndex = 1;
    other.ShardCount = 5;
    std::ostringstream otherJson;
    RunSim(other, AppOptions{}, "", true, otherJson, err);
    refused({files[4], Write("other.json", otherJson.str())}, "a shard of another run");
    refused({files[4], Write("broken.json", R"({"levels": [], "failures": [], "run": {"policy": "smart"}})")}, "broken.json: run.mode missing");
    EXPECT_EQ(ParseSimShard("3/8"), std::make_pair(2, 8));
    for (const char* bad : {"0/3", "4/3", "3", "a/b", "1/2/3"}) EXPECT_THROW(ParseSimShard(bad), eng::Error) << bad;
}

// On a shipped level the limit found is the smallest tried whose win rate reaches the rate, the
// one below it misses, and plays of another seed at that limit win at a rate inside its interval.
TEST_F(SimTest, TuneFindsTheSmallestMoveLimitThatReachesTheWinRate) {
    TuneOptions t;
    t.Sim.LevelFiles = {"Levels/0007.json"};
    t.Sim.Plays = 60;
    t.Sim.Threads = 4;
    t.WinRate = 0.6;
    const TuneResult r = TuneMoveLimit(t, AppOptions{});
    ASSERT_TRUE(r.Found);
    const TuneStep* found = r.At(*r.Found);
    ASSERT_NE(found, nullptr);
    EXPECT_GE(found->Summary.WinRate, 0.6);
    ASSERT_NE(r.At(*r.Found - 1), nullptr) << "the limit below was tried";
    EXPECT_LT(r.At(*r.Found - 1)->Summary.WinRate, 0.6);
    for (const TuneStep& s : r.Tried) EXPECT_EQ(s.Summary.WinRate >= 0.6, s.Moves >= *r.Found) << s.Moves;

    SimOptions again = t.Sim;
    again.Seed = 77;
    again.MoveLimit = *r.Found;
    const auto rerun = SummarizeSimRun(again, RunSimPlays(again, AppOptions{})).front();
    EXPECT_GE(rerun.WinRate, found->Summary.WinRateLow);
    EXPECT_LE(rerun.WinRate, found->Summary.WinRateHigh);

    // A rate no limit reaches ends the search at the cap, with every limit tried missing it.
    t.WinRate = 1;
    t.MaxMoves = 8;
    t.Sim.Plays = 10;
    const TuneResult none = TuneMoveLimit(t, AppOptions{});
    EXPECT_FALSE(none.Found);
    ASSERT_FALSE(none.Tried.empty());
    EXPECT_EQ(none.Tried.back().Moves, 8);
}

// --write changes the number of the move limit and nothing else of the file's text; a level
// without a move limit, or a rate out of range, is refused.
TEST_F(SimTest, TuneWritesOnlyTheMoveLimitIntoTheLevelFile) {
    const std::string text = "{\"RestrictionType\": \"moves\",   \"RestrictionValue\":12,\n \"TargetsIdCount\": [{\"TargetId\": \"red\", \"Count\": 4}],\n"
                             " \"Field\": {\"W\": 3, \"H\": 2, \"List\": [[\"any\", \"any\", \"any\"], [\"any\", \"any\", \"any\"]]},\n"
                             " \"GenerateList\": [{\"Id\": \"red\", \"Weight\": 1}, {\"Id\": \"blue\", \"Weight\": 1}]}\n";
    TuneOptions t;
    t.Sim = SimOf({Write("tuned.json", text)}, 8);
    t.WinRate = 0.5;
    t.Write = true;
    std::ostringstream out, err;
    ASSERT_EQ(RunTune(t, AppOptions{}, out, err), 0) << err.str() << out.str();
    const TuneResult r = TuneMoveLimit(t, AppOptions{});
    ASSERT_TRUE(r.Found);
    EXPECT_NE(out.str().find("found: " + std::to_string(*r.Found) + " moves"), std::string::npos) << out.str();
    std::string expected = text;
    expected.replace(expected.find("12,"), 2, std::to_string(*r.Found));
    EXPECT_EQ(*eng::Storage::ReadText(t.Sim.LevelFiles[0]), expected);

    TuneOptions noLimit = t;
    std::string unlimited = text;
    unlimited.replace(unlimited.find("\"moves\""), 7, "\"none\"");
    noLimit.Sim.LevelFiles = {Write("unlimited.json", unlimited)};
    err.str("");
    EXPECT_EQ(RunTune(noLimit, AppOptions{}, out, err), 2);
    EXPECT_NE(err.str().find("unlimited.json: RestrictionType"), std::string::npos) << err.str();
    TuneOptions badRate = t;
    badRate.WinRate = 0;
    EXPECT_EQ(RunTune(badRate, AppOptions{}, out, err), 2);
}
