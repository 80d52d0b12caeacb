/*
 * Plays the advertisement service with timers on a view. Initialize starts BecomeReady, Show uses
 * up the ready advertisement and starts Play, and Play starts BecomeReady again, so the cycle
 * repeats. All three timed steps run as tasks of the view; without a canvas there is none and no
 * advertisement becomes ready.
 */
#include "services/local/LocalAds.h"

#include <algorithm>

#include "engine/Log.h"
#include "services/local/UiAdsView.h"

namespace m2 {

namespace {
constexpr const char* kPlacement = "rewardedVideo";
}

LocalAds::LocalAds(Options options) : _options(options) {
    if (_options.Canvas) _view = UiAdsView::Create(_options.Canvas);
}

LocalAds::~LocalAds() {
    if (UiAdsView* v = _view.Get()) v->Owner()->Destroy();
}

void LocalAds::AddListener(AdsListener* listener) {
    // Null and repeated listeners are ignored; one entered twice would hear each event twice.
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void LocalAds::RemoveListener(AdsListener* listener) { std::erase(_listeners, listener); }

void LocalAds::Initialize(const std::string& gameId, bool testMode) {
    // A second call would start a second readiness timer beside the first.
    if (_initialized) return;
    _initialized = true;
    _gameId = gameId;
    eng::Log::Info("Local advertisements: game " + gameId + (testMode ? ", test mode" : ""));
    if (UiAdsView* v = _view.Get()) v->StartTask(BecomeReady());
}

bool LocalAds::IsReady(const std::string& placementId) const { return _ready && !_showing && placementId == kPlacement; }

eng::Task LocalAds::BecomeReady() {
    co_await eng::WaitRealtime(_options.ReadySeconds);
    _ready = true;
    for (AdsListener* l : Listeners()) l->OnAdsReady(kPlacement);
}

void LocalAds::Show(const std::string& placementId) {
    UiAdsView* view = _view.Get();
    if (!view) return;
    if (!IsReady(placementId)) {
        // A refusal is also answered through the listeners, so a caller waiting for the finish is
        // released.
        view->StartTask(FailLater(placementId, "no advertisement is ready for " + placementId));
        return;
    }
    // Both flags change before the task starts, so another Show is refused from here on.
    _ready = false;
    _showing = true;
    view->StartTask(Play(placementId));
}

eng::Task LocalAds::FailLater(std::string placementId, std::string message) {
    // Waiting a frame lets Show return before its listeners hear of the failure.
    co_await eng::NextFrame();
    for (AdsListener* l : Listeners()) l->OnAdsDidError(message);
    // The list is copied again, so a listener that left during the error call is not called here.
    for (AdsListener* l : Listeners()) l->OnAdsDidFinish(placementId, ShowResult::Failed);
}

eng::Task LocalAds::Play(std::string placementId) {
    for (AdsListener* l : Listeners()) l->OnAdsDidStart(placementId);
    UiAdsView* view = _view.Get();
    co_await view->Play(_options.ShowSeconds);
    const ShowResult result = view->Result;
    // Listeners already see the showing as over, yet IsReady stays false until BecomeReady sets
    // _ready: with ReadySeconds 3, three seconds after the task below starts.
    _showing = false;
    for (AdsListener* l : Listeners()) l->OnAdsDidFinish(placementId, result);
    // The next one needs its time to load.
    view->StartTask(BecomeReady());
}

}  // namespace m2
