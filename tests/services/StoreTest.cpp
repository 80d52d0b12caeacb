/*
 * Follows purchases from the shop button through the local store to the granted resources,
 * including refusals, restarts in mid-purchase, a lost connection and a broken product list. Two
 * records matter throughout: the store's journal in the storage folder holds the payment, and the
 * profile holds the pending lot. A purchase is granted when both are present, and afterwards both
 * have to be gone, so the tests check them around each step and again after a relaunch. The
 * remaining tests cover which lots the in-level shop shows and whether the shipped lots match the
 * shipped products.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "core/Config.h"
#include "meta/HeartController.h"
#include "core/Meta.h"
#include "core/SaveLoad.h"
#include "engine/Resources.h"
#include "services/local/LocalStore.h"
#include "services/local/StoreProducts.h"
#include "ui/UiShopScreen.h"

using namespace m2;

namespace {

// Used both as the shop's first lot and, unchanged, as the pending purchase in a profile, so that
// the two describe the same lot.
constexpr const char* kCoinsAndHearts =
    R"({"Rewards": [{"Id": "coins", "Count": 1000}, {"Id": "infinite_heart", "Count": 3600}],
        "Cost": {"Id": "$", "Count": 3}, "IapId": "bundle_starter"})";

// The store's products with the first big lot's product answering by itself.
std::string ProductsWithAnswer(const std::string& answer) {
    // The answer is pasted in as raw JSON, so it must be a complete value. Passing "null" leaves
    // the product without a scripted answer, and the store then asks through its dialog.
    return R"({"Store": "Test store", "Products": [
        {"Id": "bundle_starter", "Title": {"en": "Starter"}, "Price": {"en": "$2.99"}, "Answer": )" +
           answer + R"(},
        {"Id": "coins_1000", "Title": {"en": "Coins"}, "Price": {"en": "$0.99"}},
        {"Id": "coins_5500", "Title": {"en": "More coins"}, "Price": {"en": "$4.99"}}]})";
}

class StoreTest : public servicestest::ServicesFixture {
protected:
    // Just the big lots are replaced. With a single big lot, ShopLot(0) is the bundle and
    // ShopLot(1) the first small lot.
    StoreTest() { WriteMetaWithLots(std::string("[") + kCoinsAndHearts + "]"); }

    int Coins() { return Cfg().ResourceCount("coins"); }
    bool InfiniteHearts() { return Game().MetaController.Hearts.IsInfiniteHeartsActive(); }
    // Buys the first big lot through the store's dialog, up to the moment the store has the
    // payment and has not yet answered.
    void PayForTheFirstLot() {
        Click(ShopLot(0));
        WaitShown("StoreDialog/Panel/BuyBtn", 5);
        Click("StoreDialog/Panel/BuyBtn");
        // A single step lets the store take the click but is too short for its answer, and the
        // tests rely on that gap. More steps here could let the purchase finish first.
        Step();
    }
};

TEST_F(StoreTest, ALotOfCoinsAndAnHourOfLivesGrantsBothOnceAndNothingIsLeftPending) {
    OpenShop();
    // Amounts are compared with the balance before the purchase, so the test doesn't depend on
    // what a new profile starts with.
    const int coins = Coins();
    PayForTheFirstLot();
    // Paid, not yet answered: the store keeps the payment and the profile the pending lot.
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(Cfg().Profile.PendingPurchase.has_value());
    EXPECT_NE(StorageFile(LocalStore::kJournalFile).find("bundle_starter"), std::string::npos);
    // Waits for the whole purchase to end and not for the coins, because the checks below also
    // cover the cleared records and the hidden loader.
    RunUntil([&] { return !Iap().Purchasing(); }, 5, "the purchase to end");
    EXPECT_EQ(Coins(), coins + 1000);
    EXPECT_TRUE(InfiniteHearts());
    // The hour of endless lives also brings the ordinary hearts up to their maximum.
    EXPECT_EQ(Cfg().ResourceCount("hearts"), HeartController::MaxHearts);
    EXPECT_FALSE(Cfg().Profile.PendingPurchase.has_value());
    EXPECT_EQ(StorageFile(LocalStore::kJournalFile).find("bundle_starter"), std::string::npos);
    EXPECT_FALSE(G().IsShown("IAPLoader"));

    // A second start finds nothing to deliver or grant again.
    Relaunch(Settings(UiMode::Tests));
    RunUntil([&] { return Iap().Service.IsInitialized(); }, 3, "the store to be initialised");
    // Time for a late delivery to arrive. Checking at once could pass before a second grant had
    // happened.
    Step(10);
    EXPECT_EQ(Coins(), coins + 1000);
}

TEST_F(StoreTest, APurchaseThatIsNotPaidForGrantsNothingAndSaysPurchaseCancelled) {
    struct Case {
        const char* what;
        std::string answer;  // empty: the player cancels in the store's dialog
        const char* logged;
    };
    // The first case needs a click on Cancel, while the other three are answered by the product's
    // script and show no dialog. In the last one the store delivers a different product from the
    // one asked for, which must not grant either lot.
    const Case cases[] = {
        {"cancelled in the dialog", "", "PurchaseFailureReason: UserCancelled"},
        {"cancelled by script", R"({"Result": "Cancel"})", "PurchaseFailureReason: UserCancelled"},
        {"payment declined", R"({"Result": "Fail", "Reason": "PaymentDeclined"})", "PurchaseFailureReason: PaymentDeclined"},
        {"another product delivered", R"({"Result": "Deliver", "Product": "coins_5500"})", "Unrecognized product: 'coins_5500'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteConfig("store_products.json", ProductsWithAnswer(c.answer.empty() ? "null" : c.answer));
        // Each pass changes the product list, and the game has to start anew to load it.
        Reboot();
        OpenShop();
        const int coins = Coins();
        Click(ShopLot(0));
        if (c.answer.empty()) {
            WaitShown("StoreDialog/Panel/CancelBtn", 5);
            Click("StoreDialog/Panel/CancelBtn");
        }
        RunUntil([&] { return !Iap().Purchasing(); }, 5, "the purchase to end");
        Step();
        // The player sees the same text in all four cases, so the reason can be told apart just by
        // the log line checked next.
        EXPECT_EQ(HintText(), IapLayer::kPurchaseCancelled);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(Coins(), coins);
        EXPECT_FALSE(InfiniteHearts());
        // A pending lot left behind would be granted if a payment for it turned up at a later
        // start.
        EXPECT_FALSE(Cfg().Profile.PendingPurchase.has_value());
        // Whatever the store delivered was consumed: nothing comes back at the next start.
        EXPECT_EQ(StorageFile(LocalStore::kJournalFile).find("coins_5500"), std::string::npos);
    }
}

TEST_F(StoreTest, ARestartBetweenPayingAndTheStoresAnswerGrantsThePurchaseOnce) {
    OpenShop();
    const int coins = Coins();
    PayForTheFirstLot();
    // The game ends before the store's answer.
    Relaunch(Settings(UiMode::Tests));
    // Waits for the coins and not for the store to be initialised, since the grant is what has to
    // follow from the journal and the pending lot.
    RunUntil([&] { return Coins() == coins + 1000; }, 3, "the interrupted purchase to be granted");
    EXPECT_TRUE(InfiniteHearts());
    EXPECT_FALSE(Cfg().Profile.PendingPurchase.has_value());
    // By now both records have been used up, so another start must leave the balance as it is.
    Relaunch(Settings(UiMode::Tests));
    RunUntil([&] { return Iap().Service.IsInitialized(); }, 3, "the store to be initialised");
    Step(10);
    EXPECT_EQ(Coins(), coins + 1000);
}

TEST_F(StoreTest, APaidPurchaseLeftInTheStoreIsGrantedOnlyWhileTheProfileStillWaitsForIt) {
    // The store still holds a payment: the game either never took it (its profile still waits
    // for the lot) or took and saved it before the store heard back (nothing waits).
    for (bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "profile waits" : "already granted");
        // The backup goes along with the profile, so that nothing of the first pass can be carried
        // into the second.
        std::filesystem::remove(StoragePath() / "profile.json");
        std::filesystem::remove(StoragePath() / "profile.json.bak");
        // Written by hand in the store's own format, standing for a payment made in an earlier
        // run.
        testsupport::WriteFile(StoragePath() / LocalStore::kJournalFile,
                               R"({"Transactions": [{"Id": "T1-1", "Product": "bundle_starter"}]})");
        std::string profile = R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 50}])";
        // The object is left open here and closed when the profile is written, so the same text
        // serves with and without the pending lot.
        if (pending) profile += std::string(R"(, "PendingPurchase": )") + kCoinsAndHearts;
        WriteProfile(profile + "}");
        Reboot();
        StartGame(Settings(UiMode::Tests));
        RunUntil([&] { return Iap().Service.IsInitialized(); }, 3, "the store to be initialised");
        Step(5);
        // The lot adds 1000 coins to the 50 when the profile waits for it. Otherwise the balance
        // stays at 50, as the lot was granted before.
        EXPECT_EQ(Coins(), pending ? 1050 : 50);
        // The payment is cleared from the journal in both passes, even where nothing was granted,
        // or the store would deliver it again at each start.
        EXPECT_EQ(StorageFile(LocalStore::kJournalFile).find("bundle_starter"), std::string::npos);
    }
}

TEST_F(StoreTest, WithoutAnAnswerFromTheProbedAddressNoPurchaseStartsAndThePlayerIsToldWithinTheBound) {
    OpenShop();
    const int coins = Coins();
    // Three different ways to get no answer: an address from a block reserved for documentation, a
    // local port where no listener is expected, and a host name that shouldn't resolve.
    for (const char* address : {"192.0.2.1:9", "127.0.0.1:1", "no-such-host:80"}) {
        SCOPED_TRACE(address);
        // Changed while the game runs and with no Reboot, so the address has to be read anew for
        // each purchase.
        Bridges().Settings.PingAddress = address;
        Step(180);  // the hint before has gone
        Click(ShopLot(0));
        // The hint text is the same in each pass, so one left from the pass before would end this
        // wait at once. The 0.2 seconds allow for the frames between the timeout and the hint.
        RunUntil([&] { return HintText() == IapLayer::kNoInternet; }, InternetCheck::kTimeoutSeconds + 0.2, "the hint");
        EXPECT_FALSE(G().IsShown("StoreDialog"));
        // The connection is checked before anything is recorded, so a refused attempt leaves no
        // pending lot to clear up.
        EXPECT_FALSE(Cfg().Profile.PendingPurchase.has_value());
        EXPECT_FALSE(Iap().Purchasing());
    }
    EXPECT_EQ(Coins(), coins);
    // The local store's own address answers: the purchase goes on to the store.
    Bridges().Settings.PingAddress.clear();
    Step(180);
    Click(ShopLot(0));
    WaitShown("StoreDialog/Panel/BuyBtn", 3);
}

TEST_F(StoreTest, ABrokenProductsFileFailsTheStoreWhichTheNextShopOpeningTriesAgain) {
    // The text stops in the middle of a product, so parsing fails and there is no partial list to
    // use.
    WriteConfig("store_products.json", R"({"Products": [{"Id": "bundle_starter", "Price": )");
    Reboot();
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    // Waits for any result at all. Waiting for IsInitialized would run into the time limit,
    // because this attempt is meant to fail.
    RunUntil([&] { return Iap().Service.InitAttemptResult != IapService::CallResultEnum::None; }, 3, "the store's answer");
    EXPECT_FALSE(Iap().Service.IsInitialized());
    EXPECT_TRUE(Logged("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable (v2/Configs/store_products.json: parse error"));
    ClickAndSettle("Bottom/Shop");
    Step(5);
    // The placeholders stay: "{count}.00" on a pack, "{count}{id}" on a small lot.
    EXPECT_EQ(G().Find(ShopLot(0) + "/Text")->GetComponent<eng::Text>()->Value, "3.00");
    EXPECT_EQ(G().Find(ShopLot(1) + "/Text")->GetComponent<eng::Text>()->Value, "1$");

    WriteConfig("store_products.json", ProductsWithAnswer("null"));
    // The shop has to be left and entered again, since its opening is what starts a new attempt.
    // There is no Reboot, so the corrected file is read by that attempt.
    ClickAndSettle("Bottom/Home");
    ClickAndSettle("Bottom/Shop");
    RunUntil([&] { return Iap().Service.IsInitialized(); }, 3, "the store to be initialised");
    Step();
    // The texts now come from the store's products and no longer from the lot's cost, so the
    // bundle shows $2.99 where it showed 3.00.
    EXPECT_EQ(G().Find(ShopLot(0) + "/Text")->GetComponent<eng::Text>()->Value, "$2.99");
    EXPECT_EQ(G().Find(ShopLot(1) + "/Text")->GetComponent<eng::Text>()->Value, "$0.99");
}

TEST_F(StoreTest, TheInLevelShopShowsTwoPacksAndTwoCoinLotsUntilExpanded) {
    // Three big and three small lots, one more of each than the collapsed window shows. They are
    // numbered in one row, 0 to 2 for the big and 3 to 5 for the small.
    WriteMetaWithLots(std::string("[") + kCoinsAndHearts + R"(,
        {"Rewards": [{"Id": "coins", "Count": 6000}], "Cost": {"Id": "$", "Count": 10}, "IapId": "bundle_popular"},
        {"Rewards": [{"Id": "coins", "Count": 14000}], "Cost": {"Id": "$", "Count": 20}, "IapId": "bundle_mega"}])",
                      R"([{"Rewards": [{"Id": "coins", "Count": 1000}], "Cost": {"Id": "$", "Count": 1}, "IapId": "coins_1000"},
        {"Rewards": [{"Id": "coins", "Count": 5500}], "Cost": {"Id": "$", "Count": 5}, "IapId": "coins_5500"},
        {"Rewards": [{"Id": "coins", "Count": 12000}], "Cost": {"Id": "$", "Count": 10}, "IapId": "coins_12000"}])");
    Reboot();
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    // Started as a coroutine and not waited for, so the test can go on and click in the window
    // while it is open.
    G().Ui().Co(G().Ui().GameplayShop->ShowAndWait());
    WaitShown("GameplayShop/Panel/ExpandBtn");
    auto shown = [&](int lot) { return G().IsShown("GameplayShop/Panel/List/Content/Lot" + std::to_string(lot)); };
    // The third of each kind is hidden, which is index 2 among the packs and index 5 among the
    // coin lots.
    const std::vector<bool> collapsed = {true, true, false, true, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(i), collapsed[i]) << "lot " << i;
    ClickAndSettle("GameplayShop/Panel/ExpandBtn");
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(shown(i)) << "lot " << i;
    EXPECT_FALSE(G().IsShown("GameplayShop/Panel/ExpandBtn"));
    // The next opening starts collapsed again.
    ClickAndSettle("GameplayShop/Panel/Close");
    WaitHidden("GameplayShop");
    G().Ui().Co(G().Ui().GameplayShop->ShowAndWait());
    WaitShown("GameplayShop/Panel/ExpandBtn");
    // Lot 2 was visible before closing, so finding it hidden shows that the expanded state was not
    // kept.
    EXPECT_FALSE(shown(2));
}

}  // namespace

namespace {

// Reads the shipped content through the default roots and not the fixture's folder, so a lot added
// to the economy without a matching product fails here.
TEST(StoreContentTest, EveryStoreLotOfBothPresentationsIsAProductWithItsTextsInBothLanguages) {
    const eng::Resources resources(eng::Resources::DefaultRoots());
    testsupport::TempDir storage;
    eng::Storage store(storage.Path());
    for (UiMode mode : {UiMode::Tests, UiMode::Prod}) {
        // The mode is global and decides which configuration folder is used, so it has to be set
        // before the files are loaded.
        GameMode::Set(mode);
        SaveLoad files(const_cast<eng::Resources&>(resources), store);
        SCOPED_TRACE(SaveLoad::ConfigFolder());
        const Meta meta = files.MetaLoadFromFile<Meta>("meta.json");
        const StoreProductsMeta products = StoreProductsMeta::Load(files);
        std::vector<ResourcesLot> lots = meta.BigShopLots;
        lots.insert(lots.end(), meta.SmallShopLots.begin(), meta.SmallShopLots.end());
        for (const auto& offer : {meta.FirstOfferEvent, meta.SpecialOfferEvent}) {
            // Asserted because both the offer and its lot are dereferenced on the next line.
            ASSERT_TRUE(offer && offer->Lot);
            lots.push_back(*offer->Lot);
        }
        for (const ResourcesLot& lot : lots) {
            auto it = std::find_if(products.Products.begin(), products.Products.end(), [&](const StoreProductMeta& p) { return p.Id == lot.IapId; });
            // Has to stop the test on a missing product, because the iterator is dereferenced
            // below.
            ASSERT_NE(it, products.Products.end()) << lot.IapId;
            for (const char* locale : {"en", "ru"}) {
                // The count comes first because at() throws on a missing language, which would end
                // the test without naming the lot.
                EXPECT_TRUE(it->Price.count(locale) && !it->Price.at(locale).empty()) << lot.IapId << " " << locale;
                EXPECT_TRUE(it->Title.count(locale) && !it->Title.at(locale).empty()) << lot.IapId << " " << locale;
            }
            EXPECT_TRUE(it->Available);
            // A product with a scripted answer would skip the dialog in which the player confirms
            // or cancels.
            EXPECT_FALSE(it->Answer) << lot.IapId << " answers by itself in the shipped store";
        }
    }
    // The loop leaves the global mode at Prod, so it is set back for the tests that run after this
    // one in the same process.
    GameMode::Set(UiMode::Tests);
}

}  // namespace
