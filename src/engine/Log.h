#pragma once
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// The game's log. Entries go to spdlog and to the one listener hook of the current thread
// (the application controller installs it; tests read it).
class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // One hook per thread, so several games can run side by side in the simulator.
    static void SetListener(Listener listener);
    static const Listener& GetListener();
    // Lowest level written to the console (the listener sees every entry). Process-wide.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

}  // namespace eng
