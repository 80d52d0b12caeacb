#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

constexpr Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

// Colours are linear floats 0..1, alpha included.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // "#rrggbb" or "#rrggbbaa"; an unreadable text gives white.
    static Color FromHex(const char* hex);
};

constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline constexpr float kPi = 3.14159265358979323846f;

// Rotates a point about the origin by degrees (counter-clockwise, y up).
inline Vec3 RotateZ(Vec3 p, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Whether `from` with `step` (>= 0) added `n` times one by one, as the engine's clocks add a
// frame's step, surely stays below `bound` (and `bound` stays clear of what a sum compared with it
// gives): answered without adding, for waits far beyond the frames asked about. False means
// "add them and see", never "it reaches".
inline bool SurelyStaysBelow(double from, double step, int n, double bound) {
    if (!(step >= 0) || n < 0) return false;
    const double reach = from + static_cast<double>(n) * step;
    // Each addition rounds by at most half a unit in the last place of its sum; the product, the
    // sum and the caller's own comparison with `bound` round a few times more.
    const double scale = std::abs(from) + static_cast<double>(n) * step + std::abs(bound);
    const double slack = static_cast<double>(n + 8) * scale * 0x1p-50;
    return reach + slack < bound;
}

// `from` with `step` added `n` times one by one, as the engine's clocks add a frame's step, to the
// same bit. Where `from` is a whole number of units of the step's last binary digit and no sum
// reaches 2^53 of them, every partial sum is such a number held exactly, so no addition rounds and
// the n additions are one exact product and one exact sum; otherwise they are added one by one.
inline double AddSteps(double from, float step, int n) {
    const uint32_t bits = std::bit_cast<uint32_t>(step);
    const uint32_t exponent = (bits >> 23) & 0xffu;
    if (n > 3 && n < (1 << 29) && step > 0 && exponent > 0 && exponent < 0xffu) {
        // The last digit of a normal float is 2^(exponent - 150); the step is fewer than 2^24 of
        // them, so n steps are fewer than 2^53.
        const double unit = std::bit_cast<double>(static_cast<uint64_t>(exponent - 150 + 1023) << 52);
        const double units = from / unit;
        const double stepUnits = static_cast<double>(step) / unit;
        // units * unit == from: the division neither underflowed nor rounded.
        if (std::abs(units) + static_cast<double>(n) * stepUnits < 0x1p53 && units * unit == from &&
            units == static_cast<double>(static_cast<int64_t>(units)))
            return from + static_cast<double>(n) * static_cast<double>(step);
    }
    for (int i = 0; i < n; ++i) from += step;
    return from;
}

}  // namespace eng
