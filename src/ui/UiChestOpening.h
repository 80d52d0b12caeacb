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
    eng::SpriteRenderer* Bg = nullptr;
    eng::SpriteRenderer* Chest = nullptr;
    eng::GameObject* Rewards = nullptr;
    UiButton* CollectBtn = nullptr;
    std::string Kind;

    void Build(const std::string& titleKey);
    void SetBg(const std::string& sprite);
    eng::Task ShowRewards(const std::vector<Resource>& rewards, const std::string& kind);

private:
    eng::Task Reveal(std::vector<Resource> rewards);
};

}  // namespace m2::ui
