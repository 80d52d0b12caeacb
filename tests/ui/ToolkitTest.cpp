/*
 * Exercises the widget toolkit one piece at a time on an otherwise plain canvas: anchored layout,
 * buttons, toggles, text fields, scroll views, pop-ups, group alpha, hints and the multi-click
 * switch. A typical test makes a widget, hangs a callback that counts or records, sends input
 * through the fixture and runs frames before it reads the result. The expected coordinates follow
 * from a canvas centre at (540, 960) with y growing upwards. Hooks that are global, such as the
 * exception listener and the text measure, are taken off again by the test that set them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UiFixture.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "ui/MultyclickEnabler.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiHint.h"
#include "ui/UiPopUp.h"
#include "ui/UiTextMetrics.h"
#include "ui/UiWidgets.h"

using namespace m2::ui;

namespace {

class ToolkitTest : public uitest::UiFixture {};

TEST_F(ToolkitTest, AnchoredRectanglesFollowTheirParent) {
    // The centre lands at (540, 1060), so the panel spans x 240 to 840 and y 860 to 1260. The
    // band's top is 10 below 1260, the fill loses 20 on both sides (600 - 40 = 560), and the
    // corner's centre is 50 inside the right edge.
    eng::GameObject* panel = MakeNode(Canvas(), "Panel", RectSpec::Center({0, 100}, {600, 400}));
    eng::GameObject* band = MakeNode(panel, "Band", RectSpec::TopBand(80, 10));
    eng::GameObject* fill = MakeNode(panel, "Fill", RectSpec::Fill(20));
    eng::GameObject* corner = MakeNode(panel, "Corner", RectSpec::At(anchor::BottomRight, {-50, 50}, {100, 100}));

    auto rect = [](eng::GameObject* o) { return RectOf(o)->WorldRect(); };
    EXPECT_FLOAT_EQ(rect(panel).x, 240);
    EXPECT_FLOAT_EQ(rect(panel).y, 860);
    EXPECT_FLOAT_EQ(rect(band).y + rect(band).h, 1260 - 10);
    EXPECT_FLOAT_EQ(rect(band).w, 600);
    EXPECT_FLOAT_EQ(rect(fill).w, 560);
    EXPECT_FLOAT_EQ(rect(corner).Center().x, 840 - 50);

    // The panel grows around its centre to x 140 to 940. The children must follow at once, with no
    // frame run in between: the fill becomes 760 wide and the corner's centre moves to 890.
    RectOf(panel)->SetSize({800, 400});
    EXPECT_FLOAT_EQ(rect(band).w, 800);
    EXPECT_FLOAT_EQ(rect(fill).w, 760);
    EXPECT_FLOAT_EQ(rect(corner).Center().x, 940 - 50);
}

TEST_F(ToolkitTest, ButtonSinksWhileHeldAndClicksOnceWithItsSound) {
    UiButton* b = MakeButton(Canvas(), "Play", RectSpec::Center({0, 0}, {400, 160}), "button_green");
    int clicks = 0;
    b->OnClick([&] { ++clicks; });

    // Holding changes only the look, scale and sprite; the click and its sound belong to the
    // release. The frames in between give the scale animation time to arrive.
    Press(b->Owner());
    Step(10);
    EXPECT_TRUE(b->Pressed);
    EXPECT_NEAR(b->Owner()->LocalScale.x, UiButton::kPressedScale, 1e-3);
    EXPECT_EQ(b->Face->SpriteName, "button_green_pressed");
    EXPECT_EQ(clicks, 0);

    Release(b->Owner());
    Step(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(b->Owner()->LocalScale.x, 1, 1e-3);
    EXPECT_EQ(b->Face->SpriteName, "button_green");
    EXPECT_EQ(Played("ui_click"), 1);
}

TEST_F(ToolkitTest, ReleasingAwayOrOnADisabledButtonDoesNotClick) {
    UiButton* b = MakeButton(Canvas(), "Play", RectSpec::Center({0, 0}, {300, 120}), "button_blue");
    eng::GameObject* elsewhere = MakeNode(Canvas(), "Elsewhere", RectSpec::Center({0, 600}, {100, 100}));
    int clicks = 0;
    b->OnClick([&] { ++clicks; });

    // The press starts on the button but ends over another node, which cancels the click. The
    // second half sends a complete click to a disabled button; neither attempt may play the sound.
    Press(b->Owner());
    Step();
    Release(elsewhere);
    Step();
    b->SetInteractable(false);
    Click(b->Owner());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Played("ui_click"), 0);
}

TEST_F(ToolkitTest, AThrowingClickHandlerReachesTheExceptionHookAndTheGameGoesOn) {
    std::vector<std::string> caught;
    eng::Log::SetExceptionListener([&](const std::string& c, const std::string& where) { caught.push_back(c + "|" + where); });
    UiButton* b = MakeButton(Canvas(), "Buy", RectSpec::Center({0, 0}, {300, 120}), "button_green");
    b->OnClick([] { throw eng::Error("lot Id not found : x"); });
    Click(b->Owner());
    // The listener holds a reference to the local vector. It is removed before the ASSERT, which
    // could leave the test early and keep a listener to a dead object.
    eng::Log::SetExceptionListener(nullptr);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0], "lot Id not found : x|in a click on Canvas/Buy");
}

TEST_F(ToolkitTest, ToggleFlipsUnlessItsClickIsTakenOver) {
    UiToggle* t = MakeToggle(Canvas(), "Sound", RectSpec::Center({0, 0}, {128, 128}), "sound", "sound_off");
    std::vector<bool> changes;
    t->OnChanged([&](bool on) { changes.push_back(on); });
    // Sets the state without calling OnChanged, which is why the list at the end holds just the
    // one false from the first click.
    t->SetSilently(true);
    EXPECT_EQ(t->Face->SpriteName, "sound");

    Click(t->Owner());
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(t->Face->SpriteName, "sound_off");

    int takenOver = 0;
    // Returning false from this callback keeps the toggle as it is: the click is counted here, yet
    // neither state nor change list moves.
    t->CbAllowToggle = [&] {
        ++takenOver;
        return false;
    };
    Click(t->Owner());
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(takenOver, 1);
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(ToolkitTest, NumberFieldTakesDigitsAndEndsItsEditOnEnter) {
    UiTextField* f = MakeTextField(Canvas(), "Level", RectSpec::Center({0, 0}, {300, 100}), eng::TextInput::ContentType::Integer);
    std::string ended;
    f->CbEndEdit = [&](const std::string& v) { ended = v; };
    Click(f->Owner());
    ASSERT_TRUE(f->Focused());
    // An Integer field drops the letter, so "1a2" is kept as "12". Enter then ends the edit,
    // releases the focus and hands over the filtered text.
    E().Input().TypeText("1a2");
    E().Input().Key(eng::Keys::Enter);
    Step();
    EXPECT_FALSE(f->Focused());
    EXPECT_EQ(ended, "12");
    Step();
    EXPECT_EQ(f->Label->Value, "12");
}

TEST_F(ToolkitTest, ScrollViewDragsWheelsAndStopsAtItsEnds) {
    UiScrollView* s = MakeScrollView(Canvas(), "List", RectSpec::Center({0, 0}, {600, 800}));
    // The largest offset is the content's length less the view's height: 2000 - 800 = 1200.
    s->SetContentLength(2000);
    EXPECT_FLOAT_EQ(s->MaxOffset(), 1200);

    // Content follows the finger, so dragging up by 300 raises the offset by 300. A wheel step of
    // 1 takes it back by kWheelStep.
    Drag({540, 700}, {0, 300}, 6, 10);
    EXPECT_NEAR(s->Offset(), 300, 1);
    E().Input().Push({eng::InputType::Wheel, {540, 960}, 0, 1, 0, {}});
    Step();
    EXPECT_NEAR(s->Offset(), 300 - UiScrollView::kWheelStep, 1);

    // Far longer than the 1200 available, so the offset has to stop at the end; the drag back must
    // likewise stop at 0. The 60 frames let any remaining motion settle before the exact
    // comparison.
    Drag({540, 700}, {0, 5000}, 4);
    Step(60);
    EXPECT_FLOAT_EQ(s->Offset(), 1200);
    Drag({540, 1200}, {0, -5000}, 4);
    Step(60);
    EXPECT_FLOAT_EQ(s->Offset(), 0);
}

TEST_F(ToolkitTest, AFlickGoesOnAfterTheFingerLiftsAndSlowsDown) {
    UiScrollView* s = MakeScrollView(Canvas(), "List", RectSpec::Center({0, 0}, {600, 800}));
    // Long enough that the flick runs out by slowing down and not by hitting the end of the list.
    s->SetContentLength(20000);
    Drag({540, 700}, {0, 300}, 3);
    const float atRelease = s->Offset();
    Step();
    // Speed is taken as the distance covered in a single frame, once right after release and again
    // 30 frames later.
    const float speed1 = s->Offset() - atRelease;
    Step(30);
    const float before = s->Offset();
    Step();
    const float speed2 = s->Offset() - before;
    EXPECT_GT(speed1, 0);
    EXPECT_LT(speed2, speed1);
    Step(300);
    // An exact zero is expected, so the slowdown has to finish and not just approach a standstill.
    EXPECT_EQ(s->Velocity(), 0);
}

TEST_F(ToolkitTest, ASwipeStartedOnAButtonScrollsInsteadOfClicking) {
    UiScrollView* s = MakeScrollView(Canvas(), "List", RectSpec::Center({0, 0}, {600, 800}));
    s->SetContentLength(2000);
    UiButton* b = MakeButton(s->Content, "Item", RectSpec::At(anchor::Top, {0, -200}, {400, 150}), "button_blue");
    int clicks = 0;
    b->OnClick([&] { ++clicks; });

    // The drag begins on the button, and once it counts as a scroll the button must give up its
    // press. The button's centre moves from 200 to 50 below the top of the view, still inside it,
    // so the later click can land.
    Drag(CanvasCenter(b->Owner()), {0, 150}, 6, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(s->Offset(), 150, 1);
    Click(b->Owner());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, ContentScrolledOutOfTheViewportCannotBeTouched) {
    UiScrollView* s = MakeScrollView(Canvas(), "List", RectSpec::Center({0, 0}, {600, 400}));
    s->SetContentLength(2000);
    // At 700 below the content's top the button lies outside a view 400 high. The first click is
    // sent to its position all the same and must be ignored until CenterOn brings it into view.
    UiButton* below = MakeButton(s->Content, "Below", RectSpec::At(anchor::Top, {0, -700}, {400, 150}), "button_blue");
    int clicks = 0;
    below->OnClick([&] { ++clicks; });
    Click(below->Owner());
    EXPECT_EQ(clicks, 0);
    s->CenterOn(700);
    Click(below->Owner());
    EXPECT_EQ(clicks, 1);
}

// Adds nothing, so the test sees UiPopUp's own behaviour.
class TestPopUp : public UiPopUp {};

TEST_F(ToolkitTest, PopUpScalesInOverADimThatTakesTouchesAndScalesOut) {
    UiButton* behind = MakeButton(Canvas(), "Behind", RectSpec::Center({0, -700}, {300, 120}), "button_blue");
    int clicks = 0;
    behind->OnClick([&] { ++clicks; });
    auto* popUp = MakeNode(Canvas(), "PopUp")->AddComponent<TestPopUp>();
    popUp->BuildFrame({800, 700});
    popUp->HideInstant();

    popUp->Show();
    Step();
    EXPECT_LT(popUp->Panel->LocalScale.x, 1);
    Step(30);
    EXPECT_NEAR(popUp->Panel->LocalScale.x, 1, 1e-3);
    Click(behind->Owner());
    EXPECT_EQ(clicks, 0);

    popUp->Hide();
    // Hide only starts the closing animation; the pop-up counts as shown until that has finished,
    // and only then does the button behind it take clicks again.
    EXPECT_TRUE(popUp->IsShown());
    Step(20);
    EXPECT_FALSE(popUp->IsShown());
    Click(behind->Owner());
    EXPECT_EQ(clicks, 1);
    // One sound for Show and one for Hide; HideInstant stays silent.
    EXPECT_EQ(Played(UiPopUp::kWindowSound), 2);
}

TEST_F(ToolkitTest, GroupAlphaFadesEverythingAndRestoresOwnAlphas) {
    eng::GameObject* root = MakeNode(Canvas(), "Group");
    auto* half = MakePanel(root, "Half", RectSpec::Fill(), {1, 1, 1, 0.5f});
    auto* text = MakeText(root, "Text", RectSpec::Fill(), "x");
    auto* group = root->AddComponent<UiGroupAlpha>();
    group->SetAlpha(0.5f);
    // The group's alpha multiplies each graphic's own: 0.5 * 0.5 = 0.25 for the panel and 1 * 0.5
    // = 0.5 for the text.
    EXPECT_FLOAT_EQ(half->Tint.a, 0.25f);
    EXPECT_FLOAT_EQ(text->Tint.a, 0.5f);
    // A graphic that joins while the group is at 0.5 is taken as already faded, so its own alpha
    // becomes 0.5 / 0.5 = 1 and it ends at 1, unlike the panel made before the group.
    auto* late = MakePanel(root, "Late", RectSpec::Fill(), {1, 1, 1, 0.5f});  // drawn at 0.5 under the group
    group->SetAlpha(1);
    EXPECT_FLOAT_EQ(half->Tint.a, 0.5f);
    EXPECT_FLOAT_EQ(text->Tint.a, 1);
    EXPECT_FLOAT_EQ(late->Tint.a, 1);
}

TEST_F(ToolkitTest, HintFitsItsPanelOnTheNextFrameThenGoesAway) {
    UiHint* hint = UiHint::Create(Canvas(), "You are out of lives! Wait for a new one or get more in the shop.", 900);
    // The hint destroys itself later, so the test keeps a reference that can be asked whether the
    // object is alive; the plain pointer must not be used by then.
    eng::ObjRef ref = hint->Owner()->Ref();
    EXPECT_FALSE(hint->Bg->ActiveSelf());
    EXPECT_FALSE(hint->Label->Owner()->ActiveSelf());
    Step();
    EXPECT_TRUE(hint->Bg->ActiveSelf());
    // The 72 is the padding of both sides together: taken off the width the text may use, and
    // added to the text's height. The panel is never lower than 120.
    const float expected = UiTextMetrics::Size(*hint->Label, UiHint::kWidth - 72).y + 72;
    EXPECT_FLOAT_EQ(RectOf(hint->Owner())->Size().y, std::max(120.0f, expected));
    EXPECT_GT(expected, 120);  // two lines at least at this width
    EXPECT_FLOAT_EQ(RectOf(hint->Owner())->WorldRect().Center().y, 900);
    Runner().RunFor(UiHint::kStay + UiHint::kFade + 0.1);
    EXPECT_FALSE(ref.Alive());
}

// The hint's panel is as tall as the renderer says its text is; where the renderer cannot set the
// text (no font), as tall as the glyph estimate says.
TEST_F(ToolkitTest, HintFitsTheRenderersMeasureElseTheEstimate) {
    struct Case {
        const char* Name;
        std::optional<eng::Vec2> Measured;
    };
    const float textW = UiHint::kWidth - 72;
    for (const Case& c : {Case{"measured", eng::Vec2{600, 300}}, Case{"no font", std::nullopt}}) {
        SCOPED_TRACE(c.Name);
        int asked = 0;
        // The hook must be asked once per hint, even when it has no answer. A measured height of
        // 300 gives a panel of 372; an empty result falls back to Estimate.
        UiTextMetrics::SetMeasure([&](const eng::Text&, float boxWidth) {
            ++asked;
            EXPECT_FLOAT_EQ(boxWidth, textW);
            return c.Measured;
        });
        UiHint* hint = UiHint::Create(Canvas(), "You are out of lives! Wait for a new one or get more in the shop.", 900);
        Step();
        const float textH = c.Measured ? c.Measured->y : UiTextMetrics::Estimate(*hint->Label, textW).y;
        EXPECT_EQ(asked, 1);
        EXPECT_FLOAT_EQ(RectOf(hint->Owner())->Size().y, std::max(120.0f, textH + 72));
        // The hook refers to locals of this pass, so it is cleared before they go out of scope.
        UiTextMetrics::SetMeasure(nullptr);
        hint->Owner()->Destroy();
        Step();
    }
}

}  // namespace

namespace {

TEST_F(ToolkitTest, MultyclickEnablerRevealsItsTargetAfterItsClicksCountingAfreshEachShowing) {
    UiButton* b = MakeButton(Canvas(), "Version", RectSpec::Center({0, 0}, {300, 100}), "button_grey");
    eng::GameObject* secret = MakeNode(Canvas(), "Cheats");
    secret->SetActive(false);
    auto* enabler = b->Owner()->AddComponent<MultyclickEnabler>();
    enabler->ClicksCount = 3;
    enabler->Target = secret;
    Click(b->Owner());
    Click(b->Owner());
    // Hiding the button must reset the count. Two clicks before and two after make four in all,
    // but only two since it was last shown, so the target stays hidden until the third. The frames
    // let each change of state take effect.
    b->Owner()->SetActive(false);
    Step();
    b->Owner()->SetActive(true);
    Step();
    Click(b->Owner());
    Click(b->Owner());
    EXPECT_FALSE(secret->ActiveSelf());
    Click(b->Owner());
    EXPECT_TRUE(secret->ActiveSelf());
}

}  // namespace
