#pragma once
#include <memory>
#include <string>

#include "services/PingPlatform.h"

namespace m2 {

// Connectivity probes as TCP connection attempts to "host:port" (a numeric address: a name
// would need a lookup that can block the frame). The attempt runs without blocking; its reply
// time is how long the connection took to be accepted.
class TcpPingPlatform : public PingPlatform {
public:
    std::unique_ptr<Ping> Start(const std::string& address) override;
};

// A loopback address that accepts connections and closes them at once: what the local store
// answers connectivity probes on. It takes no data from anyone.
class LoopbackEndpoint {
public:
    LoopbackEndpoint();
    ~LoopbackEndpoint();
    LoopbackEndpoint(const LoopbackEndpoint&) = delete;
    LoopbackEndpoint& operator=(const LoopbackEndpoint&) = delete;

    // "127.0.0.1:<port>"; empty when no socket could be opened.
    const std::string& Address() const { return _address; }
    // Accepts and closes what is waiting; call once per frame.
    void Poll();

private:
    int _fd = -1;
    std::string _address;
};

}  // namespace m2
