#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2 {

class Config;
class LevelMeta;
namespace ui {
class UiButton;
class UiConfirm;
class UiScrollView;
class UiTextField;
}  // namespace ui

// A page of level miniatures (up to twelve, made once and refilled), with first, previous, next,
// last and go-to-page; a tap on a miniature closes the page and hands its level name on.
class UiLevelsPreview : public eng::Component {
public:
    static constexpr int kPerPage = 12;
    using Loader = std::function<std::shared_ptr<LevelMeta>(const std::string& name)>;

    struct Item {
        ui::UiButton* Button = nullptr;
        eng::GameObject* Board = nullptr;  // the miniature
        eng::Text* Lvl = nullptr;
    };
    std::vector<Item> Items;
    ui::UiButton* FirstBtn = nullptr;
    ui::UiButton* PrevBtn = nullptr;
    ui::UiButton* NextBtn = nullptr;
    ui::UiButton* LastBtn = nullptr;
    ui::UiButton* GoBtn = nullptr;
    ui::UiButton* CloseBtn = nullptr;
    ui::UiTextField* PageField = nullptr;
    eng::Text* PageText = nullptr;
    eng::Text* Title = nullptr;

    static UiLevelsPreview* Create(eng::GameObject* canvas);
    void Build();
    // Opens on the first page of `names`; `load` reads a level for its miniature.
    void Show(const std::string& titleKey, std::vector<std::string> names, Loader load, const Config& config,
              std::function<void(const std::string&)> onPick);
    void ShowPage(int page);  // 0-based; clamped to the pages there are
    // The page the page field names (counted from 1), when it is a number.
    void GoToTypedPage();
    void Close();
    int Page() const { return _page; }
    int PageCount() const;
    const std::vector<std::string>& Names() const { return _names; }

private:
    void DrawMiniature(eng::GameObject* board, const LevelMeta& level) const;
    std::vector<std::string> _names;
    Loader _load;
    const Config* _config = nullptr;
    std::function<void(const std::string&)> _onPick;
    int _page = 0;
};

// The level editor's list screen: the editor's level files (a tap makes one active), the name
// field for new, copy and rename, and the commands.
class UiEditLevelsList : public eng::Component {
public:
    ui::UiScrollView* LevelsContent = nullptr;
    eng::Text* PathText = nullptr;
    eng::Text* LvlActiveName = nullptr;
    ui::UiTextField* LvlNewName = nullptr;
    ui::UiButton* DeleteBtn = nullptr;
    ui::UiButton* RenameBtn = nullptr;
    ui::UiButton* CopyBtn = nullptr;
    ui::UiButton* NewBtn = nullptr;
    ui::UiButton* PreviewBtn = nullptr;
    ui::UiButton* PreviewGameplayBtn = nullptr;
    ui::UiButton* BackBtn = nullptr;
    ui::UiButton* EditBtn = nullptr;
    ui::UiButton* PlayBtn = nullptr;
    UiLevelsPreview* PreviewList = nullptr;
    // Asked before a level file is deleted.
    ui::UiConfirm* DeleteConfirm = nullptr;

    static UiEditLevelsList* Create(eng::GameObject* canvas);
    void Build();
    void SetLevels(const std::vector<std::string>& names, std::function<void(const std::string&)> onPick);
    // The active name shown and its button lit.
    void ShowActive(const std::string& name);

private:
    std::map<std::string, ui::UiButton*> _buttons;
};

}  // namespace m2
