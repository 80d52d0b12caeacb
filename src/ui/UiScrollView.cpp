/*
 * Turns drags and wheel notches into a single offset along one axis and moves the content by it.
 * Position changes go through SetOffset, which clamps to the sizes of the moment. A drag also
 * tracks a smoothed speed; a release with enough of it registers the component as a ticker, and
 * Tick coasts until the speed fades, an end is reached, or a press or wheel turn stops it.
 */
#include "ui/UiScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace m2::ui {

void UiScrollView::OnAttach() {
    auto* rt = Owner()->GetComponent<eng::RectTransform>();
    if (!rt) rt = Owner()->AddComponent<eng::RectTransform>();
    rt->ClipChildren = true;
}

float UiScrollView::MaxOffset() const {
    if (!Content) return 0;
    auto* view = Owner()->GetComponent<eng::RectTransform>();
    auto* content = Content->GetComponent<eng::RectTransform>();
    if (!view || !content) return 0;
    float viewLen = Vertical ? view->Size().y : view->Size().x;
    float contentLen = Vertical ? content->Size().y : content->Size().x;
    return std::max(0.0f, contentLen - viewLen);
}

void UiScrollView::SetOffset(float offset) {
    _offset = std::clamp(offset, 0.0f, MaxOffset());
    Apply();
}

void UiScrollView::CenterOn(float contentPos) {
    auto* view = Owner()->GetComponent<eng::RectTransform>();
    float viewLen = view ? (Vertical ? view->Size().y : view->Size().x) : 0;
    SetOffset(contentPos - viewLen / 2);
}

void UiScrollView::SetContentLength(float length) {
    if (!Content) return;
    auto* rt = Content->GetComponent<eng::RectTransform>();
    if (Vertical) rt->Set({0, 1}, {1, 1}, {0, 0}, {0, length}, {0.5f, 1});
    else rt->Set({0, 0}, {0, 1}, {0, 0}, {length, 0}, {0, 0.5f});
    // Setting the same offset again re-clamps it: with an 800 viewport at offset 900, content cut
    // from 2000 to 1200 lowers the maximum to 400 and pulls the view back there.
    SetOffset(_offset);
}

void UiScrollView::Apply() {
    if (!Content) return;
    auto* rt = Content->GetComponent<eng::RectTransform>();
    // The content moves up (vertical) or left (horizontal) as the offset grows.
    rt->SetAnchoredPosition(Vertical ? eng::Vec2{0, _offset} : eng::Vec2{-_offset, 0});
}

void UiScrollView::OnPointerDown(eng::Vec2 p) {
    _dragging = true;
    _velocity = 0;
    _last = Axis(p);
    _lastTime = GetEngine().UnscaledTime();
}

void UiScrollView::OnPointerDrag(eng::Vec2 p) {
    if (!_dragging) return;
    float now = Axis(p);
    float delta = now - _last;
    _last = now;
    double t = GetEngine().UnscaledTime();
    double dt = t - _lastTime;
    _lastTime = t;
    SetOffset(_offset + delta);
    // Averaging with the earlier speed keeps one jerky event from deciding the throw. Events at
    // practically the same time move the content but give no speed, since the division would blow
    // up.
    if (dt > 1e-6) _velocity = std::lerp(_velocity, static_cast<float>(delta / dt), 0.5f);
}

void UiScrollView::OnPointerUp(eng::Vec2, bool) {
    if (!_dragging) return;
    _dragging = false;
    // A finger that stopped before lifting throws nothing.
    if (GetEngine().UnscaledTime() - _lastTime > 0.1) _velocity = 0;
    if (std::abs(_velocity) > 1) GetEngine().AddTicker(this);
}

void UiScrollView::OnWheel(float amount) {
    _velocity = 0;
    // A wheel turned away from the user (positive) moves towards the content's start.
    SetOffset(_offset - amount * kWheelStep);
}

void UiScrollView::Tick(float, float unscaledDt) {
    if (_dragging || std::abs(_velocity) < 20) {
        _velocity = 0;
        GetEngine().RemoveTicker(this);
        return;
    }
    float before = _offset;
    SetOffset(_offset + _velocity * unscaledDt);
    if (_offset == before) _velocity = 0;  // ran into an end
    // The exponent is the frame's time, so the decay doesn't depend on the frame rate: two
    // half-second steps keep 0.135 of the speed, as one full second does.
    _velocity *= std::pow(kDeceleration, unscaledDt);
}

}  // namespace m2::ui
