#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "services/PushPlatform.h"
#include "services/RemoteConfigPlatform.h"

namespace m2 {

class LocalHost;

// Remote configuration on this machine: the values come from an optional overrides file of the
// storage folder ("remote_config.json", an object of names and numbers), over the defaults.
class LocalRemoteConfig : public RemoteConfigPlatform {
public:
    static constexpr const char* kFile = "remote_config.json";

    LocalRemoteConfig(std::filesystem::path storage, LocalHost& host) : _file(std::move(storage) / kFile), _host(host) {}

    void SetDeveloperMode(bool on) override { _developer = on; }
    void SetDefaults(const std::map<std::string, double>& defaults) override { _defaults = defaults; }
    // Fails, naming the file and the key, when the file is there but unreadable.
    ServiceTaskRef Fetch(int cacheSeconds) override;
    bool ActivateFetched() override;
    double GetNumber(const std::string& name) const override;

private:
    std::filesystem::path _file;
    LocalHost& _host;
    bool _developer = false;
    std::map<std::string, double> _defaults;
    std::map<std::string, double> _fetched;
    std::map<std::string, double> _active;
    bool _hasFetched = false;
};

// Push messages on this machine: a registration token is issued when the game subscribes, and
// no message ever arrives.
class LocalPush : public PushPlatform {
public:
    explicit LocalPush(LocalHost& host) : _host(host) {}
    ServiceTaskRef SubscribeAsync(const std::string& topic) override;

private:
    LocalHost& _host;
    bool _tokenSent = false;
};

}  // namespace m2
