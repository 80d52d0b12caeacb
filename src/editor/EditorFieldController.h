#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace m2 {

class ChipMeta;
class ChipsField;
class Config;
class LevelMeta;
class MouseController;
class UiEditMatch2;
namespace ui {
class UiHierarhy;
class UiTextField;
}  // namespace ui

// The level editor's board: the level being edited shown on the real board, painted cell by
// cell with press and drag strokes, and its move limit, targets, generation list, linked-block
// counters and monkey paths edited through the edit screen. Nothing is written until a save.
class EditorFieldController {
public:
    ChipsField* Field = nullptr;
    m2::Config* Config = nullptr;
    ui::UiHierarhy* UiHierarhy = nullptr;
    UiEditMatch2* Screen = nullptr;  // the edit screen, when the interface has one
    std::shared_ptr<m2::LevelMeta> LevelMeta;
    const ChipMeta* ActiveMeta = nullptr;  // what painting places; the catalogue's first entry at start
    std::string ActiveTargetId;            // what the add-target button adds
    int ActiveSpecialTargetCount = -1;     // a linked-block counter waiting for its block; -1: none
    bool deleteChips = false;              // the stroke that began with this press erases
    // The target catalogue in file order (the configuration keeps it by id).
    std::vector<std::string> TargetIds;

    // Subscribes the strokes to the editor's mouse controller.
    void Init(ui::UiHierarhy& uiHierarhy, ChipsField& field, MouseController& mouse, m2::Config& config);

    // The editor's copy of a level (a new one when there is none) on the board.
    void LoadMeta(const std::string& name);
    void PrepareMeta(std::shared_ptr<m2::LevelMeta> meta);
    // The move limit from its field and the layers from the board; false (nothing changed) when
    // the move limit is not a number of at least 1.
    bool FieldToMeta();
    // Writes the level; false when it was not written (a bad move limit, a file error).
    bool SaveMeta(const std::string& name);
    // A fresh level of h rows on the board; nothing is written until a save.
    void ClearMeta(const std::string& name, int h);
    void ChangeActiveMeta(const ChipMeta& meta);
    void ChangeActiveTarget(const std::string& id);

    void OnMouseDown(int x, int y);
    void OnMouseDrag(int x, int y);

    // The edit screen's commands.
    bool AddTarget();
    void RemoveTarget(const std::string& id);
    bool AddGenerated();
    void RemoveGenerated(int index);
    bool SetSpecialTargetCount();

    // Fills every list of the edit screen from the level and the catalogues.
    void RefreshScreen();

    // A generation entry's share of the list as the list shows it: weight / total, in hundredths
    // rounded half to even ("0.33" for 1 of 3).
    static std::string RatioText(int weight, int total);
    // The whole number a field holds, or nothing (told to the designer and logged) when it does
    // not hold one of at least `min`.
    std::optional<int> ReadNumber(const ui::UiTextField* field, const std::string& labelKey, int min) const;

private:
    void AddGem(int x, int y, bool press);
    void DeleteGem(int x, int y);
    void SetSpecialTargetChipCount(int x, int y);
    void RemoveCounterAt(int x, int y);
    void RemoveMonkeyPathsThrough(int x, int y);
    void ExtendMonkeyPath(int x, int y);
    void WriteHoleCell(int x, int y, const ChipMeta* meta);
    void ShowHint(const std::string& text) const;
    void RefreshGenerateList();
    void RefreshTargets();

    bool _stroke = false;  // the last press was on the board
};

}  // namespace m2
