#include "guides/GuideHandles.h"

#include <algorithm>
#include <cmath>

namespace m2 {
namespace {

constexpr float kMinDialogSide = 120;
constexpr float kDegrees = 57.2957795f;

// A canvas point in the space the object is placed in.
eng::Vec3 InParent(const eng::GameObject* o, eng::Vec2 p) {
    const eng::Vec3 world{p.x, p.y, 0};
    return o->Parent() ? o->Parent()->InverseTransformPoint(world) : world;
}

}  // namespace

void GuideHandle::OnPointerDown(eng::Vec2 p) {
    eng::GameObject* t = TargetObject();
    const eng::Vec3 at = InParent(t, p);
    _grab = t->LocalPosition - at;
    const eng::Vec3 d = at - t->LocalPosition;
    _grabAngle = t->LocalRotation - std::atan2(d.y, d.x) * kDegrees;
}

void GuideHandle::OnPointerDrag(eng::Vec2 p) {
    eng::GameObject* t = TargetObject();
    const eng::Vec3 at = InParent(t, p);
    switch (Action) {
        case Kind::Move: {
            const eng::Vec3 to = at + _grab;
            if (auto* rt = t->GetComponent<eng::RectTransform>()) {
                // An interface object keeps its anchored position in step with where it stands.
                rt->AnchoredPosition = rt->AnchoredPosition + (to - t->LocalPosition).xy();
            }
            t->LocalPosition = {to.x, to.y, t->LocalPosition.z};
            break;
        }
        case Kind::Resize: {
            // The handle is the lower right corner of a dialog whose pivot is its top left.
            const eng::Vec3 local = t->InverseTransformPoint({p.x, p.y, 0});
            const eng::Vec2 size{std::max(local.x, kMinDialogSide), std::max(-local.y, kMinDialogSide)};
            if (CbResized) CbResized(size);
            break;
        }
        case Kind::Rotate: {
            const eng::Vec3 d = at - t->LocalPosition;
            if (std::abs(d.x) + std::abs(d.y) < 1) break;
            t->LocalRotation = std::atan2(d.y, d.x) * kDegrees + _grabAngle;
            break;
        }
    }
}

}  // namespace m2
