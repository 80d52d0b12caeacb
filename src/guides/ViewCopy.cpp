/*
 * Duplicates the visible part of an object tree and keeps the duplicate in step with its source.
 * CopyView builds the tree through CopyTree and CopyComponents, then places it with FollowSource.
 * ShowAsSource later refreshes the contents by pairing components and children by their order, so
 * it depends on the copy having been built in the source's order. No link between the two trees is
 * stored: the caller passes both each time and must keep them matched.
 */
#include "guides/ViewCopy.h"

#include <vector>

#include "engine/Components.h"
#include "engine/Engine.h"

namespace m2 {
namespace {

// Every field of these components is copied below by name: a field added to one of them must be
// added here too, or the copies would quietly lose it.
static_assert(sizeof(eng::SpriteRenderer) == 120, "copy the new SpriteRenderer field in CopyComponents");
static_assert(sizeof(eng::Text) == 120, "copy the new Text field in CopyComponents");
static_assert(sizeof(eng::RectTransform) == 64, "copy the new RectTransform field in CopyComponents");

// Sprites and texts are added in the source's order, because ShowAsSource pairs the nth sprite or
// text with the nth of the copy. Components of other types are passed over.
void CopyComponents(const eng::GameObject* from, eng::GameObject* to) {
    if (auto* s = from->GetComponent<eng::RectTransform>()) {
        auto* d = to->AddComponent<eng::RectTransform>();
        d->AnchorMin = s->AnchorMin;
        d->AnchorMax = s->AnchorMax;
        d->Pivot = s->Pivot;
        d->AnchoredPosition = s->AnchoredPosition;
        d->SizeDelta = s->SizeDelta;
        d->ClipChildren = s->ClipChildren;
    }
    for (const auto& c : from->Components()) {
        if (auto* s = dynamic_cast<const eng::SpriteRenderer*>(c.get())) {
            auto* d = to->AddComponent<eng::SpriteRenderer>();
            d->SpriteRef = s->SpriteRef;
            d->SpriteName = s->SpriteName;
            d->Tint = s->Tint;
            d->SortingLayerId = s->SortingLayerId;
            d->SortingOrder = s->SortingOrder;
            d->FlipX = s->FlipX;
            d->FlipY = s->FlipY;
            d->Mode = s->Mode;
            d->Size = s->Size;
            // Never taken from the source: a copy that caught the pointer would block whatever
            // lies behind it.
            d->RaycastTarget = false;
            d->FillAmount = s->FillAmount;
            d->FadeBottom = s->FadeBottom;
        } else if (auto* t = dynamic_cast<const eng::Text*>(c.get())) {
            auto* d = to->AddComponent<eng::Text>();
            d->Value = t->Value;
            d->FontSize = t->FontSize;
            d->Tint = t->Tint;
            d->Bold = t->Bold;
            d->Alignment = t->Alignment;
            d->VerticalAlignment = t->VerticalAlignment;
            d->Wrap = t->Wrap;
            d->AutoShrink = t->AutoShrink;
            d->Outline = t->Outline;
            d->SortingLayerId = t->SortingLayerId;
            d->SortingOrder = t->SortingOrder;
            d->RaycastTarget = false;
        }
    }
}

// Inactive children are copied too, with their own active flag, so the child lists match index by
// index and a part switched on later already has its counterpart.
eng::GameObject* CopyTree(const eng::GameObject* from, eng::GameObject* parent) {
    eng::GameObject* to = from->GetEngine().CreateObject(from->Name, parent);
    to->LocalPosition = from->LocalPosition;
    to->LocalRotation = from->LocalRotation;
    to->LocalScale = from->LocalScale;
    to->SetActive(from->ActiveSelf());
    CopyComponents(from, to);
    for (const eng::GameObject* child : from->Children()) CopyTree(child, to);
    return to;
}

}  // namespace

eng::GameObject* CopyView(const eng::GameObject* source, eng::GameObject* parent) {
    eng::GameObject* copy = CopyTree(source, parent);
    // The copy's rectangle no longer stretches with a parent of its own: it keeps the size the
    // source has now, and its children keep their places in it.
    if (auto* rt = copy->GetComponent<eng::RectTransform>()) {
        const auto* src = source->GetComponent<eng::RectTransform>();
        // With both anchors at one point SizeDelta is the size itself. A source stretched over a
        // parent 126 wide with a SizeDelta of -16 is 110 wide, and 110 is what the copy gets.
        rt->SizeDelta = src->Size();
        rt->AnchorMin = rt->AnchorMax = {0.5f, 0.5f};
    }
    // The root is shown even when the source itself is switched off. Placing comes last, since the
    // copied local transform was relative to another parent.
    copy->SetActive(true);
    FollowSource(source, copy);
    return copy;
}

// The active state of `copy` itself is left alone; only its descendants take theirs from the
// source. Layout, font and sorting are not refreshed, just the picture, fill, text and tint.
void ShowAsSource(const eng::GameObject* source, eng::GameObject* copy) {
    if (!source || !copy) return;
    const auto& from = source->Components();
    std::vector<eng::SpriteRenderer*> sprites;
    std::vector<eng::Text*> texts;
    for (const auto& c : copy->Components()) {
        if (auto* s = dynamic_cast<eng::SpriteRenderer*>(c.get())) sprites.push_back(s);
        else if (auto* t = dynamic_cast<eng::Text*>(c.get())) texts.push_back(t);
    }
    size_t si = 0, ti = 0;
    for (const auto& c : from) {
        if (auto* s = dynamic_cast<const eng::SpriteRenderer*>(c.get()); s && si < sprites.size()) {
            eng::SpriteRenderer* d = sprites[si++];
            d->SpriteRef = s->SpriteRef;
            d->SpriteName = s->SpriteName;
            d->Tint = s->Tint;
            d->FillAmount = s->FillAmount;
        } else if (auto* t = dynamic_cast<const eng::Text*>(c.get()); t && ti < texts.size()) {
            eng::Text* d = texts[ti++];
            d->Value = t->Value;
            d->Tint = t->Tint;
        }
    }
    const auto& a = source->Children();
    const auto& b = copy->Children();
    // With different child counts the indices no longer correspond, so this branch stops here; the
    // object's own sprites and texts are already updated by then.
    if (a.size() != b.size()) return;
    for (size_t i = 0; i < a.size(); ++i) {
        b[i]->SetActive(a[i]->ActiveSelf());
        ShowAsSource(a[i], b[i]);
    }
}

void FollowSource(const eng::GameObject* source, eng::GameObject* copy) {
    if (!source || !copy) return;
    // The local scale is the source's world scale divided by that of the copy's parent: 1.2 under
    // a parent of 0.5 gives 2.4. On an axis where the parent's scale is zero the world scale is
    // used as it is, which avoids the division.
    const eng::Vec3 scale = source->LossyScale();
    const eng::Vec3 parentScale = copy->Parent() ? copy->Parent()->LossyScale() : eng::Vec3::One();
    copy->LocalScale = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x, parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                        parentScale.z != 0 ? scale.z / parentScale.z : scale.z};
    copy->SetRotation(source->Rotation());
    copy->SetPosition(source->Position());
}

}  // namespace m2
