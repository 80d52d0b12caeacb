// The outside services of the game: the store from start-up on, the other services once the
// first screen is up, and the dialogs' advertisement buttons.
#include "app/Match2Game.h"
#include "core/Config.h"
#include "presentation/Loc.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "services/ServiceBridges.h"
#include "services/Services.h"
#include "ui/UiHierarhy.h"
#include "ui/UiIapLoader.h"
#include "ui/UiLevelFail.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiShopScreen.h"
#include "ui/UiTop.h"

namespace m2 {

void Match2Game::InitStore() {
    IapLayer& iap = *Bridges->Iap;
    iap.Init(*Config, *this);
    iap.IAPLoader = UiHierarhy->IAPLoader;
    iap.CbShowHint = [this](const std::string& key, const std::string& text) { UiHierarhy->ShowHint(Loc::Get(key).value_or(text)); };
    iap.CbPurchaseGranted = [](const ResourcesLot& lot) { Analytics::Purchase(lot); };
    // With the top bar over the shop, the bought coins fly to its counter.
    UiHierarhy->ShopScreen->OuterCoins = UiHierarhy->Top->CoinsText;
}

eng::Task Match2Game::ServicesInit() {
    Services::Init(Config->Meta.ReleaseLevelsCount);
    // The crash reports name the level being played.
    Config->CbSetCrashKey = [](const std::string& key, const std::string& value) { Services::SetCrashKey(key, value); };
    Services::SetCrashKey("lvl", std::to_string(Config->Profile.LevelIndex));
    // A level-start event of level 0 marks the first launch.
    if (Config->Profile.LevelIndex == 0) Analytics::LevelStart(0, *Config);
    co_await eng::NextFrame();
}

void Match2Game::WireAds() {
    for (ui::UiAdsOffer* offer : {&UiHierarhy->LevelFail->Ads, &UiHierarhy->NoMoreHearts->Ads}) {
        offer->CbAdsReady = [] { return Services::IsAdsReady(); };
        offer->CbShowAds = [](bool& watched) -> eng::Task {
            auto done = [&watched](bool w) { watched = w; };
            co_await Services::ShowAds(done);
        };
        offer->CbWaitReady = [](std::function<void()> cb) {
            if (RewardedAds* ads = Services::Ads()) ads->WaitReady(std::move(cb));
        };
        offer->CbClearReady = [] {
            if (RewardedAds* ads = Services::Ads()) ads->ClearCb();
        };
    }
}

}  // namespace m2
