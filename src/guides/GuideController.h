#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"
#include "guides/Guide.h"

namespace m2 {

class ChipsField;
class GameplayFieldController;
class GuideList;
class SaveLoad;
struct TargetPlayData;
template <class T>
class Cell;
class Chip;
namespace ui {
class UiButton;
class UiHierarhy;
class UiTextField;
class UiToggle;
}  // namespace ui

// The two still copies shown for one highlighted cell: its piece and its cover (may be none),
// with the lit tile under them.
struct ChipPair {
    eng::ObjRef Chip;
    eng::ObjRef Bubble;
    eng::ObjRef Tile;
    void Destroy();
};

// Plays the tutorial guide of a level step by step, and is the designers' guide editor.
//
// A step is an overlay over the game: a dimmed screen with still copies of chosen board cells
// and interface elements, a head, a pointing finger, arrows and a dialog with the step's text.
// While a step shows, the board takes no taps; the player goes on by tapping a highlighted cell
// (the tap is then played), a highlighted button (its action runs) or the dialog's button. A
// step may wait before it shows: for a tap on a group with given cells, for a target to be
// done, then for a delay. Steps of a level are the files name, name_2, name_3... one after the
// other.
//
// The overlay has three layers: the interface copies under the dimmed backdrop's canvas, the
// cell copies in the world on the layer drawn over the interface, and on top the head, finger,
// arrows, dialogs and the editor panel on a canvas drawn over those.
class GuideController : public eng::Component {
public:
    static constexpr const char* kPlayFolder = "Guides/";
    static constexpr const char* kEditorFolder = "Configs/Guides";
    static constexpr float kShowFade = 0.25f;
    static constexpr float kBackdropAlpha = 0.72f;

    // ---- the scene, made by Create ----
    eng::GameObject* BackCanvas = nullptr;
    eng::GameObject* GuideCanvas = nullptr;   // the front canvas
    eng::GameObject* PlayerTransform = nullptr;  // interface copies
    eng::GameObject* ChipsTransform = nullptr;   // cell copies (world)
    eng::GameObject* ClickReceiverTransform = nullptr;
    eng::GameObject* ElementsTransform = nullptr;  // head, finger, dialogs, arrows
    eng::GameObject* Head = nullptr;
    eng::GameObject* Finger = nullptr;
    eng::GameObject* Dlg = nullptr;
    eng::GameObject* BtnDlg = nullptr;
    eng::GameObject* BalloonDlg = nullptr;
    eng::GameObject* Arrow = nullptr;  // the template, hidden
    std::vector<eng::GameObject*> Arrows;
    std::vector<eng::GameObject*> EditModeItems;
    eng::GameObject* Ui = nullptr;
    eng::GameObject* UiContent = nullptr;
    ui::UiButton* UiShowBtn = nullptr;
    ui::UiButton* UiHideBtn = nullptr;
    ui::UiButton* EditEnableBtn = nullptr;
    ui::UiButton* EditDisableBtn = nullptr;
    ui::UiButton* PlayEnableBtn = nullptr;
    ui::UiButton* PlayDisableBtn = nullptr;
    ui::UiToggle* HeadToogle = nullptr;
    ui::UiToggle* DlgToogle = nullptr;
    ui::UiToggle* BtnDlgToogle = nullptr;
    ui::UiToggle* BalloonDlgToogle = nullptr;
    ui::UiToggle* FingerToogle = nullptr;
    ui::UiToggle* ArrowToogle = nullptr;
    ui::UiButton* ArrowAddBtn = nullptr;
    ui::UiButton* ArrowRemBtn = nullptr;
    ui::UiButton* ClearBtn = nullptr;
    ui::UiButton* SaveBtn = nullptr;
    ui::UiButton* LoadBtn = nullptr;
    ui::UiButton* DlgBtn = nullptr;  // the button of BtnDlg
    ui::UiTextField* Name = nullptr;
    // The activation values of the step being edited, as fields of the panel.
    ui::UiTextField* DelayInput = nullptr;
    ui::UiTextField* TargetInput = nullptr;
    m2::GuideList* GuideList = nullptr;

    // ---- run-time state ----
    GuideMode Mode = GuideMode::Disabled;
    float ActivationDelay = 0;
    std::optional<std::vector<V2>> ActivationByTap;
    std::optional<std::string> ActivationByTarget;
    bool OnCancel = false;
    bool OnTap = false;
    bool OnTargetDone = false;
    // Whether a step that is due may show now: the flow says so (the board has settled and
    // takes taps, no pop-up is opening). Without it a step shows as soon as it is due.
    std::function<bool()> CbCanShow;
    // Whether the application's input handler is the board's (a highlighted cell's tap is then
    // played).
    std::function<bool()> CbInputHooked;

    // Builds the guide's objects on a new object "GuideController" under `parent`.
    static GuideController* Create(eng::GameObject* parent);

    // Keeps the board, the gameplay, the interface root and the file access; everything starts
    // hidden and switched off. Called once at start-up.
    void Init(ChipsField& field, ui::UiHierarhy& uiHierarhy, GameplayFieldController& gameplay, const SaveLoad& files);

    // Starts the guide of a level at step `level`: true when that step's file exists (and is a
    // step this board can show).
    bool ReleasePlay(const std::string& levelName, int level = 1);
    // A waiting step ends without showing.
    void Cancel() { OnCancel = true; }
    // The level is over (won, lost, left, or another one starts): a waiting or shown step ends
    // with it and no later step follows. The editor is left as it is.
    void EndLevel();

    // The click receiver's action at a canvas point: in Edit mode toggles the highlight under the
    // pointer; in Play mode passes the click on.
    void OnClick(eng::Vec2 canvasPoint);
    void StopPlay();
    void Play();
    void EditorEnable();
    void EditorDisable();
    // Writes the step being edited to "Configs/Guides/<Name>.json" of the editor storage.
    void Save();
    // The step as Save writes it.
    Guide CurrentGuide() const;
    eng::Task LoadInEditor();
    void Clear();
    void UiShow();
    void UiHide();
    // The editor panel, switched by the settings screen's guide-editor switch.
    void ShowEditorPanel(bool shown);
    void ActivateUI(bool activate, bool editMode);
    void ActivateDlg(eng::GameObject* dlg, bool activate);
    // Builds the overlay of a step (name: the step's name, the key of its text).
    void LoadGuide(const Guide& guide, const std::string& name, bool inEditor);
    // Highlights a board cell, or takes its highlight away.
    void AddOrRemoveChipByPos(int x, int y);
    // The cell copies made again from the board as it stands (the pieces moved since the last
    // step); a cell that holds nothing to show any more loses its highlight.
    void RefreshChipCopies();
    // Highlights an interface element, or takes its highlight away.
    void AddOrRemoveUi(eng::GameObject* element);

    // The element at a path of names below the canvas; null after the hint and the error log
    // line (`where` names the file and field for the log).
    eng::GameObject* FindByPath(const std::vector<std::string>& path, const std::string& where);
    // The path of names of an element below its canvas, root side first.
    static std::vector<std::string> PathOf(const eng::GameObject* element);
    // The board cell under a canvas point, as the board's input maps it.
    void CellUnderPointer(eng::Vec2 canvasPoint, int& x, int& y) const;

    bool IsHighlighted(int x, int y) const;
    // The step on screen can be left: a highlighted cell, a highlighted button or the dialog's button.
    bool HasWayOn() const;
    // The interface element has a copy in the overlay.
    bool HasCopy(const eng::GameObject* element) const;
    const std::vector<std::pair<eng::ObjRef, eng::ObjRef>>& UiCopies() const { return _addedUi; }
    const std::vector<std::pair<V2, ChipPair>>& ChipCopies() const { return _addedChips; }
    // A step of the guide is on screen (the overlay takes the taps).
    bool StepShown() const;
    // A step is running: waiting to show, or shown.
    bool StepRunning() const { return _stepTask.IsRunning() || Mode == GuideMode::Play; }
    // The name of the step last started ("" before any).
    const std::string& StepName() const { return _stepName; }
    eng::GameObject* AddArrow();
    void RemoveLastArrow();

    void Tick(float dt, float unscaledDt) override;
    void OnDestroy() override;

private:
    bool ReleasePlayRecursion(const std::string& levelName, int level);
    std::optional<Guide> ReadStep(const std::string& name, std::string& file);
    eng::Task ReleasePlayImpl(Guide guide, std::string name);
    void OnChipTap(const std::vector<V2>& cells, const std::vector<Cell<Chip>*>& tapped);
    void OnOnTargetDone(const TargetPlayData& target, const std::string& id);
    void ClickThrough(eng::Vec2 canvasPoint);
    void AddRemoveChip(eng::Vec2 canvasPoint);
    void EndOfStep();
    void BindEditor();
    void ShowElement(eng::GameObject* o, bool shown);
    // The overlay's motion: the backdrop fading in, the finger tapping, the head nodding.
    void StartLooks(bool withSound);
    void StopLooks();
    void SetDialog(eng::GameObject* dlg, const std::string& text, V2 pos, V2 size);
    void SetDialogText(eng::GameObject* dlg, const std::string& text);
    // A hint under the editor panel, in the place of any still showing.
    void ShowHint(const std::string& text);
    // False (with the hint) when the delay field holds no number of seconds a step may wait. A
    // target the level does not have is hinted too when `tellTarget`.
    bool ReadActivationFields(bool tellTarget = true);
    // What is wrong with a step's target on the level being played: an id none of its targets
    // has (the step would wait for it to the level's end), or nothing. The reason only: the
    // caller names the key.
    std::optional<std::string> TargetError(const std::optional<std::string>& id) const;
    void ShowActivationFields();
    bool BoardShown() const;
    eng::GameObject* PickInterfaceElement(eng::Vec2 canvasPoint) const;
    void ClearCallbacks();

    ChipsField* _field = nullptr;
    ui::UiHierarhy* _ui = nullptr;
    GameplayFieldController* _gameplay = nullptr;
    const SaveLoad* _files = nullptr;
    std::vector<std::pair<eng::ObjRef, eng::ObjRef>> _addedUi;  // source, copy
    std::vector<std::pair<V2, ChipPair>> _addedChips;
    std::function<void()> _onStepEnd;
    eng::TaskRef _stepTask;
    std::string _stepName;
    std::string _stepFile;
    bool _ticking = false;
};

}  // namespace m2
