/*
 * Checks how the player's profile is stored, restored and repaired on real files in a storage
 * folder. The usual path is a first start with InitConfig, some changes, SaveProfile, sometimes
 * damage done to the file by hand, then StartAgain and a look at what the new start read. A save
 * keeps the previous file as profile.json.bak, and a start that can't read profile.json moves it
 * aside under a "corrupt" name and falls back to that backup. Logged errors add up over the starts
 * of one test, so the tests compare their number as well as their text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "CoreFixture.h"
#include "core/Config.h"

using namespace m2;
using coretest::ReadFile;
using coretest::ErrorOf;
using coretest::WriteFile;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public coretest::ConfigFixture {
protected:
    // Lists the bare names of everything in the storage folder. Comparing the whole set also
    // catches a file left behind that no test asks for by name.
    std::set<std::string> StorageFiles() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(StoragePath())) names.insert(e.path().filename().string());
        return names;
    }
    // Joins the errors into one text, for searching and for showing in a failure message.
    std::string LoggedErrors() const {
        std::string all;
        for (const auto& e : Errors()) all += e + "\n";
        return all;
    }
    // A second start of the game over the same storage folder.
    Config& StartAgain() {
        Restart();
        return InitConfig();
    }
};

TEST_F(ProfileTest, TheFirstStartWritesTheProfileAndTheSecondReadsIt) {
    // Nothing is there before the start, so the file found next was written by InitConfig itself,
    // without a call to SaveProfile.
    EXPECT_FALSE(fs::exists(StorageFile("profile.json")));
    auto& config = InitConfig();
    ASSERT_TRUE(fs::exists(StorageFile("profile.json")));
    ASSERT_TRUE(config.Profile.Inventory);
    ASSERT_EQ(config.Profile.Inventory->size(), 3u);
    EXPECT_EQ((*config.Profile.Inventory)[0].Id, "coins");
    EXPECT_EQ((*config.Profile.Inventory)[0].Count, 500);
    EXPECT_TRUE(config.Profile.SoundOn);
    EXPECT_TRUE(config.Profile.MusicOn);

    // Indented, every field present in order, nulls written.
    std::string text = ReadFile(StorageFile("profile.json"));
    // rfind with position 0 is a test for a prefix: it can only match at the very start of the
    // text.
    EXPECT_EQ(text.rfind("{\n  \"SoundOn\": true,\n  \"MusicOn\": true,\n  \"LevelIndex\": 0,", 0), 0u) << text;
    EXPECT_NE(text.find("\"LastHeartTime\": null"), std::string::npos);
    EXPECT_NE(text.find("\"WinInRow\": null"), std::string::npos);
    EXPECT_NE(text.find("\"DailyChallenge\": null"), std::string::npos);

    config.Profile.LevelIndex = 7;
    // Differs from the default of true, so reading it back proves that the file was used and not
    // the defaults.
    config.Profile.SoundOn = false;
    (*config.Profile.Inventory)[0].Count = 12;
    config.Profile.LastHeartTime = "2027-01-15T08:00:00Z";
    config.Profile.FirstOfferEvent = std::make_shared<CommonEventData>(CommonEventData{"2027-01-15T08:00:00Z", 0, true});
    config.Profile.DailyChallenge = std::make_shared<DailyChallengeData>(DailyChallengeData{"0", DailyChallangeEnum::Disco, 4, false});
    config.SaveProfile();

    auto& again = StartAgain();
    EXPECT_EQ(again.Profile.LevelIndex, 7);
    EXPECT_FALSE(again.Profile.SoundOn);  // a profile with an inventory is left as read
    EXPECT_EQ((*again.Profile.Inventory)[0].Count, 12);
    EXPECT_EQ(again.Profile.LastHeartTime, "2027-01-15T08:00:00Z");
    ASSERT_TRUE(again.Profile.FirstOfferEvent);
    EXPECT_TRUE(again.Profile.FirstOfferEvent->Collected);
    EXPECT_EQ(again.Profile.DailyChallenge->LastStartId, DailyChallangeEnum::Disco);
    EXPECT_EQ(again.Profile.DailyChallenge->LastStartTime, "0");
    EXPECT_EQ(again.Profile.LevelUpEventNew, nullptr);
    // Encoding what was just read must give the file's exact text, so the start neither lost nor
    // changed a field.
    EXPECT_EQ(ToJsonText(again.Profile, true), ReadFile(StorageFile("profile.json")));
    EXPECT_TRUE(Errors().empty()) << LoggedErrors();
}

// A missing inventory marks a profile that was never set up. The file's SoundOn of false is then
// overwritten with true, while LevelIndex keeps its 4.
TEST_F(ProfileTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreDropped) {
    WriteFile(StorageFile("profile.json"), R"({"LevelIndex": 4, "SoundOn": false, "OldKey": [1, 2]})");
    auto& config = InitConfig();
    EXPECT_EQ(config.Profile.LevelIndex, 4);
    // Without an inventory the profile gets the initial one and both switches on.
    EXPECT_TRUE(config.Profile.SoundOn);
    EXPECT_TRUE(config.Profile.MusicOn);
    EXPECT_EQ(config.Profile.Inventory->size(), 3u);
    EXPECT_EQ(config.Profile.DailyChallenge, nullptr);
    EXPECT_EQ(config.Profile.ChestStars, 0);
    config.SaveProfile();
    EXPECT_EQ(ReadFile(StorageFile("profile.json")).find("OldKey"), std::string::npos);

    // An empty inventory is still an inventory: no starting resources are given, and MusicOn stays
    // off as the file says.
    WriteFile(StorageFile("profile.json"), R"({"Inventory": [], "MusicOn": false})");
    auto& empty = StartAgain();
    EXPECT_TRUE(empty.Profile.Inventory->empty());
    EXPECT_FALSE(empty.Profile.MusicOn);
}

// The text is compared letter by letter, so a new profile field has to be added here at the place
// where it is written. The counters must also stay in range, or the start would correct them:
// LevelIndex 6 and ChestStars 9 are both below their limit of 10.
TEST_F(ProfileTest, AProfileWithEveryFieldSetIsSavedBackAsTheGameReadIt) {
    // Every field set, texts left empty where a hand or an older game left them so: the game's own
    // load and save give the file back letter for letter.
    const std::string profile = R"({
  "SoundOn": false,
  "MusicOn": true,
  "LevelIndex": 6,
  "ChestStars": 9,
  "Inventory": [
    {
      "Id": "coins",
      "Count": 40
    },
    {
      "Id": "",
      "Count": 1
    }
  ],
  "LastHeartTime": "",
  "InfiniteHeartTimeout": "2027-01-15T09:00:00Z",
  "WinsInRow": 3,
  "LastWinsInRowStart": null,
  "WinInRow": null,
  "LevelUpEvent": {
    "Common": {
      "LastStartTime": "",
      "TargetsCount": 1,
      "Collected": false
    },
    "LastStartTime": null,
    "TargetsCount": 2,
    "Collected": true
  },
  "LevelUpEventNew": {
    "LastStartTime": "",
    "TargetsCount": 3,
    "Collected": false
  },
  "TimeChestEvent": {
    "LastStartTime": "",
    "TargetsCount": 4
  },
  "FirstOfferEvent": null,
  "SpecialOfferEvent": {
    "LastStartTime": "2027-01-14T00:00:00Z",
    "TargetsCount": 0,
    "Collected": true
  },
  "DailyChallenge": {
    "LastStartTime": "",
    "LastStartId": 1,
    "TargetsCollected": 2,
    "RewardCollected": false
  },
  "PendingPurchase": {
    "Rewards": [],
    "Cost": {
      "Id": "",
      "Count": 0
    },
    "IapId": ""
  },
  "ReduceMotion": false,
  "MoveHint": true,
  "LargerText": false
})";
    WriteFile(StorageFile("profile.json"), profile);
    auto& config = InitConfig();
    config.SaveProfile();
    EXPECT_EQ(ReadFile(StorageFile("profile.json")), profile);
    EXPECT_TRUE(Errors().empty()) << LoggedErrors();
}

TEST_F(ProfileTest, EverySaveKeepsThePreviousFileAsBackup) {
    auto& config = InitConfig();
    // The first start had no earlier file to keep, so it leaves no backup.
    EXPECT_FALSE(fs::exists(StorageFile("profile.json.bak")));
    config.Profile.LevelIndex = 1;
    config.SaveProfile();
    std::string first = ReadFile(StorageFile("profile.json"));
    config.Profile.LevelIndex = 2;
    config.SaveProfile();
    // The backup is the file of the save before: it holds level 1 while profile.json holds level
    // 2.
    EXPECT_EQ(ReadFile(StorageFile("profile.json.bak")), first);
    EXPECT_EQ(config.Profile.LevelIndex, 2);
    // A save writes to this name first, so it must be gone once the save is complete.
    EXPECT_FALSE(fs::exists(StorageFile("profile.json.tmp")));
}

struct DamageCase {
    const char* Name;
    // A plain C string, so the text of a case ends at its first zero byte.
    const char* Text;
    const char* Reason;  // part of the logged reason
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }

class DamagedProfileTest : public ProfileTest, public ::testing::WithParamInterface<DamageCase> {};

// Nested far deeper than any profile: read as it was, it would overflow the stack at every start.
const char* DeepText() {
    // Static, because the returned pointer is kept in the test parameters and must stay valid
    // until the tests run.
    static const std::string text = "{\"Inventory\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    return text.c_str();
}

// Two saves are needed, because the first one leaves only the fresh profile in the backup. After
// the second, level 5 coming back proves that the backup was read, not the damaged file and not
// the defaults.
TEST_P(DamagedProfileTest, TheBackupIsUsedAndTheDamagedFileKept) {
    auto& config = InitConfig();
    config.Profile.LevelIndex = 5;
    config.SaveProfile();
    config.Profile.LevelIndex = 6;
    config.SaveProfile();  // the backup now holds level 5
    WriteFile(StorageFile("profile.json"), GetParam().Text);

    auto& again = StartAgain();
    EXPECT_EQ(again.Profile.LevelIndex, 5);
    // The damaged file's new name ends in the clock's time in seconds, so the test builds it from
    // the same clock.
    const std::string aside = "profile.json.corrupt-" + std::to_string(E().Clock().NowSeconds());
    EXPECT_EQ(StorageFiles(), (std::set<std::string>{"profile.json", "profile.json.bak", aside}));
    // The damaged bytes are kept unchanged, not cut off or repaired.
    EXPECT_EQ(ReadFile(StorageFile(aside)), GetParam().Text);
    std::string errors = LoggedErrors();
    EXPECT_NE(errors.find(StorageFile("profile.json").string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().Reason), std::string::npos) << errors;
    EXPECT_NE(errors.find("restored from profile.json.bak"), std::string::npos) << errors;
    // File, reason and outcome all stand in one logged error.
    EXPECT_EQ(Errors().size(), 1u);

    // The restored profile is written back whole, and the next start is quiet.
    auto& third = StartAgain();
    EXPECT_EQ(third.Profile.LevelIndex, 5);
    // Still the one error from before: errors are kept across starts, and the third start added
    // none.
    EXPECT_EQ(Errors().size(), 1u);
}

// Some cases are not JSON at all and some are valid JSON of the wrong shape; both count as damage.
// Bytes are counted from 1, so an empty file fails at byte 1. In NestedTooDeep the object is level
// 1 and its 14 characters come before the first bracket. Bracket 64 opens level 65, and 14 + 64
// gives byte 78.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedProfileTest,
                         ::testing::Values(DamageCase{"Truncated", "{\n  \"SoundOn\": true,\n  \"LevelIn", "parse error at byte"},
                                           DamageCase{"Garbage", "\x01\x02garbage\xff", "parse error at byte 1"},
                                           DamageCase{"Empty", "", "parse error at byte 1"},
                                           DamageCase{"WrongType", R"({"LevelIndex": "six"})", "LevelIndex: expected a whole number"},
                                           DamageCase{"NestedWrongType", R"({"Inventory": [{"Id": "coins", "Count": true}]})",
                                                      "Inventory[0].Count: expected a whole number, found boolean"},
                                           DamageCase{"NotAnObject", "[1, 2]", "expected an object, found array"},
                                           DamageCase{"NestedTooDeep", DeepText(), "nested deeper than 64 levels at byte 78"},
                                           DamageCase{"Null", "null", "expected an object, found null"}),
                         [](const auto& c) { return std::string(c.param.Name); });

// With both files broken the game still starts, at level 0 with the three starting resources. The
// damaged profile is moved aside and the backup stays where it is, so what is left of level 40 can
// still be looked at.
TEST_F(ProfileTest, WithNoReadableBackupANewProfileStartsAndNothingIsDeleted) {
    WriteFile(StorageFile("profile.json"), "{\"LevelIndex\": 40, \"Inv");
    WriteFile(StorageFile("profile.json.bak"), "also broken");
    auto& config = InitConfig();
    EXPECT_EQ(config.Profile.LevelIndex, 0);
    EXPECT_EQ(config.Profile.Inventory->size(), 3u);
    const std::string aside = "profile.json.corrupt-" + std::to_string(E().Clock().NowSeconds());
    // Exactly three files: the new profile, the untouched backup and the damaged file under its
    // new name.
    EXPECT_EQ(StorageFiles(), (std::set<std::string>{"profile.json", "profile.json.bak", aside}));
    EXPECT_EQ(ReadFile(StorageFile(aside)), "{\"LevelIndex\": 40, \"Inv");
    EXPECT_EQ(ReadFile(StorageFile("profile.json.bak")), "also broken");
    std::string errors = LoggedErrors();
    EXPECT_NE(errors.find(StorageFile("profile.json").string() + ": parse error"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a new profile was started"), std::string::npos) << errors;

    // Damaged again within the same second: the second damaged file gets a name of its own.
    WriteFile(StorageFile("profile.json"), "}");
    StartAgain();
    // The name is already taken, so "-2" is added and the first damaged file is not overwritten.
    EXPECT_TRUE(fs::exists(StorageFile(aside + "-2")));
    EXPECT_EQ(ReadFile(StorageFile(aside)), "{\"LevelIndex\": 40, \"Inv");
    // The broken backup was never overwritten by a save of a broken file.
    EXPECT_EQ(ReadFile(StorageFile("profile.json.bak")), "also broken");
}

TEST_F(ProfileTest, ABackupWithoutItsProfileIsTheProgress) {
    auto& config = InitConfig();
    config.Profile.LevelIndex = 3;
    config.SaveProfile();
    // The first save put the level 0 profile into the backup. Only this one moves level 3 there.
    config.SaveProfile();  // the backup holds level 3 too
    std::filesystem::remove(StorageFile("profile.json"));
    EXPECT_EQ(StartAgain().Profile.LevelIndex, 3);
    // The start writes the restored profile back, so the game doesn't go on with a backup alone.
    EXPECT_TRUE(fs::exists(StorageFile("profile.json")));

    // A backup that cannot be read changes nothing for a first start.
    std::filesystem::remove(StorageFile("profile.json"));
    // With no profile and a broken backup the start counts as a first one. The new profile is
    // written beside the backup, which keeps its text.
    WriteFile(StorageFile("profile.json.bak"), "{");
    EXPECT_EQ(StartAgain().Profile.LevelIndex, 0);
    EXPECT_EQ(ReadFile(StorageFile("profile.json.bak")), "{");
}

// Opening a FIFO for reading waits until someone writes to it, so the kind of file has to be found
// out before it is opened. In each case the start must come back with level 2 from the backup.
TEST_F(ProfileTest, AProfilePathThatIsNotARegularFileIsSetAsideWithoutWaitingOnIt) {
    auto& config = InitConfig();
    config.Profile.LevelIndex = 2;
    config.SaveProfile();
    config.SaveProfile();  // the backup holds level 2
    struct Case {
        const char* Name;
        // Puts the unusual file at the given path, which has to be free when this is called.
        std::function<void(const fs::path&)> Make;
        const char* Reason;
    };
    // The link points at a readable backup, so following it would give a valid profile. It is
    // refused for being a link, not for what it contains.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is not a regular file"},
        {"a link", [this](const fs::path& p) { fs::create_symlink(StorageFile("profile.json.bak"), p); }, "is a symbolic link"},
    };
    for (const Case& c : cases) {
        // The round before ended with a restored regular file here, which would be in the way of
        // the next one.
        fs::remove(StorageFile("profile.json"));
        c.Make(StorageFile("profile.json"));
        // Earlier rounds have already logged errors, so each round checks for exactly one more.
        const size_t errors = Errors().size();
        EXPECT_EQ(StartAgain().Profile.LevelIndex, 2) << c.Name;
        ASSERT_EQ(Errors().size(), errors + 1) << c.Name;
        EXPECT_NE(Errors().back().find(c.Reason), std::string::npos) << c.Name << ": " << Errors().back();
        EXPECT_NE(Errors().back().find("restored from profile.json.bak"), std::string::npos) << Errors().back();
        // symlink_status looks at the path itself and does not follow a link, so a link to a
        // regular file would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(StorageFile("profile.json")))) << c.Name;
    }
    // Each was kept aside as it was, and the link's target was never written through.
    int aside = 0;
    // Each comparison adds 1 for a name that begins with the prefix. Three cases must leave three
    // names, so none of them replaced another.
    for (const auto& name : StorageFiles()) aside += name.rfind("profile.json.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 3);
    EXPECT_EQ(ParseJson<ProfileData>(ReadFile(StorageFile("profile.json.bak")), "bak").LevelIndex, 2);
}

// A number of the right type but out of range is not damage: the file is kept, the value is moved
// to the nearest limit and a warning is logged. LevelIndex 2147483647 becomes 10 and -5 becomes 0.
TEST_F(ProfileTest, CountersOutOfRangeAreBroughtIntoRangeWithAWarning) {
    struct Case {
        const char* Profile;
        // Reads the value in question from the loaded configuration, since some cases look at a
        // profile field and others at a resource.
        std::function<int(const Config&)> Value;
        int Expected;
        const char* Warning;
    };
    auto level = [](const Config& c) { return c.Profile.LevelIndex; };
    auto coins = [](const Config& c) { return c.ResourceCount("coins"); };
    const Case cases[] = {
        // Ten levels are released: past the last one is "after the last level".
        {R"({"LevelIndex": 2147483647})", level, 10, "LevelIndex 2147483647 is out of range; set to 10"},
        {R"({"LevelIndex": -5})", level, 0, "LevelIndex -5 is out of range; set to 0"},
        {R"({"Inventory": [{"Id": "hearts", "Count": -100000}]})", [](const Config& c) { return c.ResourceCount("hearts"); }, 0,
         "Inventory[0] (hearts) -100000 is out of range; set to 0"},
        {R"({"Inventory": [{"Id": "coins", "Count": -1000000}]})", coins, 0, "Inventory[0] (coins) -1000000 is out of range; set to 0"},
        {R"({"ChestStars": 99})", [](const Config& c) { return c.Profile.ChestStars; }, 10, "ChestStars 99 is out of range; set to 10"},
        {R"({"WinsInRow": -1})", [](const Config& c) { return c.Profile.WinsInRow; }, 0, "WinsInRow -1 is out of range; set to 0"},
    };
    for (const Case& c : cases) {
        WriteFile(StorageFile("profile.json"), c.Profile);
        Config& config = StartAgain();
        EXPECT_EQ(c.Value(config), c.Expected) << c.Profile;
        bool warned = false;
        // The log may hold entries from earlier rounds, so the whole warning is compared, with its
        // path and values. No two cases share a text.
        for (const auto& [lvl, text] : LogEntries())
            warned |= lvl == eng::LogLevel::Warning && text == StorageFile("profile.json").string() + ": " + c.Warning;
        EXPECT_TRUE(warned) << c.Warning;
    }
}

// Changes stay in memory while saving fails. A later save writes the whole profile, so nothing
// from the failed ones is lost.
TEST_F(ProfileTest, AFailedSaveIsToldOnceAndTheNextSaveWritesEverythingSinceTheLastOne) {
    auto& config = InitConfig();
    std::vector<std::string> told;
    config.OnSaveFailed.Add([&told](const std::string& reason) { told.push_back(reason); });
    const std::string before = ReadFile(StorageFile("profile.json"));
    // A directory where the save writes first: every save fails, as on a full disk.
    fs::create_directory(StorageFile("profile.json.tmp"));
    config.Profile.LevelIndex = 1;
    EXPECT_FALSE(config.SaveProfile());
    config.AddResource("coins", 25);
    EXPECT_FALSE(config.SaveProfile());
    // Two saves failed but the listener heard of it once: only the first failure in a row is told.
    EXPECT_EQ(told, std::vector<std::string>{"Is a directory"});
    EXPECT_TRUE(config.ProfileUnsaved());
    // The failed saves stopped at the temporary file, so the last good profile is unchanged.
    EXPECT_EQ(ReadFile(StorageFile("profile.json")), before);

    fs::remove(StorageFile("profile.json.tmp"));
    config.Profile.ChestStars = 3;
    EXPECT_TRUE(config.SaveProfile());
    EXPECT_FALSE(config.ProfileUnsaved());
    Config& again = StartAgain();
    // Level and coins were changed before the failed saves and the stars after them, and all three
    // are there. The coins are the initial 500 plus 25.
    EXPECT_EQ(again.Profile.LevelIndex, 1);
    EXPECT_EQ(again.ResourceCount("coins"), 525);
    EXPECT_EQ(again.Profile.ChestStars, 3);

    // A new run of failures is told again.
    std::vector<std::string> toldAgain;
    again.OnSaveFailed.Add([&toldAgain](const std::string& reason) { toldAgain.push_back(reason); });
    fs::create_directory(StorageFile("profile.json.tmp"));
    EXPECT_FALSE(again.SaveProfile());
    EXPECT_EQ(toldAgain.size(), 1u);
}

// Here there is no earlier profile to fall back on, so the failed write ends the start with an
// error instead of a notice. The message carries the whole chain: the file meant, the temporary
// file that was opened and the system's reason.
TEST_F(ProfileTest, AFirstStartThatCannotWriteItsProfileDoesNotStart) {
    fs::create_directory(StorageFile("profile.json.tmp"));
    const std::string file = StorageFile("profile.json").string();
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }),
              "The profile cannot be saved: Storage: cannot write " + file + ": open " + file + ".tmp: Is a directory");
}

// The reset takes its resources from the configuration again and tells listeners once, so that
// they can reread the counts.
TEST_F(ProfileTest, ResetStartsAgainFromTheConfiguredInventory) {
    auto& config = InitConfig();
    int reinit = 0;
    config.OnResourcesReInit.Add([&] { ++reinit; });
    (*config.Profile.Inventory)[0].Count = 3;
    config.Profile.LevelIndex = 9;
    config.ResetProfile();
    EXPECT_EQ(reinit, 1);
    EXPECT_EQ(config.Profile.LevelIndex, 0);
    EXPECT_EQ((*config.Profile.Inventory)[0].Count, 500);
    // The profile has its own copy of the inventory. If it shared the configured one, the 3 set
    // above would show here and the reset would have no 500 to return to.
    EXPECT_EQ((*config.Meta.InitialInventory.begin()).Count, 500);  // the configuration itself is untouched
    // The test makes no save of its own after the reset, so level 0 at the next start shows that
    // ResetProfile wrote the file.
    EXPECT_EQ(StartAgain().Profile.LevelIndex, 0);
}

}  // namespace
