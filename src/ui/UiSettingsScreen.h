#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Components.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;
class UiToggle;
class UiTextField;

// The settings screen: sound and music switches, the two languages, the profile reset, the exit
// button, the version, and for designers the guide-editor switch and the cheats panel (the
// player's level and the game's time scale).
class UiSettingsScreen : public eng::Component {
public:
    UiToggle* SoundToggle = nullptr;
    UiToggle* MusicToggle = nullptr;
    // The player's comforts, as the profile keeps them.
    UiToggle* ReduceMotionToggle = nullptr;
    UiToggle* MoveHintToggle = nullptr;
    UiToggle* LargerTextToggle = nullptr;
    UiButton* LangEn = nullptr;
    UiButton* LangRu = nullptr;
    UiButton* ExitBtn = nullptr;
    UiButton* ResetBtn = nullptr;
    // For designers: converts the editor's levels' old cage pieces (shown with the level editor).
    UiButton* RecalcCellsBtn = nullptr;
    UiToggle* GuideEditorToggle = nullptr;
    eng::GameObject* Cheats = nullptr;
    UiTextField* UserLevel = nullptr;
    UiTextField* TimeScale = nullptr;
    // The daily challenge's clock: what it reads, and the buttons that move it on.
    eng::Text* ChallengeTime = nullptr;
    UiButton* ChallengeHourBtn = nullptr;
    UiButton* ChallengeDayBtn = nullptr;
    eng::Text* VersionText = nullptr;

    // Canvas pixels. The player's rows end kRowsBottom below the panel's top; the designers'
    // controls go under them, the profile reset and the exit button kDesignerFoot below those.
    static constexpr float kWidth = 900, kPlayerHeight = 1140, kRowStep = 115, kRowsBottom = 780 + kRowStep / 2;
    static constexpr float kCheatsHeight = 360, kRecalcHeight = 100, kSectionGap = 10, kDesignerFoot = 205;
    // The room the panel keeps to, between the bars over the screen, with the title band above it.
    static constexpr float kCanvasHeight = 1920, kHeaderOverhang = 65, kMargin = 8;
    eng::GameObject* Panel = nullptr;

    void Build();
    // The designer switches decide which optional controls are there.
    void Init(Config& config, bool cheatsEnabled, bool guideEditorEnabled, const std::string& version);
    // Shows the screen with both switches as the sound manager has them.
    void OnEnter(bool soundOn, bool musicOn);
    // Applies the cheats (level, and in the Tests presentation the time scale) and hides.
    void OnExit();

    // The level the cheat field asks for as a 0-based index, when it is a number within
    // 0..releasedLevels (the last value puts the player after the final level).
    static std::optional<int> CheatLevelIndex(const std::string& text, int releasedLevels);
    static std::optional<float> CheatTimeScale(const std::string& text);

private:
    void MarkLanguage();
    // The panel as tall as what it shows: the player's rows, or the designers' controls too.
    void FitPanel();
    Config* _config = nullptr;
};

}  // namespace m2::ui
