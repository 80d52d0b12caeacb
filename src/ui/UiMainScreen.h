#pragma once
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;
class UiMainMap;

// The map screen: the scrolling map, the play button, the star-chest counter and icon, the two
// side panels for event icons, the win-streak display and the editor button.
class UiMainScreen : public eng::Component {
public:
    eng::SpriteRenderer* Bg = nullptr;
    UiMainMap* Map = nullptr;
    UiButton* PlayBtn = nullptr;
    eng::Text* PlayText = nullptr;
    UiButton* StarChestBtn = nullptr;
    eng::Text* ChestCounter = nullptr;
    eng::GameObject* ChestReady = nullptr;
    eng::GameObject* LeftPanel = nullptr;   // event icons
    eng::GameObject* RightPanel = nullptr;
    eng::GameObject* WinInRow = nullptr;    // the streak display: button, decorations, time
    UiButton* WinInRowBtn = nullptr;
    std::vector<eng::GameObject*> WinInRowItems;
    eng::Text* WinInRowTime = nullptr;
    UiButton* EditorBtn = nullptr;

    void Build();
    void Init(Config& config);
    void OnEnter();
    void OnExit();

    // "main.level" and a level number, "{0} {1}".
    static std::string PlayButtonText(int levelNumber);
    void SetPlayText(int levelNumber);
    // The next level's number (LevelIndex + 1).
    void SetPlayBtnTxt();
    // The play button's "done" animation after a win; it shows the next level's number midway.
    void PlayDone();
    void RedrawChest();
    // Stars flying from the screen's middle into the chest counter, one every 0.3 s, each adding
    // one to the shown count (never beyond the cap).
    eng::Task StarsToChest(int stars, int chestBefore);

    // The chapter's picture behind the map (its story picture stands in the map itself).
    void ShowEpisode(const std::string& bg);
    void UpdateWinInRowCount(int count);
    void UpdateWinInRowText(const std::string& time);
    void UpdateWinInRowActivity(bool isActive);

private:
    Config* _config = nullptr;
    std::vector<eng::ObjRef> _flying;
};

}  // namespace m2::ui
