/*
 * Launches up to eight reward icons as children of the owner, each with its own tween sequence
 * that ends by destroying it. The owner's child count doubles as the number in flight, so children
 * added for other reasons would be counted too.
 */
#include "ui/UiResourceEmitter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiResourceEmitter::Emit(const std::string& sprite, int count, eng::Vec2 fromCanvas, const eng::GameObject* target) {
    if (!target || count <= 0) return;
    auto& e = GetEngine();
    auto& tw = e.Tweens();
    const eng::Vec3 to = target->Position();
    const int n = std::min(count, kMaxIcons);
    for (int i = 0; i < n; ++i) {
        auto* icon = MakeImage(Owner(), "Icon", RectSpec::At(anchor::BottomLeft, fromCanvas, {90, 90}), sprite);
        eng::GameObject* o = icon->Owner();
        // Looks only: the spread draws from the cosmetic generator.
        const eng::Vec3 spread{e.CosmeticRandom().Range(-120.0f, 120.0f), e.CosmeticRandom().Range(-80.0f, 120.0f), 0};
        eng::ObjRef ref = o->Ref();
        auto seq = tw.Sequence(o);
        seq.Append(tw.Move(o, o->Position() + spread, 0.25f).SetEase(eng::Ease::OutQuad));
        // The wait grows by 0.05 per icon, so they spread together but land one by one: the eighth
        // waits 0.35 and lands at 0.25 + 0.35 + 0.5 = 1.1.
        seq.AppendInterval(0.05f * i);
        seq.Append(tw.Move(o, to, 0.5f).SetEase(eng::Ease::InCubic));
        seq.AppendCallback([ref] {
            if (eng::GameObject* g = ref.Get()) g->Destroy();
        });
    }
}

int UiResourceEmitter::Flying() const { return static_cast<int>(Owner()->Children().size()); }

}  // namespace m2::ui
