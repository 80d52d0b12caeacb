#pragma once
#include <string>
#include <vector>

#include "core/Resource.h"
#include "ui/UiPopUp.h"

namespace m2::ui {

class UiButton;

// A chest that opens and shows what it held, one reward after another; display only (the
// rewards are already in the inventory). Serves the star chest and the purchase rewards.
class UiChestOpening : public UiDialog {
public:
    static constexpr const char* kClosed = "chest_stars";
    static constexpr const char* kOpen = "chest_stars_open";
    // After the shake: when the lid flies open.
    static constexpr float kOpensAt = 0.5f;
    // Canvas pixels from one reward to the next, while they fit.
    static constexpr float kRewardStep = 200;

    eng::SpriteRenderer* Bg = nullptr;
    eng::SpriteRenderer* Chest = nullptr;
    eng::SpriteRenderer* Glow = nullptr;  // the light behind the open chest
    eng::GameObject* Rewards = nullptr;
    UiButton* CollectBtn = nullptr;
    std::string Kind;
    eng::Text* Title = nullptr;

    void Build(const std::string& titleKey);
    void SetBg(const std::string& sprite);
    eng::Task ShowRewards(const std::vector<Resource>& rewards, const std::string& kind);

private:
    std::string _titleKey;
    eng::Task Reveal(std::vector<Resource> rewards);
    // The lid flies open with a burst of light and sparkles.
    void Open();
};

}  // namespace m2::ui
