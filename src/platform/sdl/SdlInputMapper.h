#pragma once
#include <cstdint>

#include "engine/Input.h"
#include "platform/sdl/Letterbox.h"

union SDL_Event;

namespace eng::sdl {

// Turns SDL events into the engine's input events, in logical canvas pixels (top-left origin,
// y down). Mouse and touch both drive the one pointer; a second finger is ignored.
class SdlInputMapper {
public:
    struct Result {
        bool Used = false;
        bool Quit = false;
        bool ToggleOverlay = false;
        bool Screenshot = false;  // F12: save the next frame as a picture
        bool ToggleFullscreen = false;  // F11 or Alt+Enter
        int FocusChange = 0;  // +1 gained, -1 lost
    };

    explicit SdlInputMapper(Input& input) : _input(input) {}

    // `box`: where the canvas sits in the output; `pixelsPerPoint`: output pixels per window
    // coordinate (above 1 on high-density screens). Touch positions come normalised to the
    // window, so they are scaled by the box's output size.
    Result Handle(const SDL_Event& e, const Letterbox& box, float pixelsPerPoint = 1);

private:
    Vec2 FromWindow(float x, float y, const Letterbox& box, float pixelsPerPoint) const;
    Input& _input;
    int64_t _finger = -1;  // the finger that holds the pointer
    bool _mouseDown = false;
};

}  // namespace eng::sdl
