#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Components.h"

namespace m2 {

class ChipMeta;
struct TargetMeta;
namespace ui {
class UiButton;
class UiScrollView;
class UiTextField;
}  // namespace ui

// The level editor's edit screen: the real board in the middle, the commands and the palette
// above it, the generation list and the linked-block counter below it, the target catalogue
// panel that the targets button opens over the board's foot, and the full chip list overlay.
class UiEditMatch2 : public eng::Component {
public:
    struct GeneratedRow {
        const ChipMeta* Meta = nullptr;  // null for an id the catalogue does not hold
        std::string Id;
        int Weight = 0;
        std::string Ratio;
    };
    struct TargetRow {
        std::string Id;
        std::string Image;
        int Count = 0;
    };

    ui::UiButton* EditorSaveBtn = nullptr;
    ui::UiButton* EditorClearBtn = nullptr;
    ui::UiButton* EditorClearBtn11 = nullptr;
    ui::UiButton* EditorExitBtn = nullptr;
    ui::UiButton* EditorPlayBtn = nullptr;
    ui::UiButton* TargetsSwitchBtn = nullptr;
    ui::UiButton* EditorGenerateAddBtn = nullptr;
    ui::UiButton* EditorAddTargetBtn = nullptr;
    ui::UiButton* EditorSetSpecialTargetBtn = nullptr;
    ui::UiTextField* EditorMoves = nullptr;
    ui::UiTextField* EditorTargetCount = nullptr;
    ui::UiTextField* EditorGeneratedWeight = nullptr;
    ui::UiTextField* EditorSpecialTargetCount = nullptr;
    eng::SpriteRenderer* EditorChipPreview = nullptr;
    eng::SpriteRenderer* EditorTargetPreview = nullptr;
    ui::UiScrollView* EditorAvailableChipsContent = nullptr;
    ui::UiScrollView* EditorAvailableTargetsContnent = nullptr;
    ui::UiScrollView* EditorGenerateListContent = nullptr;
    ui::UiScrollView* EditorTargetsListContent = nullptr;
    eng::GameObject* EditorBlockContent = nullptr;  // shown while a linked block is chosen
    eng::GameObject* TargetsPanel = nullptr;        // the catalogue list with its count and add button
    eng::GameObject* ChipsList = nullptr;
    ui::UiScrollView* ChipsListContent = nullptr;
    ui::UiButton* ChipsListBtn = nullptr;
    ui::UiButton* ChipsListCloseBtn = nullptr;
    eng::Text* LevelName = nullptr;
    eng::Text* HelpText = nullptr;
    // Told when the full chip list opens or closes (the board takes no stroke under it).
    std::function<void(bool shown)> CbChipsListShown;

    static UiEditMatch2* Create(eng::GameObject* canvas);
    void Build();

    // The palette and the full list, made once for the catalogue; a pick calls onPick.
    void SetChips(const std::vector<const ChipMeta*>& entries, std::function<void(const ChipMeta&)> onPick);
    void SetTargetCatalogue(const std::vector<std::pair<std::string, const TargetMeta*>>& targets,
                            std::function<void(const std::string&)> onPick);
    void SetGenerateList(const std::vector<GeneratedRow>& rows, std::function<void(int index)> onRemove);
    void SetTargets(const std::vector<TargetRow>& rows, std::function<void(const std::string& id)> onRemove);
    // The preview, the palette's mark, and the counter panel for a linked block.
    void ShowActiveChip(const ChipMeta& meta);
    void ShowActiveTarget(const TargetMeta& target);
    void ShowChipsList(bool shown);
    void ToggleTargetsPanel();
    void SetLevelName(const std::string& name);

    // The number of palette, generation and target items (for a look from outside).
    size_t ChipCount() const { return _chipButtons.size(); }

private:
    void BuildTop(eng::GameObject* o);
    void BuildBottom(eng::GameObject* o);
    void BuildTargetsPanel(eng::GameObject* o);
    void BuildChipsList(eng::GameObject* o);
    std::map<const ChipMeta*, ui::UiButton*> _chipButtons;
    std::map<std::string, ui::UiButton*> _targetButtons;
    const ChipMeta* _marked = nullptr;
    std::function<void(const ChipMeta&)> _onPick;
    std::function<void(const std::string&)> _onTargetPick;
};

}  // namespace m2
