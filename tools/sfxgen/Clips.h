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

// Every clip is normalised to one peak of its kind, well below full scale: the mixer adds the
// music (at its source's volume) and several effects at once, and a sum past full scale clips.
constexpr float kEffectPeak = 0.5f;  // -6 dBFS
constexpr float kMusicPeak = 0.35f;  // about -9 dBFS

// Every clip the game plays, by the name the sound manager uses.
const std::vector<Clip>& AllClips();

}  // namespace sfxgen
