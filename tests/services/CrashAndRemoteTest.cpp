/*
 * Checks what the local crash reports, remote configuration and push messages leave behind, in
 * report files and in the log. Crash reports are provoked in two ways, by an exception thrown in a
 * frame task of the running game and by a fatal signal in a child process. Remote configuration is
 * run through a table of modes and override files, and each pass looks just at the log entries
 * added since it began. The last test needs no running service: it puts a task into each end state
 * and compares the lines logged for it.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "core/Config.h"
#include "engine/Error.h"
#include "services/ServiceTask.h"
#include "services/local/LocalCrashReports.h"
#include "services/local/LocalRemoteConfig.h"

using namespace m2;
namespace fs = std::filesystem;

namespace {

class CrashAndRemoteTest : public servicestest::ServicesFixture {
protected:
    void StartWithServices(UiMode mode, const std::string& profile = R"({"LevelIndex": 3})") {
        WriteProfile(profile);
        StartGame(Settings(mode));
        RunUntil([&] { return Services::Initialized(); }, 3, "the services to start");
        // The extra steps give the work that follows initialisation time to reach the log before a
        // test looks for it.
        Step(5);
    }
    std::vector<std::string> Reports() const {
        auto files = eng::Storage::ListFiles(StoragePath() / LocalCrashReports::kFolder, ".txt");
        // Sorted by name, so the order doesn't depend on how the folder is listed.
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string Report(const std::string& name) const { return StorageFile(std::string(LocalCrashReports::kFolder) + "/" + name); }
};

TEST_F(CrashAndRemoteTest, AnExceptionThatReachesTheLogHookLeavesAReportThatTheNextStartAnnounces) {
    StartWithServices(UiMode::Tests);
    // The profile starts at 3 and the level changes after the services are up, so "lvl: 4" in the
    // report shows that the crash key follows later changes.
    Cfg().SetLevelIndex(4, Cfg().Meta.ReleaseLevelsCount);
    // The wait comes before the throw so that the exception leaves from a later frame and not from
    // the call that starts the task. The lambda captures nothing, so the suspended task doesn't
    // depend on it.
    auto boom = []() -> eng::Task {
        co_await eng::NextFrame();
        throw eng::Error("lot Id not found : booster_nothing");
    };
    Game().StartTask(boom());
    Step(2);
    // Asserted because the next line takes the first element.
    ASSERT_EQ(Reports().size(), 1u);
    const std::string report = Report(Reports()[0]);
    for (const char* part : {"message: lot Id not found : booster_nothing\n", "lvl: 4\n", "build: match2", "stack:\nin a frame task of SampleScene"})
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;

    // A fault that repeats every frame writes no more than the reports kept.
    for (int i = 0; i < 40; ++i) Game().StartTask(boom());
    Step(2);
    // With the earlier one, 41 exceptions were thrown. Equality shows both that the limit holds
    // and that reports are kept right up to it.
    EXPECT_EQ(Reports().size(), static_cast<size_t>(Bridges().Settings.CrashReportsKept));

    // Relaunching keeps the storage folder, which is how the reports reach the next start.
    Relaunch(Settings(UiMode::Tests));
    RunUntil([&] { return Services::Initialized(); }, 3, "the services to start");
    EXPECT_TRUE(Logged("report(s) waiting in"));
}

TEST(LocalCrashReportsTest, AFatalSignalWritesAReportWithTheKeysBeforeTheProcessEnds) {
    testsupport::TempDir storage;
    // The block runs in a child process, so the abort doesn't end the test program. What the child
    // did can be seen here just through the report on disk.
    EXPECT_DEATH(
        {
            LocalCrashReports reports({storage.Path(), "match2 test", 5, nullptr});
            reports.SetCollectionEnabled(true);
            reports.SetCustomKey("lvl", "7");
            std::abort();
        },
        "");
    const auto files = eng::Storage::ListFiles(storage.Path() / LocalCrashReports::kFolder, ".txt");
    ASSERT_EQ(files.size(), 1u);
    const std::string report = testsupport::ReadFile(storage.Path() / LocalCrashReports::kFolder / files[0]);
    // The key was set before the abort, so finding it shows that the signal handler had the keys
    // at hand when it wrote.
    for (const char* part : {"message: fatal signal 6 (SIGABRT)", "lvl: 7\n", "build: match2 test\n", "stack:\n"})
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
}

TEST_F(CrashAndRemoteTest, RemoteConfigurationAndPushMessagesStartOnlyInTheTestsMode) {
    struct Case {
        const char* what;
        UiMode mode;
        const char* overrides;  // the local overrides file, or none
        double maxLevels;
        const char* logged;
    };
    const Case cases[] = {
        {"defaults", UiMode::Tests, nullptr, 22, "Remote configuration fetch completed"},
        {"overridden", UiMode::Tests, R"({"max_levels": 12})", 12, "Remote configuration: max_levels 12"},
        {"broken file", UiMode::Tests, R"({"max_levels": "many"})", 22, "remote_config.json: max_levels: not a number"},
        {"prod", UiMode::Prod, R"({"max_levels": 12})", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by the case before would otherwise override the defaults in this one.
        fs::remove(StoragePath() / LocalRemoteConfig::kFile);
        if (c.overrides) testsupport::WriteFile(StoragePath() / LocalRemoteConfig::kFile, c.overrides);
        Reboot();
        // The log grows across passes, so the search starts here. Otherwise the "prod" case could
        // find the lines of the passes before it.
        const size_t before = LogEntries().size();
        StartWithServices(c.mode);
        // The broken file falls back to the default of 22. In Prod the value is 0 although a
        // well-formed override is present, so the file isn't applied there.
        EXPECT_EQ(Services::RemoteMaxLevels(), c.maxLevels);
        auto loggedSince = [&](const std::string& part) {
            for (size_t i = before; i < LogEntries().size(); ++i)
                if (LogEntries()[i].second.find(part) != std::string::npos) return true;
            return false;
        };
        if (c.logged) {
            EXPECT_TRUE(loggedSince(c.logged));
        }
        const bool tests = c.mode == UiMode::Tests;
        // Compared with the mode and not just expected, so the same line checks presence in Tests
        // and absence in Prod.
        EXPECT_EQ(loggedSince("Push messages: received a registration token"), tests);
        EXPECT_EQ(loggedSince("SubscribeAsync completed"), tests);
        EXPECT_FALSE(loggedSince("local-push-token"));  // the token itself is never written
    }
}

TEST_F(CrashAndRemoteTest, LogTaskCompletionTellsHowACallEnded) {
    struct Case {
        std::function<void(ServiceTask&)> end;
        bool result;
        std::vector<std::string> lines;
    };
    // An error with a code is logged as "Error.3: invalid topic", one without a code as its bare
    // text. The last case leaves the task unfinished, which gives false and no lines.
    const Case cases[] = {
        {[](ServiceTask& t) { t.Complete(); }, true, {"Subscribe completed"}},
        {[](ServiceTask& t) { t.Cancel(); }, false, {"Subscribe canceled."}},
        {[](ServiceTask& t) { t.Fault({{3, "invalid topic"}, {std::nullopt, "no network"}}); },
         false,
         {"Subscribe encounted an error.", "Error.3: invalid topic", "no network"}},
        {[](ServiceTask&) {}, false, {}},
    };
    for (const Case& c : cases) {
        ServiceTask task;
        c.end(task);
        // Taken after the task has ended, so the lines counted are those of LogTaskCompletion
        // alone.
        const size_t before = LogEntries().size();
        EXPECT_EQ(LogTaskCompletion(task, "Subscribe"), c.result);
        std::vector<std::string> lines;
        for (size_t i = before; i < LogEntries().size(); ++i) lines.push_back(LogEntries()[i].second);
        // The whole lists are compared, so an extra line fails as well as a missing one.
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
