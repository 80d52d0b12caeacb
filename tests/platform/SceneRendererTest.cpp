/*
 * Builds small scenes, has the engine draw them, and compares single pixels or pixel counts with
 * colours worked out by hand. Most tests place objects through the fixture's helpers, call
 * RenderAll, turn world points into pixels with ScreenOf and judge them with Near. World and
 * canvas y run up while pixel y runs down, so canvas height y becomes row 1920 - y on the 1080 x
 * 1920 frame. Camera and scene must be set before rendering. RenderAll hands back the same
 * renderer when called again, so a frame has to be read before the next one is drawn.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/ClipBox.h"
#include "engine/Error.h"
#include "engine/SortingLayers.h"

namespace platformtest {
namespace {

using eng::SortingLayers;
using eng::Vec3;

// Adds no state of its own; it gives these tests their own suite name on top of the shared
// fixture.
class SceneRendererTest : public RenderFixture {};

TEST_F(SceneRendererTest, WorldSpritesLandOnTheirCellsThroughTheCamera) {
    // A 9 x 9 board: cell (x, y) stands at (x, -y); the camera looks at its centre.
    E().MainCamera().Position = {4, -4, -10};
    E().MainCamera().OrthographicSize = 6;
    AddSprite(Solid("red", kRed), {2, -3, 0});
    AddSprite(Solid("blue", kBlue), {6, -1, 0});
    auto& out = RenderAll();
    const float cell = E().MainCamera().PixelsPerUnit();  // one 100 px sprite at 100 px per unit is one cell
    for (auto [world, colour] : {std::pair{Vec3{2, -3, 0}, kRed}, std::pair{Vec3{6, -1, 0}, kBlue}}) {
        auto s = ScreenOf(world);
        EXPECT_TRUE(Near(out.Pixel(s.x, s.y), colour)) << Show(out.Pixel(s.x, s.y));
        // The sprite reaches half a cell from its centre, so 0.45 is just within its edge and 0.55
        // just past it. The pair pins the drawn size to about a tenth of a cell as well as the
        // place.
        int inside = static_cast<int>(cell * 0.45f), outside = static_cast<int>(cell * 0.55f);
        // Subtracting from y moves up the picture, so this probe sits near the top right corner.
        EXPECT_TRUE(Near(out.Pixel(s.x + inside, s.y - inside), colour));
        EXPECT_TRUE(Near(out.Pixel(s.x + outside, s.y), kBackground)) << Show(out.Pixel(s.x + outside, s.y));
        EXPECT_TRUE(Near(out.Pixel(s.x, s.y - outside), kBackground));
    }
    // Neighbouring cells hold nothing.
    auto empty = ScreenOf({3, -3, 0});
    EXPECT_TRUE(Near(out.Pixel(empty.x, empty.y), kBackground));
}

// A piece dropping in is hidden above the edge its box names, with everything under it, until
// the box's time is over.
TEST_F(SceneRendererTest, AClipBoxHidesWhatIsAboveItsEdgeUntilItsTime) {
    eng::GameObject* piece = E().CreateObject("piece");
    piece->LocalPosition = {0, 0, 0};
    AddSprite(Solid("red", kRed), {0, 0, 0}, 0, 0, piece);
    auto* box = piece->AddComponent<eng::ClipBox>();
    box->Max.y = 0;  // the piece's centre line
    // The limit is a moment on the engine's clock, not a duration, hence the current time plus
    // half a second.
    box->Until = E().Time() + 0.5;
    // The child spans x -0.3 to 0.7 and y -0.2 to 0.8, so it crosses the clip edge at y 0 and has
    // a part on either side of it.
    AddSprite(Solid("blue", kBlue), {0.2f, 0.3f, 0}, 0, 1, piece);  // a child drawn over the piece
    // The interface is drawn after the piece and is not clipped by its box.
    eng::GameObject* bar = UiRect(MakeCanvas(), "TopBar", {0.5f, 1}, {0, -100}, {1080, 200});
    bar->AddComponent<eng::SpriteRenderer>()->Tint = {0, 1, 0, 1};
    const float quarter = E().MainCamera().PixelsPerUnit() * 0.25f;
    const auto centre = ScreenOf({0, 0, 0});
    // x -0.4 lies in the piece, which starts at -0.5, but left of the child, which starts at -0.3.
    const auto left = ScreenOf({-0.4f, 0, 0});  // clear of the child

    auto& clipped = RenderAll();
    EXPECT_TRUE(Near(clipped.Pixel(left.x, left.y + quarter), kRed)) << "below the edge the piece shows";
    EXPECT_TRUE(Near(clipped.Pixel(left.x, left.y - quarter), kBackground)) << Show(clipped.Pixel(left.x, left.y - quarter));
    // This point is x 0.25, y 0.5 in the world: inside the child and above the edge. The next
    // probe, at y -0.125, is in the child's part below the edge.
    EXPECT_TRUE(Near(clipped.Pixel(centre.x + quarter, centre.y - 2 * quarter), kBackground)) << "the child is clipped too";
    EXPECT_TRUE(Near(clipped.Pixel(centre.x + quarter, centre.y + quarter / 2), kBlue));
    // The bar fills the top 200 rows, far above the clip edge, so it would vanish if the box's
    // clipping were still in force when the interface is drawn.
    EXPECT_TRUE(Near(clipped.Pixel(540, 100), kGreen)) << Show(clipped.Pixel(540, 100));

    // 0.6 s carries the clock past the 0.5 s limit. The clipped frame has been read by now, as the
    // next render replaces it.
    Runner().RunFor(0.6);
    auto& whole = RenderAll();
    EXPECT_TRUE(Near(whole.Pixel(left.x, left.y - quarter), kRed)) << "after its time the box clips nothing";
    EXPECT_TRUE(Near(whole.Pixel(centre.x + quarter, centre.y - 2 * quarter), kBlue));
}

// Several stacks are drawn side by side in one frame, and the pixel at the middle of each tells
// which entry ended up on top.
TEST_F(SceneRendererTest, LayerThenOrderThenSceneOrderDecideWhatIsOnTop) {
    const int bg = SortingLayers::IdOf("bg"), bubbles = SortingLayers::IdOf("bubbles"), def = 0;
    struct Entry {
        int layer, order;
        Rgba colour;
    };
    struct Case {
        const char* why;
        std::vector<Entry> stack;  // in scene order
        Rgba top;
    };
    // The losing entry is given an advantage by the weaker rules. In the first case blue has the
    // higher order, 50 against 0, and also comes later in the scene, yet its earlier layer puts it
    // underneath.
    const std::vector<Case> cases = {
        {"a later layer wins over a higher order", {{def, 0, kRed}, {bg, 50, kBlue}}, kRed},
        {"a higher order wins within a layer", {{def, 5, kRed}, {def, 0, kBlue}}, kRed},
        {"equal sorting keeps scene order", {{def, 0, kRed}, {def, 0, kBlue}}, kBlue},
        {"bubbles draw over the default layer", {{bubbles, -3, kGreen}, {def, 100, kRed}}, kGreen},
    };
    std::vector<eng::GameObject*> roots;
    for (size_t i = 0; i < cases.size(); ++i) {
        eng::GameObject* root = E().CreateObject("case");
        // Stacks stand at x -2.1, -0.7, 0.7 and 2.1. Sprites one unit wide therefore leave 0.4
        // units between neighbours.
        root->LocalPosition = {-2.1f + 1.4f * i, 0, 0};
        for (const Entry& e : cases[i].stack) {
            // The index and the colour together give each sprite a name of its own, since the
            // colours within one stack differ.
            std::string name = std::to_string(i);
            name += Show(e.colour);
            const eng::Sprite* s = Solid(name, e.colour);
            AddSprite(s, {0, 0, 0}, e.layer, e.order, root);
        }
    }
    auto& out = RenderAll();
    for (size_t i = 0; i < cases.size(); ++i) {
        auto s = ScreenOf({-2.1f + 1.4f * i, 0, 0});
        EXPECT_TRUE(Near(out.Pixel(s.x, s.y), cases[i].top)) << cases[i].why << ": " << Show(out.Pixel(s.x, s.y));
    }
}

TEST_F(SceneRendererTest, TintMultipliesAndAlphaBlendsOverWhatIsBehind) {
    const eng::Sprite* white = Solid("white", kWhite);
    AddSprite(white, {-2, 0, 0})->Tint = {1, 0.5f, 0, 1};
    // White at half alpha over the backdrop should come out halfway between the two.
    AddSprite(white, {0, 0, 0})->Tint = {1, 1, 1, 0.5f};
    // With alpha 0 the green must leave no trace, so the backdrop is expected at this place.
    AddSprite(white, {2, 0, 0})->Tint = {0, 1, 0, 0};
    auto& out = RenderAll();
    auto a = ScreenOf({-2, 0, 0}), b = ScreenOf({0, 0, 0}), c = ScreenOf({2, 0, 0});
    EXPECT_TRUE(Near(out.Pixel(a.x, a.y), {255, 128, 0, 255})) << Show(out.Pixel(a.x, a.y));
    // The numbers 26, 31 and 51 stand for the backdrop's channels; averaged with 255 they give
    // 140, 143 and 153.
    Rgba half{static_cast<uint8_t>((255 + 26) / 2), static_cast<uint8_t>((255 + 31) / 2), static_cast<uint8_t>((255 + 51) / 2), 255};
    EXPECT_TRUE(Near(out.Pixel(b.x, b.y), half)) << Show(out.Pixel(b.x, b.y));
    EXPECT_TRUE(Near(out.Pixel(c.x, c.y), kBackground)) << Show(out.Pixel(c.x, c.y));
}

TEST_F(SceneRendererTest, FlipRotationAndScaleMoveTheSpritesHalves) {
    // Red on the left half, blue on the right.
    const eng::Sprite* halves = MakeSprite("halves", 100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
    // A quarter unit is the middle of either half of a sprite one unit wide, well away from the
    // seam between the colours.
    const int off = static_cast<int>(E().MainCamera().PixelsPerUnit() * 0.25f);
    struct Case {
        const char* why;
        bool flipX;
        float rotation;
        Vec3 scale;
        // Expected colours left, right, above and below the centre (a quarter unit away).
        Rgba left, right, above, below;
    };
    // A colour left as {} has alpha 0 and its check is skipped. Unturned, the points above and
    // below the centre fall on the red and blue seam, where no colour can be promised. A quarter
    // turn counter-clockwise carries the right half to the top, so blue is expected above.
    const std::vector<Case> cases = {
        {"as drawn", false, 0, {1, 1, 1}, kRed, kBlue, {}, {}},
        {"flipped", true, 0, {1, 1, 1}, kBlue, kRed, {}, {}},
        {"turned a quarter counter-clockwise", false, 90, {1, 1, 1}, {}, {}, kBlue, kRed},
        {"mirrored by a negative scale", false, 0, {-1, 1, 1}, kBlue, kRed, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh scene; otherwise the sprites of earlier cases would still
        // stand at the same spot. The two-coloured picture is made once and used again after each
        // restart.
        Restart();
        auto* r = AddSprite(halves, {0, 0, 0});
        r->FlipX = c.flipX;
        r->Owner()->LocalRotation = c.rotation;
        r->Owner()->LocalScale = c.scale;
        auto& out = RenderAll();
        auto s = ScreenOf({0, 0, 0});
        if (c.left.a) {
            EXPECT_TRUE(Near(out.Pixel(s.x - off, s.y), c.left)) << c.why;
        }
        if (c.right.a) {
            EXPECT_TRUE(Near(out.Pixel(s.x + off, s.y), c.right)) << c.why;
        }
        if (c.above.a) {
            EXPECT_TRUE(Near(out.Pixel(s.x, s.y - off), c.above)) << c.why << Show(out.Pixel(s.x, s.y - off));
        }
        if (c.below.a) {
            EXPECT_TRUE(Near(out.Pixel(s.x, s.y + off), c.below)) << c.why;
        }
    }
    // A wider scale reaches where the plain sprite does not.
    Restart();
    AddSprite(halves, {0, 0, 0})->Owner()->LocalScale = {2, 1, 1};
    auto& out = RenderAll();
    // x 0.8 is beyond the plain sprite's edge at 0.5 but inside the doubled one's at 1.
    auto s = ScreenOf({0.8f, 0, 0});
    EXPECT_TRUE(Near(out.Pixel(s.x, s.y), kBlue));
}

TEST_F(SceneRendererTest, SlicedSpritesKeepTheirBordersAndFillShowsTheLeftPart) {
    // 30 px with a 10 px black frame around a white middle.
    eng::Sprite* framed = const_cast<eng::Sprite*>(MakeSprite("framed", 30, 30, [](int x, int y) {
        return (x < 10 || y < 10 || x >= 20 || y >= 20) ? kBlack : kWhite;
    }));
    // The borders are in sprite pixels and must be set before the frame is drawn.
    framed->BorderL = framed->BorderB = framed->BorderR = framed->BorderT = 10;
    auto* r = AddSprite(framed, {0, 2, 0});
    r->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    // Ten times the picture's natural width of 0.3 units. Plain stretching would make the frame 1
    // unit wide and turn the probe 0.2 units in from the edge black.
    r->Size = {3, 1};
    auto* bar = AddSprite(Solid("bar", kGreen), {0, -2, 0});
    bar->Size = {2, 0.5f};
    // The bar runs from x -1 to 1, so a quarter of it ends at -0.5. The probes at -0.55 and -0.4
    // stand on either side of that end.
    bar->FillAmount = 0.25f;
    auto& out = RenderAll();
    const float ppu = E().MainCamera().PixelsPerUnit();
    auto left = ScreenOf({-1.5f, 2, 0});
    // The frame stays 10 sprite pixels (0.1 units) wide however far the sprite stretches.
    EXPECT_TRUE(Near(out.Pixel(left.x + static_cast<int>(0.05f * ppu), left.y), kBlack));
    EXPECT_TRUE(Near(out.Pixel(left.x + static_cast<int>(0.2f * ppu), left.y), kWhite))
        << Show(out.Pixel(left.x + static_cast<int>(0.2f * ppu), left.y));
    auto mid = ScreenOf({0, 2, 0});
    EXPECT_TRUE(Near(out.Pixel(mid.x, mid.y), kWhite));

    for (auto [x, shown] : {std::pair{-0.9f, true}, std::pair{-0.55f, true}, std::pair{-0.4f, false}, std::pair{0.5f, false}}) {
        auto p = ScreenOf({x, -2, 0});
        EXPECT_EQ(Near(out.Pixel(p.x, p.y), kGreen), shown) << "fill at x=" << x;
    }
}

TEST_F(SceneRendererTest, AFadedBottomRampsFromWhatIsBehindUpToTheFullPicture) {
    auto* r = AddSprite(Solid("fading", kGreen), {0, 0, 0});
    r->Size = {2, 2};
    // The picture spans y -1 to 1 and the fade takes its lowest unit, so the share shown at height
    // y is y + 1 until it reaches 1 at y 0. At y -0.75 that is 0.25.
    r->FadeBottom = 1;  // the lower half of the picture
    auto& out = RenderAll();
    // How far the pixel has gone from the background to the picture's green.
    auto share = [&](float y) {
        const auto p = ScreenOf({0, y, 0});
        return (out.Pixel(p.x, p.y).g - kBackground.g) / static_cast<float>(kGreen.g - kBackground.g);
    };
    struct Case {
        float Y, Share;
    };
    for (const Case& c : {Case{-0.95f, 0.05f}, Case{-0.75f, 0.25f}, Case{-0.5f, 0.5f}, Case{-0.25f, 0.75f}, Case{0.2f, 1}, Case{0.9f, 1}})
        EXPECT_NEAR(share(c.Y), c.Share, 0.04) << "at y " << c.Y;
    // Below the picture's lower edge at -1 the fade must not spill out.
    const auto below = ScreenOf({0, -1.1f, 0});
    EXPECT_TRUE(Near(out.Pixel(below.x, below.y), kBackground));
}

TEST_F(SceneRendererTest, SlicesAndNeighbouringTilesMeetWithoutGaps) {
    eng::Sprite* plain = const_cast<eng::Sprite*>(Solid("plain", kWhite, 30));
    // The borders cut an all-white picture into nine slices, so a gap between two of them shows as
    // a pixel that is not white.
    plain->BorderL = plain->BorderB = plain->BorderR = plain->BorderT = 10;
    auto* panel = AddSprite(plain, {0.123f, 1.37f, 0});
    panel->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    // Half the size is 1.185 by 0.565 units. The scans reach 1.1 and 0.5 from the centre, so they
    // cross the inner seams without touching the outer edge.
    panel->Size = {2.37f, 1.13f};
    // A row of tiles at a scale that puts their shared edges between pixels.
    E().MainCamera().OrthographicSize = 5.37f;
    // The centres are one unit apart and the tiles one unit wide, covering x -2 to 2. The scan
    // from -1.9 to 1.9 crosses the shared edges at -1, 0 and 1.
    for (int i = 0; i < 4; ++i) AddSprite(Solid("tile" + std::to_string(i), kWhite), {-1.5f + i, -1.5f, 0});
    auto& out = RenderAll();
    auto a = ScreenOf({0.123f - 1.1f, 1.37f, 0}), b = ScreenOf({0.123f + 1.1f, 1.37f, 0});
    EXPECT_EQ(CountPixels(out, a.x, a.y, b.x, a.y + 1, [](Rgba c) { return !Near(c, kWhite); }), 0);
    // The upper point comes first because it has the smaller pixel row, as the count needs its
    // start before its end.
    auto top = ScreenOf({0.123f, 1.37f + 0.5f, 0}), bottom = ScreenOf({0.123f, 1.37f - 0.5f, 0});
    EXPECT_EQ(CountPixels(out, top.x, top.y, top.x + 1, bottom.y, [](Rgba c) { return !Near(c, kWhite); }), 0);
    auto l = ScreenOf({-1.9f, -1.5f, 0}), r = ScreenOf({1.9f, -1.5f, 0});
    EXPECT_EQ(CountPixels(out, l.x, l.y, r.x, l.y + 1, [](Rgba c) { return !Near(c, kWhite); }), 0);
}

TEST_F(SceneRendererTest, InterfaceButtonAndLabelDrawOverTheWorld) {
    auto* world = AddSprite(Solid("red", kRed), {0, 0, 0});
    // Large enough to fill the whole view, so the interface has something to cover wherever it is
    // drawn.
    world->Size = {40, 40};
    eng::GameObject* canvas = MakeCanvas();
    // Anchored to the middle of the bottom edge, the button covers columns 340 to 740 and rows
    // 1645 to 1795.
    eng::GameObject* button = UiRect(canvas, "PlayButton", {0.5f, 0}, {0, 200}, {400, 150});
    auto* panel = button->AddComponent<eng::SpriteRenderer>();
    panel->Tint = {0, 1, 0, 1};  // an image without a sprite is a plain panel
    button->AddComponent<eng::Button>();
    eng::GameObject* label = E().CreateObject("Text", button);
    // Anchors at opposite corners with no offset or extra size stretch the label over the whole
    // button.
    label->AddComponent<eng::RectTransform>()->Set({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* text = label->AddComponent<eng::Text>();
    text->Value = "OK";
    text->FontSize = 90;
    text->Bold = true;

    auto& out = RenderAll();
    // Canvas y runs up from the bottom: the button's centre is 200 px above the bottom edge.
    EXPECT_TRUE(Near(out.Pixel(360, 1920 - 200), kGreen)) << Show(out.Pixel(360, 1720));
    EXPECT_TRUE(Near(out.Pixel(540, 1500), kRed));
    auto white = [](Rgba c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    int inLabel = CountPixels(out, 440, 1645, 640, 1795, white);
    EXPECT_GT(inLabel, 500) << "the label's glyphs";
    EXPECT_EQ(CountPixels(out, 340, 1645, 420, 1795, white), 0) << "the label is centred";
    // The button takes the click at the place it is drawn.
    EXPECT_EQ(eng::Input::HitTest(E().Root(), {540, 200}), button);
}

TEST_F(SceneRendererTest, LabelsColourTheirTaggedRunsAndSetCyrillic) {
    eng::GameObject* canvas = MakeCanvas();
    // Places a left-aligned label 500 px wide and 140 px high, centred on pos. At x 300 its text
    // starts at column 50.
    auto label = [&](const char* name, eng::Vec2 pos, const std::string& value) {
        eng::GameObject* o = UiRect(canvas, name, {0, 0}, pos, {500, 140});
        auto* t = o->AddComponent<eng::Text>();
        t->Value = value;
        t->FontSize = 100;
        t->Alignment = eng::Text::Align::Left;
        return t;
    };
    label("tagged", {300, 1600}, "<color=#ff0000>MM</color>MM");
    label("ru1", {300, 1300}, "Жук");
    label("ru2", {300, 1000}, "Дом");
    auto& out = RenderAll();
    auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto white = [](Rgba c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    // The tagged run sits on the left of the label, the rest on the right.
    int y0 = 1920 - 1670, y1 = 1920 - 1530;
    EXPECT_GT(CountPixels(out, 50, y0, 210, y1, red), 300);
    EXPECT_EQ(CountPixels(out, 50, y0, 210, y1, white), 0);
    // The red and white windows leave some slack between columns 210 and 260, so the exact width
    // of the letters does not matter.
    EXPECT_GT(CountPixels(out, 230, y0, 450, y1, white), 300);
    EXPECT_EQ(CountPixels(out, 260, y0, 450, y1, red), 0);
    // Two different Cyrillic words give different glyphs (missing glyphs would draw equal boxes).
    int differing = 0, inked = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 50; x < 550; ++x) {
            // Compares the two labels at equal offsets from their own top edges, rows 550 and 850.
            // Both words have three letters, so equal boxes in place of glyphs would leave no
            // difference at all.
            bool a = white(out.Pixel(x, 1920 - 1370 + y)), b = white(out.Pixel(x, 1920 - 1070 + y));
            inked += a ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
    EXPECT_GT(inked, 500);
    EXPECT_GT(differing, 300);
}

TEST_F(SceneRendererTest, LongLabelsWrapAndShrinkInsideTheirRectangle) {
    eng::GameObject* canvas = MakeCanvas();
    const std::string longText = "A rather long sentence that cannot fit on one line";
    eng::GameObject* shrink = UiRect(canvas, "shrink", {0, 0}, {540, 1700}, {300, 80});
    auto* a = shrink->AddComponent<eng::Text>();
    a->Value = longText;
    a->FontSize = 60;
    eng::GameObject* wrap = UiRect(canvas, "wrap", {0, 0}, {540, 1000}, {300, 700});
    auto* b = wrap->AddComponent<eng::Text>();
    b->Value = longText;
    b->FontSize = 50;
    b->Wrap = true;
    // Shrinking is on unless turned off, as the first label relies on. Without it this one can
    // stay inside its width only by breaking lines.
    b->AutoShrink = false;
    auto& out = RenderAll();
    // The limit is lower than in the other label tests so that the soft edges of small letters
    // count as ink too.
    auto white = [](Rgba c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    // Shrunk: every glyph inside 390..690 x 180..260 (screen), nothing beside it.
    EXPECT_GT(CountPixels(out, 390, 180, 690, 260, white), 100);
    EXPECT_EQ(CountPixels(out, 0, 150, 388, 290, white) + CountPixels(out, 692, 150, 1080, 290, white), 0);
    // Wrapped: several lines, all within the 300 px width.
    int lines = 0;
    bool inLine = false;
    // Rows 570 to 1270, the height of the wrapped label's rectangle. A line is counted where ink
    // follows a blank row, so a tall line counts once.
    for (int y = 920 - 350; y < 920 + 350; ++y) {
        bool ink = CountPixels(out, 390, y, 690, y + 1, white) > 0;
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    EXPECT_GE(lines, 4);
    EXPECT_EQ(CountPixels(out, 0, 570, 388, 1270, white) + CountPixels(out, 692, 570, 1080, 1270, white), 0);
}

TEST_F(SceneRendererTest, ClippingRectanglesHideWhatSpillsOut) {
    eng::GameObject* canvas = MakeCanvas();
    eng::GameObject* view = UiRect(canvas, "ScrollView", {0, 0}, {540, 960}, {200, 200});
    // The view covers columns 440 to 640 while its content reaches from 140 to 940. Columns 660
    // and 300 are thus within the content but outside the view.
    view->GetComponent<eng::RectTransform>()->ClipChildren = true;
    eng::GameObject* content = UiRect(view, "Content", {0.5f, 0.5f}, {0, 0}, {800, 100});
    content->AddComponent<eng::SpriteRenderer>()->Tint = {0, 1, 0, 1};
    auto& out = RenderAll();
    EXPECT_TRUE(Near(out.Pixel(540, 960), kGreen));
    EXPECT_TRUE(Near(out.Pixel(630, 960), kGreen));
    EXPECT_TRUE(Near(out.Pixel(660, 960), kBackground)) << Show(out.Pixel(660, 960));
    EXPECT_TRUE(Near(out.Pixel(300, 960), kBackground));
}

TEST_F(SceneRendererTest, OddOutputsAreLetterboxedToThePortraitCanvas) {
    AddSprite(Solid("red", kRed), {0, 0, 0});
    auto& out = Out(1000, 1000);
    out.Render(E());
    const auto& box = out.Scene().Viewport();
    // The height is the tighter side: 1000 / 1920 is about 0.52, which makes the canvas 562.5 px
    // wide and leaves 218.75 px for a bar on either side.
    EXPECT_NEAR(box.Scale, 1000.0f / 1920, 1e-4);
    EXPECT_NEAR(box.OffsetX, 218, 1);
    EXPECT_TRUE(Near(out.Pixel(500, 500), kRed));
    EXPECT_TRUE(Near(out.Pixel(100, 500), kBlack)) << "bar";
    EXPECT_TRUE(Near(out.Pixel(900, 500), kBlack)) << "bar";
    EXPECT_TRUE(Near(out.Pixel(230, 20), kBackground)) << "canvas";
    // The sprite keeps its shape: one unit is as wide as it is high.
    auto red = [](Rgba c) { return c.r > 200 && c.g < 50; };
    // End coordinates are exclusive, so these count the red pixels in a single row and a single
    // column through the centre.
    int w = CountPixels(out, 0, 500, 1000, 501, red), h = CountPixels(out, 500, 0, 501, 1000, red);
    EXPECT_NEAR(w, h, 2);
    EXPECT_NEAR(w, 100, 3);
}

TEST_F(SceneRendererTest, MissingArtShowsAPlaceholderAndWarnsOnce) {
    // The scene is given the address of this local, so it has to live through both renders.
    eng::Sprite ghost;
    ghost.Name = "ghost";
    ghost.Path = (_files.Path() / "no_such_file.png").string();
    ghost.Width = ghost.Height = 100;
    AddSprite(&ghost, {0, 0, 0});
    // An extra frame, so that a warning repeated for each frame would be counted twice below.
    RenderAll();
    auto& out = RenderAll();
    // The window holds 180 x 180 = 32400 pixels and lies within the sprite. Just over 5000 must be
    // magenta, so the placeholder may contain other colours as well.
    int magenta = CountPixels(out, 450, 870, 630, 1050, [](Rgba c) { return c.r > 240 && c.g < 20 && c.b > 240; });
    EXPECT_GT(magenta, 5000);
    int warnings = 0;
    for (const auto& [level, m] : LogEntries())
        if (level == eng::LogLevel::Warning && m.find("no_such_file.png") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(SceneRendererTest, ParticlesDrawWhereTheyAre) {
    eng::GameObject* fx = E().CreateObject("burst");
    fx->LocalPosition = {1, 1, 0};
    auto* burst = fx->AddComponent<eng::ParticleBurst>();
    burst->Count = 20;
    burst->StartSize = 0.5f;
    burst->Play();
    auto& out = RenderAll();
    auto s = ScreenOf({1, 1, 0});
    // The wider tolerance makes the check stricter here: a pixel barely different from the
    // backdrop does not count as a particle.
    EXPECT_FALSE(Near(out.Pixel(s.x, s.y), kBackground, 10));
    auto far = ScreenOf({-2, -2, 0});
    EXPECT_TRUE(Near(out.Pixel(far.x, far.y), kBackground));
    EXPECT_EQ(out.Scene().LastStats().Particles, 20);
}

// Small images share an atlas page: a scene of many different sprites goes to the renderer in a
// few calls, yet every sprite shows only its own pixels, even blown up far past its size. A
// screen-sized image keeps a texture of its own, and a label between sprites only splits the
// run there.
TEST_F(SceneRendererTest, SmallSpritesShareATextureAndShowOnlyTheirOwnPixels) {
    const Rgba colours[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<std::pair<eng::Vec3, Rgba>> placed;
    // Four columns and six rows of pictures 4 to 6 px wide. Pictures made one after another differ
    // in colour, so one that takes pixels from the next would show it.
    for (int i = 0; i < 24; ++i) {
        const Rgba c = colours[i % 4];
        const eng::Sprite* s = MakeSprite("small" + std::to_string(i), 4 + i % 3, 4, [c](int, int) { return c; });
        const eng::Vec3 at{-2.1f + (i % 4) * 1.4f, 3.6f - (i / 4) * 1.3f, 0};
        AddSprite(s, at)->Size = {1.2f, 1.2f};  // some 25 times the image
        placed.push_back({at, c});
    }
    // A large image, behind the others and far from them.
    const eng::Sprite* big = MakeSprite("big", 1100, 1100, [](int x, int) { return x < 550 ? kBlack : kWhite; });
    // It spans y -4.7 to -4.1, below the lowest small sprite, which ends at -3.5. Order -1 has it
    // drawn first, so it does not break the run of small ones.
    AddSprite(big, {0, -4.4f, 0}, 0, -1)->Size = {4, 0.6f};
    auto& out = RenderAll();
    for (const auto& [at, c] : placed) {
        // Just inside each corner the sprite is its own colour.
        for (float dx : {-0.57f, 0.57f})
            for (float dy : {-0.57f, 0.57f}) {
                // 0.57 of the half size 0.6 falls in the outer half of the picture's edge pixel,
                // where smoothed sampling would mix in whatever lies next to it on the page.
                auto p = ScreenOf({at.x + dx, at.y + dy, 0});
                EXPECT_TRUE(Near(out.Pixel(p.x, p.y), c, 6)) << "sprite at " << at.x << "," << at.y << " shows " << Show(out.Pixel(p.x, p.y));
            }
    }
    auto left = ScreenOf({-1.5f, -4.4f, 0}), right = ScreenOf({1.5f, -4.4f, 0});
    EXPECT_TRUE(Near(out.Pixel(left.x, left.y), kBlack)) << Show(out.Pixel(left.x, left.y));
    EXPECT_TRUE(Near(out.Pixel(right.x, right.y), kWhite)) << Show(out.Pixel(right.x, right.y));
    const auto& stats = out.Scene().LastStats();
    EXPECT_EQ(stats.Sprites, 25);
    EXPECT_EQ(stats.Draws, 2) << "the large image, then every small one in one call";
    EXPECT_EQ(out.Scene().Textures().Atlas().Pages(), 1);

    eng::GameObject* label = E().CreateObject("label");
    label->LocalPosition = {0, 0, 0};
    auto* t = label->AddComponent<eng::Text>();
    t->Value = "12";
    // Order 1 puts the label after the small sprites and before the red one added next. That
    // sprite cannot join the earlier run without being drawn under the label, which makes the
    // fourth call.
    t->SortingOrder = 1;
    AddSprite(Solid("above", kRed, 8), {0, 0, 0}, 0, 2);
    RenderAll();
    EXPECT_EQ(out.Scene().LastStats().Draws, 4) << "large image, small ones, the label, the sprite above it";
}

TEST_F(SceneRendererTest, FramesAreWrittenAsPng) {
    AddSprite(Solid("blue", kBlue), {0, 0, 0});
    auto& out = RenderAll();
    auto file = _files.Path() / "frame.png";
    out.SavePng(file);
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr);
    // This format fixes the byte order as red, green, blue, alpha on any machine, which the byte
    // reads below depend on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 1080);
    EXPECT_EQ(rgba->h, 1920);
    // The centre pixel. Rows are stepped by pitch because a surface may pad them beyond four bytes
    // per pixel.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 960 * rgba->pitch + 540 * 4;
    EXPECT_TRUE(Near({p[0], p[1], p[2], p[3]}, kBlue));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // A picture that cannot be written must be reported as an error, and the absent folder is not
    // created on the way.
    EXPECT_THROW(out.SavePng(_files.Path() / "missing_dir" / "x.png"), eng::Error);
}

}  // namespace
}  // namespace platformtest
