#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "TestFiles.h"
#include "app/GameSettings.h"
#include "core/ChipMeta.h"
#include "core/LevelMeta.h"
#include "core/Meta.h"
#include "core/ProfileData.h"
#include "core/TargetMeta.h"
#include "meta/EpisodesSystem.h"
#include "presentation/Loc.h"

using namespace m2;
namespace fs = std::filesystem;

namespace {

// Where a file read into its record and written back differs from what it held: every key must
// come back with its value and in its order (the keys of a dictionary, named by its path in
// `dictionaries`, in any order); keys the file left out may come back at their defaults.
class RecordDiff {
public:
    explicit RecordDiff(std::set<std::string> dictionaries) : _dictionaries(std::move(dictionaries)) {}

    std::string operator()(const Json& held, const Json& written, const std::string& path = "") const {
        if (held.is_object()) {
            if (!written.is_object()) return At(path) + "an object came back as " + written.dump();
            std::vector<std::string> order;
            for (auto it = written.begin(); it != written.end(); ++it) order.push_back(it.key());
            size_t last = 0;
            for (auto it = held.begin(); it != held.end(); ++it) {
                const std::string key = path.empty() ? it.key() : path + "." + it.key();
                auto found = written.find(it.key());
                if (found == written.end()) return At(key) + "the key did not come back";
                const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), it.key()) - order.begin());
                if (!_dictionaries.count(path) && at < last) return At(key) + "the key came back out of its order";
                last = at;
                if (std::string d = (*this)(it.value(), *found, key); !d.empty()) return d;
            }
            return {};
        }
        if (held.is_array()) {
            if (!written.is_array() || written.size() != held.size()) return At(path) + held.dump() + " came back as " + written.dump();
            for (size_t i = 0; i < held.size(); ++i)
                if (std::string d = (*this)(held[i], written[i], path + "[" + std::to_string(i) + "]"); !d.empty()) return d;
            return {};
        }
        // Numbers compare by value: 2 and 2.0 are the same number.
        if (held != written) return At(path) + held.dump() + " came back as " + written.dump();
        return {};
    }

private:
    static std::string At(const std::string& path) { return (path.empty() ? std::string("the file") : path) + ": "; }
    std::set<std::string> _dictionaries;
};

// The file read into record T, written back, and read and written once more: the second writing
// must be the first one exactly.
template <class T>
std::string RoundTrip(const std::string& text, const std::string& name, const std::set<std::string>& dictionaries = {},
                      const std::set<std::string>& readElsewhere = {}) {
    Json held = ParseJsonText(text, name);
    for (const auto& key : readElsewhere) held.erase(key);
    const Json written = json::Encode(DecodeJson<T>(held, name));
    if (std::string d = RecordDiff(dictionaries)(held, written); !d.empty()) return name + ": " + d;
    const Json again = json::Encode(DecodeJson<T>(written, name));
    if (again != written) return name + ": a second writing differs: " + again.dump();
    return {};
}

TEST(StoredRecordsTest, EveryShippedFileComesBackAsItWasRead) {
    const fs::path content = MATCH2_CONTENT_DIR;
    struct Kind {
        const char* File;  // inside the configuration folder
        std::function<std::string(const std::string& text, const std::string& name)> Trip;
    };
    const Kind kinds[] = {
        {"chips_meta.json", [](auto& t, auto& n) { return RoundTrip<OrderedDict<ChipMeta>>(t, n); }},
        {"targets_meta.json", [](auto& t, auto& n) { return RoundTrip<std::map<std::string, TargetMeta>>(t, n, {""}); }},
        // The daily challenges read their list from the economy file with a record of their own.
        {"meta.json", [](auto& t, auto& n) { return RoundTrip<Meta>(t, n, {"WinsInRowReward"}, {"DailyChallenges"}); }},
        {"episodes.json", [](auto& t, auto& n) { return RoundTrip<EpisodesMap>(t, n); }},
        {"Locale/en.json", [](auto& t, auto& n) { return RoundTrip<LocData>(t, n, {"Guide", "Text"}); }},
        {"Locale/ru.json", [](auto& t, auto& n) { return RoundTrip<LocData>(t, n, {"Guide", "Text"}); }},
    };
    int files = 0;
    for (const char* folder : {"v/Configs", "v2/Configs"}) {
        for (const Kind& k : kinds) {
            const fs::path file = content / folder / k.File;
            EXPECT_EQ(k.Trip(testsupport::ReadFile(file), file.string()), "");
            ++files;
        }
        for (const auto& e : fs::directory_iterator(content / folder / "Levels")) {
            EXPECT_EQ(RoundTrip<LevelMeta>(testsupport::ReadFile(e.path()), e.path().string()), "");
            ++files;
        }
    }
    EXPECT_EQ(RoundTrip<GameSettings>(testsupport::ReadFile(content / "settings.json"), "settings.json"), "");
    EXPECT_GT(files, 20) << "the shipped folders were found";
}

TEST(StoredRecordsTest, EmptyTextsAndNullsOfALevelComeBackAsTheyWere) {
    // Written compact, every key in the record's order, as the editor saves a level.
    const char* const levels[] = {
        R"({"RestrictionType":"","RestrictionValue":5,"TargetsIdCount":[{"TargetId":"red","Count":3}],)"
        R"("Field":{"W":2,"H":1,"List":[["",null]]},"Bubbles":null,"GenerateList":[{"Id":"red","Weight":1,"CummulativeRatio":1.0}],)"
        R"("SpecialTargets":null,"MonkeyPaths":[{"Path":null},{"Path":[]},{"Path":[{"x":0.0,"y":0.0}]}]})",
        R"({"RestrictionType":null,"RestrictionValue":0,"TargetsIdCount":null,"Field":{"W":1,"H":1,"List":[[null]]},)"
        R"("Bubbles":{"W":1,"H":1,"List":[[""]]},"GenerateList":[{"Id":"","Weight":0,"CummulativeRatio":0.0}],)"
        R"("SpecialTargets":[{"x":0,"y":0,"SubType":"","Count":1}],"MonkeyPaths":null})",
    };
    for (const char* text : levels) {
        const auto level = ParseJson<LevelMeta>(text, "level.json");
        EXPECT_EQ(ToJsonText(level, false), text);
    }
}

TEST(StoredRecordsTest, AProfileWithEveryFieldSetComesBackUnchanged) {
    const std::string profile = R"({
  "SoundOn": false,
  "MusicOn": false,
  "LevelIndex": 17,
  "ChestStars": 4,
  "Inventory": [
    {
      "Id": "coins",
      "Count": 1234
    },
    {
      "Id": "hearts",
      "Count": 2
    }
  ],
  "LastHeartTime": "2027-01-15T08:00:00Z",
  "InfiniteHeartTimeout": "",
  "WinsInRow": 2,
  "LastWinsInRowStart": "2027-01-14T08:00:00Z",
  "WinInRow": null,
  "LevelUpEvent": {
    "Common": {
      "LastStartTime": "2027-01-10T00:00:00Z",
      "TargetsCount": 3,
      "Collected": true
    },
    "LastStartTime": "2027-01-11T00:00:00Z",
    "TargetsCount": 5,
    "Collected": false
  },
  "LevelUpEventNew": {
    "LastStartTime": "2027-01-12T00:00:00Z",
    "TargetsCount": 6,
    "Collected": true
  },
  "TimeChestEvent": {
    "LastStartTime": "2027-01-13T00:00:00Z",
    "TargetsCount": 7
  },
  "FirstOfferEvent": {
    "LastStartTime": "2027-01-14T00:00:00Z",
    "TargetsCount": 0,
    "Collected": false
  },
  "SpecialOfferEvent": {
    "LastStartTime": "2027-01-15T00:00:00Z",
    "TargetsCount": 1,
    "Collected": true
  },
  "DailyChallenge": {
    "LastStartTime": "2027-01-15T00:00:00Z",
    "LastStartId": 2,
    "TargetsCollected": 9,
    "RewardCollected": true
  },
  "PendingPurchase": {
    "Rewards": [
      {
        "Id": "coins",
        "Count": 1000
      }
    ],
    "Cost": {
      "Id": "usd",
      "Count": 199
    },
    "IapId": "coins_1000"
  },
  "ReduceMotion": true,
  "MoveHint": false,
  "LargerText": true
})";
    EXPECT_EQ(ToJsonText(ParseJson<ProfileData>(profile, "profile.json"), true), profile);

    // WinInRow is never the game's: a hand-edited value is neither read nor written back.
    std::string edited = profile;
    edited.replace(edited.find("\"WinInRow\": null"), 16, R"("WinInRow": {"LastStartTime": "x", "WinCount": 3})");
    const auto read = ParseJson<ProfileData>(edited, "profile.json");
    EXPECT_FALSE(read.WinInRow.has_value());
    EXPECT_EQ(ToJsonText(read, true), profile);
    EXPECT_NE(ToJsonText(ParseJson<ProfileData>(R"({"WinInRow": 5})", "profile.json"), true).find("\"WinInRow\": null"), std::string::npos);
}

}  // namespace
