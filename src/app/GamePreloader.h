#pragma once
#include <functional>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {

// The small scene shown first: a loading cover that, after kWait seconds, builds the game scene
// ("SampleScene") frame by frame and then removes itself.
class GamePreloader : public eng::Component {
public:
    static constexpr float kWait = 4;

    // Makes the game scene and returns once it exists (the caller starts it).
    std::function<void()> CbLoadScene;
    bool Loaded() const { return _loaded; }

    // The preloader scene: the cover and this component, running.
    static GamePreloader* Create(eng::Engine& engine, std::function<void()> loadScene);

private:
    eng::Task Run();
    bool _loaded = false;
};

}  // namespace m2
