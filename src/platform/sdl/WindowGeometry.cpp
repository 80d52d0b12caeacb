/*
 * Reads, writes and fits the window's saved place. Load starts from the defaults and overwrites
 * only what the file gives in usable form, so one bad key costs little else. It knows nothing of
 * the displays, so its result should pass through FittedTo before a window is opened with it.
 */
#include "platform/sdl/WindowGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace eng::sdl {
namespace {

// The part of the window's top band (its title bar) that lies on a display.
bool Grabbable(const DesktopRect& window, const DesktopRect& display) {
    const int band = std::min(window.H, WindowGeometry::kGrabbable);
    const int w = std::min(window.X + window.W, display.X + display.W) - std::max(window.X, display.X);
    const int h = std::min(window.Y + band, display.Y + display.H) - std::max(window.Y, display.Y);
    // With a 1920 wide display, a 540 wide window at X = 1856 shows 64 columns and passes; at X =
    // 1900 it shows 20 and fails. Without overlap the extent is zero or negative, which fails too.
    return w >= std::min(window.W, WindowGeometry::kGrabbable) && h >= std::min(band, display.H);
}

}  // namespace

std::optional<WindowGeometry> WindowGeometry::Load(const std::filesystem::path& file) {
    std::optional<std::string> text = Storage::ReadText(file);
    if (!text) return std::nullopt;
    WindowGeometry g;
    // With exceptions off, a syntax error gives a discarded value, which is no object and so takes
    // the branch below.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Warning(file.string() + ": not a JSON object; the window opens centred at its default size");
        return g;
    }
    auto number = [&](const char* key, auto assign) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_number_integer()) {
            Log::Warning(file.string() + ": \"" + key + "\" is not a whole number; it is left out");
            return;
        }
        assign(it->get<long long>());
    };
    // Clamping before the cast keeps large values from wrapping, and leaves room for sums such as
    // X + W in an int.
    auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -1'000'000, 1'000'000)); };
    number("Width", [&](long long v) { g.Width = clampInt(v); });
    number("Height", [&](long long v) { g.Height = clampInt(v); });
    number("X", [&](long long v) { g.X = clampInt(v); });
    number("Y", [&](long long v) { g.Y = clampInt(v); });
    // One coordinate alone cannot place a window, so both are dropped.
    if (g.X.has_value() != g.Y.has_value()) g.X = g.Y = std::nullopt;
    if (auto it = j.find("Fullscreen"); it != j.end()) {
        if (it->is_boolean()) g.Fullscreen = it->get<bool>();
        else Log::Warning(file.string() + ": \"Fullscreen\" is not true or false; it is left out");
    }
    return g;
}

void WindowGeometry::Save(const std::filesystem::path& file) const {
    nlohmann::json j{{"Width", Width}, {"Height", Height}, {"Fullscreen", Fullscreen}};
    if (X && Y) {
        j["X"] = *X;
        j["Y"] = *Y;
    }
    try {
        Storage::CreateDirectories(file.parent_path());
        Storage::AtomicWrite(file, j.dump(2) + "\n");
    } catch (const Error& e) {
        Log::Warning("Cannot keep the window's place in " + file.string() + ": " + e.what());
    }
}

WindowGeometry WindowGeometry::FittedTo(const std::vector<DesktopRect>& displays) const {
    WindowGeometry g = *this;
    int maxW = 0, maxH = 0;
    for (const DesktopRect& d : displays) {
        maxW = std::max(maxW, d.W);
        maxH = std::max(maxH, d.H);
    }
    g.Width = std::max(g.Width, kMinWidth);
    g.Height = std::max(g.Height, kMinHeight);
    // The minimum wins over a display smaller than it, and an empty list (maximum 0) sets no upper
    // limit. On a single 1366x768 display, 540x960 becomes 540x768.
    if (maxW >= kMinWidth) g.Width = std::min(g.Width, maxW);
    if (maxH >= kMinHeight) g.Height = std::min(g.Height, maxH);
    if (g.X && g.Y) {
        // The test uses the fitted size, so it must follow the clamping above.
        const DesktopRect window{*g.X, *g.Y, g.Width, g.Height};
        const bool onSome = std::any_of(displays.begin(), displays.end(), [&](const DesktopRect& d) { return Grabbable(window, d); });
        if (!onSome) g.X = g.Y = std::nullopt;
    }
    return g;
}

}  // namespace eng::sdl
