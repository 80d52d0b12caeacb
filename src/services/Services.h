#pragma once
#include <functional>
#include <string>

#include "engine/Task.h"

namespace m2 {

class RewardedAds;

// The start-up of every outside service and the advertisement calls the dialogs use. Calls made
// while no game's services run do nothing (and no advertisement is ever ready).
class Services {
public:
    // Once per game, after the first screen is up: crash reports, advertisements, both
    // analytics services and, in the Tests presentation, remote configuration and push messages.
    static void Init(int max_levels);
    static bool Initialized();

    static RewardedAds* Ads();
    static bool IsAdsReady();
    // Frame task: one rewarded advertisement; cbDone(watched to the end).
    static eng::Task ShowAds(std::function<void(bool watched)> cbDone);

    // The crash reports' custom keys ("lvl") and the exceptions that reach the log hook.
    static void SetCrashKey(const std::string& key, const std::string& value);
    static void RecordException(const std::string& message, const std::string& stackTrace);

    // The remote value "max_levels" once fetched and activated (its default before).
    static double RemoteMaxLevels();
};

}  // namespace m2
