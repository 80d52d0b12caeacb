/*
 * Exercises how a remembered window size and position is fitted to the connected displays and how
 * it travels through a JSON file. The placement cases hand one saved geometry and one display list
 * to FittedTo and look at whether the position survives, and the size test puts extreme sizes
 * through the same call. The file tests fill window.json, through Save or as raw text, and read it
 * with Load. A missing file gives an empty optional, while a damaged one still gives a geometry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"
#include "platform/sdl/WindowGeometry.h"

namespace {

using eng::sdl::DesktopRect;
using eng::sdl::WindowGeometry;

// Both coordinates are set here, so the result has a saved position, unlike a default-constructed
// WindowGeometry.
WindowGeometry At(int x, int y, int w = 540, int h = 960) {
    WindowGeometry g;
    g.X = x;
    g.Y = y;
    g.Width = w;
    g.Height = h;
    return g;
}

struct PlaceCase {
    const char* Name;
    WindowGeometry Saved;
    std::vector<DesktopRect> Displays;
    // True when X and Y must come back unchanged, false when both must come back empty.
    bool KeepsPosition;
};

class WindowPlacement : public ::testing::TestWithParam<PlaceCase> {};

// A saved place is kept while the window's title band can be grabbed on some display; otherwise
// (a monitor unplugged, a smaller desktop) the window opens centred.
TEST_P(WindowPlacement, KeepsOrCentres) {
    const PlaceCase& c = GetParam();
    WindowGeometry g = c.Saved.FittedTo(c.Displays);
    EXPECT_EQ(g.X.has_value(), c.KeepsPosition);
    EXPECT_EQ(g.Y.has_value(), c.KeepsPosition);
    if (c.KeepsPosition) {
        EXPECT_EQ(*g.X, *c.Saved.X);
        EXPECT_EQ(*g.Y, *c.Saved.Y);
    }
}

const std::vector<DesktopRect> kOne{{0, 0, 1920, 1080}};
// The second display begins at x 1920, so a window saved at x 2400 is on it and wholly outside
// kOne.
const std::vector<DesktopRect> kTwo{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};

// At x 1800 a 540 wide window leaves 120 pixels of its title on a 1920 wide desktop, which is
// enough. At y -500 the lower 460 pixels are still on the desktop, but the title is not, so the
// position is dropped.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlacement,
    ::testing::Values(PlaceCase{"Inside", At(100, 50), kOne, true}, PlaceCase{"OnTheSecondDisplay", At(2400, 200), kTwo, true},
                      PlaceCase{"SecondDisplayUnplugged", At(2400, 200), kOne, false},
                      PlaceCase{"HangingOffTheRightWithItsTitleOn", At(1800, 100), kOne, true},
                      PlaceCase{"TitleAboveTheDesktop", At(100, -500), kOne, false},
                      PlaceCase{"FarAway", At(-40000, 90000), kOne, false}, PlaceCase{"NoDisplayKnown", At(100, 50), {}, false}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST(WindowGeometry, SizeIsBroughtWithinTheMinimumAndTheLargestDisplay) {
    WindowGeometry tiny = At(0, 0, 10, -5).FittedTo(kOne);
    EXPECT_EQ(tiny.Width, WindowGeometry::kMinWidth);
    EXPECT_EQ(tiny.Height, WindowGeometry::kMinHeight);
    // The limit comes from the largest display, not from the one at the window's position: 0,0 is
    // on the 1920x1080 one, yet 2560x1440 is allowed.
    WindowGeometry huge = At(0, 0, 9000, 9000).FittedTo(kTwo);
    EXPECT_EQ(huge.Width, 2560);
    EXPECT_EQ(huge.Height, 1440);
}

class WindowGeometryFile : public testsupport::EngineFixture {
protected:
    std::filesystem::path File() const { return Dir.Path() / "window.json"; }
    void Write(const std::string& text) const { std::ofstream(File()) << text; }
    testsupport::TempDir Dir;
};

TEST_F(WindowGeometryFile, SavedAndReadBack) {
    EXPECT_FALSE(WindowGeometry::Load(File())) << "no file: nothing remembered";
    // A negative X must survive as a real coordinate, not be read as "no position".
    WindowGeometry g = At(-300, 40, 700, 900);
    g.Fullscreen = true;
    g.Save(File());
    std::optional<WindowGeometry> back = WindowGeometry::Load(File());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width, 700);
    EXPECT_EQ(back->Height, 900);
    EXPECT_EQ(back->X, -300);
    EXPECT_EQ(back->Y, 40);
    EXPECT_TRUE(back->Fullscreen);

    WindowGeometry centred;  // never moved: no position is written
    // Overwrites the first save, so neither X -300 nor the fullscreen flag may show through.
    centred.Save(File());
    back = WindowGeometry::Load(File());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->X);
    EXPECT_FALSE(back->Fullscreen);
}

// A damaged file never stops the game: what can be read is used, the rest is the default, and the
// log names the file and the key.
TEST_F(WindowGeometryFile, DamagedFilesFallBackToDefaultsAndSayWhere) {
    // Width has the wrong type, Fullscreen is a number instead of a boolean, and Y is absent; only
    // Height is usable.
    Write("{\"Width\": \"wide\", \"Height\": 800, \"X\": 10, \"Fullscreen\": 1}");
    std::optional<WindowGeometry> g = WindowGeometry::Load(File());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Width, WindowGeometry{}.Width);
    EXPECT_EQ(g->Height, 800);
    EXPECT_FALSE(g->X) << "a position needs both X and Y";
    EXPECT_FALSE(g->Fullscreen);
    // The path and the quoted key must be in the same log entry, at whatever level.
    auto logged = [&](const std::string& key) {
        for (const auto& [level, text] : LogEntries())
            if (text.find(File().string()) != std::string::npos && text.find("\"" + key + "\"") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("Width"));
    EXPECT_TRUE(logged("Fullscreen"));

    // The text breaks off before the object closes, so the 7 is not used either.
    Write("{\"Width\": 7");
    g = WindowGeometry::Load(File());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Width, WindowGeometry{}.Width);
}

}  // namespace
