/*
 * Formats how far a long job has come and keeps that text on one terminal line, rewritten in
 * place. Update takes the time since the start, has ProgressText build the counts, rate and time
 * left, and draws the result over the old line; Clear wipes it. One mutex guards the line's
 * changing state, so threads may report while another clears or restarts it.
 */
#include "commands/Progress.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace m2 {
namespace {

std::string Duration(double seconds) {
    // Rounded before the split into units, so 59.6 becomes 60 and reads "1 min 0 s"; a negative
    // time counts as 0.
    const long long s = std::llround(std::max(0.0, seconds));
    std::ostringstream out;
    if (s < 60) out << s << " s";
    else if (s < 3600) out << s / 60 << " min " << s % 60 << " s";
    else out << s / 3600 << " h " << std::setw(2) << std::setfill('0') << (s % 3600) / 60 << " min";
    return out.str();
}

std::string Rate(double perSecond) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(perSecond < 10 ? 1 : 0) << perSecond;
    return out.str();
}

// The terminal's width, 0 when it cannot be told.
size_t TerminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace

std::string ProgressText(const ProgressCounts& c, double seconds) {
    std::ostringstream out;
    out << c.Done << "/" << c.Total << " " << c.Unit;
    if (c.Levels) out << ", " << c.Levels->first << "/" << c.Levels->second << " levels";
    // Done above 0 keeps the rate above 0, which the division below needs: 50 of 200 plays after
    // 10 s give "5.0 plays/s, 30 s left".
    if (c.Done > 0 && seconds >= 1) {
        const double rate = static_cast<double>(c.Done) / seconds;
        out << ", " << Rate(rate) << " " << c.Unit << "/s, " << Duration(static_cast<double>(c.Total - c.Done) / rate) << " left";
    }
    return out.str();
}

ProgressLine::ProgressLine(std::ostream& out, bool show, std::string prefix, double interval,
                           std::function<Clock::time_point()> now)
    : _out(out),
      _show(show),
      _prefix(std::move(prefix)),
      _interval(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval))),
      _now(std::move(now)),
      _started(_now()) {}

ProgressLine::~ProgressLine() { Clear(); }

bool ProgressLine::Wanted(bool quiet) { return !quiet && isatty(STDERR_FILENO) == 1; }

void ProgressLine::SetPrefix(std::string prefix) {
    std::lock_guard lock(_mutex);
    _prefix = std::move(prefix);
}

void ProgressLine::Restart() {
    std::lock_guard lock(_mutex);
    _started = _now();
    _drawn.reset();
    // Without this a new run's low counts would be refused as older than the last run's.
    _lastDone = -1;
}

void ProgressLine::Update(const ProgressCounts& counts) {
    if (!_show) return;
    std::lock_guard lock(_mutex);
    const auto now = _now();
    const bool last = counts.Done >= counts.Total;
    // The last count skips the interval, but not the check for stale counts.
    if (counts.Done < _lastDone || (_drawn && now - *_drawn < _interval && !last)) return;
    _drawn = now;
    _lastDone = counts.Done;
    std::string text = _prefix + ProgressText(counts, std::chrono::duration<double>(now - _started).count());
    // A line longer than the terminal would wrap, and the next one would be drawn below it.
    if (const size_t width = TerminalWidth(); width > 1 && text.size() >= width) text.resize(width - 1);
    // Back to the start of the line, the text, then the rest of the old line wiped.
    _out << '\r' << text << "\x1b[K" << std::flush;
    _onScreen = true;
}

void ProgressLine::Clear() {
    std::lock_guard lock(_mutex);
    if (_onScreen) _out << "\r\x1b[K" << std::flush;
    _onScreen = false;
    // The next Update may then draw at once, without waiting for the interval.
    _drawn.reset();
}

}  // namespace m2
