#pragma once
#include <string>
#include <vector>

#include "core/DailyChallengeMeta.h"
#include "core/Resource.h"
#include "ui/UiPopUp.h"

namespace m2::ui {

class UiButton;

// The information pop-ups of the level-up event and of the star chest: what is asked, how far
// the player is, and for the event the time left. Both buttons only close them.
class UiChallangeInfoPopUp : public UiDialog {
public:
    UiButton* CancelBtn = nullptr;
    UiButton* ConfirmBtn = nullptr;
    eng::Text* Info = nullptr;
    eng::Text* TimerTxt = nullptr;  // absent on the star chest's
    eng::Text* Counter = nullptr;
    eng::SpriteRenderer* Fill = nullptr;

    bool IsActive() const { return Waiting(); }
    // Ignored when the pop-up has no timer.
    void SetTimeoutText(const std::string& text);

protected:
    void Build(const std::string& titleKey, const std::string& picture, const std::string& barFill, bool timer);
    eng::Task ShowProgress(int done, int need, std::string info);
};

class LevelUpChallangePopUp : public UiChallangeInfoPopUp {
public:
    void Build();
    // "levelUpEvent.info" with levelsToBeat.
    eng::Task Show(int doneLevels, int levelsToBeat);
};

class StarsChallangePopUp : public UiChallangeInfoPopUp {
public:
    void Build();
    // "starsEvent.info" with the stars still missing.
    eng::Task Show(int starsDone, int levelsToBeat);
};

// An offer: its picture, what the bundle holds, the main item's count and the store's price.
// OK buys (the caller runs the purchase), Cancel closes.
class SpecialOfferPopUp : public UiDialog {
public:
    UiButton* CancelBtn = nullptr;
    UiButton* OkBtn = nullptr;
    eng::Text* Cost = nullptr;
    std::vector<eng::Text*> Counts;
    eng::GameObject* Rewards = nullptr;
    eng::SpriteRenderer* Hero = nullptr;

    void Build(const std::string& titleKey, const std::string& picture);
    eng::Task Show(ResourcesLot lot);
    // The price text; until the store answers it shows the lot's placeholder price.
    void CostStr(const std::string& text);
    // "$2" for a lot costing 2 of "$".
    static std::string PlaceholderPrice(const ResourcesLot& lot);

private:
    std::string _storePrice;
};

// The daily challenge's progress: what to assemble, how many so far, the time left, the reward.
class ChallangeProgress : public UiDialog {
public:
    eng::SpriteRenderer* BigIcon = nullptr;
    eng::SpriteRenderer* SmallIcon = nullptr;
    eng::Text* Caption = nullptr;
    eng::Text* Info = nullptr;
    eng::Text* Progress = nullptr;
    eng::SpriteRenderer* Fill = nullptr;
    eng::Text* Time = nullptr;
    eng::Text* Coins = nullptr;
    UiButton* OkBtn = nullptr;
    UiButton* CancelBtn = nullptr;

    void Build();
    eng::Task Show(std::string progress, std::string timeRest, DailyChallengeConfig config);
    // Both ignored while the pop-up is closed.
    void SetProgress(const std::string& text);
    void SetTime(const std::string& text);

    // "challange_caption.<kind>" / "challange_info.<kind>" with the target, kind being the
    // bomb kind in lower case.
    static std::string CaptionText(const DailyChallengeConfig& config);
    static std::string InfoText(const DailyChallengeConfig& config);

private:
    void ShowProgressText(const std::string& text);
};

// The daily challenge done: its icon, caption and reward; the reward chest follows.
class ChallangeComplete : public UiDialog {
public:
    eng::SpriteRenderer* BigIcon = nullptr;
    eng::Text* Caption = nullptr;
    eng::Text* Coins = nullptr;
    UiButton* OkBtn = nullptr;
    UiButton* CancelBtn = nullptr;

    void Build();
    eng::Task Show(DailyChallengeConfig config);
};

}  // namespace m2::ui
