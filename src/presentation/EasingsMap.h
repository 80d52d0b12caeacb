#pragma once
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Easing.h"

namespace m2 {

// A flight curve: x and y eased separately over normalised time, for `Duration` seconds.
struct Easing {
    std::string Name;
    eng::AnimationCurve X, Y;
    float Duration = 1;

    Easing Clone() const { return *this; }
    // Takes the curves and the duration; the name stays.
    void SetFrom(const Easing& other) {
        X = other.X;
        Y = other.Y;
        Duration = other.Duration;
    }
};

// Designer-set easings by name (the catalogue's CustomTween names them).
class EasingsMap : public eng::Component {
public:
    std::vector<Easing> Kv;

    // Fills the map; a name listed twice raises.
    void Init();

    static EasingsMap* Instance();
    static void Reset();
    // Null when the name is not in the map.
    static const Easing* Get(const std::string& name);
};

}  // namespace m2
