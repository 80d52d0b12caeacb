#include "presentation/LocText.h"

#include <limits>

#include "engine/Engine.h"
#include "presentation/Loc.h"

namespace m2 {

void LocText::OnAttach() { GetEngine().AddTicker(this); }

void LocText::OnDestroy() {
    if (_listener) Loc::RemoveOnLangChanged(_listener);
    _listener = 0;
}

void LocText::OnShow() {
    Active = true;
    if (!_listener) _listener = Loc::AddOnLangChanged([this] { OnLangChanged(); });
    SetText();
}

void LocText::OnLangChanged() {
    Updated = false;
    if (Active) SetText();
    GetEngine().AddTicker(this);  // a text it could not set yet is tried again every frame
}

void LocText::SetText() {
    if (!Active || Updated || Id.empty()) return;
    auto* text = Owner()->GetComponent<eng::Text>();
    if (!text) return;
    auto value = Loc::Get(Id);
    if (!value) return;
    text->Value = *value;
    Updated = true;
}

void LocText::Tick(float, float) {
    const uint64_t changes = eng::GameObject::HierarchyChanges();
    bool shown = Owner()->ActiveInHierarchy();
    if (shown && !Active) OnShow();
    else if (!shown && Active) OnHide();
    // The key may be set after the component was added, or no locale was loaded yet.
    else if (Active && !Updated) SetText();
    // Shown and up to date, or hidden: until something is shown, hidden or moved, or a new
    // language or key comes, the ticks do nothing.
    if (changes == eng::GameObject::HierarchyChanges() && (!Active || Updated))
        GetEngine().DozeTicker(this, std::numeric_limits<double>::infinity());
}

}  // namespace m2
