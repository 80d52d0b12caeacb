/*
 * Runs the level validator in process and compares its exit code and text with exact expectations.
 * The helpers build a complete level text from a few changed keys and capture both output streams;
 * the tests write such levels to temporary folders and validate them as a list of files or as a
 * whole configuration folder. Code 0 stands for nothing to report, 1 for problems found and 2 for
 * a folder that cannot be read. Messages and their order are mostly compared literally, so
 * rewording or reordering them in the validator means changing them here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/Validate.h"
#include "core/Json.h"

using namespace m2;
namespace fs = std::filesystem;

namespace {

struct Result {
    int Code = 0;
    std::string Out, Err;
};

Result Validate(const ValidateOptions& options) {
    std::ostringstream out, err;
    Result r;
    r.Code = RunValidate(options, AppOptions{}, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

std::string Shipped(const char* folder) { return (fs::path(MATCH2_CONTENT_DIR) / folder / "Configs").string(); }

// A level file with the given keys over a base that passes every check.
std::string Level(const std::string& keys) {
    // The base breaks no rule: the touching blues at (0, 0) and (1, 0) give a first move, and blue
    // is generated, so the target of 10 may exceed the 2 on the board. The two "any" cells need a
    // plain colour in GenerateList.
    Json level = Json::parse(R"({"RestrictionType": "moves", "RestrictionValue": 20,
        "TargetsIdCount": [{"TargetId": "blue", "Count": 10}],
        "Field": {"W": 3, "H": 2, "List": [["blue", "blue", "red"], ["red", "any", "any"]]},
        "GenerateList": [{"Id": "blue", "Weight": 1}, {"Id": "red", "Weight": 1}]})");
    const Json changes = Json::parse(keys);
    // Each given key replaces the base's value whole, with no merging below the top level, so a
    // changed Field must bring its own W, H and List. "{}" leaves the base as it is.
    for (auto& [key, value] : changes.items()) level[key] = value;
    return level.dump();
}

// "blue", "blue", ... n times, as a row of a layer.
std::string Blues(int n) {
    std::string row;
    for (int i = 0; i < n; ++i) row += std::string(i ? ", " : "") + "\"blue\"";
    return row;
}

}  // namespace

TEST(ValidateTest, TheShippedFoldersHaveNoProblem) {
    for (const char* folder : {"v", "v2"}) {
        ValidateOptions options;
        options.ConfigDir = Shipped(folder);
        const Result r = Validate(options);
        EXPECT_EQ(r.Code, 0) << folder << "\n" << r.Out << r.Err;
        EXPECT_EQ(r.Out, "") << folder;
    }
}

TEST(ValidateTest, EveryBrokenLevelIsReportedWithEachOfItsProblemsOnce) {
    struct Case {
        // Serves as the file name and as the key under which the reported problems are looked up,
        // so it must be unique.
        const char* Name;
        std::string Text;
        std::vector<std::string> Problems;
    };
    // Cells are written (x, y), y being the row of List. Cells with the same unknown piece share
    // one line: foo at (0, 0), (2, 0) and (1, 1) is the first and 2 more. The watermelon at (1, 0)
    // covers x 1 to 2 and y 0 to 1, so three cells lie under it; the one at (2, 1) would also need
    // column 3 and row 2, which a 3 x 2 board lacks. SpecialTargets[1] points at a linked block
    // and so is not listed.
    const std::vector<Case> cases = {
        {"good", Level("{}"), {}},
        {"bad_shape", R"({"Field": {"W": 2, "H": 1, "List": [["blue"]]}})", {"Field: List[0] has 1 entries, W is 2"}},
        {"unknown_ids",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["foo", "blue", "foo"], ["blue", "foo", "blue"]]},
                   "TargetsIdCount": [{"TargetId": "gold", "Count": 1}, {"TargetId": "blue", "Count": 3}]})"),
         {"Field: unknown piece \"foo\" at (0, 0) and 2 more cells", "TargetsIdCount: unknown target \"gold\""}},
        {"weights",
         Level(R"({"GenerateList": [{"Id": "blue", "Weight": 0}, {"Id": "red", "Weight": -2}, {"Id": "cloud", "Weight": 1}]})"),
         {"GenerateList: \"blue\" has weight 0; weights must be positive",
          "GenerateList: \"red\" has weight -2; weights must be positive", "GenerateList: \"cloud\" cannot fall in"}},
        {"no_colour_for_any", Level(R"({"GenerateList": [{"Id": "box", "Weight": 1}]})"),
         {"Field: \"any\" at (1, 1) and 1 more cell needs a plain colour in GenerateList",
          "TargetsIdCount: \"blue\" asks for 10, the board holds 2 and play makes no more"}},
        // Boxes are on the starting board only; blue is generated, so it is never short.
        {"short_of_boxes",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["box", "box", "box"], ["blue", "red", "blue"]]},
                   "TargetsIdCount": [{"TargetId": "box", "Count": 5}, {"TargetId": "blue", "Count": 50}]})"),
         {"TargetsIdCount: \"box\" asks for 5, the board holds 3 and play makes no more",
          "the starting board offers no move: no bomb and no two touching plain pieces of one colour"}},
        {"shadowed_target",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["red_box", "box", "blue"], ["blue", "red", "red"]]},
                   "TargetsIdCount": [{"TargetId": "red", "Count": 3}, {"TargetId": "red", "Count": 2}]})"),
         {"TargetsIdCount: \"red\" never counts: every piece it takes counts for \"red\", listed before it"}},
        {"counters_and_monkeys",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["monkey", "blue", "blue"], ["red", "monkey", "linked_red"]]},
                   "SpecialTargets": [{"x": 1, "y": 0, "SubType": "red", "Count": 3}, {"x": 2, "y": 1, "SubType": "red", "Count": 3},
                                      {"x": 7, "y": 0, "SubType": "red", "Count": 1}],
                   "MonkeyPaths": [{"Path": [{"x": 0, "y": 0}, {"x": 0, "y": 1}]}, {"Path": [{"x": 2, "y": 0}, {"x": 5, "y": 0}]}]})"),
         {"SpecialTargets[0] at (1, 0): a counter needs a linked block, the cell holds \"blue\"",
          "SpecialTargets[2] at (7, 0) is outside the board", "MonkeyPaths[1] point 1 (5, 0) is not a cell of the board",
          "MonkeyPaths[1] starts at (2, 0), where no monkey stands", "monkey at (1, 1) starts no MonkeyPaths path"}},
        {"move_limit", Level(R"({"RestrictionValue": 0})"), {"RestrictionValue is 0: the level is lost before the first tap"}},
        {"no_move_limit", Level(R"({"RestrictionType": "time"})"), {"RestrictionType is \"time\": only \"moves\" limits a level"}},
        {"huge_board", Level(R"({"Field": {"W": 21, "H": 1, "List": [[)" + Blues(21) + "]]}}"),
         {"Field is 21 x 1: a board has at most 20 x 20 cells"}},
        {"monkey_walks_back",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["monkey", "blue", "blue"], ["red", "red", "any"]]},
                   "MonkeyPaths": [{"Path": [{"x": 0, "y": 0}, {"x": 0, "y": 1}, {"x": 0, "y": 0}]}]})"),
         {"MonkeyPaths[0] point 2 (0, 0) is the cell of MonkeyPaths[0] point 0 again"}},
        {"monkey_stays",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["monkey", "blue", "blue"], ["red", "red", "any"]]},
                   "MonkeyPaths": [{"Path": [{"x": 0, "y": 0}, {"x": 0, "y": 0}, {"x": 0, "y": 1}]}]})"),
         {"MonkeyPaths[0] point 1 (0, 0) does not touch the point before it"}},
        {"big_piece_overlaps",
         Level(R"({"Field": {"W": 3, "H": 2, "List": [["blue", "watermelon", "red"], ["blue", "red", "watermelon"]]}})"),
         {"Field: \"red\" at (2, 0) lies under \"watermelon\" at (1, 0)", "Field: \"red\" at (1, 1) lies under \"watermelon\" at (1, 0)",
          "Field: \"watermelon\" at (2, 1) lies under \"watermelon\" at (1, 0)",
          "Field: \"watermelon\" at (2, 1) covers 2 x 2 cells and does not fit on the board there"}},
    };
    testsupport::TempDir dir;
    ValidateOptions options;
    options.ConfigDir = Shipped("v2");
    options.Json = true;
    for (const Case& c : cases) {
        const fs::path file = dir.Path() / (std::string(c.Name) + ".json");
        testsupport::WriteFile(file, c.Text);
        options.Files.push_back(file.string());
    }
    const Result r = Validate(options);
    EXPECT_EQ(r.Code, 1) << r.Err;
    // Grouping by level keeps the reported order within each file, and comparing whole vectors
    // makes a missing, extra, repeated or reordered problem fail.
    std::map<std::string, std::vector<std::string>> found;
    for (const Json& p : Json::parse(r.Out)) {
        EXPECT_EQ(p.at("file").get<std::string>(), (dir.Path() / (p.at("level").get<std::string>() + ".json")).string());
        found[p.at("level").get<std::string>()].push_back(p.at("problem").get<std::string>());
    }
    // operator[] makes an empty list for a level without a report, which is what "good" expects.
    for (const Case& c : cases) EXPECT_EQ(found[c.Name], c.Problems) << c.Name;

    // The readable form: one "FILE: problem" line each.
    options.Json = false;
    // good.json adds no line, and does not turn the code back to 0.
    options.Files = {(dir.Path() / "good.json").string(), (dir.Path() / "unknown_ids.json").string()};
    const Result lines = Validate(options);
    EXPECT_EQ(lines.Code, 1);
    const std::string file = (dir.Path() / "unknown_ids.json").string();
    EXPECT_EQ(lines.Out, file + ": Field: unknown piece \"foo\" at (0, 0) and 2 more cells\n" + file +
                             ": TargetsIdCount: unknown target \"gold\"\n");
}

TEST(ValidateTest, AFolderIsCheckedWholeAndTheBoardIsReallyFilled) {
    // A catalogue piece whose view the game does not have passes the level checks but not the fill;
    // an economy file that counts a level the folder does not hold is named too.
    testsupport::TempDir dir;
    const fs::path config = dir.Path() / "Configs";
    fs::create_directories(config / "Levels");
    // Only the two catalogues are copied; meta.json and the levels are written below, so the
    // number of levels is the test's own.
    for (const char* name : {"chips_meta.json", "targets_meta.json"}) fs::copy_file(fs::path(Shipped("v2")) / name, config / name);
    Json chips = Json::parse(testsupport::ReadFile(config / "chips_meta.json"));
    chips["ghost"] = Json::parse(R"({"Type": "ghost", "Subtype": "ghost", "Prefab": "no_such_view", "NeedMatchCount": 1,
                                    "ImageNameList": ["ghost"]})");
    testsupport::WriteFile(config / "chips_meta.json", chips.dump());
    // 3 disagrees with the two level files written next; the report has to give the figure, the
    // range found and the number released.
    testsupport::WriteFile(config / "meta.json", R"({"ReleaseLevelsCount": 3})");
    testsupport::WriteFile(config / "Levels" / "0001.json", Level("{}"));
    // Two touching blues give a move and blue is still generated, so the ghost's missing view is
    // the one thing left to report.
    testsupport::WriteFile(config / "Levels" / "0002.json",
                           Level(R"({"Field": {"W": 3, "H": 1, "List": [["ghost", "blue", "blue"]]}})"));

    ValidateOptions options;
    // Files stays empty, which makes the run take the whole folder: the economy file and then the
    // levels, in the order of the expected output.
    options.ConfigDir = config.string();
    const Result r = Validate(options);
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_EQ(r.Out, (config / "meta.json").string() + ": ReleaseLevelsCount is 3, Levels holds levels 1 to 2; 2 are released\n" +
                         (config / "Levels" / "0002.json").string() +
                         ": the board cannot be filled: Chips Map : prefab not found : no_such_view\n");

    // A folder that does not exist is told apart from one with bad levels: the code is 2, and the
    // message goes to Err.
    options.ConfigDir = (dir.Path() / "nowhere").string();
    const Result missing = Validate(options);
    EXPECT_EQ(missing.Code, 2);
    EXPECT_NE(missing.Err.find("chips_meta.json"), std::string::npos) << missing.Err;
}

TEST(ValidateTest, TheLevelFilesAreTheReleasedLevelsAndBothFoldersMustHoldTheSame) {
    testsupport::TempDir dir;
    // Builds one of two sibling folders under the same temporary root. Validate is later given
    // just one of them and reports on the other as well, so both have to be in place before the
    // first run.
    auto makeFolder = [&](const char* generation, const std::vector<std::string>& levels, const std::string& meta) {
        const fs::path config = dir.Path() / generation / "Configs";
        fs::create_directories(config / "Levels");
        for (const char* name : {"chips_meta.json", "targets_meta.json"}) fs::copy_file(fs::path(Shipped("v2")) / name, config / name);
        testsupport::WriteFile(config / "meta.json", meta);
        for (const std::string& level : levels) testsupport::WriteFile(config / "Levels" / (level + ".json"), Level("{}"));
        return config;
    };
    // The second generation: two levels, then a gap, and a file the game never opens; its economy
    // file gives no figure. The first generation has one level and the wrong figure.
    const fs::path v2 = makeFolder("v2", {"0001", "0002", "0004", "7"}, "{}");
    const fs::path v = makeFolder("v", {"0001"}, R"({"ReleaseLevelsCount": 2})");

    ValidateOptions options;
    options.ConfigDir = v2.string();
    // The levels count up from 1 and end at the first gap: 0003 is missing, so 0002 is the last
    // and 0004 is never reached. 7.json gets the same message. An economy file of "{}" holds no
    // figure that could disagree, so no line about it is expected.
    const Result second = Validate(options);
    EXPECT_EQ(second.Code, 1) << second.Err;
    EXPECT_EQ(second.Out, (v2 / "Levels" / "0004.json").string() + ": the file is never played: the levels end at 0002.json\n" +
                              (v2 / "Levels" / "7.json").string() + ": the file is never played: the levels end at 0002.json\n" +
                              (v2 / "Levels").string() + ": holds levels 1 to 2, " + (v / "Levels").string() +
                              " levels 1 to 1: both configuration folders must hold the same levels\n");

    options.ConfigDir = v.string();
    // The same mismatch is told from the other side, with the ranges swapped. The figure is
    // compared with this folder's own single level, so 2 is wrong here although the sibling does
    // hold levels 1 to 2.
    const Result first = Validate(options);
    EXPECT_EQ(first.Code, 1) << first.Err;
    EXPECT_EQ(first.Out, (v / "Levels").string() + ": holds levels 1 to 1, " + (v2 / "Levels").string() +
                             " levels 1 to 2: both configuration folders must hold the same levels\n" + (v / "meta.json").string() +
                             ": ReleaseLevelsCount is 2, Levels holds levels 1 to 1; 1 are released\n");

    // Once both hold the same levels and agree, nothing is said.
    testsupport::WriteFile(v / "Levels" / "0002.json", Level("{}"));
    // v2 is left with 0001 and 0002, the same as v, whose figure of 2 is now right without its
    // meta.json being rewritten.
    fs::remove(v2 / "Levels" / "0004.json");
    fs::remove(v2 / "Levels" / "7.json");
    for (const fs::path& config : {v, v2}) {
        options.ConfigDir = config.string();
        const Result r = Validate(options);
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    }
}
