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
#include "guides/Guide.h"
#include "meta/EpisodesSystem.h"
#include "presentation/Loc.h"
#include "services/Settings.h"
#include "services/local/StoreProducts.h"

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
                if (!_dictionaries.count(AnyIndex(path)) && at < last) return At(key) + "the key came back out of its order";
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
    // "Products[3].Title" as "Products[*].Title".
    static std::string AnyIndex(const std::string& path) {
        std::string out;
        for (size_t i = 0; i < path.size(); ++i) {
            out += path[i];
            if (path[i] != '[') continue;
            out += '*';
            while (i + 1 < path.size() && path[i + 1] != ']') ++i;
        }
        return out;
    }
    static std::string At(const std::string& path) { return (path.empty() ? std::string("the file") : path) + ": "; }
    std::set<std::string> _dictionaries;
};

// The file read into record T, written back, and read and written once more: the second writing
// must be the first one exactly.
template <class T>
std::string RoundTrip(const Json& held, const std::string& name, const std::set<std::string>& dictionaries = {}) {
    const Json written = json::Encode(DecodeJson<T>(held, name));
    if (std::string d = RecordDiff(dictionaries)(held, written); !d.empty()) return name + ": " + d;
    const Json again = json::Encode(DecodeJson<T>(written, name));
    if (again != written) return name + ": a second writing differs: " + again.dump();
    return {};
}

// The file with every text value (not the keys) replaced by `text`: "" or null.
Json EveryText(Json j, const Json& text) {
    if (j.is_string()) return text;
    if (j.is_structured())
        for (auto& e : j) e = EveryText(e, text);
    return j;
}

// Every shipped record file, with the record it is read into and the paths of its dictionaries
// (whose keys may come back in any order).
struct ShippedKind {
    // A file of both configuration folders, a folder of theirs ending in "/", or a file at the
    // top of the content starting with "/".
    std::string Pattern;
    std::function<std::string(const Json& held, const std::string& name)> Trip;
};

template <class T>
ShippedKind Kind(std::string pattern, std::set<std::string> dictionaries = {}) {
    return {std::move(pattern), [dictionaries](const Json& held, const std::string& name) { return RoundTrip<T>(held, name, dictionaries); }};
}

std::vector<std::pair<fs::path, const ShippedKind*>> ShippedFiles(const std::vector<ShippedKind>& kinds) {
    const fs::path content = MATCH2_CONTENT_DIR;
    std::vector<std::pair<fs::path, const ShippedKind*>> files;
    for (const ShippedKind& k : kinds)
        if (k.Pattern.front() == '/') files.emplace_back(content / k.Pattern.substr(1), &k);
    for (const char* folder : {"v/Configs", "v2/Configs"})
        for (const ShippedKind& k : kinds) {
            if (k.Pattern.front() == '/') continue;
            if (k.Pattern.back() != '/') {
                files.emplace_back(content / folder / k.Pattern, &k);
                continue;
            }
            for (const auto& e : fs::directory_iterator(content / folder / k.Pattern))
                if (e.path().extension() == ".json") files.emplace_back(e.path(), &k);
        }
    return files;
}

const std::vector<ShippedKind>& ShippedKinds() {
    static const std::vector<ShippedKind> kinds = {
        Kind<OrderedDict<ChipMeta>>("chips_meta.json"),
        Kind<std::map<std::string, TargetMeta>>("targets_meta.json", {""}),
        Kind<Meta>("meta.json", {"WinsInRowReward"}),
        Kind<EpisodesMap>("episodes.json"),
        Kind<LocData>("Locale/en.json", {"Guide", "Text"}),
        Kind<LocData>("Locale/ru.json", {"Guide", "Text"}),
        Kind<StoreProductsMeta>("store_products.json", {"Products[*].Title", "Products[*].Price"}),
        Kind<LevelMeta>("Levels/"),
        Kind<Guide>("Guides/"),
        Kind<GameSettings>("/settings.json"),
        Kind<Settings>("/services.json"),
    };
    return kinds;
}

TEST(StoredRecordsTest, EveryShippedFileComesBackAsItWasRead) {
    const auto files = ShippedFiles(ShippedKinds());
    for (const auto& [file, kind] : files) {
        const Json held = ParseJsonText(testsupport::ReadFile(file), file.string());
        EXPECT_EQ(kind->Trip(held, file.string()), "");
    }
    EXPECT_GT(files.size(), 250u) << "the shipped folders were found";
}

TEST(StoredRecordsTest, EveryTextOfEveryShippedRecordKeepsWhetherItWasEmptyOrNull) {
    // Each text, emptied or nulled where it stands, must come back as it was read: a text field
    // that writes "" as null (or null as "") changes a designer's file on its first save.
    for (const Json& text : {Json(""), Json(nullptr)})
        for (const auto& [file, kind] : ShippedFiles(ShippedKinds()))
            EXPECT_EQ(kind->Trip(EveryText(ParseJsonText(testsupport::ReadFile(file), file.string()), text), file.string()), "")
                << "every text " << text.dump();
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

TEST(StoredRecordsTest, EveryListAndRecordOfAPieceMayBeNullAndStaysSo) {
    // A piece's lists and records are all optional: null, like a missing key, is "none", and a
    // catalogue read and written back keeps it null rather than writing an empty list.
    for (const char* folder : {"v/Configs", "v2/Configs"}) {
        const fs::path file = fs::path(MATCH2_CONTENT_DIR) / folder / "chips_meta.json";
        Json held = ParseJsonText(testsupport::ReadFile(file), file.string());
        for (auto& [id, entry] : held.items())
            for (auto& [key, value] : entry.items())
                if (value.is_structured()) value = nullptr;
        EXPECT_EQ(RoundTrip<OrderedDict<ChipMeta>>(held, file.string()), "");
    }
}

// A profile with every field set, as the game writes it.
const std::string kFullProfile = R"({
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

TEST(StoredRecordsTest, AProfileWithEveryFieldSetComesBackUnchanged) {
    const std::string& profile = kFullProfile;
    EXPECT_EQ(ToJsonText(ParseJson<ProfileData>(profile, "profile.json"), true), profile);

    // WinInRow is never the game's: a hand-edited value is neither read nor written back.
    std::string edited = profile;
    edited.replace(edited.find("\"WinInRow\": null"), 16, R"("WinInRow": {"LastStartTime": "x", "WinCount": 3})");
    const auto read = ParseJson<ProfileData>(edited, "profile.json");
    EXPECT_FALSE(read.WinInRow.has_value());
    EXPECT_EQ(ToJsonText(read, true), profile);
    EXPECT_NE(ToJsonText(ParseJson<ProfileData>(R"({"WinInRow": 5})", "profile.json"), true).find("\"WinInRow\": null"), std::string::npos);
}

TEST(StoredRecordsTest, AProfileKeepsEachTextEmptyOrNullAsItWasWritten) {
    // The dates of the events, the resource ids and the pending purchase's product among them.
    for (const Json& text : {Json(""), Json(nullptr)}) {
        Json profile = EveryText(ParseJsonText(kFullProfile, "profile.json"), text);
        EXPECT_EQ(RoundTrip<ProfileData>(profile, "profile.json"), "") << "every text " << text.dump();
    }
}

}  // namespace
