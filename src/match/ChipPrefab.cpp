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
        anim->AddEventListener([this](const std::string& name) {
            if (name != kDoneEvent || !_cbEvent) return;
            auto done = std::move(_cbEvent);
            _cbEvent = nullptr;
            done();
        });
    }
    return true;
}

}  // namespace m2
