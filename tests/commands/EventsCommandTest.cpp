/*
 * Runs the events command on a profile and an economy written to temporary folders, at a fixed
 * instant, and checks the states, times and grants it reports and what it leaves on disk. The
 * fixture loads the shipped economy once per test and overrides the numbers the expectations
 * depend on. A test may change Economy further, but only before Run, which writes it out and calls
 * RunEvents. Results are read from the captured output, and Profile() shows the file afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/EventsCommand.h"
#include "core/Json.h"
#include "engine/Resources.h"

using namespace m2;

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// `match2 --storage DIR events --config CONFIG --now TIME` on profiles written by the tests, with
// an economy of their own: the shipped one with the level-up event from 12 completed levels (5
// wins in 2 days, 1 day off, from midnight), the first offer at level 5 for 2 days and the special
// offer from 15 completed levels. The device's time zone is UTC.
class EventsCommandTest : public ::testing::Test {
protected:
    // gtest's ASSERT macros return from the function and cannot be used in a constructor, hence
    // EXPECT here.
    EventsCommandTest() {
        auto shipped = eng::Resources(eng::Resources::DefaultRoots()).LoadText("v2/Configs/meta");
        EXPECT_TRUE(shipped.has_value());
        Economy = ParseJsonText(*shipped, "meta.json");
        // 172800 s is 2 days and 86400 s is 1 day, so a full cycle lasts 3 days: open for two,
        // then closed for one.
        Cycle("LevelUpEventNew", 12, 172800, 86400, 0);
        Economy["LevelUpEventNew"]["TargetsCount"] = 5;
        // With an anchor of -1 the window starts at the moment the event is first seen, not at
        // midnight: the first test expects a 12:00 start from a run at 12:00.
        Cycle("FirstOfferEvent", 5, 172800, 0, -1);
        Economy["SpecialOfferEvent"]["StartLevel"] = 15;
        Economy["DailyChallenges"]["LockedLevel"] = 10;
    }

    // Only these four timing keys and the start level are replaced; whatever else the shipped
    // event holds stays. Durations are in seconds.
    void Cycle(const std::string& event, int startLevel, int64_t duration, int64_t cooldown, int64_t anchor) {
        Economy[event]["StartLevel"] = startLevel;
        Json& t = Economy[event]["EventTime"];
        t["Duration"] = duration;
        t["Cooldown"] = cooldown;
        t["StartHourOfDay"] = anchor;
        t["StartDayOfWeek"] = -1;
    }

    struct Result {
        int Code = 0;
        std::string Out, Err;
        // Parses the output anew on each call, and works only for runs asked for JSON: the text
        // table would make the parse throw.
        Json Parsed() const { return Json::parse(Out); }
    };
    // An empty profile string writes nothing and leaves the file as it is. The economy is written
    // on every call, so edits made since the last run take effect. The options come by value, so
    // filling in the folder and the zero UTC offset does not touch the caller's copy.
    Result Run(const std::string& profile, EventsOptions o) {
        if (!profile.empty()) WriteFile(_storage.Path() / "profile.json", profile);
        WriteFile(_config.Path() / "meta.json", Economy.dump(2));
        o.ConfigDir = _config.Path().string();
        o.UtcOffsetHours = 0;
        AppOptions app;
        app.StorageRoot = _storage.Path();
        std::ostringstream out, err;
        Result r;
        r.Code = RunEvents(o, app, out, err);
        r.Out = out.str();
        r.Err = err.str();
        return r;
    }
    static EventsOptions At(const std::string& now, bool json = true) {
        EventsOptions o;
        o.Now = now;
        o.Json = json;
        return o;
    }
    std::string Profile() { return ReadFile(_storage.Path() / "profile.json"); }

    Json Economy;
    // Profile and economy live in separate folders, and gtest builds a new fixture for each test,
    // so no test sees another's files.
    testsupport::TempDir _storage, _config;
};

TEST_F(EventsCommandTest, AProfileFirstSeenPastItsUnlocksStartsEveryEventAtTheInstant) {
    const std::string profile = R"({"LevelIndex": 15})";
    const Result r = Run(profile, At("2027-01-11T12:00:00Z"));
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The whole answer is compared, so an extra or missing key fails too. At noon on the 11th the
    // level-up window, counted from midnight, has 36 of its 48 hours left, the first offer starts
    // now with all 48, and the challenge has 12 of 24. The special offer is closed although level
    // 15 unlocks it.
    EXPECT_EQ(r.Parsed(), Json::parse(R"({"now": "2027-01-11T12:00:00Z", "events": [
        {"id": "levelUp", "state": "open", "cycleStart": "2027-01-11T00:00:00Z", "activityEnd": "2027-01-13T00:00:00Z",
         "cycleEnd": "2027-01-14T00:00:00Z", "remaining": "36:00:00", "done": 0, "need": 5},
        {"id": "firstOffer", "state": "open", "cycleStart": "2027-01-11T12:00:00Z", "activityEnd": "2027-01-13T12:00:00Z",
         "cycleEnd": null, "remaining": "48:00:00", "done": 0, "need": 0},
        {"id": "specialOffer", "state": "closed", "cycleStart": null, "activityEnd": null, "cycleEnd": null, "remaining": null,
         "done": 0, "need": 0},
        {"id": "challenge", "state": "open", "cycleStart": "2027-01-11T00:00:00Z", "activityEnd": "2027-01-12T00:00:00Z",
         "cycleEnd": null, "remaining": "12:00:00", "done": 0, "need": 10}],
        "granted": []})"));
    // Nothing is written without --save.
    EXPECT_EQ(Profile(), profile);
}

TEST_F(EventsCommandTest, MissedCyclesGrantAWaitingRewardAndTheStatesFollowTheWindows) {
    struct Case {
        const char* what;
        std::string profile, now;
        std::string levelUp, firstOffer, specialOffer, challenge;
        size_t granted;
    };
    // Worked from the 3-day cycle: a start on the 10th is open until the 12th at 00:00 and rests
    // until the 13th, so 06:00 on the 12th falls in the cooldown. In the last case level 10 is
    // below the 12 and 15 the level-up event and the special offer need, but enough for the first
    // offer (5) and the challenge (10).
    const Case cases[] = {
        {"a reward won 3.5 cycles ago is granted, the new cycle opens",
         R"({"LevelIndex": 20, "LevelUpEventNew": {"LastStartTime": "2027-01-01T00:00:00Z", "TargetsCount": 5},
             "FirstOfferEvent": {"LastStartTime": "2026-12-01T00:00:00Z"}})",
         "2027-01-11T12:00:00Z", "open", "closed", "open", "open", 3},
        {"won and waiting in its window",
         R"({"LevelIndex": 20, "LevelUpEventNew": {"LastStartTime": "2027-01-10T00:00:00Z", "TargetsCount": 5},
             "FirstOfferEvent": {"LastStartTime": "2026-12-01T00:00:00Z", "Collected": true}})",
         "2027-01-11T12:00:00Z", "ready", "collected", "open", "open", 0},
        {"taken in this window; the special offer bought in it",
         R"({"LevelIndex": 20, "LevelUpEventNew": {"LastStartTime": "2027-01-10T00:00:00Z", "TargetsCount": 5, "Collected": true},
             "SpecialOfferEvent": {"LastStartTime": "2027-01-10T00:00:00Z", "Collected": true},
             "FirstOfferEvent": {"LastStartTime": "2026-12-01T00:00:00Z"}})",
         "2027-01-11T12:00:00Z", "collected", "closed", "collected", "open", 0},
        {"in the cooldown",
         R"({"LevelIndex": 20, "LevelUpEventNew": {"LastStartTime": "2027-01-10T00:00:00Z", "TargetsCount": 2},
             "FirstOfferEvent": {"LastStartTime": "2026-12-01T00:00:00Z"}})",
         "2027-01-12T06:00:00Z", "closed", "closed", "closed", "open", 0},
        {"the challenge done and waiting; the first offer just unlocked",
         R"({"LevelIndex": 10, "DailyChallenge": {"LastStartTime": "2027-01-11T00:00:00Z", "LastStartId": 0, "TargetsCollected": 10}})",
         "2027-01-11T12:00:00Z", "locked", "open", "locked", "ready", 0},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.profile, At(c.now));
        ASSERT_EQ(r.Code, 0) << c.what << ": " << r.Err;
        const Json j = r.Parsed();
        // Must follow the order of the "events" array: levelUp, firstOffer, specialOffer,
        // challenge.
        const std::string states[] = {c.levelUp, c.firstOffer, c.specialOffer, c.challenge};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(j["events"][i]["state"], states[i]) << c.what << ": " << j["events"][i]["id"];
        EXPECT_EQ(j["granted"].size(), c.granted) << c.what;
    }
    // The granted reward: coins from the pool, a booster and a pre-level booster of one each.
    const Result r = Run(cases[0].profile, At(cases[0].now));
    const Json j = r.Parsed();
    EXPECT_EQ(j["granted"][0]["Id"], "coins");
    EXPECT_EQ(j["granted"][1]["Count"], 1);
    // From the 1st, three whole cycles of 3 days lead to the 10th, the start of the cycle that
    // holds noon on the 11th. Its count begins at 0 again; the old 5 went with the granted reward.
    EXPECT_EQ(j["events"][0]["cycleStart"], "2027-01-10T00:00:00Z");
    EXPECT_EQ(j["events"][0]["done"], 0);
}

TEST_F(EventsCommandTest, SaveWritesTheProfileAsTheGameLeftIt) {
    // The same profile and instant as in the first test, now saved and printed as a table, so the
    // stored start times must match the ones reported there.
    const Result r = Run(R"({"LevelIndex": 15})", [] {
        EventsOptions o = At("2027-01-11T12:00:00Z", false);
        o.Save = true;
        return o;
    }());
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("levelUp       open       2027-01-11T00:00:00Z"), std::string::npos) << r.Out;
    const Json saved = Json::parse(Profile());
    EXPECT_EQ(saved["LevelUpEventNew"]["LastStartTime"], "2027-01-11T00:00:00Z");
    EXPECT_EQ(saved["FirstOfferEvent"]["LastStartTime"], "2027-01-11T12:00:00Z");
    EXPECT_EQ(saved["DailyChallenge"]["LastStartId"], 0);
    EXPECT_EQ(saved["LevelIndex"], 15);
    // The backup holds the former profile text exactly, not a rewritten form of it.
    EXPECT_EQ(ReadFile(_storage.Path() / "profile.json.bak"), R"({"LevelIndex": 15})");
}

TEST_F(EventsCommandTest, TheCalendarShowsWhichEventsAreOpenWhenWithoutFurtherPlay) {
    EventsOptions o = At("2027-01-12T12:00:00Z");
    o.Days = 2;
    o.StepHours = 12;
    const Result r = Run(R"({"LevelIndex": 20, "LevelUpEventNew": {"LastStartTime": "2027-01-11T00:00:00Z", "TargetsCount": 5},
                              "FirstOfferEvent": {"LastStartTime": "2026-12-01T00:00:00Z", "Collected": true}})",
                         o);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const Json cal = r.Parsed()["calendar"];
    // Two days in steps of 12 hours make four steps, and both ends get a row: five in all.
    ASSERT_EQ(cal.size(), 5u);
    std::vector<std::string> levelUp;
    for (const Json& row : cal) levelUp.push_back(row["at"].get<std::string>() + " " + row["events"][0]["state"].get<std::string>());
    // Ready until its window ends, then the reward waits through the cooldown; the next cycle
    // grants it and opens.
    EXPECT_EQ(levelUp, (std::vector<std::string>{"2027-01-12T12:00:00Z ready", "2027-01-13T00:00:00Z ready", "2027-01-13T12:00:00Z ready",
                                                 "2027-01-14T00:00:00Z ready", "2027-01-14T12:00:00Z open"}));
    // The new cycle began at 00:00 on the 14th, so 12 of its 48 open hours are gone. The row at
    // exactly 00:00 still shows the old cycle.
    EXPECT_EQ(cal[4]["events"][0]["remaining"], "36:00:00");
    EXPECT_EQ(r.Parsed()["granted"].size(), 3u);
}

TEST_F(EventsCommandTest, BadInputIsRefusedNamingWhatIsWrongAndNothingIsWritten) {
    struct Case {
        std::string profile, now;
        std::string error;
    };
    // One fault each in the --now text, the profile and the economy; the third profile is valid,
    // and its run fails on the cycle length alone.
    const Case cases[] = {
        {R"({"LevelIndex": 15})", "2027-01-11 12:00", R"(--now: "2027-01-11 12:00": expected an ISO 8601 UTC time)"},
        {R"({"LevelIndex": "many"})", "2027-01-11T12:00:00Z", "profile.json: LevelIndex: expected a whole number"},
        {R"({"LevelIndex": 15})", "2027-01-11T12:00:00Z", "meta.json: LevelUpEventNew.EventTime: a cycle of 0 s"},
    };
    for (const Case& c : cases) {
        // Only the last case needs the broken economy. The change stays in Economy for later runs,
        // so this case has to remain last.
        if (&c == &cases[2]) Cycle("LevelUpEventNew", 12, 0, 0, 0);
        EventsOptions o = At(c.now);
        // Saving is switched on so that an unchanged profile shows the refusal came before any
        // write.
        o.Save = true;
        const Result r = Run(c.profile, o);
        EXPECT_EQ(r.Code, 2) << c.error;
        EXPECT_NE(r.Err.find(c.error), std::string::npos) << r.Err;
        EXPECT_EQ(Profile(), c.profile);
    }
}

}  // namespace
