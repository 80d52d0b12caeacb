/*
 * Plays short scripts of bombs, boosters and the winning finale on a small board and checks what
 * the replay command prints. The tests go through ReplayOf, which writes catalogue, level and
 * script to a temporary folder, and Run, which calls the command inside the test process and
 * parses its JSON. Played scripts are judged by their blasts, sounds and remaining moves, refused
 * ones by exit code and message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/Replay.h"
#include "core/Json.h"

using namespace m2;

namespace {

// A configuration of its own whose pieces all go in blasts: two colours, a box, the bombs.
const char* kChips = R"({
  "red":  {"Type": "chip", "Subtype": "red", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
           "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["red"], "FlyToTarget": {"Type": "Self"}},
  "blue": {"Type": "chip", "Subtype": "blue", "DropDirectly": true, "MustMatchType": true, "MustMatchSubType": true,
           "DropByExplosion": true, "NeedMatchCount": 1, "ImageNameList": ["blue"]},
  "box":  {"Type": "box", "DropByNeighbour": true, "DropByExplosion": true, "Unmovable": true, "NeedMatchCount": 2,
           "ImageNameList": ["box", "box_2"]},
  "bomb": {"Type": "bomb", "Subtype": "square_bomb", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
           "NeedMatchCount": 1, "ImageNameList": ["bomb"]},
  "vrocket": {"Type": "bomb", "Subtype": "v_rocket", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
              "NeedMatchCount": 1, "ImageNameList": ["vrocket"]},
  "hrocket": {"Type": "bomb", "Subtype": "h_rocket", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
              "NeedMatchCount": 1, "ImageNameList": ["hrocket"]},
  "red_disco": {"Type": "bomb", "Subtype": "red_disco", "DropDirectly": true, "MustMatchType": true, "DropByExplosion": true,
                "NeedMatchCount": 1, "ImageNameList": ["red_disco"]}
})";

class ReplayBombsTest : public testsupport::EngineFixture {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = _dir.Path() / name;
        testsupport::WriteFile(p, text);
        return p.string();
    }
    // The file names are the same in each call, so a later call replaces the files an earlier set
    // of options points at: run one before making the next.
    ReplayOptions ReplayOf(const std::string& level, const std::string& script) {
        Write("cfg/chips_meta.json", kChips);
        Write("cfg/targets_meta.json", R"({"red": {"BySubtype": "red", "Image": "red"}, "box": {"ByType": "box", "Image": "box"}})");
        ReplayOptions o;
        o.ConfigDir = (_dir.Path() / "cfg").string();
        o.LevelFile = Write("level.json", level);
        o.ScriptFile = Write("play.txt", script);
        o.Json = true;
        return o;
    }
    // A 4 x 3 board with a bomb and a box; the box is the target.
    std::string Level(int moves) {
        // Only blue is generated, so no second box can fall in, and the target is met only when
        // this box has taken both of its hits.
        return R"({"RestrictionType": "moves", "RestrictionValue": )" + std::to_string(moves) + R"(,
          "TargetsIdCount": [{"TargetId": "box", "Count": 1}],
          "Field": {"W": 4, "H": 3, "List": [["blue", "red", "blue", "red"],
                                             ["red", "bomb", "red", "blue"],
                                             ["blue", "red", "box", "red"]]},
          "GenerateList": [{"Id": "blue", "Weight": 1}]})";
    }
    struct Result {
        int Code = 0;
        Json Out;
        std::string Err;
    };
    Result Run(const ReplayOptions& o) {
        std::ostringstream out, err;
        Result r;
        r.Code = RunReplay(o, AppOptions{}, out, err);
        r.Err = err.str();
        // Parsed only after success: for a refused run Out stays null and Err holds the reason, so
        // a test checks Code first.
        if (r.Code == 0) r.Out = Json::parse(out.str());
        return r;
    }
    static std::vector<Json> Only(const Json& events, const char* key) {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.contains(key)) out.push_back(e);
        return out;
    }
    static bool HasSound(const Json& events, const std::string& clip) {
        for (const auto& e : events)
            if (e.contains("sound") && e["sound"] == clip) return true;
        return false;
    }

    testsupport::TempDir _dir;
};

TEST_F(ReplayBombsTest, BoostersListTheirExplosionsAndSpendNoMoves) {
    const Result r = Run(ReplayOf(Level(9), "booster booster_vertical 0 0\nbooster booster_single 3 1\n"));
    ASSERT_EQ(r.Code, 0) << r.Err;
    const auto explosions = Only(r.Out["events"], "explosion");
    // The top row of a board four cells wide goes as one blast of four; the single booster plays
    // its sound but lists no explosion.
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0], (Json{{"explosion", "hrocket"}, {"count", 4}}));
    EXPECT_TRUE(HasSound(r.Out["events"], "lvl_booster_row"));
    EXPECT_TRUE(HasSound(r.Out["events"], "lvl_booster_single"));
    // Boosters are no moves.
    EXPECT_EQ(r.Out["moves"], 9);
    EXPECT_TRUE(r.Out["end"].is_null());
}

TEST_F(ReplayBombsTest, AWonPlayEndsWithTheFinaleOnTheBoard) {
    // The bomb's square takes one of the box's two hits, the single booster the other: the target
    // is met and the finale follows.
    const Result r = Run(ReplayOf(Level(5), "tap 1 1\nbooster booster_single 2 2\n"));
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out["end"], "win");
    const Json& events = r.Out["events"];
    // The square around 1,1 covers x 0 to 2 and y 0 to 2: nine cells, the box at 2,2 among them.
    EXPECT_EQ(Only(events, "explosion").front(), (Json{{"explosion", "bomb"}, {"count", 9}}));
    EXPECT_TRUE(HasSound(events, "lvl_moves_to_rocket"));
    // One bomb tap, then four moves left become four rockets that all go off.
    int rockets = 0;
    // Either direction counts, as the test does not fix which way a rocket points.
    for (const auto& e : Only(events, "explosion")) rockets += e["explosion"] == "vrocket" || e["explosion"] == "hrocket";
    EXPECT_EQ(rockets, 4);
    // Of the five moves the tap spent one, the booster none and the rockets the other four.
    EXPECT_EQ(r.Out["moves"], 0);
    // With the box gone and the rockets spent, only plain colours may be left.
    for (const auto& row : r.Out["field"])
        for (const auto& id : row) EXPECT_TRUE(id == "blue" || id == "red") << r.Out["field"].dump();
    // The same script plays the same game.
    EXPECT_EQ(Run(ReplayOf(Level(5), "tap 1 1\nbooster booster_single 2 2\n")).Out, r.Out);
}

TEST_F(ReplayBombsTest, BadBoosterLinesAreRefusedWithTheirPlace) {
    // The first two are refused for their text. The third is well formed, but x 9 lies outside a
    // board four cells wide; for a booster that is an error with exit code 2, while a tap off the
    // board gets a warning and the play goes on.
    const std::pair<std::string, std::string> cases[] = {
        {"booster hammer 1 1\n", "play.txt:1: unknown booster \"hammer\""},
        {"tap 0 0\nbooster booster_single 1\n", "play.txt:2: expected \"booster NAME X Y\" with whole numbers"},
        {"booster booster_single 9 0\n", "play.txt:1: booster booster_single 9 0: the board took no target there"},
    };
    for (const auto& [script, message] : cases) {
        const Result r = Run(ReplayOf(Level(9), script));
        EXPECT_EQ(r.Code, 2) << script;
        // Searched for instead of compared whole, because the path of the temporary folder comes
        // before the script's name.
        EXPECT_NE(r.Err.find(message), std::string::npos) << r.Err;
    }
}

}  // namespace
