#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/IapLayer.h"
#include "services/PingPlatform.h"
#include "services/Settings.h"
#include "services/StorePlatform.h"

namespace m2 {

// The platform services one game talks to, behind interfaces of our own: a build chooses what
// stands behind each (services/local on this machine).
struct ServicePlatform {
    std::unique_ptr<StorePlatform> Store;
    std::unique_ptr<PingPlatform> Ping;
    // The address probed when the settings name none.
    std::function<std::string()> DefaultPingAddress;
};

// Every bridge of one game to the outside services, with the platform behind them. The game
// owns one; the bridges' instances are reachable on the game's thread while it lives.
class ServiceBridges {
public:
    ServiceBridges(ServicePlatform platform, m2::Settings settings);
    ~ServiceBridges();
    ServiceBridges(const ServiceBridges&) = delete;
    ServiceBridges& operator=(const ServiceBridges&) = delete;

    // The address the connectivity test probes now.
    std::string PingAddress() const;

    // Declared first: the bridges below hold references into it and go before it.
    ServicePlatform Platform;
    m2::Settings Settings;
    std::unique_ptr<IapLayer> Iap;
};

}  // namespace m2
