#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/UiPopUp.h"

namespace m2 {
class Config;
struct TargetPlayData;
}  // namespace m2

namespace m2::ui {

class UiButton;
class UiToggle;

// A level's targets in a row: each target's piece image with the count to collect, and a tick
// once it is done. Used by the pop-ups that show a level.
void FillTargets(eng::GameObject* row, const std::vector<TargetPlayData>& targets, float cell = 150);

// The pop-up before a level (and, as the replay pop-up, after a lost one): the level number,
// its targets and the three pre-level boosters to take along.
class UiPrelevelPopUp : public UiPopUp {
public:
    static constexpr std::array<const char*, 3> kBoosterIds = {"prelevel_bomb", "prelevel_rocket", "prelevel_disco"};

    eng::Text* LevelText = nullptr;
    eng::GameObject* Targets = nullptr;
    std::array<UiToggle*, 3> Toggles{};
    std::array<eng::Text*, 3> Counts{};
    UiButton* PlayBtn = nullptr;
    UiButton* CloseBtn = nullptr;
    std::array<bool, 3> Selection{};

    // A booster with no stock was tapped (the purchase opens instead of the switch).
    std::function<void(const std::string& id)> CbBuyBooster;
    // The play button, with a copy of the selection.
    std::function<void(std::array<bool, 3> selection)> CbPlay;
    std::function<void()> CbClose;

    void Build(const std::string& titleKey);
    void Init(Config& config);
    // Fills the pop-up for a level and shows it; a booster stays selected only while owned.
    void ShowLevel(int levelNumber, const std::vector<TargetPlayData>& targets);
    // Re-reads the stock (after a purchase).
    void RefreshBoosters();
    void ClearSelection();

private:
    Config* _config = nullptr;
};

}  // namespace m2::ui
