#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Components.h"
#include "engine/Task.h"
#include "services/PingPlatform.h"

namespace m2 {

// The connectivity test before a store purchase: a probe of the configured address that is
// given up after a short bound, so a purchase never waits long for it.
class InternetCheck {
public:
    static constexpr double kTimeoutSeconds = 2;

    bool Timeout = false;
    bool InternetReachable = false;

    // The address is read at each test, so a setting changed while the game runs applies.
    InternetCheck(PingPlatform& platform, std::function<std::string()> address)
        : _platform(platform), _address(std::move(address)) {}

    // Frame task; the timeout runs as a task of `mono` beside it.
    eng::Task Test(eng::Component& mono);
    eng::Task BreakOnTimeout(double seconds);

private:
    PingPlatform& _platform;
    std::function<std::string()> _address;
    std::unique_ptr<Ping> _ping;
};

}  // namespace m2
