#pragma once
#include <string>
#include <vector>

// What the game asks of a store purchasing service and what it relies on. The local store
// (services/local) implements it on this machine; a phone build puts its platform's store
// behind the same interface.
namespace m2 {

enum class ProductType { Consumable };

struct ProductDefinition {
    std::string Id;
    ProductType Type = ProductType::Consumable;
};

// The products the game wants the store to know.
class ConfigurationBuilder {
public:
    std::vector<ProductDefinition> Products;

    ConfigurationBuilder& AddProduct(std::string id, ProductType type) {
        Products.push_back({std::move(id), type});
        return *this;
    }
};

struct ProductMetadata {
    std::string LocalizedTitle;
    std::string LocalizedPriceString;
};

struct Product {
    ProductDefinition Definition;
    // The id the store itself uses (the same text on the local store).
    std::string StoreSpecificId;
    ProductMetadata Metadata;
    bool AvailableToPurchase = false;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
// "Complete": the game has granted the purchase and the store may consume it.
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);
// Nothing matches an unknown text: the caller reports it.
bool ParsePurchaseFailureReason(const std::string& text, PurchaseFailureReason& out);

// The store once it is initialised: its products and the purchase request.
class StoreController {
public:
    virtual ~StoreController() = default;
    // Null when the store has no product of that id.
    virtual const Product* WithId(const std::string& id) const = 0;
    // In the store's order.
    virtual std::vector<Product> All() const = 0;
    // The answer comes later through the listener (processed or failed).
    virtual void InitiatePurchase(const Product& product) = 0;
};

// Store-specific extras beyond buying; a build may have none to offer beyond the name.
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
    virtual std::string StoreName() const = 0;
};

// The game's side of the conversation; the store calls it on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    // A purchase paid for: the answer tells the store whether the game has taken it.
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class StorePlatform {
public:
    virtual ~StorePlatform() = default;
    // Answers later through the listener, which must outlive the store's answers.
    virtual void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) = 0;
};

}  // namespace m2
