/*
 * Draws the rewards of a star chest and opens it when it is ready, then reports the star counts as
 * they stand after the attempt.
 */
#include "meta/StarChest.h"

#include "core/Config.h"
#include "engine/Random.h"

namespace m2 {

std::vector<Resource> DrawStarChestRewards(const Meta& meta, eng::Random& random) {
    std::vector<Resource> rewards;
    const auto& coins = meta.AwailableChestRewardCoins;
    // An empty coin list still yields a "coins" entry, with amount 0.
    rewards.push_back(Resource::Create("coins", coins.empty() ? 0 : coins[random.Range(0, static_cast<int>(coins.size()))]));
    const auto& ids = meta.AwailableChestRewardIds;
    // The two draws are independent, so the same id can come twice.
    for (int i = 0; i < 2 && !ids.empty(); ++i) rewards.push_back(Resource::Create(ids[random.Range(0, static_cast<int>(ids.size()))], 1));
    return rewards;
}

StarChestOpening OpenStarChest(Config& config, eng::Random& random) {
    StarChestOpening result;
    if (config.StarChestReady()) {
        result.Rewards = DrawStarChestRewards(config.Meta, random);
        result.Opened = config.OpenChest(result.Rewards);
        // Rewards drawn for a chest that did not open are dropped, so the result lists them only
        // when Opened is true.
        if (!result.Opened) result.Rewards.clear();
    }
    result.ChestStars = config.Profile.ChestStars;
    result.MaxChestStars = config.MaxChestStars;
    return result;
}

}  // namespace m2
