#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "GuideFixture.h"
#include "core/Json.h"
#include "engine/Engine.h"
#include "guides/GuideList.h"
#include "match/ChipsField.h"
#include "ui/UiButton.h"
#include "ui/UiHierarhy.h"
#include "ui/UiHint.h"
#include "ui/UiLayout.h"
#include "ui/UiScrollView.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiToggle.h"

using namespace m2;

namespace {

// The guide editor as a designer uses it: switched on in the settings, then every change made by
// tapping and dragging on the screen, and the step written to and read from the editor storage.
class GuideEditorTest : public guidetest::GuideFixture {
protected:
    void SetUp() override { Content(std::string("Levels/") + kName + ".json", Level5x5()); }

    m2::GameSettings EditorSettings() {
        m2::GameSettings s = Tests();
        s.GuideEditorEnabled = true;
        return s;
    }
    // Opens the panel through the settings screen and enters the level with the editor on.
    void OpenEditorInLevel() {
        StartLevel(kLevel, EditorSettings());
        Guide().EditorDisable();
    }
    void Press(const eng::Component* c) {
        ASSERT_TRUE(c && ui::IsShown(c->Owner())) << (c ? c->Owner()->Path() : "none") << " is not shown";
        PressOn(c->Owner());
    }
    Json SavedStep(const std::string& name) {
        return ParseJsonText(testsupport::ReadFile(StoragePath() / "Configs/Guides" / (name + ".json")), name);
    }
    void TypeInto(ui::UiTextField* field, const std::string& text) {
        Press(field);
        field->SetValue("");
        G().TypeText(text);
        E().Input().Key(eng::Keys::Enter);
        Step();
    }
    void TypeName(const std::string& name) { TypeInto(Guide().Name, name); }
    static std::string TextOf(const eng::GameObject* dlg) { return dlg->Find("Text")->GetComponent<eng::Text>()->Value; }
};

TEST_F(GuideEditorTest, TheSettingsSwitchShowsThePanelOnlyWhenTheDesignerAllowsIt) {
    for (bool allowed : {false, true}) {
        m2::GameSettings s = Tests();
        s.GuideEditorEnabled = allowed;
        testsupport::WriteFile(StoragePath() / "profile.json", R"({"LevelIndex": 3})");
        Restart();
        auto game = std::make_unique<HeadlessGame>(E(), Runner(), s);
        game->Start();
        ASSERT_TRUE(game->ClickAndSettle("Bottom/Settings").empty());
        EXPECT_EQ(game->IsShown("SettingsScreen/Panel/GuideEditor/GuideEditorToggle"), allowed);
        if (allowed) {
            ASSERT_TRUE(game->Click("SettingsScreen/Panel/GuideEditor/GuideEditorToggle").empty());
            EXPECT_TRUE(ui::IsShown(game->Game().GuideController->Ui));
            ASSERT_TRUE(game->Click("SettingsScreen/Panel/GuideEditor/GuideEditorToggle").empty());
            EXPECT_FALSE(ui::IsShown(game->Game().GuideController->Ui));
        }
    }
}

// A step placed on the real board: cells and a booster picked by tapping, the head dragged, the
// balloon moved and resized by its corner, saved, cleared and loaded back through the picker.
TEST_F(GuideEditorTest, AStepPlacedByTappingAndDraggingIsSavedAndLoadedBack) {
    OpenEditorInLevel();
    Guide().ShowEditorPanel(true);
    Press(Guide().UiHideBtn);
    Press(Guide().EditEnableBtn);
    ASSERT_EQ(Guide().Mode, GuideMode::Edit);
    EXPECT_TRUE(Board().LockMouseDownByGuide);
    EXPECT_TRUE(ui::IsShown(Guide().EditDisableBtn->Owner()));
    EXPECT_FALSE(ui::IsShown(Guide().PlayEnableBtn->Owner())) << "the play buttons wait while editing";

    G().TapCell(1, 1);
    G().TapCell(3, 4);
    PressOn(G().Find("GameplayScreen/GameplayBoosters/Booster2"));
    EXPECT_TRUE(Guide().IsHighlighted(1, 1) && Guide().IsHighlighted(3, 4));
    ASSERT_EQ(Guide().UiCopies().size(), 1u);
    EXPECT_EQ(Guide().PathOf(Guide().UiCopies()[0].first.Get()), (std::vector<std::string>{"GameplayScreen", "GameplayBoosters", "Booster2"}));

    Press(Guide().HeadToogle);
    Press(Guide().BalloonDlgToogle);
    Press(Guide().FingerToogle);
    Press(Guide().ArrowAddBtn);
    ASSERT_TRUE(ui::IsShown(Guide().Head));
    const eng::Vec3 head = Guide().Head->LocalPosition;
    const eng::Vec2 headOnScreen = ui::ScreenPoint(Guide().Head);
    Drag(headOnScreen, headOnScreen + eng::Vec2{100, -60});  // screen y runs down
    EXPECT_NEAR(Guide().Head->LocalPosition.x, head.x + 100, 1);
    EXPECT_NEAR(Guide().Head->LocalPosition.y, head.y + 60, 1);

    eng::GameObject* balloon = Guide().BalloonDlg;
    const eng::Vec2 corner = ui::ScreenPoint(balloon->Find("Size"));
    Drag(corner, corner + eng::Vec2{-200, 80});  // narrower and taller
    const eng::Vec2 size = ui::RectOf(balloon)->Size();
    EXPECT_NEAR(size.x, 600, 2);
    EXPECT_NEAR(size.y, 380, 2);
    const eng::Vec2 balloonAt = ui::ScreenPoint(balloon);
    Drag(balloonAt, balloonAt + eng::Vec2{0, -300});

    eng::GameObject* arrow = Guide().Arrows.at(0);
    const eng::Vec2 knob = ui::ScreenPoint(arrow->Children()[1]);
    const eng::Vec2 centre = ui::ScreenPoint(arrow);
    Drag(knob, centre + eng::Vec2{0, -100});  // a quarter turn up
    EXPECT_NEAR(arrow->LocalRotation, 90, 1);

    TypeName("0040");
    Press(Guide().SaveBtn);
    const Json saved = SavedStep("0040");
    EXPECT_EQ(saved["AddedChips"].size(), 2u);
    EXPECT_EQ(saved["AddedChips"][0]["x"], 1);
    EXPECT_EQ(saved["AddedUi"][0][2], "Booster2");
    EXPECT_EQ(saved["DlgType"], 3);
    EXPECT_EQ(saved["DlgSize"]["x"], 600);
    EXPECT_EQ(saved["Head"]["x"], static_cast<int>(head.x + 100));
    EXPECT_EQ(saved["Arrows"][0]["z"], 90);
    EXPECT_TRUE(saved["Finger"].is_object());
    EXPECT_TRUE(saved["Arrow"].is_null());

    Press(Guide().ClearBtn);
    EXPECT_TRUE(Guide().ChipCopies().empty() && Guide().UiCopies().empty() && Guide().Arrows.empty());
    EXPECT_FALSE(ui::IsShown(Guide().Head));
    Press(Guide().LoadBtn);
    RunUntil([&] { return Guide().GuideList->IsOpen() && !Guide().GuideList->Animating(); }, 3, "the picker");
    const auto& items = Guide().GuideList->List->Content->Children();
    ASSERT_EQ(items.size(), 1u);
    Press(items[0]->GetComponent<ui::UiButton>());
    RunUntil([&] { return !ui::IsShown(Guide().GuideList->Owner()); }, 3, "the picker to close");
    Step();
    EXPECT_EQ(Guide().Name->Value(), "0040");
    EXPECT_TRUE(Guide().IsHighlighted(1, 1) && Guide().IsHighlighted(3, 4));
    EXPECT_EQ(Guide().UiCopies().size(), 1u);
    EXPECT_TRUE(ui::IsShown(Guide().Head) && ui::IsShown(Guide().BalloonDlg) && ui::IsShown(Guide().Finger));
    EXPECT_EQ(Guide().Arrows.size(), 1u);
    EXPECT_EQ(json::Encode(Guide().CurrentGuide()), saved) << "what was loaded saves as it was";

    Press(Guide().EditDisableBtn);
    EXPECT_EQ(Guide().Mode, GuideMode::Disabled);
    EXPECT_FALSE(Board().LockMouseDownByGuide);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The panel's other controls, pressed as a designer presses them: the preview and its end, the
// arrow buttons, the panel's hide and show, one dialog at a time, the activation fields, the
// picker's cancel, and the step's text shown once the step is named.
TEST_F(GuideEditorTest, ThePanelsOtherControlsDoWhatTheySay) {
    OpenEditorInLevel();
    Guide().ShowEditorPanel(true);
    Press(Guide().UiHideBtn);
    ASSERT_TRUE(ui::IsShown(Guide().UiContent));
    Press(Guide().UiShowBtn);
    EXPECT_FALSE(ui::IsShown(Guide().UiContent));
    EXPECT_TRUE(ui::IsShown(Guide().UiHideBtn->Owner()));
    Press(Guide().UiHideBtn);

    Press(Guide().PlayEnableBtn);
    EXPECT_TRUE(ui::IsShown(Guide().ClickReceiverTransform)) << "the preview shows the overlay";
    EXPECT_EQ(Guide().Mode, GuideMode::Disabled);
    EXPECT_FALSE(ui::IsShown(Guide().EditEnableBtn->Owner())) << "the edit buttons wait while previewing";
    Press(Guide().PlayDisableBtn);
    EXPECT_FALSE(ui::IsShown(Guide().ClickReceiverTransform));
    EXPECT_TRUE(ui::IsShown(Guide().PlayEnableBtn->Owner()));

    Press(Guide().EditEnableBtn);
    Press(Guide().ArrowAddBtn);
    Press(Guide().ArrowAddBtn);
    Press(Guide().ArrowRemBtn);
    EXPECT_EQ(Guide().Arrows.size(), 1u);

    Press(Guide().DlgToogle);
    Press(Guide().BtnDlgToogle);
    EXPECT_TRUE(ui::IsShown(Guide().BtnDlg));
    EXPECT_FALSE(ui::IsShown(Guide().Dlg));
    EXPECT_FALSE(Guide().DlgToogle->IsOn()) << "switching one dialog on switches the other off";
    TypeName("0001");
    EXPECT_EQ(TextOf(Guide().BtnDlg), "Tap two or more touching pieces of one colour to clear them!");

    TypeInto(Guide().DelayInput, "1.5");
    TypeInto(Guide().TargetInput, "red");
    Press(Guide().SaveBtn);
    const Json saved = SavedStep("0001");
    EXPECT_EQ(saved["DlgType"], 2);
    EXPECT_EQ(saved["ActivationDelay"], 1.5);
    EXPECT_EQ(saved["ActivationByTarget"], "red");
    EXPECT_EQ(saved["Arrows"].size(), 1u);

    TypeName("other");
    Press(Guide().LoadBtn);
    RunUntil([&] { return Guide().GuideList->IsOpen() && !Guide().GuideList->Animating(); }, 3, "the picker");
    Press(Guide().GuideList->CancelBtn);
    RunUntil([&] { return !ui::IsShown(Guide().GuideList->Owner()); }, 3, "the picker to close");
    EXPECT_EQ(Guide().Name->Value(), "other") << "a cancelled pick loads nothing";
    EXPECT_EQ(Guide().Arrows.size(), 1u);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A delay the game would not wait, or a target the level does not have, is told to the designer
// naming the field, and the step is not written with it.
TEST_F(GuideEditorTest, ABadDelayOrTargetIsToldAndTheStepIsNotSaved) {
    OpenEditorInLevel();
    Guide().ShowEditorPanel(true);
    Press(Guide().UiHideBtn);
    Press(Guide().EditEnableBtn);
    TypeName("0001");
    struct Case {
        const char* delay;
        const char* target;
        std::vector<std::string> hints;
    };
    const Case cases[] = {
        {"700", "", {"Delay s: \"700\" is not a number of seconds from 0 to 600"}},
        {"-1", "", {"Delay s: \"-1\" is not a number of seconds from 0 to 600"}},
        {".", "", {"Delay s: \".\" is not a number of seconds from 0 to 600"}},
        {"", "purple",
         {"Target: \"purple\" is not a target of this level (red, blue)",
          "Guide not saved: Configs/Guides/0001.json: ActivationByTarget: \"purple\" is not a target of this level (red, blue)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay + std::string(" / ") + c.target);
        TypeInto(Guide().DelayInput, c.delay);
        TypeInto(Guide().TargetInput, c.target);
        Press(Guide().SaveBtn);
        const auto hints = GuideHints();
        for (const std::string& hint : c.hints) EXPECT_NE(std::find(hints.begin(), hints.end(), hint), hints.end()) << hint;
        EXPECT_FALSE(std::filesystem::exists(StoragePath() / "Configs/Guides/0001.json"));
        Runner().RunFor(3);  // the hints go
    }
    TypeInto(Guide().DelayInput, "600");
    TypeInto(Guide().TargetInput, "blue");
    Press(Guide().SaveBtn);
    const Json saved = SavedStep("0001");
    EXPECT_EQ(saved["ActivationDelay"], 600);
    EXPECT_EQ(saved["ActivationByTarget"], "blue");
}

// A hint stands under the editor panel, clear of the fields it speaks of, and takes the place of
// one still showing: two in one place would cover each other.
TEST_F(GuideEditorTest, AHintStandsUnderThePanelInThePlaceOfTheOneBefore) {
    OpenEditorInLevel();
    Guide().ShowEditorPanel(true);
    Press(Guide().UiHideBtn);
    Press(Guide().EditEnableBtn);
    TypeName("0001");
    TypeInto(Guide().TargetInput, "purple");  // told at once
    Press(Guide().SaveBtn);                   // and again by Save, with the file
    Runner().RunFor(0.5);                     // the first has gone, the second stays a while
    EXPECT_EQ(GuideHints(), std::vector<std::string>{"Guide not saved: Configs/Guides/0001.json: ActivationByTarget: \"purple\" is not "
                                                     "a target of this level (red, blue)"});
    const eng::Rect panel = ui::RectOf(Guide().UiContent)->WorldRect();
    for (eng::GameObject* o : Guide().GuideCanvas->Children())
        if (o->GetComponent<ui::UiHint>()) {
            const eng::Rect hint = ui::RectOf(o)->WorldRect();
            EXPECT_LT(hint.y + hint.h, panel.y) << "the hint's top " << hint.y + hint.h << " is over the panel's foot " << panel.y;
        }
}

// A highlight made before the board changed shows the piece that stands there when the editor
// is entered again, not the one that was there.
TEST_F(GuideEditorTest, EnteringTheEditorShowsTheBoardAsItIsNow) {
    OpenEditorInLevel();
    Guide().EditorEnable();
    G().TapCell(0, 0);
    ASSERT_TRUE(Guide().IsHighlighted(0, 0));
    Guide().EditorDisable();
    Game().Field->CreateChip("yellow", 0, 0);
    Guide().EditorEnable();
    ASSERT_EQ(Guide().ChipCopies().size(), 1u);
    const eng::GameObject* copy = Guide().ChipCopies()[0].second.Chip.Get();
    ASSERT_NE(copy, nullptr);
    std::vector<eng::SpriteRenderer*> shown, board;
    const_cast<eng::GameObject*>(copy)->GetComponentsInChildren(shown, false);
    Game().Field->GetCell(0, 0)->Value->Transform()->GetComponentsInChildren(board, false);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.size(), board.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->SpriteName, board[i]->SpriteName);
}

// What a save writes for each dialog: its kind with its place and size, or 0 and nulls.
TEST_F(GuideEditorTest, SavingWritesTheShownDialogOrNone) {
    OpenEditorInLevel();
    Guide().EditorEnable();
    const std::pair<ui::UiToggle*, int> cases[] = {
        {nullptr, 0}, {Guide().DlgToogle, 1}, {Guide().BtnDlgToogle, 2}, {Guide().BalloonDlgToogle, 3}};
    for (const auto& [toggle, kind] : cases) {
        SCOPED_TRACE(kind);
        Guide().Clear();
        if (toggle) toggle->SetIsOn(true);
        Guide().Name->SetValue("kind" + std::to_string(kind));
        Guide().Save();
        const Json saved = SavedStep("kind" + std::to_string(kind));
        EXPECT_EQ(saved["DlgType"], kind);
        EXPECT_EQ(saved["DlgPos"].is_object(), kind != 0);
        EXPECT_EQ(saved["DlgSize"].is_object(), kind != 0);
        if (kind == 0) {
            EXPECT_TRUE(saved["DlgPos"].is_null() && saved["DlgSize"].is_null());
        }
        EXPECT_TRUE(saved["Head"].is_null() && saved["Finger"].is_null());
        EXPECT_TRUE(saved["ActivationByTap"].is_null() && saved["ActivationByTarget"].is_null());
        EXPECT_EQ(saved["ActivationDelay"], 0);
    }
}

// Positions, sizes and angles are written as whole numbers cut toward zero.
TEST_F(GuideEditorTest, SavedPositionsAreTruncatedTowardZero) {
    OpenEditorInLevel();
    Guide().EditorEnable();
    Guide().HeadToogle->SetIsOn(true);
    Guide().FingerToogle->SetIsOn(true);
    Guide().DlgToogle->SetIsOn(true);
    Guide().Head->LocalPosition = {12.7f, -3.9f, 0};
    Guide().Finger->LocalPosition = {-0.5f, 7.99f, 0};
    Guide().Dlg->LocalPosition = {-300.9f, 650.2f, 0};
    ui::RectOf(Guide().Dlg)->SizeDelta = {500.7f, 240.2f};
    Guide().AddArrow()->LocalRotation = -44.9f;
    Guide().Name->SetValue("cut");
    Guide().Save();
    const Json saved = SavedStep("cut");
    EXPECT_EQ(saved["Head"], Json::parse(R"({"x": 12, "y": -3})"));
    EXPECT_EQ(saved["Finger"], Json::parse(R"({"x": 0, "y": 7})"));
    EXPECT_EQ(saved["DlgPos"], Json::parse(R"({"x": -300, "y": 650})"));
    EXPECT_EQ(saved["DlgSize"], Json::parse(R"({"x": 500, "y": 240})"));
    EXPECT_EQ(saved["Arrows"][0]["z"], -44);
}

// A step name is a file name in the editor storage: anything that could reach elsewhere is refused.
TEST_F(GuideEditorTest, AStepNameThatIsNotAPlainFileNameIsNotSaved) {
    OpenEditorInLevel();
    for (const char* name : {"", "../profile", "a/b", "x.json"}) {
        Guide().Name->SetValue(name);
        Guide().Save();
    }
    EXPECT_FALSE(std::filesystem::exists(StoragePath() / "Configs/Guides") &&
                 !std::filesystem::is_empty(StoragePath() / "Configs/Guides"));
    EXPECT_TRUE(std::filesystem::exists(StoragePath() / "profile.json"));
}

}  // namespace
