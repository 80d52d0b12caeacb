/*
 * Connects frame tasks that wait with a store that answers through listener calls. Initialize and
 * BuyProduct each reset a result field to None, call the store and then poll until a listener call
 * or a local failure changes that field. ProcessPurchase is where a delivered product is matched
 * with the awaited one, handed to CbPurchased and answered as Complete or Pending. The fields hold
 * a single purchase, so a second BuyProduct must not start while one is awaited; IapLayer ensures
 * this with its own flag.
 */
#include "services/IapService.h"

#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

namespace {
// One table serves both directions, so a name written by ToString parses back to the same reason.
// A new reason needs an entry here, otherwise it prints as "Unknown" and cannot be parsed.
constexpr std::pair<PurchaseFailureReason, const char*> kPurchaseReasons[] = {
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
};
}  // namespace

const char* ToString(PurchaseFailureReason reason) {
    for (const auto& [r, name] : kPurchaseReasons)
        if (r == reason) return name;
    return "Unknown";
}

// The match is exact, including case. On false, `out` keeps the value the caller gave it.
bool ParsePurchaseFailureReason(const std::string& text, PurchaseFailureReason& out) {
    for (const auto& [r, name] : kPurchaseReasons)
        if (text == name) {
            out = r;
            return true;
        }
    return false;
}

eng::Task IapService::Initialize(std::vector<std::string> iapIds, bool reInit) {
    // Reset before the store is called, so an answer given inside that call is not overwritten and
    // the wait below can see it.
    InitAttemptResult = CallResultEnum::None;
    if (!reInit && IsInitialized()) co_return;
    ConfigurationBuilder builder;
    // Lots without a product id are left out here, so callers may pass their lists unfiltered.
    for (const std::string& id : iapIds)
        if (!id.empty()) builder.AddProduct(id, ProductType::Consumable);
    _platform.Initialize(this, builder);
    co_await eng::Until([this] { return InitAttemptResult != CallResultEnum::None; });
}

std::string IapService::GetProductPrice(const std::string& iapId) const {
    if (!IsInitialized()) return {};
    const Product* product = _controller->WithId(iapId);
    if (!product) throw eng::Error("No IAP product found " + iapId);
    return product->Metadata.LocalizedPriceString;
}

void IapService::ForEachProduct(const std::function<void(const std::string& id, const std::string& price)>& callback) const {
    if (!IsInitialized()) return;
    for (const Product& p : _controller->All()) callback(p.Definition.Id, p.Metadata.LocalizedPriceString);
}

// Setting IapResult is what ends the wait in BuyProduct, so a purchase refused locally finishes
// along the same path as one the store answered.
void IapService::Fail(const std::string& text) {
    eng::Log::Warning(text);
    FailReason += text;
    IapResult = CallResultEnum::Fail;
}

// The arguments are taken by value because the task outlives the call: a reference to a caller's
// temporary could dangle after the first wait.
eng::Task IapService::BuyProduct(std::string productId, std::function<void()> onSuccess, std::function<void()> onFail) {
    IapResult = CallResultEnum::None;
    CurrentProductId = productId;
    FailReason.clear();
    // Must be set before InitiatePurchase: a delivery made inside that call would otherwise be
    // treated as unawaited.
    _awaiting = true;
    if (IsInitialized()) {
        const Product* product = _controller->WithId(productId);
        if (product && product->AvailableToPurchase) {
            eng::Log::Info("Purchasing product: '" + productId + "'");
            _controller->InitiatePurchase(*product);
        } else {
            Fail("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        }
    } else {
        Fail("BuyProductID FAIL. Not initialized.");
    }
    co_await eng::Until([this] { return IapResult != CallResultEnum::None; });
    // Cleared before the callbacks run, so Buying() is already false inside them.
    _awaiting = false;
    if (IapResult == CallResultEnum::Success) {
        if (onSuccess) onSuccess();
    } else if (onFail) {
        onFail();
    }
}

void IapService::OnInitialized(StoreController* controller, ExtensionProvider* extensions) {
    // IsInitialized needs both pointers, and they are stored before the result, so whoever sees
    // Success can use the controller.
    _controller = controller;
    _extensions = extensions;
    InitAttemptResult = CallResultEnum::Success;
    eng::Log::Info("OnInitialized: PASS");
}

void IapService::OnInitializeFailed(InitializationFailureReason reason, const std::string& message) {
    // The controller and extensions are left as they were: after a failed reInit, IsInitialized
    // still holds if an earlier attempt succeeded.
    InitAttemptResult = CallResultEnum::Fail;
    std::string text = std::string("OnInitializeFailed InitializationFailureReason:") + ToString(reason);
    if (!message.empty()) text += " (" + message + ")";
    eng::Log::Error(text);
}

// Between the store's answer and the next poll by BuyProduct, _awaiting is still true. The extra
// test of IapResult covers that gap: a second delivery of the same product then goes to
// CbUnawaited instead of being granted again through CbPurchased.
PurchaseProcessingResult IapService::ProcessPurchase(const Product& product) {
    const std::string& id = product.Definition.Id;
    // Only the product awaited right now is granted; anything else the store delivers is
    // consumed all the same, so it is not offered again.
    if (!_awaiting || IapResult != CallResultEnum::None) {
        eng::Log::Warning("ProcessPurchase: product '" + id + "' delivered while no purchase of it was awaited");
        if (CbUnawaited) CbUnawaited(id);
        return PurchaseProcessingResult::Complete;
    }
    if (id == CurrentProductId) {
        eng::Log::Info(eng::Format("ProcessPurchase: PASS. Product: '{0}'", {id}));
        try {
            if (CbPurchased) CbPurchased(id);
        } catch (const std::exception& e) {
            // Not taken (the grant could not be saved): the store keeps the purchase pending
            // and delivers it again at the next start.
            eng::Log::Error("ProcessPurchase: the grant of '" + id + "' failed: " + e.what());
            FailReason += "\nProcessPurchase: grant failed: " + std::string(e.what());
            IapResult = CallResultEnum::Fail;
            return PurchaseProcessingResult::Pending;
        }
        // Reached only when CbPurchased returned normally, so BuyProduct's onSuccess runs after
        // the grant is complete.
        IapResult = CallResultEnum::Success;
    } else {
        eng::Log::Warning(eng::Format("ProcessPurchase: FAIL. Unrecognized product: '{0}'", {id}));
        FailReason += "\nProcessPurchase: FAIL. Product: '" + id + "'";
        IapResult = CallResultEnum::Fail;
    }
    return PurchaseProcessingResult::Complete;
}

void IapService::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    const std::string text =
        eng::Format("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}", {product.StoreSpecificId, ToString(reason)});
    eng::Log::Warning(text);
    FailReason += "\n" + text;
    // A failure with no purchase awaited is logged and added to FailReason, but the result stays
    // untouched; the next BuyProduct clears both.
    if (_awaiting) IapResult = CallResultEnum::Fail;
}

}  // namespace m2
