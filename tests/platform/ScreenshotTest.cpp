#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "commands/Screenshot.h"
#include "core/Config.h"
#include "engine/Engine.h"
#include "engine/Storage.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "presentation/Loc.h"
#include "presentation/LocText.h"
#include "ui/UiBoosterBuy.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiMainScreen.h"
#include "ui/UiMessagePopUps.h"
#include "ui/UiPrelevelPopUp.h"

namespace {

namespace fs = std::filesystem;
using Rgba = eng::sdl::OffscreenRenderer::Rgba;

struct Mean {
    double r = 0, g = 0, b = 0;
    double Distance(const Mean& o) const { return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b)); }
    std::string Show() const {
        std::ostringstream s;
        s << "(" << std::lround(r) << "," << std::lround(g) << "," << std::lround(b) << ")";
        return s.str();
    }
};

m2::ScreenshotOptions Options(int level, const std::string& locale = "en", const std::string& mode = "tests") {
    m2::ScreenshotOptions o;
    o.Level = level;
    o.Locale = locale;
    o.Mode = mode;
    o.NoGuides = true;  // the board as it is drawn, without a tutorial over it
    return o;
}

class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() { SDL_setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // Output pixel where a world point lands.
    static eng::Vec2 OutputOf(m2::ScreenshotSession& s, eng::Vec3 world) {
        const eng::Vec2 screen = s.Engine().MainCamera().WorldToScreen(world);
        return eng::sdl::Letterbox::Fit(s.Engine().MainCamera().ScreenSize, s.Output().Width(), s.Output().Height()).ToOutput(screen);
    }
    // The mean colour of a disc of output pixels.
    static Mean MeanAround(eng::sdl::OffscreenRenderer& out, eng::Vec2 c, int radius) {
        Mean m;
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (dx * dx + dy * dy > radius * radius) continue;
                Rgba p = out.Pixel(static_cast<int>(std::lround(c.x)) + dx, static_cast<int>(std::lround(c.y)) + dy);
                m.r += p.r;
                m.g += p.g;
                m.b += p.b;
                ++n;
            }
        return {m.r / n, m.g / n, m.b / n};
    }

    m2::AppOptions _app;
};

// The first level as the game shows it: every cell's piece is drawn where the cell mapping puts
// it, in its own colour; pieces of one colour look alike and pieces of different colours do not.
TEST_F(ScreenshotTest, FirstLevelTilesSitOnTheirCellsInTheirColours) {
    m2::ScreenshotSession s(Options(1), _app);
    s.Start();
    eng::sdl::OffscreenRenderer& out = s.Render();
    const m2::ChipsField& field = *s.Game().Game().Field;
    const float cellPixels = OutputOf(s, {1, 0, 0}).x - OutputOf(s, {0, 0, 0}).x;
    ASSERT_GT(cellPixels, 30) << "a cell is too small to read at the default size";
    const int radius = static_cast<int>(cellPixels * 0.15f);

    // What each colour's piece must look like: the channel that leads and by how much.
    struct Hue {
        std::function<bool(const Mean&)> test;
        const char* says;
    };
    const std::map<std::string, Hue> hues = {
        {"red", {[](const Mean& m) { return m.r > m.g + 60 && m.r > m.b + 60; }, "red leads"}},
        {"green", {[](const Mean& m) { return m.g > m.r + 30 && m.g > m.b + 30; }, "green leads"}},
        {"blue", {[](const Mean& m) { return m.b > m.r + 60 && m.b > m.g + 20; }, "blue leads"}},
        {"yellow", {[](const Mean& m) { return m.r > m.b + 80 && m.g > m.b + 80; }, "red and green over blue"}},
        {"orange", {[](const Mean& m) { return m.r > m.g + 30 && m.g > m.b + 30; }, "red over green over blue"}},
        {"violet", {[](const Mean& m) { return m.r > m.g + 30 && m.b > m.g + 30; }, "red and blue over green"}},
    };
    std::map<std::string, std::vector<Mean>> byColour;
    int pieces = 0;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x) {
            const m2::ChipCell* cell = field.GetCell(x, y);
            if (!cell || !cell->IsChip() || cell->HasBubbleLocker() || cell->HasCloud()) continue;
            const std::string colour = cell->Value->Meta->Subtype;
            const Mean m = MeanAround(out, OutputOf(s, {x + 0.5f, -y - 0.5f, 0}), radius);
            ASSERT_TRUE(hues.count(colour)) << colour;
            EXPECT_TRUE(hues.at(colour).test(m)) << "cell " << x << "," << y << " holds " << colour << " but shows " << m.Show()
                                                 << " (" << hues.at(colour).says << ")";
            byColour[colour].push_back(m);
            ++pieces;
        }
    ASSERT_GE(pieces, 40);
    ASSERT_GE(byColour.size(), 2u);

    std::map<std::string, Mean> centre;
    for (const auto& [colour, means] : byColour) {
        Mean c;
        for (const auto& m : means) c = {c.r + m.r, c.g + m.g, c.b + m.b};
        c = {c.r / means.size(), c.g / means.size(), c.b / means.size()};
        centre[colour] = c;
        for (const auto& m : means) EXPECT_LT(m.Distance(c), 40) << colour << " piece " << m.Show() << " far from its kind " << c.Show();
    }
    for (const auto& [a, ca] : centre)
        for (const auto& [b, cb] : centre)
            if (a < b) {
                EXPECT_GT(ca.Distance(cb), 100) << a << " " << ca.Show() << " and " << b << " " << cb.Show() << " look alike";
            }

    // Half a cell beyond the board's outer columns no piece is drawn: the mapping does not
    // stretch the board past its cells.
    const Mean outside = MeanAround(out, OutputOf(s, {-0.9f, -field.Height() / 2.0f, 0}), radius);
    for (const auto& [colour, c] : centre) EXPECT_GT(outside.Distance(c), 60) << "a " << colour << " piece left of the board";
}

// Holes at the board's corners show what lies behind the board: the board draws nothing on them
// (no tile backing, no piece), while every real cell has its backing.
TEST_F(ScreenshotTest, HolesShowTheBackgroundAndCellsTheirBacking) {
    m2::ScreenshotSession s(Options(1), _app);
    s.Start();
    m2::ChipsField& field = *s.Game().Game().Field;
    const float cellPixels = OutputOf(s, {1, 0, 0}).x - OutputOf(s, {0, 0, 0}).x;
    const int radius = static_cast<int>(cellPixels * 0.3f);
    std::vector<std::pair<int, int>> holes, cells;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x) {
            const m2::ChipCell* cell = field.GetCell(x, y);
            (cell && cell->IsChip() ? cells : holes).push_back({x, y});
        }
    ASSERT_EQ(holes.size(), 4u) << "the first level has a hole in each corner";
    auto meanAt = [&](std::pair<int, int> c) { return MeanAround(s.Output(), OutputOf(s, {c.first + 0.5f, -c.second - 0.5f, 0}), radius); };
    s.Render();
    std::vector<Mean> withBoard;
    for (auto c : holes) withBoard.push_back(meanAt(c));
    const Mean cellWithBoard = meanAt(cells[cells.size() / 2]);
    // The board's backing alone: the pieces are set aside.
    field.ChipsContainer()->SetActive(false);
    s.Render();
    const Mean backing = meanAt(cells[cells.size() / 2]);
    field.BgContainer()->SetActive(false);
    s.Render();
    for (size_t i = 0; i < holes.size(); ++i)
        EXPECT_LT(withBoard[i].Distance(meanAt(holes[i])), 2) << "hole " << holes[i].first << "," << holes[i].second << " shows "
                                                              << withBoard[i].Show() << " over a background of " << meanAt(holes[i]).Show();
    EXPECT_GT(backing.Distance(meanAt(cells[cells.size() / 2])), 20) << "a real cell has its tile backing";
    EXPECT_GT(cellWithBoard.Distance(backing), 20) << "and its piece over it";
}

// The size a label takes and the size it was set in, measured by the renderer that draws it,
// at one output pixel per canvas pixel.
struct Fit {
    float Scale = 1;    // set size / design size
    bool Overflows = false;
    std::string Measure;
};

// `size`: the player's text size (the larger text setting sets every interface label larger).
Fit Measure(eng::sdl::TextRenderer& texts, const eng::Text& label, const std::string& value, float size = 1) {
    eng::Text t;
    t.Value = value;
    t.FontSize = label.FontSize;
    t.Bold = label.Bold;
    t.Alignment = label.Alignment;
    t.Wrap = label.Wrap;
    t.AutoShrink = label.AutoShrink;
    t.Outline = label.Outline;
    const auto* rt = label.Owner()->GetComponent<eng::RectTransform>();
    const eng::Rect r = rt ? rt->LocalRect() : eng::Rect{};
    Fit fit;
    const auto* out = texts.Render(t, label.FontSize * size, r.w, r.h);
    if (!out) return fit;
    // Against the size the screen was designed in: larger text may shrink back to it, not below.
    fit.Scale = out->PixelSize / label.FontSize;
    // The outline's rim may reach past the box; the letters may not.
    const int w = out->Width - 2 * out->Outline, h = out->Height - 2 * out->Outline;
    fit.Overflows = (r.w > 0 && w > r.w + 1) || (r.h > 0 && h > r.h + 1);
    std::ostringstream m;
    m << "\"" << value << "\" set at " << out->PixelSize << " of " << label.FontSize << " px, " << w << "x" << h << " in "
      << r.w << "x" << r.h;
    fit.Measure = m.str();
    return fit;
}

void ForEachText(eng::GameObject* obj, const std::function<void(eng::Text&)>& visit) {
    if (auto* t = obj->GetComponent<eng::Text>()) visit(*t);
    for (eng::GameObject* c : obj->Children()) ForEachText(c, visit);
}

// A label may shrink a little to fit a longer translation; below this it no longer reads as
// the screen was designed.
constexpr float kMinScale = 0.75f;

// Every label of both presentations in both languages at both text sizes, shown or not, and the
// labels whose texts the code puts together, with every text it may put there: none leaves its
// rectangle or has to shrink until it no longer reads.
class LabelFit : public ScreenshotTest, public ::testing::WithParamInterface<std::tuple<const char*, float>> {};

TEST_P(LabelFit, EveryLabelFitsItsRectangle) {
    const auto [locale, size] = GetParam();
    for (const char* mode : {"tests", "prod"}) {
        m2::ScreenshotOptions o = Options(0, locale, mode);
        o.Width = 1080;
        o.Height = 1920;
        m2::ScreenshotSession s(o, _app);
        s.Start();
        ASSERT_EQ(m2::Loc::Locale(), locale);
        auto& texts = s.Output().Scene().Texts();
        m2::ui::UiHierarhy& ui = s.Game().Ui();
        int checked = 0;
        auto check = [&](const eng::Text& label, const std::string& value) {
            if (value.empty()) return;
            const Fit fit = Measure(texts, label, value, size);
            EXPECT_FALSE(fit.Overflows) << mode << " " << label.Owner()->Path() << ": " << fit.Measure;
            EXPECT_GE(fit.Scale, kMinScale) << mode << " " << label.Owner()->Path() << ": " << fit.Measure;
            ++checked;
        };
        ForEachText(ui.Canvas, [&](eng::Text& t) {
            const auto* loc = t.Owner()->GetComponent<m2::LocText>();
            check(t, loc && !loc->Id.empty() ? m2::Loc::Text(loc->Id) : t.Value);
        });
        EXPECT_GT(checked, 100) << mode;

        const m2::Config& config = *s.Game().Game().Config;
        const std::string lastLevel = m2::Loc::Text("main.level") + " " + std::to_string(config.Meta.ReleaseLevelsCount);
        check(*ui.MainScreen->PlayText, m2::ui::UiMainScreen::PlayButtonText(config.Meta.ReleaseLevelsCount));
        check(*ui.PreLevel->LevelText, lastLevel);
        check(*ui.ReplayLevel->LevelText, lastLevel);
        if (ui.LevelComplete) check(*ui.LevelComplete->LevelText, lastLevel);
        if (ui.LevelCompleteNew) check(*ui.LevelCompleteNew->LevelText, lastLevel);
        if (ui.LevelCompleteNew)
            for (const char* key : m2::ui::UiLevelCompleteNew::kHeaderKeys) check(*ui.LevelCompleteNew->Header, m2::Loc::Text(key));
        std::vector<std::string> boosters(config.Meta.AwailableBoostersIds.begin(), config.Meta.AwailableBoostersIds.end());
        boosters.insert(boosters.end(), config.Meta.AwailablePrelevelBombsIds.begin(), config.Meta.AwailablePrelevelBombsIds.end());
        for (const auto& id : boosters) {
            check(*ui.BoosterBuy->Caption, m2::Loc::Text(id));
            check(*ui.BoosterBuy->About, m2::Loc::Text("about." + id));
        }
        for (const auto& episode : s.Game().Game().MetaController.Episodes.Episodes)
            check(*ui.EpisodeOpen->Text, m2::Loc::Text("episode." + std::to_string(episode.StartLevel)));
    }
}


INSTANTIATE_TEST_SUITE_P(LocalesAndSizes, LabelFit,
                         ::testing::Combine(::testing::Values("en", "ru"), ::testing::Values(1.0f, m2::Match2Game::kLargerText)),
                         [](const auto& c) {
                             return std::string(std::get<0>(c.param)) + (std::get<1>(c.param) > 1 ? "Larger" : "Normal");
                         });
// The command writes a picture of the asked size and refuses what it cannot do with exit code 2.
TEST_F(ScreenshotTest, CommandWritesThePictureOrRefusesWithTheReason) {
    testsupport::TempDir dir;
    {
        m2::ScreenshotOptions o = Options(2);
        o.Out = dir.Path() / "level2.png";
        o.Width = 360;
        o.Height = 640;
        o.After = 0.5;
        std::ostringstream out, err;
        ASSERT_EQ(m2::RunScreenshot(o, _app, out, err), 0) << err.str();
        SDL_Surface* png = IMG_Load(o.Out.string().c_str());
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(png->w, 360);
        EXPECT_EQ(png->h, 640);
        SDL_FreeSurface(png);
    }
    struct Case {
        const char* what;
        std::function<void(m2::ScreenshotOptions&)> set;
        const char* says;
    };
    // One past the shipped levels, whatever their number.
    int shipped = 0;
    for (const auto& e : fs::directory_iterator(fs::path(MATCH2_CONTENT_DIR) / "v2" / "Configs" / "Levels"))
        shipped += e.path().extension() == ".json";
    const std::string pastLast = "--level: " + std::to_string(shipped + 1) + ": the game has " + std::to_string(shipped) + " levels";
    const std::vector<Case> cases = {
        {"no output", [](m2::ScreenshotOptions& o) { o.Out.clear(); }, "--out FILE is required"},
        {"a level past the last", [shipped](m2::ScreenshotOptions& o) { o.Level = shipped + 1; }, pastLast.c_str()},
        {"a negative level", [](m2::ScreenshotOptions& o) { o.Level = -1; }, "--level: -1"},
        {"a locale not shipped", [](m2::ScreenshotOptions& o) { o.Locale = "de"; }, "--locale: \"de\" is not en or ru"},
        {"an unknown mode", [](m2::ScreenshotOptions& o) { o.Mode = "fast"; }, "--mode: \"fast\""},
        {"a bad tap", [](m2::ScreenshotOptions& o) { o.Taps = "1;2"; }, "--taps: \"1;2\""},
        {"a negative wait", [](m2::ScreenshotOptions& o) { o.After = -1; }, "--after"},
        {"a piece without its cell", [](m2::ScreenshotOptions& o) { o.Place = "bomb"; }, "--place: \"bomb\""},
        {"a piece not in the catalogue", [](m2::ScreenshotOptions& o) { o.Place = "nuke@3,3"; }, "nuke@3,3: no such piece"},
        {"a piece off the board", [](m2::ScreenshotOptions& o) { o.Place = "bomb@40,3"; }, "bomb@40,3: the cell holds no plain piece"},
        {"a piece on a hole", [](m2::ScreenshotOptions& o) { o.Place = "bomb@0,0"; }, "bomb@0,0: the cell holds no plain piece"},
        {"a piece without a level", [](m2::ScreenshotOptions& o) { o.Level = 0; o.Place = "bomb@3,3"; }, "--place needs --level"},
    };
    for (const Case& c : cases) {
        m2::ScreenshotOptions o = Options(1);
        o.Out = dir.Path() / "bad.png";
        c.set(o);
        std::ostringstream out, err;
        EXPECT_EQ(m2::RunScreenshot(o, _app, out, err), 2) << c.what;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.what << ": " << err.str();
        EXPECT_FALSE(fs::exists(dir.Path() / "bad.png")) << c.what;
    }
    for (const char* size : {"540", "0x960", "540x960x3", "99999x2", "axb"}) {
        int w = 0, h = 0;
        EXPECT_THROW(m2::ParseSize(size, w, h), eng::Error) << size;
    }
    int w = 0, h = 0;
    m2::ParseSize("720X1280", w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
}

// Pieces put on the board stand where they were put and play like any other: two bombs side by
// side and a tap on one leave both cells empty once the blast has gone.
TEST_F(ScreenshotTest, PlacedPiecesPlayWhereTheyWerePut) {
    m2::ScreenshotSession s(Options(1), _app);
    s.Start();
    s.Place("bomb", 3, 4);
    s.Place("bomb", 4, 4);
    const m2::ChipsField& field = *s.Game().Game().Field;
    for (int x : {3, 4}) {
        const m2::ChipCell* cell = field.GetCell(x, 4);
        ASSERT_TRUE(cell && cell->Value);
        EXPECT_EQ(cell->Value->Meta->Id, "bomb") << x;
    }
    ASSERT_TRUE(s.Tap(3, 4));
    s.RunFor(4);
    for (int x : {3, 4}) {
        const m2::ChipCell* cell = field.GetCell(x, 4);
        EXPECT_FALSE(cell && cell->Value && cell->Value->Meta->Id == "bomb") << "a bomb is still at " << x << ",4";
    }
}

// A picture of a level goes through the player's map but never writes the player's profile: the
// game plays on a copy, which is gone afterwards.
TEST_F(ScreenshotTest, TheGivenStorageIsReadButNeverWritten) {
    testsupport::TempDir storage;
    const std::string profile = R"({"LevelIndex": 7, "Inventory": [{"Id": "coins", "Count": 1234}, {"Id": "hearts", "Count": 3}]})";
    eng::Storage::AtomicWrite(storage.Path() / "profile.json", profile);
    m2::AppOptions app;
    app.StorageRoot = storage.Path();
    fs::path copy;
    {
        m2::ScreenshotSession s(Options(3), app);
        copy = s.StorageFolder();
        s.Start();
        ASSERT_TRUE(s.Game().Game().LevelRunning());
        const m2::Config& config = *s.Game().Game().Config;
        EXPECT_EQ(config.Profile.LevelIndex, 2);
        EXPECT_EQ(config.ResourceCount("coins"), 1234);
        EXPECT_EQ(config.ResourceCount("hearts"), 2);  // the heart a start from the map costs
        s.RunFor(2);
    }
    EXPECT_EQ(eng::Storage::ReadText(storage.Path() / "profile.json"), profile);
    EXPECT_FALSE(fs::exists(storage.Path() / "profile.json.bak"));
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
