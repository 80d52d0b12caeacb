/*
 * Turns game moments into calls on two analytics services, looked up through ServiceBridges on
 * each call, so a missing service just drops what was meant for it. Level events are built as
 * Param lists and pass through LogEvent to the event service, while currency and purchase calls go
 * straight to the economy service. Service calls run inside Swallow, which turns a thrown
 * std::exception into a logged warning. GameMode gates two of the paths: level start needs the
 * Tests mode, and currency accrual is left out in it.
 */
#include "services/Analytics.h"

#include <map>

#include "core/Config.h"
#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/Log.h"
#include "services/ServiceBridges.h"

namespace m2 {

Param::Param(std::string name, int value) : Name(std::move(name)), sValue(std::to_string(value)), Value{Name, int64_t{value}} {}
// Members are initialised in declaration order, so Value copies the already filled Name and
// sValue. Value must stay declared after both, and the moved-from arguments must not be read here.
Param::Param(std::string name, std::string value) : Name(std::move(name)), sValue(std::move(value)), Value{Name, sValue} {}

namespace {

EventAnalyticsPlatform* Events() {
    ServiceBridges* b = ServiceBridges::Instance();
    return b && b->Platform.Events ? b->Platform.Events.get() : nullptr;
}
EconomyAnalyticsPlatform* Economy() {
    ServiceBridges* b = ServiceBridges::Instance();
    return b && b->Platform.Economy ? b->Platform.Economy.get() : nullptr;
}

// A send that fails is logged and forgotten.
template <class F>
void Swallow(const char* what, F&& send) {
    // The send runs before Swallow returns, which is why callers can capture their locals by
    // reference.
    try {
        send();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Analytics: ") + what + ": " + e.what());
    }
}

template <class T>
std::string Joined(const T& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) out += ';';
        out += std::to_string(v);
    }
    return out;
}

}  // namespace

void Analytics::Init() {
    if (auto* events = Events()) Swallow("enable collection", [&] { events->SetAnalyticsCollectionEnabled(true); });
}

void Analytics::LogEvent(const std::string& evName, const std::vector<Param>& parameters) {
    EventAnalyticsPlatform* events = Events();
    if (!events) return;
    std::vector<AnalyticsParameter> values;
    values.reserve(parameters.size());
    // Only the typed Value goes to the service; the text in sValue is not sent.
    for (const Param& p : parameters) values.push_back(p.Value);
    Swallow(evName.c_str(), [&] { events->LogEvent(evName, values); });
}

void Analytics::LevelStart(int lvl, const Config& config) {
    if (!GameMode::IsTests()) return;
    LogEvent("lvl_start", {Param("lvl", lvl), Param("coins", config.ResourceCount("coins")), Param("hearts", config.ResourceCount("hearts"))});
}

// With 5 moves bought the report is -5 even if movesLeft is 3; with none bought it is 3, or
// RestrictionValue when movesLeft is absent.
std::vector<Param> Analytics::LevelCompleteParams(int lvl, bool win, const LevelData& levelData, std::optional<int> movesLeft) {
    // Bought moves hide the moves left: the count bought is reported instead, negative.
    const int moves = levelData.BuyMoves > 0 ? -levelData.BuyMoves : movesLeft.value_or(levelData.RestrictionValue);
    std::vector<int> targets;
    // Three slots are reported whatever the level has, with -1 for a missing target: a single
    // target of 20 becomes "20;-1;-1".
    for (size_t i = 0; i < 3; ++i) targets.push_back(i < levelData.Targets.size() ? levelData.Targets[i].Count : -1);
    return {Param("lvl", lvl),
            Param("win", win ? 1 : 0),
            Param("moves", moves),
            Param("targets", Joined(targets)),
            Param("preboost_use", Joined(levelData.UsedPreBoosters)),
            Param("boost_use", Joined(levelData.UsedBoosters))};
}

void Analytics::LevelComplete(int lvl, bool win, const LevelData* levelData, std::optional<int> movesLeft) {
    // Comes before the check below, so level 19 is reported even without a play state or targets.
    if (lvl == 19) Level19Complete();
    if (!levelData || levelData->Targets.empty()) return;
    LogEvent("lvl_complete", LevelCompleteParams(lvl, win, *levelData, movesLeft));
    if (auto* economy = Economy()) Swallow("level up", [&] { economy->LevelUp(lvl); });
}

void Analytics::Level19Complete() { LogEvent("lvl_19_complete", {}); }

void Analytics::BuyMoves() { CurrencyAccural("moves"); }
void Analytics::BoosterBuy(const std::string& boosterName) { CurrencyAccural(boosterName); }
void Analytics::PreBoosterBuy(const std::string& boosterName) { CurrencyAccural(boosterName); }

void Analytics::CurrencyAccural(const std::string& name) {
    if (GameMode::IsTests()) return;
    EconomyAnalyticsPlatform* economy = Economy();
    if (!economy) return;
    eng::Log::Info("CurrencyAccrual >> " + name);
    // The bought item's name serves as the currency, and each call counts one unit of it.
    Swallow("currency accrual", [&] { economy->CurrencyAccrual(1, name, CurrencyType::Earned); });
}

void Analytics::Purchase(const ResourcesLot& lot) {
    EconomyAnalyticsPlatform* economy = Economy();
    if (!economy) return;
    std::map<std::string, int> resources;
    // Rewards sharing an id are summed: 100 and 50 of one id are sent as a single entry of 150.
    for (const Resource& r : lot.Rewards) resources[r.Id] += r.Count;
    Swallow("purchase", [&] { economy->InAppPurchase(lot.IapId, "iap", 1, resources); });
}

}  // namespace m2
