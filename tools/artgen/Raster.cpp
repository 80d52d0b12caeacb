/*
 * Turns shapes and paints into pixels by evaluating closures one point at a time. Shape functions
 * return lambdas giving a signed distance, and the combining functions wrap other lambdas, so a
 * drawing is a tree that runs again for each pixel. Canvas maps a pixel to canvas units, converts
 * distance to coverage and hands the colour to Image::Blend, which Draw and FillRect use as well.
 * Each blend lies over what is already there, so the order of calls matters. Colours stay floats
 * until Rgba8 rounds them for SavePng.
 */
#include "Raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {
namespace {
constexpr float kPi = 3.14159265358979f;
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Eases from 0 at e0 to 1 at e1 with flat ends; Smooth(-2, 2, 1) has t = 0.75 and gives about
// 0.84. The edges must differ, or the division is by zero.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Stops must be in ascending t. Outside their range the end colours hold, and two stops at the
// same t make a hard step. No stops at all gives the default colour, opaque black.
Col Sample(const std::vector<Stop>& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t) {
            float span = stops[i].t - stops[i - 1].t;
            return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1);
        }
    return stops.back().c;
}
}  // namespace

float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Len(V a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Positive angles turn counter-clockwise with y up: (1, 0) by 90 degrees becomes (0, 1).
V Rot(V p, float degrees) {
    float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Col Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
Col Mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// White takes the colour's own alpha, so the mix leaves opacity unchanged.
Col Lighten(Col c, float t) { return Mix(c, Col(1, 1, 1, c.a), t); }
Col Darken(Col c, float t) { return Mix(c, Col(0, 0, 0, c.a), t); }

Sdf Circle(V c, float r) {
    return [=](V p) { return Len(p - c) - r; };
}
Sdf Ellipse(V c, V radii) {
    // A good approximation near the outline, which is all the anti-aliasing needs.
    return [=](V p) {
        // k0 is 1 on the outline, and dividing by k1 turns the excess into a distance. With radii
        // (2, 1) and a point at (3, 0), k0 = 1.5 and k1 = 0.75, giving 1.5 * 0.5 / 0.75 = 1.
        V q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
        float k0 = Len(q);
        V g{q.x / radii.x, q.y / radii.y};
        float k1 = Len(g);
        // At the centre k1 is zero; the nearest outline point is then one shorter radius away.
        if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
        return k0 * (k0 - 1) / k1;
    };
}
Sdf Box(V c, V half, float radius) {
    return [=](V p) {
        // The half size includes the rounding: the box is shrunk by the radius and grown back by
        // it at the end.
        V d{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
        V m{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return Len(m) + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}
Sdf Segment(V a, V b, float r) {
    return [=](V p) {
        V pa = p - a, ba = b - a;
        // Clamping measures points past an end to that end, which gives round caps. The floor on
        // the divisor makes a equal to b a plain circle.
        float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f));
        return Len(pa - ba * h) - r;
    };
}
// Needs at least one point, since v[0] is read at once. The first edge joins the last point to the
// first, so the outline closes by itself.
Sdf Polygon(std::vector<V> v) {
    return [v = std::move(v)](V p) {
        size_t n = v.size();
        float d = Dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            V e = v[j] - v[i], w = p - v[i];
            V b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-9f));
            d = std::min(d, Dot(b, b));
            // The sign flips at each edge crossed by a horizontal ray from p, so an odd count
            // means inside for either winding. Pairing >= with < counts a shared corner once.
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
Sdf Ring(V c, float r, float width) {
    return [=](V p) { return std::abs(Len(p - c) - r) - width / 2; };
}
Sdf Union(Sdf a, Sdf b) {
    return [=](V p) { return std::min(a(p), b(p)); };
}
// An empty list stays at 1e9, far outside, and paints nothing.
Sdf Union(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](V p) {
        float d = 1e9f;
        for (const auto& s : parts) d = std::min(d, s(p));
        return d;
    };
}
// k must be above zero. Where the distances differ by k or more this is a plain union; where they
// are equal the result is k / 4 lower, which fills the joint.
Sdf SmoothUnion(Sdf a, Sdf b, float k) {
    return [=](V p) {
        float d1 = a(p), d2 = b(p);
        float h = Clamp01(0.5f + 0.5f * (d2 - d1) / k);
        return d2 + (d1 - d2) * h - k * h * (1 - h);
    };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](V p) { return std::max(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](V p) { return std::max(a(p), -b(p)); };
}
Sdf Offset(Sdf a, float r) {
    return [=](V p) { return a(p) - r; };
}
Sdf Move(Sdf a, V by) {
    return [=](V p) { return a(p - by); };
}
// Turning the sample point backwards turns the shape forwards.
Sdf Turn(Sdf a, float degrees, V about) {
    return [=](V p) { return a(about + Rot(p - about, -degrees)); };
}
// The result is multiplied by s so that it remains a distance in canvas units, which the edge
// coverage in Fill relies on.
Sdf Scale(Sdf a, float s, V about) {
    return [=](V p) { return a(about + (p - about) * (1 / s)) * s; };
}
Sdf Band(Sdf a, float width) {
    return [=](V p) { return std::abs(a(p)) - width / 2; };
}

std::vector<V> StarPoints(int points, float outer, float inner, float rotation) {
    std::vector<V> v;
    for (int i = 0; i < points * 2; ++i) {
        float ang = (rotation + i * 180.0f / points) * kPi / 180;
        float r = i % 2 == 0 ? outer : inner;
        v.push_back({std::cos(ang) * r, std::sin(ang) * r});
    }
    return v;
}
std::vector<V> RegularPoints(int sides, float r, float rotation) {
    std::vector<V> v;
    for (int i = 0; i < sides; ++i) {
        float ang = (rotation + i * 360.0f / sides) * kPi / 180;
        v.push_back({std::cos(ang) * r, std::sin(ang) * r});
    }
    return v;
}

Paint Solid(Col c) {
    return [=](V) { return c; };
}
Paint Linear(V from, V to, std::vector<Stop> stops) {
    V d = to - from;
    float len2 = std::max(Dot(d, d), 1e-9f);
    return [=](V p) { return Sample(stops, Clamp01(Dot(p - from, d) / len2)); };
}
Paint Radial(V centre, float r, std::vector<Stop> stops) {
    return [=](V p) { return Sample(stops, Clamp01(Len(p - centre) / r)); };
}

Image::Image(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h, Col(0, 0, 0, 0)) {}

void Image::Blend(int x, int y, Col s) {
    if (x < 0 || y < 0 || x >= _w || y >= _h || s.a <= 0) return;
    Col& d = At(x, y);
    // Half-opaque white over half-opaque black gives a = 0.75 and a grey of 0.5 / 0.75, about
    // 0.67.
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
}

void Image::Draw(const Image& src, int x, int y, int w, int h) {
    if (w < 0) w = src.W();
    if (h < 0) h = src.H();
    if (w <= 0 || h <= 0) return;
    // Box filter over the source footprint of each target pixel (premultiplied).
    float sx = static_cast<float>(src.W()) / w, sy = static_cast<float>(src.H()) / h;
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            // Halving a 4 pixel row makes target pixel 1 average source pixels 2 and 3. When
            // enlarging, the max keeps at least one source pixel in the span.
            int x0 = static_cast<int>(tx * sx), x1 = std::max(x0 + 1, static_cast<int>((tx + 1) * sx));
            int y0 = static_cast<int>(ty * sy), y1 = std::max(y0 + 1, static_cast<int>((ty + 1) * sy));
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int yy = y0; yy < y1 && yy < src.H(); ++yy)
                for (int xx = x0; xx < x1 && xx < src.W(); ++xx) {
                    const Col& c = src.At(xx, yy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++n;
                }
            if (n == 0 || a <= 0) continue;
            // Colour is divided by the summed alpha but alpha by the pixel count, so one opaque
            // red and one clear pixel give pure red at alpha 0.5.
            Blend(x + tx, y + ty, Col(r / a, g / a, b / a, a / n));
        }
}

void Image::FillRect(int x, int y, int w, int h, Col c) {
    for (int yy = std::max(y, 0); yy < std::min(y + h, _h); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, _w); ++xx) Blend(xx, yy, c);
}

std::vector<uint8_t> Image::Rgba8() const {
    std::vector<uint8_t> out(_px.size() * 4);
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
    for (size_t i = 0; i < _px.size(); ++i) {
        const Col& c = _px[i];
        bool empty = c.a <= 0.5f / 255;
        out[i * 4 + 0] = empty ? 0 : b(c.r);
        out[i * 4 + 1] = empty ? 0 : b(c.g);
        out[i * 4 + 2] = empty ? 0 : b(c.b);
        out[i * 4 + 3] = b(c.a);
    }
    return out;
}

void Image::SavePng(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes = Rgba8();
    // The surface borrows the vector's memory without copying it, so bytes must outlive the
    // surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), _w, _h, 32, _w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error("cannot make a surface for " + file.string());
    int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

Canvas::Canvas(int w, int h, float scale) : _img(w, h), _scale(scale) {}

// Samples at pixel centres and flips y. On a 4 by 4 canvas at scale 2, pixel (0, 0) maps to
// (-0.75, 0.75).
V Canvas::Point(int x, int y) const {
    return {(x + 0.5f - _img.W() / 2.0f) / _scale, (_img.H() / 2.0f - (y + 0.5f)) / _scale};
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, float opacity) {
    for (int y = 0; y < _img.H(); ++y)
        for (int x = 0; x < _img.W(); ++x) {
            V p = Point(x, y);
            // The scale turns distance into pixels, so the edge ramp is one pixel wide: 0.5 on the
            // outline, 0.75 a quarter pixel inside.
            float cov = Clamp01(0.5f - shape(p) * _scale);
            if (cov <= 0) continue;
            Col c = paint(p);
            c.a *= cov * opacity;
            _img.Blend(x, y, c);
        }
}

void Canvas::Soft(const Sdf& shape, const Paint& paint, float soft, float opacity) {
    for (int y = 0; y < _img.H(); ++y)
        for (int x = 0; x < _img.W(); ++x) {
            V p = Point(x, y);
            // The fade runs from full at soft inside the outline to nothing at soft outside, twice
            // soft in total, so soft must be above zero.
            float cov = 1 - Smooth(-soft, soft, shape(p));
            if (cov <= 0) continue;
            Col c = paint(p);
            c.a *= cov * opacity;
            _img.Blend(x, y, c);
        }
}

}  // namespace artgen
