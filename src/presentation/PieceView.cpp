/*
 * Searches the view's object tree afresh on every call; no list is kept.
 */
#include "presentation/PieceView.h"

namespace m2 {

std::vector<eng::SpriteRenderer*> PieceView::AllRenderers() const {
    std::vector<eng::SpriteRenderer*> out;
    Owner()->GetComponentsInChildren<eng::SpriteRenderer>(out, true);
    return out;
}

}  // namespace m2
