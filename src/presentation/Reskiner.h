#pragma once
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2 {

struct SpriteAndSkin {
    eng::Handle<eng::SpriteRenderer> Image;
    const eng::Sprite* Sprite = nullptr;
};

struct SpritesSkin {
    std::string Name;
    std::vector<SpriteAndSkin> Pairs;
};

// Swaps the sprites of an effect's renderers to a named skin (a colour, "double").
class Reskiner : public eng::Component {
public:
    std::vector<SpritesSkin> Skins;

    // The first skin of that exact name; a name that matches no skin changes nothing.
    void Reskin(const std::string& name);
};

}  // namespace m2
