#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2 {

class Chip;

// The board's side of a piece view: its main renderer, animator, the child items that a hit hides
// or sends flying, and the relay of the view's animation events. Attached to every piece view
// when the piece creates it.
class ChipPrefab final : public eng::Component {
public:
    eng::Handle<eng::SpriteRenderer> Renderer;
    eng::Handle<eng::Animator> Animator;  // may be empty
    // Indexed by remaining count or by colour; an item that flew off goes null.
    std::vector<eng::Handle<eng::SpriteRenderer>> DropItems;
    // The piece shown by this view, while it lives (editor and guides find pieces by view).
    std::weak_ptr<m2::Chip> Chip;

    // Every sprite renderer of the view, inactive children included.
    std::vector<eng::SpriteRenderer*> AllRenderers() const;
    eng::GameObject* Transform() const { return Owner(); }

    // Whether the view relays its animation events.
    bool HasAnimationEvent() const { return static_cast<bool>(Animator); }
    // Calls cb once, on the next animation event of the view, whichever of its two kinds comes
    // first: a plain event (raised without a text, an empty name) or an event with a text
    // argument (any name; the shipped views end their removal clip with "done"). Returns false
    // (and registers nothing) when the view relays no events.
    bool WaitCallbackOnce(std::function<void()> cb);

    // Reads the view's parts from its PieceView (or its own renderer) and starts relaying.
    void OnAttach() override;

private:
    std::function<void()> _cbEvent;
    bool _listening = false;
};

}  // namespace m2
