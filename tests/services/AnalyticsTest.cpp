/*
 * Checks which analytics events the game sends, with which parameters and in which order, by
 * reading back the log file that the local analytics service writes to storage. One test calls the
 * parameter builder directly, while the others play levels, buy things or change the service
 * settings first. Each line of the log is one JSON object holding a service, an event and its
 * parameters, and the fixture's helpers filter these by service. Settings and level files have to
 * be written before Reboot, and the services must be up before events are counted.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Random.h"
#include "match/GameplayFieldController.h"
#include "services/Analytics.h"
#include "services/local/LocalAnalytics.h"

using namespace m2;

namespace {

// The lines of the analytics file of one service, in the order they were written.
struct Line {
    std::string Event;
    Json Parameters;
};

class AnalyticsTest : public servicestest::ServicesFixture {
protected:
    // Reads the file afresh at each call, so a result taken earlier doesn't grow with later
    // events. Lines moved to a rotated file are not seen, since just the current file is opened.
    std::vector<Line> Lines(const std::string& service) {
        std::vector<Line> out;
        std::istringstream in(StorageFile(AnalyticsLog::kFile));
        for (std::string text; std::getline(in, text);) {
            const Json j = Json::parse(text);
            if (j["service"] == service) out.push_back({j["event"], j["parameters"]});
        }
        return out;
    }
    int Count(const std::string& service, const std::string& event) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Line& l : Lines(service)) n += l.Event == event;
        return n;
    }
    void WaitForServices() {
        RunUntil([&] { return Services::Initialized(); }, 3, "the services to start");
        Step(3);
    }
    // A first launch on a level 1 of the test's own, once its board takes taps.
    void StartOnLevelOne(const std::string& level) {
        // The level file goes in before Reboot and no profile is written, which is what makes this
        // a first launch that goes straight into level 1.
        WriteConfig("Levels/0001.json", level);
        Reboot();
        StartGame(Settings(UiMode::Tests));
        WaitForServices();
        RunUntil([&] { return !Game().Gameplay->LockMouseDown; }, 4, "the board to take taps");
    }
};

std::string ParamText(const std::vector<Param>& params, const std::string& name) {
    for (const Param& p : params)
        if (p.Name == name) return p.sValue;
    // The marker differs from an empty value, so a missing parameter shows up as such in a failed
    // comparison.
    return "<none>";
}

TEST(LevelCompleteParamsTest, MovesAreTheMovesLeftOrMinusTheMovesBoughtAndTargetsAreTheFirstThreeCounts) {
    struct Case {
        int movesLeft;
        int bought;
        std::vector<int> targets;
        const char* moves;
        const char* targetText;
    };
    // In the second row no moves are left and 10 were bought, giving "-10", and the single target
    // count 4 is padded with -1 to "4;-1;-1". In the last row the fourth count, 9, is dropped, and
    // the -2 is passed on unchanged.
    const Case cases[] = {
        {7, 0, {0, 0}, "7", "0;0;-1"},
        {0, 10, {4}, "-10", "4;-1;-1"},
        {2, 0, {0, 3}, "2", "0;3;-1"},
        {0, 0, {1, -2, 5, 9}, "0", "1;-2;5"},
    };
    eng::Random random;
    for (const Case& c : cases) {
        LevelData level(random);
        level.RestrictionValue = c.movesLeft;
        level.BuyMoves = c.bought;
        // The count is the one field that varies. The other four are fillers and the same for
        // every target.
        for (int count : c.targets) level.Targets.push_back({"red", "chip", "red", "red", count});
        level.UsedPreBoosters = {1, 0, 1};
        level.UsedBoosters = {0, 2, 0, 1};
        const auto params = Analytics::LevelCompleteParams(12, false, level, std::nullopt);
        EXPECT_EQ(ParamText(params, "moves"), c.moves);
        EXPECT_EQ(ParamText(params, "targets"), c.targetText);
        EXPECT_EQ(ParamText(params, "lvl"), "12");
        EXPECT_EQ(ParamText(params, "win"), "0");
        EXPECT_EQ(ParamText(params, "preboost_use"), "1;0;1");
        EXPECT_EQ(ParamText(params, "boost_use"), "0;2;0;1");
        // Also fixes the place of the moves as the third parameter. std::get throws if the variant
        // holds another type, so a number sent as text fails here even though its text matches.
        EXPECT_EQ(std::get<int64_t>(params[2].Value.Value), std::stoi(c.moves));  // sent as a number
    }
}

TEST_F(AnalyticsTest, AFirstLaunchReportsLevelZeroThenTheWinWithTheMovesItWasWonWith) {
    // Level 1 won by its first tap with 7 of 8 moves left; the finale spends them afterwards.
    StartOnLevelOne(R"({"RestrictionType": "moves", "RestrictionValue": 8,
        "TargetsIdCount": [{"TargetId": "red", "Count": 9}],
        "Field": {"W": 3, "H": 3, "List": [["red", "red", "red"], ["red", "red", "red"], ["red", "red", "red"]]},
        "GenerateList": [{"Id": "red", "Weight": 1}]})");
    // All nine pieces are red and connected, so this tap clears the whole target of 9 and costs
    // one of the 8 moves.
    G().TapCell(1, 1);
    WaitShown("LevelCompleteNew/Panel/ContinueBtn", 20);

    const std::vector<Line> events = Lines("events");
    // Level 1 starts on the second frame, before the services; the first-launch mark follows.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Event, "lvl_start");
    EXPECT_EQ(events[0].Parameters, Json({{"lvl", 1}, {"coins", Cfg().ResourceCount("coins")}, {"hearts", 5}}));
    EXPECT_EQ(events[1].Event, "lvl_start");
    EXPECT_EQ(events[1].Parameters["lvl"], 0);
    EXPECT_EQ(events[2].Event, "lvl_complete");
    // The target reads 0 because 9 of 9 were cleared, and the two -1 stand for targets the level
    // doesn't have. The moves are 7, from 8 less the one tap, whatever the finale spent later.
    EXPECT_EQ(events[2].Parameters, Json::parse(R"({"lvl": 1, "win": 1, "moves": 7, "targets": "0;-1;-1",
                                                   "preboost_use": "0;0;0", "boost_use": "0;0;0;0"})"));
    EXPECT_EQ(Count("economy", "level_up"), 1);
    EXPECT_EQ(Lines("economy").back().Parameters["level"], 1);

    // Level 19, whatever the outcome, is marked before its completion.
    Analytics::LevelComplete(19, false, Game().Gameplay->LevelData.get());
    // The three events so far plus the mark and the completion make five.
    const std::vector<Line> after = Lines("events");
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[3].Event, "lvl_19_complete");
    EXPECT_EQ(after[4].Event, "lvl_complete");
    // Without a play state nothing is sent but the mark.
    Analytics::LevelComplete(5, false, nullptr);
    // Level 5 has no mark of its own, so the count stays at five.
    EXPECT_EQ(Lines("events").size(), 5u);
}

// A level lost is reported once, however it is lost: a fail declined in its dialog and a give-up
// from the pause each send a completion without a win, with the moves that were left.
TEST_F(AnalyticsTest, ADeclinedFailAndAGiveUpFromThePauseEachReportTheLoss) {
    // One move, and a first tap that clears three red pieces of the nine wanted (reds fall in,
    // so the level could be won).
    StartOnLevelOne(R"({"RestrictionType": "moves", "RestrictionValue": 1,
        "TargetsIdCount": [{"TargetId": "red", "Count": 9}],
        "Field": {"W": 3, "H": 3, "List": [["red", "red", "red"], ["blue", "green", "blue"], ["green", "blue", "green"]]},
        "GenerateList": [{"Id": "yellow", "Weight": 1}, {"Id": "red", "Weight": 1}]})");
    // The tap takes the top row of three reds, leaving 9 - 3 = 6 wanted and no moves, which brings
    // up the fail window.
    G().TapCell(1, 0);
    WaitShown("LevelFail/Panel/CloseBtn", 20);
    Step(30);
    ClickAndSettle("LevelFail/Panel/CloseBtn");
    WaitShown("ReplayLevel/Panel/PlayBtn");
    std::vector<Line> events = Lines("events");
    // Asserted before the calls to back(), which are undefined on an empty list.
    ASSERT_EQ(Count("events", "lvl_complete"), 1);
    EXPECT_EQ(events.back().Event, "lvl_complete");
    EXPECT_EQ(events.back().Parameters["win"], 0);
    EXPECT_EQ(events.back().Parameters["moves"], 0);
    EXPECT_EQ(events.back().Parameters["targets"], "6;-1;-1");

    // Played again, then given up at once from the pause with its one move left.
    Step(30);
    ClickAndSettle("ReplayLevel/Panel/PlayBtn");
    RunUntil([&] { return Game().LevelRunning() && !Game().Gameplay->LockMouseDown; }, 5, "the level to start again");
    Game().GameplayPauseShow();
    WaitShown("GameplayPause/Panel/ExitBtn");
    ClickAndSettle("GameplayPause/Panel/ExitBtn");
    events = Lines("events");
    // Two in total, one for each attempt, so the first loss was not sent again when the level
    // restarted.
    ASSERT_EQ(Count("events", "lvl_complete"), 2);
    EXPECT_EQ(events.back().Event, "lvl_complete");
    EXPECT_EQ(events.back().Parameters["win"], 0);
    // The level allows one move and no tap was made in this attempt, so the one move is still
    // there.
    EXPECT_EQ(events.back().Parameters["moves"], 1);
    EXPECT_EQ(events.back().Parameters["lvl"], 1);
}

TEST_F(AnalyticsTest, BuyingABoosterInALevelSendsACurrencyEventOnlyOutsideTheTestsMode) {
    struct Case {
        UiMode mode;
        int levelStarts;
        int currency;
    };
    // The two modes mirror each other: Tests logs the level start and no currency event, Prod the
    // currency event and no level start.
    for (const Case& c : {Case{UiMode::Tests, 1, 0}, Case{UiMode::Prod, 0, 1}}) {
        SCOPED_TRACE(c.mode == UiMode::Tests ? "tests" : "prod");
        // The storage folder outlives Reboot, so without this the second pass would also count the
        // events of the first.
        std::filesystem::remove(StoragePath() / AnalyticsLog::kFile);
        WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 500}, {"Id": "hearts", "Count": 5}]})");
        Reboot();
        StartGame(Settings(c.mode));
        WaitForServices();
        Click("MainScreen/PlayBtn");
        // Outside the Tests mode a window stands between the main screen and the level and has to
        // be passed first.
        if (c.mode != UiMode::Tests) {
            WaitShown("PreLevel/Panel/PlayBtn");
            Click("PreLevel/Panel/PlayBtn");
            WaitHidden("PreLevel");
        }
        RunUntil([&] { return Game().LevelRunning() && !Game().Gameplay->LockMouseDown; }, 5, "the board to take taps");
        Click("GameplayScreen/GameplayBoosters/Booster0");
        WaitShown("BoosterBuy/Panel/BuyBtn");
        ClickAndSettle("BoosterBuy/Panel/BuyBtn");
        WaitHidden("BoosterBuy");
        ASSERT_EQ(Cfg().ResourceCount("booster_single"), 3);
        EXPECT_EQ(Count("events", "lvl_start"), c.levelStarts);
        EXPECT_EQ(Count("economy", "currency_accrual"), c.currency);
        if (c.currency) {
            EXPECT_EQ(Lines("economy").back().Parameters, Json::parse(R"({"amount": 1.0, "name": "booster_single", "type": "earned"})"));
        }
    }
}

TEST_F(AnalyticsTest, APurchaseIsReportedWithItsRewardsAndTheFileRotatesAtItsLimit) {
    // The limit is far below what the probes further down write, so a short loop is enough to
    // force several rotations.
    testsupport::WriteFile(ContentPath() / "services.json", R"({"AppKey": "a", "SecretKey": "b", "AnalyticsMaxBytes": 1024, "AnalyticsKeptFiles": 2})");
    Reboot();
    OpenShop();
    Click(ShopLot(0));
    WaitShown("StoreDialog/Panel/BuyBtn", 5);
    Click("StoreDialog/Panel/BuyBtn");
    RunUntil([&] { return !Iap().Purchasing(); }, 5, "the purchase to end");
    // Has to be checked before the probes are logged, because rotation moves this line out of the
    // file that Count reads.
    ASSERT_EQ(Count("economy", "in_app_purchase"), 1);
    EXPECT_EQ(Lines("economy").back().Parameters,
              Json::parse(R"({"purchase_id": "bundle_starter", "purchase_type": "iap", "amount": 1,
                              "resources": {"booster_single": 2, "coins": 2500, "infinite_heart": 3600}})"));
    // Past 1 KiB the file starts again; two older ones are kept, the oldest beyond them goes.
    for (int i = 0; i < 60; ++i) Analytics::LogEvent("probe", {Param("i", i)});
    namespace fs = std::filesystem;
    // A probe line takes more than 50 bytes for its keys and values alone, so 60 of them come to
    // over 3000 bytes. With the lines already there, that fills the current file and both older
    // ones and pushes the oldest out.
    EXPECT_TRUE(fs::exists(StoragePath() / "analytics.1.jsonl"));
    EXPECT_TRUE(fs::exists(StoragePath() / "analytics.2.jsonl"));
    EXPECT_FALSE(fs::exists(StoragePath() / "analytics.3.jsonl"));
    for (const char* f : {"analytics.jsonl", "analytics.1.jsonl", "analytics.2.jsonl"}) EXPECT_LE(fs::file_size(StoragePath() / f), 1024u);
    // The newest line sits in the file without a number, so rotation renames the old files and
    // goes on writing under the plain name.
    EXPECT_EQ(Lines("events").back().Parameters["i"], 59);
}

TEST_F(AnalyticsTest, SwitchedOffTheFileIsNeverWrittenAndTheGamePlaysOn) {
    testsupport::WriteFile(ContentPath() / "services.json", R"({"AppKey": "a", "SecretKey": "b", "AnalyticsFile": false})");
    Reboot();
    StartGame(Settings(UiMode::Tests));
    WaitForServices();
    // The call has to return quietly with the file switched off, since the game makes it without
    // asking whether analytics are on.
    Analytics::LogEvent("probe", {Param("i", 1)});
    EXPECT_FALSE(std::filesystem::exists(StoragePath() / AnalyticsLog::kFile));
    // The streamed text is evaluated when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
