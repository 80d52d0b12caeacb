#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace eng::sdl {

// A rectangle in desktop coordinates (a display's bounds, a window's frame).
struct DesktopRect {
    int X = 0, Y = 0, W = 0, H = 0;
};

// Where the window was and how big, kept between runs in the storage folder ("window.json").
// Size and position are those of the window when last windowed; full screen is remembered
// apart, so leaving full screen returns to the window the player had.
struct WindowGeometry {
    static constexpr int kMinWidth = 180, kMinHeight = 320;
    // A saved position is used only when at least this much of the window's top edge band lies on
    // one display: enough to grab it and drag it back.
    static constexpr int kGrabbable = 64;

    int Width = 540, Height = 960;
    std::optional<int> X, Y;  // none: centred on the first display
    bool Fullscreen = false;

    // The geometry saved in `file`; none when there is no file. A damaged file, or a key of the
    // wrong kind, is logged with the file and the key and the defaults are used for what is lost.
    static std::optional<WindowGeometry> Load(const std::filesystem::path& file);
    // Written atomically; a failure is logged, never thrown (the game has closed by then).
    void Save(const std::filesystem::path& file) const;

    // The geometry to open with on these displays: the size brought to at least the minimum and
    // at most the largest display, and the position dropped (centred) when the saved window would
    // open off every display (a monitor unplugged, a resolution changed).
    WindowGeometry FittedTo(const std::vector<DesktopRect>& displays) const;
};

}  // namespace eng::sdl
