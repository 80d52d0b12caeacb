#pragma once
#include <vector>

#include "engine/Components.h"

namespace m2 {

// Describes a piece view for the board: its main renderer, its animator and the child items that
// a hit hides or sends flying one by one (indexed by remaining count or by colour). The piece
// templates put one on the root of every piece view.
class PieceView final : public eng::Component {
public:
    eng::Handle<eng::SpriteRenderer> Renderer;
    eng::Handle<eng::Animator> Animator;
    // An item that flies off is re-parented and later destroyed; its handle then goes null.
    std::vector<eng::Handle<eng::SpriteRenderer>> DropItems;
    // Cells covered (multi-cell pieces are anchored at their top-left cell).
    int Width = 1, Height = 1;

    // Every sprite renderer of the view, inactive children included.
    std::vector<eng::SpriteRenderer*> AllRenderers() const;
};

}  // namespace m2
