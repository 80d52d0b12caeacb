#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"
#include "match/Chip.h"

namespace m2 {

class GameplayFieldController;

// The group a stuck player is shown: the largest group that leaves a bomb when the board has one,
// else the largest group; empty when the board has no group of two or more. The board is only
// looked at (its pieces' visit marks are cleared before and after).
std::vector<ChipCell*> FindHintGroup(GameplayFieldController& controller);

// The idle move hint: after some seconds without a tap on a settled board, one playable group
// pulses gently until the next tap. It never shows while `Blocked` says so (a guide step, a
// pop-up, a booster being aimed, the level over) and stops as soon as it does. Looks only, it
// changes nothing of the play. Its task never ends, so it must not live under the board's object
// (the board is settled only while no task runs under it).
class MoveHint : public eng::Component {
public:
    static constexpr float kIdleSeconds = 6;
    static constexpr float kPulseSeconds = 1.1f;  // one swell and back
    static constexpr float kPulseScale = 0.12f;   // at the top of a swell, of the piece's size

    bool Enabled = true;
    std::function<bool()> Blocked;

    // Watches `controller`'s board from now on.
    void Watch(GameplayFieldController& controller);
    bool Showing() const { return !_pulsing.empty(); }
    // The cells of the group pulsing now.
    std::vector<std::pair<int, int>> Cells() const;
    // Back to waiting: the group stops pulsing and the idle time starts again.
    void Restart();

    void OnAttach() override;
    void OnDestroy() override;

private:
    struct Pulsing {
        ChipPtr Chip;
        eng::ObjRef View;
        eng::Vec3 Scale;
    };
    eng::Task Run();
    void Stop();
    GameplayFieldController* _controller = nullptr;
    std::vector<Pulsing> _pulsing;
    float _idle = 0, _phase = 0;
    int _listener = -1;
    eng::TaskRef _task;
};

}  // namespace m2
