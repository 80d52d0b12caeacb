#pragma once
#include <vector>

#include "services/AdsPlatform.h"
#include "ui/UiPopUp.h"

namespace m2::ui {
class UiButton;
}

namespace m2 {

// The local advertisement on the screen: the whole screen for a few seconds, a countdown, a
// close button. Closed before the countdown ends it was skipped; at the end it says the reward
// is earned and closes by itself.
class UiAdsView : public ui::UiPopUp {
public:
    static constexpr float kRewardShown = 0.8f;

    eng::Text* Countdown = nullptr;
    eng::SpriteRenderer* Bar = nullptr;
    eng::GameObject* Picture = nullptr;
    std::vector<eng::GameObject*> Extras;
    eng::Text* RewardText = nullptr;
    ui::UiButton* CloseBtn = nullptr;
    ShowResult Result = ShowResult::Failed;

    static UiAdsView* Create(eng::GameObject* canvas);
    // Frame task: shows the advertisement for `seconds` and leaves its end in Result.
    eng::Task Play(float seconds);

private:
    void Build();
    bool _closed = false;
};

}  // namespace m2
