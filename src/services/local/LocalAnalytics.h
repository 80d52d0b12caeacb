#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/Json.h"
#include "services/AnalyticsPlatform.h"

namespace eng {
class UtcClock;
}

namespace m2 {

class LocalHost;

// The analytics file of this machine: one JSON object per line (time, service, event,
// parameters), rotated once it would grow past a size, older files kept beside it as
// "analytics.1.jsonl", "analytics.2.jsonl"... Switched off, it writes nothing.
class AnalyticsLog {
public:
    static constexpr const char* kFile = "analytics.jsonl";

    struct Options {
        std::filesystem::path Folder;
        bool Enabled = true;
        int MaxBytes = 1 << 20;
        int KeptFiles = 3;
        eng::UtcClock* Clock = nullptr;
    };

    explicit AnalyticsLog(Options options) : _options(std::move(options)) {}

    bool Enabled() const { return _options.Enabled; }
    // The folder takes the file (the first service's dependency check).
    bool CanWrite() const;
    // Raises an error naming the file when it cannot be written.
    void Write(const std::string& service, const std::string& event, const Json& parameters);
    std::filesystem::path File(int generation = 0) const;

private:
    void Rotate();
    Options _options;
};

// The first service on this machine: level funnel events into the analytics file. Events sent
// before its dependency check has answered wait for it; after a failed check none is taken.
class LocalEventAnalytics : public EventAnalyticsPlatform {
public:
    static constexpr const char* kService = "events";

    LocalEventAnalytics(AnalyticsLog& log, LocalHost& host) : _log(log), _host(host) {}

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    AnalyticsAppOptions DefaultAppOptions() const override { return {"match2-local", "match2-local-events"}; }
    void SetAnalyticsCollectionEnabled(bool enabled) override { _collecting = enabled; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

private:
    struct Pending {
        std::string Name;
        Json Parameters;
    };
    AnalyticsLog& _log;
    LocalHost& _host;
    bool _collecting = true;
    bool _checked = false;
    DependencyStatus _status = DependencyStatus::UnavailableOther;
    std::vector<Pending> _waiting;
};

// The second service on this machine: currency and purchase events into the analytics file.
class LocalEconomyAnalytics : public EconomyAnalyticsPlatform {
public:
    static constexpr const char* kService = "economy";

    explicit LocalEconomyAnalytics(AnalyticsLog& log) : _log(log) {}

    void Initialize(const std::string& appKey, const std::string& secretKey) override;
    void StartTracking() override;
    void LevelUp(int level) override;
    void CurrencyAccrual(double amount, const std::string& name, CurrencyType type) override;
    void InAppPurchase(const std::string& purchaseId, const std::string& purchaseType, int amount,
                       const std::map<std::string, int>& resources) override;

private:
    void Send(const std::string& event, const Json& parameters);
    AnalyticsLog& _log;
    bool _initialized = false;
    bool _tracking = false;
};

}  // namespace m2
