#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/UiPopUp.h"

namespace m2 {
class Config;
class LevelData;
}  // namespace m2

namespace m2::ui {

class UiButton;

// The won level: its number, the stars earned (lighting up one after another) and the score.
class UiLevelComplete : public UiDialog {
public:
    eng::Text* LevelText = nullptr;
    eng::Text* ScoreText = nullptr;
    std::vector<eng::SpriteRenderer*> Stars;
    UiButton* ContinueBtn = nullptr;

    virtual void Build();
    void Init(Config& config) { _config = &config; }
    eng::Task ShowResult(const LevelData& level, int levelNumber, int stars, int score);

protected:
    virtual void Fill(int levelNumber, int score);
    void BuildStars(float y);
    eng::Task LightStars(int stars);
    Config* _config = nullptr;
};

// The second-generation variant: a cheering header picked at random and the star-chest counter,
// with the chest's button once it is full.
class UiLevelCompleteNew : public UiLevelComplete {
public:
    static constexpr const char* kHeaderKeys[3] = {"complete.header_1", "complete.header_2", "complete.header_3"};

    eng::Text* Header = nullptr;
    eng::Text* ChestText = nullptr;
    UiButton* ChestBtn = nullptr;
    // Opens the full chest; unset, the pop-up offers no chest button.
    std::function<void()> CbChest;

    void Build() override;

protected:
    void Fill(int levelNumber, int score) override;
};

// The win banner. The Tests presentation plays a short animation that hides the banner with
// its own end event; the others show a fixed 4.2 s banner.
class UiLevelCompleteCongrats : public UiPopUp {
public:
    static constexpr float kBannerTime = 4.2f;
    static constexpr float kShortTime = 1.6f;

    bool ByEvent = false;  // the short animation
    eng::Text* Label = nullptr;

    void Build(bool byEvent);
    eng::Task Play();

private:
    bool _ended = false;
};

}  // namespace m2::ui
