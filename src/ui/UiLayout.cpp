/*
 * Creates and places interface objects through their RectTransform, adding one where it is
 * missing, and answers where they sit and whether they show.
 */
#include "ui/UiLayout.h"

#include "engine/Engine.h"

namespace m2::ui {

eng::GameObject* MakeNode(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    eng::GameObject* obj = parent->GetEngine().CreateObject(name, parent);
    obj->AddComponent<eng::RectTransform>();
    Place(obj, spec);
    return obj;
}

void Place(eng::GameObject* obj, const RectSpec& spec) {
    auto* rt = RectOf(obj);
    rt->Set(spec.AnchorMin, spec.AnchorMax, spec.Position, spec.Size, spec.Pivot);
}

eng::RectTransform* RectOf(eng::GameObject* obj) {
    auto* rt = obj->GetComponent<eng::RectTransform>();
    return rt ? rt : obj->AddComponent<eng::RectTransform>();
}

eng::Vec2 CanvasCenter(const eng::GameObject* obj) {
    if (auto* rt = obj->GetComponent<eng::RectTransform>()) return rt->WorldRect().Center();
    return obj->Position().xy();
}

// Flips y against the canvas height: with 1920, a centre at y 300 becomes 1620.
eng::Vec2 ScreenPoint(const eng::GameObject* obj, float canvasHeight) {
    eng::Vec2 c = CanvasCenter(obj);
    return {c.x, canvasHeight - c.y};
}

// Null and destroyed objects count as hidden; the checks run in this order so neither is queried
// further.
bool IsShown(const eng::GameObject* obj) { return obj && obj->Alive() && obj->ActiveInHierarchy(); }

}  // namespace m2::ui
