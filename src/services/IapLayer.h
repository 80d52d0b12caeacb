#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "engine/Components.h"
#include "engine/Signal.h"
#include "engine/Task.h"
#include "services/IapService.h"
#include "services/InternetCheck.h"

namespace m2 {

class Config;

// The busy overlay shown while a purchase is with the store.
class IapLoaderView {
public:
    virtual ~IapLoaderView() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// What the screens use to sell store lots: the product list, the store's initialisation, the
// connectivity check, the purchase and its grant. One per game, reached through Instance().
class IapLayer {
public:
    static constexpr const char* kNoInternet = "No Internet connection!";
    static constexpr const char* kPurchaseCancelled = "Purchase Cancelled!";

    IapLoaderView* IAPLoader = nullptr;
    IapService Service;
    InternetCheck Check;
    m2::Config* Config = nullptr;
    std::vector<std::string> IapIds;
    // Run after every successful store initialisation.
    eng::Signal<> OnInitDone;
    // A short message for the player (the screen hint): its locale key and its own text; set by
    // the application.
    std::function<void(const std::string& key, const std::string& text)> CbShowHint;
    // After every purchase granted, with its lot (the analytics); set by the services.
    std::function<void(const ResourcesLot& lot)> CbPurchaseGranted;

    IapLayer(StorePlatform& store, PingPlatform& ping, std::function<std::string()> pingAddress);
    ~IapLayer();
    IapLayer(const IapLayer&) = delete;
    IapLayer& operator=(const IapLayer&) = delete;

    // The layer of the game on this thread; null before one is made.
    static IapLayer* Instance();

    // Once: the products of every shop lot and of both offers. `mono` owns the connectivity
    // test's timeout.
    void Init(m2::Config& config, eng::Component& mono);
    bool Initialized() const { return _initialized; }
    // Frame task: initialises the store when it is not yet; runs OnInitDone on success.
    eng::Task InitializeIAP();
    // Frame task: connectivity, store, then the purchase of `lot`. On success the rewards are
    // already in the inventory and saved when `onIapSucess` runs.
    eng::Task TryIAP(ResourcesLot lot, std::function<void(const ResourcesLot&)> onIapSucess);
    bool Purchasing() const { return _purchasing; }
    std::string GetIapCostString(const std::string& iapId) const { return Service.GetProductPrice(iapId); }
    // Runs the callback now (the layer is initialised after start-up) and after each later store
    // initialisation, until unsubscribed by the id it returns.
    int SubscribeInitDone(std::function<void()> callback);
    void UnSubscribeInitDone(int id);
    // The grant: rewards into the inventory, the pending purchase cleared, one save.
    void OnIapSucess(const ResourcesLot& lot);
    void OnIapFail();

private:
    void OnUnawaited(const std::string& productId);
    void SetPending(const ResourcesLot* lot);
    void Hint(const std::string& key, const std::string& text);

    eng::Component* _mono = nullptr;
    ResourcesLot _buying;
    bool _initialized = false;
    bool _purchasing = false;
};

}  // namespace m2
