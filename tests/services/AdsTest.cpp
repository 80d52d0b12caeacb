/*
 * Drives rewarded advertisements through the running game and checks what the player gets for
 * watching, closing early or asking too soon. The fixture writes its own service settings, so each
 * wait below is measured against 8 seconds to readiness and 2 seconds of showing. The game tests
 * share one pattern: write a profile, start the game, click through windows by path, then check
 * the resources and the log. The last test needs no game and builds the service bridges by hand
 * with no advertisement platform.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "match/GameplayFieldController.h"
#include "services/PingPlatform.h"
#include "services/RewardedAds.h"
#include "services/StorePlatform.h"
#include "ui/UiButton.h"

using namespace m2;

namespace {

// The local advertisements take 8 s to be ready here, longer than a level's first seconds.
class AdsTest : public servicestest::ServicesFixture {
protected:
    AdsTest() {
        // The base constructor has already booted once without this file, so a second Reboot is
        // needed for the settings to count.
        testsupport::WriteFile(ContentPath() / "services.json", R"({"AppKey": "a", "SecretKey": "b", "AdsReadySeconds": 8, "AdsShowSeconds": 2})");
        Reboot();
    }
    bool Pressable(const std::string& path) { return G().Find(path)->GetComponent<ui::UiButton>()->Interactable; }
    int Moves() { return Game().Gameplay->LevelData->RestrictionValue; }
};

TEST_F(AdsTest, TheFailOffersAnAdvertisementOnlyOnceOneIsReadyAndOneClosedEarlyGivesNothing) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    RunUntil([&] { return Game().LevelRunning() && !Game().Gameplay->LockMouseDown; }, 5, "the board to take taps");
    // This one tap is enough to bring up the fail window on the level that the profile selects.
    G().TapCell(1, 1);
    const std::string ads = "LevelFail/Panel/AdsBtn";
    WaitShown(ads);
    // An ASSERT, because the rest of the test means nothing if the 8 seconds have already passed
    // when the window opens.
    ASSERT_FALSE(Services::IsAdsReady());
    EXPECT_FALSE(Pressable(ads));
    // It becomes pressable while the offer is open.
    RunUntil([&] { return Pressable(ads); }, 8, "the advertisement button to be enabled");
    EXPECT_TRUE(Services::IsAdsReady());
    Click(ads);
    WaitShown("AdsView/Panel/Close");
    Click("AdsView/Panel/Close");
    WaitHidden("AdsView");
    // Skipped: no moves, and the same offer again with nothing ready for a while.
    WaitShown(ads);
    // A watched advertisement would have left moves to play with, so zero moves and a zero
    // WatchAds together show that closing early counted as no view.
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Game().Gameplay->LevelData->WatchAds, 0);
    EXPECT_TRUE(Logged("rewardedVideo ended skipped"));
    EXPECT_FALSE(Pressable(ads));
}

TEST_F(AdsTest, AnAdvertisementWatchedFromTheHeartsWindowGivesOneHeart) {
    // With no hearts, Play opens the hearts window instead of a level, and with no coins the count
    // of 1 checked at the end can't come from a purchase.
    WriteProfile(R"({"LevelIndex": 1, "Inventory": [{"Id": "coins", "Count": 0}, {"Id": "hearts", "Count": 0}]})");
    StartGame(Settings(UiMode::Tests));
    Click("MainScreen/PlayBtn");
    const std::string video = "NoMoreHearts/Panel/VideoBtn";
    WaitShown(video, 5);
    // The bound of 9 seconds leaves one second over the 8 that readiness takes.
    RunUntil([&] { return Pressable(video); }, 9, "the video button to be enabled");
    Click(video);
    WaitShown("AdsView/Panel/Close");
    // Close is left alone here, so the showing runs its 2 seconds and ends as watched, unlike in
    // the test above.
    RunUntil([&] { return !G().IsShown("AdsView"); }, 5, "the advertisement to end");
    WaitHidden("NoMoreHearts");
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 1);
    EXPECT_FALSE(Game().LevelRunning());  // the player taps play again
    EXPECT_TRUE(Logged("rewardedVideo ended watched"));
}

TEST_F(AdsTest, AShowingAskedForWithNothingReadyReportsNotWatched) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    RunUntil([&] { return Services::Initialized(); }, 3, "the services to start");
    // The counter tells a callback that ran once from one that ran twice or not at all. The flag
    // starts as true so that a false can come from the callback alone.
    int answers = 0;
    bool watched = true;
    auto done = [&](bool w) {
        ++answers;
        watched = w;
    };
    RunUntilEnded(G().Ui().Co(Services::ShowAds(done)), 1);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(G().IsShown("AdsView"));
}

// A build whose platform has only a store and a probe starts its services all the same: no
// advertisement is ever ready there, and the other services' calls do nothing.
TEST(ServicesWithoutPlatformsTest, AMissingAdvertisementPlatformMakesNoAdvertisementReady) {
    struct SilentStore : StorePlatform {
        void Initialize(StoreListener*, const ConfigurationBuilder&) override {}
    };
    struct NoProbe : PingPlatform {
        std::unique_ptr<Ping> Start(const std::string&) override { return nullptr; }
    };
    ServicePlatform platform;
    platform.Store = std::make_unique<SilentStore>();
    platform.Ping = std::make_unique<NoProbe>();
    ServiceBridges bridges(std::move(platform), Settings{});
    // The static Services calls below take no bridges argument, so the instance has to be
    // registered before any of them runs.
    ASSERT_EQ(ServiceBridges::Instance(), &bridges);

    Services::Init(10);
    EXPECT_TRUE(Services::Initialized());
    EXPECT_EQ(Services::Ads(), nullptr);
    EXPECT_FALSE(Services::IsAdsReady());
    Services::SetCrashKey("lvl", "3");
    EXPECT_EQ(Services::RemoteMaxLevels(), 0);
}

}  // namespace
