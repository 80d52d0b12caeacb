#include "match/ChipPrefab.h"

#include "presentation/PieceView.h"

namespace m2 {

std::vector<eng::SpriteRenderer*> ChipPrefab::AllRenderers() const {
    std::vector<eng::SpriteRenderer*> out;
    Owner()->GetComponentsInChildren<eng::SpriteRenderer>(out, true);
    return out;
}

void ChipPrefab::OnAttach() {
    if (auto* view = Owner()->GetComponent<PieceView>()) {
        Renderer = view->Renderer;
        Animator = view->Animator;
        DropItems = view->DropItems;
    }
    if (!Renderer) {
        auto* r = Owner()->GetComponent<eng::SpriteRenderer>();
        Renderer = r ? r : Owner()->AddComponent<eng::SpriteRenderer>();
    }
    if (!Animator) Animator = Owner()->GetComponent<eng::Animator>();
}

bool ChipPrefab::WaitCallbackOnce(std::function<void()> cb) {
    eng::Animator* anim = Animator.Get();
    if (!anim) return false;
    _cbEvent = std::move(cb);
    if (!_listening) {
        _listening = true;
        // The animator and this component live and die with the same view.
        // Both hooks of the relay lead here: the plain event and the event with a text argument.
        // The wait is cleared before its callback runs, so the other hook cannot call it again.
        anim->AddEventListener([this](const std::string&) {
            if (!_cbEvent) return;
            auto done = std::move(_cbEvent);
            _cbEvent = nullptr;
            done();
        });
    }
    return true;
}

}  // namespace m2
