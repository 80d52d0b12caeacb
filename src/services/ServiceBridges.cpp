/*
 * Builds one game's purchase layer over its platforms and publishes the instance in a pointer kept
 * per thread, which the destructor withdraws.
 */
#include "services/ServiceBridges.h"

namespace m2 {

namespace {
thread_local ServiceBridges* tInstance = nullptr;
}  // namespace

ServiceBridges::ServiceBridges(ServicePlatform platform, m2::Settings settings)
    : Platform(std::move(platform)), Settings(std::move(settings)) {
    // Passed as a function, so the address is worked out at each call from the current settings.
    Iap = std::make_unique<IapLayer>(*Platform.Store, *Platform.Ping, [this] { return PingAddress(); });
    tInstance = this;
}

ServiceBridges::~ServiceBridges() {
    // A newer instance on this thread may have replaced the pointer; that one stays published.
    if (tInstance == this) tInstance = nullptr;
    // The bridges leave their platforms' listener lists before the platforms go.
    Ads.reset();
    Iap.reset();
    Platform.Shared.reset();
}

ServiceBridges* ServiceBridges::Instance() { return tInstance; }

std::string ServiceBridges::PingAddress() const {
    if (!Settings.PingAddress.empty()) return Settings.PingAddress;
    return Platform.DefaultPingAddress ? Platform.DefaultPingAddress() : std::string();
}

}  // namespace m2
