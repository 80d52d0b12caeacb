/*
 * Sells one store lot at a time and grants its rewards. TryIAP runs the connectivity test,
 * initialises the store if needed, saves the lot as the pending purchase in the profile and then
 * waits for IapService. The grant itself does not happen in TryIAP: IapService calls back into
 * OnIapSucess while the store is delivering the product. A delivery nobody awaits goes to
 * OnUnawaited, which compares it with the saved pending lot. Init has to run first, since it
 * supplies the profile and the product ids.
 */
#include "services/IapLayer.h"

#include "core/Config.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace m2 {
namespace {
thread_local IapLayer* tInstance = nullptr;
}  // namespace

IapLayer::IapLayer(StorePlatform& store, PingPlatform& ping, std::function<std::string()> pingAddress)
    : Service(store), Check(ping, std::move(pingAddress)) {
    tInstance = this;
    Service.CbPurchased = [this](const std::string&) { OnIapSucess(_buying); };
    Service.CbUnawaited = [this](const std::string& id) { OnUnawaited(id); };
}

IapLayer::~IapLayer() {
    // A newer layer on this thread may have taken the slot, so only the layer still registered
    // clears it.
    if (tInstance == this) tInstance = nullptr;
}

IapLayer* IapLayer::Instance() { return tInstance; }

void IapLayer::Init(m2::Config& config, eng::Component& mono) {
    if (_initialized) return;
    _initialized = true;
    Config = &config;
    _mono = &mono;
    IapIds.clear();
    const Meta& meta = config.Meta;
    for (const ResourcesLot& lot : meta.BigShopLots) IapIds.push_back(lot.IapId);
    for (const ResourcesLot& lot : meta.SmallShopLots) IapIds.push_back(lot.IapId);
    if (meta.FirstOfferEvent && meta.FirstOfferEvent->Lot) IapIds.push_back(meta.FirstOfferEvent->Lot->IapId);
    if (meta.SpecialOfferEvent && meta.SpecialOfferEvent->Lot) IapIds.push_back(meta.SpecialOfferEvent->Lot->IapId);
}

eng::Task IapLayer::InitializeIAP() {
    eng::Log::Info("IAP Layer Start Initialize");
    co_await Service.Initialize(IapIds, false);
    // An already initialised store leaves the result at None, so the subscribers are not run again
    // for it.
    if (Service.InitAttemptResult == IapService::CallResultEnum::Success) OnInitDone();
    eng::Log::Info("IAP Layer : Done");
}

eng::Task IapLayer::TryIAP(ResourcesLot lot, std::function<void(const ResourcesLot&)> onIapSucess) {
    // One purchase at a time: a second lot tapped meanwhile is not bought behind the first.
    if (_purchasing || !Config || !_mono) co_return;
    // Set before the first wait, so a tap during the connectivity test is refused too. Each exit
    // below has to clear it, or no further purchase could start.
    _purchasing = true;
    co_await Check.Test(*_mono);
    if (!Check.InternetReachable) {
        Hint("hint.no_internet", kNoInternet);
        _purchasing = false;
        co_return;
    }
    co_await InitializeIAP();
    if (IAPLoader) IAPLoader->Show();
    // _buying and the saved pending lot must be in place before the store is asked: the first is
    // what the purchase callback grants, the second lets OnUnawaited recognise the purchase after
    // a restart.
    _buying = lot;
    SetPending(&lot);
    bool success = false;
    auto onSuccess = [&success] { success = true; };
    auto onFail = [&success] { success = false; };
    co_await Service.BuyProduct(lot.IapId, onSuccess, onFail);
    if (success) {
        if (onIapSucess) onIapSucess(lot);
    } else {
        SetPending(nullptr);
        OnIapFail();
    }
    if (IAPLoader) IAPLoader->Hide();
    _purchasing = false;
}

int IapLayer::SubscribeInitDone(std::function<void()> callback) {
    // _initialized tells that Init has run, not that the store has answered, so prices may still
    // be empty during this first call.
    if (_initialized && callback) callback();
    return OnInitDone.Add(std::move(callback));
}

void IapLayer::UnSubscribeInitDone(int id) { OnInitDone.Remove(id); }

void IapLayer::OnIapSucess(const ResourcesLot& lot) {
    if (!Config) return;
    // The inventory, the cleared pending purchase and the save go together: the store is told
    // the purchase is processed only after this returns.
    Config->AddResources(lot.Rewards);
    Config->Profile.PendingPurchase.reset();
    Config->SaveProfile();
    eng::Log::Info("IapLayer: granted '" + lot.IapId + "'");
    if (CbPurchaseGranted) CbPurchaseGranted(lot);
}

void IapLayer::OnIapFail() { Hint("hint.purchase_cancelled", kPurchaseCancelled); }

void IapLayer::OnUnawaited(const std::string& productId) {
    // The purchase this game was waiting for when it was closed: paid for, never granted.
    if (Config && Config->Profile.PendingPurchase && Config->Profile.PendingPurchase->IapId == productId) {
        // Must be a copy: OnIapSucess resets PendingPurchase, and a reference into it would dangle
        // while the lot is still being logged and passed on.
        const ResourcesLot lot = *Config->Profile.PendingPurchase;
        eng::Log::Info("IapLayer: the purchase of '" + productId + "' interrupted by the last close is granted now");
        OnIapSucess(lot);
        return;
    }
    eng::Log::Warning("IapLayer: '" + productId + "' was not awaited and is consumed without a grant");
}

void IapLayer::SetPending(const ResourcesLot* lot) {
    if (lot) Config->Profile.PendingPurchase = *lot;
    else Config->Profile.PendingPurchase.reset();
    Config->SaveProfile();
}

void IapLayer::Hint(const std::string& key, const std::string& text) {
    if (CbShowHint) CbShowHint(key, text);
}

}  // namespace m2
