/*
 * Fills numbered message patterns and routes log entries two ways: to spdlog, filtered by a level
 * and a switch the whole process shares, and to the calling thread's listener, which gets them
 * unfiltered. Exception reaches Write only when the thread has no exception hook. LogErrors takes
 * over the listener slot for its lifetime, so nested ones must end in reverse order, on the thread
 * that made them.
 */
#include "engine/Log.h"
#include "engine/Error.h"

#include <spdlog/spdlog.h>
#include <atomic>

namespace eng {
namespace {
thread_local Log::Listener tListener;
thread_local Log::ExceptionListener tExceptionListener;
std::atomic<int> gConsoleLevel{static_cast<int>(LogLevel::Info)};
std::atomic<bool> gConsoleEnabled{true};
}  // namespace

std::string Format(std::string pattern, std::initializer_list<std::string> args) {
    int index = 0;
    for (const auto& arg : args) {
        std::string token(1, '{');
        token += std::to_string(index++);
        token += '}';
        // The search resumes after the inserted text, so an argument containing its own token
        // cannot loop forever. Later tokens inside it are still filled: "{0}" with "{1}" and "x"
        // gives "x".
        for (size_t pos = pattern.find(token); pos != std::string::npos; pos = pattern.find(token, pos + arg.size()))
            pattern.replace(pos, token.size(), arg);
    }
    return pattern;
}

void Log::Write(LogLevel level, const std::string& message) {
    // The comparison relies on LogLevel's enumerators rising in severity.
    if (gConsoleEnabled.load(std::memory_order_relaxed) && static_cast<int>(level) >= gConsoleLevel.load(std::memory_order_relaxed)) {
        switch (level) {
            case LogLevel::Info: spdlog::info("{}", message); break;
            case LogLevel::Warning: spdlog::warn("{}", message); break;
            case LogLevel::Error: spdlog::error("{}", message); break;
        }
    }
    if (tListener) tListener(level, message);
}

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Warning(const std::string& message) { Write(LogLevel::Warning, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }
void Log::Exception(const std::string& condition, const std::string& stackTrace) {
    if (tExceptionListener) {
        // A copy: the hook may replace itself.
        auto hook = tExceptionListener;
        hook(condition, stackTrace);
    } else {
        Write(LogLevel::Error, condition);
    }
}
void Log::SetExceptionListener(ExceptionListener listener) { tExceptionListener = std::move(listener); }
void Log::SetListener(Listener listener) { tListener = std::move(listener); }
const Log::Listener& Log::GetListener() { return tListener; }
void Log::SetConsoleLevel(LogLevel level) { gConsoleLevel = static_cast<int>(level); }
void Log::SetConsoleEnabled(bool enabled) { gConsoleEnabled = enabled; }

LogErrors::LogErrors() : _previous(Log::GetListener()) {
    // The hook captures this and passes nothing on: the previous listener hears no entries
    // meanwhile.
    Log::SetListener([this](LogLevel level, const std::string& message) {
        if (level == LogLevel::Error) _lines.push_back(message);
    });
}

// Replaces whatever listener is installed by now.
LogErrors::~LogErrors() { Log::SetListener(_previous); }

}  // namespace eng
