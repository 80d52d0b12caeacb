#pragma once
#include <cstdint>

namespace eng {

// The one seeded generator of a game (PCG32). Every random draw of a play comes from it,
// in a fixed order, so the same seed and taps give the same game.
class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);

    uint64_t State() const { return _state; }

private:
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace eng
