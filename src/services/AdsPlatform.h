#pragma once
#include <string>

// What the game asks of a rewarded-advertisement service and what it relies on.
namespace m2 {

enum class ShowResult { Failed, Skipped, Finished };

// The game's side; the service calls it on the main thread.
class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
};

class AdsPlatform {
public:
    virtual ~AdsPlatform() = default;
    virtual void AddListener(AdsListener* listener) = 0;
    virtual void RemoveListener(AdsListener* listener) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // The end comes through the listeners' finish call, whatever happens.
    virtual void Show(const std::string& placementId) = 0;
};

}  // namespace m2
