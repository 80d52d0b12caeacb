/*
 * Runs start-up and level-up for the hearts, the episodes and the optional live events in turn,
 * each level-up step awaited before the next.
 */
#include "meta/MetaController.h"

namespace m2 {

void MetaController::Init(Config& config, eng::Component& mono) {
    Hearts.Init(config, mono);
    Episodes.Init(config);
    if (EventsSystem) EventsSystem->Init();
}

eng::Task MetaController::Run() {
    if (EventsSystem) EventsSystem->SetActive(true);
    co_await eng::NextFrame();
}

eng::Task MetaController::OnLevelUp() {
    co_await Episodes.OnLevelUp();
    if (EventsSystem) co_await EventsSystem->OnLevelUp();
}

}  // namespace m2
