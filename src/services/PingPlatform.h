#pragma once
#include <memory>
#include <string>

namespace m2 {

// One connectivity probe in flight. The platform answers it on its own time; the game polls.
class Ping {
public:
    virtual ~Ping() = default;
    virtual bool IsDone() = 0;
    // Milliseconds the answer took; negative when the address did not answer.
    virtual int Time() const = 0;
};

class PingPlatform {
public:
    virtual ~PingPlatform() = default;
    // Starts a probe of `address`; destroying it stops the probe.
    virtual std::unique_ptr<Ping> Start(const std::string& address) = 0;
};

}  // namespace m2
