#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ChipMeta.h"
#include "engine/Math.h"

namespace m2 {

class GameplayFieldController;

// Marks an object that watches the gameplay from outside the board (the daily challenges find
// theirs in AddOns).
class IAddOn {
public:
    virtual ~IAddOn() = default;
};

// The add-ons of the game running on this thread.
class AddOns {
public:
    static std::vector<std::shared_ptr<IAddOn>>& List();
    static void Reset();
    // The first add-on of a type, or null.
    template <class T>
    static T* Find() {
        for (const auto& a : List())
            if (auto* t = dynamic_cast<T*>(a.get())) return t;
        return nullptr;
    }
};

// Passes the board's assembly events on to whoever listens (the daily challenges). The gameplay
// controller must outlive it.
class GameplayEventsHandler : public IAddOn {
public:
    explicit GameplayEventsHandler(GameplayFieldController& controller);
    ~GameplayEventsHandler() override;
    GameplayEventsHandler(const GameplayEventsHandler&) = delete;
    GameplayEventsHandler& operator=(const GameplayEventsHandler&) = delete;

    std::function<void(BombType type, eng::Vec3 position)> CbAssembly;

    void OnAssembly(BombType type, eng::Vec3 position);
    void OnExplosion(const std::string& id, int value);

private:
    GameplayFieldController* _controller;
    int _assemblyId = 0;
    int _explosionId = 0;
};

}  // namespace m2
