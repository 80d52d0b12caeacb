#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace sfxgen {

struct Clip {
    std::string Name;
    bool Music = false;  // a loop (or a jingle) rather than an effect
    std::function<Buffer()> Make;
};

// Every clip the game plays, by the name the sound manager uses.
const std::vector<Clip>& AllClips();

}  // namespace sfxgen
