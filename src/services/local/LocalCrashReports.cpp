/*
 * Writes crash reports as text files by two routes. A recorded exception is formatted and written
 * at once through the storage layer, after which the oldest files are pruned. A fatal signal uses
 * texts laid out beforehand in file-level buffers, because its handler cannot build strings;
 * ArmSignals refreshes them when collection is enabled or, while it is enabled, when a custom key
 * is set. gOwner joins the two sides: the handler writes only while it is set, and the object
 * clears it when disabled or destroyed.
 */
#include "services/local/LocalCrashReports.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace m2 {

namespace fs = std::filesystem;

namespace {

// What the signal handler writes, prepared outside it: a handler may only call what is safe
// in a signal (open, write, close, backtrace into a file descriptor).
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
// Fixed buffers let the handler work without allocating or touching the object's strings. Longer
// texts are cut to 4095 characters.
char gPath[4096];
char gHeader[4096];
// The object whose texts are in the buffers; null means disarmed. The handler only tests the
// pointer and never follows it.
std::atomic<const LocalCrashReports*> gOwner{nullptr};
// Entry i belongs to kSignals[i], both when the handlers are installed and when one is put back.
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;

// One write may take only part of the text, so the loop goes on from where it stopped. An error or
// a zero result ends it silently.
void WriteAll(int fd, const char* text, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Digits are filled in from the end of the buffer: 305 puts '5' at 30, '0' at 29 and '3' at 28,
// and the text starts at 28. Zero still gives one digit because the loop body runs before its
// test.
void WriteNumber(int fd, long long v) {
    char buf[32];
    int i = 31;
    buf[i] = 0;
    const bool negative = v < 0;
    unsigned long long u = negative ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    do {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (negative) buf[--i] = '-';
    WriteText(fd, buf + i);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGBUS: return "SIGBUS";
    }
    return "signal";
}

// The signal is blocked while its handler runs, so the final raise takes effect after the return,
// when the earlier disposition is back in place.
void OnFatalSignal(int sig) {
    if (gOwner.load()) {
        // The path was fixed when the signals were armed, so the file name carries that time,
        // while the "time:" line carries the moment of the crash.
        const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            WriteText(fd, "time: ");
            WriteNumber(fd, static_cast<long long>(::time(nullptr)));
            WriteText(fd, " (seconds since 1970, UTC)\nmessage: fatal signal ");
            WriteNumber(fd, sig);
            WriteText(fd, " (");
            WriteText(fd, SignalName(sig));
            WriteText(fd, ")\n");
            WriteText(fd, gHeader);
            WriteText(fd, "stack:\n");
            void* frames[64];
            const int n = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, n, fd);
            ::close(fd);
        }
    }
    // The signal goes on to whoever handled it before (a sanitizer, the default end).
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
    ::raise(sig);
}

// Turns a time such as 2024-05-01T10:20:30Z into 20240501T102030Z, which still sorts by time as
// plain text. Without a clock the stamp is "now".
std::string Stamp(eng::UtcClock* clock) {
    const std::string iso = clock ? eng::UtcClock::ToIso(clock->Now()) : std::string("now");
    std::string s;
    for (char c : iso)
        if (c != ':' && c != '-') s += c;
    return s;
}

}  // namespace

LocalCrashReports::LocalCrashReports(Options options) : _options(std::move(options)) {}

LocalCrashReports::~LocalCrashReports() {
    // The exchange clears gOwner only if it still points here, so another instance that armed
    // itself later stays armed.
    const LocalCrashReports* self = this;
    gOwner.compare_exchange_strong(self, nullptr);
}

std::string LocalCrashReports::Header() const {
    std::string h = "build: " + _options.BuildId + "\n";
    // The map is ordered, so the keys come out sorted by name, one per line.
    for (const auto& [k, v] : _keys) h += k + ": " + v + "\n";
    return h;
}

void LocalCrashReports::SetCollectionEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) {
        const LocalCrashReports* self = this;
        gOwner.compare_exchange_strong(self, nullptr);
        return;
    }
    std::vector<std::string> waiting = eng::Storage::ListFiles(Folder(), ".txt");
    std::sort(waiting.begin(), waiting.end());
    if (!waiting.empty())
        eng::Log::Warning("Crash reports: " + std::to_string(waiting.size()) + " report(s) waiting in " + Folder().string() +
                          ", the newest " + waiting.back());
    ArmSignals();
}

// A key set before collection is enabled is only stored; enabling it later arms the signals with
// all stored keys.
void LocalCrashReports::SetCustomKey(const std::string& key, const std::string& value) {
    _keys[key] = value;
    if (_enabled) ArmSignals();
}

void LocalCrashReports::ArmSignals() {
    eng::Storage::CreateDirectories(Folder());
    const std::string path = (Folder() / ("crash-" + Stamp(_options.Clock) + "-signal.txt")).string();
    const std::string header = Header();
    // Disarmed while the texts change, so a signal meanwhile never reads half of them.
    gOwner.store(nullptr);
    std::snprintf(gPath, sizeof gPath, "%s", path.c_str());
    std::snprintf(gHeader, sizeof gHeader, "%s", header.c_str());
    // Installed once per process. A second round would save OnFatalSignal itself as the previous
    // handler, and a fatal signal would then be raised back into it.
    if (!gInstalled) {
        gInstalled = true;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction sa {};
            sa.sa_handler = OnFatalSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESETHAND;
            ::sigaction(kSignals[i], &sa, &gPrevious[i]);
        }
        // The first backtrace loads what it needs; inside a signal it must not.
        void* frames[4];
        ::backtrace(frames, 4);
    }
    gOwner.store(this);
}

void LocalCrashReports::RecordException(const std::string& message, const std::string& stackTrace) {
    if (!_enabled || _written >= _options.Kept) return;
    // Counted before the write, so a failed attempt uses up the allowance too. With Kept at 20,
    // the 21st call returns at once.
    ++_written;
    try {
        eng::Storage::CreateDirectories(Folder());
        char n[16];
        // The number separates reports that share a stamp and keeps them in order: the seventh
        // ends in "-0007.txt".
        std::snprintf(n, sizeof n, "%04d", _written);
        const fs::path file = Folder() / ("crash-" + Stamp(_options.Clock) + "-" + n + ".txt");
        const std::string time = _options.Clock ? eng::UtcClock::ToIso(_options.Clock->Now()) : std::string();
        eng::Storage::AtomicWrite(file, "time: " + time + "\nmessage: " + message + "\n" + Header() + "stack:\n" + stackTrace + "\n");
        Prune();
    } catch (const std::exception& e) {
        // Never through the log hook: that would report again.
        eng::Log::Warning(std::string("Crash reports: ") + e.what());
    }
}

void LocalCrashReports::Prune() const {
    std::vector<std::string> files = eng::Storage::ListFiles(Folder(), ".txt");
    if (static_cast<int>(files.size()) <= _options.Kept) return;
    std::sort(files.begin(), files.end());
    // Names sort oldest first, so 23 files with Kept at 20 lose indices 0, 1 and 2. Signal reports
    // count as well.
    for (size_t i = 0; i + _options.Kept < files.size(); ++i) eng::Storage::Remove(Folder() / files[i]);
}

}  // namespace m2
