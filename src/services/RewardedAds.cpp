/*
 * Turns the platform's listener events into one awaitable showing: ShowAds starts it and waits on
 * _done, which OnAdsDidFinish sets, then reports _finished. Init must run first, since the finish
 * event that ends the wait reaches this object only as a registered listener.
 */
#include "services/RewardedAds.h"

#include "engine/Log.h"

namespace m2 {

RewardedAds::RewardedAds(AdsPlatform& platform, std::string id) : gameId(std::move(id)), _platform(platform) {}

RewardedAds::~RewardedAds() {
    if (_listening) _platform.RemoveListener(this);
}

void RewardedAds::Init() {
    if (!_listening) _platform.AddListener(this);
    _listening = true;
    _platform.Initialize(gameId, testMode);
}

bool RewardedAds::IsReady() const { return _platform.IsReady(myPlacementId); }

eng::Task RewardedAds::ShowAds(std::function<void(bool watched)> cbDone) {
    _finished = false;
    // A refused request still answers, with false, so the caller is not left waiting.
    if (!IsReady() || _showing) {
        if (cbDone) cbDone(false);
        co_return;
    }
    _showing = true;
    // Reset before Show, so a finish reported from inside that call is not lost.
    _done = false;
    _platform.Show(myPlacementId);
    co_await eng::Until([this] { return _done; });
    // Cleared first, so Showing() is already false inside cbDone.
    _showing = false;
    if (cbDone) cbDone(_finished);
}

void RewardedAds::OnAdsReady(const std::string& placementId) {
    if (placementId != myPlacementId || !_cbOnReady) return;
    // A copy: the callback may clear itself.
    auto cb = _cbOnReady;
    cb();
}

void RewardedAds::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    _finished = result == ShowResult::Finished;
    _done = true;
    eng::Log::Info("RewardedAds: " + placementId + " ended " +
                   (result == ShowResult::Finished ? "watched" : result == ShowResult::Skipped ? "skipped" : "failed"));
}

}  // namespace m2
