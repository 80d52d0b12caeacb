#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {

// The in-level booster bar: four buttons, each with the player's count. While paused (a turn is
// resolving) its buttons do nothing.
class UiGameplayBoosters : public eng::Component {
public:
    struct Slot {
        eng::Handle<eng::Button> Button;
        eng::Handle<eng::SpriteRenderer> Icon;
        eng::Handle<eng::Text> Count;
    };
    std::vector<Slot> Slots;

    // The booster ids in button order.
    static const std::vector<std::string>& BoosterIds();

    // Builds the bar's buttons under this object (a canvas child).
    void Build();
    // cb(boosterId, index) runs for a click while the bar is not paused.
    void Init(std::function<void(const std::string& id, int index)> cb);
    void SetCount(int index, int count);
    // The aimed booster: its button lit and swelling, the others dimmed, and a banner over the
    // bar that says what to tap and how to put the booster back; -1 shows no booster aimed.
    void ShowAim(int index);
    int AimedIndex() const { return _aimed; }
    eng::GameObject* AimBanner = nullptr;
    void Pause(bool paused) { _paused = paused; }
    bool IsPaused() const { return _paused; }

    // The large avatar of a booster strikes this far into its animation and is gone at its end.
    static constexpr float kAvatarStrike = 0.55f;
    static constexpr float kAvatarLength = 1.1f;
    // Whether the bar plays its large avatars at all.
    bool Avatars = true;
    // Plays the large avatar of booster `index` over the board: returns at its strike and calls
    // onDone when its animation is over (at once, without waiting, when the bar has no avatars).
    eng::Task ShowBigBooster(int index, std::function<void()> onDone);

private:
    void BuildAimBanner();
    std::function<void(const std::string&, int)> _cb;
    bool _paused = false;
    int _aimed = -1;
};

}  // namespace m2
