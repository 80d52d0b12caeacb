/*
 * Starts the outside services of the current game and forwards the game's calls to them. Every
 * entry point looks up the thread's ServiceBridges afresh and falls back to a neutral answer when
 * there is none. Init starts crash reports, advertisements and the economy service directly, while
 * analytics, remote configuration and push messages follow from the dependency check's callback.
 */
#include "services/Services.h"

#include "core/UiMode.h"
#include "engine/Log.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "services/ServiceBridges.h"

namespace m2 {

namespace {

void InitRemoteConfig(ServiceBridges& b, int maxLevels) {
    RemoteConfigPlatform* remote = b.Platform.Remote.get();
    if (!remote) return;
    remote->SetDeveloperMode(true);
    // Set before the fetch, so max_levels has a value while the fetch runs and if it fails. With
    // maxLevels 50 the default is 50.0, a double like the value read back.
    remote->SetDefaults({{"max_levels", static_cast<double>(maxLevels)}});
    ServiceTaskRef fetch = remote->Fetch(0);
    fetch->ContinueWith([remote](const ServiceTask& task) {
        // Canceled and faulted fetches have been logged by this call; the values in force stay as
        // they are.
        if (!LogTaskCompletion(task, "Remote configuration fetch")) return;
        // Activation comes before the read, so the line below logs the fetched number and not the
        // default.
        remote->ActivateFetched();
        eng::Log::Info("Remote configuration: max_levels " + std::to_string(static_cast<int>(remote->GetNumber("max_levels"))));
    });
}

void InitPush(ServiceBridges& b) {
    PushPlatform* push = b.Platform.Push.get();
    if (!push) return;
    eng::Log::Info("Push messages: subscribing to their events and the topic");
    // The token is the player's address: it is never written anywhere.
    push->TokenReceived.Add([](const std::string&) { eng::Log::Info("Push messages: received a registration token"); });
    // The log gets the sender only, not the rest of the message.
    push->MessageReceived.Add([](const PushMessage& m) { eng::Log::Info("Received a new message from: " + m.From); });
    // The handlers above are added first, so an event raised during the subscription finds them in
    // place.
    push->SubscribeAsync(b.Settings.PushTopic)->ContinueWith([](const ServiceTask& task) { LogTaskCompletion(task, "SubscribeAsync"); });
}

}  // namespace

void Services::Init(int max_levels) {
    ServiceBridges* b = ServiceBridges::Instance();
    if (!b || b->ServicesStarted) return;
    // Set before any service starts, so a repeated or nested Init returns at the check above.
    b->ServicesStarted = true;
    if (b->Platform.Crash) b->Platform.Crash->SetCollectionEnabled(true);

    // Without an advertisement platform no advertisement is ever ready.
    if (b->Platform.Ads) {
        b->Ads = std::make_unique<RewardedAds>(*b->Platform.Ads, b->Settings.AdsGameId);
        b->Ads->Init();
    }

    const bool tests = GameMode::IsTests();
    if (EventAnalyticsPlatform* events = b->Platform.Events.get()) {
        events->CheckAndFixDependencies([b, events, tests, max_levels](DependencyStatus status) {
            if (status == DependencyStatus::Available) {
                const AnalyticsAppOptions app = events->DefaultAppOptions();
                eng::Log::Info("Analytics: project " + app.ProjectId + ", app " + app.AppId);
            } else {
                eng::Log::Error(std::string("Analytics: could not resolve all dependencies: ") + ToString(status));
            }
            // Runs whatever the status: a failed check is logged, but Analytics is still
            // initialised.
            Analytics::Init();
            if (!tests) return;
            InitRemoteConfig(*b, max_levels);
            InitPush(*b);
        });
    }

    if (EconomyAnalyticsPlatform* economy = b->Platform.Economy.get()) {
        // A failure here, such as a missing key, is logged and does not stop the game's start-up.
        try {
            economy->Initialize(b->Settings.AppKey, b->Settings.SecretKey);
            economy->StartTracking();
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("Analytics: the economy service did not start: ") + e.what());
        }
    }
}

bool Services::Initialized() {
    ServiceBridges* b = ServiceBridges::Instance();
    return b && b->ServicesStarted;
}

RewardedAds* Services::Ads() {
    ServiceBridges* b = ServiceBridges::Instance();
    // Null also before Init has made the bridge, or when the game has no advertisement platform.
    return b ? b->Ads.get() : nullptr;
}

bool Services::IsAdsReady() { return Ads() && Ads()->IsReady(); }

eng::Task Services::ShowAds(std::function<void(bool watched)> cbDone) {
    RewardedAds* ads = Ads();
    // Answers false, as a refused showing does, so callers need only one path for "not watched".
    if (!ads) {
        if (cbDone) cbDone(false);
        co_return;
    }
    co_await ads->ShowAds(std::move(cbDone));
}

void Services::SetCrashKey(const std::string& key, const std::string& value) {
    ServiceBridges* b = ServiceBridges::Instance();
    if (b && b->Platform.Crash) b->Platform.Crash->SetCustomKey(key, value);
}

void Services::RecordException(const std::string& message, const std::string& stackTrace) {
    ServiceBridges* b = ServiceBridges::Instance();
    if (b && b->Platform.Crash) b->Platform.Crash->RecordException(message, stackTrace);
}

double Services::RemoteMaxLevels() {
    ServiceBridges* b = ServiceBridges::Instance();
    // 0 means there is no remote platform to ask, so callers must not take it for a configured
    // limit.
    return b && b->Platform.Remote ? b->Platform.Remote->GetNumber("max_levels") : 0;
}

}  // namespace m2
