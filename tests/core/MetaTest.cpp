/*
 * Checks that the economy configuration and its event records survive reading and writing, and
 * that bad values are refused with a message that names the place. Text is parsed into typed
 * records, a few fields are compared, and the records are encoded again and compared as JSON.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Meta.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

TEST(MetaTest, TheEconomyConfigurationLoadsAndSavesWhole) {
    const std::string file = (coretest::DataDir() / "v2/Configs/meta.json").string();
    auto meta = ParseJson<Meta>(coretest::ReadFile(file), file);
    EXPECT_EQ(meta.ReleaseLevelsCount, 10);
    EXPECT_EQ(meta.ResourceBuy.at(0).Cost, 90);
    EXPECT_EQ(meta.MovesBuy.at(0).Cost.Id, "coins");
    EXPECT_EQ(meta.BigShopLots.at(0).Cost.Count, 0);  // a null cost reads as an empty one
    EXPECT_EQ(meta.BigShopLots.at(0).IapId, "coins_1000");
    EXPECT_EQ(meta.Restrictions.AssembleLimits.at(0).limit, 5);
    ASSERT_EQ(meta.WinsInRowReward.size(), 3u);
    // The rewards are a map keyed by number and starting at 1, so at(2) is the second step and not
    // the third. JSON keys are texts, hence "1" further down.
    EXPECT_EQ(meta.WinsInRowReward.at(2).at(0).Id, "bomb");
    EXPECT_FALSE(meta.WinInRowEvent.has_value());
    EXPECT_FALSE(meta.SpecialOfferEvent.has_value());
    EXPECT_FALSE(meta.LevelUpEvent.has_value());
    ASSERT_TRUE(meta.LevelUpEventNew);
    EXPECT_TRUE(meta.LevelUpEventNew->EventTime.IsAnyStartTime());
    EXPECT_EQ(meta.LevelUpEventNew->CoinsRewards, (std::vector<int>{50, 100, 150}));
    ASSERT_TRUE(meta.FirstOfferEvent);
    EXPECT_EQ(meta.FirstOfferEvent->EventTime.StartDayOfWeek, StartDayOfWeek::None);  // read by name
    // A start day of None is not the same as "any start time", which the level-up event above has.
    EXPECT_FALSE(meta.FirstOfferEvent->EventTime.IsAnyStartTime());
    EXPECT_EQ(meta.FirstOfferEvent->Lot->Rewards.at(1).Count, 2);

    Json written = json::Encode(meta);
    EXPECT_EQ(written["WinsInRowReward"].begin().key(), "1");
    // The day is read by name but written as its number, so the second parse below also has to
    // accept the numeric form.
    EXPECT_EQ(written["FirstOfferEvent"]["EventTime"]["StartDayOfWeek"], -1);
    EXPECT_TRUE(written["SpecialOfferEvent"].is_null());
    EXPECT_FALSE(written.contains("SomeFutureKey"));
    auto back = ParseJson<Meta>(DumpJson(written, true), "again.json");
    EXPECT_EQ(json::Encode(back), written);
}

TEST(MetaTest, EventTimingRecordsCarryEveryField) {
    auto e = ParseJson<EventActivityMeta>(R"({"Name": "x", "Enabled": true, "StartLevel": 3, "Duration": 9000000000,
        "Cooldown": 60, "StartDayOfWeek": 6, "StartHourOfDay": 36000,
        "NextEventActivation": {"ByDayOfWeek": {"DayOfWeek": 2, "HourOfDay": 10}, "ByCooldownSinceLastTime": null}})",
                                          "e.json");
    EXPECT_EQ(e.Duration, 9000000000LL);  // durations do not fit 32 bits
    EXPECT_EQ(e.StartDayOfWeek, StartDayOfWeek::Saturday);
    ASSERT_TRUE(e.NextEventActivation);
    EXPECT_EQ(e.NextEventActivation->ByDayOfWeek->DayOfWeek, 2);
    EXPECT_FALSE(e.NextEventActivation->ByCooldownSinceLastTime);
    EXPECT_EQ(json::Encode(ParseJson<EventActivityMeta>(json::Encode(e).dump(), "e2.json")), json::Encode(e));

    // The limit is 2147483647, the largest 32-bit int. The message gives file, key and problem in
    // that order.
    EXPECT_EQ(ErrorOf([] { ParseJson<EventActivityMeta>(R"({"StartLevel": 3000000000})", "e.json"); }),
              "e.json: StartLevel: number 3000000000 out of range");
    // A number with a zero fraction passes as whole, while 4.5 is refused and not rounded.
    EXPECT_EQ(ParseJson<EventActivityMeta>(R"({"StartLevel": 4.0})", "e.json").StartLevel, 4);
    EXPECT_EQ(ErrorOf([] { ParseJson<EventActivityMeta>(R"({"StartLevel": 4.5})", "e.json"); }),
              "e.json: StartLevel: expected a whole number, found 4.5");
    // Null means "not set" only for optional parts, such as ByCooldownSinceLastTime above; a plain
    // switch refuses it.
    EXPECT_EQ(ErrorOf([] { ParseJson<EventActivityMeta>(R"({"Enabled": null})", "e.json"); }),
              "e.json: Enabled: expected a boolean, found null");
}

}  // namespace
