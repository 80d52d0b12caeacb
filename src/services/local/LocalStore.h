#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Task.h"
#include "services/StorePlatform.h"
#include "services/local/StoreProducts.h"
#include "services/local/TcpPing.h"

namespace eng {
class Engine;
}

namespace m2 {

class SaveLoad;
class UiStoreDialog;

// The store of this machine, in the spirit of a platform's local store-testing set-up: its
// products come from the configuration folder's products file, a purchase asks the player in
// the store's own dialog (or follows the product's scripted answer), and every paid purchase is
// written to a journal in the storage folder until the game has taken it, so a purchase paid for
// in a run that ended before the game took it is delivered again at the next start.
class LocalStore : public StorePlatform, public StoreController, public ExtensionProvider {
public:
    static constexpr const char* kJournalFile = "store_transactions.json";

    struct Options {
        eng::Engine* Engine = nullptr;
        const SaveLoad* Files = nullptr;
        eng::GameObject* Canvas = nullptr;      // where the store's dialog is drawn
        std::filesystem::path JournalFolder;    // the storage folder
        float AnswerSeconds = 0.6f;              // how long a confirmed payment takes
        std::function<std::string()> Locale;    // the language prices are shown in
    };

    // A paid purchase the game has not taken yet.
    struct Transaction {
        std::string Id;
        std::string Product;
    };

    explicit LocalStore(Options options);
    ~LocalStore() override;
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) override;
    const Product* WithId(const std::string& id) const override;
    std::vector<Product> All() const override { return _products; }
    void InitiatePurchase(const Product& product) override;
    std::string StoreName() const override { return _storeName; }

    UiStoreDialog* Dialog() const { return _dialog.Get(); }
    // Where the store answers connectivity probes ("127.0.0.1:<port>").
    const std::string& Address() const { return _endpoint.Address(); }
    const std::vector<Transaction>& Journal() const { return _journal; }

private:
    eng::Task AnswerInitialize(std::vector<ProductDefinition> wanted);
    eng::Task Purchase(std::string productId);
    // A payment: written to the journal before the game hears of it.
    Transaction Record(const std::string& productId);
    // Hands a paid product to the game and forgets it once the game has taken it.
    void Hand(const Transaction& t);
    void LoadJournal();
    void SaveJournal() const;
    const StoreProductMeta* MetaOf(const std::string& id) const;

    Options _options;
    LoopbackEndpoint _endpoint;
    int _frameHook = 0;
    StoreListener* _listener = nullptr;
    StoreProductsMeta _meta;
    std::vector<Product> _products;
    std::vector<Transaction> _journal;
    std::string _storeName = "Local store";
    eng::Handle<UiStoreDialog> _dialog;
    eng::TaskRef _init;
    bool _purchasing = false;
    int _nextTransaction = 1;
};

void to_json(Json& j, const LocalStore::Transaction& v);
void from_json(const Json& j, LocalStore::Transaction& v);

}  // namespace m2
