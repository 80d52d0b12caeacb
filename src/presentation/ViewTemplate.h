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
    bool operator==(const ViewTemplate& o) const { return _name == o._name; }

    // A new instance under `parent` (the scene root when null); null for no template or when the
    // engine knows no factory of that name.
    eng::GameObject* Instantiate(eng::Engine& engine, eng::GameObject* parent) const;
    // Whether the engine has a factory of that name (Instantiate would make something).
    bool Known(eng::Engine& engine) const { return IdIn(engine.Templates()) >= 0; }

private:
    int IdIn(eng::ViewTemplates& templates) const;

    std::string _name;
    // The name's id in the set of templates it was last made from (looked up once per set).
    mutable uint64_t _serial = 0;
    mutable int _id = -1;
};

// The engine a map call works on: the parent's, else the one the map was filled on, else the
// thread's current engine.
eng::Engine& EngineFor(eng::GameObject* parent, eng::Engine* filledOn);

}  // namespace m2
