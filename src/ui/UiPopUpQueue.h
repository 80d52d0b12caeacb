#pragma once
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2::ui {

class UiPopUp;

// One pop-up at a time on a canvas. A pop-up asked to show while another is on the screen (open,
// or still on its way out) waits its turn here, in the order asked; it opens once the last one
// has fully closed and no finger is down, so a press is never taken by a window that appeared
// under it. Hints still on the screen when a pop-up opens give way to it. Lives on the canvas
// the pop-ups stand on.
class UiPopUpQueue : public eng::Component {
public:
    // The canvas's queue, made on first use.
    static UiPopUpQueue& Of(eng::GameObject* canvas);

    // True when `popUp` may open now; otherwise it is put in line (once).
    bool RequestOpen(UiPopUp& popUp);
    // Takes a pop-up out of the line (hidden before its turn came).
    void Withdraw(UiPopUp& popUp);
    bool Waiting(const UiPopUp& popUp) const;
    // A pop-up stands on the screen that others must wait for.
    bool Busy() const;

private:
    eng::Task Pump();
    void Prune();
    std::vector<eng::Handle<UiPopUp>> _shown;    // every pop-up that opened here
    std::vector<eng::Handle<UiPopUp>> _waiting;  // in the order they asked
    UiPopUp* _granted = nullptr;                 // the one whose turn has come
    eng::TaskRef _pump;
};

}  // namespace m2::ui
