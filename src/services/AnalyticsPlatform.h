#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// What the game asks of its two analytics services: level funnel events to the first, currency
// and purchase events to the second.
namespace m2 {

// One typed parameter of an event: an integer or a text.
struct AnalyticsParameter {
    std::string Name;
    std::variant<int64_t, std::string> Value;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* ToString(DependencyStatus status);

struct AnalyticsAppOptions {
    std::string ProjectId;
    std::string AppId;
};

class EventAnalyticsPlatform {
public:
    virtual ~EventAnalyticsPlatform() = default;
    // Answers later, possibly off the main thread: the answer may touch no game state.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual AnalyticsAppOptions DefaultAppOptions() const = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Throws when the event cannot be taken; the bridge swallows it.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

enum class CurrencyType { Earned, Spent };

class EconomyAnalyticsPlatform {
public:
    virtual ~EconomyAnalyticsPlatform() = default;
    virtual void Initialize(const std::string& appKey, const std::string& secretKey) = 0;
    virtual void StartTracking() = 0;
    virtual void LevelUp(int level) = 0;
    virtual void CurrencyAccrual(double amount, const std::string& name, CurrencyType type) = 0;
    virtual void InAppPurchase(const std::string& purchaseId, const std::string& purchaseType, int amount,
                               const std::map<std::string, int>& resources) = 0;
};

}  // namespace m2
