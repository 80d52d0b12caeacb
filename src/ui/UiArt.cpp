#include "ui/UiArt.h"

namespace m2::ui {

const eng::Sprite* UiArt::Find(eng::Engine& engine, const std::string& name) {
    // The engine's resources keep the folder loaded; the list is short, and screens are built once.
    for (const eng::Sprite* s : engine.Res().LoadSprites(kFolder))
        if (s->Name == name) return s;
    return nullptr;
}

}  // namespace m2::ui
