/*
 * Times how long a TCP connection to a numeric address takes without holding up the frame, and
 * offers a loopback listener for such probes to reach. Start builds a probe whose constructor
 * already begins the connection; the caller then repeats IsDone until it returns true and reads
 * Time. The listener opens in its constructor, and Poll has to be called regularly to drain it.
 * Both classes own one descriptor, with -1 for none, and close it in their destructors.
 */
#include "services/local/TcpPing.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/Log.h"

namespace m2 {
namespace {

using Clock = std::chrono::steady_clock;

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// "host:port" or "[v6]:port" into a socket address; false for anything else.
bool ParseAddress(const std::string& text, sockaddr_storage& out, socklen_t& len) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
    std::memcpy(&out, found->ai_addr, found->ai_addrlen);
    len = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

class TcpPing : public Ping {
public:
    explicit TcpPing(const std::string& address) : _start(Clock::now()) {
        sockaddr_storage addr{};
        socklen_t len = 0;
        if (!ParseAddress(address, addr, len)) {
            eng::Log::Warning("Ping: \"" + address + "\" is not a numeric host:port address");
            Finish(false);
            return;
        }
        _fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_fd < 0) {
            Finish(false);
            return;
        }
        SetNonBlocking(_fd);
        // A non-blocking connect usually reports EINPROGRESS, which leaves _done false for IsDone
        // to settle; an immediate success or another error ends the probe here.
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) Finish(true);
        else if (errno != EINPROGRESS) Finish(false);
    }
    ~TcpPing() override {
        if (_fd >= 0) ::close(_fd);
    }

    bool IsDone() override {
        if (_done) return true;
        pollfd p{_fd, POLLOUT, 0};
        // The zero timeout makes this a mere look. A socket turns writable when the attempt fails
        // as well as when it succeeds, so SO_ERROR has to tell which it was.
        if (::poll(&p, 1, 0) <= 0) return false;
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &err, &len);
        Finish(err == 0);
        return true;
    }
    int Time() const override { return _time; }

private:
    void Finish(bool ok) {
        _done = true;
        // The clock stops when the result is noticed, so the time includes the wait until the
        // caller's next IsDone.
        _time = ok ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - _start).count()) : -1;
    }

    int _fd = -1;
    bool _done = false;
    int _time = -1;
    Clock::time_point _start;
};

}  // namespace

std::unique_ptr<Ping> TcpPingPlatform::Start(const std::string& address) { return std::make_unique<TcpPing>(address); }

LoopbackEndpoint::LoopbackEndpoint() {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port: several games may run side by side
    socklen_t len = sizeof addr;
    if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_fd, 16) != 0 ||
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        eng::Log::Warning(std::string("Local store: cannot listen on the loopback address: ") + std::strerror(errno));
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
        return;
    }
    // Poll loops until accept4 fails; on a blocking socket it would hang once the queue was empty.
    SetNonBlocking(_fd);
    _address = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

LoopbackEndpoint::~LoopbackEndpoint() {
    if (_fd >= 0) ::close(_fd);
}

void LoopbackEndpoint::Poll() {
    if (_fd < 0) return;
    for (int c; (c = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(c);
}

}  // namespace m2
