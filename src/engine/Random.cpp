/*
 * Seeds the generator's state and its odd increment from one number.
 */
#include "engine/Random.h"

namespace eng {

void Random::Seed(uint64_t seed) {
    _state = 0;
    _inc = (seed << 1u) | 1u;
    NextU32();
    _state += seed;
    NextU32();
}

}  // namespace eng
