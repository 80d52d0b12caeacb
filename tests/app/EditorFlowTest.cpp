#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "GameFixture.h"
#include "TestFiles.h"
#include "core/ChipMeta.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "editor/EditorFieldController.h"
#include "editor/EditorLevelsListController.h"
#include "editor/UiEditLevelsList.h"
#include "editor/UiEditMatch2.h"
#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/LinkedChip.h"
#include "ui/UiButton.h"
#include "ui/UiHierarhy.h"
#include "ui/UiHint.h"
#include "ui/UiLayout.h"
#include "ui/UiScrollView.h"
#include "ui/UiToggle.h"

using namespace m2;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The level editor as a designer uses it: the main screen's editor button, the list screen's
// name field and buttons, strokes on the board with the pointer held down, the edit screen's
// fields and buttons.
class EditorFlowTest : public apptest::GameFixture {
protected:
    // The map shows (not level 1 at once): the editor button is on it.
    HeadlessGame& OpenEditor(const std::string& profile = R"({"LevelIndex": 3})") {
        WriteProfile(profile);
        GameSettings settings = Settings(UiMode::Tests);
        settings.EditorEnabled = true;
        StartGame(settings);
        Click("MainScreen/EditorBtn");
        Step();
        EXPECT_TRUE(G().IsShown("EditLevelsList"));
        return G();
    }
    void TypeInto(const std::string& path, const std::string& text) {
        Click(path);
        auto* field = G().Find(path)->GetComponent<eng::TextInput>();
        field->SetValue({});
        G().TypeText(text);
    }
    // A new level under `name`, opened on the edit screen.
    void EditNewLevel(const std::string& name, const std::string& profile = R"({"LevelIndex": 3})") {
        OpenEditor(profile);
        TypeInto("EditLevelsList/Commands/LvlNewName", name);
        Click("EditLevelsList/Commands/NewBtn");
        Click("EditLevelsList/Commands/EditBtn");
        Step();
        ASSERT_TRUE(G().IsShown("EditMatch2"));
    }
    EditorFieldController& Editor() { return *Game().Editor; }
    ChipsField& Board() { return *Game().Field; }
    LevelMeta& Level() { return *Editor().LevelMeta; }
    UiEditMatch2& Screen() { return *G().Ui().EditMatch2; }

    // Picks a catalogue entry from the full chip list, scrolled to it.
    void PickChip(const std::string& id) {
        int index = 0;
        for (const auto& meta : Cfg().ChipsMetaList) {
            if (meta->Id == id) break;
            if (!meta->Disabled) ++index;
        }
        Click("EditMatch2/Top/ChipsListBtn");
        const std::string item = "EditMatch2/ChipsList/Panel/ChipsListContent/Content/Chip" + std::to_string(index);
        Screen().ChipsListContent->CenterOn(-ui::RectOf(G().Find(item))->AnchoredPosition.y);
        Step();
        Click(item);
        ASSERT_EQ(Editor().ActiveMeta->Id, id);
        EXPECT_FALSE(G().IsShown("EditMatch2/ChipsList"));
    }
    // A press on the first cell, the pointer dragged through the others, a release.
    void Stroke(const Cells& cells) {
        auto at = [&](std::pair<int, int> c) { return E().MainCamera().WorldToScreen({c.first + 0.5f, -c.second - 0.5f, 0}); };
        E().Input().PointerDown(at(cells.front()));
        Step();
        for (size_t i = 1; i < cells.size(); ++i) {
            E().Input().PointerMove(at(cells[i]));
            Step();
        }
        E().Input().PointerUp(at(cells.back()));
        Step();
    }
    std::string At(int x, int y) {
        const ChipCell* c = Board().GetCell(x, y);
        return c && c->Value ? c->Value->Meta->Id : "-";
    }
    std::string BubbleAt(int x, int y) {
        const ChipCell* c = Board().GetBubble(x, y);
        return c && c->Value ? c->Value->Meta->Id : "-";
    }
    // Whether the border has its cell tile at (x, y).
    bool HasTile(int x, int y) {
        for (eng::GameObject* piece : Board().BgContainer()->Children())
            if (piece->LocalPosition.x == static_cast<float>(x) && piece->LocalPosition.y == static_cast<float>(-y) &&
                piece->Name == "border0")
                return true;
        return false;
    }
    std::vector<eng::Vec2> Path(size_t i) { return (*Level().MonkeyPaths)[i].Path; }
    std::string SavedText(const std::string& name) {
        return testsupport::ReadFile(StoragePath() / "Configs" / "Levels" / (name + ".json"));
    }
};

}  // namespace

TEST_F(EditorFlowTest, TheEditorButtonIsThereOnlyWhenTheEditorIsEnabled) {
    WriteProfile(R"({"LevelIndex": 3})");
    StartGame(Settings(UiMode::Tests));
    EXPECT_FALSE(G().IsShown("MainScreen/EditorBtn"));
    EXPECT_FALSE(G().Click("MainScreen/EditorBtn").empty());
    EXPECT_FALSE(G().IsShown("EditLevelsList"));

    OpenEditor();
    EXPECT_FALSE(G().IsShown("MainScreen"));
    EXPECT_FALSE(G().IsShown("Bottom"));
    Click("EditLevelsList/Commands/BackBtn");
    Step();
    EXPECT_TRUE(G().IsShown("MainScreen"));
    EXPECT_FALSE(G().IsShown("EditLevelsList"));
}

TEST_F(EditorFlowTest, StrokesPaintOnlyEmptyCellsFromAnEmptyCellAndEraseOnlyFullOnesFromAFullCell) {
    EditNewLevel("strokes");
    // A fresh level holds blue at (0, 0) and (0, 1).
    Click("EditMatch2/Top/EditorAvailableChipsContent/Content/Chip0");  // the catalogue's first entry
    ASSERT_EQ(Editor().ActiveMeta->Id, "red");
    Stroke({{1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(At(1, 0) + At(0, 0) + At(0, 1) + At(1, 1) + At(2, 1), "redblueblueredred");
    Stroke({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    EXPECT_EQ(At(0, 0) + At(1, 0) + At(2, 0) + At(2, 1), "----");
    EXPECT_EQ(At(0, 1) + At(1, 1), "bluered") << "cells off the stroke stay";

    // The bubble layer has strokes of its own, over whatever the chip layer holds.
    PickChip("bubble");
    Stroke({{0, 1}, {1, 1}, {4, 4}});
    EXPECT_EQ(BubbleAt(0, 1) + BubbleAt(1, 1) + BubbleAt(4, 4), "bubblebubblebubble");
    EXPECT_EQ(At(0, 1) + At(1, 1), "bluered");
    Stroke({{1, 1}, {4, 4}, {5, 5}});
    EXPECT_EQ(BubbleAt(0, 1) + BubbleAt(1, 1) + BubbleAt(4, 4) + BubbleAt(5, 5), "bubble---");

    // A press off the board starts no stroke, so the drag that follows paints nothing.
    PickChip("green");
    Stroke({{-3, 2}, {3, 3}, {4, 3}});
    EXPECT_EQ(At(3, 3) + At(4, 3), "--");
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(EditorFlowTest, HolesAreWrittenIntoTheLevelAtOnceAndTheBorderIsRedrawn) {
    EditNewLevel("holes");
    ASSERT_TRUE(HasTile(4, 4));
    PickChip("hole");
    Stroke({{4, 4}, {5, 4}});
    EXPECT_EQ(Level().Field->GetItem(4, 4), "hole");
    EXPECT_EQ(Level().Field->GetItem(5, 4), "hole");
    EXPECT_FALSE(HasTile(4, 4));
    EXPECT_FALSE(HasTile(5, 4));
    Stroke({{4, 4}});
    EXPECT_EQ(Level().Field->GetItem(4, 4), std::nullopt);
    EXPECT_TRUE(HasTile(4, 4));
    EXPECT_FALSE(HasTile(5, 4));

    Click("EditMatch2/Top/EditorSaveBtn");
    auto saved = Cfg().LoadEditorLevel("holes");
    EXPECT_EQ(saved->Field->GetItem(5, 4), "hole");
    EXPECT_EQ(saved->Field->GetItem(4, 4), std::nullopt);
}

TEST_F(EditorFlowTest, AMonkeyPressedOnAPathStartsItAnewAndDragsExtendTheNewestPathCellByCell) {
    EditNewLevel("monkeys");
    PickChip("monkey");
    Stroke({{5, 5}, {5, 6}, {5, 7}});
    ASSERT_EQ(Level().MonkeyPaths->size(), 1u);
    EXPECT_EQ(Path(0), (std::vector<eng::Vec2>{{5, 5}, {5, 6}, {5, 7}}));
    EXPECT_EQ(At(5, 5), "monkey");
    EXPECT_GT(Board().LianContainer()->Children().size(), 0u);

    // (5, 6) lies on the path: pressing there drops that path and begins one; a stroke that
    // skips a cell is filled in, and it never walks back onto its own vine.
    Stroke({{5, 6}, {7, 6}, {7, 7}, {6, 7}, {6, 6}});
    ASSERT_EQ(Level().MonkeyPaths->size(), 1u);
    EXPECT_EQ(Path(0), (std::vector<eng::Vec2>{{5, 6}, {6, 6}, {7, 6}, {7, 7}, {6, 7}}));
    EXPECT_EQ(At(5, 6), "monkey");

    // Erasing a monkey takes its path along.
    Stroke({{5, 6}});
    EXPECT_TRUE(Level().MonkeyPaths->empty());
    Click("EditMatch2/Top/EditorSaveBtn");
    EXPECT_NE(SavedText("monkeys").find("\"MonkeyPaths\":null"), std::string::npos) << SavedText("monkeys");
}

TEST_F(EditorFlowTest, ANewCounterReplacesItsBlocksOldOneAndTheListStaysSortedByCount) {
    EditNewLevel("counters");
    PickChip("linked_red");
    Stroke({{6, 0}, {7, 0}});
    PickChip("linked_blue");
    Stroke({{6, 2}});
    auto setCounter = [&](int count, std::pair<int, int> block) {
        TypeInto("EditMatch2/Bottom/EditorBlockContent/EditorSpecialTargetCount", std::to_string(count));
        Click("EditMatch2/Bottom/EditorBlockContent/EditorSetSpecialTargetBtn");
        EXPECT_EQ(Editor().ActiveSpecialTargetCount, count);
        Stroke({block});
        EXPECT_EQ(Editor().ActiveSpecialTargetCount, -1);
    };
    setCounter(3, {6, 0});
    setCounter(1, {6, 2});
    setCounter(5, {7, 0});  // the red block had 3
    const auto& list = *Level().SpecialTargets;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].x * 10 + list[0].y, 62);
    EXPECT_EQ(list[0].Count, 1);
    EXPECT_EQ(list[0].SubType, "blue");
    EXPECT_EQ(list[1].x * 10 + list[1].y, 70);
    EXPECT_EQ(list[1].Count, 5);
    EXPECT_EQ(list[1].SubType, "red");
    EXPECT_EQ(At(6, 0) + At(7, 0), "linked_redlinked_red") << "the blocks themselves stay";

    // Erasing the block with the counter takes its counter along.
    Stroke({{7, 0}});
    ASSERT_EQ(Level().SpecialTargets->size(), 1u);
    EXPECT_EQ(Level().SpecialTargets->front().SubType, "blue");
}

TEST_F(EditorFlowTest, AFieldThatIsNotAWholeNumberStopsItsActionWithNothingChanged) {
    EditNewLevel("numbers");
    Click("EditMatch2/Top/EditorSaveBtn");
    const std::string saved = SavedText("numbers");
    const auto generate = *Level().GenerateList;
    const auto targets = *Level().TargetsIdCount;
    const size_t errors = Errors().size();

    Screen().EditorMoves->SetValue("12a");
    PickChip("red");
    Stroke({{4, 4}});
    Click("EditMatch2/Top/EditorSaveBtn");
    EXPECT_EQ(SavedText("numbers"), saved);
    Click("EditMatch2/Top/EditorPlayBtn");
    EXPECT_FALSE(Game().LevelRunning()) << "an unsaved level is not played";

    Screen().EditorGeneratedWeight->SetValue("");
    Click("EditMatch2/Bottom/EditorGenerateAddBtn");
    EXPECT_EQ(Level().GenerateList->size(), generate.size());
    Click("EditMatch2/Top/TargetsSwitchBtn");
    Screen().EditorTargetCount->SetValue("-");
    Click("EditMatch2/TargetsPanel/EditorAddTargetBtn");
    EXPECT_EQ(Level().TargetsIdCount->size(), targets.size());
    PickChip("linked_red");
    Screen().EditorSpecialTargetCount->SetValue("99999999999");
    Click("EditMatch2/Bottom/EditorBlockContent/EditorSetSpecialTargetBtn");
    EXPECT_EQ(Editor().ActiveSpecialTargetCount, -1);
    EXPECT_EQ(Errors().size(), errors + 5) << "each refusal is reported (the play button saves first)";

    // With numbers the same actions go through.
    Screen().EditorMoves->SetValue("12");
    Click("EditMatch2/Top/EditorSaveBtn");
    EXPECT_EQ(Cfg().LoadEditorLevel("numbers")->RestrictionValue, 12);
}

TEST_F(EditorFlowTest, TheGenerationListShowsEachShareAndTargetsTakeTheirCountsFromTheField) {
    EditNewLevel("lists");
    PickChip("red");
    TypeInto("EditMatch2/Bottom/EditorGeneratedWeight", "2");
    Click("EditMatch2/Bottom/EditorGenerateAddBtn");
    EXPECT_EQ(Screen().EditorGenerateListContent->Content->Find("Generated1/TxtCummulativeRatio")->GetComponent<eng::Text>()->Value,
              "0.67");
    EXPECT_EQ(Screen().EditorGenerateListContent->Content->Find("Generated0/TxtCummulativeRatio")->GetComponent<eng::Text>()->Value,
              "0.33");
    // A tap on an entry removes it.
    Click("EditMatch2/Bottom/EditorGenerateListContent/Content/Generated0");
    ASSERT_EQ(Level().GenerateList->size(), 1u);
    EXPECT_EQ(Level().GenerateList->front().Id, "red");

    // The catalogue's target buttons fill the count field with what the board holds.
    Click("EditMatch2/Top/TargetsSwitchBtn");
    const auto& ids = Editor().TargetIds;
    const int blue = static_cast<int>(std::find(ids.begin(), ids.end(), "blue") - ids.begin());
    Click("EditMatch2/TargetsPanel/EditorAvailableTargetsContnent/Content/Target" + std::to_string(blue));
    EXPECT_EQ(Screen().EditorTargetCount->Value(), "2");
    Click("EditMatch2/TargetsPanel/EditorAddTargetBtn");
    EXPECT_EQ(Level().TargetsIdCount->front().Count, 2);
    // The level's own target buttons remove their target.
    Click("EditMatch2/Top/EditorTargetsListContent/Content/Target1");
    ASSERT_EQ(Level().TargetsIdCount->size(), 1u);
    EXPECT_EQ(Level().TargetsIdCount->front().TargetId, "blue");
}

TEST_F(EditorFlowTest, ALevelPlayedFromTheEditScreenComesBackToItAndCostsNoHeart) {
    // Two hearts short of full: a win from the map would give one back.
    // A full chest, which only the map opens.
    EditNewLevel("play", R"({"LevelIndex": 3, "ChestStars": 10, "Inventory": [{"Id": "hearts", "Count": 3}]})");
    // Two blue pieces side by side and one blue to collect: one tap wins.
    Click("EditMatch2/Top/TargetsSwitchBtn");
    const auto& ids = Editor().TargetIds;
    Click("EditMatch2/TargetsPanel/EditorAvailableTargetsContnent/Content/Target" +
          std::to_string(std::find(ids.begin(), ids.end(), "blue") - ids.begin()));
    TypeInto("EditMatch2/TargetsPanel/EditorTargetCount", "1");
    Click("EditMatch2/TargetsPanel/EditorAddTargetBtn");
    Click("EditMatch2/Top/EditorTargetsListContent/Content/Target1");  // green, which nothing here makes
    const int hearts = Cfg().ResourceCount("hearts");
    ASSERT_EQ(hearts, 3);
    const int levelIndex = Cfg().Profile.LevelIndex;

    Click("EditMatch2/Top/EditorPlayBtn");
    ASSERT_TRUE(Game().LevelRunning());
    EXPECT_TRUE(Game().IsInEditor);
    EXPECT_FALSE(G().IsShown("EditMatch2"));
    RunUntil([&] { return !Game().Gameplay->LockMouseDown; }, Match2Game::kTestsStartLock + 1, "the board to take taps");
    G().TapCell(0, 0);
    WaitShown("LevelCompleteNew/Panel/ContinueBtn", 30);
    EXPECT_FALSE(G().IsShown("LevelCompleteNew/Panel/Chest/ChestBtn")) << "no road to the map's chest from here";
    ClickAndSettle("LevelCompleteNew/Panel/ContinueBtn");
    RunUntil([&] { return G().IsShown("EditMatch2"); }, 10, "the edit screen");
    EXPECT_FALSE(Game().LevelRunning());
    EXPECT_EQ(Level().TargetsIdCount->size(), 1u) << "the saved level is back on the board";
    EXPECT_EQ(Cfg().ResourceCount("hearts"), hearts);
    EXPECT_EQ(Cfg().Profile.LevelIndex, levelIndex);

    // From the list screen, giving up goes back to the list.
    Click("EditMatch2/Top/EditorExitBtn");
    Click("EditLevelsList/Commands/PlayBtn");
    ASSERT_TRUE(Game().LevelRunning());
    Game().GameplayPauseShow();
    WaitShown("GameplayPause/Panel/ExitBtn");
    ClickAndSettle("GameplayPause/Panel/ExitBtn");
    EXPECT_TRUE(G().IsShown("EditLevelsList"));
    EXPECT_FALSE(Game().LevelRunning());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A level file the list screen cannot read is not played: the list stays, with a hint naming the file.
TEST_F(EditorFlowTest, AListedLevelWhoseFileCannotBeReadStaysOnTheListWithTheReason) {
    OpenEditor();
    TypeInto("EditLevelsList/Commands/LvlNewName", "spoilt");
    Click("EditLevelsList/Commands/NewBtn");
    ASSERT_EQ(Game().LevelsListEditor->ActiveLevelName, "spoilt");
    const std::filesystem::path file = StoragePath() / "Configs/Levels/spoilt.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{ not a level";
    Click("EditLevelsList/Commands/PlayBtn");
    EXPECT_FALSE(Game().LevelRunning());
    EXPECT_TRUE(G().IsShown("EditLevelsList"));
    std::vector<std::string> hints;
    for (eng::GameObject* o : G().Ui().Canvas->Children())
        if (auto* hint = o->GetComponent<ui::UiHint>()) hints.push_back(hint->Label->Value);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_NE(hints[0].find("spoilt.json"), std::string::npos) << hints[0];
}

TEST_F(EditorFlowTest, PreviewPagesReachEveryLevelAndATapPicksItOrPlaysIt) {
    OpenEditor();
    // Fourteen editor levels: two pages of up to twelve.
    for (int i = 0; i < 14; ++i) {
        TypeInto("EditLevelsList/Commands/LvlNewName", "p" + std::to_string(10 + i));
        Click("EditLevelsList/Commands/NewBtn");
    }
    UiLevelsPreview& page = *G().Ui().LevelsPreview;
    auto shownNames = [&] {
        std::string names;
        for (const auto& item : page.Items)
            if (item.Button->Owner()->ActiveInHierarchy()) names += item.Lvl->Value + " ";
        return names;
    };
    Click("EditLevelsList/Commands/PreviewBtn");
    ASSERT_TRUE(G().IsShown("LevelsPreview"));
    EXPECT_EQ(page.PageText->Value, "1 / 2");
    EXPECT_EQ(shownNames(), "p10 p11 p12 p13 p14 p15 p16 p17 p18 p19 p20 p21 ");
    EXPECT_GT(page.Items[0].Board->Children().size(), 81u) << "a miniature has its tiles and pieces";
    Click("LevelsPreview/Pages/NextBtn");
    EXPECT_EQ(shownNames(), "p22 p23 ");
    Click("LevelsPreview/Pages/NextBtn");
    EXPECT_EQ(page.Page(), 1) << "no page past the last";
    Click("LevelsPreview/Pages/FirstBtn");
    EXPECT_EQ(page.Page(), 0);
    Click("LevelsPreview/Pages/PrevBtn");
    EXPECT_EQ(page.Page(), 0);
    Click("LevelsPreview/Pages/LastBtn");
    EXPECT_EQ(page.Page(), 1);
    // The typed page: a number goes there (clamped), anything else puts the page's own number back.
    for (auto [typed, expected, field] : {std::tuple{"1", 0, "1"}, {"9", 1, "2"}, {"x", 1, "2"}, {"", 1, "2"}}) {
        TypeInto("LevelsPreview/Pages/PageField", typed);
        Click("LevelsPreview/Pages/GoBtn");
        EXPECT_EQ(page.Page(), expected) << typed;
        EXPECT_EQ(page.PageField->Value(), field) << typed;
    }
    Click("LevelsPreview/Grid/Item1");
    EXPECT_FALSE(G().IsShown("LevelsPreview"));
    EXPECT_EQ(Game().LevelsListEditor->ActiveLevelName, "p23");
    EXPECT_EQ(G().Ui().EditLevelsList->LvlActiveName->Value, "p23");

    // The shipped levels by their file names; a tap plays one and the play comes back to the list.
    Click("EditLevelsList/Commands/PreviewGameplayBtn");
    ASSERT_EQ(page.Names().size(), static_cast<size_t>(Cfg().Meta.ReleaseLevelsCount));
    EXPECT_EQ(page.Names().front(), "0001");
    EXPECT_EQ(page.Items[0].Lvl->Value, "0001");
    Click("LevelsPreview/Grid/Item0");
    ASSERT_TRUE(Game().LevelRunning());
    EXPECT_TRUE(Game().IsInEditor);
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    Game().GameplayPauseShow();
    WaitShown("GameplayPause/Panel/ExitBtn");
    ClickAndSettle("GameplayPause/Panel/ExitBtn");
    EXPECT_TRUE(G().IsShown("EditLevelsList"));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(EditorFlowTest, ClearingGivesAFreshLevelOfNineOrElevenRowsAndWritesNothingUntilASave) {
    EditNewLevel("clear");
    PickChip("red");
    Stroke({{2, 2}});
    Click("EditMatch2/Top/EditorSaveBtn");
    const std::string saved = SavedText("clear");
    for (auto [button, rows] : {std::pair{"EditorClearBtn11", 11}, {"EditorClearBtn", 9}}) {
        Click(std::string("EditMatch2/Top/") + button);
        EXPECT_EQ(Level().Field->H, rows);
        EXPECT_EQ(Board().GetMatrix()->h, rows);
        EXPECT_EQ(At(2, 2), "-") << button;
        EXPECT_EQ(SavedText("clear"), saved) << button;
    }
    Click("EditMatch2/Top/EditorClearBtn11");
    Click("EditMatch2/Top/EditorSaveBtn");
    EXPECT_EQ(Cfg().LoadEditorLevel("clear")->Field->H, 11);
    // Back on the list and in again: the eleven rows are what the file holds now.
    Click("EditMatch2/Top/EditorExitBtn");
    Click("EditLevelsList/Commands/EditBtn");
    EXPECT_EQ(Level().Field->H, 11);
}
