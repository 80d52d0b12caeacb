#pragma once
#include <string>
#include <vector>

#include "core/Resource.h"

namespace eng {
class Random;
}

namespace m2 {

class Config;
class Meta;

// What the map's star-chest icon leads to: with a full chest, the rewards it paid (the chest
// opening screen shows them, kind "Star"); otherwise the stars collected so far for the
// stars-challenge pop-up.
struct StarChestOpening {
    bool Opened = false;
    std::vector<Resource> Rewards;
    int ChestStars = 0;
    int MaxChestStars = 0;
    std::string Kind = "Star";
};

// The chest's rewards, drawn in this order from the game's generator: coins from the coin pool,
// then two items of count 1 from the id pool, drawn independently (they may repeat). An empty
// coin pool gives 0 coins and an empty id pool no item.
std::vector<Resource> DrawStarChestRewards(const Meta& meta, eng::Random& random);

// Opens a full chest: draws, pays and saves. Draws nothing when the chest is not full.
StarChestOpening OpenStarChest(Config& config, eng::Random& random);

}  // namespace m2
