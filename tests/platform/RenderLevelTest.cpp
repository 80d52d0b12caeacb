#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <sstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/RenderLevel.h"

using namespace m2;

namespace {

// The mean colour of a square of a PNG file.
struct Picture {
    SDL_Surface* Surface = nullptr;
    explicit Picture(const std::filesystem::path& file) : Surface(IMG_Load(file.string().c_str())) {}
    ~Picture() {
        if (Surface) SDL_FreeSurface(Surface);
    }
    std::array<double, 3> MeanAround(int cx, int cy, int radius) const {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(Surface, SDL_PIXELFORMAT_RGBA32, 0);
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                for (int i = 0; i < 3; ++i) sum[i] += p[i];
                ++n;
            }
        SDL_FreeSurface(s);
        for (double& v : sum) v /= n;
        return sum;
    }
};

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The centre of cell (x, y) in a picture of the default size: 64 pixels a cell, a half-cell margin.
int Px(int cell) { return 32 + cell * 64 + 32; }

}  // namespace

TEST(RenderLevelTest, TheBoardIsDrawnCellByCellWithItsLayersAndBorder) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    testsupport::TempDir dir;
    const std::string level = R"({"RestrictionType": "moves", "RestrictionValue": 20,
        "TargetsIdCount": [{"TargetId": "red", "Count": 5}], "GenerateList": [{"Id": "red", "Weight": 1}],
        "Field": {"W": 4, "H": 2, "List": [[@, "blue", "hole", "any"], ["red", "red", "box", null]]},
        "Bubbles": {"W": 4, "H": 2, "List": [[null, "cloud", null, null], [null, null, null, null]]}})";
    auto write = [&](const std::string& name, const std::string& first) {
        std::string text = level;
        text.replace(text.find('@'), 1, first);
        testsupport::WriteFile(dir.Path() / name, text);
    };
    write("with.json", "\"red\"");
    write("without.json", "null");

    RenderLevelOptions options;
    std::ostringstream out, err;
    for (const char* name : {"with", "without"}) {
        options.LevelFile = (dir.Path() / (std::string(name) + ".json")).string();
        options.Out = dir.Path() / (std::string(name) + ".png");
        ASSERT_EQ(RunRenderLevel(options, AppOptions{}, out, err), 0) << err.str();
    }
    EXPECT_NE(out.str().find("with.png 320x192\n"), std::string::npos) << out.str();
    const Picture with(dir.Path() / "with.png"), without(dir.Path() / "without.png");
    ASSERT_TRUE(with.Surface && without.Surface);
    EXPECT_EQ(with.Surface->w, 320);
    EXPECT_EQ(with.Surface->h, 192);

    const int r = 12;
    auto at = [&](const Picture& p, int x, int y) { return p.MeanAround(Px(x), Px(y), r); };
    // The red piece drawn at (0, 0) is red, the same piece at (0, 1) looks the same, and the
    // empty cell the other picture has there shows the cell's backing only.
    EXPECT_LT(Distance(at(with, 0, 0), at(with, 0, 1)), 3);
    EXPECT_GT(Distance(at(with, 0, 0), at(without, 0, 0)), 40);
    EXPECT_LT(Distance(at(without, 0, 0), at(with, 3, 1)), 3) << "an empty cell is its backing alone";
    // Nothing else changed; the cloud over the blue piece, the "any" placeholder, the box and
    // the hole (the backdrop, no backing) each differ from an empty cell.
    EXPECT_LT(Distance(at(with, 1, 1), at(without, 1, 1)), 3);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {3, 0}, {2, 1}})
        EXPECT_GT(Distance(at(with, x, y), at(with, 3, 1)), 30) << x << "," << y;
    // The border frames the board in the margin: right beside the first cell it differs from the
    // backdrop further out.
    EXPECT_GT(Distance(with.MeanAround(28, Px(0), 2), with.MeanAround(8, Px(0), 2)), 60);

    options.LevelFile = (dir.Path() / "missing.json").string();
    std::ostringstream err2;
    EXPECT_EQ(RunRenderLevel(options, AppOptions{}, out, err2), 2);
    EXPECT_NE(err2.str().find("missing.json"), std::string::npos) << err2.str();
}
