/*
 * Answers configuration fetches and push subscriptions locally, each through a task settled on the
 * next frame. Configuration values pass through two stages: Fetch reads the overrides file into a
 * waiting set, and ActivateFetched makes that set the one GetNumber looks in first.
 */
#include "services/local/LocalRemoteConfig.h"

#include "core/Json.h"
#include "engine/Error.h"
#include "engine/Storage.h"
#include "services/local/LocalHost.h"

namespace m2 {

ServiceTaskRef LocalRemoteConfig::Fetch(int) {
    auto task = std::make_shared<ServiceTask>();
    _host.NextFrame([this, task] {
        try {
            // Filled aside and moved over only when every entry has passed, so a bad entry leaves
            // the earlier fetched set alone. A missing file gives an empty set and still
            // completes; activating it removes all overrides.
            std::map<std::string, double> values;
            if (auto text = eng::Storage::ReadText(_file)) {
                const Json j = ParseJsonText(*text, _file.string());
                if (!j.is_object()) throw eng::Error(_file.string() + ": not an object of names and numbers");
                for (const auto& [name, value] : j.items()) {
                    if (!value.is_number()) throw eng::Error(_file.string() + ": " + name + ": not a number");
                    values[name] = value.get<double>();
                }
            }
            _fetched = std::move(values);
            _hasFetched = true;
            task->Complete();
        } catch (const std::exception& e) {
            task->Fault({{std::nullopt, e.what()}});
        }
    });
    return task;
}

bool LocalRemoteConfig::ActivateFetched() {
    if (!_hasFetched) return false;
    // Replaces the active set as a whole, without merging. Another call before the next successful
    // fetch returns false.
    _active = _fetched;
    _hasFetched = false;
    return true;
}

double LocalRemoteConfig::GetNumber(const std::string& name) const {
    if (auto it = _active.find(name); it != _active.end()) return it->second;
    if (auto it = _defaults.find(name); it != _defaults.end()) return it->second;
    return 0;
}

ServiceTaskRef LocalPush::SubscribeAsync(const std::string& topic) {
    auto task = std::make_shared<ServiceTask>();
    _host.NextFrame([this, task, topic] {
        // The token goes out once, before the first subscription's result, even when that topic is
        // refused.
        if (!_tokenSent) {
            _tokenSent = true;
            TokenReceived("local-push-token");
        }
        // The names a topic may have.
        const bool valid = !topic.empty() && topic.size() <= 900 &&
                           topic.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~%") == std::string::npos;
        if (valid) task->Complete();
        else task->Fault({{3, "the topic \"" + topic + "\" is not a valid topic name"}});
    });
    return task;
}

}  // namespace m2
