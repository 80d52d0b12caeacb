// The guide editor: its panel's buttons, picking cells and interface elements, saving and
// loading step files in the editor storage.
#include <cctype>
#include <charconv>

#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "guides/GuideController.h"
#include "guides/GuideList.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/Loc.h"
#include "ui/UiHierarhy.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {

// Images this large are backgrounds, not elements a step points at.
constexpr float kBackgroundShare = 0.8f;

V2 Truncated(eng::Vec3 p) { return {TruncateToInt(p.x), TruncateToInt(p.y)}; }

// A step name becomes a file name: letters, digits, '_' and '-' only.
bool IsStepName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// The topmost image under a canvas point, walking in drawing order.
void TopImageAt(eng::GameObject* o, eng::Vec2 p, float canvasArea, eng::GameObject*& found) {
    if (!o->ActiveSelf()) return;
    auto* rt = o->GetComponent<eng::RectTransform>();
    auto* image = o->GetComponent<eng::SpriteRenderer>();
    if (rt && image && image->Tint.a > 0 && rt->ContainsWorld(p)) {
        const eng::Rect r = rt->WorldRect();
        if (r.w * r.h < canvasArea * kBackgroundShare) found = o;
    }
    for (eng::GameObject* c : o->Children()) TopImageAt(c, p, canvasArea, found);
}

}  // namespace

void GuideController::BindEditor() {
    EditEnableBtn->OnClick([this] { EditorEnable(); });
    EditDisableBtn->OnClick([this] { EditorDisable(); });
    PlayEnableBtn->OnClick([this] { Play(); });
    PlayDisableBtn->OnClick([this] { StopPlay(); });
    ClearBtn->OnClick([this] { Clear(); });
    SaveBtn->OnClick([this] { Save(); });
    LoadBtn->OnClick([this] { StartTask(LoadInEditor()); });
    UiShowBtn->OnClick([this] { UiShow(); });
    UiHideBtn->OnClick([this] { UiHide(); });
    DlgBtn->OnClick([this] {
        if (Mode == GuideMode::Play) StopPlay();
    });
    ArrowAddBtn->OnClick([this] { AddArrow(); });
    ArrowRemBtn->OnClick([this] { RemoveLastArrow(); });
    HeadToogle->OnChanged([this](bool on) { ShowElement(Head, on); });
    FingerToogle->OnChanged([this](bool on) { ShowElement(Finger, on); });
    DlgToogle->OnChanged([this](bool on) { ActivateDlg(Dlg, on); });
    BtnDlgToogle->OnChanged([this](bool on) { ActivateDlg(BtnDlg, on); });
    BalloonDlgToogle->OnChanged([this](bool on) { ActivateDlg(BalloonDlg, on); });
    DelayInput->CbEndEdit = [this](const std::string&) { ReadActivationFields(); };
    TargetInput->CbEndEdit = [this](const std::string&) { ReadActivationFields(); };
    // The dialogs show the text of the step being named, as the player will read it.
    Name->CbEndEdit = [this](const std::string& name) {
        const std::string text = Loc::GetGuide(name).value_or(std::string{});
        for (eng::GameObject* dlg : {Dlg, BtnDlg, BalloonDlg}) SetDialogText(dlg, text);
    };
}

void GuideController::EditorEnable() {
    RefreshChipCopies();
    ActivateUI(true, true);
    if (_gameplay) _gameplay->LockMouseDownByGuide = true;
    Mode = GuideMode::Edit;
}

void GuideController::EditorDisable() {
    ActivateUI(false, true);
    if (_gameplay) _gameplay->LockMouseDownByGuide = false;
    Mode = GuideMode::Disabled;
}

void GuideController::Play() { ActivateUI(true, false); }

void GuideController::UiShow() {
    UiContent->SetActive(false);
    UiShowBtn->Owner()->SetActive(false);
    UiHideBtn->Owner()->SetActive(true);
}

void GuideController::UiHide() {
    UiContent->SetActive(true);
    UiShowBtn->Owner()->SetActive(true);
    UiHideBtn->Owner()->SetActive(false);
}

void GuideController::ShowEditorPanel(bool shown) { Ui->SetActive(shown); }

void GuideController::ShowActivationFields() {
    DelayInput->SetValue(ActivationDelay > 0 ? std::to_string(ActivationDelay).substr(0, 5) : std::string{});
    TargetInput->SetValue(ActivationByTarget.value_or(std::string{}));
}

bool GuideController::ReadActivationFields(bool tellTarget) {
    const std::string& target = TargetInput->Value();
    if (target.empty()) ActivationByTarget.reset();
    else ActivationByTarget = target;
    // A target the level does not have is said at once; the step is kept as typed.
    if (auto error = tellTarget ? TargetError(ActivationByTarget) : std::nullopt)
        ShowHint("Target: " + *error);

    const std::string& delay = DelayInput->Value();
    float seconds = 0;
    const char* end = delay.data() + delay.size();
    if (!delay.empty()) {
        auto [ptr, ec] = std::from_chars(delay.data(), end, seconds);
        if (ec != std::errc() || ptr != end || !(seconds >= 0 && seconds <= kMaxGuideDelay)) {
            const std::string limit = std::to_string(static_cast<int>(kMaxGuideDelay));
            ShowHint("Delay s: \"" + delay + "\" is not a number of seconds from 0 to " + limit);
            return false;
        }
    }
    ActivationDelay = seconds;
    return true;
}

// ---- picking ----

eng::GameObject* GuideController::PickInterfaceElement(eng::Vec2 canvasPoint) const {
    if (!_ui || !_ui->Canvas) return nullptr;
    // What takes the pointer first (buttons, switches), else the topmost picture there.
    if (eng::GameObject* hit = eng::Input::HitTest(_ui->Canvas, canvasPoint)) return hit;
    const eng::Vec2 size = ui::RectOf(_ui->Canvas)->Size();
    eng::GameObject* found = nullptr;
    for (eng::GameObject* c : _ui->Canvas->Children()) TopImageAt(c, canvasPoint, size.x * size.y, found);
    return found;
}

void GuideController::AddRemoveChip(eng::Vec2 canvasPoint) {
    if (eng::GameObject* element = PickInterfaceElement(canvasPoint)) {
        AddOrRemoveUi(element);
        return;
    }
    int x = 0, y = 0;
    CellUnderPointer(canvasPoint, x, y);
    AddOrRemoveChipByPos(x, y);
}

// ---- the step file ----

Guide GuideController::CurrentGuide() const {
    Guide g;
    for (const auto& [source, copy] : _addedUi)
        if (const eng::GameObject* s = source.Get()) {
            const std::vector<std::string> path = PathOf(s);
            g.AddedUi.emplace_back(path.begin(), path.end());
        }
    for (const auto& [cell, pair] : _addedChips) g.AddedChips.push_back(cell);
    if (Head->ActiveSelf()) g.Head = Truncated(Head->LocalPosition);
    if (ActivationDelay > 0) g.ActivationDelay = ActivationDelay;
    g.ActivationByTap = ActivationByTap;
    g.ActivationByTarget = ActivationByTarget;
    const std::pair<eng::GameObject*, DlgType> dialogs[] = {{Dlg, DlgType::Dlg}, {BtnDlg, DlgType::Btn}, {BalloonDlg, DlgType::Baloon}};
    for (const auto& [dlg, kind] : dialogs) {
        if (!dlg->ActiveSelf()) continue;
        g.DlgType = kind;
        g.DlgPos = Truncated(dlg->LocalPosition);
        const eng::Vec2 size = ui::RectOf(dlg)->Size();
        g.DlgSize = V2{TruncateToInt(size.x), TruncateToInt(size.y)};
        break;
    }
    for (const eng::GameObject* a : Arrows) {
        const V2 p = Truncated(a->LocalPosition);
        g.Arrows.push_back({p.x, p.y, TruncateToInt(a->LocalRotation)});
    }
    if (Finger->ActiveSelf()) g.Finger = Truncated(Finger->LocalPosition);
    return g;
}

void GuideController::Save() {
    // Save says itself what keeps the step from being written.
    if (!ReadActivationFields(false)) return;
    const std::string name = Name->Value();
    if (!IsStepName(name)) {
        const std::string why = "Guide not saved: the step name \"" + name + "\" may hold letters, digits, '_' and '-' only";
        ShowHint(why);
        eng::Log::Warning(why);
        return;
    }
    const std::string path = std::string(kEditorFolder) + "/" + name + ".json";
    // A step the game would skip is not written.
    const Guide guide = CurrentGuide();
    std::optional<std::string> error = GuideFileError(guide, _field->Width(), _field->Height());
    if (!error)
        if (auto target = TargetError(guide.ActivationByTarget)) error = "ActivationByTarget: " + *target;
    if (error) {
        const std::string why = "Guide not saved: " + path + ": " + *error;
        ShowHint(why);
        eng::Log::Warning(why);
        return;
    }
    try {
        _files->CreateDirectory(kEditorFolder);
        _files->EditorSaveToFile(path, ToJsonText(guide, true));
    } catch (const std::exception& e) {
        ShowHint(e.what());
        eng::Log::Error(std::string("Guide not saved: ") + e.what());
        return;
    }
    ShowHint("Saved " + path);
    eng::Log::Info("Guide editor: saved " + _files->EditorGetFullPath(path));
}

eng::Task GuideController::LoadInEditor() {
    std::vector<std::string> names;
    try {
        _files->CreateDirectory(kEditorFolder);
        names = _files->EditorGetLevelsList(kEditorFolder);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Guide editor: ") + e.what());
        co_return;
    }
    co_await GuideList->Show(names);
    if (!GuideList->SelectedName) co_return;
    const std::string choice = *GuideList->SelectedName;
    Name->SetValue(choice);
    const std::string path = std::string(kEditorFolder) + "/" + choice + ".json";
    Guide guide;
    try {
        guide = _files->EditorLoadJson<Guide>(path);
    } catch (const std::exception& e) {
        ShowHint(e.what());
        eng::Log::Error(std::string("Guide editor: ") + e.what());
        co_return;
    }
    if (auto error = GuideFileError(guide, _field->Width(), _field->Height())) eng::Log::Warning(path + ": " + *error);
    LoadGuide(guide, choice, true);
}

}  // namespace m2
