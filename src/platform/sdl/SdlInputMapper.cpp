/*
 * Translates each SDL event either into a call on the engine's input or into a flag in the
 * returned result for the caller to act on. Mouse and touch share one pointer: _mouseDown and
 * _finger record which of them holds it, and a press from one is ignored while the other is down.
 * Positions are converted to output pixels first and then through the letterbox to canvas
 * coordinates.
 */
#include "platform/sdl/SdlInputMapper.h"

#include <SDL.h>

namespace eng::sdl {
namespace {
// The left button and any extra buttons all map to 0.
int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return 0;
    }
}
}  // namespace

// With 2 pixels per point, a window position of (100, 50) becomes output pixel (200, 100) before
// the letterbox conversion.
Vec2 SdlInputMapper::FromWindow(float x, float y, const Letterbox& box, float pixelsPerPoint) const {
    return box.ToLogical({x * pixelsPerPoint, y * pixelsPerPoint});
}

SdlInputMapper::Result SdlInputMapper::Handle(const SDL_Event& e, const Letterbox& box, float pixelsPerPoint) {
    Result r;
    // Used starts true and only the default and else branches clear it, so an event recognised but
    // dropped, such as a mouse event synthesised from touch, still counts as used.
    r.Used = true;
    switch (e.type) {
        case SDL_QUIT:
            r.Quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || _finger >= 0) break;  // touch arrives as finger events
            _mouseDown = true;
            _input.PointerDown(FromWindow(e.button.x, e.button.y, box, pixelsPerPoint), ButtonOf(e.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release is passed on only after an accepted press, so the engine gets no up event
            // for a press that was ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            _mouseDown = false;
            _input.PointerUp(FromWindow(e.button.x, e.button.y, box, pixelsPerPoint), ButtonOf(e.button.button));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || _finger >= 0) break;
            _input.PointerMove(FromWindow(e.motion.x, e.motion.y, box, pixelsPerPoint));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent w;
            w.Type = InputType::Wheel;
            // The wheel event is placed at the pointer's last known position.
            w.Position = _input.PointerPosition();
            // The precise amount keeps fractional scrolling; the whole-step value serves when it
            // is zero. A flipped direction reverses the sign, so 1 becomes -1.
            float amount = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            w.Wheel = amount;
            _input.Push(w);
            break;
        }
        case SDL_FINGERDOWN:
            if (_finger >= 0 || _mouseDown) break;
            _finger = static_cast<int64_t>(e.tfinger.fingerId);
            // Touch coordinates are fractions of the window, so 0.5 on an output 1080 wide gives
            // 540. That is already in output pixels, hence no pixelsPerPoint.
            _input.PointerDown(box.ToLogical({e.tfinger.x * box.OutputWidth, e.tfinger.y * box.OutputHeight}));
            break;
        case SDL_FINGERMOTION:
            if (static_cast<int64_t>(e.tfinger.fingerId) != _finger) break;
            _input.PointerMove(box.ToLogical({e.tfinger.x * box.OutputWidth, e.tfinger.y * box.OutputHeight}));
            break;
        case SDL_FINGERUP:
            if (static_cast<int64_t>(e.tfinger.fingerId) != _finger) break;
            // Clearing the id lets the next finger or mouse press take the pointer.
            _finger = -1;
            _input.PointerUp(box.ToLogical({e.tfinger.x * box.OutputWidth, e.tfinger.y * box.OutputHeight}));
            break;
        case SDL_TEXTINPUT:
            _input.TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // A focused text field takes Escape to end its edit; otherwise it is "back".
                    _input.Key(_input.Focus() ? Keys::Escape : Keys::Back);
                    break;
                case SDLK_BACKSPACE: _input.Key(Keys::Backspace); break;
                // Key repeats are ignored for the full-screen switch, so holding the keys doesn't
                // flip the mode back and forth; a plain Enter is forwarded on repeats as well.
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    // Alt+Enter is the desktop's full-screen key, not an Enter for the game.
                    if (e.key.keysym.mod & KMOD_ALT) r.ToggleFullscreen = !e.key.repeat;
                    else _input.Key(Keys::Enter);
                    break;
                case SDLK_F11:
                    if (!e.key.repeat) r.ToggleFullscreen = true;
                    break;
                case SDLK_F3:
                    if (!e.key.repeat) r.ToggleOverlay = true;
                    break;
                case SDLK_F12:
                    if (!e.key.repeat) r.Screenshot = true;
                    break;
                default: r.Used = false;
            }
            break;
        // Other window events, such as a resize, are reported as unused.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) r.FocusChange = -1;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) r.FocusChange = 1;
            else r.Used = false;
            break;
        default: r.Used = false;
    }
    return r;
}

}  // namespace eng::sdl
