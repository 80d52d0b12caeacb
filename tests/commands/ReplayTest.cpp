/*
 * Runs the replay command and its session inside the test process, on shipped levels and on small
 * boards written to a temporary folder, and checks boards, counts, events, exit codes and
 * messages. Replay calls the whole command and keeps its two streams. Tests that choose their taps
 * from the current board drive a ReplaySession themselves: ReadLevel, Start and Settle, then Tap
 * and Settle in turn. Comparing the results of both ways, or of two runs with one seed, shows that
 * a play can be repeated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/Replay.h"
#include "core/Json.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"

using namespace m2;

namespace {

// The ids taken for plain colours when a board is read from JSON; a cell holding anything else,
// such as a box or a bomb, never starts a group.
const std::set<std::string> kColours = {"red", "green", "blue", "yellow", "orange", "violet"};

struct Result {
    int Code = 0;
    std::string Out, Err;
};

// Runs the command from options to exit code with default app options. Nothing is asserted here,
// because several tests expect a failure.
Result Replay(const ReplayOptions& o) {
    std::ostringstream out, err;
    AppOptions app;
    Result r;
    r.Code = RunReplay(o, app, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

// The first cell, rows from the top, of a plain colour with a neighbour of the same colour.
bool FindGroup(const Json& field, int& gx, int& gy) {
    const int h = static_cast<int>(field.size());
    for (int y = 0; y < h; ++y) {
        const int w = static_cast<int>(field[y].size());
        for (int x = 0; x < w; ++x) {
            const Json& v = field[y][x];
            // A cell may hold something other than a string, and get<std::string> throws on that,
            // so the type is asked first.
            if (!v.is_string() || !kColours.count(v.get<std::string>())) continue;
            const int d[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (const auto& s : d) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx >= 0 && ny >= 0 && ny < h && nx < static_cast<int>(field[ny].size()) && field[ny][nx] == v) {
                    gx = x;
                    gy = y;
                    return true;
                }
            }
        }
    }
    // No group: gx and gy are left as they were, so the caller must test the result before using
    // them.
    return false;
}

// The largest group of one plain colour (sharing edges): its size and one of its cells.
int LargestGroup(const Json& field, int& gx, int& gy) {
    const int h = static_cast<int>(field.size());
    std::set<std::pair<int, int>> seen;
    int best = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < static_cast<int>(field[y].size()); ++x) {
            const Json& v = field[y][x];
            if (!v.is_string() || !kColours.count(v.get<std::string>()) || seen.count({x, y})) continue;
            std::vector<std::pair<int, int>> stack = {{x, y}};
            seen.insert({x, y});
            int size = 0;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                const int d[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                for (const auto& s : d) {
                    const int nx = cx + s[0], ny = cy + s[1];
                    if (ny < 0 || ny >= h || nx < 0 || nx >= static_cast<int>(field[ny].size()) || field[ny][nx] != v) continue;
                    // Marked when pushed, not when popped, so a cell reached from two sides is on
                    // the stack once and counted once.
                    if (seen.insert({nx, ny}).second) stack.push_back({nx, ny});
                }
            }
            // Strictly greater, so among groups of equal size the first one met, rows from the
            // top, wins. A lone piece counts as a group of 1; a board without plain colours gives
            // 0 and leaves gx and gy alone.
            if (size > best) {
                best = size;
                gx = x;
                gy = y;
            }
        }
    return best;
}

std::vector<std::filesystem::path> ShippedLevels(const char* folder) {
    std::vector<std::filesystem::path> out;
    const auto dir = std::filesystem::path(MATCH2_CONTENT_DIR) / folder / "Configs" / "Levels";
    // A missing folder gives an empty list instead of an exception.
    if (std::filesystem::exists(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".json") out.push_back(e.path());
    // The directory is read in no fixed order; sorting makes the levels run in the order of their
    // names.
    std::sort(out.begin(), out.end());
    return out;
}

class ReplayTest : public testsupport::EngineFixture {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = _dir.Path() / name;
        testsupport::WriteFile(p, text);
        return p.string();
    }
    // A configuration folder of its own: four colours, a box, bombs.
    std::string SmallConfig() {
        // The box takes two hits (NeedMatchCount 2) from groups beside it, so it still stands
        // after one.
        Write("cfg/chips_meta.json", R"({
          "red": {"Type": "chip", "Subtype": "red", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                  "NeedMatchCount": 1, "ImageNameList": ["red"], "FlyToTarget": {"Type": "Self"}},
          "blue": {"Type": "chip", "Subtype": "blue", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
                   "NeedMatchCount": 1, "ImageNameList": ["blue"]},
          "box": {"Type": "box", "DropByNeighbour": true, "Unmovable": true, "NeedMatchCount": 2, "ImageNameList": ["box", "box_2"]},
          "vrocket": {"Type": "bomb", "Subtype": "v_rocket", "DropDirectly": true, "NeedMatchCount": 1, "ImageNameList": ["vrocket"]},
          "hrocket": {"Type": "bomb", "Subtype": "h_rocket", "DropDirectly": true, "NeedMatchCount": 1, "ImageNameList": ["hrocket"]},
          "bomb": {"Type": "bomb", "Subtype": "square_bomb", "DropDirectly": true, "NeedMatchCount": 1, "ImageNameList": ["bomb"]},
          "red_disco": {"Type": "bomb", "Subtype": "red_disco", "DropDirectly": true, "NeedMatchCount": 1, "ImageNameList": ["red_disco"]},
          "blue_disco": {"Type": "bomb", "Subtype": "blue_disco", "DropDirectly": true, "NeedMatchCount": 1, "ImageNameList": ["blue_disco"]},
          "hole": {"Type": "hole", "Subtype": "hole", "Unmovable": true, "NeedMatchCount": 1, "ImageNameList": ["hole"]}
        })");
        Write("cfg/targets_meta.json", R"({"red": {"BySubtype": "red", "Image": "red"}, "box": {"ByType": "box", "Image": "box"}})");
        return (_dir.Path() / "cfg").string();
    }
    std::string SmallLevel() {
        // The five reds of the top row and the one at 3,1 form one group of six; the red at 2,2
        // touches none of them. The box at 1,1 lies right under the top row, so playing that group
        // also hits it. Only blue falls in, so no new red appears.
        return Write("level.json", R"({"RestrictionType": "moves", "RestrictionValue": 5,
          "TargetsIdCount": [{"TargetId": "red", "Count": 10}, {"TargetId": "box", "Count": 1}],
          "Field": {"W": 5, "H": 3, "List": [["red", "red", "red", "red", "red"],
                                             ["blue", "box", "blue", "red", "blue"],
                                             ["blue", "blue", "red", "blue", "blue"]]},
          "GenerateList": [{"Id": "blue", "Weight": 1}]})");
    }

    testsupport::TempDir _dir;
};

// The first pass picks its taps from the live board and notes them; the second feeds the noted
// taps to the whole command. Equal snapshots show both that the seed fixes the play and that a
// session driven by hand gives what the command gives.
TEST_F(ReplayTest, EveryShippedLevelReplaysTheSamePlayForASeed) {
    for (const auto& [folder, mode] : {std::pair{"v2", UiMode::Tests}, std::pair{"v", UiMode::Dev}}) {
        const auto levels = ShippedLevels(folder);
        ASSERT_FALSE(levels.empty()) << folder;
        for (const auto& path : levels) {
            ReplayOptions o;
            o.LevelFile = path.string();
            o.Mode = mode;
            o.Seed = 7;
            o.Json = true;
            // A few taps on groups, chosen from the board as it goes.
            std::string taps;
            Json first;
            {
                ReplaySession session(o, AppOptions{});
                session.Start(session.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
                ASSERT_TRUE(session.Settle(60)) << path;
                // Stops early when the play has ended, since a tap after the end is not played, or
                // when no group is left to tap.
                for (int i = 0; i < 3 && session.End().empty(); ++i) {
                    int x = 0, y = 0;
                    if (!FindGroup(session.Snapshot()["field"], x, y)) break;
                    taps += std::to_string(x) + "," + std::to_string(y) + " ";
                    session.Tap(x, y);
                    ASSERT_TRUE(session.Settle(120)) << path << " after " << taps;
                }
                EXPECT_TRUE(session.TakeErrors().empty()) << path;
                first = session.Snapshot();
            }
            o.Taps = taps;
            const Result r = Replay(o);
            ASSERT_EQ(r.Code, 0) << path << ": " << r.Err;
            EXPECT_EQ(Json::parse(r.Out), first) << path << " with taps " << taps;
            EXPECT_FALSE(first["events"].empty()) << path;
        }
    }
}

// Less motion changes only the looks: each shipped level plays the same taps to the same board,
// events and frame of settling, finale included, with the switch on and off.
TEST_F(ReplayTest, LessMotionPlaysEveryShippedLevelTheSame) {
    for (const auto& [folder, mode] : {std::pair{"v2", UiMode::Tests}, std::pair{"v", UiMode::Dev}}) {
        for (const auto& path : ShippedLevels(folder)) {
            // "mode" is copied into the capture under its own name because a C++17 lambda cannot
            // capture a structured binding directly.
            auto play = [&, mode = mode](bool calm) {
                ReplayOptions o;
                o.LevelFile = path.string();
                o.Mode = mode;
                o.Seed = 11;
                ReplaySession session(o, AppOptions{});
                // Set before Start, so the opening of the level is played with the switch as well.
                session.Engine().ReduceMotion = calm;
                session.Start(session.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
                Json frames = Json::array();
                EXPECT_TRUE(session.Settle(60)) << path;
                for (int i = 0; i < 4 && session.End().empty(); ++i) {
                    int x = 0, y = 0;
                    if (!FindGroup(session.Snapshot()["field"], x, y)) break;
                    session.Tap(x, y);
                    EXPECT_TRUE(session.Settle(120)) << path;
                    // The frame count after each settled tap records the timing: two plays could
                    // reach the same board and still take a different number of frames.
                    frames.push_back(session.Engine().FrameCount());
                }
                return Json{{"play", session.Snapshot()}, {"frames", frames}};
            };
            EXPECT_EQ(play(false), play(true)) << path;
        }
    }
}

TEST_F(ReplayTest, OutputHoldsTheBoardThePlayAndItsEvents) {
    ReplayOptions o;
    o.ConfigDir = SmallConfig();
    o.LevelFile = SmallLevel();
    // The first tap turns 5 moves into 4, takes six off the red target of 10 and scores 6 times
    // 500. The second lands on the box, which is no move and only adds the refusal sound at the
    // end of the events.
    o.ScriptFile = Write("play.txt", "# the red group leaves a rocket\ntap 0 0\n\nwait 0.5   # a pause\ntap 1 1\n");
    o.Json = true;
    const Result r = Replay(o);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const Json j = Json::parse(r.Out);
    for (const char* key : {"field", "bubbles", "hits", "bubbleHits", "moves", "targets", "score", "stars", "end", "events"})
        EXPECT_TRUE(j.contains(key)) << key;
    // Six reds (the top row and the one below it) leave a rocket at the tapped cell.
    EXPECT_TRUE(j["field"][0][0] == "vrocket" || j["field"][0][0] == "hrocket") << j["field"].dump();
    EXPECT_EQ(j["field"][1][1], "box");
    EXPECT_EQ(j["hits"][1][1], 1);  // hit by the red group; the box tap was refused
    EXPECT_TRUE(j["bubbles"][0][0].is_null());
    EXPECT_EQ(j["moves"], 4);
    EXPECT_EQ(j["targets"][0], (Json{{"Id", "red"}, {"Count", 4}}));
    EXPECT_EQ(j["score"], 3000);  // counted at once: the group collapsed into the rocket
    EXPECT_TRUE(j["end"].is_null());
    ASSERT_GE(j["events"].size(), 3u);
    EXPECT_EQ(j["events"][0], (Json{{"sound", "lvl_bomb_assemble"}}));
    EXPECT_EQ(j["events"][1], (Json{{"assembly", "Rocket"}, {"x", 0}, {"y", 0}}));
    EXPECT_EQ(j["events"].back(), (Json{{"sound", "lvl_not_alowed"}}));

    o.Json = false;
    const Result text = Replay(o);
    EXPECT_NE(text.Out.find("moves 4"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("assembly Rocket at 0,0"), std::string::npos) << text.Out;
}

// The economy file's restrictions of the opening levels hold in the replay as in the game: the
// level's number comes from its file's name or from --number.
TEST_F(ReplayTest, OpeningLevelsArePlayedUnderTheirAssembleLimitAndEndlessMoves) {
    const std::string cfg = SmallConfig();
    // Here the entry with the lowest upTo that still covers the level decides, though the list
    // runs from high to low: level 1 fits all three and gets 4, level 3 fits two and gets 6, level
    // 6 fits none and has no limit.
    Write("cfg/meta.json", R"({"Restrictions": {"Max": 6, "InifiniteMovesUpTo": 1,
      "AssembleLimits": [{"upTo": 5, "limit": 8}, {"upTo": 3, "limit": 6}, {"upTo": 1, "limit": 4}]}})");
    // Read back so that the same level can be written under other file names; only the name and
    // the given number may then make a difference.
    const std::string level = SmallLevel();
    std::ifstream in(level);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string File;
        int Number;
        int Limit;  // 0: none
        int Moves;
        bool Rocket;
    };
    // The tap on the six reds makes a rocket unless the limit counts fewer than five of them.
    const Case cases[] = {
        {"0001.json", 0, 4, GameplayFieldController::kInfiniteMoves - 1, false},
        {"0003.json", 0, 6, 4, true},
        {"0006.json", 0, 0, 4, true},
        {"draft.json", 0, 0, 4, true},
        {"draft.json", 1, 4, GameplayFieldController::kInfiniteMoves - 1, false},
        {"0001.json", 6, 0, 4, true},
    };
    // A Number of 0 leaves the choice to the file's name: 0003 is level 3, while draft has no
    // number and so no restriction. A given number wins over the name, as 0001.json played as
    // number 6 shows. Moves are counted after one tap: 5 less 1, or the endless count less 1.
    for (const Case& c : cases) {
        ReplayOptions o;
        o.ConfigDir = cfg;
        o.LevelFile = Write("levels/" + c.File, text);
        o.LevelNumber = c.Number;
        o.Taps = "0,0";
        o.Json = true;
        const Result r = Replay(o);
        ASSERT_EQ(r.Code, 0) << c.File << ": " << r.Err;
        const Json j = Json::parse(r.Out);
        const std::string what = c.File + " number " + std::to_string(c.Number);
        EXPECT_EQ(j["moves"], c.Moves) << what;
        if (c.Limit) {
            EXPECT_EQ(j["assembleLimit"], c.Limit) << what;
        } else {
            EXPECT_FALSE(j.contains("assembleLimit")) << what;
        }
        const bool rocket = j["field"][0][0] == "vrocket" || j["field"][0][0] == "hrocket";
        EXPECT_EQ(rocket, c.Rocket) << what << ": " << j["field"].dump();
        // The tap lists an assembly event even when no bomb came of it, then with the name None.
        Json assembly;
        for (const Json& e : j["events"])
            if (e.contains("assembly")) assembly = e;
        EXPECT_EQ(assembly, (Json{{"assembly", c.Rocket ? "Rocket" : "None"}, {"x", 0}, {"y", 0}})) << what;
    }
    ReplayOptions o;
    o.ConfigDir = cfg;
    o.LevelFile = Write("levels/0001.json", text);
    const Result readable = Replay(o);
    EXPECT_NE(readable.Out.find("moves 5000  score 0  stars 0  end -  assemble limit 4\n"), std::string::npos) << readable.Out;
    // A value of the wrong type is refused with exit code 2 and named by file and key; it is not
    // replaced by a default.
    Write("cfg/meta.json", R"({"Restrictions": {"Max": "six"}})");
    const Result bad = Replay(o);
    EXPECT_EQ(bad.Code, 2);
    EXPECT_NE(bad.Err.find("cfg/meta.json: Restrictions.Max"), std::string::npos) << bad.Err;
}

// The shipped opening levels: the first one never makes a bomb and has endless moves.
TEST_F(ReplayTest, TheShippedFirstLevelMakesNoBombAndHasEndlessMoves) {
    ReplayOptions o;
    o.LevelFile = "Levels/0001.json";
    o.Json = true;
    ReplaySession session(o, AppOptions{});
    session.Start(session.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
    ASSERT_TRUE(session.Settle(60));
    // The largest group of the board, tapped each time: however large, it leaves nothing.
    int taps = 0, largest = 0;
    for (; taps < 6 && session.End().empty(); ++taps) {
        int x = 0, y = 0;
        const int size = LargestGroup(session.Snapshot()["field"], x, y);
        // The sum of moves at the end takes each tap to have spent one, so each has to land on a
        // group of two or more.
        ASSERT_GT(size, 1);
        largest = std::max(largest, size);
        session.Tap(x, y);
        ASSERT_TRUE(session.Settle(120));
    }
    // The limit shows only on a group that would otherwise make a bomb; without one of five or
    // more, the check on the events would prove nothing.
    ASSERT_GE(largest, 5) << "no group large enough for a bomb was met";
    const Json j = session.Snapshot();
    // A win's finale turns the endless moves into a few rockets, not into thousands.
    const int finale = j["end"] == "win" ? GameplayFieldController::kEndlessFinaleMoves : 0;
    // A tap costs one move even from the endless count, and a win takes a fixed number more.
    EXPECT_EQ(j["moves"], GameplayFieldController::kInfiniteMoves - taps - finale) << j["end"];
    EXPECT_EQ(j["assembleLimit"], 4);
    for (const Json& e : j["events"])
        if (e.contains("assembly")) {
            EXPECT_EQ(e["assembly"], "None") << e.dump();
        }
}

TEST_F(ReplayTest, SameSeedSamePlayAndTheStepDoesNotChangeIt) {
    ReplayOptions o;
    o.ConfigDir = SmallConfig();
    o.LevelFile = SmallLevel();
    o.Taps = "0,0 0,2 3,2";
    o.Json = true;
    o.Seed = 3;
    const Result a = Replay(o);
    const Result b = Replay(o);
    ASSERT_EQ(a.Code, 0) << a.Err;
    EXPECT_EQ(a.Out, b.Out);
    // A different frame step may change how the time is cut up but not the play, so the output has
    // to match to the letter.
    o.Step = 0.1;
    EXPECT_EQ(Replay(o).Out, a.Out);
}

TEST_F(ReplayTest, LevelEndsWhenItsTargetsAreMetOrItsMovesAreGone) {
    ReplayOptions o;
    o.ConfigDir = SmallConfig();
    o.LevelFile = Write("short.json", R"({"RestrictionType": "moves", "RestrictionValue": 1,
      "TargetsIdCount": [{"TargetId": "red", "Count": 50}],
      "Field": {"W": 2, "H": 2, "List": [["red", "red"], ["blue", "blue"]]}, "GenerateList": [{"Id": "blue", "Weight": 1}]})");
    // Both levels get these two taps, and both end with the first, so the second must do nothing.
    o.Taps = "0,0 0,1";
    o.Json = true;
    Json j = Json::parse(Replay(o).Out);
    EXPECT_EQ(j["end"], "lose");
    EXPECT_EQ(j["moves"], 0);
    // The tap after the end was not played: the blues are still there.
    EXPECT_EQ(j["field"][1][0], "blue");

    o.LevelFile = Write("won.json", R"({"RestrictionType": "moves", "RestrictionValue": 9,
      "TargetsIdCount": [{"TargetId": "red", "Count": 2}],
      "Field": {"W": 2, "H": 2, "List": [["red", "red"], ["blue", "blue"]]}, "GenerateList": [{"Id": "blue", "Weight": 1}]})");
    j = Json::parse(Replay(o).Out);
    EXPECT_EQ(j["end"], "win");
    // The win plays the finale: eight moves left and four plain pieces make four rockets
    // (2000 each, 250 for each blast) on top of the two reds.
    EXPECT_EQ(j["score"], 1000 + 4 * 2000 + 4 * 250);
    // Nine moves less the tap and less the four rockets; had the second tap been played, it would
    // be fewer.
    EXPECT_EQ(j["moves"], 4);
}

TEST_F(ReplayTest, BadInputIsRefusedWithExitCodeTwoAndAClearMessage) {
    const std::string cfg = SmallConfig();
    const std::string level = SmallLevel();
    struct Case {
        std::string What;
        ReplayOptions Options;
        std::string Message;
    };
    // Starts from options that work and changes one thing, so a refusal comes from that change.
    // The changes run while the list is built, so the broken files are in place before the first
    // run; each has its own name and none overwrites another.
    auto with = [&](auto change) {
        ReplayOptions o;
        o.ConfigDir = cfg;
        o.LevelFile = level;
        change(o);
        return o;
    };
    const std::vector<Case> cases = {
        {"missing level", with([&](ReplayOptions& o) { o.LevelFile = "/nowhere/0001.json"; }), "/nowhere/0001.json: file not found"},
        {"broken level", with([&](ReplayOptions& o) { o.LevelFile = Write("broken.json", "{\"Field\": "); }), "broken.json: parse error"},
        {"unknown piece", with([&](ReplayOptions& o) {
             o.LevelFile = Write("odd.json", R"({"Field": {"W": 1, "H": 1, "List": [["dragon"]]}, "GenerateList": [{"Id": "red", "Weight": 1}]})");
         }),
         "odd.json: ChipMeta not found dragon"},
        {"ragged level", with([&](ReplayOptions& o) {
             o.LevelFile = Write("ragged.json", R"({"Field": {"W": 2, "H": 1, "List": [["red"]]}, "GenerateList": [{"Id": "red", "Weight": 1}]})");
         }),
         "ragged.json: Field: List[0] has 1 entries, W is 2"},
        {"no generation list", with([&](ReplayOptions& o) {
             o.LevelFile = Write("nogen.json", R"({"Field": {"W": 1, "H": 1, "List": [["red"]]}})");
         }),
         "nogen.json: the level has no GenerateList"},
        {"bad script line", with([&](ReplayOptions& o) { o.ScriptFile = Write("bad.txt", "tap 1 1\n\ntap one 2\n"); }),
         "bad.txt:3: expected \"tap X Y\""},
        {"unknown action", with([&](ReplayOptions& o) { o.ScriptFile = Write("jump.txt", "jump 1 1\n"); }), "jump.txt:1: unknown action \"jump\""},
        {"negative wait", with([&](ReplayOptions& o) { o.ScriptFile = Write("w.txt", "wait -1\n"); }), "w.txt:1: expected \"wait SECONDS\""},
        // Played frame by frame, such a wait would never end.
        {"endless wait", with([&](ReplayOptions& o) { o.ScriptFile = Write("long.txt", "wait 4e19\n"); }), "long.txt:1: wait 4e19: at most 3600 seconds"},
        {"missing script", with([&](ReplayOptions& o) { o.ScriptFile = "/nowhere/play.txt"; }), "script file not found: /nowhere/play.txt"},
        {"bad taps", with([&](ReplayOptions& o) { o.Taps = "1,1 2;2"; }), "--taps: \"2;2\": expected x,y"},
        {"no catalogue", with([&](ReplayOptions& o) { o.ConfigDir = _dir.Path().string(); }), (_dir.Path() / "chips_meta.json").string() + ": file not found"},
        {"too large a step", with([&](ReplayOptions& o) { o.Step = 0.25; }), "--step must be more than 0 and at most 0.2 seconds"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.Options);
        EXPECT_EQ(r.Code, 2) << c.What;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.What << ": " << r.Err;
        EXPECT_EQ(r.Err.rfind("match2 replay: ", 0), 0u) << c.What;
        EXPECT_EQ(r.Err.find("LoadJson"), std::string::npos) << c.What << ": " << r.Err;
    }
    // Written after the loop because it sits in the folder the other cases share and would make
    // them fail for this reason instead of their own.
    Write("cfg/tuning.json", R"({"TestTool": {"Duration": "slow"}})");
    const Result r = Replay(with([](ReplayOptions&) {}));
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("cfg/tuning.json: TestTool.Duration: expected a number"), std::string::npos) << r.Err;
}

TEST_F(ReplayTest, TapsOffTheBoardOrOnAHoleAreWarnedAboutWithTheirLineAndFailOnlyWhenStrict) {
    ReplayOptions o;
    o.ConfigDir = SmallConfig();
    o.LevelFile = Write("holed.json", R"({"RestrictionType": "moves", "RestrictionValue": 5,
      "TargetsIdCount": [{"TargetId": "red", "Count": 10}],
      "Field": {"W": 3, "H": 2, "List": [["red", "red", "hole"], ["blue", "blue", "blue"]]}, "GenerateList": [{"Id": "blue", "Weight": 1}]})");
    o.ScriptFile = Write("misses.txt", "tap 0 0\ntap 3 0\n# the hole\ntap 2 0\ntap 0 -1\ntap 0 1\n");
    o.Json = true;
    const Result loose = Replay(o);
    EXPECT_EQ(loose.Code, 0) << loose.Err;
    const std::string script = o.ScriptFile;
    EXPECT_EQ(loose.Err, "match2 replay: " + script + ":2: warning: the tap on 3,0 is off the board (3 x 2) and does nothing\n" +
                             "match2 replay: " + script + ":4: warning: the tap on 2,0 is on a hole and does nothing\n" +
                             "match2 replay: " + script + ":5: warning: the tap on 0,-1 is off the board (3 x 2) and does nothing\n");
    // Only the two groups were played.
    EXPECT_EQ(Json::parse(loose.Out)["moves"], 3);

    // Strict changes the exit code and nothing else: the script is still played to its end with
    // the same warnings. Code 1 keeps this apart from refused input, which gives 2.
    o.Strict = true;
    const Result strict = Replay(o);
    EXPECT_EQ(strict.Code, 1);
    EXPECT_EQ(strict.Err, loose.Err);
    EXPECT_EQ(strict.Out, loose.Out);
    o.ScriptFile = Write("clean.txt", "tap 0 0\n");
    EXPECT_EQ(Replay(o).Code, 0);
}

TEST_F(ReplayTest, PlayThatDoesNotSettleNamesItsAction) {
    ReplayOptions o;
    o.ConfigDir = SmallConfig();
    o.LevelFile = SmallLevel();
    o.ScriptFile = Write("slow.txt", "wait 0.1\ntap 0 0\n");
    o.SettleLimit = 0.7;  // the score bar's start fits; a tap's resolution does not
    const Result r = Replay(o);
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("slow.txt:2: the play did not settle"), std::string::npos) << r.Err;
}

// Every cell's piece points back at a cell that holds it; multi-cell pieces at their anchor.
std::string BoardFault(ChipsField& field) {
    // The pieces and the bubbles lie in two matrices that keep the same rules. The first fault
    // found is returned; an empty string means there is none.
    for (ChipMatrix* m : {field.GetMatrix(), field.GetBubbleMatrix()}) {
        for (int y = 0; y < m->h; ++y)
            for (int x = 0; x < m->w; ++x) {
                ChipCell* c = m->GetItemSilent(x, y);
                Chip* p = c->Value;
                if (!p) continue;
                if (p->IsMarkedAsDestroyed()) return "destroyed piece on " + std::to_string(x) + "," + std::to_string(y);
                if (!p->Cell || p->Cell->Value != p) return "piece on " + std::to_string(x) + "," + std::to_string(y) + " names another cell";
                // Only a piece of one cell has to stand where it was found; a big one is met on
                // each cell it covers, while its Cell names just one of them.
                if (!p->Meta->IsBig() && p->Cell != c) return "piece on " + std::to_string(x) + "," + std::to_string(y) + " is not at home";
                if (!p->Transform()) return "piece without a view on " + std::to_string(x) + "," + std::to_string(y);
            }
    }
    return {};
}

TEST_F(ReplayTest, ShippedLevelsPlayLongWithoutFaults) {
    for (const auto& path : ShippedLevels("v2")) {
        ReplayOptions o;
        o.LevelFile = path.string();
        ReplaySession session(o, AppOptions{});
        session.Start(session.ReadLevel(o.LevelFile), LevelNumberOfFile(o.LevelFile));
        ASSERT_TRUE(session.Settle(60));
        // A generator of the test's own with a fixed start, so the picks repeat from run to run
        // and draw nothing from the game's generator.
        uint32_t pick = 12345;
        for (int i = 0; i < 40 && session.End().empty(); ++i) {
            // A pseudo-random group among all of them, so the play wanders over the whole board.
            std::vector<std::pair<int, int>> groups;
            ChipsField& f = session.Field();
            for (int y = 0; y < f.Height(); ++y)
                for (int x = 0; x < f.Width(); ++x) {
                    ChipCell* c = f.GetCell(x, y);
                    if (!c->IsChip() || c->HasBubbleLocker()) continue;
                    // Looking right and down finds each pair of neighbours once. A cell that
                    // matches both ways is entered twice, which only makes it likelier to be
                    // picked.
                    for (ChipCell* n : {c->Right, c->Bottom})
                        if (n && n->IsChip() && !n->HasBubbleLocker() && n->Value->Meta == c->Value->Meta) groups.emplace_back(x, y);
                }
            if (groups.empty()) break;
            pick = pick * 1103515245u + 12345u;
            // The check above keeps the remainder from dividing by zero. The lowest bits of such a
            // generator repeat after a few steps, so the lowest eight are shifted out before the
            // choice.
            auto [x, y] = groups[(pick >> 8) % groups.size()];
            session.Tap(x, y);
            ASSERT_TRUE(session.Settle(120)) << path << " tap " << i;
            const auto errors = session.TakeErrors();
            // errors.front() is read only when the assertion fails, and then the list has an
            // entry.
            ASSERT_TRUE(errors.empty()) << path << " tap " << i << ": " << errors.front();
            ASSERT_EQ(BoardFault(f), "") << path << " tap " << i;
        }
    }
}

}  // namespace
