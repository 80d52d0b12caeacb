#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// A list of listeners called in the order they were added. Add returns an id that Remove takes,
// so a listener that dies before the source (a dialog) can leave. Listeners may add or remove
// listeners while being called: one removed during a call is not called afterwards, one added
// during a call is first called by the next one.
template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn) {
        const int id = _nextId++;
        _entries.push_back({id, std::make_shared<Fn>(std::move(fn))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    size_t Count() const { return _entries.size(); }
    explicit operator bool() const { return !Empty(); }

    void operator()(Args... args) const {
        // A copy, so that listeners may change the list; each entry is checked again before its call.
        const std::vector<Entry> snapshot = _entries;
        for (const auto& e : snapshot)
            if (Has(e.id) && *e.fn) (*e.fn)(args...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Fn> fn;  // shared: a listener removed during its own call stays alive until it returns
    };
    bool Has(int id) const {
        for (const auto& e : _entries)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> _entries;
    int _nextId = 1;
};

}  // namespace eng
