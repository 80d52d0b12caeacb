#pragma once
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Task.h"
#include "services/AdsPlatform.h"

namespace m2 {

class UiAdsView;

// The advertisements of this machine: one is ready a few seconds after the service starts and
// after each showing; a showing is a full-screen countdown the player may close early (skipped).
class LocalAds : public AdsPlatform {
public:
    struct Options {
        eng::GameObject* Canvas = nullptr;  // where the advertisement is drawn
        float ReadySeconds = 3;
        float ShowSeconds = 5;
    };

    explicit LocalAds(Options options);
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void AddListener(AdsListener* listener) override;
    void RemoveListener(AdsListener* listener) override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    UiAdsView* View() const { return _view.Get(); }

private:
    eng::Task BecomeReady();
    eng::Task Play(std::string placementId);
    eng::Task FailLater(std::string placementId, std::string message);
    // A copy of the list: a listener may leave while being called.
    std::vector<AdsListener*> Listeners() const { return _listeners; }

    Options _options;
    std::vector<AdsListener*> _listeners;
    eng::Handle<UiAdsView> _view;
    std::string _gameId;
    bool _initialized = false;
    bool _ready = false;
    bool _showing = false;
};

}  // namespace m2
