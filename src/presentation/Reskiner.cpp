/*
 * Sets each pair's sprite on its renderer, skipping a pair whose renderer handle gives null.
 */
#include "presentation/Reskiner.h"

namespace m2 {

void Reskiner::Reskin(const std::string& name) {
    for (const auto& skin : Skins) {
        if (skin.Name != name) continue;
        for (const auto& pair : skin.Pairs)
            if (auto* r = pair.Image.Get()) r->SetSprite(pair.Sprite);
        return;
    }
}

}  // namespace m2
