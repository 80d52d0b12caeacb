#include <gtest/gtest.h>

#include <algorithm>

#include "GuideFixture.h"
#include "engine/Engine.h"
#include "core/Config.h"
#include "match/ChipsField.h"
#include "ui/UiButton.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiHint.h"

using namespace m2;

namespace {

class GuidePlayTest : public guidetest::GuideFixture {
protected:
    void SetUp() override { Content(std::string("Levels/") + kName + ".json", Level5x5()); }
    void StepFile(const std::string& name, const std::string& json) { Content("Guides/" + name + ".json", json); }

    bool Highlighted(int x, int y) { return Guide().IsHighlighted(x, y); }
    // Error lines holding `part`, from the `from`-th error on.
    std::vector<std::string> ErrorsWith(const std::string& part, size_t from = 0) {
        std::vector<std::string> out;
        const auto errors = Errors();
        for (size_t i = from; i < errors.size(); ++i)
            if (errors[i].find(part) != std::string::npos) out.push_back(errors[i]);
        return out;
    }
};

// Step 1 shows on entry; tapping its highlighted cell hides it at once, plays that tap in the
// game, and starts step 2, which waits a frame, then for the board to rest, then shows.
TEST_F(GuidePlayTest, TappingTheHighlightedCellPlaysTheTapAndLeadsToTheNextStep) {
    StepFile(kName, R"({"AddedChips": [{"x": 0, "y": 0}, {"x": 1, "y": 0}], "Finger": {"x": -200, "y": 300},
                        "DlgType": 3, "DlgPos": {"x": -300, "y": 700}, "DlgSize": {"x": 600, "y": 240}})");
    StepFile(std::string(kName) + "_2", R"({"AddedChips": [{"x": 3, "y": 4}], "DlgType": 2, "DlgPos": {"x": -300, "y": 700},
                                            "DlgSize": {"x": 600, "y": 300}})");
    StartLevel(kLevel);
    WaitStepShown();
    EXPECT_EQ(Guide().StepName(), kName);
    EXPECT_TRUE(Board().LockMouseDownByGuide);
    EXPECT_TRUE(Highlighted(0, 0) && Highlighted(1, 0));
    EXPECT_TRUE(ui::IsShown(Guide().BalloonDlg) && ui::IsShown(Guide().Finger));
    const int moves = Moves();

    G().TapCell(1, 0);
    EXPECT_FALSE(ui::IsShown(Guide().ClickReceiverTransform)) << "the overlay goes with the tap";
    EXPECT_EQ(Moves(), moves - 1) << "the tap was played";
    EXPECT_EQ(Guide().StepName(), std::string(kName) + "_2");
    EXPECT_FALSE(StepShown()) << "step 2 waits a frame and for the board to rest";
    RunUntil([&] { return StepShown(); }, 10, "step 2 to show");
    EXPECT_FALSE(Board().LockMouseDown) << "step 2 shows over a board at rest";
    WaitStepShown();
    EXPECT_TRUE(Highlighted(3, 4));
    EXPECT_FALSE(Highlighted(0, 0));
    EXPECT_EQ(Board().LevelData->Targets[0].Count, 0) << "the red square went";

    // The dialog's button ends the last step: nothing follows and the board is free.
    PressOn(Guide().DlgBtn->Owner());
    EXPECT_EQ(Guide().Mode, GuideMode::Disabled);
    EXPECT_FALSE(Board().LockMouseDownByGuide);
    Step(5);
    EXPECT_FALSE(Guide().StepRunning());
    TapAndSettle(3, 4);
    EXPECT_EQ(Moves(), moves - 2);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Activation conditions: a tap on a group with (3, 4), the red target done, or both (the tap
// first, then the target). Taps that do not fulfil them are played as usual.
TEST_F(GuidePlayTest, AStepWaitsForItsTapAndItsTargetInThatOrder) {
    struct Case {
        const char* name;
        const char* activation;
        std::vector<std::pair<int, int>> taps;
        std::vector<bool> shownAfter;
    };
    const Case cases[] = {
        {"a tap", R"("ActivationByTap": [{"x": 3, "y": 4}])", {{0, 0}, {3, 4}}, {false, true}},
        {"a target", R"("ActivationByTarget": "red")", {{3, 4}, {0, 0}}, {false, true}},
        {"both, in order", R"("ActivationByTap": [{"x": 3, "y": 4}], "ActivationByTarget": "red")", {{3, 4}, {0, 0}}, {false, true}},
        // The target is waited for only once the tap came: done before, it never shows the step.
        {"both, target first", R"("ActivationByTap": [{"x": 3, "y": 4}], "ActivationByTarget": "red")", {{0, 0}, {3, 4}}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepFile(kName, std::string(R"({"AddedChips": [{"x": 2, "y": 2}], )") + c.activation + "}");
        StartLevel(kLevel);
        for (size_t i = 0; i < c.taps.size(); ++i) {
            const int moves = Moves();
            G().TapCell(c.taps[i].first, c.taps[i].second);
            EXPECT_EQ(Moves(), moves - 1) << "tap " << i << " is played";
            Settle();
            Runner().RunFor(1);
            EXPECT_EQ(StepShown(), c.shownAfter[i]) << "after tap " << i;
            if (StepShown()) {
                EXPECT_FALSE(Board().LockMouseDown) << "the step shows once the turn is over";
                EXPECT_TRUE(Highlighted(2, 2));
            }
        }
    }
}

// A delay keeps the board locked before the overlay shows: taps in that time do nothing.
TEST_F(GuidePlayTest, AStepsDelayLocksTheBoardBeforeItShows) {
    StepFile(kName, R"({"AddedChips": [{"x": 0, "y": 0}], "ActivationDelay": 1.5})");
    StartLevel(kLevel);
    const double start = E().Time();
    const int moves = Moves();
    Step(2);
    EXPECT_TRUE(Board().LockMouseDownByGuide);
    Runner().RunFor(0.5);
    G().TapCell(3, 4);
    Step(10);
    EXPECT_EQ(Moves(), moves);
    EXPECT_FALSE(StepShown());
    RunUntil([&] { return StepShown(); }, 3, "the step to show");
    EXPECT_GE(E().Time() - start, 1.5);
    EXPECT_LT(E().Time() - start, 1.6);
}

// While a step shows, a tap outside every highlight does nothing at all.
TEST_F(GuidePlayTest, ATapOutsideTheHighlightsIsSwallowed) {
    StepFile(kName, R"({"AddedChips": [{"x": 0, "y": 0}], "AddedUi": [["GameplayScreen", "TopPanel"]], "DlgType": 1,
                        "DlgPos": {"x": -300, "y": 700}, "DlgSize": {"x": 600, "y": 240}})");
    StartLevel(kLevel);
    WaitStepShown();
    const int moves = Moves();
    const auto before = Game().Field->GenerateChipsData()->List;
    for (auto [x, y] : {std::pair{3, 4}, std::pair{2, 0}}) G().TapCell(x, y);
    PressOn(G().Find("GameplayScreen/TopPanel"));  // a highlighted element, where it has no button
    PressOn(G().Find("GameplayScreen/SettingsBtn"));  // a button that is not highlighted
    Step(30);
    EXPECT_TRUE(StepShown());
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(Game().Field->GenerateChipsData()->List, before);
    EXPECT_FALSE(G().IsShown("GameplayPause"));
}

// A highlighted button: the step ends and the button does what it does (the booster is aimed),
// and a step shown next takes the tap that uses it.
TEST_F(GuidePlayTest, AHighlightedButtonRunsItsOwnAction) {
    StepFile(kName, R"({"AddedUi": [["GameplayScreen", "GameplayBoosters", "Booster0"]], "Finger": {"x": -300, "y": -700}})");
    StepFile(std::string(kName) + "_2", R"({"AddedChips": [{"x": 4, "y": 0}]})");
    StartLevel(kLevel);
    WaitStepShown();
    ASSERT_EQ(Guide().UiCopies().size(), 1u);
    const int hammers = Game().Config->ResourceCount("booster_single");
    ASSERT_GT(hammers, 0);
    PressOn(Guide().UiCopies()[0].second.Get());
    EXPECT_EQ(Game().ActiveBooster(), 0) << "the hammer is being aimed";
    WaitStepShown();
    EXPECT_EQ(Guide().StepName(), std::string(kName) + "_2");
    const int moves = Moves();
    G().TapCell(4, 0);
    Settle();
    EXPECT_EQ(Game().Config->ResourceCount("booster_single"), hammers - 1);
    EXPECT_EQ(Moves(), moves) << "a booster costs no move";
    EXPECT_EQ(Game().ActiveBooster(), -1);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A path that leads nowhere: the hint and one error line naming the file and the field; the step
// shows with what it could find.
TEST_F(GuidePlayTest, AMissingInterfacePathGivesItsHintAndTheStepStillShows) {
    StepFile(kName, R"({"AddedUi": [["GameplayScreen", "SettingsBtn"], ["Top", "Diamonds"]], "AddedChips": [{"x": 0, "y": 0}]})");
    StartLevel(kLevel);
    WaitStepShown();
    EXPECT_TRUE(Highlighted(0, 0));
    EXPECT_EQ(Guide().UiCopies().size(), 1u);
    const auto hints = GuideHints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), "Canvas not found : Top,Diamonds"), hints.end());
    const auto lines = ErrorsWith("Canvas not found");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "v2/Configs/Guides/0040.json: AddedUi[1]: Canvas not found : Top,Diamonds");
}

// A step that would leave nothing to tap (its only element missing, a picture that is no button,
// a plain dialog) would hold the board for good: it is skipped with an error line and the next
// step comes.
TEST_F(GuidePlayTest, AStepWithNothingToTapIsSkipped) {
    const char* steps[] = {
        R"({"AddedUi": [["Top", "Diamonds"]], "DlgType": 1})",
        R"({"AddedUi": [["GameplayScreen", "TopPanel", "Targets"]], "DlgType": 3})",
        "{}",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        StepFile(kName, step);
        StepFile(std::string(kName) + "_2", R"({"AddedChips": [{"x": 0, "y": 0}]})");
        const size_t before = Errors().size();
        StartLevel(kLevel);
        WaitStepShown();
        EXPECT_EQ(Guide().StepName(), std::string(kName) + "_2");
        const auto lines = ErrorsWith("nothing to tap", before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("v2/Configs/Guides/0040.json: ", 0), 0u) << lines[0];
        const int moves = Moves();
        TapAndSettle(0, 0);
        EXPECT_EQ(Moves(), moves - 1);
        EXPECT_FALSE(Board().LockMouseDownByGuide);
    }
}

// The copy of a highlighted element shows what the element shows while the step is up: a target
// counter going down and its check mark coming.
TEST_F(GuidePlayTest, AnElementsCopyShowsItsCountsAsTheyChange) {
    StepFile(kName, R"({"AddedUi": [["GameplayScreen", "TopPanel", "Targets"]], "DlgType": 2,
                        "DlgPos": {"x": -300, "y": 200}, "DlgSize": {"x": 600, "y": 300}})");
    StartLevel(kLevel);
    WaitStepShown();
    ASSERT_EQ(Guide().UiCopies().size(), 1u);
    auto texts = [](const eng::GameObject* o) {
        std::vector<eng::Text*> found;
        const_cast<eng::GameObject*>(o)->GetComponentsInChildren(found, true);
        std::vector<std::string> values;
        for (const eng::Text* t : found) values.push_back(t->Value);
        return values;
    };
    auto& screen = *Game().UiHierarhy->GameplayScreen;
    screen.SetTargetCount(1, 37);
    screen.SetTargetCount(0, 0);
    Step();
    const eng::GameObject* copy = Guide().UiCopies()[0].second.Get();
    const std::vector<std::string> shown = texts(copy);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "37"), shown.end());
    EXPECT_EQ(shown, texts(Guide().UiCopies()[0].first.Get()));
    const eng::GameObject* done = screen.Targets[0].Done;
    const eng::GameObject* doneCopy = copy->Find(done->Parent()->Name + "/" + done->Name);
    ASSERT_NE(doneCopy, nullptr);
    EXPECT_TRUE(doneCopy->ActiveSelf()) << "the check mark shows on the copy too";
}

// A cell or an element a step names twice is highlighted once, not toggled away again.
TEST_F(GuidePlayTest, ACellOrElementNamedTwiceIsHighlightedOnce) {
    StepFile(kName, R"({"AddedUi": [["GameplayScreen", "SettingsBtn"], ["GameplayScreen", "SettingsBtn"]],
                        "AddedChips": [{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 0, "y": 0}]})");
    StartLevel(kLevel);
    WaitStepShown();
    EXPECT_TRUE(Highlighted(0, 0));
    EXPECT_TRUE(Highlighted(1, 0));
    EXPECT_EQ(Guide().ChipCopies().size(), 2u);
    EXPECT_EQ(Guide().UiCopies().size(), 1u);
}

// A step file that cannot be played: one error line naming the file and the field, no step, and
// the level plays on.
TEST_F(GuidePlayTest, ABrokenStepFileIsSkippedWithOneLineNamingTheFileAndTheField) {
    struct Case {
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {R"({"AddedChips": [{"x": "one", "y": 0}]})", "Guide step skipped: v2/Configs/Guides/0040.json: AddedChips[0].x: expected a whole number, found string"},
        {R"({"AddedChips": [{"x": 1, "y": 1}, {"x": 12, "y": 3}]})", "Guide step skipped: v2/Configs/Guides/0040.json: AddedChips[1]: the cell (12, 3) is outside the 5 x 5 board"},
        {R"({"ActivationByTap": [{"x": -1, "y": 0}]})", "Guide step skipped: v2/Configs/Guides/0040.json: ActivationByTap[0]: the cell (-1, 0) is outside the 5 x 5 board"},
        {R"({"DlgType": 7})", "Guide step skipped: v2/Configs/Guides/0040.json: DlgType: 7 is not a dialog kind (0 none, 1 dialog, 2 with a button, 3 balloon)"},
        {R"({"AddedChips": [)", "Guide step skipped: v2/Configs/Guides/0040.json: parse error at byte 17"},
        // The step would wait for that target to the end of the level.
        {R"({"AddedChips": [{"x": 0, "y": 0}], "ActivationByTarget": "purple"})",
         "Guide step skipped: v2/Configs/Guides/0040.json: ActivationByTarget: \"purple\" is not a target of this level (red, blue)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StepFile(kName, c.file);
        StepFile(std::string(kName) + "_2", R"({"AddedChips": [{"x": 0, "y": 0}]})");
        const size_t before = Errors().size();
        StartLevel(kLevel);
        Step(3);
        const auto lines = ErrorsWith("Guide step skipped", before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, std::string(c.line).size()), c.line);
        EXPECT_FALSE(Guide().StepRunning()) << "no later step follows a broken one";
        const int moves = Moves();
        TapAndSettle(0, 0);
        EXPECT_EQ(Moves(), moves - 1);
        Runner().RunFor(1);
        EXPECT_FALSE(StepShown());
    }
}

// A step still waiting when the player gives the level up ends with the level: nothing shows on
// the map, and the callbacks it set are gone.
TEST_F(GuidePlayTest, LeavingTheLevelEndsAWaitingStep) {
    StepFile(kName, R"({"AddedChips": [{"x": 2, "y": 2}], "ActivationByTap": [{"x": 3, "y": 4}], "ActivationDelay": 0.5})");
    StartLevel(kLevel);
    Step(2);
    ASSERT_TRUE(Guide().StepRunning());
    ASSERT_TRUE(Board().onChipTap);
    ASSERT_TRUE(G().Click("GameplayScreen/SettingsBtn").empty());
    RunUntil([&] { return G().IsShown("GameplayPause/Panel/ExitBtn"); }, 3, "the pause");
    Runner().RunUntil([&] { return !E().Tweens().AnyFiniteRunning(); }, 2);
    ASSERT_TRUE(G().Click("GameplayPause/Panel/ExitBtn").empty());
    RunUntil([&] { return !Game().LevelRunning(); }, 5, "the map");
    EXPECT_FALSE(Guide().StepRunning());
    EXPECT_FALSE(Board().onChipTap);
    Runner().RunFor(3);
    EXPECT_FALSE(ui::IsShown(Guide().ClickReceiverTransform));
    EXPECT_EQ(GuideShows(), std::vector<std::string>{}) << "nothing of the guide shows on the map";
    EXPECT_FALSE(Board().LockMouseDownByGuide);
}

// A cell holding a monkey may be highlighted; a cell holding another hole piece may not.
TEST_F(GuidePlayTest, AMonkeysCellCanBeHighlightedAndAHoleCannot) {
    StartLevel(kLevel);
    Game().Field->CreateChip("monkey", 2, 2);
    Game().Field->CreateChip("hole", 3, 3);
    Guide().EditorEnable();
    for (auto [x, y] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{0, 0}}) G().TapCell(x, y);
    EXPECT_TRUE(Highlighted(2, 2));
    EXPECT_FALSE(Highlighted(3, 3));
    EXPECT_TRUE(Highlighted(0, 0));
    G().TapCell(0, 0);
    EXPECT_FALSE(Highlighted(0, 0)) << "a second tap takes the highlight away";
}

}  // namespace
