/*
 * Finds the group most worth tapping and makes it pulse after a quiet spell. Run is a per-frame
 * loop with two states told apart by _pulsing: empty means counting idle time, filled means
 * animating. Watch starts that loop, and a press or an unsettled or blocked board sends it back to
 * counting through Restart. Stop restores the sizes saved when the pulse began, so it has to run
 * before the list is dropped.
 */
#include "match/MoveHint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"

namespace m2 {

std::vector<ChipCell*> FindHintGroup(GameplayFieldController& controller) {
    ChipMatrix* m = controller.Field ? controller.Field->GetMatrix() : nullptr;
    if (!m) return {};
    // A look marks what it visits, refused neighbours too: each look starts from a clean board,
    // and the groups already seen are kept apart.
    std::vector<char> seen(static_cast<size_t>(m->w * m->h), 0);
    std::vector<ChipCell*> found, members, best;
    bool bestBomb = false;
    for (int y = 0; y < m->h; ++y)
        for (int x = 0; x < m->w; ++x) {
            ChipCell* cell = m->GetItemSilent(x, y);
            Chip* chip = cell->Value;
            // What a tap would take as a group: a plain piece of a colour, free of any bubble.
            if (seen[y * m->w + x] || !chip || chip->Cell != cell || !cell->IsChip() || !chip->Meta->DropDirectly ||
                GameplayFieldController::IsChipLockedByBubble(cell))
                continue;
            controller.ClearFlagVisited();
            found.clear();
            controller.MathGetAffectedChips(found, cell, chip->Meta);
            members.clear();
            for (ChipCell* c : found)
                if (c->Value && c->Value->IsSameMeta(chip->Meta)) {
                    members.push_back(c);
                    seen[c->y * m->w + c->x] = 1;
                }
            const int count = GameplayFieldController::DirectDroppedCount(found);
            if (count <= 1) continue;
            // True from a count of 5, provided the limit is also at least 5; with a limit of 4 no
            // group qualifies.
            const bool bomb = std::min(count, controller.BombAssembleLimit) > 4;
            // With limit 9 and groups of 4, 5 and 7 direct pieces met in that order, 5 replaces 4
            // by leaving a bomb and 7 replaces 5 by size. On a tie the first one met, row by row
            // from the top, stays.
            if (best.empty() || (bomb && !bestBomb) || (bomb == bestBomb && members.size() > best.size())) {
                best = members;
                bestBomb = bomb;
            }
        }
    controller.ClearFlagVisited();
    return best;
}

void MoveHint::OnAttach() {
    _listener = GetEngine().Input().AddListener([this](const eng::InputEvent& e) {
        if (e.Type == eng::InputType::PointerDown) Restart();
    });
}

void MoveHint::OnDestroy() {
    // The listener captures this component, so it must be gone before the component is. The value
    // -1 means none is registered.
    if (_listener >= 0) GetEngine().Input().RemoveListener(_listener);
    _listener = -1;
    Stop();
}

void MoveHint::Watch(GameplayFieldController& controller) {
    // Kept as a plain pointer and read each frame, so the controller must stay alive while it is
    // watched.
    _controller = &controller;
    Restart();
    // Later calls only switch the controller; a second loop would advance the idle time and the
    // phase twice per frame.
    if (!_task) _task = StartTask(Run());
}

std::vector<std::pair<int, int>> MoveHint::Cells() const {
    std::vector<std::pair<int, int>> cells;
    for (const Pulsing& p : _pulsing)
        if (p.Chip && p.Chip->Cell) cells.emplace_back(p.Chip->Cell->x, p.Chip->Cell->y);
    return cells;
}

void MoveHint::Restart() {
    Stop();
    _idle = 0;
}

void MoveHint::Stop() {
    for (const Pulsing& p : _pulsing)
        if (p.View.Alive()) p.View.Get()->LocalScale = p.Scale;
    _pulsing.clear();
    _phase = 0;
}

eng::Task MoveHint::Run() {
    for (;;) {
        // Waiting at the top means that each continue below still gives up the frame instead of
        // spinning.
        co_await eng::NextFrame();
        eng::Engine& e = GetEngine();
        const bool quiet = Enabled && _controller && _controller->IsSettled() && !(Blocked && Blocked());
        if (!quiet) {
            Restart();
            continue;
        }
        if (_pulsing.empty()) {
            _idle += e.DeltaTime();
            if (_idle < kIdleSeconds) continue;
            for (ChipCell* c : FindHintGroup(*_controller)) {
                ChipPtr chip = c->Value ? c->Value->shared_from_this() : nullptr;
                eng::GameObject* view = chip ? chip->Transform() : nullptr;
                // Saves the size before the first swell, which both the pulse and Stop work from.
                if (view) _pulsing.push_back({chip, view->Ref(), view->LocalScale});
            }
            // Nothing to show (a board without a group waits for its shuffle): look again later.
            if (_pulsing.empty()) _idle = 0;
            continue;
        }
        _phase = std::fmod(_phase + e.DeltaTime() / kPulseSeconds, 1.0f);
        // A smooth swell from the piece's own size and back, never below it.
        const float swell = 1 + kPulseScale * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * _phase));
        for (const Pulsing& p : _pulsing)
            if (p.View.Alive()) p.View.Get()->LocalScale = p.Scale * swell;
    }
}

}  // namespace m2
