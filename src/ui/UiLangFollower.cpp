/*
 * Subscribes a component to language changes while it lives and runs its callback each time, so
 * FollowLanguage can recompose a text; destruction unsubscribes because the listener captures the
 * component.
 */
#include "ui/UiLangFollower.h"

#include "presentation/Loc.h"

namespace m2::ui {

void UiLangFollower::OnAttach() {
    _listener = Loc::AddOnLangChanged([this] {
        if (CbRefresh) CbRefresh();
    });
}

void UiLangFollower::OnDestroy() {
    if (_listener) Loc::RemoveOnLangChanged(_listener);
    _listener = 0;
}

void FollowLanguage(eng::Text* text, std::function<std::string()> compose) {
    auto* follower = text->Owner()->AddComponent<UiLangFollower>();
    follower->CbRefresh = [text, compose = std::move(compose)] { text->Value = compose(); };
    follower->CbRefresh();
}

}  // namespace m2::ui
