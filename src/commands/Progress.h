#pragma once
#include <chrono>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>

namespace m2 {

// How far a long piece of work has come: `Done` of `Total` items (plays, or levels), and, for
// work over several levels, the levels finished.
struct ProgressCounts {
    long long Done = 0;
    long long Total = 0;
    const char* Unit = "plays";
    std::optional<std::pair<long long, long long>> Levels;  // done, of all
};

// "12340/80000 plays, 6/40 levels, 412 plays/s, 2 min 43 s left" after `seconds` of work: the
// rate and the time left once a first item is done and a second has passed (before that the rate
// would be a guess).
std::string ProgressText(const ProgressCounts& counts, double seconds);

// A line on standard error that long commands redraw in place while they work, so that a
// designer at a terminal sees how far a run has come. It draws nothing unless it is told to show
// (standard error a terminal and no --quiet: see ProgressLine::Wanted), so pipes, files and the
// reports on standard output stay as they were. Drawn at most every `interval` seconds (the
// first count and the last, all done, at once); safe to call from the worker threads at the
// same time.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    ProgressLine(std::ostream& out, bool show, std::string prefix, double interval = 0.25,
                 std::function<Clock::time_point()> now = Clock::now);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether a command shows its progress: standard error is a terminal and --quiet was not given.
    static bool Wanted(bool quiet);

    bool Shown() const { return _show; }
    // What stands before the counts ("match2 sim: "); may change between runs of one command.
    void SetPrefix(std::string prefix);
    // Starts the clock of the rate and the time left again (a new run of the same command).
    void Restart();
    // Redraws the line when the last drawing is old enough; counts older than the last drawn are
    // left out (threads report out of order).
    void Update(const ProgressCounts& counts);
    // Clears the line; call it before anything else is printed to the same terminal. The next
    // Update draws again.
    void Clear();

private:
    std::ostream& _out;
    const bool _show;
    std::string _prefix;
    const Clock::duration _interval;
    const std::function<Clock::time_point()> _now;
    std::mutex _mutex;
    Clock::time_point _started;
    std::optional<Clock::time_point> _drawn;
    long long _lastDone = -1;
    bool _onScreen = false;
};

}  // namespace m2
