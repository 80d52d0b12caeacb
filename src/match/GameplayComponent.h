#pragma once
#include "engine/Components.h"

namespace m2 {

// The scene object that holds the board's visuals: the containers of border pieces, piece views,
// vine pieces and effects. Cell (x, y) sits at local (x, -y) in each, and the containers stand so
// that the centre of cell (x, y) is at world (x + 0.5, -y - 0.5): the pointer mapping of the
// board's mouse controller relies on it.
class GameplayComponent : public eng::Component {
public:
    static constexpr eng::Vec3 kCellOrigin{0.5f, -0.5f, 0};

    eng::GameObject* Bg = nullptr;
    eng::GameObject* Chips = nullptr;
    eng::GameObject* Lian = nullptr;
    eng::GameObject* Fx = nullptr;

    // A board object "Gameplay" with its four containers under `parent` (the scene root when null).
    static GameplayComponent* Create(eng::Engine& engine, eng::GameObject* parent = nullptr);
};

}  // namespace m2
