#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Components.h"
#include "engine/Sprite.h"

namespace m2 {

// Designer-set sprites by name. Filled once per game by Init; lives on the thread of its game.
class ImageMap : public eng::Component {
public:
    std::vector<std::pair<std::string, const eng::Sprite*>> kv;

    // Fills the map; a name listed twice raises.
    void Init();

    static ImageMap* Instance();
    static void Reset();
    // Raises "ImageMap : sprite name not found <id>".
    static const eng::Sprite* GetImage(const std::string& id);
    // Null when missing.
    static const eng::Sprite* Find(const std::string& id);
};

}  // namespace m2
