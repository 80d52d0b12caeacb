#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "services/StorePlatform.h"

namespace m2 {

// The bridge to the store service: initialises it with the game's products and buys one product
// at a time. The store answers through the listener calls; the frame tasks only poll the result
// fields, so nothing is locked.
class IapService : public StoreListener {
public:
    enum class CallResultEnum { None = -1, Fail = 0, Success = 1 };

    CallResultEnum InitAttemptResult = CallResultEnum::None;
    CallResultEnum IapResult = CallResultEnum::None;
    std::string CurrentProductId;
    // Every diagnostic of the current purchase, line after line.
    std::string FailReason;

    // Called inside the store's answer for the awaited product, before the store is told the
    // purchase is processed: whatever it grants and saves cannot be lost between the two.
    std::function<void(const std::string& productId)> CbPurchased;
    // A purchase the store delivered while none of it was awaited (one left over from a run
    // that ended mid-purchase); it is consumed whatever this does.
    std::function<void(const std::string& productId)> CbUnawaited;

    explicit IapService(StorePlatform& platform) : _platform(platform) {}

    // Frame task. Asks the store once (or again with reInit) and waits for its answer; an
    // initialised store is not asked again and the result stays None.
    eng::Task Initialize(std::vector<std::string> iapIds, bool reInit = false);
    bool IsInitialized() const { return _controller && _extensions; }
    // Empty while the store is not initialised; raises "No IAP product found <id>" for an id the
    // store does not know.
    std::string GetProductPrice(const std::string& iapId) const;
    void ForEachProduct(const std::function<void(const std::string& id, const std::string& price)>& callback) const;
    // Frame task: asks the store for the product and waits for its answer.
    eng::Task BuyProduct(std::string productId, std::function<void()> onSuccess, std::function<void()> onFail);
    // A purchase is being awaited from the store.
    bool Buying() const { return _awaiting; }
    // What the store calls itself (empty before it is initialised).
    std::string StoreName() const { return _extensions ? _extensions->StoreName() : std::string(); }

    void OnInitialized(StoreController* controller, ExtensionProvider* extensions) override;
    void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override;
    PurchaseProcessingResult ProcessPurchase(const Product& product) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

private:
    void Fail(const std::string& text);

    StorePlatform& _platform;
    // Set once the store is initialised; the store owns both.
    StoreController* _controller = nullptr;
    ExtensionProvider* _extensions = nullptr;
    bool _awaiting = false;
};

}  // namespace m2
