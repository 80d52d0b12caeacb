#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// The game's log. Entries go to spdlog and to the one listener hook of the current thread
// (the application controller installs it; tests read it).
class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;
    using ExceptionListener = std::function<void(const std::string& condition, const std::string& stackTrace)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // An exception that reached the frame loop (a frame task, a handler), with where it was
    // caught. It goes to the exception hook of the thread when one is installed (the game's log
    // hook), otherwise it is written as an error entry of its condition alone.
    static void Exception(const std::string& condition, const std::string& stackTrace);
    static void SetExceptionListener(ExceptionListener listener);

    // One hook per thread, so several games can run side by side in the simulator.
    static void SetListener(Listener listener);
    static const Listener& GetListener();
    // Lowest level written to the console (the listener sees every entry). Process-wide.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// Keeps the error entries of this thread's log while it lives (a command reports them as its own
// failure), then gives the log back to the listener it found.
class LogErrors {
public:
    LogErrors();
    ~LogErrors();
    LogErrors(const LogErrors&) = delete;
    LogErrors& operator=(const LogErrors&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }

private:
    Log::Listener _previous;
    std::vector<std::string> _lines;
};

}  // namespace eng
