#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "engine/Task.h"

namespace eng {
class Component;
class GameObject;
class UtcClock;
}  // namespace eng

namespace m2 {
class Config;
class IapLayer;
namespace ui {
class UiHierarhy;
}

// What every live event works with: the configuration and profile, the interface root, the
// scene component their frame tasks run on, and the engine's UTC clock. All outlive the events.
struct EventsContext {
    m2::Config* Config = nullptr;
    ui::UiHierarhy* Ui = nullptr;
    eng::Component* Routiner = nullptr;
    eng::UtcClock* Clock = nullptr;

    // The store layer the offers are bought through.
    IapLayer* Iap = nullptr;

    // Starts a frame task on the interface root (pop-ups, chests).
    eng::TaskRef Co(eng::Task task) const;
    // The map's event panels.
    eng::GameObject* LeftPanel() const;
    eng::GameObject* RightPanel() const;
    // Runs a pop-up of the events after the one already open, while the map is on screen: the
    // offers, the challenge's pop-ups and the chests of one map entry come one after another,
    // never over each other or over a level.
    eng::Task InTurn(eng::Task popUp) const;
    bool PopUpOpen() const { return *_popUpBusy; }

    // Shows a reward chest with these rewards (already in the inventory); the purchase chest for
    // bought lots when the interface has one.
    eng::Task ShowChest(std::vector<Resource> rewards, bool purchase) const;

private:
    std::shared_ptr<bool> _popUpBusy = std::make_shared<bool>(false);
};

}  // namespace m2
