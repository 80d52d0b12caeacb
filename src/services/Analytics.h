#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "services/AnalyticsPlatform.h"

namespace m2 {

class Config;
class LevelData;

// One parameter of an event, kept as the service's typed value and as text.
struct Param {
    std::string Name;
    std::string sValue;
    AnalyticsParameter Value;

    Param(std::string name, int value);
    Param(std::string name, std::string value);
};

// The game's analytics events, with their names and parameters. Level funnel events go to the
// first service, currency and purchase events to the second. Nothing here ever fails the game:
// every send swallows its errors. Calls made while no game's services run do nothing.
class Analytics {
public:
    static void Init();
    // Sent only in the Tests presentation; `config` gives the coins and hearts owned.
    static void LevelStart(int lvl, const Config& config);
    // Not sent without a play state or its targets. `movesLeft`, when given, stands for the play
    // state's moves left (the moves a win was won with, before the finale spends them).
    static void LevelComplete(int lvl, bool win, const LevelData* levelData, std::optional<int> movesLeft = std::nullopt);
    static void Level19Complete();
    static void BuyMoves();
    static void BoosterBuy(const std::string& boosterName);
    static void PreBoosterBuy(const std::string& boosterName);
    // Only in the Dev and Prod presentations.
    static void CurrencyAccural(const std::string& name);
    static void Purchase(const ResourcesLot& lot);
    static void LogEvent(const std::string& evName, const std::vector<Param>& parameters);

    // The parameters of "lvl_complete" for a play state (exposed for the tests and the funnel).
    static std::vector<Param> LevelCompleteParams(int lvl, bool win, const LevelData& levelData, std::optional<int> movesLeft);
};

}  // namespace m2
