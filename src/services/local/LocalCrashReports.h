#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "services/CrashPlatform.h"

namespace eng {
class UtcClock;
}

namespace m2 {

// Crash reports of this machine: every exception that reaches the log hook and a fatal signal
// write a report (time, message, the custom keys, the build, a stack trace where there is one)
// into a folder of the storage; the next start says that reports are waiting there. Only the
// newest reports are kept, and one run writes at most as many, so a fault repeating every frame
// cannot fill the disk.
class LocalCrashReports : public CrashPlatform {
public:
    static constexpr const char* kFolder = "crashes";

    struct Options {
        std::filesystem::path Storage;
        std::string BuildId;
        int Kept = 20;
        eng::UtcClock* Clock = nullptr;
    };

    explicit LocalCrashReports(Options options);
    ~LocalCrashReports() override;
    LocalCrashReports(const LocalCrashReports&) = delete;
    LocalCrashReports& operator=(const LocalCrashReports&) = delete;

    void SetCollectionEnabled(bool enabled) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void RecordException(const std::string& message, const std::string& stackTrace) override;

    std::filesystem::path Folder() const { return _options.Storage / kFolder; }
    bool Enabled() const { return _enabled; }

private:
    std::string Header() const;
    void Prune() const;
    // The part of a signal's report known before the signal comes.
    void ArmSignals();

    Options _options;
    std::map<std::string, std::string> _keys;
    bool _enabled = false;
    int _written = 0;
};

}  // namespace m2
