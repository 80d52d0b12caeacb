/*
 * Draws the game's sprites in code, each from its name alone. DrawSprite looks for the first
 * recipe whose pattern matches the whole name, matches again to collect the captured parts
 * (colour, stage, variant) and hands them to that recipe's draw function. A picture is built on a
 * Canvas from back to front: shapes are functions that are negative inside, paints are functions
 * from a point to a colour, and Place carries both through the same transform. Scatter comes from
 * a hash of fixed numbers, so a name gives the same picture on each run. The recipe and palette
 * tables are built on first use and then shared; a name or colour they don't know ends in an
 * exception.
 */
#include "Art.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace artgen {
namespace {

constexpr float kPi = 3.14159265358979f;
// The parentheses are part of the string, so a pattern that embeds it gains a capture group and
// the groups after it move up by one. The colours must stay the same as in PieceColours() and
// PaletteOf(), because the captured text is passed on to them.
const std::string kColours = "(red|green|blue|yellow|orange|violet)";

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Shifts and multiplications spread a change in one input bit over the whole word. It has no
// state, so equal input gives equal output; zero stays zero.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// The products wrap around in unsigned arithmetic (the same bits the art has always been drawn
// from): in int they would overflow.
float Hash01(int a, int b, int seed = 0) {
    // The different multipliers keep (1, 2) and (2, 1) apart, and the seed gives independent
    // values for the same pair. The low 16 bits divided by 65535 give a value from 0 to 1 with
    // both ends possible; Hash01(0, 0) is exactly 0.
    return (Hash(static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u ^ static_cast<uint32_t>(seed) * 83492791u) &
            0xFFFF) / 65535.0f;
}
// The hue runs round the colour wheel once per unit, and floor wraps it, so -0.25 is the same as
// 0.75. The three ramps are clipped to 0..1 and then lifted towards white as s falls. With h = 0
// and the defaults, red is 1 while green and blue are 1 - 0.75 = 0.25.
Col Hue(float h, float s = 0.75f, float v = 1) {
    h = h - std::floor(h);
    float r = std::abs(h * 6 - 3) - 1, g = 2 - std::abs(h * 6 - 2), b = 2 - std::abs(h * 6 - 4);
    auto f = [&](float c) { return v * (1 - s + s * Clamp01(c)); };
    return {f(r), f(g), f(b), 1};
}

const Col kInk = Hex(0x1B2340);    // outlines of non-piece art
const Col kWhite(1, 1, 1, 1);
const Col kShadow(0.02f, 0.03f, 0.08f, 1);

// A canvas whose units run ±1 across the shorter side.
Canvas UnitCanvas(int w = 128, int h = 128) { return Canvas(w, h, std::min(w, h) / 2.0f); }
// Copies the pixels out of the canvas. Board art keeps the default of 128, the side of a unit
// canvas, while most interface art passes 100. Border is left as it is, so callers that need one
// set it on the returned sprite.
Sprite Finish(Canvas& c, float ppu = 128) {
    Sprite s;
    s.Img = c.Img();
    s.Ppu = ppu;
    return s;
}

// ---- the piece shapes: each colour has its own silhouette -------------------------------

Sdf HeartShape() {
    // A closed curve sampled at 96 points, 3.75 degrees apart. It is 16 units wide to either side,
    // so the factor 0.048 brings x to about ±0.77. The lowest point, y = -17 at half a turn, lands
    // at -17 * 0.048 + 0.08 = -0.736.
    std::vector<V> pts;
    for (int i = 0; i < 96; ++i) {
        float t = i * 2 * kPi / 96;
        // The exponent is a whole number, so pow accepts a negative sine and keeps its sign; that
        // gives the left half of the heart.
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({x * 0.048f, y * 0.048f + 0.08f});
    }
    return Offset(Polygon(pts), 0.02f);
}
Sdf LeafShape() {
    // The overlap of two circles set 0.5 to either side is a lens with pointed ends: 1.08 - 0.5 =
    // 0.58 to each side and about 0.96 up and down, before scaling by 0.9. The turn of -40 degrees
    // leans it to the right.
    Sdf lens = Intersect(Circle({-0.5f, 0}, 1.08f), Circle({0.5f, 0}, 1.08f));
    return Turn(Scale(lens, 0.9f), -40);
}
Sdf DropShape() {
    Sdf ball = Circle({0, -0.2f}, 0.6f);
    // The lower corners of the tip lie about 0.49 from the ball's centre, inside its radius of
    // 0.6, so they don't show. The smooth union then rounds the place where the sides meet the
    // ball.
    Sdf tip = Polygon({{0, 0.9f}, {0.42f, 0.05f}, {-0.42f, 0.05f}});
    return SmoothUnion(ball, Offset(tip, 0.02f), 0.18f);
}
// Growing the outline by 0.08 also rounds the five points, so the star reads as a soft piece and
// reaches a little beyond 0.8.
Sdf StarShape() { return Offset(Polygon(StarPoints(5, 0.8f, 0.4f)), 0.08f); }
Sdf CircleShape() { return Circle({0, -0.02f}, 0.78f); }
Sdf DiamondShape() { return Offset(Polygon({{0, 0.8f}, {0.66f, 0}, {0, -0.8f}, {-0.66f, 0}}), 0.08f); }

// Whatever isn't one of the five tested names gets the diamond, violet included. This function
// therefore doesn't reject a bad colour; PaletteOf does that, and DrawPiece calls it first.
Sdf PieceShape(const std::string& colour) {
    if (colour == "red") return HeartShape();
    if (colour == "green") return LeafShape();
    if (colour == "blue") return DropShape();
    if (colour == "yellow") return StarShape();
    if (colour == "orange") return CircleShape();
    return DiamondShape();
}

// Small marks inside a piece that keep the shapes apart even in grey.
void PieceDetail(Canvas& c, const std::string& colour, const Palette& p, const Xf& xf) {
    if (colour == "green") {
        // The veins use the same -40 degrees as LeafShape. The two angles must change together, or
        // the veins would cross the leaf at a slant. Red, blue and yellow pieces get no mark here.
        c.Fill(Place(Turn(Segment({0, -0.62f}, {0, 0.62f}, 0.035f), -40), xf), p.dark, 0.55f);
        // Two pairs of side veins branch off the middle one at heights -0.25 and 0.1, each rising
        // by 0.22 on its way out, mirrored left and right.
        for (float t : {-0.25f, 0.1f}) {
            c.Fill(Place(Turn(Segment({0, t}, {0.26f, t + 0.22f}, 0.025f), -40), xf), p.dark, 0.45f);
            c.Fill(Place(Turn(Segment({0, t}, {-0.26f, t + 0.22f}, 0.025f), -40), xf), p.dark, 0.45f);
        }
    } else if (colour == "orange") {
        c.Fill(Place(Ring({0, -0.02f}, 0.5f, 0.05f), xf), p.dark, 0.25f);
    } else if (colour == "violet") {
        c.Fill(Place(Polygon({{0, 0.5f}, {0.4f, 0}, {0, -0.5f}, {-0.4f, 0}}), xf), p.light, 0.35f);
    }
}

// Paints a body in layers: shadow, dark rim, gradient, shade along the bottom, then two
// highlights. The outline is placed first, so later shifts and offsets are in canvas units and are
// multiplied by the scale k. At scale 0.9 the rim is 0.055 * 0.9 = 0.0495 wide, which keeps its
// proportion to the body.
void GlossyBody(Canvas& c, Sdf shape, const Palette& p, const Xf& xf, float shadow = 0.35f) {
    Sdf s = Place(shape, xf);
    float k = xf.S;
    c.Soft(Move(s, {0, -0.07f * k}), kShadow, 0.07f * k, shadow);
    c.Fill(Offset(s, 0.055f * k), p.deep);
    c.Fill(s, Place(Linear({0, 0.85f}, {0, -0.85f}, {{0, p.light}, {0.45f, p.base}, {1, p.dark}}), xf));
    // The shape minus a copy of itself moved up by 0.1 leaves a thin crescent along its lower
    // edge. The shift is made after Place, so the shade stays at the bottom even when the piece is
    // turned.
    c.Fill(Subtract(s, Move(s, {0, 0.1f * k})), p.deep, 0.45f);
    // The gloss is an ellipse clipped to the body shrunk by 0.13, so it can't touch the rim
    // whatever the outline. Its white fades from 0.7 to nothing on the way down.
    c.Fill(Intersect(Offset(s, -0.13f * k), Place(Ellipse({-0.05f, 0.38f}, {0.6f, 0.36f}), xf)),
           Place(Linear({0, 0.75f}, {0, 0.05f}, {{0, kWhite.WithA(0.7f)}, {1, kWhite.WithA(0)}}), xf));
    // The last argument of Turn is the pivot. Turning the glint about its own centre tilts it in
    // place; about the origin it would swing to another part of the piece.
    c.Fill(Place(Turn(Ellipse({-0.3f, 0.42f}, {0.13f, 0.07f}), 35, {-0.3f, 0.42f}), xf), kWhite, 0.9f);
}

// The second look of a piece: the same outline with a double rim, a radial gradient and a faceted
// shine. As in GlossyBody, the offsets are multiplied by k because they apply to an outline that
// is already placed.
void GemBody(Canvas& c, Sdf shape, const Palette& p, const Xf& xf) {
    Sdf s = Place(shape, xf);
    float k = xf.S;
    c.Soft(Move(s, {0, -0.06f * k}), kShadow, 0.06f * k, 0.4f);
    // The white outline is drawn wider than the dark one that covers it, so what remains visible
    // is a white ring of 0.075 - 0.035 = 0.04 around a dark ring of 0.035.
    c.Fill(Offset(s, 0.075f * k), kWhite);
    c.Fill(Offset(s, 0.035f * k), p.deep);
    c.Fill(s, Place(Radial({-0.3f, 0.35f}, 1.5f, {{0, p.light}, {0.45f, p.base}, {1, p.deep}}), xf));
    c.Fill(Band(Offset(s, -0.1f * k), 0.045f * k), p.light, 0.55f);
    // A half-plane written by hand: negative, that is inside, above the diagonal and to its left.
    // At (-0.5, 0.5) it gives -0.7 + 0.05 = -0.65, and at the centre 0.05, which is just outside.
    // The point goes into the piece's own space and the result is multiplied by the scale, as
    // Place does.
    Sdf upperLeft = [xf](V q) {
        V l = xf.Inverse(q);
        return (-(l.x * -0.7f + l.y * 0.7f) + 0.05f) * xf.S;
    };
    c.Fill(Intersect(Offset(s, -0.16f * k), upperLeft), kWhite, 0.28f);
    // Only the position goes through the piece's transform; the rotation is set to 0, so the
    // sparkle stays upright on a turned gem.
    c.Fill(Place(Offset(Polygon(StarPoints(4, 0.2f, 0.05f)), 0.005f), Xf{xf.Apply({-0.38f, 0.42f}), k, 0}), kWhite, 0.95f);
}

// Draws one piece in either look at any place, size and angle. PaletteOf throws for an unknown
// colour before the canvas is touched. The marks come last because the body would paint over them.
void DrawPiece(Canvas& c, const std::string& colour, const Xf& xf, bool gem = false) {
    const Palette& p = PaletteOf(colour);
    Sdf shape = PieceShape(colour);
    if (gem) GemBody(c, shape, p, xf);
    else GlossyBody(c, shape, p, xf);
    PieceDetail(c, colour, p, xf);
}

// ---- bombs ------------------------------------------------------------------------------

void DrawRocket(Canvas& c, const Xf& xf, Col body = Hex(0xF0463C)) {
    // The other three tones are derived from the one body colour, so a caller can recolour the
    // rocket with a single argument, as the booster icons do.
    Palette p{body, Lighten(body, 0.45f), Darken(body, 0.3f), Darken(body, 0.55f)};
    // The hull is a box with a cone on both ends, symmetric about the middle, and lies along x
    // from about -0.93 to 0.93. A rotation of 0 is thus a horizontal rocket and 90 a vertical one.
    Sdf hull = Union({Box({0, 0}, {0.52f, 0.25f}, 0.1f), Offset(Polygon({{0.45f, 0.24f}, {0.93f, 0}, {0.45f, -0.24f}}), 0.03f),
                      Offset(Polygon({{-0.45f, 0.24f}, {-0.93f, 0}, {-0.45f, -0.24f}}), 0.03f)});
    Sdf fins = Union({Polygon({{-0.22f, 0.2f}, {0.22f, 0.2f}, {0.1f, 0.48f}, {-0.1f, 0.48f}}),
                      Polygon({{-0.22f, -0.2f}, {0.22f, -0.2f}, {0.1f, -0.48f}, {-0.1f, -0.48f}})});
    Sdf all = Union(hull, fins);
    c.Soft(Place(Move(all, {0, -0.07f}), xf), kShadow, 0.06f * xf.S, 0.35f);
    c.Fill(Place(Offset(all, 0.05f), xf), p.deep);
    c.Fill(Place(fins, xf), Place(Linear({0, 0.5f}, {0, -0.5f}, {{0, Hex(0xFFD34D)}, {1, Hex(0xE08A00)}}), xf));
    c.Fill(Place(hull, xf), Place(Linear({0, 0.3f}, {0, -0.3f}, {{0, p.light}, {0.5f, p.base}, {1, p.dark}}), xf));
    // The box is taller than the hull, and the intersection cuts it to the hull's height, so the
    // white band ends exactly at the edge.
    Sdf band = Intersect(hull, Box({0, 0}, {0.09f, 0.4f}));
    c.Fill(Place(band, xf), Place(Linear({0, 0.3f}, {0, -0.3f}, {{0, kWhite}, {1, Hex(0xC9D3E6)}}), xf));
    // Two portholes, mirrored. The centre of the blue gradient moves with sx but keeps its -0.03
    // shift, so both are lit from the same side.
    for (float sx : {-1.0f, 1.0f}) {
        c.Fill(Place(Circle({0.3f * sx, 0.01f}, 0.105f), xf), Hex(0xE9F4FF));
        c.Fill(Place(Circle({0.3f * sx, 0.01f}, 0.075f), xf), Place(Radial({0.3f * sx - 0.03f, 0.04f}, 0.12f, {{0, Hex(0x9BE3FF)}, {1, Hex(0x2F7FD8)}}), xf));
    }
    c.Fill(Intersect(Place(Offset(hull, -0.06f), xf), Place(Box({0, 0.16f}, {1, 0.06f}), xf)), kWhite, 0.45f);
}

// The order of the layers hides the joints: the ball covers the lower end of the fuse, the cap
// covers the place where they meet, and the glowing spark is drawn last, over the tip of the fuse.
void DrawBomb(Canvas& c, const Xf& xf) {
    Sdf ball = Circle({0, -0.1f}, 0.66f);
    c.Soft(Place(Move(ball, {0, -0.07f}), xf), kShadow, 0.07f * xf.S, 0.4f);
    Sdf fuse = Union(Segment({0.05f, 0.55f}, {0.22f, 0.74f}, 0.05f), Segment({0.22f, 0.74f}, {0.42f, 0.76f}, 0.05f));
    c.Fill(Place(Offset(fuse, 0.03f), xf), kInk);
    c.Fill(Place(fuse, xf), Hex(0xC08A52));
    c.Fill(Place(Offset(ball, 0.05f), xf), kInk);
    c.Fill(Place(ball, xf), Place(Radial({-0.25f, 0.15f}, 0.95f, {{0, Hex(0x6F7FA8)}, {0.5f, Hex(0x35406A)}, {1, Hex(0x161B33)}}), xf));
    Sdf cap = Box({0, 0.55f}, {0.2f, 0.1f}, 0.04f);
    c.Fill(Place(Offset(cap, 0.04f), xf), kInk);
    c.Fill(Place(cap, xf), Place(Linear({0, 0.65f}, {0, 0.45f}, {{0, Hex(0xD9DEE8)}, {1, Hex(0x7D8597)}}), xf));
    c.Fill(Place(Turn(Ellipse({-0.27f, 0.17f}, {0.2f, 0.11f}), 40, {-0.27f, 0.17f}), xf), kWhite, 0.75f);
    // The spark is made once around the origin and moved into place; the white core is the same
    // star at half size, so its points line up with the yellow ones.
    Sdf spark = Offset(Polygon(StarPoints(6, 0.2f, 0.08f)), 0.01f);
    c.Soft(Place(Circle({0.45f, 0.77f}, 0.14f), xf), Hex(0xFFE066), 0.1f * xf.S, 0.8f);
    c.Fill(Place(Move(spark, {0.45f, 0.77f}), xf), Hex(0xFFD23F));
    c.Fill(Place(Move(Scale(spark, 0.5f), {0.45f, 0.77f}), xf), kWhite);
}

// A mirror ball: `colour` tints the tiles; empty for the rainbow ball.
void DrawDisco(Canvas& c, const Xf& xf, const std::string& colour) {
    const float r = 0.74f;
    Sdf ball = Circle({0, 0}, r);
    c.Soft(Place(Move(ball, {0, -0.07f}), xf), kShadow, 0.07f * xf.S, 0.4f);
    c.Fill(Place(Offset(ball, 0.05f), xf), kInk);
    const Palette* p = colour.empty() ? nullptr : &PaletteOf(colour);
    // Turns a point of the flat disc into latitude and longitude on a ball, and these into tiles
    // of 20 degrees (kPi / 9). Tiles thus get narrower towards the edge as on a real sphere. For q
    // = (0.37, 0) the latitude is 0, the longitude asin(0.5) = 30 degrees and fx = 1.5: the middle
    // of tile 1.
    Paint tiles = [=](V q) {
        // The soft edge of the disc can be sampled slightly outside the radius, where asin would
        // give NaN; the clamp keeps such points on the rim.
        float lat = std::asin(std::clamp(q.y / r, -1.0f, 1.0f));
        float ring = std::cos(lat) * r;
        // At the poles the ring shrinks to nothing; the test avoids dividing by zero there and
        // uses longitude 0.
        float lon = ring > 1e-3f ? std::asin(std::clamp(q.x / ring, -1.0f, 1.0f)) : 0;
        float fy = lat / (kPi / 9), fx = lon / (kPi / 9);
        int iy = static_cast<int>(std::floor(fy)), ix = static_cast<int>(std::floor(fx));
        // Distances from the middle of the tile, 0 at the centre and 0.5 at the edge. Beyond 0.42
        // the colour is darkened below, which draws the joints between tiles.
        float gx = std::abs(fx - std::floor(fx) - 0.5f), gy = std::abs(fy - std::floor(fy) - 0.5f);
        float h = Hash01(ix, iy, 7);
        // The hash of the tile's indexes gives it one shade for its whole area. A tinted ball
        // mixes dark and light of its colour and whitens tiles above 0.85 as sparkles; the rainbow
        // ball uses the same number as a hue.
        Col tile = p ? Mix(Mix(p->dark, p->light, h), kWhite, h > 0.85f ? 0.6f : 0) : Hue(h, 0.6f, 1);
        // Brightness runs from 0.55 to 1 and rises to the upper left. In the middle it is 0.55 +
        // 0.45 * 0.6 = 0.82.
        float shade = 0.55f + 0.45f * Clamp01(0.6f + (q.y * 0.5f - q.x * 0.4f));
        tile = Mix(Col(0, 0, 0, 1), tile, shade);
        if (gx > 0.42f || gy > 0.42f) tile = Darken(tile, 0.55f);
        return tile;
    };
    c.Fill(Place(ball, xf), Place(tiles, xf));
    c.Fill(Place(Intersect(ball, Ellipse({-0.22f, 0.3f}, {0.42f, 0.28f})), xf), kWhite, 0.3f);
    for (V at : {V{-0.32f, 0.38f}, V{0.4f, -0.28f}}) {
        c.Fill(Place(Move(Offset(Polygon(StarPoints(4, 0.22f, 0.04f)), 0.005f), at), xf), kWhite, 0.95f);
    }
    if (p) {
        // The colour's own shape in the middle, for players who cannot tell the tints apart.
        Xf emblem{xf.Apply({0, 0}), xf.S * 0.36f, xf.Rot};
        // The offset is inside Place, so the white border shrinks with the emblem: 0.12 * 0.36 is
        // about 0.043 on a ball of scale 1.
        c.Fill(Place(Offset(PieceShape(colour), 0.12f), emblem), kWhite);
        c.Fill(Place(PieceShape(colour), emblem), p->base);
    }
}

// The hint badge in a piece's corner: the bomb the group would leave.
void DrawBadge(Canvas& c, const std::string& kind) {
    // Big enough to read on a 55 px cell: the badge is what tells a hint from a plain piece.
    V at{0.5f, -0.5f};
    // The badge is placed in canvas units, not relative to the piece. Centred at (0.5, -0.5) with
    // radius 0.45 it reaches 0.95 to the right and down, just inside the picture; a larger one
    // would be cut off.
    c.Soft(Circle(at + V{0, -0.05f}, 0.44f), kShadow, 0.06f, 0.5f);
    c.Fill(Circle(at, 0.45f), Linear(at + V{0, 0.45f}, at - V{0, 0.45f}, {{0, Hex(0xFFF3B0)}, {1, Hex(0xFFB020)}}));
    c.Fill(Circle(at, 0.37f), Radial(at + V{-0.12f, 0.12f}, 0.5f, {{0, Hex(0x4A5B94)}, {1, Hex(0x161D38)}}));
    if (kind == "rocket") DrawRocket(c, Xf{at, 0.37f, 45});
    else if (kind == "bomb") DrawBomb(c, Xf{at + V{-0.02f, 0.0f}, 0.4f, 0});
    else DrawDisco(c, Xf{at, 0.42f, 0}, "");
}

// ---- blockers -----------------------------------------------------------------------------

// Cracks drawn over a blocker that has taken hits: more hits taken, more cracks.
void Cracks(Canvas& c, int taken, Col ink, float opacity = 0.7f) {
    // Four fixed lines of three points, in order of appearance. Since a higher count adds lines
    // and leaves the earlier ones alone, damage seems to grow from one stage to the next.
    static const V lines[][3] = {{{-0.1f, 0.75f}, {0.05f, 0.3f}, {-0.15f, 0.0f}},
                                 {{0.7f, -0.1f}, {0.35f, -0.05f}, {0.2f, -0.35f}},
                                 {{-0.72f, -0.3f}, {-0.4f, -0.2f}, {-0.3f, -0.55f}},
                                 {{0.3f, 0.7f}, {0.4f, 0.35f}, {0.65f, 0.3f}}};
    // Both ends are limited: a count of zero or less draws nothing, and anything above four draws
    // the four lines there are.
    for (int i = 0; i < taken && i < 4; ++i) {
        c.Fill(Union(Segment(lines[i][0], lines[i][1], 0.025f), Segment(lines[i][1], lines[i][2], 0.02f)), ink, opacity);
    }
}

// Stage numbers: "box_3" is a box with three hits left; no number is the fresh piece.
int StageOf(const std::smatch& m, int group, int fallback = 1) {
    // Reads a captured number; "box_3" gives 3. A group that doesn't exist, didn't take part in
    // the match or is empty gives the fallback. The patterns capture digits only, so stoi gets a
    // plain number.
    if (m.size() > static_cast<size_t>(group) && m[group].matched && !m[group].str().empty()) return std::stoi(m[group].str());
    return fallback;
}

// Wood and metal share the box and the frame and differ in colours and fittings: a metal crate
// gets four rivets and a crossbar, a wooden one a diagonal plank.
Sprite Crate(int stage, bool metal, const std::string& colour) {
    Canvas c = UnitCanvas();
    Col base = metal ? Hex(0x9AA6BC) : Hex(0xC98A4B), dark = metal ? Hex(0x59647A) : Hex(0x7A4A22);
    Col light = metal ? Hex(0xDCE3EE) : Hex(0xE9B779);
    Sdf outer = Box({0, 0}, {0.86f, 0.86f}, 0.12f);
    c.Soft(Move(outer, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(outer, 0.04f), Darken(dark, 0.3f));
    c.Fill(outer, Linear({0, 0.9f}, {0, -0.9f}, {{0, light}, {0.5f, base}, {1, dark}}));
    Sdf inner = Box({0, 0}, {0.62f, 0.62f}, 0.06f);
    c.Fill(inner, Linear({0, 0.6f}, {0, -0.6f}, {{0, Mix(base, dark, 0.25f)}, {1, Mix(base, dark, 0.5f)}}));
    if (metal) {
        for (V at : {V{-0.72f, 0.72f}, V{0.72f, 0.72f}, V{-0.72f, -0.72f}, V{0.72f, -0.72f}}) {
            c.Fill(Circle(at, 0.07f), dark);
            c.Fill(Circle(at + V{-0.02f, 0.02f}, 0.04f), light);
        }
        c.Fill(Box({0, 0}, {0.62f, 0.09f}), Mix(base, light, 0.3f));
    } else {
        Sdf plank = Turn(Box({0, 0}, {0.85f, 0.12f}, 0.03f), 45);
        // The turned plank is longer than the lid, so it is cut to the inner panel plus 0.05; the
        // same cut shape is stroked to give it an edge.
        c.Fill(Intersect(plank, Offset(inner, 0.05f)), Linear({0, 0.6f}, {0, -0.6f}, {{0, light}, {1, base}}));
        c.Stroke(Intersect(plank, Offset(inner, 0.05f)), 0.03f, dark, 0.7f);
    }
    c.Stroke(inner, 0.05f, Darken(dark, 0.2f), 0.8f);
    // More hits left shows as more bands; a damaged crate shows cracks.
    for (int i = 1; i < stage && i < 4; ++i) c.Fill(Box({0, -0.62f + 0.16f * i}, {0.62f, 0.025f}), light, 0.6f);
    if (stage <= 1) Cracks(c, 2, Darken(dark, 0.4f));
    if (!colour.empty()) {
        // A coloured crate opens only to its colour: its piece's shape is painted on the lid.
        Xf emblem{{0, 0}, 0.42f, 0};
        c.Fill(Place(Offset(PieceShape(colour), 0.1f), emblem), kWhite, 0.9f);
        c.Fill(Place(PieceShape(colour), emblem), PaletteOf(colour).base);
    }
    return Finish(c);
}

Sprite Balloon(const std::string& colour) {
    Canvas c = UnitCanvas();
    // One branch is a temporary, so the whole conditional yields a temporary palette, even for a
    // known colour. The const reference keeps it alive until the function ends.
    const Palette& p = colour.empty() ? Palette{Hex(0xF2F2F2), kWhite, Hex(0xB7BED0), Hex(0x7A839A)} : PaletteOf(colour);
    // The string goes first so that the balloon and its knot cover its upper end.
    c.Fill(Union(Segment({0, -0.5f}, {0.06f, -0.75f}, 0.02f), Segment({0.06f, -0.75f}, {-0.04f, -0.95f}, 0.02f)), kInk, 0.8f);
    Sdf body = SmoothUnion(Ellipse({0, 0.12f}, {0.6f, 0.7f}), Polygon({{-0.1f, -0.62f}, {0.1f, -0.62f}, {0, -0.5f}}), 0.1f);
    GlossyBody(c, body, p, Xf{}, 0.25f);
    c.Fill(Polygon({{-0.1f, -0.66f}, {0.1f, -0.66f}, {0, -0.54f}}), p.deep);
    if (colour.empty()) {
        // A balloon without a colour carries a dot of each piece colour, 60 degrees apart on a
        // circle of radius 0.32 around the body's centre.
        for (int i = 0; i < 6; ++i) {
            V at = Rot({0.32f, 0}, i * 60.0f) + V{0, 0.12f};
            c.Fill(Circle(at, 0.09f), PaletteOf(PieceColours()[i]).base);
        }
    } else {
        Xf emblem{{0, 0.1f}, 0.3f, 0};
        c.Fill(Place(PieceShape(colour), emblem), kWhite, 0.85f);
    }
    return Finish(c);
}

Sprite Egg(const std::string& colour, int stage) {
    Canvas c = UnitCanvas();
    Palette p = colour.empty() ? Palette{Hex(0xF6EBD9), kWhite, Hex(0xD4BE9C), Hex(0x8D7455)} : PaletteOf(colour);
    // Two half ellipses in one function: 0.82 tall above the middle and 0.7 below, which makes the
    // top more pointed. Both are 0.62 wide to either side, so the halves join at the widest part
    // without a visible step.
    Sdf egg = [](V q) {
        float k = q.y > 0 ? 0.82f : 0.7f;
        return Ellipse({0, -0.02f}, {0.62f, k})(q);
    };
    GlossyBody(c, egg, p, Xf{}, 0.35f);
    // Speckle positions come from the index and a fixed seed, not from colour or stage, so they
    // don't jump when the egg changes its picture. The x lies within ±0.4, y between -0.55 and
    // 0.45, and the radius between 0.05 and 0.09.
    for (int i = 0; i < 5; ++i) {
        V at{Hash01(i, 1, 3) * 0.8f - 0.4f, Hash01(i, 2, 3) * 1.0f - 0.55f};
        c.Fill(Circle(at, 0.05f + 0.04f * Hash01(i, 3, 3)), p.dark, 0.5f);
    }
    // On the last stage a zigzag of four segments runs across the egg; each begins where the one
    // before ends, which makes one unbroken crack.
    if (stage <= 1) {
        Sdf zig = Union({Segment({-0.6f, 0.05f}, {-0.3f, 0.22f}, 0.03f), Segment({-0.3f, 0.22f}, {-0.05f, 0.0f}, 0.03f),
                         Segment({-0.05f, 0.0f}, {0.25f, 0.22f}, 0.03f), Segment({0.25f, 0.22f}, {0.6f, 0.05f}, 0.03f)});
        c.Fill(zig, Darken(p.deep, 0.3f), 0.85f);
    }
    return Finish(c);
}

Sprite Bubble(int stage) {
    Canvas c = UnitCanvas();
    Sdf b = Circle({0, 0}, 0.9f);
    // Nearly transparent in the middle (0.12) and denser at the rim (0.75): this is a cover, and
    // the piece below must remain readable through it. A stage above 1 adds a second, inner ring.
    c.Fill(b, Radial({0, 0}, 0.9f, {{0, Hex(0x9FE6FF, 0.12f)}, {0.75f, Hex(0x7AD3FF, 0.25f)}, {1, Hex(0x4FB6F0, 0.75f)}}));
    c.Stroke(b, 0.05f, Hex(0xE6FAFF), 0.9f);
    c.Fill(Turn(Ellipse({-0.38f, 0.45f}, {0.24f, 0.12f}), 40, {-0.38f, 0.45f}), kWhite, 0.85f);
    c.Fill(Circle({0.45f, -0.45f}, 0.07f), kWhite, 0.7f);
    if (stage > 1) c.Stroke(Circle({0, 0}, 0.74f), 0.04f, Hex(0xE6FAFF), 0.6f);
    return Finish(c);
}

Sprite Cloud(int stage) {
    Canvas c = UnitCanvas();
    // The puffs and the flat base are joined into one shape first, so that shadow, outline and
    // gradient follow the common silhouette and no circle shows inside the cloud.
    Sdf cl = Union({Circle({-0.4f, -0.15f}, 0.42f), Circle({0.1f, 0.15f}, 0.52f), Circle({0.5f, -0.15f}, 0.38f),
                    Box({0.05f, -0.35f}, {0.75f, 0.25f}, 0.25f)});
    c.Soft(Move(cl, {0, -0.06f}), kShadow, 0.06f, 0.3f);
    c.Fill(Offset(cl, 0.04f), Hex(0x9BA8C8));
    c.Fill(cl, Linear({0, 0.7f}, {0, -0.6f}, {{0, kWhite}, {1, Hex(0xD3DCF0)}}));
    if (stage > 1) c.Fill(Circle({0.1f, 0.15f}, 0.3f), kWhite, 0.6f);
    return Finish(c);
}

Sprite Cage(int stage) {
    Canvas c = UnitCanvas();
    // The frame is a box with its middle cut out, and nothing is painted between the bars, so the
    // piece inside stays visible. A stage above 1 adds two horizontal bars to the three upright
    // ones.
    Sdf frame = Subtract(Box({0, 0}, {0.95f, 0.95f}, 0.12f), Box({0, 0}, {0.8f, 0.8f}, 0.06f));
    Sdf bars = Union({Box({-0.4f, 0}, {0.05f, 0.85f}), Box({0, 0}, {0.05f, 0.85f}), Box({0.4f, 0}, {0.05f, 0.85f})});
    if (stage > 1) bars = Union(bars, Union(Box({0, 0.3f}, {0.85f, 0.045f}), Box({0, -0.3f}, {0.85f, 0.045f})));
    Sdf all = Union(frame, bars);
    c.Fill(Offset(all, 0.03f), kInk, 0.9f);
    c.Fill(all, Linear({-0.9f, 0.9f}, {0.9f, -0.9f}, {{0, Hex(0xE1E7F2)}, {1, Hex(0x7C879E)}}));
    return Finish(c);
}

Sprite Jelly(int stage) {
    Canvas c = UnitCanvas();
    Sdf j = Box({0, 0}, {0.97f, 0.97f}, 0.22f);
    // The stage shows in the tone alone: above 1 the jelly is a darker pink. Both gradient ends
    // stay partly transparent, 0.8 and 0.85, so what lies beneath shines through.
    Col base = stage > 1 ? Hex(0xE0409A) : Hex(0xF06AB4);
    c.Fill(j, Linear({0, 1}, {0, -1}, {{0, Lighten(base, 0.3f).WithA(0.8f)}, {1, Darken(base, 0.2f).WithA(0.85f)}}));
    c.Stroke(Offset(j, -0.05f), 0.05f, Lighten(base, 0.5f), 0.6f);
    c.Fill(Turn(Ellipse({-0.45f, 0.55f}, {0.3f, 0.1f}), 20, {-0.45f, 0.55f}), kWhite, 0.55f);
    c.Fill(Circle({0.55f, -0.5f}, 0.08f), kWhite, 0.4f);
    return Finish(c);
}

// Stages by hits left: 1 ajar (it opens at the end of this turn), 2 closed, 3 closed and banded.
Sprite Chest(bool open, bool golden = false, int stage = 2) {
    Canvas c = UnitCanvas();
    Col wood = golden ? Hex(0xFFC83D) : Hex(0xB86B2E), woodDark = golden ? Hex(0xB7791F) : Hex(0x6E3A14);
    Col gold = golden ? Hex(0xFFF0A0) : Hex(0xFFC93A);
    // An open chest ignores the stage here, so the three lids below exclude one another: raised
    // for open, tilted for ajar, shut otherwise.
    bool ajar = !open && stage <= 1;
    Sdf body = Box({0, -0.3f}, {0.82f, 0.45f}, 0.08f);
    Sdf lid = open ? Box({0, 0.55f}, {0.82f, 0.2f}, 0.1f)
                   : (ajar ? Turn(Box({0, 0.36f}, {0.82f, 0.28f}, 0.16f), 9, {-0.82f, 0.1f}) : Box({0, 0.28f}, {0.82f, 0.3f}, 0.16f));
    c.Soft(Move(Union(body, lid), {0, -0.06f}), kShadow, 0.06f, 0.35f);
    // The light is painted before outline, body and lid, so these cover it except at the gap.
    if (ajar) c.Soft(Box({0.1f, 0.12f}, {0.7f, 0.1f}), Hex(0xFFF3B0), 0.12f, 0.95f);
    c.Fill(Offset(Union(body, lid), 0.04f), Darken(woodDark, 0.3f));
    // The contents are drawn before the body, whose upper edge at 0.15 then hides the lower part
    // of the coins and makes them seem to lie inside.
    if (open) {
        c.Fill(Box({0, 0.18f}, {0.74f, 0.14f}, 0.05f), Hex(0x2A1408));
        c.Soft(Ellipse({0, 0.25f}, {0.6f, 0.25f}), gold, 0.15f, 0.8f);
        for (int i = 0; i < 4; ++i) c.Fill(Circle({-0.45f + 0.3f * i, 0.22f + 0.05f * (i % 2)}, 0.13f), Hex(0xFFD95A));
    }
    c.Fill(body, Linear({0, 0.2f}, {0, -0.8f}, {{0, wood}, {1, woodDark}}));
    c.Fill(lid, Linear({0, 0.9f}, {0, 0}, {{0, Lighten(wood, 0.25f)}, {1, wood}}));
    // The straps are tall boxes cut to body and lid together, so they follow the lid wherever it
    // has been placed or turned.
    for (float x : {-0.55f, 0.55f}) c.Fill(Intersect(Union(body, lid), Box({x, 0}, {0.08f, 1})), gold, 0.95f);
    if (stage >= 3) {
        // Iron bands and rivets: the reinforced chest takes a third hit.
        for (float y : {-0.55f, -0.1f}) {
            c.Fill(Intersect(body, Box({0, y}, {1, 0.06f})), Hex(0x6C7488));
            for (float x : {-0.72f, -0.25f, 0.25f, 0.72f}) c.Fill(Circle({x, y}, 0.035f), Hex(0xC9D0DE));
        }
    }
    if (!open) {
        c.Fill(Box({0, 0.0f}, {0.16f, 0.2f}, 0.05f), gold);
        c.Fill(Circle({0, 0.03f}, 0.05f), woodDark);
    }
    return Finish(c);
}

Sprite Monkey() {
    Canvas c = UnitCanvas();
    Col fur = Hex(0x8A5A34), furDark = Hex(0x5A3518), skin = Hex(0xF2C79A);
    // Ears and head form one shape, so the outline runs around both without a line between them.
    Sdf head = Union({Circle({0, 0}, 0.62f), Circle({-0.66f, 0.05f}, 0.24f), Circle({0.66f, 0.05f}, 0.24f)});
    c.Soft(Move(head, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(head, 0.04f), Darken(furDark, 0.3f));
    c.Fill(head, Radial({-0.2f, 0.3f}, 1.0f, {{0, Lighten(fur, 0.2f)}, {1, furDark}}));
    for (float x : {-0.66f, 0.66f}) c.Fill(Circle({x, 0.05f}, 0.13f), skin);
    Sdf face = Union({Circle({-0.2f, 0.1f}, 0.26f), Circle({0.2f, 0.1f}, 0.26f), Ellipse({0, -0.22f}, {0.42f, 0.3f})});
    c.Fill(face, skin);
    // Pupil and glint are shifted to the same side in both eyes, not mirrored, so that the two
    // eyes look in one direction.
    for (float x : {-0.2f, 0.2f}) {
        c.Fill(Circle({x, 0.12f}, 0.1f), kWhite);
        c.Fill(Circle({x + 0.02f, 0.11f}, 0.06f), kInk);
        c.Fill(Circle({x + 0.04f, 0.14f}, 0.02f), kWhite);
    }
    // A full ring cut by a box below its centre leaves the lower arc, which is the smile. The same
    // trick makes other curved parts in this collection.
    c.Fill(Intersect(Ring({0, -0.18f}, 0.17f, 0.04f), Box({0, -0.35f}, {0.3f, 0.12f})), furDark);
    c.Fill(Circle({-0.06f, -0.08f}, 0.03f), furDark);
    c.Fill(Circle({0.06f, -0.08f}, 0.03f), furDark);
    return Finish(c);
}

Sprite Duck() {
    Canvas c = UnitCanvas();
    Col y = Hex(0xFFD93B), yd = Hex(0xE0A100);
    Sdf body = Union(Ellipse({0.05f, -0.3f}, {0.72f, 0.42f}), Polygon({{0.55f, -0.1f}, {0.85f, 0.15f}, {0.7f, -0.35f}}));
    Sdf head = Circle({-0.3f, 0.3f}, 0.36f);
    // The smooth union fills the notch between head and body with a neck. The beak is added later
    // as its own shape because it has another colour and outline.
    Sdf all = SmoothUnion(body, head, 0.1f);
    c.Soft(Move(all, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(all, 0.045f), Hex(0xA86A00));
    c.Fill(all, Linear({0, 0.7f}, {0, -0.75f}, {{0, Lighten(y, 0.4f)}, {0.5f, y}, {1, yd}}));
    c.Fill(Turn(Ellipse({0.15f, -0.3f}, {0.3f, 0.16f}), -15, {0.15f, -0.3f}), yd, 0.6f);
    Sdf beak = Ellipse({-0.7f, 0.24f}, {0.2f, 0.09f});
    c.Fill(Offset(beak, 0.03f), Hex(0xA84A00));
    c.Fill(beak, Hex(0xFF8A1F));
    c.Fill(Circle({-0.36f, 0.38f}, 0.07f), kInk);
    c.Fill(Circle({-0.38f, 0.41f}, 0.025f), kWhite);
    c.Fill(Turn(Ellipse({-0.2f, 0.52f}, {0.12f, 0.05f}), 30, {-0.2f, 0.52f}), kWhite, 0.7f);
    return Finish(c);
}

// ---- vines for the monkey's path ------------------------------------------------------------

// `ends`: which cell edges the vine joins ('t', 'r', 'b', 'l').
Sprite Vine(const std::string& ends) {
    Canvas c = UnitCanvas();
    Col vine = Hex(0x5E9A2E), vineDark = Hex(0x2F5A14), leaf = Hex(0x7CCB3A);
    auto has = [&](char e) { return ends.find(e) != std::string::npos; };
    Sdf path;
    // Opposite edges give a straight vine, and any other pair a quarter bend. Straight pieces run
    // to 1.1, past the cell's edge at 1, so that neighbouring pieces meet without a gap.
    if ((has('t') && has('b')) || (has('l') && has('r'))) {
        path = has('t') ? Segment({0, -1.1f}, {0, 1.1f}, 0.13f) : Segment({-1.1f, 0}, {1.1f, 0}, 0.13f);
    } else {
        // The bend is a circle of radius 1 around the cell corner between the two joined edges,
        // which makes it cross both edges at their middle. For "tr" the centre is (1, 1), and the
        // circle passes through (0, 1) and (1, 0). The box keeps just that quarter of the cell.
        V corner{has('r') ? 1.0f : -1.0f, has('t') ? 1.0f : -1.0f};
        path = Intersect(Ring(corner, 1.0f, 0.26f), Box({corner.x * 0.5f, corner.y * 0.5f}, {0.5f, 0.5f}));
    }
    c.Fill(Offset(path, 0.04f), vineDark);
    c.Fill(path, vine);
    c.Fill(Offset(path, -0.07f), Lighten(vine, 0.25f), 0.6f);
    V leaves[2] = {{0.3f, 0.3f}, {-0.3f, -0.3f}};
    for (int i = 0; i < 2; ++i) {
        V at = leaves[i];
        // Leaves sit on a diagonal by default. On a horizontal vine they are pulled to 0.2 above
        // and below the stem, on a vertical one to 0.2 on either side, so that they stay attached
        // to it.
        if (!has('t') && !has('b')) at = {at.x, 0.2f * (i == 0 ? 1 : -1)};
        if (!has('l') && !has('r')) at = {0.2f * (i == 0 ? 1 : -1), at.y};
        Sdf lf = Place(LeafShape(), Xf{at, 0.22f, i * 90.0f});
        c.Fill(Offset(lf, 0.03f), vineDark);
        c.Fill(lf, leaf);
    }
    return Finish(c);
}

// ---- other special pieces -------------------------------------------------------------

Sprite Counter() {
    Canvas c = UnitCanvas();
    // An empty plate: no number is painted, only a light strip across the upper part for gloss.
    Sdf plate = Box({0, 0}, {0.8f, 0.55f}, 0.22f);
    c.Soft(Move(plate, {0, -0.06f}), kShadow, 0.06f, 0.4f);
    c.Fill(Offset(plate, 0.06f), Hex(0xFFD34D));
    c.Fill(plate, Linear({0, 0.55f}, {0, -0.55f}, {{0, Hex(0x3C4A7A)}, {1, Hex(0x1B2340)}}));
    c.Fill(Intersect(plate, Box({0, 0.35f}, {1, 0.2f})), kWhite, 0.12f);
    return Finish(c);
}

Sprite LinkedBlock(const std::string& colour) {
    Canvas c = UnitCanvas();
    // As in Balloon, the conditional makes a temporary copy that the reference keeps alive; a
    // block without a colour is grey.
    const Palette& p = colour.empty() ? Palette{Hex(0x8C96AD), Hex(0xC7CFDE), Hex(0x5A647D), Hex(0x363D52)} : PaletteOf(colour);
    Sdf tile = Box({0, 0}, {0.92f, 0.92f}, 0.14f);
    c.Fill(Offset(tile, 0.03f), p.deep);
    // Mixing the colour half and half with grey mutes the tile, so that a linked block doesn't
    // pass for an ordinary piece of that colour. The small shape in the upper right corner shows
    // the pure colour.
    c.Fill(tile, Linear({0, 1}, {0, -1}, {{0, Mix(p.light, Hex(0x8C96AD), 0.5f)}, {1, Mix(p.dark, Hex(0x363D52), 0.5f)}}));
    Sdf chain = Union(Turn(Box({0, 0}, {0.3f, 0.14f}, 0.14f), 45), Turn(Box({0, 0}, {0.3f, 0.14f}, 0.14f), -45));
    c.Stroke(chain, 0.07f, p.light, 0.9f);
    if (!colour.empty()) c.Fill(Place(PieceShape(colour), Xf{{0.55f, 0.55f}, 0.25f, 0}), p.base);
    return Finish(c);
}

Sprite Any() {
    Canvas c = UnitCanvas();
    Sdf disc = Circle({0, 0}, 0.78f);
    c.Soft(Move(disc, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(disc, 0.05f), kInk);
    Paint wheel = [](V q) {
        // The angle is mapped to 0..1 starting from the left. A value of exactly 1 would give
        // sector 6, which the remainder brings back to 0. A point straight to the right has a =
        // 0.5 and falls in sector 3, yellow.
        float a = std::atan2(q.y, q.x) / (2 * kPi) + 0.5f;
        int i = static_cast<int>(a * 6) % 6;
        return PaletteOf(PieceColours()[i]).base;
    };
    c.Fill(disc, wheel);
    c.Fill(Circle({0, 0}, 0.36f), kWhite);
    c.Fill(Circle({0, 0}, 0.22f), kInk);
    return Finish(c);
}

// A hole draws nothing: the board's border already shows where the board ends.
Sprite Hole() {
    // The name must still resolve to a sprite, since an unknown one throws; this returns a fully
    // transparent picture.
    Canvas c = UnitCanvas();
    return Finish(c);
}

Sprite Pinyata(int cellsW, int cellsH, int stage = 3) {
    // The picture grows by 128 pixels per cell, while the shorter side still spans -1 to 1, so the
    // same shape coordinates serve both the one-cell and the two-by-two size.
    int w = 128 * cellsW, h = 128 * cellsH;
    Canvas c(w, h, std::min(w, h) / 2.0f);
    Sdf body = Union({Ellipse({0, -0.1f}, {0.72f, 0.55f}), Circle({0.5f, 0.35f}, 0.28f), Box({0.5f, 0.0f}, {0.16f, 0.3f})});
    Paint stripes = [](V q) {
        // Horizontal stripes 0.2 high that repeat after six colours. Adding 2 keeps the number
        // positive over the whole body, because the remainder of a negative number would be a
        // negative index. At y = 0 the band is 10 % 6 = 4, orange.
        int band = static_cast<int>(std::floor((q.y + 2) * 5)) % 6;
        return PaletteOf(PieceColours()[band]).base;
    };
    c.Soft(Move(body, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(body, 0.04f), kInk);
    c.Fill(body, stripes);
    for (float x : {-0.45f, -0.15f, 0.15f, 0.4f}) c.Fill(Box({x, -0.72f}, {0.06f, 0.12f}, 0.03f), kInk);
    c.Fill(Circle({0.58f, 0.4f}, 0.06f), kInk);
    c.Fill(Intersect(body, Box({0, 0.25f}, {2, 0.12f})), kWhite, 0.2f);
    // Hits are counted down from three: stage 3 has no cracks, stage 1 has two, and a stage above
    // 3 is held at none.
    Cracks(c, std::max(0, 3 - stage), kInk, 0.75f);
    return Finish(c);
}

Sprite Watermelon(int cellsW, int cellsH, bool cut, int stage = 4) {
    int w = 128 * cellsW, h = 128 * cellsH;
    Canvas c(w, h, std::min(w, h) / 2.0f);
    Sdf melon = Ellipse({0, 0}, {0.86f, 0.74f});
    c.Soft(Move(melon, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(melon, 0.04f), Hex(0x14421A));
    // The cut melon ignores the stage. Its rind, pale ring and flesh are the same ellipse shrunk
    // step by step, and the eight seeds stand 45 degrees apart.
    if (cut) {
        c.Fill(melon, Hex(0x2E8B3A));
        c.Fill(Offset(melon, -0.08f), Hex(0xE8F5C8));
        c.Fill(Offset(melon, -0.13f), Radial({0, 0}, 0.9f, {{0, Hex(0xFF5A6E)}, {1, Hex(0xE02848)}}));
        for (int i = 0; i < 8; ++i) c.Fill(Ellipse(Rot({0.35f, 0}, i * 45.0f + 20), {0.04f, 0.06f}), kInk);
    } else {
        Paint stripes = [](V q) {
            // A sine along a slightly tilted axis gives slanted stripes. The threshold of 0.2
            // instead of 0 makes the dark stripes narrower than the light ones.
            float s = std::sin((q.x * 1.2f + q.y * 0.2f) * 9);
            return s > 0.2f ? Hex(0x1E6B2A) : Hex(0x44A84C);
        };
        c.Fill(melon, stripes);
        c.Fill(Intersect(melon, Ellipse({-0.25f, 0.35f}, {0.45f, 0.2f})), kWhite, 0.25f);
        // A whole melon counts from four stages, so stage 1 shows three cracks.
        Cracks(c, std::max(0, 4 - stage), Hex(0xF2F9D0), 0.9f);
    }
    return Finish(c);
}

Sprite Basket(int size) {
    Canvas c = UnitCanvas();
    Col straw = Hex(0xD9A05B), strawDark = Hex(0x8A5A22);
    Sdf body = Polygon({{-0.78f, 0.15f}, {0.78f, 0.15f}, {0.6f, -0.8f}, {-0.6f, -0.8f}});
    // The box keeps the upper half of the ring, and the body covers the ends where they meet the
    // rim.
    Sdf handle = Intersect(Ring({0, 0.15f}, 0.6f, 0.09f), Box({0, 0.6f}, {1, 0.45f}));
    c.Soft(Move(Union(body, handle), {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(handle, 0.03f), strawDark);
    c.Fill(handle, straw);
    // The pieces go in before the body so that the basket hides their lower parts. Above five, the
    // picture stays at five.
    for (int i = 0; i < size && i < 5; ++i) {
        std::string col = PieceColours()[i % 6];
        // Spreads the pieces evenly from -0.45 to 0.45: with three of them the second has i / 2 =
        // 0.5 and lands at 0. The inner max keeps the divisor at 1 for a single piece, which would
        // otherwise divide by zero.
        DrawPiece(c, col, Xf{{-0.45f + 0.9f * (i / std::max(size - 1.0f, 1.0f)), 0.2f}, 0.3f, 0});
    }
    c.Fill(Offset(body, 0.04f), strawDark);
    Paint weave = [=](V q) {
        // A checkerboard: the cell is straw-coloured when column and row are both even or both
        // odd. Adding 10 keeps the indexes positive inside the basket, so the parity test isn't
        // upset by negative remainders.
        bool a = static_cast<int>(std::floor(q.x * 6 + 10)) % 2 == static_cast<int>(std::floor(q.y * 6 + 10)) % 2;
        return a ? straw : Mix(straw, strawDark, 0.35f);
    };
    c.Fill(body, weave);
    c.Fill(Box({0, 0.12f}, {0.8f, 0.07f}, 0.03f), strawDark);
    return Finish(c);
}

Sprite Bottles(bool cans, int stage) {
    Canvas c = UnitCanvas();
    for (int i = 0; i < 3; ++i) {
        float x = -0.5f + 0.5f * i;
        // Steps of two through the six colours, so that bottles and cans don't share any: bottles
        // are red, blue and orange, cans green, yellow and violet.
        Col col = PaletteOf(PieceColours()[(i * 2 + (cans ? 1 : 0)) % 6]).base;
        Sdf b = cans ? Box({x, -0.2f}, {0.2f, 0.45f}, 0.06f)
                     : Union(Box({x, -0.3f}, {0.19f, 0.42f}, 0.08f), Box({x, 0.3f}, {0.07f, 0.22f}, 0.03f));
        if (i >= stage + 1 && stage < 3) continue;
        c.Fill(Offset(b, 0.04f), kInk);
        c.Fill(b, Linear({x - 0.2f, 0}, {x + 0.2f, 0}, {{0, Lighten(col, 0.35f)}, {0.6f, col}, {1, Darken(col, 0.3f)}}));
        // The label is as wide as a can's body, and it comes after the gradient so that it lies
        // over the shading.
        c.Fill(Box({x, -0.2f}, {0.2f, 0.1f}), kWhite, 0.85f);
    }
    return Finish(c);
}

Sprite Pearl(bool open) {
    Canvas c = UnitCanvas();
    Col shell = Hex(0x7FB8E8), shellDark = Hex(0x2F6AA8);
    // Each half of the shell is an ellipse cut by a box. For the open shell the upper one is
    // raised and tilted by 8 degrees; the lower one is the same in both pictures, so it doesn't
    // move on opening.
    Sdf bottom = Intersect(Ellipse({0, -0.15f}, {0.85f, 0.6f}), Box({0, -0.5f}, {1, 0.4f}));
    Sdf top = open ? Turn(Intersect(Ellipse({0, 0.2f}, {0.85f, 0.6f}), Box({0, 0.55f}, {1, 0.4f})), 8)
                   : Intersect(Ellipse({0, -0.1f}, {0.85f, 0.6f}), Box({0, 0.1f}, {1, 0.25f}));
    c.Soft(Move(Union(top, bottom), {0, -0.06f}), kShadow, 0.06f, 0.35f);
    for (const Sdf& s : {bottom, top}) {
        c.Fill(Offset(s, 0.04f), Darken(shellDark, 0.3f));
        c.Fill(s, Linear({0, 0.7f}, {0, -0.7f}, {{0, Lighten(shell, 0.35f)}, {1, shellDark}}));
    }
    // The pearl is painted after both shells so that it lies in front of them.
    if (open) {
        Sdf pearl = Circle({0, -0.05f}, 0.24f);
        c.Fill(Offset(pearl, 0.03f), Hex(0x9C8FB0));
        c.Fill(pearl, Radial({-0.08f, 0.04f}, 0.35f, {{0, kWhite}, {1, Hex(0xD9CBEA)}}));
    }
    return Finish(c);
}

Sprite Lamp(bool lit) {
    Canvas c = UnitCanvas();
    // The glow is first, behind the bulb. Lit and unlit lamps share their outline, socket and
    // highlight, so the switch changes the light and nothing else.
    if (lit) c.Soft(Circle({0, 0.15f}, 0.6f), Hex(0xFFE680), 0.3f, 0.8f);
    Sdf bulb = Union(Circle({0, 0.18f}, 0.48f), Box({0, -0.3f}, {0.2f, 0.2f}, 0.05f));
    c.Fill(Offset(bulb, 0.045f), kInk);
    c.Fill(bulb, lit ? Radial({-0.1f, 0.3f}, 0.7f, {{0, kWhite}, {0.5f, Hex(0xFFE066)}, {1, Hex(0xF2A900)}})
                     : Radial({-0.1f, 0.3f}, 0.7f, {{0, Hex(0xE6EEF8)}, {1, Hex(0x8E9AB2)}}));
    c.Fill(Box({0, -0.55f}, {0.22f, 0.15f}, 0.04f), Hex(0x8E97AA));
    c.Fill(Box({0, -0.48f}, {0.22f, 0.02f}), kInk, 0.6f);
    c.Fill(Box({0, -0.6f}, {0.22f, 0.02f}), kInk, 0.6f);
    c.Fill(Turn(Ellipse({-0.18f, 0.38f}, {0.14f, 0.08f}), 40, {-0.18f, 0.38f}), kWhite, 0.8f);
    return Finish(c);
}

Sprite Hat(int stage) {
    Canvas c = UnitCanvas();
    Col felt = Hex(0x6A4BC8);
    Sdf brim = Ellipse({0, -0.45f}, {0.85f, 0.2f});
    // Brim and crown are outlined together, so no dark line crosses the hat where they meet; the
    // ribbon covers the change from one fill to the other.
    Sdf crown = Box({0, 0.05f}, {0.48f, 0.5f}, 0.12f);
    c.Soft(Move(Union(brim, crown), {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(Union(brim, crown), 0.045f), kInk);
    c.Fill(brim, Darken(felt, 0.2f));
    c.Fill(crown, Linear({-0.5f, 0}, {0.5f, 0}, {{0, Lighten(felt, 0.3f)}, {1, Darken(felt, 0.25f)}}));
    c.Fill(Box({0, -0.28f}, {0.48f, 0.1f}), Hex(0xFFC93A));
    // The star on the crown marks a hat with more than one stage left.
    if (stage > 1) c.Fill(Place(StarShape(), Xf{{0, 0.15f}, 0.22f, 0}), Hex(0xFFE066));
    return Finish(c);
}


Sprite Stone(bool cracked) {
    Canvas c = UnitCanvas();
    Sdf rock = Offset(Polygon({{-0.78f, -0.55f}, {-0.82f, 0.3f}, {-0.4f, 0.8f}, {0.35f, 0.82f}, {0.8f, 0.4f}, {0.78f, -0.6f}, {0.1f, -0.82f}}), 0.08f);
    c.Soft(Move(rock, {0, -0.06f}), kShadow, 0.06f, 0.4f);
    c.Fill(Offset(rock, 0.045f), Hex(0x2E3446));
    c.Fill(rock, Linear({-0.6f, 0.8f}, {0.6f, -0.8f}, {{0, Hex(0xC3C9D6)}, {0.5f, Hex(0x8D95A8)}, {1, Hex(0x5C6378)}}));
    c.Fill(Intersect(Offset(rock, -0.12f), Box({-0.2f, 0.45f}, {0.5f, 0.2f})), kWhite, 0.25f);
    // Spots are scattered within ±0.5 by the hash with two different second arguments, so x and y
    // are unrelated but the same in each picture of the stone.
    for (int i = 0; i < 4; ++i) c.Fill(Circle({Hash01(i, 5) * 1.0f - 0.5f, Hash01(i, 6) * 1.0f - 0.5f}, 0.06f), Hex(0x5C6378), 0.5f);
    if (cracked) Cracks(c, 4, Hex(0x262B3A), 0.85f);
    return Finish(c);
}

Sprite Ice(int stage) {
    Canvas c = UnitCanvas();
    Sdf block = Box({0, 0}, {0.92f, 0.92f}, 0.14f);
    // Thicker ice is less transparent: 0.5 at stage 1, 0.65 at 2 and 0.8 from 3 upwards. The cap
    // matters because the gradient's ends add another 0.1, and so they stay at 0.9 or below.
    float a = 0.35f + 0.15f * std::min(stage, 3);
    c.Fill(block, Linear({-1, 1}, {1, -1}, {{0, Hex(0xE8FAFF, a + 0.1f)}, {0.5f, Hex(0xA6E4FF, a)}, {1, Hex(0x5CB8F0, a + 0.1f)}}));
    c.Stroke(Offset(block, -0.03f), 0.06f, Hex(0xF2FCFF), 0.9f);
    c.Fill(Polygon({{-0.8f, 0.5f}, {-0.5f, 0.8f}, {-0.3f, 0.8f}, {-0.8f, 0.3f}}), kWhite, 0.6f);
    c.Fill(Polygon({{0.3f, -0.8f}, {0.8f, -0.3f}, {0.8f, -0.45f}, {0.45f, -0.8f}}), kWhite, 0.4f);
    // Two cracks per lost stage: none from stage 3 upwards, two at stage 2 and four, the whole
    // set, at stage 1.
    Cracks(c, std::max(0, 3 - stage) * 2, kWhite, 0.9f);
    return Finish(c);
}

Sprite Chain(int stage) {
    Canvas c = UnitCanvas();
    // Draws one chain of seven links through the centre at the given angle, 0.3 apart from -0.9 to
    // 0.9.
    auto links = [&](float angle) {
        for (int i = -3; i <= 3; ++i) {
            V at = Rot({i * 0.3f, 0}, angle);
            // Every other link is turned by a right angle so that the chain looks interlocked. The
            // test is for a nonzero remainder, because i % 2 is -1 for the odd negative indexes.
            Sdf link = Turn(Band(Box({0, 0}, {0.17f, 0.1f}, 0.1f), 0.06f), angle + (i % 2 ? 90.0f : 0.0f));
            link = Move(link, at);
            c.Fill(Offset(link, 0.03f), kInk, 0.85f);
            c.Fill(link, Linear({0, 0.2f}, {0, -0.2f}, {{0, Hex(0xE4E9F2)}, {1, Hex(0x7E889C)}}));
        }
    };
    links(45);
    // From stage 2 a second chain crosses the first. The padlock is drawn afterwards and hides the
    // crossing.
    if (stage >= 2) links(-45);
    c.Fill(Box({0, 0}, {0.2f, 0.22f}, 0.05f), Hex(0xFFC12E));
    c.Fill(Intersect(Ring({0, 0.22f}, 0.12f, 0.05f), Box({0, 0.35f}, {0.2f, 0.12f})), Hex(0xB9C2D6));
    c.Fill(Circle({0, 0.02f}, 0.05f), Hex(0x7A5200));
    return Finish(c);
}

// A colour-changing piece: a pale chameleon that the view tints with its current colour.
Sprite Chameleon(int stage) {
    Canvas c = UnitCanvas();
    Col skin = Hex(0xE6F5E0), dark = Hex(0x5E7A58);
    // Kept pale on purpose of the tint; the tail is a separate arc, joined to the body before the
    // outline is drawn so that one rim goes around both.
    Sdf body = Union({Ellipse({0.05f, -0.1f}, {0.62f, 0.5f}), Circle({-0.45f, 0.25f}, 0.34f)});
    Sdf tail = Intersect(Ring({0.45f, -0.35f}, 0.25f, 0.14f), Box({0.6f, -0.45f}, {0.3f, 0.3f}));
    Sdf all = Union(body, tail);
    c.Soft(Move(all, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(all, 0.05f), dark);
    c.Fill(all, Linear({0, 0.6f}, {0, -0.6f}, {{0, kWhite}, {1, skin}}));
    for (int i = 0; i < 3; ++i) c.Fill(Circle({-0.05f + 0.22f * i, 0.05f - 0.05f * i}, 0.07f), dark, 0.3f);
    c.Fill(Circle({-0.52f, 0.32f}, 0.14f), kWhite);
    c.Fill(Circle({-0.55f, 0.33f}, 0.08f), kInk);
    c.Fill(Intersect(Ring({-0.55f, 0.05f}, 0.14f, 0.04f), Box({-0.55f, -0.05f}, {0.2f, 0.1f})), dark);
    if (stage <= 1) Cracks(c, 2, dark, 0.7f);
    return Finish(c);
}

Sprite DuckEgg(int stage) {
    Canvas c = UnitCanvas();
    Palette p{Hex(0xFFF2B0), kWhite, Hex(0xE8C860), Hex(0x9A7A20)};
    // Built like the ordinary egg from a taller upper and a shorter lower half, only narrower: 0.6
    // wide to either side, 0.8 up and 0.68 down.
    Sdf egg = [](V q) { return Ellipse({0, -0.02f}, {0.6f, q.y > 0 ? 0.8f : 0.68f})(q); };
    GlossyBody(c, egg, p, Xf{}, 0.35f);
    for (int i = 0; i < 6; ++i) {
        // The seed 9, where the ordinary egg uses 3, gives this one its own pattern of spots.
        V at{Hash01(i, 1, 9) * 0.8f - 0.4f, Hash01(i, 2, 9) * 1.0f - 0.5f};
        c.Fill(Circle(at, 0.05f + 0.03f * Hash01(i, 3, 9)), Hex(0xFFB020), 0.6f);
    }
    // On the last stage the shell is cracked and an orange beak in the duck's own beak colour
    // shows above the crack.
    if (stage <= 1) {
        c.Fill(Union({Segment({-0.6f, 0.1f}, {-0.3f, 0.3f}, 0.03f), Segment({-0.3f, 0.3f}, {0, 0.08f}, 0.03f),
                      Segment({0, 0.08f}, {0.3f, 0.3f}, 0.03f), Segment({0.3f, 0.3f}, {0.6f, 0.1f}, 0.03f)}),
               p.deep);
        c.Fill(Ellipse({0.05f, 0.32f}, {0.14f, 0.06f}), Hex(0xFF8A1F));
    }
    return Finish(c);
}

Sprite Gift() {
    Canvas c = UnitCanvas();
    Col paper = Hex(0x3FA7FF), ribbon = Hex(0xFF4D6A);
    Sdf box = Box({0, -0.2f}, {0.7f, 0.55f}, 0.08f), lid = Box({0, 0.42f}, {0.78f, 0.16f}, 0.06f);
    // The two loops are mirror images, each turned about its own centre by 25 degrees in opposite
    // directions.
    Sdf bow = Union(Turn(Ellipse({-0.2f, 0.68f}, {0.24f, 0.13f}), 25, {-0.2f, 0.68f}), Turn(Ellipse({0.2f, 0.68f}, {0.24f, 0.13f}), -25, {0.2f, 0.68f}));
    Sdf all = Union({box, lid, bow});
    c.Soft(Move(all, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(all, 0.045f), kInk);
    c.Fill(box, Linear({0, 0.3f}, {0, -0.8f}, {{0, paper}, {1, Darken(paper, 0.35f)}}));
    c.Fill(lid, Lighten(paper, 0.2f));
    // One tall strip cut to box and lid together gives a ribbon that follows the step between
    // them.
    c.Fill(Intersect(Union(box, lid), Box({0, 0}, {0.12f, 1})), ribbon);
    c.Fill(bow, ribbon);
    c.Fill(Circle({0, 0.62f}, 0.08f), Darken(ribbon, 0.2f));
    return Finish(c);
}

Sprite Candy() {
    Canvas c = UnitCanvas();
    Sdf wrapL = Polygon({{-0.35f, 0}, {-0.8f, 0.32f}, {-0.72f, 0}, {-0.8f, -0.32f}});
    Sdf wrapR = Polygon({{0.35f, 0}, {0.8f, 0.32f}, {0.72f, 0}, {0.8f, -0.32f}});
    Sdf ball = Circle({0, 0}, 0.42f);
    Sdf all = Union({wrapL, wrapR, ball});
    c.Soft(Move(all, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(all, 0.045f), kInk);
    c.Fill(Union(wrapL, wrapR), Hex(0xFFD23F));
    // The sign of a sine that depends on angle and distance gives three red and three pale arms
    // that curl outwards. The factor on the angle must be a whole number: the angle jumps by a
    // full turn on the left side, and three full periods hide that jump.
    Paint swirl = [](V q) { return std::sin(std::atan2(q.y, q.x) * 3 + Len(q) * 9) > 0 ? Hex(0xFF4D6A) : Hex(0xFFF4F6); };
    c.Fill(ball, swirl);
    c.Fill(Turn(Ellipse({-0.15f, 0.2f}, {0.14f, 0.07f}), 35, {-0.15f, 0.2f}), kWhite, 0.8f);
    return Finish(c);
}

// A single collectable out of a multi-item blocker (one bottle, one can, one pearl).
Sprite Item(const std::string& kind) {
    Canvas c = UnitCanvas();
    // The pearl has its own gradient and returns early. Of the rest, "cans" gives a can and any
    // other kind a bottle.
    if (kind == "pearl") {
        Sdf pearl = Circle({0, 0}, 0.6f);
        c.Soft(Move(pearl, {0, -0.06f}), kShadow, 0.06f, 0.35f);
        c.Fill(Offset(pearl, 0.05f), Hex(0x9C8FB0));
        c.Fill(pearl, Radial({-0.2f, 0.2f}, 0.9f, {{0, kWhite}, {0.6f, Hex(0xE9DDF5)}, {1, Hex(0xB9A6D6)}}));
        c.Fill(Turn(Ellipse({-0.22f, 0.25f}, {0.18f, 0.1f}), 40, {-0.22f, 0.25f}), kWhite, 0.9f);
        return Finish(c);
    }
    bool can = kind == "cans";
    Col col = can ? Hex(0xE8453C) : Hex(0x3FB56B);
    Sdf b = can ? Box({0, 0}, {0.42f, 0.72f}, 0.1f) : Union(Box({0, -0.2f}, {0.4f, 0.6f}, 0.16f), Box({0, 0.55f}, {0.15f, 0.3f}, 0.05f));
    c.Soft(Move(b, {0, -0.06f}), kShadow, 0.06f, 0.35f);
    c.Fill(Offset(b, 0.05f), kInk);
    c.Fill(b, Linear({-0.45f, 0}, {0.45f, 0}, {{0, Lighten(col, 0.4f)}, {0.6f, col}, {1, Darken(col, 0.3f)}}));
    c.Fill(Box({0, can ? 0.0f : -0.15f}, {0.42f, 0.18f}), kWhite, 0.9f);
    c.Fill(Box({-0.22f, 0.05f}, {0.05f, 0.45f}, 0.04f), kWhite, 0.35f);
    return Finish(c);
}

// The live events' icons on the map's side panels.
Sprite EventIcon(const std::string& id) {
    Canvas c = UnitCanvas();
    static const std::map<std::string, uint32_t> colours = {
        {"levelUp", 0x56D046}, {"challenge", 0xFF8A3C}, {"firstOffer", 0x3FA7FF}, {"specialOffer", 0xE6408A}};
    // Throws for an id that isn't in the table, so a new event needs an entry here as well as its
    // name in the recipe's pattern.
    Col col = Hex(colours.at(id));
    Sdf disc = Circle({0, 0}, 0.84f);
    c.Soft(Move(disc, {0, -0.07f}), kShadow, 0.06f, 0.4f);
    c.Fill(Offset(disc, 0.07f), kWhite);
    c.Fill(disc, Radial({-0.3f, 0.35f}, 1.4f, {{0, Lighten(col, 0.4f)}, {1, Darken(col, 0.35f)}}));
    if (id == "levelUp") {
        Sdf arrow = Union(Polygon({{0, 0.6f}, {0.45f, 0.1f}, {-0.45f, 0.1f}}), Box({0, -0.2f}, {0.18f, 0.35f}, 0.04f));
        c.Fill(Offset(arrow, 0.05f), kInk, 0.6f);
        c.Fill(arrow, kWhite);
    } else if (id == "challenge") {
        // The bowl is the lower part of a circle, cut by a box, with a straight rim, a stem and a
        // foot added to it.
        Sdf cup = Union({Intersect(Circle({0, 0.2f}, 0.42f), Box({0, 0}, {0.5f, 0.2f})), Box({0, 0.35f}, {0.42f, 0.16f}),
                         Box({0, -0.3f}, {0.08f, 0.2f}), Box({0, -0.5f}, {0.28f, 0.07f}, 0.03f)});
        c.Fill(Offset(cup, 0.05f), kInk, 0.6f);
        c.Fill(cup, Hex(0xFFD23F));
    } else {
        // Both offers share this gift box; just the colour of the box tells them apart.
        Sdf box = Box({0, -0.15f}, {0.45f, 0.35f}, 0.05f);
        Sdf lid = Box({0, 0.25f}, {0.52f, 0.1f}, 0.04f);
        c.Fill(Offset(Union(box, lid), 0.05f), kInk, 0.6f);
        c.Fill(Union(box, lid), id == "firstOffer" ? Hex(0xFFD23F) : Hex(0x9BE3FF));
        c.Fill(Box({0, -0.05f}, {0.08f, 0.45f}), Hex(0xE6408A));
        c.Fill(Union(Circle({-0.14f, 0.45f}, 0.12f), Circle({0.14f, 0.45f}, 0.12f)), Hex(0xE6408A));
    }
    return Finish(c, 100);
}

// ---- effects ------------------------------------------------------------------------------

Sprite Burst(Col col, int seed, bool shards) {
    // A soft glow with an eight-pointed star over it that fades to nothing at its tips, and on
    // request a ring of shards. The seed turns the star by 7 degrees per step and moves the
    // shards, so bursts with different seeds don't look alike.
    Canvas c = UnitCanvas();
    c.Soft(Circle({0, 0}, 0.35f), col.WithA(1), 0.45f, 0.6f);
    c.Fill(Offset(Polygon(StarPoints(8, 0.8f, 0.32f, 10.0f + seed * 7)), 0.02f), Radial({0, 0}, 0.8f, {{0, kWhite}, {0.5f, Lighten(col, 0.4f)}, {1, col.WithA(0)}}));
    if (shards)
        for (int i = 0; i < 9; ++i) {
            // Nine shards at steps of 40 degrees, each moved by at most 20, so they stay in order
            // around the ring and don't pile up. Their distance is 0.55 to 0.8.
            float a = i * 40.0f + Hash01(i, seed) * 20;
            V at = Rot({0.55f + 0.25f * Hash01(i, seed, 2), 0}, a);
            // The shard is turned by its own direction about its own centre, so its long side
            // points away from the middle.
            c.Fill(Turn(Box(at, {0.08f, 0.045f}, 0.02f), a, at), Lighten(col, 0.2f));
        }
    return Finish(c);
}

Sprite Debris(Col col, int seed) {
    Canvas c = UnitCanvas();
    for (int i = 0; i < 10; ++i) {
        // The last argument of Hash01 separates angle, distance, size and tint. Without it a bit
        // that flies far would also be a large and pale one.
        float a = i * 36.0f + Hash01(i, seed) * 25;
        V at = Rot({0.25f + 0.55f * Hash01(i, seed, 2), 0}, a);
        float s = 0.07f + 0.08f * Hash01(i, seed, 3);
        // The chip is built and turned around the origin and moved afterwards; turning it after
        // the move would carry it away from its place.
        Sdf bit = Turn(Polygon({{-s, -s * 0.6f}, {s, -s}, {s * 0.4f, s}}), a * 2, {});
        c.Fill(Offset(Move(bit, at), 0.02f), Darken(col, 0.5f));
        c.Fill(Move(bit, at), Mix(col, kWhite, 0.15f * Hash01(i, seed, 4)));
    }
    return Finish(c);
}

Sprite Glow(Col col, float radius = 0.8f) {
    Canvas c = UnitCanvas();
    // The gradient ends at the same radius as the circle and is fully transparent there, so the
    // glow has no visible edge at any size.
    c.Fill(Circle({0, 0}, radius), Radial({0, 0}, radius, {{0, col.WithA(0.9f)}, {0.4f, col.WithA(0.45f)}, {1, col.WithA(0)}}));
    return Finish(c);
}

Sprite Sparkle(Col col) {
    Canvas c = UnitCanvas();
    c.Soft(Circle({0, 0}, 0.2f), col, 0.3f, 0.7f);
    // The inner radius of 0.12 against 0.9 outside makes long thin rays; their tips fade to a
    // fifth of the colour's strength.
    c.Fill(Offset(Polygon(StarPoints(4, 0.9f, 0.12f)), 0.01f), Radial({0, 0}, 0.9f, {{0, kWhite}, {1, col.WithA(0.2f)}}));
    return Finish(c);
}

Sprite StarParticle(Col col) {
    Canvas c = UnitCanvas();
    Sdf s = StarShape();
    // The glow uses the star itself, not a circle, so it follows the points.
    c.Soft(s, col, 0.15f, 0.5f);
    c.Fill(Offset(s, 0.04f), Darken(col, 0.45f));
    c.Fill(s, Linear({0, 0.8f}, {0, -0.8f}, {{0, Lighten(col, 0.5f)}, {1, col}}));
    c.Fill(Intersect(Offset(s, -0.12f), Box({0, 0.4f}, {1, 0.3f})), kWhite, 0.4f);
    return Finish(c);
}

Sprite Beam(Col col, int w = 256, int h = 64) {
    Canvas c(w, h, h / 2.0f);
    // Units are half the height, so the half width depends on the proportions: 4 for 256 x 64 and
    // 8 for 256 x 32. The beam fills the full width and fades only towards its long edges.
    float hw = c.HalfW();
    c.Fill(Box({0, 0}, {hw, 0.8f}), Linear({0, 0.8f}, {0, -0.8f}, {{0, col.WithA(0)}, {0.5f, col.WithA(0.85f)}, {1, col.WithA(0)}}));
    c.Fill(Box({0, 0}, {hw, 0.22f}, 0.2f), Linear({0, 0.25f}, {0, -0.25f}, {{0, kWhite.WithA(0.3f)}, {0.5f, kWhite}, {1, kWhite.WithA(0.3f)}}));
    return Finish(c);
}

Sprite Trail(Col col) {
    Canvas c(256, 64, 32);
    // The canvas is 8 units wide, -4 to 4. The wedge starts as a point at the left, where the
    // colour is transparent, and is widest and brightest near the right end: the head of the trail
    // is on the right.
    Sdf taper = Polygon({{-4, 0}, {3.4f, 0.55f}, {4, 0}, {3.4f, -0.55f}});
    c.Fill(Offset(taper, 0.1f), Linear({-4, 0}, {4, 0}, {{0, col.WithA(0)}, {0.8f, col.WithA(0.6f)}, {1, kWhite.WithA(0.9f)}}));
    return Finish(c);
}

Sprite Ringing(Col col, float width, int size = 128) {
    Canvas c(size, size, size / 2.0f);
    // A wide soft ring in the colour with a narrow white core of 0.4 of the width on the same
    // radius, so the core stays centred at any width.
    c.Soft(Ring({0, 0}, 0.72f, width), col, 0.08f, 0.9f);
    c.Fill(Ring({0, 0}, 0.72f, width * 0.4f), kWhite, 0.8f);
    return Finish(c);
}

Sprite Blast(Col inner, Col outer, int size) {
    Canvas c(size, size, size / 2.0f);
    c.Fill(Circle({0, 0}, 0.98f), Radial({0, 0}, 0.98f, {{0, kWhite}, {0.3f, Lighten(inner, 0.3f)}, {0.7f, outer.WithA(0.7f)}, {1, outer.WithA(0)}}));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays at steps of 30 degrees with up to 15 of scatter. The size serves as the
        // seed, so the small and the big blast have different rays.
        float a = i * 30.0f + Hash01(i, size) * 15;
        c.Fill(Turn(Polygon({{0.3f, -0.06f}, {0.95f, 0}, {0.3f, 0.06f}}), a), kWhite, 0.5f);
    }
    return Finish(c);
}

Sprite Swirl(Col col) {
    Canvas c = UnitCanvas();
    for (int i = 0; i < 3; ++i) {
        // Each arc is a quarter cut from a ring. The rings grow from 0.45 by 0.15, the cutting box
        // turns by 120 degrees each time and the colour gets lighter, which gives an opening
        // spiral.
        Sdf arc = Intersect(Ring({0, 0}, 0.45f + 0.15f * i, 0.08f), Turn(Box({0.5f, 0.5f}, {0.5f, 0.5f}), i * 120.0f));
        c.Fill(arc, Mix(col, kWhite, 0.3f * i));
    }
    return Finish(c);
}

// ---- board border ---------------------------------------------------------------------------

// Border pieces stand on cells next to the board: each draws the rim along the sides (and
// corners) where the board is, so neighbouring pieces join into one frame.
Sprite BorderPiece(const std::string& id) {
    Canvas c = UnitCanvas();
    const Col rim = Hex(0xF3E6C8), rimDark = Hex(0x9C7C4E);
    const float t = 0.26f;  // rim thickness in half-cells
    // The plain tile that lies behind a cell rather than on the rim: a translucent fill over the
    // full cell, so neighbours join, with a faint outline inside it.
    if (id == "0") {
        c.Fill(Box({0, 0}, {1, 1}), Hex(0x1E2A52, 0.72f));
        c.Stroke(Box({0, 0}, {0.97f, 0.97f}, 0.1f), 0.03f, Hex(0x8FA3E0), 0.18f);
        return Finish(c);
    }
    // A bar of thickness t along one side. The top one is centred at 1 - 0.13 = 0.87 and covers
    // 0.74 to 1. Its ends run to 1.02, slightly past the cell, so that bars of neighbouring cells
    // join without a seam.
    auto strip = [&](char side) -> Sdf {
        switch (side) {
            case 't': return Box({0, 1 - t / 2}, {1.02f, t / 2});
            case 'r': return Box({1 - t / 2, 0}, {t / 2, 1.02f});
            case 'b': return Box({0, -1 + t / 2}, {1.02f, t / 2});
            default: return Box({-1 + t / 2, 0}, {t / 2, 1.02f});
        }
    };
    // Outer corner: a quarter disc in the corner that touches the board diagonally.
    auto corner = [&](V at) -> Sdf { return Intersect(Circle(at, t), Box(at * (1 - t / 2), {t / 2, t / 2})); };
    // Maps the id to the sides that get a bar; the order of the letters has no effect, because the
    // bars are united. The ids here and in the corner table are the same set that the recipe's
    // pattern accepts, apart from "0", which is handled above.
    static const std::map<std::string, std::string> sides = {
        {"5", "trbl"}, {"1_1", "t"}, {"1_2", "r"}, {"1_3", "b"}, {"1_4", "l"}, {"2_1", "tr"}, {"2_2", "rb"},
        {"2_3", "bl"}, {"2_4", "lt"}, {"3_1", "trl"}, {"3_2", "trb"}, {"3_3", "rbl"}, {"3_4", "tbl"}};
    static const std::map<std::string, V> corners = {{"4_1", {-1, 1}}, {"4_2", {1, 1}}, {"4_3", {1, -1}}, {"4_4", {-1, -1}}};
    std::vector<Sdf> parts;
    if (auto it = sides.find(id); it != sides.end())
        for (char s : it->second) parts.push_back(strip(s));
    else if (auto ct = corners.find(id); ct != corners.end())
        parts.push_back(corner(ct->second));
    else
        throw std::runtime_error("unknown border piece " + id);
    // Uniting the parts before painting matters where two bars meet in a corner: the edge line
    // runs around the whole rim and not across it.
    Sdf all = Union(parts);
    c.Fill(all, Linear({0, 1}, {0, -1}, {{0, rim}, {1, Mix(rim, rimDark, 0.4f)}}));
    c.Stroke(Offset(all, -0.03f), 0.04f, rimDark, 0.7f);
    return Finish(c);
}

// ---- interface --------------------------------------------------------------------------------

Col ButtonColour(const std::string& name) {
    static const std::map<std::string, uint32_t> colours = {{"green", 0x4CC23E}, {"blue", 0x3A8CF0}, {"orange", 0xFF9A2A},
                                                            {"red", 0xEE4B4B},   {"violet", 0x9B5BE6}, {"yellow", 0xFFC928},
                                                            {"grey", 0x9AA3B5}};
    // A colour that isn't in the table gets the blue one instead of an error.
    auto it = colours.find(name);
    return Hex(it == colours.end() ? 0x3A8CF0 : it->second);
}

Sprite Button(const std::string& colour, bool pressed) {
    const int w = 240, h = 120;
    Canvas c(w, h, 60);
    Col base = ButtonColour(colour);
    // The lift is how far the face stands above the base. The face's top stays at 0.82 in both
    // states, while its bottom is lift - 0.78: -0.66 when raised and -0.76 when pressed. With the
    // base ending at -0.86, the visible lip shrinks from 0.2 to 0.1, and the button seems to sink.
    float lift = pressed ? 0.02f : 0.12f;
    Sdf face = Box({0, lift / 2 + 0.02f}, {1.85f, 0.8f - lift / 2}, 0.42f);
    Sdf under = Box({0, -0.06f}, {1.85f, 0.8f}, 0.42f);
    c.Soft(Move(under, {0, -0.06f}), kShadow, 0.08f, 0.35f);
    c.Fill(Offset(under, 0.05f), Darken(base, 0.65f));
    c.Fill(under, Darken(base, 0.38f));
    // A pressed button is also darker at the top and has a weaker gloss, so the state can be told
    // by more than the lip.
    Col top = pressed ? Darken(base, 0.08f) : Lighten(base, 0.28f);
    c.Fill(face, Linear({0, 0.85f}, {0, -0.7f}, {{0, top}, {0.6f, pressed ? Darken(base, 0.12f) : base}, {1, Darken(base, 0.15f)}}));
    c.Fill(Intersect(Offset(face, -0.1f), Box({0, 0.45f}, {2, 0.25f})), kWhite, pressed ? 0.12f : 0.3f);
    Sprite s = Finish(c, 100);
    // The round corners must lie within the border. The margin of 0.15 is 9 pixels and the corner
    // radius of 0.42 about 25, together well below 56. Between the upper and lower borders 8 of
    // the 120 rows remain.
    s.Border = {56, 56, 56, 56};
    return s;
}

Sprite Panel(Col fill, Col rim, int size = 192, float radius = 0.5f) {
    Canvas c(size, size, size / 2.0f);
    Sdf p = Box({0, 0}, {0.9f, 0.9f}, radius * 0.6f);
    c.Soft(Move(p, {0, -0.03f}), kShadow, 0.05f, 0.35f);
    c.Fill(Offset(p, 0.03f), rim);
    c.Fill(p, Linear({0, 0.9f}, {0, -0.9f}, {{0, Lighten(fill, 0.1f)}, {1, Darken(fill, 0.06f)}}));
    Sprite s = Finish(c, 100);
    // The border is 30% of the size. The corner takes 5% of margin plus 30% of `radius`, so
    // `radius` has to stay below about 0.83 to fit. The header, with 0.8 at 128 pixels, needs
    // about 37 of its 38.4.
    float b = size * 0.3f;
    s.Border = {b, b, b, b};
    return s;
}

// ---- the tutorial guide ---------------------------------------------------------------------

// The guide's character: a cheerful fox.
Sprite GuideHead() {
    Canvas c = UnitCanvas(256, 256);
    const Col fur = Hex(0xFF8A2B), furDark = Hex(0xC2500E), cream = Hex(0xFFF1DC), rim = Hex(0x6E2A06);
    Sdf ears = Union(Polygon({{-0.78f, 0.2f}, {-0.62f, 0.95f}, {-0.18f, 0.5f}}), Polygon({{0.78f, 0.2f}, {0.62f, 0.95f}, {0.18f, 0.5f}}));
    Sdf skull = Union({Ellipse({0, 0.05f}, {0.72f, 0.62f}), Polygon({{-0.8f, -0.02f}, {0, -0.78f}, {0.8f, -0.02f}})});
    // The smooth union lets the ears grow out of the head without a notch, and one outline then
    // goes around the whole.
    Sdf head = SmoothUnion(Offset(ears, 0.04f), skull, 0.08f);
    c.Soft(Move(head, {0, -0.07f}), kShadow, 0.08f, 0.35f);
    c.Fill(Offset(head, 0.05f), rim);
    c.Fill(head, Radial({-0.25f, 0.35f}, 1.4f, {{0, Lighten(fur, 0.25f)}, {0.6f, fur}, {1, furDark}}));
    // The dark inner ears are mirrored by multiplying x by sx, so a change to one side changes
    // both.
    for (float sx : {-1.0f, 1.0f}) c.Fill(Polygon({{sx * 0.62f, 0.3f}, {sx * 0.58f, 0.76f}, {sx * 0.32f, 0.5f}}), Hex(0x5A2208), 0.8f);
    Sdf muzzle = Union(Polygon({{-0.66f, -0.08f}, {0, -0.74f}, {0.66f, -0.08f}, {0.2f, 0.08f}, {-0.2f, 0.08f}}), Circle({0, -0.32f}, 0.3f));
    c.Fill(muzzle, cream);
    // White, pupil and glint from back to front. The small shifts to the right are equal for both
    // eyes, which keeps the gaze straight.
    for (float x : {-0.27f, 0.27f}) {
        c.Fill(Ellipse({x, 0.14f}, {0.13f, 0.16f}), kWhite);
        c.Fill(Ellipse({x + 0.02f, 0.12f}, {0.085f, 0.11f}), kInk);
        c.Fill(Circle({x + 0.05f, 0.17f}, 0.035f), kWhite);
    }
    c.Fill(Ellipse({0, -0.5f}, {0.12f, 0.08f}), kInk);
    c.Fill(Intersect(Ring({0, -0.52f}, 0.16f, 0.035f), Box({0, -0.68f}, {0.3f, 0.12f})), Hex(0x7A3A14));
    for (float x : {-0.5f, 0.5f}) c.Fill(Ellipse({x, -0.18f}, {0.11f, 0.07f}), Hex(0xFF6A6A), 0.45f);
    return Finish(c, 100);
}

// A white glove pointing up and to the left; the fingertip is the top-left point of the picture.
Sprite GuideFinger() {
    Canvas c = UnitCanvas(256, 256);
    const Col glove = Hex(0xFFFFFF), shade = Hex(0xCFD9EE), rim = Hex(0x1B2340);
    // The hand leans 40 degrees: the finger runs from the palm up to the tip at (-0.62, 0.7).
    auto lean = [](Sdf s) { return Turn(std::move(s), 40, {0.1f, -0.2f}); };
    Sdf finger = lean(Box({0.1f, 0.42f}, {0.16f, 0.5f}, 0.16f));
    Sdf fist = lean(Box({0.22f, -0.28f}, {0.42f, 0.36f}, 0.24f));
    Sdf curled = lean(Union({Circle({0.36f, 0.0f}, 0.16f), Circle({0.56f, -0.06f}, 0.15f)}));
    // Two turns: first the thumb spreads by 35 degrees about its own base, then it leans with the
    // rest of the hand.
    Sdf thumb = lean(Turn(Box({-0.2f, -0.12f}, {0.13f, 0.26f}, 0.13f), -35, {-0.2f, -0.3f}));
    Sdf cuff = lean(Box({0.22f, -0.78f}, {0.4f, 0.15f}, 0.07f));
    Sdf hand = Union({finger, fist, curled, thumb});
    c.Soft(Move(Union(hand, cuff), {0.04f, -0.07f}), kShadow, 0.07f, 0.4f);
    // The cuff is finished before the hand is painted, so the hand's rim overlaps it at the wrist.
    c.Fill(Offset(cuff, 0.05f), rim);
    c.Fill(cuff, Linear({0, -0.6f}, {0, -1}, {{0, Hex(0x5AA2FF)}, {1, Hex(0x2A6ED0)}}));
    c.Fill(Offset(hand, 0.05f), rim);
    c.Fill(hand, Linear({-0.6f, 0.8f}, {0.7f, -0.7f}, {{0, glove}, {0.65f, glove}, {1, shade}}));
    // The curled fingers lie inside the hand's shape and would vanish in the same fill; their own
    // gradient and a thin line make them stand out.
    c.Fill(Offset(curled, -0.02f), Linear({0, 0.2f}, {0, -0.3f}, {{0, glove}, {1, shade}}));
    c.Stroke(curled, 0.02f, Darken(shade, 0.25f), 0.7f);
    return Finish(c, 100);
}

// A bold arrow pointing right.
Sprite GuideArrow() {
    Canvas c(256, 140, 70);
    // Shaft and head overlap and are united before the outline is made, so no line appears between
    // them. The offset after that rounds the corners of the head.
    Sdf arrow = Union(Box({-0.55f, 0}, {1.15f, 0.3f}, 0.14f), Polygon({{0.45f, 0.82f}, {1.72f, 0}, {0.45f, -0.82f}}));
    arrow = Offset(arrow, 0.04f);
    c.Soft(Move(arrow, {0, -0.08f}), kShadow, 0.08f, 0.4f);
    c.Fill(Offset(arrow, 0.08f), Hex(0x7A3A00));
    c.Fill(arrow, Linear({0, 0.8f}, {0, -0.8f}, {{0, Hex(0xFFF07A)}, {0.5f, Hex(0xFFC21F)}, {1, Hex(0xF08A00)}}));
    c.Fill(Intersect(Offset(arrow, -0.12f), Box({0, 0.45f}, {2, 0.2f})), kWhite, 0.4f);
    return Finish(c, 100);
}

// The speech balloon: a white rounded panel with a blue rim, and its tail pointing left.
Sprite GuideBalloon() {
    Canvas c(192, 192, 96);
    Sdf p = Box({0, 0}, {0.9f, 0.9f}, 0.42f);
    c.Soft(Move(p, {0, -0.04f}), kShadow, 0.05f, 0.3f);
    c.Fill(Offset(p, 0.05f), Hex(0x2F6FD0));
    c.Fill(p, Linear({0, 0.9f}, {0, -0.9f}, {{0, kWhite}, {1, Hex(0xEAF1FF)}}));
    Sprite s = Finish(c, 100);
    // The corner needs about 10 pixels of margin plus 40 of radius, so a border of 60 contains it.
    s.Border = {60, 60, 60, 60};
    return s;
}
Sprite GuideBalloonTail() {
    Canvas c = UnitCanvas(128, 128);
    Sdf tail = Polygon({{0.95f, 0.55f}, {-0.9f, 0.2f}, {0.95f, -0.45f}});
    // The rim has the same blue as GuideBalloon's. The tail is a sprite of its own that has to
    // look like one piece with the balloon, so the two colours must change together.
    c.Fill(Offset(tail, 0.1f), Hex(0x2F6FD0));
    c.Fill(tail, Hex(0xF6F9FF));
    return Finish(c, 100);
}

// The editor's handles: a knob to drag, a knob that turns, and a selection frame.
Sprite GuideHandle(bool turn) {
    Canvas c = UnitCanvas();
    c.Soft(Move(Circle({0, 0}, 0.8f), {0, -0.06f}), kShadow, 0.06f, 0.4f);
    c.Fill(Circle({0, 0}, 0.84f), kInk);
    c.Fill(Circle({0, 0}, 0.76f), turn ? Hex(0xFFC21F) : Hex(0x3C8CF0));
    if (turn) {
        // The box cuts an opening into the right side of the ring, and the triangle set at the
        // upper end of the arc turns it into a rotation arrow.
        c.Fill(Intersect(Ring({0, 0}, 0.42f, 0.13f), Box({-0.3f, 0.1f}, {0.5f, 0.7f})), kWhite);
        c.Fill(Polygon({{0.05f, 0.72f}, {0.35f, 0.42f}, {0.0f, 0.2f}}), kWhite);
    } else {
        c.Fill(Circle({0, 0}, 0.3f), kWhite);
    }
    return Finish(c, 100);
}
Sprite GuideFrame() {
    Canvas c(96, 96, 48);
    Sdf p = Box({0, 0}, {0.9f, 0.9f}, 0.25f);
    // Just a band along the edge is painted, so the middle is transparent and the framed object
    // remains visible. The border of 30 pixels contains the corner, which takes about 17.
    c.Fill(Band(p, 0.06f), Hex(0x3C8CF0), 0.9f);
    Sprite s = Finish(c, 100);
    s.Border = {30, 30, 30, 30};
    return s;
}

Sprite Bar(Col fill, bool background) {
    Canvas c(192, 64, 32);
    // Background and filling use the same shape, so the filling fits exactly inside the
    // background, whose dark rim adds 0.08 around it. The radius of 0.78 with a half height of 0.8
    // makes nearly round ends, and with the margin they take just under the 30 pixels of the
    // border.
    Sdf p = Box({0, 0}, {2.85f, 0.8f}, 0.78f);
    if (background) {
        c.Fill(Offset(p, 0.08f), kInk);
        c.Fill(p, Hex(0x2A355E));
    } else {
        c.Fill(p, Linear({0, 0.8f}, {0, -0.8f}, {{0, Lighten(fill, 0.35f)}, {1, Darken(fill, 0.15f)}}));
        c.Fill(Intersect(Offset(p, -0.15f), Box({0, 0.4f}, {3, 0.2f})), kWhite, 0.35f);
    }
    Sprite s = Finish(c, 100);
    s.Border = {30, 30, 30, 30};
    return s;
}

Sprite Icon(const std::string& name, int size = 128) {
    Canvas c(size, size, size / 2.0f);
    // Gives an icon its shared look of shadow, ink outline, three-step gradient and gloss. It
    // paints straight onto c, so marks added after the call lie on top, and calling it twice
    // stacks two outlined parts.
    auto body = [&](Sdf s, Col col) {
        c.Soft(Move(s, {0, -0.06f}), kShadow, 0.06f, 0.35f);
        c.Fill(Offset(s, 0.06f), kInk);
        c.Fill(s, Linear({0, 0.9f}, {0, -0.9f}, {{0, Lighten(col, 0.4f)}, {0.5f, col}, {1, Darken(col, 0.25f)}}));
        c.Fill(Intersect(Offset(s, -0.12f), Box({0, 0.5f}, {1, 0.3f})), kWhite, 0.3f);
    };
    const Col white = Hex(0xF4F7FF);
    if (name == "coin") {
        body(Circle({0, 0}, 0.8f), Hex(0xFFC12E));
        c.Stroke(Circle({0, 0}, 0.58f), 0.07f, Hex(0xD08A00), 0.8f);
        c.Fill(Box({0, 0}, {0.09f, 0.32f}, 0.04f), Hex(0xD08A00));
    } else if (name == "heart") {
        body(HeartShape(), Hex(0xFF4D6A));
    } else if (name == "star") {
        body(StarShape(), Hex(0xFFD23F));
    } else if (name == "star_empty") {
        // Same shape and outline width as the full star, so that swapping the two pictures changes
        // the colour but not the size.
        c.Fill(Offset(StarShape(), 0.06f), kInk, 0.8f);
        c.Fill(StarShape(), Hex(0x4A5680));
    } else if (name == "settings") {
        std::vector<Sdf> teeth{Circle({0, 0}, 0.62f)};
        // Eight teeth, 45 degrees apart, joined to the disc. The hole is subtracted after the
        // union, so the outline made in body also runs around the hole.
        for (int i = 0; i < 8; ++i) teeth.push_back(Turn(Box({0, 0.7f}, {0.13f, 0.16f}, 0.05f), i * 45.0f));
        Sdf gear = Subtract(Union(teeth), Circle({0, 0}, 0.25f));
        body(gear, Hex(0xA9B4CC));
    } else if (name == "sound" || name == "sound_off") {
        Sdf spk = Union(Box({-0.45f, 0}, {0.18f, 0.24f}, 0.04f), Polygon({{-0.35f, 0.24f}, {0.1f, 0.6f}, {0.1f, -0.6f}, {-0.35f, -0.24f}}));
        body(spk, white);
        // Both variants share the loudspeaker, but the waves belong to the switched-on one; the
        // other gets its red slash at the end of the function.
        if (name == "sound") {
            c.Fill(Intersect(Ring({0.05f, 0}, 0.42f, 0.1f), Box({0.6f, 0}, {0.5f, 0.5f})), white);
            c.Fill(Intersect(Ring({0.05f, 0}, 0.68f, 0.1f), Box({0.7f, 0}, {0.5f, 0.7f})), white);
        }
    } else if (name == "music" || name == "music_off") {
        Sdf note = Union({Ellipse({-0.3f, -0.45f}, {0.24f, 0.18f}), Ellipse({0.4f, -0.3f}, {0.24f, 0.18f}),
                          Box({-0.1f, 0.1f}, {0.05f, 0.55f}), Box({0.6f, 0.25f}, {0.05f, 0.55f}),
                          Polygon({{-0.15f, 0.65f}, {0.65f, 0.8f}, {0.65f, 0.6f}, {-0.15f, 0.45f}})});
        body(note, white);
    } else if (name == "shop") {
        Sdf bag = Union(Box({0, -0.2f}, {0.6f, 0.5f}, 0.12f), Intersect(Ring({0, 0.3f}, 0.3f, 0.09f), Box({0, 0.6f}, {0.5f, 0.32f})));
        body(bag, Hex(0xFF8A3C));
        c.Fill(Place(StarShape(), Xf{{0, -0.2f}, 0.26f, 0}), Hex(0xFFE680));
    } else if (name == "home") {
        Sdf house = Union(Polygon({{-0.8f, 0.05f}, {0, 0.8f}, {0.8f, 0.05f}}), Box({0, -0.35f}, {0.55f, 0.42f}, 0.05f));
        body(Offset(Subtract(house, Box({0, -0.5f}, {0.16f, 0.27f}, 0.05f)), 0.02f), Hex(0x4FA8FF));
    } else if (name == "close") {
        Sdf x = Union(Segment({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.16f), Segment({-0.5f, 0.5f}, {0.5f, -0.5f}, 0.16f));
        body(x, Hex(0xFF5A5A));
    } else if (name == "lock") {
        Sdf shackle = Intersect(Ring({0, 0.2f}, 0.35f, 0.13f), Box({0, 0.5f}, {0.6f, 0.35f}));
        Sdf lockBody = Box({0, -0.3f}, {0.55f, 0.42f}, 0.12f);
        // Two calls on purpose: the shackle and its left leg are finished first, and the lock's
        // body with the right leg is painted over them, so the legs disappear into the body.
        body(Union(shackle, Box({-0.35f, 0.05f}, {0.065f, 0.18f})), Hex(0xB9C2D6));
        body(Union(Box({0.35f, 0.05f}, {0.065f, 0.18f}), lockBody), Hex(0xFFC12E));
        c.Fill(Union(Circle({0, -0.25f}, 0.1f), Box({0, -0.42f}, {0.04f, 0.12f})), Hex(0x7A5200));
    } else if (name == "play") {
        body(Offset(Polygon({{-0.45f, 0.6f}, {0.65f, 0}, {-0.45f, -0.6f}}), 0.1f), Hex(0x56D046));
    } else if (name == "plus") {
        body(Union(Box({0, 0}, {0.6f, 0.17f}, 0.08f), Box({0, 0}, {0.17f, 0.6f}, 0.08f)), Hex(0x56D046));
    } else if (name == "check") {
        body(Union(Segment({-0.55f, 0}, {-0.15f, -0.4f}, 0.15f), Segment({-0.15f, -0.4f}, {0.6f, 0.45f}, 0.15f)), Hex(0x56D046));
    } else if (name == "booster_single") {
        Sdf hammer = Union(Turn(Box({0.25f, 0.3f}, {0.42f, 0.2f}, 0.06f), 40, {0.25f, 0.3f}), Segment({0.05f, 0.05f}, {-0.55f, -0.6f}, 0.09f));
        body(hammer, Hex(0xC8703C));
    } else if (name == "booster_vertical" || name == "booster_horizontal") {
        DrawRocket(c, Xf{{0, 0}, 0.95f, name == "booster_vertical" ? 0.0f : 90.0f}, Hex(0x3FA7FF));
    } else if (name == "booster_randomize") {
        // Two halves of a ring with an arrow head each; the second is the first turned by 180
        // degrees, so the arrows chase one another.
        for (int i = 0; i < 2; ++i) {
            Sdf arc = Intersect(Ring({0, 0}, 0.55f, 0.17f), Turn(Box({0, 0.5f}, {1, 0.5f}), i * 180.0f));
            Sdf head = Turn(Polygon({{0.4f, 0.1f}, {0.9f, 0.1f}, {0.65f, -0.25f}}), i * 180.0f);
            body(Union(arc, head), Hex(0x9B5BE6));
        }
    } else if (name == "prelevel_bomb") {
        DrawBomb(c, Xf{{0, 0}, 0.95f, 0});
    } else if (name == "prelevel_rocket") {
        DrawRocket(c, Xf{{0, 0}, 0.95f, 45});
    } else if (name == "prelevel_disco") {
        DrawDisco(c, Xf{{0, 0}, 0.95f, 0}, "");
    } else if (name == "chest_stars") {
        // The chests are complete sprites, so they are returned as they are and the canvas made
        // above goes unused. They also skip the final call here and keep the board art's value of
        // 128 instead of 100.
        Sprite s = Chest(false);
        return s;
    } else if (name == "chest_stars_open") {
        return Chest(true);
    } else if (name == "chest_glow") {
        // Rays and a soft light, put behind a chest as it opens.
        for (int i = 0; i < 12; ++i) c.Soft(Turn(Polygon({{-0.07f, 0.1f}, {0.07f, 0.1f}, {0.02f, 0.98f}, {-0.02f, 0.98f}}), i * 30.0f), Hex(0xFFF1A8), 0.05f, 0.55f);
        c.Soft(Circle({0, 0}, 0.42f), Hex(0xFFF7D0), 0.45f, 0.95f);
    } else {
        // The recipe's pattern and this chain of names have to agree: a name added to the pattern
        // alone ends here.
        throw std::runtime_error("no icon " + name);
    }
    // The slash comes after everything else so that it crosses the finished icon; the wider dark
    // line beneath gives it an outline.
    if (name == "sound_off" || name == "music_off") {
        c.Fill(Segment({-0.7f, -0.7f}, {0.7f, 0.7f}, 0.1f), kInk);
        c.Fill(Segment({-0.7f, -0.7f}, {0.7f, 0.7f}, 0.06f), Hex(0xFF5A5A));
    }
    return Finish(c, 100);
}

Sprite MapNode(const std::string& kind) {
    Canvas c = UnitCanvas();
    // Any kind other than "locked" and "current", the empty string included, gives the ordinary
    // blue node.
    Col col = kind == "locked" ? Hex(0x8D96AB) : (kind == "current" ? Hex(0xFFB020) : Hex(0x3FA7FF));
    // The halo of the current node is painted before the disc and therefore shows only around it.
    if (kind == "current") c.Soft(Circle({0, 0}, 0.8f), Hex(0xFFE680), 0.2f, 0.9f);
    Sdf disc = Circle({0, 0.05f}, 0.7f);
    c.Soft(Move(disc, {0, -0.1f}), kShadow, 0.08f, 0.4f);
    c.Fill(Offset(disc, 0.09f), kWhite);
    c.Fill(Offset(disc, 0.04f), kInk);
    c.Fill(disc, Linear({0, 0.75f}, {0, -0.65f}, {{0, Lighten(col, 0.4f)}, {1, Darken(col, 0.25f)}}));
    c.Fill(Intersect(Offset(disc, -0.1f), Box({0, 0.45f}, {1, 0.25f})), kWhite, 0.35f);
    // A locked node is a plain grey disc: the map puts its padlock over the number.
    return Finish(c, 100);
}

Sprite Background(int episode) {
    const int w = 540, h = 960;
    Canvas c(w, h, h / 2.0f);
    static const uint32_t skies[][2] = {{0x7FD3FF, 0xD8F4FF}, {0xFFB27A, 0xFFE7C2}, {0x7A6BE0, 0xC9B8FF}, {0x49C2A8, 0xCFF7DA}};
    static const uint32_t hills[][3] = {{0x6CCB4E, 0x4FA83C, 0x3B8A2E}, {0xE08A4B, 0xC46A32, 0x9E4E22},
                                        {0x4B5AC8, 0x3A47A8, 0x2C3688}, {0x2E9E7A, 0x237F62, 0x18614A}};
    // Episodes count from 1 and the four landscapes repeat: episode 1 gives index 0, and so does
    // episode 5. The clouds and the hill waves use the full episode number, so the two pictures
    // still differ.
    int e = (episode - 1) % 4;
    float hw = c.HalfW();
    c.Fill(Box({0, 0}, {hw, 1}), Linear({0, 1}, {0, -1}, {{0, Hex(skies[e][0])}, {1, Hex(skies[e][1])}}));
    c.Soft(Circle({hw * 0.55f, 0.72f}, 0.12f), Hex(0xFFF6C0), 0.08f, 0.95f);
    for (int i = 0; i < 4; ++i) {
        // The clouds are placed by hash over the full width, at heights from 0.3 to 0.85, above
        // the hills.
        V at{-hw + hw * 2 * Hash01(i, episode, 1), 0.3f + 0.55f * Hash01(i, episode, 2)};
        Sdf cloud = Union({Circle(at, 0.06f), Circle(at + V{0.07f, 0.02f}, 0.075f), Circle(at + V{0.15f, 0}, 0.055f),
                           Box(at + V{0.075f, -0.03f}, {0.1f, 0.03f}, 0.03f)});
        c.Fill(cloud, kWhite, 0.85f);
    }
    for (int layer = 0; layer < 3; ++layer) {
        // Three hills from back to front, each 0.28 lower: -0.2, -0.48 and -0.76. A later one
        // covers the earlier, so the far ones show as strips above it.
        float base = -0.2f - 0.28f * layer;
        // Measures the height above a wavy line, negative below it, so the fill takes in
        // everything under the curve. Two sine waves of different length make it irregular;
        // together they move it by at most 0.12.
        Sdf hill = [=](V q) {
            float y = base + 0.08f * std::sin(q.x * (5 + layer * 2) + episode + layer) + 0.04f * std::sin(q.x * 13 + layer);
            return q.y - y;
        };
        c.Fill(hill, Hex(hills[e][layer]));
    }
    return Finish(c, 100);
}

// A chapter's story picture: a framed scene of its landscape with its landmark, and three
// pieces peeking over the front hill.
Sprite Story(int episode) {
    const int w = 600, h = 300;
    Canvas c(w, h, h / 2.0f);
    static const uint32_t skies[][2] = {{0x7FD3FF, 0xD8F4FF}, {0xFFB27A, 0xFFE7C2}, {0x7A6BE0, 0xC9B8FF}, {0x49C2A8, 0xCFF7DA}};
    static const uint32_t hills[][2] = {{0x6CCB4E, 0x3B8A2E}, {0xE08A4B, 0x9E4E22}, {0x4B5AC8, 0x2C3688}, {0x2E9E7A, 0x18614A}};
    static const char* const heroes[][3] = {{"red", "green", "blue"}, {"yellow", "orange", "red"},
                                            {"violet", "blue", "yellow"}, {"green", "blue", "orange"}};
    const int e = (episode - 1) % 4;
    // The picture is 4 units wide, so the half width of 2 less 0.06 leaves 1.94, with room around
    // the frame for its shadow.
    const float hw = c.HalfW() - 0.06f, hh = 0.94f;
    const Sdf frame = Box({0, 0}, {hw, hh}, 0.16f);
    // The scene's area inside the cream frame. The sky fills it, and the clouds and hills are cut
    // to it so that they don't spill onto the frame.
    const Sdf inner = Offset(frame, -0.07f);
    c.Soft(Move(frame, {0.02f, -0.04f}), kInk, 0.05f, 0.45f);
    c.Fill(frame, Hex(0xFFF3D6));
    c.Fill(inner, Linear({0, 1}, {0, -1}, {{0, Hex(skies[e][0])}, {1, Hex(skies[e][1])}}));
    if (e == 2)  // the castle's chapter is at night: a crescent moon
        c.Fill(Subtract(Circle({-hw * 0.6f, 0.45f}, 0.15f), Circle({-hw * 0.6f + 0.08f, 0.5f}, 0.13f)), Hex(0xFFF6C0));
    else
        c.Soft(Intersect(Circle({-hw * 0.6f, 0.45f}, 0.16f), inner), Hex(0xFFF6C0), 0.06f, 0.95f);
    // Seeds 3 and 4 make these clouds independent of those in Background, which uses 1 and 2 for
    // the same episode.
    for (int i = 0; i < 3; ++i) {
        V at{-hw * 0.2f + hw * 1.1f * Hash01(i, episode, 3) - 0.4f, 0.35f + 0.4f * Hash01(i, episode, 4)};
        Sdf cloud = Union({Circle(at, 0.07f), Circle(at + V{0.08f, 0.03f}, 0.09f), Circle(at + V{0.17f, 0}, 0.065f)});
        c.Fill(Intersect(cloud, inner), kWhite, 0.85f);
    }
    // The far hill is a single sine wave whose phase depends on the episode. It is painted before
    // the landmark, which therefore stands in front of it.
    const Sdf back = [=](V q) { return q.y - (-0.15f + 0.12f * std::sin(q.x * 2.3f + episode)); };
    c.Fill(Intersect(back, inner), Hex(hills[e][0]));

    // the landmark on the far hill
    const V base{hw * 0.45f, -0.05f};
    // One landmark for each landscape index, so the order of the cases must match the rows of the
    // colour and hero tables above. All are built relative to `base`, which moves them as a whole.
    switch (e) {
        case 0:  // a great tree
            c.Fill(Box(base + V{0, 0.12f}, {0.05f, 0.2f}, 0.02f), Hex(0x8A5A35));
            c.Fill(Union({Circle(base + V{0, 0.45f}, 0.2f), Circle(base + V{-0.16f, 0.35f}, 0.15f), Circle(base + V{0.16f, 0.36f}, 0.15f)}),
                   Radial(base + V{-0.05f, 0.5f}, 0.35f, {{0, Hex(0x8EE06A)}, {1, Hex(0x3B8A2E)}}));
            break;
        case 1:  // a balloon over the dunes
            c.Fill(Segment(base + V{-0.1f, 0.25f}, base + V{-0.05f, 0.1f}, 0.008f), kInk);
            c.Fill(Segment(base + V{0.1f, 0.25f}, base + V{0.05f, 0.1f}, 0.008f), kInk);
            c.Fill(Box(base + V{0, 0.07f}, {0.06f, 0.045f}, 0.015f), Hex(0x8A5A35));
            c.Fill(Ellipse(base + V{0, 0.42f}, {0.19f, 0.23f}),
                   Linear(base + V{-0.2f, 0}, base + V{0.2f, 0}, {{0, Hex(0xFF5A5A)}, {0.5f, Hex(0xFFD84A)}, {1, Hex(0xFF5A5A)}}));
            break;
        case 2:  // a castle under the night sky
            for (int i = 0; i < 5; ++i)
                c.Fill(Circle({-hw * 0.3f + 0.5f * i, 0.75f - 0.12f * (i % 2)}, 0.018f), kWhite, 0.9f);
            c.Fill(Box(base + V{0, 0.15f}, {0.2f, 0.15f}), Hex(0xB9B2E8));
            // The towers are mirrored by dx, and each roof is built from the same offset, so it
            // stays centred on its tower.
            for (float dx : {-0.2f, 0.2f}) {
                c.Fill(Box(base + V{dx, 0.25f}, {0.06f, 0.25f}), Hex(0xA49CDC));
                c.Fill(Polygon({base + V{dx - 0.09f, 0.5f}, base + V{dx + 0.09f, 0.5f}, base + V{dx, 0.68f}}), Hex(0xFF6FA8));
            }
            c.Fill(Box(base + V{0, 0.07f}, {0.05f, 0.08f}, 0.04f), kInk, 0.8f);
            break;
        default:  // a lighthouse on the coast
            c.Fill(Polygon({base + V{-0.1f, 0}, base + V{0.1f, 0}, base + V{0.06f, 0.5f}, base + V{-0.06f, 0.5f}}), kWhite);
            // The red stripes are cut from the same tapering outline as the tower, which makes
            // them narrower towards the top. They cover 0.1 to 0.2 and 0.3 to 0.4 above its foot.
            for (float y : {0.1f, 0.3f})
                c.Fill(Intersect(Polygon({base + V{-0.1f, 0}, base + V{0.1f, 0}, base + V{0.06f, 0.5f}, base + V{-0.06f, 0.5f}}),
                                 Box(base + V{0, y + 0.05f}, {0.2f, 0.05f})),
                       Hex(0xFF5A5A));
            c.Fill(Box(base + V{0, 0.56f}, {0.07f, 0.06f}, 0.02f), Hex(0xFFE27A));
            c.Soft(Circle(base + V{0, 0.56f}, 0.16f), Hex(0xFFF6C0), 0.12f, 0.5f);
            c.Fill(Polygon({base + V{-0.09f, 0.62f}, base + V{0.09f, 0.62f}, base + V{0, 0.72f}}), Hex(0xFF5A5A));
            break;
    }

    // the front hill, and the heroes of the chapter looking over it
    for (int i = 0; i < 3; ++i) DrawPiece(c, heroes[e][i], Xf{{-hw * 0.55f + 0.38f * i, -0.48f + 0.05f * (i % 2)}, 0.3f, 0});
    // Painted after the three pieces, so it hides their lower parts and they seem to look over it.
    // The line sways around -0.58 by at most 0.08.
    const Sdf front = [=](V q) { return q.y - (-0.58f + 0.08f * std::sin(q.x * 3.1f + 2 * episode)); };
    c.Fill(Intersect(front, inner), Linear({0, -0.5f}, {0, -1}, {{0, Hex(hills[e][1])}, {1, Darken(Hex(hills[e][1]), 0.2f)}}));
    // A thin line along the inner edge comes last and covers the places where the scene was cut
    // off.
    c.Stroke(inner, 0.012f, kInk, 0.5f);
    return Finish(c, 100);
}

// ---- the recipe table -------------------------------------------------------------------------

std::vector<Recipe> MakeRecipes() {
    std::vector<Recipe> r;
    // Collects a family name, an anchored pattern and the function that draws from the match. The
    // order of the calls counts: the lookup takes the first pattern that fits, so a pattern that
    // overlaps another has to come before it to win. Group numbers in the functions follow the
    // opening parentheses in the pattern, including the one in kColours.
    auto add = [&](std::string family, const std::string& pattern, std::function<Sprite(const std::string&, const std::smatch&)> draw) {
        r.push_back({std::move(family), std::regex("^" + pattern + "$"), std::move(draw)});
    };
    add("plain piece", kColours, [](const std::string&, const std::smatch& m) {
        Canvas c = UnitCanvas();
        DrawPiece(c, m[1], Xf{});
        return Finish(c);
    });
    // The piece is drawn at 0.9 and moved up and to the left, which makes room for the badge in
    // the lower right corner. Group 1 is the colour, group 2 the kind of bomb.
    add("group-size hint", kColours + "_(rocket|bomb|disco)C", [](const std::string&, const std::smatch& m) {
        Canvas c = UnitCanvas();
        DrawPiece(c, m[1], Xf{{-0.08f, 0.08f}, 0.9f, 0});
        DrawBadge(c, m[2]);
        return Finish(c);
    });
    // DrawRocket's hull lies along x, so "h" needs no turn and "v" a quarter turn.
    add("rocket", "(h|v)rocket", [](const std::string&, const std::smatch& m) {
        Canvas c = UnitCanvas();
        DrawRocket(c, Xf{{0, 0}, 0.95f, m[1] == "v" ? 90.0f : 0.0f});
        return Finish(c);
    });
    add("bomb", "bomb", [](const std::string&, const std::smatch&) {
        Canvas c = UnitCanvas();
        DrawBomb(c, Xf{{0, -0.02f}, 1.0f, 0});
        return Finish(c);
    });
    // The outer group doesn't capture, so the colour is still group 1. For plain "disco" it has no
    // match, and the empty string selects the rainbow ball.
    add("disco", "(?:" + kColours + "_)?disco", [](const std::string&, const std::smatch& m) {
        Canvas c = UnitCanvas();
        DrawDisco(c, Xf{{0, 0}, 1.0f, 0}, m[1].matched ? m[1].str() : "");
        return Finish(c);
    });
    add("any colour", "any", [](const std::string&, const std::smatch&) { return Any(); });
    add("hole", "hole", [](const std::string&, const std::smatch&) { return Hole(); });
    // Three groups: "red_metal_box_2" gives the colour red, a match for metal and stage 2. The
    // underscore before the number may be left out, so "box2" works like "box_2".
    add("crate", "(?:" + kColours + "_)?(metal_)?box(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Crate(StageOf(m, 3, 1), m[2].matched, m[1].matched ? m[1].str() : "");
    });
    // A number is accepted in the name but not captured, because a balloon looks the same at each
    // stage.
    add("balloon", "(?:" + kColours + "_)?balloon(?:_?\\d+)?", [](const std::string&, const std::smatch& m) {
        return Balloon(m[1].matched ? m[1].str() : "");
    });
    add("egg", "(?:" + kColours + "_)?egg(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Egg(m[1].matched ? m[1].str() : "", StageOf(m, 2, 1));
    });
    add("bubble cover", "bubble(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Bubble(StageOf(m, 1)); });
    add("cloud cover", "cloud(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Cloud(StageOf(m, 1)); });
    // Three names lead to one picture; only the number in group 1 changes it.
    add("cage cover", "(?:cell|cage|net)(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Cage(StageOf(m, 1)); });
    add("jelly", "jelly(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Jelly(StageOf(m, 1)); });
    // A name such as "gold_chest_2_open" sets all three parts. Without a number the stage is 1, so
    // plain "chest" is the ajar picture; the default of 2 in Chest itself applies to the icon.
    add("chest", "(gold_)?chest(?:_?(\\d+))?(_open|_opened)?", [](const std::string&, const std::smatch& m) {
        return Chest(m[3].matched, m[1].matched, StageOf(m, 2, 1));
    });
    add("monkey", "monkey", [](const std::string&, const std::smatch&) { return Monkey(); });
    add("duck", "duck", [](const std::string&, const std::smatch&) { return Duck(); });
    // The suffix tells the shape and is translated into the edges that the vine joins. The table
    // holds exactly the suffixes in the pattern, so at() finds each of them. The whole name must
    // match, so "lian_I" isn't taken for "lian_".
    add("vine", "lian(I|_|L|_I|_lb|_br)", [](const std::string&, const std::smatch& m) {
        static const std::map<std::string, std::string> ends = {{"I", "tb"}, {"_", "lr"}, {"L", "tr"},
                                                                {"_I", "tl"}, {"_lb", "lb"}, {"_br", "br"}};
        return Vine(ends.at(m[1]));
    });
    add("linked-block counter", "(?:linked_)?(?:block_)?counter", [](const std::string&, const std::smatch&) { return Counter(); });
    // After the underscore this accepts a piece colour and nothing else, so "block_counter"
    // doesn't fit here and belongs to the counter's recipe.
    add("linked block", "(?:linked|link|block)(?:_" + kColours + ")?", [](const std::string&, const std::smatch& m) {
        return LinkedBlock(m[1].matched ? m[1].str() : "");
    });
    // The prefix doubles both sides: a 2 x 2 cell picture of 256 pixels instead of one of 128.
    add("pinata", "(big_)?pinyata(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        int stage = StageOf(m, 2, 1);
        return m[1].matched ? Pinyata(2, 2, stage) : Pinyata(1, 1, stage);
    });
    add("watermelon", "(opened_|cut_)?watermelon(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Watermelon(2, 2, m[1].matched, StageOf(m, 2, 1));
    });
    // Exactly one digit is required, and it is the number of pieces in the basket, not a count of
    // hits.
    add("basket", "basket(\\d)", [](const std::string&, const std::smatch& m) { return Basket(StageOf(m, 1)); });
    // Unlike its neighbours this falls back to 3, so a name without a number shows the full set.
    add("bottles", "(bottles|cans)(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Bottles(m[1] == "cans", StageOf(m, 2, 3));
    });
    add("single item", "(bottles_item|cans_item|pearl_item|bottle|can|pearl_gem)", [](const std::string&, const std::smatch& m) {
        // rfind with position 0 is a test for a prefix. The names for one bottle or can, with or
        // without "_item", are thus reduced to the kinds that Item knows, and the remaining ones
        // become "pearl".
        std::string n = m[1];
        return Item(n.rfind("bottle", 0) == 0 ? "bottles" : (n.rfind("can", 0) == 0 ? "cans" : "pearl"));
    });
    // A pearl shell opens on its last hit; a lamp lights up.
    add("pearl", "(opened_)?pearl(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Pearl(m[1].matched || StageOf(m, 2, 1) <= 1);
    });
    add("lamp", "(light_)?lamp(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) {
        return Lamp(m[1].matched || StageOf(m, 2, 1) <= 1);
    });
    add("stone", "(cracked_)?stone", [](const std::string&, const std::smatch& m) { return Stone(m[1].matched); });
    add("ice", "ice(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Ice(StageOf(m, 1)); });
    add("chain", "chain(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Chain(StageOf(m, 1)); });
    add("chameleon", "chameleon(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Chameleon(StageOf(m, 1)); });
    add("duck egg", "duck_egg(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return DuckEgg(StageOf(m, 1)); });
    add("gift", "gift", [](const std::string&, const std::smatch&) { return Gift(); });
    add("candy", "candy", [](const std::string&, const std::smatch&) { return Candy(); });
    add("hat star", "hat_star", [](const std::string&, const std::smatch&) { return StarParticle(Hex(0xFFD23F)); });
    add("colour crate", "color_box", [](const std::string&, const std::smatch&) {
        Sprite s = Crate(1, false, "");
        // Starts a new canvas of the same size from the finished crate's pixels, so that more
        // shapes can be painted over it.
        Canvas c(s.Img.W(), s.Img.H(), s.Img.W() / 2.0f);
        c.Img() = s.Img;
        for (int i = 0; i < 6; ++i) {
            // Each slice is a triangle of 60 degrees cut by the circle. Its outer edge is 0.52
            // from the centre, beyond the circle's 0.4, so the circle alone forms the rim and six
            // slices close it without gaps.
            Sdf slice = Intersect(Circle({0, 0}, 0.4f), Turn(Polygon({{0, 0}, {0.6f, 0}, {0.3f, 0.52f}}), i * 60.0f));
            c.Fill(slice, PaletteOf(PieceColours()[i]).base);
        }
        c.Stroke(Circle({0, 0}, 0.4f), 0.05f, kInk, 0.8f);
        return Finish(c);
    });
    add("hat", "hat(?:_?(\\d+))?", [](const std::string&, const std::smatch& m) { return Hat(StageOf(m, 1)); });

    // Effects.
    add("colour burst", "fx_" + kColours, [](const std::string&, const std::smatch& m) {
        // The length of the colour's name is the seed: red turns the star by 10 + 3 * 7 = 31
        // degrees, while colours with names of equal length share one pattern.
        return Burst(PaletteOf(m[1]).base, static_cast<int>(m[1].length()), true);
    });
    add("colour shard", "fx_shard_" + kColours, [](const std::string&, const std::smatch& m) {
        // The same piece on a canvas of 48 pixels with the usual 128 for its scale, so a shard is
        // far smaller than a cell.
        Canvas c(48, 48, 24);
        DrawPiece(c, m[1], Xf{{0, 0}, 0.9f, 0});
        return Finish(c, 128);
    });
    add("blocker burst", "fx_(?:" + kColours + "_)?(box|box2|metal_box|balloon|egg|duck|cell|bubble|hat|jelly|pinyata|opened_pearl|watermelon|light_lamp)",
        [](const std::string& name, const std::smatch& m) {
            // Gives the debris the blocker's own tone. The keys have to match the names in the
            // pattern, or at() throws. A colour in the name takes precedence over the table, and
            // the length of the whole name is the seed.
            static const std::map<std::string, uint32_t> tones = {
                {"box", 0xC98A4B}, {"box2", 0xB07038}, {"metal_box", 0x9AA6BC}, {"balloon", 0xF2F2F2}, {"egg", 0xF6EBD9},
                {"duck", 0xFFD93B}, {"cell", 0xC9D0DE}, {"bubble", 0x9FE6FF}, {"hat", 0x6A4BC8}, {"jelly", 0xF06AB4},
                {"pinyata", 0xFF8A1F}, {"opened_pearl", 0xE6DDF2}, {"watermelon", 0xE02848}, {"light_lamp", 0xFFE066}};
            Col col = m[1].matched ? PaletteOf(m[1]).base : Hex(tones.at(m[2]));
            return Debris(col, static_cast<int>(name.size()));
        });
    add("rocket beam", "fx_rocket", [](const std::string&, const std::smatch&) { return Beam(Hex(0xFFB347)); });
    add("rocket start", "fx_rocketStart", [](const std::string&, const std::smatch&) { return Burst(Hex(0xFFB347), 3, false); });
    add("rocket end", "fx_rocketEnd", [](const std::string&, const std::smatch&) { return Glow(Hex(0xFFD27A)); });
    add("bomb blast", "fx_bomb", [](const std::string&, const std::smatch&) { return Blast(Hex(0xFFD23F), Hex(0xFF6A1F), 256); });
    add("big blast", "fx_bomb7x7", [](const std::string&, const std::smatch&) { return Blast(Hex(0xFFF08A), Hex(0xFF3D2E), 512); });
    add("disco blast", "fx_disco", [](const std::string&, const std::smatch&) { return Ringing(Hex(0xC58BFF), 0.16f, 256); });
    add("disco ray", "fx_discoRay", [](const std::string&, const std::smatch&) { return Beam(Hex(0xE0B0FF), 256, 32); });
    // White, so that the game tints the bolt with the bomb's colour.
    add("disco bolt", "fx_discoStrike", [](const std::string&, const std::smatch&) { return Beam(Hex(0xFFFFFF), 256, 24); });
    add("disco hit", "fx_discoHit", [](const std::string&, const std::smatch&) { return Burst(Hex(0xFFF2B0), 7, false); });
    add("trail", "fx_trail", [](const std::string&, const std::smatch&) { return Trail(Hex(0xFFE9A8)); });
    // One pattern for three pictures: the bare name is the trail, "_start" a sparkle and "_end" a
    // burst without shards.
    add("win trail", "fx_on_win_trail(_start|_end)?", [](const std::string&, const std::smatch& m) {
        if (!m[1].matched) return Trail(Hex(0xFFD23F));
        return m[1] == "_start" ? Sparkle(Hex(0xFFE680)) : Burst(Hex(0xFFD23F), 5, false);
    });
    add("spark", "fx_spark", [](const std::string&, const std::smatch&) { return Sparkle(Hex(0xFFF2B0)); });
    add("star particle", "fx_star", [](const std::string&, const std::smatch&) { return StarParticle(Hex(0xFFD23F)); });
    add("glow", "fx_(underChip|uiOnTargetFlyIn|ChipExplosion|boosterHighlightFx)", [](const std::string&, const std::smatch& m) {
        // The tones must cover the same four names as the pattern. The explosion's glow is the
        // smallest, with radius 0.5 against 0.85 for the rest.
        static const std::map<std::string, uint32_t> tones = {
            {"underChip", 0xFFF6C0}, {"uiOnTargetFlyIn", 0xFFFFFF}, {"ChipExplosion", 0xFFFFFF}, {"boosterHighlightFx", 0x7FD3FF}};
        return Glow(Hex(tones.at(m[1])), m[1] == "ChipExplosion" ? 0.5f : 0.85f);
    });
    add("ring pop", "fx_(uiOnTarget|uiOnStar|rocketCompilation)", [](const std::string&, const std::smatch& m) {
        return Ringing(m[1] == "uiOnStar" ? Hex(0xFFD23F) : Hex(0x9BE3FF), 0.12f);
    });
    // The code tests the two special cases; "2Fx" and "3Fx" both fall through to the beam.
    add("booster effect", "fx_booster(1|2Fx|3Fx|4Fx)", [](const std::string&, const std::smatch& m) {
        if (m[1] == "1") return Burst(Hex(0xFFB347), 11, true);
        if (m[1] == "4Fx") return Swirl(Hex(0x9B5BE6));
        return Beam(Hex(0x7FD3FF));
    });
    add("border piece", "border_(0|5|[1-3]_[1-4]|4_[1-4])", [](const std::string&, const std::smatch& m) { return BorderPiece(m[1]); });

    // Interface.
    add("button", "button_(green|blue|orange|red|violet|yellow|grey)(_pressed)?", [](const std::string&, const std::smatch& m) {
        return Button(m[1], m[2].matched);
    });
    add("panel", "panel(_dark|_light|_popup|_header)?", [](const std::string&, const std::smatch& m) {
        // A group that took no part in the match compares as an empty string, so plain "panel"
        // fails each test and gets the white panel at the end.
        if (m[1] == "_dark") return Panel(Hex(0x27325C), Hex(0x141B36));
        if (m[1] == "_light") return Panel(Hex(0xEAF2FF), Hex(0x8FA3D0));
        if (m[1] == "_popup") return Panel(Hex(0xFFF6E6), Hex(0xC9995A), 256);
        if (m[1] == "_header") return Panel(Hex(0xFF8A3C), Hex(0xA84A14), 128, 0.8f);
        return Panel(Hex(0xFFFFFF), Hex(0xB7C3DE));
    });
    add("progress bar", "bar_(bg|fill|fill_green|fill_gold)", [](const std::string&, const std::smatch& m) {
        // The background ignores the fill colour, so an empty one is passed. "fill" and
        // "fill_green" are the same picture.
        if (m[1] == "bg") return Bar({}, true);
        return Bar(m[1] == "fill_gold" ? Hex(0xFFC12E) : Hex(0x56D046), false);
    });
    add("icon",
        "(coin|heart|star|star_empty|settings|sound|sound_off|music|music_off|shop|home|close|lock|play|plus|check|"
        "booster_single|booster_vertical|booster_horizontal|booster_randomize|prelevel_bomb|prelevel_rocket|prelevel_disco|chest_stars|"
        "chest_stars_open|chest_glow)",
        [](const std::string&, const std::smatch& m) { return Icon(m[1]); });
    add("event icon", "event_(levelUp|challenge|firstOffer|specialOffer)", [](const std::string&, const std::smatch& m) {
        return EventIcon(m[1]);
    });
    // The bombs are drawn at 0.7 to 0.75 of their size so that they stay inside the disc of radius
    // 0.86.
    add("daily challenge icon", "challenge_(rocket|bomb|disco)", [](const std::string&, const std::smatch& m) {
        Canvas c = UnitCanvas();
        Sdf disc = Circle({0, 0}, 0.86f);
        c.Soft(Move(disc, {0, -0.07f}), kShadow, 0.06f, 0.4f);
        c.Fill(Offset(disc, 0.07f), Hex(0xFFD23F));
        c.Fill(disc, Radial({-0.3f, 0.35f}, 1.4f, {{0, Hex(0x5B6FB8)}, {1, Hex(0x1B2340)}}));
        if (m[1] == "rocket") DrawRocket(c, Xf{{0, 0}, 0.7f, 45});
        else if (m[1] == "bomb") DrawBomb(c, Xf{{0, 0}, 0.75f, 0});
        else DrawDisco(c, Xf{{0, 0}, 0.75f, 0}, "");
        return Finish(c, 100);
    });
    add("resource icon",
        "icon_(coins|hearts|infinite_heart|booster_single|booster_vertical|booster_horizontal|booster_randomize|"
        "prelevel_bomb|prelevel_rocket|prelevel_disco)",
        [](const std::string&, const std::smatch& m) {
            // Only the plural names need translating to Icon's singular ones; the booster and
            // pre-level names are the same in both and pass straight through.
            std::string id = m[1];
            if (id == "coins") return Icon("coin");
            if (id == "hearts") return Icon("heart");
            if (id == "infinite_heart") {
                // Takes the finished heart as the ground and paints two touching rings over it,
                // which read as a lying eight. The dark copy, 0.04 wider, goes first as their
                // outline.
                Sprite s = Icon("heart");
                Canvas c(s.Img.W(), s.Img.H(), s.Img.W() / 2.0f);
                c.Img() = s.Img;
                Sdf loop = Union(Ring({-0.2f, 0.05f}, 0.17f, 0.09f), Ring({0.2f, 0.05f}, 0.17f, 0.09f));
                c.Fill(Offset(loop, 0.04f), kInk);
                c.Fill(loop, kWhite);
                return Finish(c, 100);
            }
            return Icon(id);
        });
    // Six names are tested, and the two left over, "handle" and "rotate", share GuideHandle and
    // differ in its argument.
    add("guide", "guide_(head|finger|arrow|balloon|balloon_tail|handle|rotate|frame)", [](const std::string&, const std::smatch& m) {
        if (m[1] == "head") return GuideHead();
        if (m[1] == "finger") return GuideFinger();
        if (m[1] == "arrow") return GuideArrow();
        if (m[1] == "balloon") return GuideBalloon();
        if (m[1] == "balloon_tail") return GuideBalloonTail();
        if (m[1] == "frame") return GuideFrame();
        return GuideHandle(m[1] == "rotate");
    });
    add("map node", "map_node(?:_(locked|current))?", [](const std::string&, const std::smatch& m) {
        return MapNode(m[1].matched ? m[1].str() : "");
    });
    // StageOf serves here to read the episode number. The pattern demands at least one digit, so
    // its fallback doesn't come into play.
    add("episode background", "episode_bg_(\\d+)", [](const std::string&, const std::smatch& m) { return Background(StageOf(m, 1)); });
    add("episode story", "episode_story_(\\d+)", [](const std::string&, const std::smatch& m) { return Story(StageOf(m, 1)); });
    return r;
}

}  // namespace

// The member Rot is the angle and hides the function of the same name, hence the namespace in
// front.
V Xf::Rot_(V p) const { return artgen::Rot(p, Rot); }
// Undoes the transform in the opposite order: first the shift, then the turn, then the scale, so S
// must not be zero. With At (-0.08, 0.08), S 0.9 and no turn, (0.82, 0.08) goes back to (1, 0).
V Xf::Inverse(V p) const { return artgen::Rot(p - At, -Rot) * (1 / S); }

// The shape isn't moved; the point asked about is brought into the shape's own space. The result
// must be multiplied by the scale, because distances measured there are in the shape's units, and
// outlines and soft edges in canvas units would otherwise come out too wide or too narrow. The
// returned function owns its copy of the shape.
Sdf Place(Sdf shape, const Xf& xf) {
    return [shape = std::move(shape), xf](V p) { return shape(xf.Inverse(p)) * xf.S; };
}
// As for shapes, but without the multiplication: the result is a colour, not a distance. A
// gradient placed with the same transform as its shape stays fixed to it.
Paint Place(Paint paint, const Xf& xf) {
    return [paint = std::move(paint), xf](V p) { return paint(xf.Inverse(p)); };
}

// The order counts as well as the names: balloon dots, the colour wheel, stripes and bottles pick
// colours by index, and several loops rely on there being six.
const std::vector<std::string>& PieceColours() {
    static const std::vector<std::string> c = {"red", "green", "blue", "yellow", "orange", "violet"};
    return c;
}
bool IsPieceColour(const std::string& name) {
    for (const auto& c : PieceColours())
        if (c == name) return true;
    return false;
}
// The table is built once and lives until the program ends, so callers may keep the reference. It
// must have an entry for each name in PieceColours().
const Palette& PaletteOf(const std::string& colour) {
    static const std::map<std::string, Palette> p = {
        {"red", {Hex(0xEC3B44), Hex(0xFF8A8A), Hex(0xB21E2C), Hex(0x6E0F1C)}},
        {"green", {Hex(0x45C23A), Hex(0xA4F27A), Hex(0x23862C), Hex(0x0F4D1A)}},
        {"blue", {Hex(0x2F8BF2), Hex(0x8FD0FF), Hex(0x1855B8), Hex(0x0B2C6E)}},
        {"yellow", {Hex(0xFFCB2B), Hex(0xFFF3A0), Hex(0xE09400), Hex(0x8A5200)}},
        {"orange", {Hex(0xFF8A1F), Hex(0xFFC27A), Hex(0xD2560A), Hex(0x7E2E04)}},
        {"violet", {Hex(0xA052E6), Hex(0xDCA8FF), Hex(0x6B2AA8), Hex(0x3A1262)}},
    };
    auto it = p.find(colour);
    if (it == p.end()) throw std::runtime_error("no palette for colour " + colour);
    return it->second;
}

// The patterns are compiled on the first call and then reused. The vector isn't changed
// afterwards, so pointers handed out by FindRecipe stay valid.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> r = MakeRecipes();
    return r;
}

// Tries the recipes in their order and requires the pattern to fit the whole name. A null result
// tells a caller that there is no picture, without an exception.
const Recipe* FindRecipe(const std::string& name) {
    for (const auto& r : Recipes())
        if (std::regex_match(name, r.Pattern)) return &r;
    return nullptr;
}

Sprite DrawSprite(const std::string& name) {
    const Recipe* r = FindRecipe(name);
    if (!r) throw std::runtime_error("no recipe for sprite \"" + name + "\"");
    // FindRecipe reports just which recipe fits, so the match is repeated here to get the groups.
    // They point into `name`, which has to live until Draw returns.
    std::smatch m;
    std::regex_match(name, m, r->Pattern);
    return r->Draw(name, m);
}

// True for plain pieces, their hints, rockets, the bomb and disco balls. Just a yes or no is
// needed, so the many groups in the pattern don't matter.
bool HasSecondGeneration(const std::string& name) {
    static const std::regex gen2("^(" + kColours + "(_(rocket|bomb|disco)C)?|(h|v)rocket|bomb|(" + kColours + "_)?disco)$");
    return std::regex_match(name, gen2);
}

// Handles the two kinds of names that have the gem look, and passes the others to DrawSprite,
// which also throws for unknown ones.
Sprite DrawSecondGeneration(const std::string& name) {
    static const std::regex hint("^" + kColours + "_(rocket|bomb|disco)C$");
    std::smatch m;
    if (IsPieceColour(name)) {
        Canvas c = UnitCanvas();
        DrawPiece(c, name, Xf{}, true);
        return Finish(c);
    }
    if (std::regex_match(name, m, hint)) {
        Canvas c = UnitCanvas();
        // The same place and scale as in the ordinary hint recipe, so that both generations line
        // up under the badge; a change to one belongs in the other too.
        DrawPiece(c, m[1], Xf{{-0.08f, 0.08f}, 0.9f, 0}, true);
        DrawBadge(c, m[2]);
        return Finish(c);
    }
    // Bombs keep their look across generations; only the pieces change.
    return DrawSprite(name);
}

}  // namespace artgen
