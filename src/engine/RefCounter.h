#pragma once
#include <memory>

namespace eng {

// A shared count that joins parallel frame tasks: each raises it when it starts and lowers it
// when it is done; the starter waits until it is back at 0.
class RefCounter {
public:
    int Value = 0;
    void Inc() { ++Value; }
    void Dec() { --Value; }
    bool IsZero() const { return Value == 0; }

    static std::shared_ptr<RefCounter> Make() { return std::make_shared<RefCounter>(); }
};

// Raises the counter for as long as it lives; lowers it even when the task holding it is stopped.
class RefCounterScope {
public:
    explicit RefCounterScope(std::shared_ptr<RefCounter> c) : _c(std::move(c)) { if (_c) _c->Inc(); }
    RefCounterScope(RefCounterScope&& o) noexcept : _c(std::move(o._c)) {}
    RefCounterScope(const RefCounterScope&) = delete;
    RefCounterScope& operator=(const RefCounterScope&) = delete;
    ~RefCounterScope() { if (_c) _c->Dec(); }

private:
    std::shared_ptr<RefCounter> _c;
};

}  // namespace eng
