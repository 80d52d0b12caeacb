#pragma once
#include <memory>

#include "engine/Task.h"
#include "meta/EpisodesSystem.h"
#include "meta/HeartController.h"

namespace m2 {

class Config;

// The live-events system as the meta controller drives it. It lives in a layer above this one,
// so the application gives the controller one before Init.
class IMetagameEvents {
public:
    virtual ~IMetagameEvents() = default;
    // The start-up step, after the hearts and the episodes.
    virtual void Init() = 0;
    virtual void SetActive(bool active) = 0;
    // The level-up step after a win, after the episodes' one.
    virtual eng::Task OnLevelUp() = 0;
};

// Owns the hearts, the episodes and the live events, and runs their start-up and level-up
// steps in a fixed order.
class MetaController {
public:
    HeartController Hearts;
    EpisodesSystem Episodes;
    std::unique_ptr<IMetagameEvents> EventsSystem;  // may be absent

    // The hearts (their clock on `mono`), the episodes, then the live events.
    void Init(Config& config, eng::Component& mono);
    // Switches the live events on, then waits one frame.
    eng::Task Run();
    // After a win, on the return to the map: the episodes' step, then the live events'.
    eng::Task OnLevelUp();
};

}  // namespace m2
