/*
 * Runs the command line inside the test process and checks what a user would see: the exit code,
 * the first line of the errors and the help text. Type builds an argv, points std::cout and
 * std::cerr at string streams for the length of one RunCommandLine call and hands back an Outcome.
 * Both tests loop over lists of commands with EXPECT checks, so one failing command does not hide
 * the ones after it.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "commands/CommandLine.h"

namespace {

// The two streams are kept apart so that a test can tell a refusal on the error output from help
// on the normal one.
struct Outcome {
    int Code = 0;
    std::string Out, Err;
};

// The command line as a person types it, with what it prints caught.
Outcome Type(std::vector<std::string> words) {
    // The program name takes the place of argv[0]. It must go in before the pointers below are
    // taken, since an insert may move the strings and leave earlier c_str() pointers dangling.
    words.insert(words.begin(), "match2");
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    Outcome o;
    o.Code = m2::RunCommandLine(static_cast<int>(argv.size()), argv.data());
    // The old buffers go back before this function returns: out and err are locals, and a
    // std::cout still tied to them would write to destroyed streams.
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    o.Out = out.str();
    o.Err = err.str();
    return o;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

TEST(CommandLineTest, OptionsOutOfRangeAreRefusedInWordsNamingTheRange) {
    testsupport::TempDir dir;
    const std::string level = "Levels/0001.json";
    const std::string png = (dir.Path() / "shot.png").string();
    struct Case {
        std::vector<std::string> Words;
        std::string Message;  // the whole first line of the error output
    };
    // Each numeric option gets a value outside its range: 0 plays where 1 is the least, -1 threads
    // where 0 is allowed, a win rate of 2 where 1 is the top. Errors of play start with plain
    // "match2:", the others name their command. --level is a file for sim, tune and replay but a
    // number for screenshot.
    const std::vector<Case> cases = {
        {{"sim", "--level", level, "--plays", "0"}, "match2 sim: --plays must be at least 1"},
        {{"sim", "--level", level, "--plays", "-5"}, "match2 sim: --plays must be at least 1"},
        {{"sim", "--level", level, "--step", "5"}, "match2 sim: --step must be more than 0 and at most 0.2 seconds, found 5"},
        {{"sim", "--level", level, "--step", "0"}, "match2 sim: --step must be more than 0 and at most 0.2 seconds, found 0"},
        {{"sim", "--level", level, "--threads", "-1"}, "match2 sim: --threads must be 0 (every core) or more"},
        {{"tune", "--level", level, "--win-rate", "0.7", "--plays", "0"}, "match2 tune: --plays must be at least 1"},
        {{"tune", "--level", level, "--win-rate", "2"}, "match2 tune: --win-rate must lie in (0, 1]"},
        {{"tune", "--level", level, "--win-rate", "0.7", "--max-moves", "0"}, "match2 tune: --max-moves must be at least 1"},
        {{"tune", "--level", level, "--win-rate", "0.7", "--threads", "-2"}, "match2 tune: --threads must be 0 (every core) or more"},
        {{"replay", "--level", level, "--step", "5"}, "match2 replay: --step must be more than 0 and at most 0.2 seconds"},
        {{"play", "--width", "0", "--frames", "1"}, "match2: --width must be at least 180 screen points, found 0"},
        {{"play", "--height", "100", "--frames", "1"}, "match2: --height must be at least 320 screen points, found 100"},
        {{"play", "--frames", "-1"}, "match2: --frames must be 0 (until the window closes) or more, found -1"},
        {{"screenshot", "--out", png, "--level", "0"}, "match2 screenshot: --level: 0: levels count from 1"},
        {{"screenshot", "--out", png, "--level", "-3"}, "match2 screenshot: --level: -3: levels count from 1"},
        {{"--content", "/nowhere/content", "replay", "--level", level}, "match2 replay: --content /nowhere/content: no such folder"},
        {{"--content", "/nowhere/content", "sim", "--levels", "Levels"}, "match2 sim: --content /nowhere/content: no such folder"},
        {{"replay", "--level", "Levels/9999.json"},
         "match2 replay: Levels/9999.json: file not found (neither on disk nor in v2/Configs/)"},
    };
    for (const Case& c : cases) {
        const Outcome o = Type(c.Words);
        // Without a newline find returns npos and substr takes the whole text, so a message with
        // no line end compares the same way.
        const std::string line = o.Err.substr(0, o.Err.find('\n'));
        EXPECT_EQ(o.Code, 2) << Joined(c.Words);
        EXPECT_EQ(line, c.Message) << Joined(c.Words);
    }
}

TEST(CommandLineTest, TheHelpShowsPlainFlagsAndNamedValues) {
    for (const char* command : {"play", "replay", "sim", "sim-merge", "tune", "screenshot", "validate", "render-level", "funnel"}) {
        // Asking for help counts as success: code 0 with the text on the normal output, where the
        // refusals above end with 2.
        const Outcome o = Type({command, "--help"});
        EXPECT_EQ(o.Code, 0) << command;
        EXPECT_NE(o.Out.find("--help"), std::string::npos) << command;
        // A flag shown with its default in braces ("--no-looks{false}") or a value type of the
        // parser ("FLOAT:POSITIVE") reads as our own syntax.
        EXPECT_FALSE(std::regex_search(o.Out, std::regex(R"(\{(true|false)\}|:POSITIVE|:NONNEGATIVE)"))) << command << "\n" << o.Out;
    }
}

}  // namespace
