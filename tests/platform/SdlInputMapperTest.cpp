/*
 * Feeds hand-made SDL events to the input mapper and checks both ways it answers, without opening
 * a window. Pointer and wheel input goes to the engine, where the fixture's listener collects it,
 * and the tests call Step before reading it. Requests to the window, such as full screen or quit,
 * come back at once in the result of Send. Positions pass through a Letterbox that fits the 1080 x
 * 1920 canvas into the output, so expected values are output pixels less the bar, divided by the
 * scale.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Components.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SdlInputMapper.h"

namespace {

using eng::sdl::Letterbox;
using eng::sdl::SdlInputMapper;

TEST(LetterboxTest, FitsThePortraitCanvasIntoAnyOutput) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The smaller of the two side ratios sets the scale, and the space left over is split into two
    // bars. For 1000 x 1000 that is 1000 / 1920, a canvas 562.5 wide and 218.75 per side; the
    // expected 218 is the whole pixel below, as 218.75 itself would miss the 0.5 tolerance.
    const Case cases[] = {
        {1080, 1920, 1, 0, 0},
        {540, 960, 0.5f, 0, 0},
        {1000, 1000, 1000.0f / 1920, 218, 0},  // bars left and right
        {1080, 2400, 1, 0, 240},               // a tall phone: bars above and below
        {2160, 3840, 2, 0, 0},                 // a high-density window
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::Fit({1080, 1920}, c.w, c.h);
        EXPECT_NEAR(box.Scale, c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(box.OffsetX, c.offsetX, 0.5f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.OffsetY, c.offsetY, 0.5f) << c.w << "x" << c.h;
        // The round trip shows that the two conversions undo each other, bars included.
        eng::Vec2 back = box.ToLogical(box.ToOutput({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

class SdlInputMapperTest : public testsupport::EngineFixture {
protected:
    SdlInputMapperTest() {
        E().Input().AddListener([this](const eng::InputEvent& e) { Events.push_back(e); });
    }
    // Box is passed anew with each event, so a test can change the output size by assigning it.
    SdlInputMapper::Result Send(const SDL_Event& e, float pixelsPerPoint = 1) { return Mapper.Handle(e, Box, pixelsPerPoint); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    static SDL_Event Finger(Uint32 type, int64_t id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Zeroing leaves repeat at 0 and no modifier held: a first, plain press.
    static SDL_Event Key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    }

    // A square output: the canvas is centred with bars on both sides.
    Letterbox Box = Letterbox::Fit({1080, 1920}, 1000, 1000);
    SdlInputMapper Mapper{E().Input()};
    std::vector<eng::InputEvent> Events;
};

TEST_F(SdlInputMapperTest, MousePositionsBecomeCanvasPixels) {
    // SDL mouse positions are whole numbers, so the bar width is cut to one. At scale 0.5208, 250
    // pixels into the canvas is 480 canvas pixels, and 500 down is 960.
    int left = static_cast<int>(Box.OffsetX);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, left + 250, 500));
    Send(Mouse(SDL_MOUSEMOTION, left + 260, 510));
    Send(Mouse(SDL_MOUSEBUTTONUP, left + 260, 510));
    Step();
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0].Type, eng::InputType::PointerDown);
    EXPECT_NEAR(Events[0].Position.x, 250 / Box.Scale, 0.01);
    EXPECT_NEAR(Events[0].Position.y, 960, 0.01);
    EXPECT_EQ(Events[1].Type, eng::InputType::PointerMove);
    EXPECT_EQ(Events[2].Type, eng::InputType::PointerUp);
    EXPECT_NEAR(Events[2].Position.y, 510 / Box.Scale, 0.01);
}

TEST_F(SdlInputMapperTest, HighDensityWindowsScaleWindowPointsToPixels) {
    Box = Letterbox::Fit({1080, 1920}, 1080, 1920);
    // Window points are multiplied first: 270 x 480 times 2 is 540 x 960, and the scale here is 1.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480), 2);  // a 540 x 960 window drawn at twice the pixels
    Step();
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_NEAR(Events[0].Position.x, 540, 0.01);
    EXPECT_NEAR(Events[0].Position.y, 960, 0.01);
}

TEST_F(SdlInputMapperTest, OneFingerDrivesThePointerAndTouchMiceAreIgnored) {
    // Finger 7 came first and keeps the pointer until it lifts. Of six events two get through: its
    // down, at 250 / 0.5208 = 480 canvas pixels from the top, and its up at 960. Finger 8 must
    // neither move the pointer nor release it.
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));                // a second finger
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));  // the same touch seen as a mouse
    Send(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    Send(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    Step();
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Type, eng::InputType::PointerDown);
    // Touch positions are fractions of the output.
    EXPECT_NEAR(Events[0].Position.x, Box.ToLogical({500, 250}).x, 0.01);
    EXPECT_NEAR(Events[0].Position.y, 250 / Box.Scale, 0.01);
    EXPECT_EQ(Events[1].Type, eng::InputType::PointerUp);
    EXPECT_NEAR(Events[1].Position.y, 960, 0.5);
}

TEST_F(SdlInputMapperTest, EscapeIsBackUnlessATextFieldIsBeingEdited) {
    Send(Key(SDLK_ESCAPE));
    Step();
    EXPECT_TRUE(E().Input().BackPressedThisFrame());
    Send(Key(SDLK_AC_BACK));
    Step();
    EXPECT_TRUE(E().Input().BackPressedThisFrame());

    eng::GameObject* field = E().CreateObject("Field");
    auto* input = field->AddComponent<eng::TextInput>();
    // With the field focused, the same Escape key must go to the edit. All three events are sent
    // before one Step, so they have to take effect in order: "ab", then "a", then the end of the
    // edit.
    input->Focus();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ab");
    Send(text);
    Send(Key(SDLK_BACKSPACE));
    Send(Key(SDLK_ESCAPE));
    Step();
    EXPECT_EQ(input->Value(), "a");
    EXPECT_FALSE(input->Focused()) << "Escape ends the edit";
    EXPECT_FALSE(E().Input().BackPressedThisFrame());
}

TEST_F(SdlInputMapperTest, WheelOverlayToggleFocusAndQuitAreReported) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    // Both fields are set so that the event agrees with itself whichever one is read.
    wheel.wheel.preciseY = -2;
    Send(wheel);
    Step();
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Type, eng::InputType::Wheel);
    EXPECT_FLOAT_EQ(Events[0].Wheel, -2);

    EXPECT_TRUE(Send(Key(SDLK_F3)).ToggleOverlay);
    // SDL sends further key-down events with repeat set while a key is held.
    SDL_Event repeat = Key(SDLK_F3);
    repeat.key.repeat = 1;
    EXPECT_FALSE(Send(repeat).ToggleOverlay) << "holding F3 does not flicker the overlay";
    EXPECT_TRUE(Send(Key(SDLK_F12)).Screenshot);
    SDL_Event held = Key(SDLK_F12);
    held.key.repeat = 1;
    EXPECT_FALSE(Send(held).Screenshot) << "holding F12 takes one picture";
    EXPECT_TRUE(Send(Key(SDLK_F11)).ToggleFullscreen);
    SDL_Event altEnter = Key(SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    const size_t before = Events.size();
    EXPECT_TRUE(Send(altEnter).ToggleFullscreen);
    EXPECT_EQ(Events.size(), before) << "Alt+Enter is no Enter for the game";
    // Return alone is no window shortcut; the Alt modifier makes the difference.
    EXPECT_FALSE(Send(Key(SDLK_RETURN)).ToggleFullscreen);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(Send(focus).FocusChange, -1);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(Send(focus).FocusChange, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Send(quit).Quit);
}

}  // namespace
