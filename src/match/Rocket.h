#pragma once
#include "engine/Components.h"
#include "engine/Task.h"
#include "presentation/ViewTemplate.h"

namespace m2 {

// A rocket flight repeated for display (pop-ups, tutorials); it never touches the board.
class Rocket : public eng::Component {
public:
    ViewTemplate Up, Down;  // the two halves that fly apart
    bool Horizontal = false;
    float Pause = 0;        // before each flight
    float Delay = 0;        // between the halves appearing and flying
    float PathLength = 10;  // units each half flies, at 0.05 s per unit

    // Starts the loop from where the object stands now; Disable stops it and removes the halves.
    void Enable();
    void Disable();
    bool Enabled() const { return _loop.IsRunning(); }

private:
    eng::Task Loop(eng::Vec3 home);
    void Clear();
    eng::TaskRef _loop;
    eng::ObjRef _up, _down;
};

}  // namespace m2
