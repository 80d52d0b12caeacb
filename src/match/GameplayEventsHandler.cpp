/*
 * Relays the controller's assembly events to one optional callback, takes its explosion events
 * without acting on them, and keeps a separate list of add-ons for each thread.
 */
#include "match/GameplayEventsHandler.h"

#include "match/GameplayFieldController.h"

namespace m2 {
namespace {
thread_local std::vector<std::shared_ptr<IAddOn>> tAddOns;
}  // namespace

std::vector<std::shared_ptr<IAddOn>>& AddOns::List() { return tAddOns; }
void AddOns::Reset() { tAddOns.clear(); }

GameplayEventsHandler::GameplayEventsHandler(GameplayFieldController& controller) : _controller(&controller) {
    // Added beside whoever already listens.
    _explosionId = controller.CbExplosionEvent.Add([this](const std::string& id, int value) { OnExplosion(id, value); });
    _assemblyId = controller.CbAssemblyEvent.Add([this](BombType type, eng::Vec3 position) { OnAssembly(type, position); });
}

// Both listeners captured this object, so they are taken off by their ids before it goes; other
// listeners on the same events stay.
GameplayEventsHandler::~GameplayEventsHandler() {
    _controller->CbExplosionEvent.Remove(_explosionId);
    _controller->CbAssemblyEvent.Remove(_assemblyId);
}

void GameplayEventsHandler::OnAssembly(BombType type, eng::Vec3 position) {
    if (CbAssembly) CbAssembly(type, position);
}

void GameplayEventsHandler::OnExplosion(const std::string&, int) {}

}  // namespace m2
