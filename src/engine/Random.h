#pragma once
#include <cstdint>

namespace eng {

// The one seeded generator of a game (PCG32). Every random draw of a play comes from it,
// in a fixed order, so the same seed and taps give the same game.
class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32() {
        uint64_t old = _state;
        _state = old * 6364136223846793005ULL + _inc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
    }
    // Uniform float in [0, 1], both ends included.
    float Value() {
        // 24 bits over [0, 2^24] so that both 0 and 1 can come out.
        uint32_t r = NextU32() % ((1u << 24) + 1u);
        return static_cast<float>(r) / static_cast<float>(1u << 24);
    }
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return min + static_cast<int>((static_cast<uint64_t>(NextU32()) * span) >> 32);
    }
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max) { return min + (max - min) * Value(); }

    uint64_t State() const { return _state; }

private:
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace eng
