/*
 * Opens the star chest at 10 stars and at 9 and checks what is paid, what is stored and how many
 * random draws are used. The expected rewards come from a second generator with the same seed,
 * which replays the draws by hand. Opening works on the fixture's configuration, so the full-chest
 * test can relaunch and look at the stored profile. The last test calls the drawing step alone on
 * a bare economy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MetaFixture.h"
#include "engine/Random.h"
#include "meta/StarChest.h"

using namespace m2;

namespace {

class StarChestTest : public metatest::MetaFixture {};

// Makes a reward comparable by id and count together, so a right item in a wrong amount fails.
bool operator==(const Resource& a, const Resource& b) { return a.Id == b.Id && a.Count == b.Count; }

TEST_F(StarChestTest, AFullChestPaysCoinsAndTwoItemsDrawnInOrderAndEmpties) {
    Cfg().Profile.ChestStars = 10;
    // Both generators start from seed 7. The draws from `same` must keep the order coins, first
    // item, second item, or the expected values shift.
    eng::Random same(7), random(7);
    const auto& meta = Cfg().Meta;
    const int coins = meta.AwailableChestRewardCoins[same.Range(0, 3)];
    const std::string first = meta.AwailableChestRewardIds[same.Range(0, 3)];
    const std::string second = meta.AwailableChestRewardIds[same.Range(0, 3)];

    const auto opening = OpenStarChest(Cfg(), random);
    ASSERT_TRUE(opening.Opened);
    EXPECT_EQ(opening.Kind, "Star");
    ASSERT_EQ(opening.Rewards.size(), 3u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_TRUE((opening.Rewards[0] == Resource{"coins", coins}));
    EXPECT_TRUE((opening.Rewards[1] == Resource{first, 1}));
    EXPECT_TRUE((opening.Rewards[2] == Resource{second, 1}));
    // Equal states prove that opening used exactly three draws, no more and no fewer.
    EXPECT_EQ(random.State(), same.State());

    EXPECT_EQ(Count("coins"), 500 + coins);
    // The second draw may repeat the first, and then one inventory entry holds both items.
    if (first == second) {
        EXPECT_EQ(Count(first), 2);
    } else {
        EXPECT_EQ(Count(first), 1);
        EXPECT_EQ(Count(second), 1);
    }
    EXPECT_EQ(opening.ChestStars, 0);
    // Paid and saved: a restart finds the rewards and an empty chest.
    Relaunch(0);
    EXPECT_EQ(Count("coins"), 500 + coins);
    EXPECT_EQ(Cfg().Profile.ChestStars, 0);
}

TEST_F(StarChestTest, AChestThatIsNotFullDrawsNothing) {
    Cfg().Profile.ChestStars = 9;
    eng::Random random(7);
    const auto before = random.State();
    const auto opening = OpenStarChest(Cfg(), random);
    EXPECT_FALSE(opening.Opened);
    EXPECT_TRUE(opening.Rewards.empty());
    EXPECT_EQ(opening.ChestStars, 9);
    EXPECT_EQ(opening.MaxChestStars, 10);
    EXPECT_EQ(random.State(), before);
    EXPECT_EQ(Count("coins"), 500);
}

TEST_F(StarChestTest, EmptyPoolsGiveNoCoinsAndNoItems) {
    // A default economy has empty pools, yet the coins entry is still returned, with a count of 0.
    Meta meta;
    eng::Random random(3);
    const auto rewards = DrawStarChestRewards(meta, random);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE((rewards[0] == Resource{"coins", 0}));

    // Two draws from a one-id pool give the same item twice.
    meta.AwailableChestRewardIds = {"prelevel_disco"};
    const auto twice = DrawStarChestRewards(meta, random);
    ASSERT_EQ(twice.size(), 3u);
    EXPECT_EQ(twice[1].Id, "prelevel_disco");
    EXPECT_EQ(twice[2].Id, "prelevel_disco");
}

}  // namespace
