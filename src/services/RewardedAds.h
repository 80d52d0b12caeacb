#pragma once
#include <functional>
#include <string>

#include "engine/Task.h"
#include "services/AdsPlatform.h"

namespace m2 {

// The bridge to the rewarded-advertisement service: one placement, one showing at a time.
// Only a showing watched to the end counts as watched; the game never shows one unasked.
class RewardedAds : public AdsListener {
public:
    std::string gameId;
    const std::string myPlacementId = "rewardedVideo";
    bool testMode = false;

    RewardedAds(AdsPlatform& platform, std::string gameId);
    ~RewardedAds() override;
    RewardedAds(const RewardedAds&) = delete;
    RewardedAds& operator=(const RewardedAds&) = delete;

    // Registers as the service's listener and initialises it.
    void Init();
    bool IsReady() const;
    // Frame task: shows one advertisement and calls cbDone(watched to the end).
    eng::Task ShowAds(std::function<void(bool watched)> cbDone);
    // `cb` runs each time an advertisement becomes ready, until ClearCb (one at a time).
    void WaitReady(std::function<void()> cb) { _cbOnReady = std::move(cb); }
    void ClearCb() { _cbOnReady = nullptr; }
    bool Showing() const { return _showing; }

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidStart(const std::string&) override {}
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;
    void OnAdsDidError(const std::string&) override {}

private:
    AdsPlatform& _platform;
    bool _done = false;
    bool _finished = false;
    bool _showing = false;
    bool _listening = false;
    std::function<void()> _cbOnReady;
};

}  // namespace m2
