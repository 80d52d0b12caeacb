#pragma once
#include <map>
#include <string>

#include "services/ServiceTask.h"

namespace m2 {

// What the game asks of a remote-configuration service: defaults, a fetch, then the values.
class RemoteConfigPlatform {
public:
    virtual ~RemoteConfigPlatform() = default;
    virtual void SetDeveloperMode(bool on) = 0;
    virtual void SetDefaults(const std::map<std::string, double>& defaults) = 0;
    virtual ServiceTaskRef Fetch(int cacheSeconds) = 0;
    // The fetched values replace the active ones; false when nothing was fetched.
    virtual bool ActivateFetched() = 0;
    // The active value, else the default, else 0.
    virtual double GetNumber(const std::string& name) const = 0;
};

}  // namespace m2
