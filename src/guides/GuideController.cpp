// Playing a guide: the chain of steps, their activation, the overlay with its copies and looks,
// and the clicks that lead on.
#include "guides/GuideController.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/LevelData.h"
#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "guides/GuideHandles.h"
#include "guides/ViewCopy.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/MouseController.h"
#include "presentation/Loc.h"
#include "presentation/Prefabs.h"
#include "presentation/SoundManager.h"
#include "ui/UiHierarhy.h"
#include "ui/UiHint.h"
#include "ui/UiPopUp.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {

// The cover's copy stays over the piece's copy, and both over the lit tile.
constexpr int kBubbleOrder = 1000;
constexpr int kTileOrder = -1000;
// The hints stand under the editor panel, clear of the fields they speak of.
constexpr float kHintY = 1340;

// Shifts the orders instead of setting them, so the parts of one copy keep their order among
// themselves: with kBubbleOrder, 2 and 3 become 1002 and 1003.
void MoveToOverGui(eng::GameObject* copy, int orderOffset) {
    std::vector<eng::SpriteRenderer*> sprites;
    copy->GetComponentsInChildren(sprites, true);
    for (auto* s : sprites) {
        s->SortingLayerId = Constants::OverGuiLayer;
        s->SortingOrder += orderOffset;
    }
    std::vector<eng::Text*> texts;
    copy->GetComponentsInChildren(texts, true);
    for (auto* t : texts) {
        t->SortingLayerId = Constants::OverGuiLayer;
        t->SortingOrder += orderOffset;
    }
}

// Places an interface object by its anchored position (its parent's centre is the origin).
void SetLocal(eng::GameObject* o, V2 p) {
    if (auto* rt = o->GetComponent<eng::RectTransform>()) {
        rt->SetAnchoredPosition({static_cast<float>(p.x), static_cast<float>(p.y)});
    } else {
        o->LocalPosition = {static_cast<float>(p.x), static_cast<float>(p.y), 0};
    }
}

// The button of a highlighted element under a canvas point: the element's own, or the topmost
// one inside it there (the switch in a booster's cell of the pre-level pop-up).
void ButtonAt(eng::GameObject* o, eng::Vec2 p, eng::PointerHandler*& found, eng::GameObject*& owner) {
    // An inactive object hides its whole branch from the search. Each later hit overwrites the one
    // before, so a child wins over its parent and a later sibling over an earlier one. Without a
    // hit both outputs stay as they were, so the caller sets them to null first.
    if (!o->ActiveSelf()) return;
    auto* rt = o->GetComponent<eng::RectTransform>();
    if (rt && rt->ContainsWorld(p))
        for (const auto& c : o->Components())
            if (auto* h = dynamic_cast<eng::PointerHandler*>(c.get()); h && h->WantsPointer()) {
                found = h;
                owner = o;
            }
    for (eng::GameObject* child : o->Children()) ButtonAt(child, p, found, owner);
}

// Whether an element, or something inside it, takes taps.
bool HoldsButton(const eng::GameObject* o) {
    if (!o || !o->ActiveSelf()) return false;
    for (const auto& c : o->Components())
        if (auto* h = dynamic_cast<const eng::PointerHandler*>(c.get()); h && h->WantsPointer()) return true;
    for (const eng::GameObject* child : o->Children())
        if (HoldsButton(child)) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

}  // namespace

void ChipPair::Destroy() {
    // The reset afterwards makes a second call harmless, and a pair with only some of its three
    // objects is fine too.
    for (eng::ObjRef* r : {&Chip, &Bubble, &Tile})
        if (eng::GameObject* o = r->Get()) o->Destroy();
    *this = {};
}

// Keeps the addresses of all four arguments, not copies, so they must live for as long as the
// controller uses them.
void GuideController::Init(ChipsField& field, ui::UiHierarhy& uiHierarhy, GameplayFieldController& gameplay, const SaveLoad& files) {
    _field = &field;
    _ui = &uiHierarhy;
    _gameplay = &gameplay;
    _files = &files;
    _addedUi.clear();
    _addedChips.clear();
    Owner()->SetActive(true);
    Mode = GuideMode::Disabled;
    ActivateUI(false, false);
    UiShow();
    BindEditor();
    for (ui::UiToggle* t : {HeadToogle, DlgToogle, BtnDlgToogle, BalloonDlgToogle, FingerToogle, ArrowToogle}) t->SetIsOn(false);
}

// ---------------------------------------------------------------------------------------------
// The chain of steps

bool GuideController::ReleasePlay(const std::string& levelName, int level) { return ReleasePlayRecursion(levelName, level); }

// Fills in `file` before anything can fail. A result of nothing means there is no step to play,
// whether the load gave none or a check refused it.
std::optional<Guide> GuideController::ReadStep(const std::string& name, std::string& file) {
    const std::string path = std::string(kPlayFolder) + name + ".json";
    file = SaveLoad::ConfigFolder() + path;
    try {
        std::optional<Guide> guide = _files->SilentMetaLoadFromFile<Guide>(path);
        if (guide) CheckGuideStep(*guide, file, _field->Width(), _field->Height());
        // The target can only be checked here, against the level being played; CheckGuideStep
        // knows nothing but the board's size.
        if (auto error = guide ? TargetError(guide->ActivationByTarget) : std::nullopt)
            throw eng::Error(file + ": ActivationByTarget: " + *error);
        return guide;
    } catch (const std::exception& e) {
        // The message names the file and the key.
        eng::Log::Error(std::string("Guide step skipped: ") + e.what());
        // To the caller a faulty step looks like a missing one, so the chain ends here and no
        // exception gets out to the game.
        return std::nullopt;
    }
}

std::optional<std::string> GuideController::TargetError(const std::optional<std::string>& id) const {
    // With no id, or no level data to compare it with, there is nothing to report.
    if (!id || !_gameplay || !_gameplay->LevelData) return std::nullopt;
    std::vector<std::string> ids;
    for (const TargetPlayData& t : _gameplay->LevelData->Targets) {
        if (t.Id == *id) return std::nullopt;
        ids.push_back(t.Id);
    }
    return "\"" + *id + "\" is not a target of this level (" + (ids.empty() ? std::string("it has none") : Joined(ids, ", ")) + ")";
}

// Starts one step and leaves the call for the next in _onStepEnd, so the chain advances only when
// a step ends. From "0001" it goes on to "0001_2" and "0001_3" until ReadStep gives nothing. The
// result tells whether this step was started; the stored call ignores it.
bool GuideController::ReleasePlayRecursion(const std::string& levelName, int level) {
    const std::string name = GuideStepName(levelName, level);
    std::string file;
    std::optional<Guide> guide = ReadStep(name, file);
    // Nothing has been changed up to here, so a missing step leaves the task and the stored link
    // as they are.
    if (!guide) return false;
    _onStepEnd = [this, levelName, level] { ReleasePlayRecursion(levelName, level + 1); };
    // The previous task has to stop before another starts, since both would use the same flags and
    // gameplay hooks.
    _stepTask.Stop();
    _stepName = name;
    _stepFile = file;
    _stepTask = StartTask(ReleasePlayImpl(std::move(*guide), name));
    eng::Log::Info("Guide: step " + name);
    EditDisableBtn->Owner()->SetActive(false);
    PlayDisableBtn->Owner()->SetActive(false);
    return true;
}

// The guide and the name are taken by value because a coroutine keeps its parameters across
// suspensions, while references to the caller's locals would dangle after the first co_await.
eng::Task GuideController::ReleasePlayImpl(Guide guide, std::string name) {
    // The flags are shared by all steps; a tap left over from the step before would end this one's
    // wait at once.
    OnCancel = OnTap = OnTargetDone = false;
    // A step that waits for nothing holds the board from now on: a tap in the frame before it
    // shows would be played under it.
    if (!guide.ActivationByTap && !guide.ActivationByTarget) {
        _gameplay->LockMouseDownByGuide = true;
        Mode = GuideMode::Play;
    }
    co_await eng::NextFrame();

    // Takes out the hook of an earlier step, which otherwise stays set after its tap has been
    // seen.
    _gameplay->onChipTap = nullptr;
    if (guide.ActivationByTap) {
        const std::vector<V2> cells = *guide.ActivationByTap;
        // The hook owns a copy of the cells and can be called on any later tap, also after this
        // task is over.
        _gameplay->onChipTap = [this, cells](const std::vector<ChipCell*>& tapped) { OnChipTap(cells, tapped); };
        co_await eng::Until([this] { return OnTap || OnCancel; });
    }
    // When a step has both conditions, the tap is awaited first and the target is hooked only
    // after it.
    if (_gameplay->LevelData) _gameplay->LevelData->cbOnTargetDoneApply = nullptr;
    if (guide.ActivationByTarget && !OnCancel) {
        const std::string id = *guide.ActivationByTarget;
        if (_gameplay->LevelData)
            _gameplay->LevelData->cbOnTargetDoneApply = [this, id](TargetPlayData& target) { OnOnTargetDone(target, id); };
        co_await eng::Until([this] { return OnTargetDone || OnCancel; });
    }
    // A cancelled step leaves without showing the overlay and without EndOfStep, so the chain does
    // not go on from here.
    if (OnCancel) co_return;

    // A step that waited for a tap or a target takes the board only now. This comes before the
    // delay, so the lock is on during the delay and the wait for a resting board as well.
    _gameplay->LockMouseDownByGuide = true;
    Mode = GuideMode::Play;
    if (guide.ActivationDelay > 0) co_await eng::Wait(guide.ActivationDelay);
    // A step shows over a board at rest that takes taps: never over a falling turn or a pop-up.
    co_await eng::Until([this] { return !CbCanShow || CbCanShow(); });

    // The overlay is switched on before it is filled: LoadGuide restarts the looks only if
    // ElementsTransform is active, and it does so silently because this call has already asked for
    // the sound.
    ActivateUI(true, false);
    LoadGuide(guide, name, false);
    if (!HasWayOn()) {
        // The overlay would hold the board for good.
        eng::Log::Error(_stepFile + ": the step has nothing to tap (no highlighted cell or button found, no dialog with a button); it is skipped");
        // Releases the board and runs EndOfStep, so the step after the skipped one still gets its
        // turn.
        StopPlay();
        co_return;
    }
    if (BtnDlg->ActiveSelf()) {
        // The button is shared by all steps. With the old listeners left on, one click would call
        // StopPlay several times, and the extra calls could end the steps that follow.
        DlgBtn->RemoveAllListeners();
        DlgBtn->OnClick([this] { StopPlay(); });
    }
    co_await eng::NextFrame();
}

void GuideController::OnChipTap(const std::vector<V2>& cells, const std::vector<ChipCell*>& tapped) {
    // One match between the tapped cells and the awaited ones is enough; null entries among the
    // tapped cells are passed over.
    for (const ChipCell* cell : tapped)
        for (const V2& c : cells)
            if (cell && cell->x == c.x && cell->y == c.y) OnTap = true;
}

void GuideController::OnOnTargetDone(const TargetPlayData& target, const std::string& id) {
    if (target.Id == id) OnTargetDone = true;
}

void GuideController::EndOfStep() {
    // The link is moved out and cleared before the call because the next step stores its own link
    // in the same field. Clearing it afterwards would cut the chain after that step.
    auto next = std::move(_onStepEnd);
    _onStepEnd = nullptr;
    if (next) next();
}

// The lock and the mode are released before EndOfStep, since the next step sets both for itself;
// done the other way round, this could undo what it has just set.
void GuideController::StopPlay() {
    ActivateUI(false, false);
    if (_gameplay) _gameplay->LockMouseDownByGuide = false;
    Mode = GuideMode::Disabled;
    EndOfStep();
}

// The hooks capture this controller, so they must not stay in the gameplay when it goes away.
void GuideController::ClearCallbacks() {
    if (!_gameplay) return;
    _gameplay->onChipTap = nullptr;
    if (_gameplay->LevelData) _gameplay->LevelData->cbOnTargetDoneApply = nullptr;
}

// Drops the link to the next step instead of calling it, so the chain ends with the level. In edit
// mode the overlay and its contents stay as they are; only the task, the link and the hooks go.
void GuideController::EndLevel() {
    _stepTask.Stop();
    _onStepEnd = nullptr;
    ClearCallbacks();
    if (Mode == GuideMode::Edit) return;
    ActivateUI(false, false);
    Clear();
    if (_gameplay) _gameplay->LockMouseDownByGuide = false;
    Mode = GuideMode::Disabled;
}

// ---------------------------------------------------------------------------------------------
// The overlay

void GuideController::LoadGuide(const Guide& guide, const std::string& name, bool inEditor) {
    Clear();
    const std::string file = inEditor ? std::string(kEditorFolder) + "/" + name + ".json" : _stepFile;
    // A path that leads nowhere is reported by FindByPath and left out, and the rest of the step
    // still loads.
    for (size_t i = 0; i < guide.AddedUi.size(); ++i)
        if (eng::GameObject* element = FindByPath({guide.AddedUi[i].begin(), guide.AddedUi[i].end()}, file + ": AddedUi[" + std::to_string(i) + "]"))
            if (!HasCopy(element)) AddOrRemoveUi(element);
    // A cell or an element named twice is highlighted once (a second toggle would take it away).
    for (const V2& c : guide.AddedChips)
        if (!IsHighlighted(c.x, c.y)) AddOrRemoveChipByPos(c.x, c.y);

    ActivationDelay = guide.ActivationDelay;
    ActivationByTap = guide.ActivationByTap;
    ActivationByTarget = guide.ActivationByTarget;
    ShowActivationFields();

    if (guide.Head) SetLocal(Head, *guide.Head);
    if (guide.Finger) SetLocal(Finger, *guide.Finger);
    // Which elements show is kept in the toggles: ActivateUI reads them back each time the overlay
    // is switched on.
    HeadToogle->SetIsOn(guide.Head.has_value());
    FingerToogle->SetIsOn(guide.Finger.has_value());
    ArrowToogle->SetIsOn(guide.Arrow.has_value());

    DlgToogle->SetIsOn(guide.DlgType == DlgType::Dlg);
    BtnDlgToogle->SetIsOn(guide.DlgType == DlgType::Btn);
    BalloonDlgToogle->SetIsOn(guide.DlgType == DlgType::Baloon);
    // The words are not in the step file. They are looked up by the step's name, such as "0001_2",
    // and a missing entry gives an empty dialog.
    const std::string text = Loc::GetGuide(name).value_or(std::string{});
    auto place = [&](eng::GameObject* dlg) {
        const eng::RectTransform* rt = ui::RectOf(dlg);
        // Without a stored position or size the dialog keeps its present one, which may be what an
        // earlier step gave it, since SetDialog writes to the same rectangle.
        const V2 pos = guide.DlgPos.value_or(V2{TruncateToInt(rt->AnchoredPosition.x), TruncateToInt(rt->AnchoredPosition.y)});
        const V2 size = guide.DlgSize.value_or(V2{TruncateToInt(rt->SizeDelta.x), TruncateToInt(rt->SizeDelta.y)});
        SetDialog(dlg, text, pos, size);
    };
    if (inEditor) {
        // All three are filled in the editor, so switching the dialog kind there shows the same
        // text at the same place.
        for (eng::GameObject* dlg : {Dlg, BtnDlg, BalloonDlg}) place(dlg);
    } else if (guide.DlgType == DlgType::Dlg) {
        place(Dlg);
    } else if (guide.DlgType == DlgType::Btn) {
        place(BtnDlg);
    } else if (guide.DlgType == DlgType::Baloon) {
        place(BalloonDlg);
    }

    for (const V3& a : guide.Arrows) {
        eng::GameObject* arrow = AddArrow();
        SetLocal(arrow, {a.x, a.y});
        arrow->LocalRotation = static_cast<float>(a.z);
    }
    // What was just built takes part in the overlay's looks.
    if (ElementsTransform->ActiveSelf() && Mode == GuideMode::Play) {
        // The looks began before the arrows of this step existed. Stopping first brings the
        // backdrop's alpha and the animated parts back to rest, which StartLooks takes as its
        // starting point.
        StopLooks();
        StartLooks(false);
    }
}

void GuideController::SetDialogText(eng::GameObject* dlg, const std::string& text) {
    // Every dialog passed in needs a child named "Text".
    if (auto* t = dlg->Find("Text")->GetComponent<eng::Text>()) t->Value = text;
}

void GuideController::SetDialog(eng::GameObject* dlg, const std::string& text, V2 pos, V2 size) {
    SetDialogText(dlg, text);
    eng::RectTransform* rt = ui::RectOf(dlg);
    rt->AnchoredPosition = {static_cast<float>(pos.x), static_cast<float>(pos.y)};
    rt->SizeDelta = {static_cast<float>(size.x), static_cast<float>(size.y)};
    rt->Apply();
    // The corner handle is where a designer takes the dialog's size; in play it is hidden.
    ui::RectOf(dlg->Find("Size"))->SetAnchoredPosition({static_cast<float>(size.x), -static_cast<float>(size.y)});
}

void GuideController::ActivateDlg(eng::GameObject* dlg, bool activate) {
    if (activate) {
        // All three go off here, the wanted one included; ShowElement below turns that one on
        // again.
        for (eng::GameObject* d : {Dlg, BtnDlg, BalloonDlg}) d->SetActive(false);
        // One dialog at a time: the other switches go off with their dialogs.
        for (auto [d, t] : {std::pair{Dlg, DlgToogle}, std::pair{BtnDlg, BtnDlgToogle}, std::pair{BalloonDlg, BalloonDlgToogle}})
            if (d != dlg) t->SetSilently(false);
    }
    ShowElement(dlg, activate);
}

void GuideController::ShowElement(eng::GameObject* o, bool shown) {
    if (!o) return;
    o->SetActive(shown);
}

void GuideController::ActivateUI(bool activate, bool editMode) {
    // Switched off, both groups are true and both enable buttons show. Switched on for editing,
    // only the editor's disable button shows; switched on for play, only the play one.
    const bool editGroup = !(activate && !editMode);
    const bool playGroup = !(activate && editMode);
    EditEnableBtn->Owner()->SetActive(editGroup && !activate);
    EditDisableBtn->Owner()->SetActive(editGroup && activate);
    PlayEnableBtn->Owner()->SetActive(playGroup && !activate);
    PlayDisableBtn->Owner()->SetActive(playGroup && activate);
    for (eng::GameObject* o : {PlayerTransform, ChipsTransform, ClickReceiverTransform, ElementsTransform}) o->SetActive(activate);
    // Runs on every change, so no tween goes on under a hidden overlay and StartLooks below begins
    // from rest.
    StopLooks();
    if (activate) {
        for (eng::GameObject* o : EditModeItems) o->SetActive(editMode);
        // The second and third children of an arrow are tools for the editor. The first stays
        // visible in play, where StartLooks moves it.
        for (eng::GameObject* a : Arrows)
            for (size_t i = 1; i < a->Children().size() && i <= 2; ++i) a->Children()[i]->SetActive(editMode);
        Head->SetActive(HeadToogle->IsOn());
        Dlg->SetActive(DlgToogle->IsOn());
        BtnDlg->SetActive(BtnDlgToogle->IsOn());
        BalloonDlg->SetActive(BalloonDlgToogle->IsOn());
        Finger->SetActive(FingerToogle->IsOn());
        if (!editMode) StartLooks(true);
    }
    // Callers may ask for the same state twice in a row, as Init and EndLevel can. Only a real
    // change adds or removes the ticker, so it is never registered twice.
    if (activate != _ticking) {
        if (activate) GetEngine().AddTicker(this);
        else GetEngine().RemoveTicker(this);
        _ticking = activate;
    }
}

void GuideController::StartLooks(bool withSound) {
    auto& tw = GetEngine().Tweens();
    if (auto* dim = ClickReceiverTransform->GetComponent<eng::SpriteRenderer>()) {
        // The fade aims at the alpha found here, so StopLooks must have restored kBackdropAlpha
        // before. Called again in mid-fade without that, it would aim at a half-faded value, or at
        // 0 and leave the backdrop invisible.
        const float a = dim->Tint.a;
        dim->Tint.a = 0;
        tw.Fade(dim, a, kShowFade);
    }
    // The finger taps toward its point, the arrows nudge along their direction, the head nods.
    if (eng::GameObject* hand = Finger->Find("Hand")) tw.LocalMove(hand, {-16, 22, 0}, 0.45f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    if (eng::GameObject* face = Head->Find("Image")) tw.LocalMoveY(face, 10, 0.9f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    // The arrow's first child moves, not the arrow itself, so the place and angle loaded from the
    // step stay untouched.
    for (eng::GameObject* a : Arrows)
        if (!a->Children().empty()) tw.LocalMoveX(a->Children()[0], 18, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    for (eng::GameObject* d : {Dlg, BtnDlg, BalloonDlg, Head}) {
        d->LocalScale = {0.8f, 0.8f, 1};
        tw.Scale(d, 1.0f, kShowFade).SetEase(eng::Ease::OutBack);
    }
    if (withSound)
        if (auto* sm = SoundManager::Instance()) sm->PlayFx(ui::UiPopUp::kWindowSound);
}

void GuideController::StopLooks() {
    auto& tw = GetEngine().Tweens();
    auto rest = [&tw](eng::GameObject* o) {
        if (!o) return;
        tw.KillAll(o);
        // The rest position is the parent's origin, not a remembered one, so the animated parts
        // have to be built around (0, 0, 0).
        o->LocalPosition = {0, 0, 0};
    };
    rest(Finger->Find("Hand"));
    rest(Head->Find("Image"));
    for (eng::GameObject* a : Arrows)
        if (!a->Children().empty()) rest(a->Children()[0]);
    for (eng::GameObject* d : {Dlg, BtnDlg, BalloonDlg, Head}) {
        tw.KillAll(d);
        d->LocalScale = eng::Vec3::One();
    }
    if (auto* dim = ClickReceiverTransform->GetComponent<eng::SpriteRenderer>()) {
        tw.KillAll(ClickReceiverTransform);
        dim->Tint.a = kBackdropAlpha;
    }
}

void GuideController::Tick(float, float) {
    // The copies stand where their sources stand, even when those still move (a pop-up opening),
    // and show what they show (a target counter going down under the step).
    for (const auto& [source, copy] : _addedUi) {
        FollowSource(source.Get(), copy.Get());
        ShowAsSource(source.Get(), copy.Get());
    }
}

void GuideController::OnDestroy() {
    // The engine would otherwise keep ticking an object that is gone.
    if (_ticking) GetEngine().RemoveTicker(this);
    _ticking = false;
}

bool GuideController::BoardShown() const {
    return _field && _field->GetMatrix() && _gameplay && _gameplay->Root() && _gameplay->Root()->ActiveInHierarchy();
}

bool GuideController::StepShown() const { return Mode == GuideMode::Play && ClickReceiverTransform->ActiveInHierarchy(); }

bool GuideController::HasWayOn() const {
    // Mirrors what can end a step: a tap on a highlighted cell, the dialog's button, or a button
    // in a highlighted element. The source is examined, not its copy, because ClickThrough presses
    // the source. Plain dialogs and balloons do not count.
    if (!_addedChips.empty() || BtnDlg->ActiveSelf()) return true;
    return std::any_of(_addedUi.begin(), _addedUi.end(), [](const auto& e) { return HoldsButton(e.first.Get()); });
}

bool GuideController::HasCopy(const eng::GameObject* element) const {
    return std::any_of(_addedUi.begin(), _addedUi.end(), [element](const auto& e) { return e.first.Get() == element; });
}

bool GuideController::IsHighlighted(int x, int y) const {
    return std::any_of(_addedChips.begin(), _addedChips.end(), [x, y](const auto& e) { return e.first.x == x && e.first.y == y; });
}

void GuideController::AddOrRemoveChipByPos(int x, int y) {
    // With the board hidden, no such cell, or nothing standing in it, the call changes nothing, so
    // a cell asked for may still not be highlighted afterwards.
    if (!BoardShown()) return;
    ChipCell* cell = _field->GetCell(x, y);
    if (!cell) return;
    Chip* piece = cell->Value;
    ChipCell* bubbleCell = _field->GetBubble(x, y);
    Chip* bubble = bubbleCell ? bubbleCell->Value : nullptr;
    if (!piece && !bubble) return;
    // A monkey stands on its vine and may be shown; the other hole pieces are not board.
    if (piece && piece->Meta->IsHole() && piece->Meta->Id != "monkey") return;
    auto it = std::find_if(_addedChips.begin(), _addedChips.end(), [x, y](const auto& e) { return e.first.x == x && e.first.y == y; });
    if (it != _addedChips.end()) {
        it->second.Destroy();
        _addedChips.erase(it);
        return;
    }
    ChipPair pair;
    eng::GameObject* anchor = nullptr;
    if (eng::GameObject* view = piece ? piece->Transform() : nullptr) {
        eng::GameObject* copy = CopyView(view, ChipsTransform);
        MoveToOverGui(copy, 0);
        pair.Chip = copy->Ref();
        anchor = view;
    }
    if (eng::GameObject* view = bubble ? bubble->Transform() : nullptr) {
        eng::GameObject* copy = CopyView(view, ChipsTransform);
        MoveToOverGui(copy, kBubbleOrder);
        pair.Bubble = copy->Ref();
        // The lit tile is placed by the piece, and by the cover only where no piece has a view.
        if (!anchor) anchor = view;
    }
    if (anchor) {
        if (eng::GameObject* tile = Prefabs::Border("0", ChipsTransform)) {
            tile->SetPosition(anchor->Position());
            tile->LocalScale = eng::Vec3::One();
            MoveToOverGui(tile, kTileOrder);
            tile->SetAsFirstSibling();
            pair.Tile = tile->Ref();
        }
    }
    // The cell is listed even if neither the piece nor the cover had a view to copy. A listed cell
    // counts in HasWayOn and takes clicks, as both go by the cell and not by its pictures.
    _addedChips.push_back({V2{x, y}, pair});
}

void GuideController::AddOrRemoveUi(eng::GameObject* element) {
    if (!element) return;
    auto it = std::find_if(_addedUi.begin(), _addedUi.end(), [element](const auto& e) { return e.first.Get() == element; });
    if (it != _addedUi.end()) {
        if (eng::GameObject* copy = it->second.Get()) copy->Destroy();
        _addedUi.erase(it);
        return;
    }
    // Both ends are held as references that are looked up at each use, because the source belongs
    // to the interface and may be destroyed while the step is up.
    _addedUi.push_back({element->Ref(), CopyView(element, PlayerTransform)->Ref()});
}

void GuideController::Clear() {
    for (auto& [source, copy] : _addedUi)
        if (eng::GameObject* o = copy.Get()) o->Destroy();
    _addedUi.clear();
    for (auto& [cell, pair] : _addedChips) pair.Destroy();
    _addedChips.clear();
    for (ui::UiToggle* t : {HeadToogle, DlgToogle, BtnDlgToogle, BalloonDlgToogle, FingerToogle, ArrowToogle}) t->SetIsOn(false);
    for (eng::GameObject* a : Arrows) a->Destroy();
    Arrows.clear();
}

void GuideController::RefreshChipCopies() {
    // The cells are gathered first because AddOrRemoveChipByPos changes _addedChips itself. The
    // list must also be empty before it is called, or it would find each cell and remove it. A
    // cell that has become empty since then drops out.
    std::vector<V2> cells;
    for (auto& [cell, pair] : _addedChips) {
        cells.push_back(cell);
        pair.Destroy();
    }
    _addedChips.clear();
    for (const V2& c : cells) AddOrRemoveChipByPos(c.x, c.y);
}

eng::GameObject* GuideController::AddArrow() {
    eng::GameObject* arrow = CopyView(Arrow, ElementsTransform);
    SetLocal(arrow, {0, 0});
    // The arrow template needs at least three children: the first drags the arrow, the second
    // turns it, and the second and third show only in the editor.
    const auto& parts = arrow->Children();
    auto handle = [this, arrow](eng::GameObject* part, GuideHandle::Kind kind) {
        auto* h = part->AddComponent<GuideHandle>();
        h->Action = kind;
        h->Target = arrow;
        // The mode is read at each call, so the handles of an arrow made in one mode follow a
        // later change to another.
        h->CbActive = [this] { return Mode == GuideMode::Edit; };
    };
    handle(parts[0], GuideHandle::Kind::Move);
    handle(parts[1], GuideHandle::Kind::Rotate);
    for (size_t i = 1; i <= 2; ++i) parts[i]->SetActive(Mode == GuideMode::Edit);
    Arrows.push_back(arrow);
    return arrow;
}

void GuideController::RemoveLastArrow() {
    if (Arrows.empty()) return;
    Arrows.back()->Destroy();
    Arrows.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Finding things

eng::GameObject* GuideController::FindByPath(const std::vector<std::string>& path, const std::string& where) {
    eng::GameObject* o = _ui ? _ui->Canvas : nullptr;
    for (const std::string& name : path) {
        if (!o) break;
        eng::GameObject* next = nullptr;
        // The first child with the name wins, so of several siblings with one name only the first
        // can be reached by a path.
        for (eng::GameObject* c : o->Children())
            if (c->Name == name) {
                next = c;
                break;
            }
        o = next;
    }
    // An empty path is an error too; without this test it would give back the canvas itself.
    if (o && !path.empty()) return o;
    const std::string hint = "Canvas not found : " + Joined(path, ",");
    ShowHint(hint);
    eng::Log::Error(where + ": " + hint);
    return nullptr;
}

// The walk goes over a copy of the child list, so a hint that leaves the canvas when dismissed
// cannot upset the loop.
void GuideController::ShowHint(const std::string& text) {
    // Two at one place would cover each other: the newest takes the place of those still up.
    for (eng::GameObject* o : std::vector<eng::GameObject*>(GuideCanvas->Children()))
        if (auto* hint = o->GetComponent<ui::UiHint>()) hint->Dismiss();
    ui::UiHint::Create(GuideCanvas, text, kHintY);
}

// Builds the kind of path FindByPath takes: climbs to the nearest canvas, leaves its name out and
// reverses the names. A button Play in Menu under Canvas gives "Menu", "Play".
std::vector<std::string> GuideController::PathOf(const eng::GameObject* element) {
    std::vector<std::string> path;
    for (const eng::GameObject* o = element; o; o = o->Parent()) {
        if (o->Name == "Canvas" || o->Name == "BackCanvas" || o->Name == "FrontCanvas") break;
        path.push_back(o->Name);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void GuideController::CellUnderPointer(eng::Vec2 canvasPoint, int& x, int& y) const {
    const float height = GuideCanvas->GetComponent<eng::Canvas>()->ReferenceSize.y;
    // The canvas and the screen count y from opposite edges, so y is mirrored: at a reference
    // height of 1000, 300 becomes 700.
    const eng::Vec3 world = GetEngine().MainCamera().ScreenToWorld({canvasPoint.x, height - canvasPoint.y});
    MouseController::WorldToCell(world, x, y);
}

// ---------------------------------------------------------------------------------------------
// Clicks

void GuideController::OnClick(eng::Vec2 canvasPoint) {
    if (Mode == GuideMode::Edit) AddRemoveChip(canvasPoint);
    else if (Mode == GuideMode::Play) ClickThrough(canvasPoint);
}

void GuideController::ClickThrough(eng::Vec2 canvasPoint) {
    if (!GetEngine().Input().PointerHeld()) return;
    // A highlighted button: the step ends, then the button does what it does.
    for (auto it = _addedUi.rbegin(); it != _addedUi.rend(); ++it) {
        eng::GameObject* source = it->first.Get();
        eng::GameObject* copy = it->second.Get();
        auto* rect = copy ? copy->GetComponent<eng::RectTransform>() : nullptr;
        // The hit is tested on the copy the player sees, then the same point is used to search the
        // source. This relies on Tick keeping the two in the same place.
        if (!source || !rect || !rect->ContainsWorld(canvasPoint)) continue;
        eng::PointerHandler* button = nullptr;
        eng::GameObject* owner = nullptr;
        ButtonAt(source, canvasPoint, button, owner);
        // An element without a button at this point does not swallow the click: the older
        // elements, and then the cells, still get their chance.
        if (!button) continue;
        // Ending the step or pressing the button may destroy its owner, so it is checked through
        // this reference before each use.
        const eng::ObjRef keep = owner->Ref();
        // The step ends, the button does what it does, then the next step starts (so the button
        // acts on a board that no step holds yet).
        auto next = std::move(_onStepEnd);
        // With the link taken out, the EndOfStep inside StopPlay has nothing to start, and the
        // next step waits until the button has acted.
        _onStepEnd = nullptr;
        StopPlay();
        if (keep.Alive()) {
            const eng::Vec2 centre = ui::CanvasCenter(owner);
            button->OnPointerDown(centre);
            if (keep.Alive()) button->OnPointerUp(centre, true);
        }
        if (next) next();
        return;
    }
    // A highlighted cell: the overlay goes, then the game plays the tap, then the next step.
    int x = 0, y = 0;
    CellUnderPointer(canvasPoint, x, y);
    // A click beside everything highlighted does nothing, and the step stays up.
    if (!IsHighlighted(x, y)) return;
    // These are the steps of StopPlay without its EndOfStep, which has to wait until the tap has
    // been played.
    ActivateUI(false, false);
    _gameplay->LockMouseDownByGuide = false;
    Mode = GuideMode::Disabled;
    // An unset CbInputHooked counts as yes. If it answers no, the tap is not passed to the game,
    // yet the chain still moves on below.
    if ((!CbInputHooked || CbInputHooked()) && _gameplay->MouseController && _gameplay->MouseController->OnMouseDown)
        _gameplay->MouseController->OnMouseDown(x, y);
    EndOfStep();
}

}  // namespace m2
