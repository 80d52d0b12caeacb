/*
 * Builds the local platform objects from one set of options and settings, then moves them into the
 * ServiceBridges it returns. The frame host and the analytics log are created first, because
 * several platforms are given them and must not outlive them.
 */
#include "services/local/LocalServices.h"

#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "services/local/LocalAds.h"
#include "services/local/LocalAnalytics.h"
#include "services/local/LocalCrashReports.h"
#include "services/local/LocalHost.h"
#include "services/local/LocalRemoteConfig.h"
#include "services/local/LocalStore.h"
#include "services/local/TcpPing.h"

namespace m2 {

namespace {
// What the local platforms share; the services' platform keeps it.
struct LocalShared {
    LocalShared(eng::GameObject* canvas, AnalyticsLog::Options log) : Host(canvas), Log(std::move(log)) {}
    LocalHost Host;
    AnalyticsLog Log;
};
}  // namespace

std::unique_ptr<ServiceBridges> MakeLocalServices(const LocalServiceOptions& options, Settings settings) {
    // Dereferenced at once, so the caller must have set Engine.
    eng::Engine& e = *options.Engine;
    const auto storage = e.Store().Root();
    auto shared = std::make_shared<LocalShared>(
        options.Canvas, AnalyticsLog::Options{storage, settings.AnalyticsFile, settings.AnalyticsMaxBytes, settings.AnalyticsKeptFiles, &e.Clock()});
    ServicePlatform platform;

    LocalStore::Options store;
    store.Engine = &e;
    store.Files = options.Files;
    store.Canvas = options.Canvas;
    store.JournalFolder = storage;
    store.AnswerSeconds = settings.StoreAnswerSeconds;
    // Evaluated at each call, so prices follow a language chosen after the store was made; an
    // empty locale counts as "en".
    store.Locale = [] { return Loc::Locale().empty() ? std::string("en") : Loc::Locale(); };
    auto localStore = std::make_unique<LocalStore>(std::move(store));
    // Taken before ownership moves. The store keeps its heap address, so the lambda below stays
    // valid as long as the store itself lives.
    LocalStore* storePtr = localStore.get();
    platform.Store = std::move(localStore);
    platform.Ping = std::make_unique<TcpPingPlatform>();
    platform.DefaultPingAddress = [storePtr] { return storePtr->Address(); };

    platform.Ads = std::make_unique<LocalAds>(LocalAds::Options{options.Canvas, settings.AdsReadySeconds, settings.AdsShowSeconds});
    platform.Events = std::make_unique<LocalEventAnalytics>(shared->Log, shared->Host);
    platform.Economy = std::make_unique<LocalEconomyAnalytics>(shared->Log);
    platform.Crash = std::make_unique<LocalCrashReports>(LocalCrashReports::Options{storage, options.BuildId, settings.CrashReportsKept, &e.Clock()});
    platform.Remote = std::make_unique<LocalRemoteConfig>(storage, shared->Host);
    platform.Push = std::make_unique<LocalPush>(shared->Host);
    // Remote and Push hold plain references to the host, so its owner has to travel with them.
    // Without this the host would be destroyed when the function returns.
    platform.Shared = shared;
    // The settings are moved only here, after the last platform has read its values from them.
    return std::make_unique<ServiceBridges>(std::move(platform), std::move(settings));
}

}  // namespace m2
