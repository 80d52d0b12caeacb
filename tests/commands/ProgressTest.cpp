/*
 * Checks the progress line of long runs in three settings: the text made from counts and elapsed
 * seconds, the drawing of that text into a string stream, and the real match2 program run as a
 * child process. The first two fix the time by hand, so rates and times left can be compared as
 * exact strings. The last runs one short simulation with standard error on a pseudo-terminal or a
 * pipe and looks for the line there, while the report on standard output must stay the same.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "commands/Progress.h"
#include "core/Json.h"

using namespace m2;

namespace {

TEST(ProgressTest, TextTellsTheCountsTheRateAndTheTimeLeft) {
    struct Case {
        ProgressCounts Counts;
        double Seconds;
        std::string Text;
    };
    // The time left is what remains divided by the mean rate since the start, rounded to whole
    // seconds: 400 plays in 2 s is 200 plays/s, so the other 79600 take 398 s, written 6 min 38 s.
    // In the case of 39999 s the seconds are dropped and 11 h 06 min is left.
    const std::vector<Case> cases = {
        {{0, 80000, "plays", std::pair<long long, long long>(0, 40)}, 0, "0/80000 plays, 0/40 levels"},
        // Less than a second in, the rate would be a guess.
        {{50, 80000, "plays", std::pair<long long, long long>(0, 40)}, 0.5, "50/80000 plays, 0/40 levels"},
        {{400, 80000, "plays", std::pair<long long, long long>(0, 40)}, 2, "400/80000 plays, 0/40 levels, 200 plays/s, 6 min 38 s left"},
        {{79990, 80000, "plays", std::pair<long long, long long>(39, 40)}, 400, "79990/80000 plays, 39/40 levels, 200 plays/s, 0 s left"},
        {{3, 200, "plays", std::nullopt}, 1, "3/200 plays, 3.0 plays/s, 1 min 6 s left"},
        {{1, 40000, "levels", std::nullopt}, 1, "1/40000 levels, 1.0 levels/s, 11 h 06 min left"},
        {{40, 40, "levels", std::nullopt}, 8, "40/40 levels, 5.0 levels/s, 0 s left"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressText(c.Counts, c.Seconds), c.Text);
}

TEST(ProgressTest, LineIsRedrawnInPlaceNotTooOftenAndClearedBeforeTheReport) {
    using Clock = ProgressLine::Clock;
    Clock::time_point now{};
    // Moves the clock that the line reads through its own lambda over the same variable, so no
    // real time passes and the intervals are exact.
    const auto after = [&now](double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    std::ostringstream out;
    const auto drawn = [&out] {
        std::string s = out.str();
        out.str("");
        return s;
    };
    // Redraws are 0.25 s apart. Each drawing starts with a carriage return and ends with the
    // escape that erases the rest of the row, so a shorter text leaves no tail of a longer one.
    ProgressLine line(out, true, "match2 sim: ", 0.25, [&now] { return now; });
    line.Update({1, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "\rmatch2 sim: 1/10 plays\x1b[K") << "the first count at once";
    after(2);
    line.Update({4, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "\rmatch2 sim: 4/10 plays, 2.0 plays/s, 3 s left\x1b[K");
    after(0.1);
    line.Update({5, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "") << "redrawn before its interval";
    // Now 0.3 s have passed since the last drawing, so the interval cannot be what holds back the
    // next count.
    after(0.2);
    // A thread that reports an older count after a newer one was drawn is left out.
    line.Update({3, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "");
    // The count left out did not restart the interval: 6 is drawn at the same instant. Six plays
    // in 2.3 s are 2.6 plays/s, and the other four need about 1.5 s.
    line.Update({6, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "\rmatch2 sim: 6/10 plays, 2.6 plays/s, 2 s left\x1b[K");
    after(0.01);
    line.Update({10, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "\rmatch2 sim: 10/10 plays, 4.3 plays/s, 0 s left\x1b[K") << "all done is drawn at once";
    line.Clear();
    EXPECT_EQ(drawn(), "\r\x1b[K");
    line.Clear();
    EXPECT_EQ(drawn(), "") << "cleared twice";
    // A new run starts its rate again and draws its first count at once.
    line.SetPrefix("match2 tune: try 2, 30 moves: ");
    // Restart must also forget the newest count, 10, or the 2 that follows would be left out as an
    // older one.
    line.Restart();
    after(1);
    line.Update({2, 10, "plays", std::nullopt});
    EXPECT_EQ(drawn(), "\rmatch2 tune: try 2, 30 moves: 2/10 plays, 2.0 plays/s, 4 s left\x1b[K");

    std::ostringstream hidden;
    {
        ProgressLine off(hidden, false, "match2 sim: ");
        off.Update({1, 10, "plays", std::nullopt});
        off.Update({10, 10, "plays", std::nullopt});
        off.Clear();
    }
    EXPECT_EQ(hidden.str(), "");
}

struct Child {
    int Code = -1;
    std::string Out, Err;
};

// Runs match2 with standard output to a pipe and standard error to a pseudo-terminal (or to a
// pipe), as a designer's terminal or a script would.
Child RunMatch2(const std::vector<std::string>& words, bool terminal) {
    int outPipe[2], errPipe[2] = {-1, -1}, master = -1, slave = -1;
    EXPECT_EQ(pipe(outPipe), 0);
    if (terminal) {
        winsize size{};
        size.ws_col = 200;
        size.ws_row = 50;
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    } else {
        EXPECT_EQ(pipe(errPipe), 0);
    }
    std::vector<std::string> all = {MATCH2_EXE};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of "all", which must be complete by now and stay
    // unchanged until execv; the null pointer marks the end of the list.
    for (auto& w : all) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(terminal ? slave : errPipe[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv failed; _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    // The parent's copies of the write ends have to go, or the reads below would not see the end
    // of the output after the child exits.
    close(outPipe[1]);
    if (terminal) close(slave);
    else close(errPipe[1]);
    const int errFd = terminal ? master : errPipe[0];
    // Both are read as they come, so that neither fills while the other is waited on.
    Child r;
    std::vector<pollfd> fds = {{outPipe[0], POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[] = {&r.Out, &r.Err};
    int live = 2;
    while (live > 0 && poll(fds.data(), fds.size(), -1) >= 0) {
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else if (!(n < 0 && errno == EINTR)) {
                // The end of the output: a pipe reads 0, and on Linux a pseudo-terminal's master
                // fails with EIO once the other side is closed. Poll skips a negative descriptor,
                // so the entry can stay and keep its index into texts.
                close(fds[i].fd);
                fds[i].fd = -1;
                --live;
            }
        }
    }
    int status = 0;
    // Waited for only after both streams have ended; a child blocked on a full pipe would never
    // exit.
    waitpid(child, &status, 0);
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The report without what changes from run to run (the time the run took).
Json Levels(const std::string& out) { return Json::parse(out).at("levels"); }

TEST(ProgressTest, SimDrawsItsProgressOnlyOnATerminalAndTheReportStaysTheSame) {
    const std::vector<std::string> sim = {"sim", "--level", "Levels/0001.json", "--plays", "4", "--threads", "2", "--step", "0.2"};
    struct Case {
        const char* Name;
        std::vector<std::string> Extra;
        bool Terminal;
        bool Drawn;
    };
    const std::vector<Case> cases = {
        {"terminal", {}, true, true},
        {"terminal, json", {"--json"}, true, true},
        {"terminal, quiet", {"--json", "--quiet"}, true, false},
        {"pipe", {}, false, false},
        {"pipe, json", {"--json"}, false, false},
    };
    Json reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> words = sim;
        words.insert(words.end(), c.Extra.begin(), c.Extra.end());
        const Child r = RunMatch2(words, c.Terminal);
        ASSERT_EQ(r.Code, 0) << r.Err;
        // The terminal turns the line feeds of its output into carriage return, line feed.
        const bool drawn = r.Err.find("\rmatch2 sim: ") != std::string::npos && r.Err.find("/4 plays, ") != std::string::npos;
        EXPECT_EQ(drawn, c.Drawn) << r.Err;
        if (c.Drawn) {
            // The last count, all done, is drawn however quickly it came.
            EXPECT_NE(r.Err.find("\rmatch2 sim: 4/4 plays, 1/1 levels"), std::string::npos) << r.Err;
            // Cleared at the end: nothing of the line is left on the screen below the report.
            EXPECT_EQ(r.Err.substr(r.Err.size() - 4), "\r\x1b[K") << r.Err;
        } else {
            EXPECT_EQ(r.Err, "");
        }
        const bool json = !c.Extra.empty() && c.Extra.front() == "--json";
        if (json) {
            Json levels;
            ASSERT_NO_THROW(levels = Levels(r.Out)) << r.Out;
            // The first JSON report becomes the reference, and the quiet and the piped ones after
            // it must equal it.
            if (reference.is_null()) reference = levels;
            EXPECT_EQ(levels, reference);
        } else {
            EXPECT_EQ(r.Out.rfind("Levels/0001.json\n  plays        4 (", 0), 0u) << r.Out;
        }
    }
}

}  // namespace
