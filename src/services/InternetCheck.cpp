/*
 * Probes an address and races the answer against a timeout task; both report through fields that
 * Test polls, so one test must end before another starts.
 */
#include "services/InternetCheck.h"

#include "engine/Log.h"

namespace m2 {

eng::Task InternetCheck::Test(eng::Component& mono) {
    InternetReachable = false;
    const std::string address = _address ? _address() : std::string();
    _ping = _platform.Start(address);
    Timeout = false;
    eng::TaskRef timeout = mono.StartTask(BreakOnTimeout(kTimeoutSeconds));
    co_await eng::Until([this] { return Timeout || !_ping || _ping->IsDone(); });
    // An answer in 80 ms counts as reachable; a time of -1 does not, nor does any answer once
    // Timeout is set.
    InternetReachable = _ping && _ping->IsDone() && _ping->Time() >= 0 && !Timeout;
    _ping.reset();
    // Left running, this task could set Timeout during a following test and cut it short.
    timeout.Stop();
    if (!InternetReachable) eng::Log::Warning("InternetCheck: " + address + " did not answer" + (Timeout ? " in time" : ""));
}

eng::Task InternetCheck::BreakOnTimeout(double seconds) {
    Timeout = false;
    // Counted in real time: a slowed-down game must not stretch the bound.
    co_await eng::WaitRealtime(seconds);
    Timeout = true;
}

}  // namespace m2
