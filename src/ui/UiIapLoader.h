#pragma once
#include "engine/Components.h"
#include "engine/Tween.h"
#include "services/IapLayer.h"

namespace m2::ui {

// The busy overlay of a store purchase: the screen dims, takes every touch and shows a turning
// wheel until the store has answered.
class UiIapLoader : public eng::Component, public IapLoaderView {
public:
    eng::GameObject* Wheel = nullptr;

    void Build();
    void Show() override;
    void Hide() override;
    bool IsShown() const { return Owner()->ActiveSelf(); }

private:
    eng::TweenRef _spin;
};

}  // namespace m2::ui
