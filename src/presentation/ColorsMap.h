#pragma once
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2 {

struct ColorInfo {
    std::string Name;
    eng::Color Color;
};

// Designer-set colours by name (the level colours that colour-changing pieces take on).
class ColorsMap : public eng::Component {
public:
    std::vector<ColorInfo> Kv;

    // Fills the map; a name listed twice raises.
    void Init();

    static ColorsMap* Instance();
    static void Reset();
    // Transparent black (all four components 0) for a name that is not in the map.
    static eng::Color RGB_From(const std::string& name);
};

}  // namespace m2
