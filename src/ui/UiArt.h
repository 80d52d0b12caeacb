#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/Sprite.h"

namespace m2::ui {

// The interface sprites ("Art/ui"), by name, of the engine they were loaded on.
class UiArt {
public:
    static constexpr const char* kFolder = "Art/ui";

    // Null when the art has no sprite of that name (the renderer then shows a placeholder for
    // the name the image keeps, so a missing sprite is visible rather than silently blank).
    static const eng::Sprite* Find(eng::Engine& engine, const std::string& name);
    static bool Has(eng::Engine& engine, const std::string& name) { return Find(engine, name) != nullptr; }
};

}  // namespace m2::ui
