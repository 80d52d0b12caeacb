#pragma once
#include <string>

namespace m2 {

// What the game asks of a crash-reporting service.
class CrashPlatform {
public:
    virtual ~CrashPlatform() = default;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    // An exception that reached the log hook, with the trace the platform gave.
    virtual void RecordException(const std::string& message, const std::string& stackTrace) = 0;
};

}  // namespace m2
