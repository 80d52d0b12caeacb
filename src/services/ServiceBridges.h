#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/AdsPlatform.h"
#include "services/AnalyticsPlatform.h"
#include "services/CrashPlatform.h"
#include "services/IapLayer.h"
#include "services/PingPlatform.h"
#include "services/PushPlatform.h"
#include "services/RemoteConfigPlatform.h"
#include "services/RewardedAds.h"
#include "services/Settings.h"
#include "services/StorePlatform.h"

namespace m2 {

// The platform services one game talks to, behind interfaces of our own: a build chooses what
// stands behind each (services/local on this machine). A missing one is skipped.
struct ServicePlatform {
    std::unique_ptr<StorePlatform> Store;
    std::unique_ptr<PingPlatform> Ping;
    std::unique_ptr<AdsPlatform> Ads;
    std::unique_ptr<EventAnalyticsPlatform> Events;
    std::unique_ptr<EconomyAnalyticsPlatform> Economy;
    std::unique_ptr<CrashPlatform> Crash;
    std::unique_ptr<RemoteConfigPlatform> Remote;
    std::unique_ptr<PushPlatform> Push;
    // The address probed when the settings name none.
    std::function<std::string()> DefaultPingAddress;
    // Whatever the platforms share (files, the scene object their tasks run on). Declared last,
    // so it goes first: no task of it answers a platform that is gone.
    std::shared_ptr<void> Shared;
};

// Every bridge of one game to the outside services, with the platform behind them. The game
// owns one; it is reachable on the game's thread while it lives.
class ServiceBridges {
public:
    ServiceBridges(ServicePlatform platform, m2::Settings settings);
    ~ServiceBridges();
    ServiceBridges(const ServiceBridges&) = delete;
    ServiceBridges& operator=(const ServiceBridges&) = delete;

    // The bridges of the game on this thread; null when none runs.
    static ServiceBridges* Instance();

    // The address the connectivity test probes now.
    std::string PingAddress() const;

    // Declared first: the bridges below hold references into it and go before it.
    ServicePlatform Platform;
    m2::Settings Settings;
    std::unique_ptr<IapLayer> Iap;
    // Made by Services::Init.
    std::unique_ptr<RewardedAds> Ads;
    bool ServicesStarted = false;
};

}  // namespace m2
