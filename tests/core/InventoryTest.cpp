/*
 * Checks how a Config keeps the player's resources, level index and chest stars. The fixture loads
 * the test economy and adds a listener that records changes as id=new balance, so a test can
 * compare both the stored counts and what was announced. Refused changes, silent changes and
 * infinite hearts must leave that record empty or unchanged. One test restarts the engine and
 * loads again to see that an opened chest was saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/Config.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

// The test economy starts with 500 coins, 5 hearts and 1 booster_single.
class InventoryTest : public coretest::ConfigFixture {
protected:
    // C refers to the Config owned by the base fixture, so another InitConfig leaves it pointing
    // at a destroyed object. The listener is added in the body, when Notified already exists.
    InventoryTest() : C(InitConfig()) {
        C.OnResourceChange.Add([this](const Resource& r) { Notified.push_back(r.Id + "=" + std::to_string(r.Count)); });
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& r : *C.Profile.Inventory) ids.push_back(r.Id);
        return ids;
    }

    Config& C;
    std::vector<std::string> Notified;
};

TEST_F(InventoryTest, TakingMoreThanTheBalanceIsRefused) {
    EXPECT_EQ(C.ResourceCount("prelevel_disco"), 0);
    EXPECT_FALSE(C.HaveEnough("prelevel_disco", 1));
    // Needing none of a resource is met even when it was never owned.
    EXPECT_TRUE(C.HaveEnough("prelevel_disco", 0));
    EXPECT_FALSE(C.AddResource("prelevel_disco", -1));
    // The refused id keeps an entry, at 0, and nobody is told.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"coins", "hearts", "booster_single", "prelevel_disco"}));
    EXPECT_EQ(C.ResourceCount("prelevel_disco"), 0);
    // A withdrawal is all or nothing: 501 out of 500 is refused and the balance is not cut to 0.
    EXPECT_FALSE(C.AddResource("coins", -501));
    EXPECT_EQ(C.ResourceCount("coins"), 500);
    EXPECT_TRUE(Notified.empty());
}

TEST_F(InventoryTest, TakingExactlyTheBalanceLeavesZero) {
    EXPECT_TRUE(C.HaveEnough("coins", 500));
    EXPECT_TRUE(C.AddResource("coins", -500));
    EXPECT_EQ(C.ResourceCount("coins"), 0);
    EXPECT_EQ(Notified, std::vector<std::string>{"coins=0"});
    // The third argument switches the notification off; the balance still changes.
    EXPECT_TRUE(C.AddResource("coins", 70, false));
    EXPECT_EQ(C.ResourceCount("coins"), 70);
    EXPECT_EQ(Notified.size(), 1u);  // a silent change tells nobody
}

TEST_F(InventoryTest, ListsAndExactCountsGoInOrderAndNewIdsComeLast) {
    C.AddResources({Resource::Create("booster_vertical", 2), Resource::Create("coins", 25), Resource::Create("booster_vertical", 1)});
    // The list is applied entry by entry and repeated ids are not merged: 2 is announced first,
    // then 2 + 1 = 3. Each message carries the new balance, not the amount added.
    EXPECT_EQ(Notified, (std::vector<std::string>{"booster_vertical=2", "coins=525", "booster_vertical=3"}));
    C.SetResource("prelevel_rocket", 4);
    // SetResource replaces the balance, 525 becoming 9, and the entry keeps its position in the
    // list.
    C.SetResource("coins", 9);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"coins", "hearts", "booster_single", "booster_vertical", "prelevel_rocket"}));
    EXPECT_EQ(C.ResourceCount("coins"), 9);
    EXPECT_EQ(Notified.back(), "coins=9");
    // Ids compare exactly.
    EXPECT_EQ(C.ResourceCount("Coins"), 0);
}

TEST_F(InventoryTest, InfiniteHeartsAreNoInventoryEntry) {
    int started = 0;
    // The count of infinite_heart is passed to this callback as seconds. No entry is made and
    // listeners hear nothing, although the call reports success.
    C.CbStartInfiniteHearts = [&](int seconds) { started = seconds; };
    EXPECT_TRUE(C.AddResource("infinite_heart", 3600));
    EXPECT_EQ(started, 3600);
    EXPECT_EQ(C.ResourceCount("infinite_heart"), 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"coins", "hearts", "booster_single"}));
    EXPECT_TRUE(Notified.empty());
}

TEST_F(InventoryTest, TheLevelIndexStopsAtTheReleasedLevels) {
    std::vector<std::string> keys;
    C.CbSetCrashKey = [&](const std::string& k, const std::string& v) { keys.push_back(k + "=" + v); };
    // The second argument is the highest index allowed, so 121 becomes 120. The crash key gets the
    // stored value, not the requested one.
    C.SetLevelIndex(121, 120);
    EXPECT_EQ(C.Profile.LevelIndex, 120);
    C.SetLevelIndex(7, 120);
    EXPECT_EQ(C.Profile.LevelIndex, 7);
    EXPECT_EQ(keys, (std::vector<std::string>{"lvl=120", "lvl=7"}));
}

TEST_F(InventoryTest, ChestStarsStopAtTheChestsSize) {
    struct Case {
        int stars, added, max, expected;
    };
    // The sum is capped at the chest's size: 9 + 3 = 12 becomes 10 and 4 + 2 = 6 becomes 5, while
    // 0 + 3 stays below the cap and leaves the chest unready.
    for (const Case& c : {Case{9, 3, 10, 10}, Case{0, 3, 10, 3}, Case{10, 1, 10, 10}, Case{4, 2, 5, 5}}) {
        C.MaxChestStars = c.max;
        C.Profile.ChestStars = c.stars;
        C.AddChestStars(c.added);
        EXPECT_EQ(C.Profile.ChestStars, c.expected) << c.stars << " + " << c.added << " of " << c.max;
        EXPECT_EQ(C.StarChestReady(), c.expected == c.max);
    }
}

TEST_F(InventoryTest, OnlyAFullChestOpens) {
    const std::vector<Resource> rewards = {Resource::Create("coins", 100), Resource::Create("prelevel_bomb", 1)};
    C.Profile.ChestStars = 9;
    // One star short, nothing happens at all: no reward is paid and the stars are kept.
    EXPECT_FALSE(C.OpenChest(rewards));
    EXPECT_EQ(C.ResourceCount("coins"), 500);
    EXPECT_EQ(C.Profile.ChestStars, 9);

    C.Profile.ChestStars = 10;
    EXPECT_TRUE(C.OpenChest(rewards));
    // Opening uses up the stars and then shows each reward as a normal change, coins going from
    // 500 to 600.
    EXPECT_EQ(C.Profile.ChestStars, 0);
    EXPECT_EQ(Notified, (std::vector<std::string>{"coins=600", "prelevel_bomb=1"}));
    // Opening saves: a second start finds the rewards.
    Restart();
    // From here only the new reference may be used, because C still names the replaced Config. It
    // is built after Restart so that it reads the reopened store.
    auto& again = InitConfig();
    EXPECT_EQ(again.ResourceCount("coins"), 600);
    EXPECT_EQ(again.ResourceCount("prelevel_bomb"), 1);
    EXPECT_EQ(again.Profile.ChestStars, 0);
}

TEST_F(InventoryTest, EveryListenerHearsEveryChange) {
    std::vector<std::string> second;
    // The fixture's own listener was added earlier; a further one must not replace it.
    C.OnResourceChange.Add([&](const Resource& r) { second.push_back(r.Id); });
    C.AddResource("coins", 1);
    EXPECT_EQ(Notified, std::vector<std::string>{"coins=501"});
    EXPECT_EQ(second, std::vector<std::string>{"coins"});
}

TEST_F(InventoryTest, BoosterLotsByIdAndTheirError) {
    EXPECT_EQ(C.Meta.ResourceLot("booster_single").Cost, 90);
    // A booster can be held in the inventory without being for sale, and asking for the price of
    // such an id is an error.
    EXPECT_EQ(ErrorOf([&] { C.Meta.ResourceLot("booster_vertical"); }), "lot Id not found : booster_vertical");
}

}  // namespace
