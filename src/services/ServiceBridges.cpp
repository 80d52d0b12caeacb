#include "services/ServiceBridges.h"

namespace m2 {

ServiceBridges::ServiceBridges(ServicePlatform platform, m2::Settings settings)
    : Platform(std::move(platform)), Settings(std::move(settings)) {
    Iap = std::make_unique<IapLayer>(*Platform.Store, *Platform.Ping, [this] { return PingAddress(); });
}

ServiceBridges::~ServiceBridges() = default;

std::string ServiceBridges::PingAddress() const {
    if (!Settings.PingAddress.empty()) return Settings.PingAddress;
    return Platform.DefaultPingAddress ? Platform.DefaultPingAddress() : std::string();
}

}  // namespace m2
