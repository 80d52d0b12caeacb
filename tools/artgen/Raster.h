#pragma once
// A small anti-aliased rasteriser: shapes are signed distance functions (negative inside),
// paints give a colour per point, a canvas composites them with straight-alpha "over".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct V {
    float x = 0, y = 0;
    V() = default;
    V(float x_, float y_) : x(x_), y(y_) {}
    V operator+(V o) const { return {x + o.x, y + o.y}; }
    V operator-(V o) const { return {x - o.x, y - o.y}; }
    V operator*(float s) const { return {x * s, y * s}; }
};
float Dot(V a, V b);
float Len(V a);
V Rot(V p, float degrees);

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
    Col() = default;
    Col(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    Col WithA(float alpha) const { return {r, g, b, alpha}; }
};
Col Hex(uint32_t rgb, float a = 1);
Col Mix(Col a, Col b, float t);
Col Lighten(Col c, float t);  // toward white
Col Darken(Col c, float t);   // toward black

using Sdf = std::function<float(V)>;
using Paint = std::function<Col(V)>;

// Shapes, in canvas units (y up, origin at the centre).
Sdf Circle(V c, float r);
Sdf Ellipse(V c, V radii);
Sdf Box(V c, V half, float radius = 0);
Sdf Segment(V a, V b, float r);
Sdf Polygon(std::vector<V> points);
Sdf Ring(V c, float r, float width);
Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> parts);
Sdf SmoothUnion(Sdf a, Sdf b, float k);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Offset(Sdf a, float r);  // grows by r (shrinks for negative r)
Sdf Move(Sdf a, V by);
Sdf Turn(Sdf a, float degrees, V about = {});
Sdf Scale(Sdf a, float s, V about = {});
Sdf Band(Sdf a, float width);  // a shell of that width around the outline

// Polygons for the piece shapes, sized to a radius about the origin.
std::vector<V> StarPoints(int points, float outer, float inner, float rotation = 90);
std::vector<V> RegularPoints(int sides, float r, float rotation = 90);

struct Stop {
    float t;
    Col c;
};
Paint Solid(Col c);
Paint Linear(V from, V to, std::vector<Stop> stops);
Paint Radial(V centre, float r, std::vector<Stop> stops);

// RGBA pixels, straight alpha, floats.
class Image {
public:
    Image() = default;
    Image(int w, int h);
    int W() const { return _w; }
    int H() const { return _h; }
    Col& At(int x, int y) { return _px[static_cast<size_t>(y) * _w + x]; }
    const Col& At(int x, int y) const { return _px[static_cast<size_t>(y) * _w + x]; }
    void Blend(int x, int y, Col c);  // "over"
    // Draws another image with its top-left corner at (x, y), optionally scaled down or up.
    void Draw(const Image& src, int x, int y, int w = -1, int h = -1);
    void FillRect(int x, int y, int w, int h, Col c);
    std::vector<uint8_t> Rgba8() const;
    // Throws std::runtime_error naming the file when it cannot be written.
    void SavePng(const std::filesystem::path& file) const;

private:
    int _w = 0, _h = 0;
    std::vector<Col> _px;
};

// An image addressed in canvas units: `scale` pixels per unit, origin at the centre, y up.
class Canvas {
public:
    Canvas(int w, int h, float scale);
    Image& Img() { return _img; }
    const Image& Img() const { return _img; }
    float Scale() const { return _scale; }
    float HalfW() const { return _img.W() / (2 * _scale); }
    float HalfH() const { return _img.H() / (2 * _scale); }

    void Fill(const Sdf& shape, const Paint& paint, float opacity = 1);
    void Fill(const Sdf& shape, Col c, float opacity = 1) { Fill(shape, Solid(c), opacity); }
    // A blurred fill: the edge fades over `soft` units (shadows, glows).
    void Soft(const Sdf& shape, const Paint& paint, float soft, float opacity = 1);
    void Soft(const Sdf& shape, Col c, float soft, float opacity = 1) { Soft(shape, Solid(c), soft, opacity); }
    void Stroke(const Sdf& shape, float width, Col c, float opacity = 1) { Fill(Band(shape, width), c, opacity); }

private:
    V Point(int x, int y) const;
    Image _img;
    float _scale;
};

}  // namespace artgen
