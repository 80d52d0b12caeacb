#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "core/Config.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "editor/EditorFieldController.h"
#include "editor/EditorLevelsListController.h"

using namespace m2;

namespace {

class LevelsListTest : public testsupport::EngineFixture {
protected:
    LevelsListTest() {
        GameMode::Set(UiMode::Tests);
        config = std::make_unique<Config>(E());
        config->Init(0);
        list.Init(*config);
        list.OnListChange = [this] { ++changes; };
    }

    std::filesystem::path File(const std::string& name) const { return StoragePath() / "Configs" / "Levels" / (name + ".json"); }
    // A level told apart by its move limit.
    void Write(const std::string& name, int moves) {
        auto level = LevelMeta::Create(9);
        level->RestrictionValue = moves;
        config->EditorSave(name, *level);
    }
    int Moves(const std::string& name) { return config->LoadEditorLevel(name)->RestrictionValue; }
    std::vector<std::string> Names() {
        config->LoadEditorLevelsList();
        auto names = config->EditorLevelsList;
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<Config> config;
    EditorLevelsListController list;
    int changes = 0;
};

}  // namespace

TEST_F(LevelsListTest, NamesThatWouldLeaveTheLevelsFolderOrCannotBeFilesAreRefused) {
    const std::vector<std::string> refused = {"", "a/b", "..\\up", "..", ".", "a..b", std::string("tab\tname"), std::string("nul\x7f"),
                                              "con", "COM1.txt", "Lpt9", "aux.json", "a:b", "star*", "trailing.", "trailing ",
                                              " leading", std::string(65, 'x')};
    for (const std::string& name : refused) {
        EXPECT_TRUE(EditorLevelsListController::RefuseName(name).has_value()) << "\"" << name << "\"";
        EXPECT_TRUE(list.CreateNew(name).has_value()) << "\"" << name << "\"";
    }
    EXPECT_EQ(Names(), std::vector<std::string>{});
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(std::filesystem::exists(StoragePath() / "Configs" / "up.json"));

    const std::vector<std::string> accepted = {"level_01", "Level-2", "v1.2", "уровень", "con1", "COM10", std::string(64, 'y')};
    for (const std::string& name : accepted) {
        EXPECT_EQ(list.CreateNew(name), std::nullopt) << name;
        EXPECT_TRUE(std::filesystem::exists(File(name))) << name;
        EXPECT_EQ(list.ActiveLevelName, name);
    }
    EXPECT_EQ(changes, static_cast<int>(accepted.size()));
}

TEST_F(LevelsListTest, CreateCopyRenameAndDeleteChangeOnlyWhatTheyName) {
    // A new level replaces a file of its name with a fresh one.
    Write("a", 7);
    ASSERT_EQ(list.CreateNew("a"), std::nullopt);
    EXPECT_EQ(Moves("a"), 20);
    Write("a", 7);
    Write("b", 8);

    // Without a name nothing happens.
    list.ChangeActiveLevel("a");
    changes = 0;
    EXPECT_TRUE(list.CopyActive("").has_value());
    EXPECT_TRUE(list.RenameActive("").has_value());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.ActiveLevelName, "a");

    // A rename onto another level's file is refused and changes nothing.
    EXPECT_TRUE(list.RenameActive("b").has_value());
    EXPECT_EQ(Moves("a"), 7);
    EXPECT_EQ(Moves("b"), 8);
    EXPECT_EQ(list.ActiveLevelName, "a");
    EXPECT_EQ(changes, 0);

    // A copy onto an existing name replaces that file.
    EXPECT_EQ(list.CopyActive("b"), std::nullopt);
    EXPECT_EQ(Moves("b"), 7);
    EXPECT_EQ(Moves("a"), 7);
    EXPECT_EQ(list.ActiveLevelName, "b");

    EXPECT_EQ(list.RenameActive("c"), std::nullopt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.ActiveLevelName, "c");

    EXPECT_EQ(list.DeleteActive(), std::nullopt);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    EXPECT_TRUE(list.NoLevelName());
    EXPECT_EQ(changes, 3);

    // Without an active level: copy and rename say so, delete deletes nothing.
    EXPECT_TRUE(list.CopyActive("d").has_value());
    EXPECT_TRUE(list.RenameActive("d").has_value());
    EXPECT_EQ(list.DeleteActive(), std::nullopt);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    EXPECT_EQ(changes, 3);
}

TEST_F(LevelsListTest, TheListReadsAsADesignerCountsWhateverOrderTheFolderListsItsFiles) {
    for (const char* name : {"lvl10", "b", "lvl9", "lvl010", "a", "lvl2x", "lvl", "lvl2", "B"}) Write(name, 20);
    config->LoadEditorLevelsList();
    EXPECT_EQ(config->EditorLevelsList,
              (std::vector<std::string>{"B", "a", "b", "lvl", "lvl2", "lvl2x", "lvl9", "lvl010", "lvl10"}));
}

TEST(EditorRatioTest, TheShareOfAGenerationEntryIsInHundredthsRoundedHalfToEven) {
    struct Case {
        int Weight, Total;
        const char* Text;
    };
    for (const Case& c : {Case{1, 3, "0.33"}, Case{2, 3, "0.67"}, Case{1, 2, "0.5"}, Case{4, 4, "1"}, Case{1, 8, "0.12"},
                          Case{3, 8, "0.38"}, Case{0, 5, "0"}, Case{0, 0, "0"}})
        EXPECT_EQ(EditorFieldController::RatioText(c.Weight, c.Total), c.Text) << c.Weight << " of " << c.Total;
}
