/*
 * Loads a game configuration from small test folders and checks what comes out of it: the released
 * level count, catalogue lookups, error messages with their file and place, and the level files an
 * editor writes. InitConfig builds a new Config over the overlay folder and then the test data, so
 * a file written with Overlay counts from the next load that reads it. The fixture owns one Config
 * at a time, so a reference from an earlier InitConfig dies with the next call. The presentation
 * mode is global state, which the fixture sets back to Tests around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CoreFixture.h"
#include "core/Config.h"
#include "core/Constants.h"
#include "core/UiMode.h"

using namespace m2;
using coretest::ErrorOf;
namespace fs = std::filesystem;

namespace {

class ConfigTest : public coretest::ConfigFixture {};

TEST_F(ConfigTest, EachPresentationModeReadsItsOwnFolder) {
    // The two folders differ in their level count, 10 in v2 and 1 in v, so the count shows which
    // one was read.
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 10);
    EXPECT_EQ(SaveLoad::ConfigFolder(), "v2/Configs/");
    GameMode::Set(UiMode::Prod);
    EXPECT_EQ(SaveLoad::ConfigFolder(), "v/Configs/");
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 1);
    EXPECT_EQ(InitConfig().LoadGameplayLevel()->RestrictionValue, 15);
    // Dev is expected to give the count of the v folder, 1, and not the 10 of v2.
    GameMode::Set(UiMode::Dev);
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 1);
}

TEST_F(ConfigTest, LevelsLimitOnlyLowersTheReleasedCount) {
    // Zero and negative limits mean no limit. Otherwise the smaller number wins: 2 against 10
    // files gives 2, 200 against 10 gives 10.
    for (auto [limit, expected] : {std::pair{0, 10}, std::pair{-5, 10}, std::pair{2, 2}, std::pair{200, 10}})
        EXPECT_EQ(InitConfig(limit).Meta.ReleaseLevelsCount, expected) << "limit " << limit;
}

TEST_F(ConfigTest, TheReleasedLevelsAreTheLevelFilesNumberedFromOneWithoutAGap) {
    // Reads the log as it stands at the moment of the call. The exact match further down relies on
    // no warning having been logged before, which the first check establishes.
    auto warnings = [this] {
        std::vector<std::string> out;
        for (const auto& [level, text] : LogEntries())
            if (level == eng::LogLevel::Warning) out.push_back(text);
        return out;
    };
    // The economy file's figure agrees with the ten files of the folder: nothing to say.
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 10);
    EXPECT_TRUE(warnings().empty());

    // Two more files release two more levels; the figure written by hand is only compared.
    Overlay("v2/Configs/Levels/0011.json", "{}");
    Overlay("v2/Configs/Levels/0012.json", "{}");
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 12);
    EXPECT_THAT(warnings(), ::testing::ElementsAre("v2/Configs/meta.json: ReleaseLevelsCount is 10, v2/Configs/Levels holds levels 1 to 12; "
                                                   "12 are released"));

    // After a gap, and under a name the game never asks for, a file is never played.
    Overlay("v2/Configs/Levels/0014.json", "{}");
    // The missing fourth level after 0010 is 0013, and 13.json does not fill it because level
    // names are padded to four digits. Counting therefore stops at 12 even though 0014.json
    // exists.
    Overlay("v2/Configs/Levels/13.json", "{}");
    Overlay("v2/Configs/Levels/notes.json", "{}");
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 12);
    // A superset match, since the warning about the differing figure may stand beside these two.
    // Nothing is asked about notes.json.
    EXPECT_THAT(warnings(), ::testing::IsSupersetOf({"v2/Configs/Levels/0014.json is never played: the levels end at 0012.json",
                                                     "v2/Configs/Levels/13.json is never played: the levels end at 0012.json"}));

    // A figure that cannot be right changes nothing either.
    GameMode::Set(UiMode::Prod);
    Overlay("v/Configs/meta.json", R"({"ReleaseLevelsCount": -1})");
    // The overlay replaces the whole meta.json of the v folder, yet the one level file there still
    // decides the count.
    EXPECT_EQ(InitConfig().Meta.ReleaseLevelsCount, 1);
}

TEST_F(ConfigTest, CatalogueKeepsFileOrderAndDerivedValues) {
    auto& config = InitConfig();
    std::vector<std::string> ids;
    for (const auto& e : config.ChipsMetaList) ids.push_back(e->Id);
    // The order matters beyond display: a link by type takes the first entry that matches, so a
    // loader that sorted the ids would change which pieces the game picks.
    EXPECT_EQ(ids, (std::vector<std::string>{"red", "green", "blue", "hole", "monkey", "gem_green_a", "gem_green_b", "box", "bubble",
                                             "chest", "bomb", "vrocket", "red_disco", "jelly", "any"}));
    // The file says ChipType 3 (bomb) for red: derived values win.
    EXPECT_EQ(config.GetChipMeta("red").ChipType, ChipType::Chip);
    EXPECT_EQ(config.GetChipMeta("hole").SortingLayerId, Constants::BgLayer);
    EXPECT_EQ(config.GetChipMeta("bubble").ChipType, ChipType::OtherLayer);
    EXPECT_EQ(config.GetChipMeta("bubble").SortingLayerId, Constants::BubbleLayer);
    EXPECT_EQ(config.GetChipMeta("red_disco").SortingLayerOrder, 3);
    // Compares addresses, not contents: the lookup by id and the ordered list must hand out the
    // same object. Box is the eighth id, hence index 7.
    EXPECT_EQ(&config.GetChipMeta("box"), config.ChipsMetaList[7].get());
    EXPECT_EQ(config.TargetsMeta.at("box").ByType, "box");
    // The JSON keys of WinsInRowReward are text and become whole numbers on load. This reads the
    // second reward of streak 3.
    EXPECT_EQ(config.Meta.WinsInRowReward.at(3)[1].Count, 2);
    EXPECT_EQ(ErrorOf([&] { config.GetChipMeta("nope"); }), "ChipMeta not found nope");
    // An empty id gets no special treatment. It fails like an unknown one, and the message ends in
    // the space before the missing name.
    EXPECT_EQ(ErrorOf([&] { config.GetChipMeta(""); }), "ChipMeta not found ");
    EXPECT_EQ(ErrorOf([&] { config.GetTargetMeta("nope"); }), "TargetMeta not found nope");
    bool logged = false;
    for (const auto& [level, m] : LogEntries()) logged |= m == "Configs Init Done";
    EXPECT_TRUE(logged);
}

TEST_F(ConfigTest, LinksResolveByIdThenByTypeInFileOrder) {
    auto& config = InitConfig();
    // A given id decides alone: the type and subtype here describe a green gem, and blue is still
    // returned.
    EXPECT_EQ(config.GetChipMetaByLink({"blue", "gem", "green"}, "red").Id, "blue");
    // Without an id, type and subtype are matched in file order. Both green gems fit and
    // gem_green_a stands first; the origin colour red is not used because the link has a subtype.
    EXPECT_EQ(config.GetChipMetaByLink({"", "gem", "green"}, "red").Id, "gem_green_a");
    // With the subtype empty as well, the origin colour takes its place, so chip plus green finds
    // the green chip.
    EXPECT_EQ(config.GetChipMetaByLink({"", "chip", ""}, "green").Id, "green");
    EXPECT_EQ(config.GetChipMetaByLink({"", "gem", ""}, "green").Id, "gem_green_a");
    EXPECT_EQ(ErrorOf([&] { config.GetChipMetaByLink({"", "gem", ""}, "red"); }),
              "ChipMeta not found id:, type:gem, subtype:, originColor:red");
    EXPECT_EQ(ErrorOf([&] { config.GetChipMetaByLink({}, "red"); }), "ChipMeta not found id:, type:, subtype:, originColor:red");
    // An id that is not found fails at once, with the short message of the lookup by id and not
    // the long one of a link.
    EXPECT_EQ(ErrorOf([&] { config.GetChipMetaByLink({"gone", "", ""}, "red"); }), "ChipMeta not found gone");

    // Reordering the catalogue changes which entry a type link finds.
    Overlay("v2/Configs/chips_meta.json", R"({
        "gem_green_b": {"Type": "gem", "Subtype": "green"},
        "gem_green_a": {"Type": "gem", "Subtype": "green"}})");
    // This replaces the Config that the first reference points to, so from here on the test must
    // go through the new one.
    auto& reordered = InitConfig();
    EXPECT_EQ(reordered.GetChipMetaByLink({"", "gem", ""}, "green").Id, "gem_green_b");
    EXPECT_EQ(reordered.GetChipMeta("gem_green_a").Id, "gem_green_a");  // the key is the id
}

TEST_F(ConfigTest, MalformedCataloguesNameTheFileAndPlace) {
    // The second comma, byte 28 of the file, is where the text stops making sense.
    Overlay("v2/Configs/chips_meta.json", "{\n  \"red\": {\"Type\": \"chip\",, }\n}");
    std::string parse = ErrorOf([&] { InitConfig(); });
    // Calling rfind with position 0 asks whether the text starts with the prefix. What follows is
    // the parser's own wording and is left open.
    EXPECT_EQ(parse.rfind("v2/Configs/chips_meta.json: parse error at byte 28: ", 0), 0u) << parse;
    EXPECT_NE(parse.find("line 2, column 26"), std::string::npos) << parse;

    Overlay("v2/Configs/chips_meta.json", R"({"red": {"Type": "chip", "NeedMatchCount": "one"}})");
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }), "v2/Configs/chips_meta.json: red.NeedMatchCount: expected a whole number, found string");

    // However deep a file nests, it is refused before it is walked (a deep walk would overflow
    // the stack); the place is the byte where the limit is passed.
    Overlay("v2/Configs/chips_meta.json", "{\"red\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    // The text before the brackets is 8 bytes and its brace is level 1. The 63rd bracket, byte 71,
    // reaches level 64, and the next one, byte 72, passes the limit.
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }), "v2/Configs/chips_meta.json: nested deeper than 64 levels at byte 72");
    // Brackets inside a string are text and must not count as nesting.
    Overlay("v2/Configs/chips_meta.json", R"({"red": {"Type": "chip", "ImageNameList": ["[[[[{{{{"]}})");
    // Exactly 64 levels is the deepest nesting accepted. The file may still fail as a level, so
    // the check asks just that the message does not speak of nesting.
    Overlay("v2/Configs/Levels/0002.json", std::string(64, '[') + std::string(64, ']'));
    EXPECT_EQ(ErrorOf([&] { InitConfig().LoadGameplayLevelByName("0002"); }).find("nested"), std::string::npos);

    // A bomb whose Subtype names no kind is refused at load, not when it goes off.
    Overlay("v2/Configs/chips_meta.json", R"({"red": {"Type": "chip"}, "mine": {"Type": "bomb", "Subtype": "mine"}})");
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }), "v2/Configs/chips_meta.json: mine: bomb Subtype \"mine\" has no kind after an underscore");

    // An empty catalogue replaces the faulty one, so the errors below can come from meta.json
    // alone.
    Overlay("v2/Configs/chips_meta.json", "{}");
    Overlay("v2/Configs/meta.json", R"({"WinsInRowReward": {"one": []}})");
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }), "v2/Configs/meta.json: WinsInRowReward.one: the key is not a whole number");
    Overlay("v2/Configs/meta.json", R"({"InitialInventory": [{"Id": "coins", "Count": 5}, {"Id": 7}]})");
    // Places in lists count from zero: the coins entry is valid, and the second entry, [1], holds
    // a number as its Id.
    EXPECT_EQ(ErrorOf([&] { InitConfig(); }), "v2/Configs/meta.json: InitialInventory[1].Id: expected a string, found number");
}

TEST_F(ConfigTest, AMissingConfigurationFileStopsTheStart) {
    GameMode::Set(UiMode::Prod);
    // NewConfig without Init is enough, because the file loader works before anything has been
    // loaded.
    auto& config = NewConfig();
    EXPECT_EQ(ErrorOf([&] { config.Files().MetaLoadFromFile<Meta>("economy.json"); }), "LoadJson: File not found: v/Configs/economy.json");
    // The silent variant reports an absent file as an empty optional instead of an error, for
    // files that may be missing.
    EXPECT_FALSE(config.Files().SilentMetaLoadFromFile<Meta>("Guides/0001.json").has_value());
    // The raw variant takes the path as given: v2 is not swapped for v, although the mode is Prod.
    EXPECT_EQ(ErrorOf([&] { config.Files().MetaLoadFromFileRaw<Meta>("v2/Configs/nothing.json"); }),
              "LoadJson: File not found: v2/Configs/nothing.json");
}

TEST_F(ConfigTest, GameplayLevelsByProfileIndex) {
    auto& config = InitConfig();
    // The profile counts levels from 0 and the files from 1, so index 0 is 0001. Four digits is a
    // minimum width: index 9999 gives 10000, uncut.
    config.Profile.LevelIndex = 0;
    EXPECT_EQ(config.GetLevelName(), "0001");
    auto level = config.LoadGameplayLevel();
    EXPECT_EQ(level->RestrictionValue, 25);
    EXPECT_EQ(level->Field->GetItem(1, 0), "box");
    config.Profile.LevelIndex = 9999;
    EXPECT_EQ(config.GetLevelName(), "10000");
    EXPECT_EQ(ErrorOf([&] { config.LoadGameplayLevel(); }), "LoadJson: File not found: v2/Configs/Levels/10000.json");

    Overlay("v2/Configs/Levels/0002.json", R"({"RestrictionValue": 3})");
    // A level file without a Field is refused by name here; callers may therefore use Field of a
    // loaded level without checking it.
    EXPECT_EQ(ErrorOf([&] { config.LoadGameplayLevelByName("0002"); }), "v2/Configs/Levels/0002.json: the level has no Field");
}

TEST_F(ConfigTest, EditorLevelsLiveInTheStorageFolder) {
    auto& config = InitConfig();
    // A name with no file yields a new 9 by 9 level in memory. Nothing reaches the disk until
    // EditorSave, as the check on the file shows.
    auto fresh = config.LoadEditorLevel("draft");
    EXPECT_EQ(fresh->Field->W, 9);
    EXPECT_EQ(fresh->Field->H, 9);
    EXPECT_EQ(config.LoadEditorLevel("draft", 11)->Field->H, 11);
    EXPECT_FALSE(fs::exists(StorageFile("Configs/Levels/draft.json")));

    // Listing creates the folder when it is absent, so a first start gets an empty list and not an
    // error.
    config.LoadEditorLevelsList();
    EXPECT_TRUE(fs::is_directory(StorageFile("Configs/Levels")));
    EXPECT_TRUE(config.EditorLevelsList.empty());

    fresh->RestrictionValue = 33;
    config.EditorSave("draft", *fresh);
    std::string text = coretest::ReadFile(StorageFile("Configs/Levels/draft.json"));
    // Editor files are written as one line, with the restriction fields in front.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind(R"({"RestrictionType":"moves","RestrictionValue":33,)", 0), 0u) << text;
    EXPECT_EQ(config.LoadEditorLevel("draft")->RestrictionValue, 33);

    config.EditorCopyFile("draft", "copy");
    config.EditorCopyFile("draft", "copy");  // replaces
    config.EditorRenameFile("copy", "renamed");
    // Copying overwrites its target but renaming refuses to, so both levels must still be there in
    // the list below.
    EXPECT_THROW(config.EditorRenameFile("draft", "renamed"), eng::Error);
    config.LoadEditorLevelsList();
    auto names = config.EditorLevelsList;
    // A directory listing comes in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"draft", "renamed"}));
    config.EditorDeleteFile("draft");
    config.LoadEditorLevelsList();
    EXPECT_EQ(config.EditorLevelsList, std::vector<std::string>{"renamed"});
}

TEST_F(ConfigTest, EditorNamesCannotLeaveTheStorageFolder) {
    auto& config = InitConfig();
    auto level = LevelMeta::Create();
    // Climbing is refused wherever the dots stand: the last name goes down one folder first and
    // then up two.
    for (const char* name : {"../escape", "../../etc/x", "a/../../b"})
        EXPECT_EQ(ErrorOf([&] { config.EditorSave(name, *level); }).rfind("Path outside the storage folder: ", 0), 0u) << name;
    // With std::filesystem, joining an absolute path onto a folder discards the folder, so this
    // has to throw instead of returning the path unchanged.
    EXPECT_THROW(config.Files().EditorGetFullPath("/etc/passwd"), eng::Error);
    EXPECT_FALSE(fs::exists(StoragePath().parent_path() / "escape.json"));
    EXPECT_EQ(config.Files().EditorGetFullPath("Configs/Guides/0001.json"), StoragePath().string() + "/Configs/Guides/0001.json");
}

}  // namespace
