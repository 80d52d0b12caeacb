/*
 * Offers the configured products, takes purchases through a dialog or a scripted answer, and hands
 * paid ones to the listener. Record puts a payment into the journal file and Hand removes it once
 * the listener answers Complete; what remains is delivered again after a successful
 * initialization. Initialize has to come first, as it supplies the listener and starts the loading
 * of the product list. The waiting steps are coroutines run by the dialog, so without a dialog
 * neither initialization nor a purchase starts.
 */
#include "services/local/LocalStore.h"

#include <algorithm>

#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "services/local/UiStoreDialog.h"

namespace m2 {
namespace {

struct JournalFile {
    std::vector<LocalStore::Transaction> Transactions;
};

// One field list serves both directions: R is const for writing and plain for reading, and V is
// the matching writer or reader.
template <class R, class V>
void TransactionFields(R& v, V&& field) {
    field("Id", v.Id);
    field("Product", v.Product);
}

}  // namespace

void to_json(Json& j, const LocalStore::Transaction& v) { TransactionFields(v, json::Writer{j}); }
void from_json(const Json& j, LocalStore::Transaction& v) { TransactionFields(v, json::Reader{j}); }

namespace {
void to_json(Json& j, const JournalFile& v) { json::Write(j, "Transactions", v.Transactions); }
void from_json(const Json& j, JournalFile& v) { json::Read(j, "Transactions", v.Transactions); }
}  // namespace

LocalStore::LocalStore(Options options) : _options(std::move(options)) {
    if (_options.Canvas) _dialog = UiStoreDialog::Create(_options.Canvas);
    // The hook captures this object, so the destructor has to remove it. An id of 0 stands for no
    // hook.
    if (_options.Engine) _frameHook = _options.Engine->AddFrameHook([this] { _endpoint.Poll(); });
    LoadJournal();
}

LocalStore::~LocalStore() {
    if (_frameHook) _options.Engine->RemoveFrameHook(_frameHook);
    // Its tasks answer the listener: they end with the dialog that runs them.
    if (UiStoreDialog* d = _dialog.Get()) d->Owner()->Destroy();
}

void LocalStore::LoadJournal() {
    const auto path = _options.JournalFolder / kJournalFile;
    auto text = eng::Storage::ReadText(path);
    if (!text) return;
    try {
        _journal = ParseJson<JournalFile>(*text, path.string()).Transactions;
    } catch (const eng::Error& e) {
        // Kept aside, never dropped: it may hold paid purchases.
        const auto aside = path.string() + ".unreadable";
        eng::Log::Error("Local store: " + std::string(e.what()) + "; kept as " + aside);
        eng::Storage::Move(path, aside, true);
    }
    // Three transactions left over make the next number 4. Record puts the time in front of it, as
    // the count alone starts low again in each run.
    _nextTransaction = static_cast<int>(_journal.size()) + 1;
}

void LocalStore::SaveJournal() const {
    eng::Storage::AtomicWrite(_options.JournalFolder / kJournalFile, ToJsonText(JournalFile{_journal}, true));
}

void LocalStore::Initialize(StoreListener* listener, const ConfigurationBuilder& builder) {
    _listener = listener;
    // Stops an answer still under way from an earlier call, so that it does not report as well.
    // The wanted products are passed by value because the task outlives this call.
    _init.Stop();
    UiStoreDialog* host = _dialog.Get();
    if (!host || !listener) return;
    _init = host->StartTask(AnswerInitialize(builder.Products));
}

eng::Task LocalStore::AnswerInitialize(std::vector<ProductDefinition> wanted) {
    // A store answers later, never inside the call.
    co_await eng::NextFrame();
    try {
        _meta = StoreProductsMeta::Load(*_options.Files);
    } catch (const eng::Error& e) {
        _listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable, e.what());
        co_return;
    }
    const std::string locale = _options.Locale ? _options.Locale() : std::string("en");
    // Rebuilt in the order of the products file. A wanted id missing from the file is left out
    // without a message, unless no product remains at all.
    _products.clear();
    for (const StoreProductMeta& meta : _meta.Products) {
        const bool isWanted = std::any_of(wanted.begin(), wanted.end(), [&](const ProductDefinition& d) { return d.Id == meta.Id; });
        if (!isWanted) continue;
        Product p;
        // Each product is offered as a consumable, whatever type the game asked for.
        p.Definition = {meta.Id, ProductType::Consumable};
        p.StoreSpecificId = meta.Id;
        p.Metadata.LocalizedTitle = StoreProductsMeta::InLocale(meta.Title, locale);
        p.Metadata.LocalizedPriceString = StoreProductsMeta::InLocale(meta.Price, locale);
        p.AvailableToPurchase = meta.Available;
        _products.push_back(std::move(p));
    }
    // A file without a store name leaves the current one, at first "Local store".
    if (!_meta.Store.empty()) _storeName = _meta.Store;
    if (_products.empty()) {
        _listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                      SaveLoad::ConfigFolder() + StoreProductsMeta::kFile + " has none of the " +
                                          std::to_string(wanted.size()) + " products asked for");
        co_return;
    }
    // The listener gets the store before any old purchase is delivered, so it is ready when
    // ProcessPurchase comes.
    _listener->OnInitialized(this, this);
    // Purchases paid for in an earlier run that the game never took: delivered again.
    const std::vector<Transaction> left = _journal;
    // Hand erases from _journal, hence the loop over a copy. A purchase whose product is not
    // offered this time is skipped and stays in the journal.
    for (const Transaction& t : left)
        if (WithId(t.Product)) {
            eng::Log::Info("Local store: delivering again the unfinished purchase " + t.Id + " of '" + t.Product + "'");
            Hand(t);
        }
}

// The pointer leads into _products and holds only until AnswerInitialize rebuilds that list, so
// Purchase looks products up again after its waits.
const Product* LocalStore::WithId(const std::string& id) const {
    for (const Product& p : _products)
        if (p.Definition.Id == id) return &p;
    return nullptr;
}

const StoreProductMeta* LocalStore::MetaOf(const std::string& id) const {
    for (const StoreProductMeta& m : _meta.Products)
        if (m.Id == id) return &m;
    return nullptr;
}

void LocalStore::InitiatePurchase(const Product& product) {
    UiStoreDialog* host = _dialog.Get();
    if (!host || !_listener) return;
    // Only the id goes into the task, which may outlive the caller's product.
    host->StartTask(Purchase(product.Definition.Id));
}

eng::Task LocalStore::Purchase(std::string productId) {
    const Product* product = WithId(productId);
    if (!product) co_return;
    // One purchase runs at a time. A second is refused on the next frame and leaves the first
    // one's flag alone.
    if (_purchasing) {
        co_await eng::NextFrame();
        _listener->OnPurchaseFailed(*WithId(productId), PurchaseFailureReason::ExistingPurchasePending);
        co_return;
    }
    _purchasing = true;
    const StoreProductMeta* meta = MetaOf(productId);
    if (meta && meta->Answer) {
        // Copied, because _meta may be loaded anew during the wait.
        const StoreAnswerMeta answer = *meta->Answer;
        co_await eng::WaitRealtime(_options.AnswerSeconds);
        // Cleared before the listener is called, so the game can start another purchase from
        // inside its callback.
        _purchasing = false;
        PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
        // "Succeed" pays for the product asked for, while "Deliver" pays for the one the answer
        // names. The last branch serves "Fail", whose reason was checked when the file was loaded.
        if (answer.Result == "Succeed") Hand(Record(productId));
        else if (answer.Result == "Deliver") Hand(Record(answer.Product));
        else if (answer.Result == "Cancel") _listener->OnPurchaseFailed(*WithId(productId), PurchaseFailureReason::UserCancelled);
        else if (ParsePurchaseFailureReason(answer.Reason, reason)) _listener->OnPurchaseFailed(*WithId(productId), reason);
        co_return;
    }
    UiStoreDialog* dialog = _dialog.Get();
    const std::string title = product->Metadata.LocalizedTitle.empty() ? productId : product->Metadata.LocalizedTitle;
    co_await dialog->Ask(_storeName, title, product->Metadata.LocalizedPriceString);
    // Nothing has been recorded yet, so cancelling leaves no trace in the journal.
    if (dialog->WasCancel) {
        dialog->Close();
        _purchasing = false;
        _listener->OnPurchaseFailed(*WithId(productId), PurchaseFailureReason::UserCancelled);
        co_return;
    }
    // Paid from here on: the journal keeps it until the game has taken it.
    const Transaction t = Record(productId);
    dialog->ShowProcessing();
    co_await eng::WaitRealtime(_options.AnswerSeconds);
    dialog->Close();
    _purchasing = false;
    Hand(t);
}

LocalStore::Transaction LocalStore::Record(const std::string& productId) {
    const int64_t now = _options.Engine ? _options.Engine->Clock().NowSeconds() : 0;
    // At second 1700000000 with the counter at 4, the id is "T1700000000-4".
    Transaction t{"T" + std::to_string(now) + "-" + std::to_string(_nextTransaction++), productId};
    _journal.push_back(t);
    SaveJournal();
    return t;
}

void LocalStore::Hand(const Transaction& t) {
    const Product* product = WithId(t.Product);
    if (!product) return;
    // Starts as Pending, so an exception counts like a listener that has not finished: the entry
    // stays.
    PurchaseProcessingResult result = PurchaseProcessingResult::Pending;
    try {
        result = _listener->ProcessPurchase(*product);
    } catch (const std::exception& e) {
        // Not taken: it stays in the journal and comes again at the next start.
        eng::Log::Error("Local store: the game failed to take " + t.Id + ": " + e.what());
    }
    if (result != PurchaseProcessingResult::Complete) return;
    // Matched by transaction id, so two payments for the same product are settled separately.
    std::erase_if(_journal, [&](const Transaction& j) { return j.Id == t.Id; });
    SaveJournal();
}

}  // namespace m2
