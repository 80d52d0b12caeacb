#pragma once
#include <string>

#include "engine/Components.h"

namespace m2 {

// Fills the text element of its object from a locale key and keeps it in the current language.
// It notices being shown or hidden by itself (checked every frame), so screens need not call it.
class LocText : public eng::Component {
public:
    std::string Id;        // designer-set key
    bool Updated = false;  // the text matches the current language
    bool Active = false;   // it is shown

    // Being shown: registers once for language changes and sets the text.
    void OnShow();
    void OnHide() { Active = false; }
    // Sets the text unless hidden, up to date, without key or text element, or before any locale.
    void SetText();

    void OnAttach() override;
    void OnDestroy() override;
    void Tick(float dt, float unscaledDt) override;
    // Quiet while shown and up to date, or hidden, as the object still is.
    int QuietTicks(float, int limit) const override {
        const bool shown = Owner()->ActiveInHierarchy();
        return shown == Active && (!Active || Updated) ? limit : 0;
    }

private:
    void OnLangChanged();
    int _listener = 0;
};

}  // namespace m2
