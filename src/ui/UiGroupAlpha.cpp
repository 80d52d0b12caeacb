#include "ui/UiGroupAlpha.h"

#include <algorithm>

#include "engine/Engine.h"

namespace m2::ui {

float& UiGroupAlpha::BaseOf(eng::GameObject* obj, eng::Color* tint) {
    eng::ObjRef ref = obj->Ref();
    for (auto& e : _entries)
        if (e.tint == tint && e.obj == ref) return e.base;
    // First seen now: what it shows is its own alpha under the current group alpha.
    _entries.push_back({ref, tint, _alpha > 0.001f ? std::min(1.0f, tint->a / _alpha) : tint->a});
    return _entries.back().base;
}

void UiGroupAlpha::Walk(eng::GameObject* obj, bool apply) {
    for (const auto& c : obj->Components()) {
        eng::Color* tint = nullptr;
        if (auto* s = dynamic_cast<eng::SpriteRenderer*>(c.get())) tint = &s->Tint;
        else if (auto* t = dynamic_cast<eng::Text*>(c.get())) tint = &t->Tint;
        if (!tint) continue;
        float base = BaseOf(obj, tint);
        if (apply) tint->a = base * _alpha;
    }
    for (eng::GameObject* child : obj->Children()) Walk(child, apply);
}

void UiGroupAlpha::SetAlpha(float alpha) {
    std::erase_if(_entries, [](const Entry& e) { return !e.obj.Alive(); });
    Walk(Owner(), false);  // objects added since the last call take their base under the old alpha
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
    Walk(Owner(), true);
}

eng::TweenRef UiGroupAlpha::FadeTo(float alpha, float duration) {
    return GetEngine().Tweens().Float(Owner(), _alpha, alpha, duration, [this](float a) { SetAlpha(a); }).SetEase(eng::Ease::Linear);
}

}  // namespace m2::ui
