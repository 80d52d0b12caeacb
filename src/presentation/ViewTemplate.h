#pragma once
#include <string>

#include "engine/Engine.h"

namespace m2 {

// A view template: the name of a factory registered with the engine's ViewTemplates. The lookup
// maps hold these instead of scene objects, so a map entry costs nothing until it is used.
// An empty name is "no template" (a designer slot left unset).
class ViewTemplate {
public:
    ViewTemplate() = default;
    explicit ViewTemplate(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    bool IsNull() const { return _name.empty(); }
    explicit operator bool() const { return !_name.empty(); }
    bool operator==(const ViewTemplate&) const = default;

    // A new instance under `parent` (the scene root when null); null for no template or when the
    // engine knows no factory of that name.
    eng::GameObject* Instantiate(eng::Engine& engine, eng::GameObject* parent) const;

private:
    std::string _name;
};

// The engine a map call works on: the parent's, else the one the map was filled on, else the
// thread's current engine.
eng::Engine& EngineFor(eng::GameObject* parent, eng::Engine* filledOn);

}  // namespace m2
