/*
 * Feeds hand-made analytics logs to RunFunnel and checks the per-level counts, as JSON and as a
 * table, and the complaints about lines it cannot use. Event and Complete each build one log line,
 * and the test joins them into two files whose plays are summed together. Line positions matter,
 * because the errors are expected to name them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/Funnel.h"
#include "core/Json.h"

using namespace m2;

namespace {

// The pieces are pasted in unescaped, so params must already be JSON text. The closing newline
// makes each call exactly one line of the log.
std::string Event(const std::string& name, const std::string& params, const std::string& service = "events") {
    return R"({"time": "2027-01-15T08:00:00Z", "service": ")" + service + R"(", "event": ")" + name + R"(", "parameters": )" + params + "}\n";
}
// The sign of moves carries meaning: above 0 is moves left, below 0 is moves bought. With win 0, a
// positive number counts as giving up, and 0 or less as a loss.
std::string Complete(int lvl, int win, int moves) {
    return Event("lvl_complete", R"({"lvl": )" + std::to_string(lvl) + R"(, "win": )" + std::to_string(win) + R"(, "moves": )" +
                                     std::to_string(moves) + R"(, "targets": "0;0;-1", "preboost_use": "0;0;0", "boost_use": "0;0;0;0"})");
}

TEST(FunnelTest, CountsEachLevelsPlaysFromTheLevelEventsOfSeveralFiles) {
    testsupport::TempDir dir;
    const auto first = dir.Path() / "analytics.1.jsonl";
    const auto second = dir.Path() / "analytics.jsonl";
    // The start of level 0 counts as a first launch and gets no level row. The "economy" event is
    // passed over without being counted as skipped, while the cut-off seventh line is.
    testsupport::WriteFile(first, Event("lvl_start", R"({"lvl": 0, "coins": 500, "hearts": 5})") +
                                      Event("lvl_start", R"({"lvl": 1, "coins": 500, "hearts": 5})") + Complete(1, 1, 7) +
                                      Event("level_up", R"({"level": 1})", "economy") +
                                      Event("lvl_start", R"({"lvl": 2, "coins": 500, "hearts": 5})") + Complete(2, 0, 0) +
                                      "{\"service\": \"events\", \"event\": \"lvl_comp\n");
    testsupport::WriteFile(second, Event("lvl_start", R"({"lvl": 2, "coins": 500, "hearts": 4})") + Complete(2, 0, -10) +
                                       Event("lvl_start", R"({"lvl": 2, "coins": 500, "hearts": 4})") + Complete(2, 0, 4) +
                                       Event("lvl_start", R"({"lvl": 2, "coins": 500, "hearts": 4})") + Complete(2, 1, 3) + Complete(2, 1, -5) +
                                       Event("lvl_complete", R"({"lvl": "two", "win": 1, "moves": 1})") + "\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunFunnel({first.string(), second.string()}, true, out, err), 0) << err.str();
    const Json j = Json::parse(out.str());
    EXPECT_EQ(j["firstLaunches"], 1);
    // The cut-off line and the one with "two" for a level; the blank line at the end of the second
    // file is not counted.
    EXPECT_EQ(j["skippedLines"], 2);
    ASSERT_EQ(j["levels"].size(), 2u);
    EXPECT_EQ(j["levels"][0], Json::parse(R"({"level": 1, "starts": 1, "wins": 1, "losses": 0, "giveUps": 0, "winRate": 1.0,
                                              "movesLeftAtWin": 7.0, "boughtMoves": 0, "playsWithBoughtMoves": 0})"));
    // Lost with 0 and with 10 bought moves, given up with 4 left, won with 3 left and after 5 bought.
    EXPECT_EQ(j["levels"][1], Json::parse(R"({"level": 2, "starts": 4, "wins": 2, "losses": 2, "giveUps": 1, "winRate": 0.4,
                                              "movesLeftAtWin": 3.0, "boughtMoves": 15, "playsWithBoughtMoves": 2})"));
    // Each bad line is named with its file and line.
    EXPECT_NE(err.str().find(first.string() + ":7"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(second.string() + ":8: parameters.lvl: not an integer"), std::string::npos) << err.str();

    std::ostringstream table;
    ASSERT_EQ(RunFunnel({first.string(), second.string()}, false, table, err), 0);
    EXPECT_NE(table.str().find("    2       4      2       2        1    40.0%        3.00      15"), std::string::npos) << table.str();

    std::ostringstream none, why;
    EXPECT_EQ(RunFunnel({(dir.Path() / "missing.jsonl").string()}, false, none, why), 2);
    EXPECT_NE(why.str().find("missing.jsonl: cannot be read"), std::string::npos);
}

}  // namespace
