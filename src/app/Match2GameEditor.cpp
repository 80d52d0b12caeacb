// The level editor's road through the application: the main screen's editor button, the list and
// edit screens, plays of editor and shipped levels with the way back to the screen they came from.
#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/LevelChecks.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "editor/EditorFieldController.h"
#include "editor/EditorLevelsListController.h"
#include "editor/EditorScreens.h"
#include "editor/LevelConsistanceCheck.h"
#include "editor/UiEditLevelsList.h"
#include "editor/UiEditMatch2.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "match/ChipsField.h"
#include "match/GameplayComponent.h"
#include "match/GameplayFieldController.h"
#include "match/MouseController.h"
#include "presentation/Loc.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"
#include "ui/UiConfirm.h"
#include "ui/UiFrontCanvas.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiMainScreen.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiWidgets.h"

namespace m2 {

// Wires the widgets of the editor's screens to this controller's methods. The edit and list
// screens, the main-screen button, the recalculation button and two of the edit buttons are tested
// for null first, so a scene lacking one of them simply leaves it unwired. The two big blocks
// below do not depend on `EditorEnabled`; the switch governs only the two entry buttons above
// them.
void Match2Game::SubscribeEditor() {
    ui::UiHierarhy& ui = *UiHierarhy;
    // A changed list goes through the whole of `OnEditorEnter`: names read again, rows rebuilt,
    // the new-name field emptied. The commands further down therefore do no redrawing of their
    // own.
    LevelsListEditor->OnListChange = [this] { OnEditorEnter(); };
    // The button is only ever switched on here; with the editor disabled it keeps the state the
    // scene gave it.
    if (EditorEnabled && ui.EditorBtn) {
        ui.EditorBtn->Owner()->SetActive(true);
        ui.EditorBtn->OnClick([this] { FromMainToEditor(); });
    }
    if (auto* recalc = ui.SettingsScreen->RecalcCellsBtn) {
        // Set both ways, unlike the editor button above, so a disabled editor hides it whatever
        // the scene says.
        recalc->Owner()->SetActive(EditorEnabled);
        recalc->OnClick([this] {
            LevelConsistanceCheck::AllCellsConvert(*Config, [this](const std::string& text) { UiHierarhy->ShowHint(text); });
        });
    }

    if (UiEditMatch2* edit = ui.EditMatch2) {
        edit->EditorExitBtn->OnClick([this] { FromEditM2ToEditor(); });
        edit->EditorPlayBtn->OnClick([this] { FromEditM2ToGameplay(); });
        edit->EditorSaveBtn->OnClick([this] { OnEditorSaveClick(); });
        edit->EditorClearBtn->OnClick([this] { OnEditorClearClick(); });
        if (edit->EditorClearBtn11) edit->EditorClearBtn11->OnClick([this] { OnEditorClearClick11(); });
        // The board takes no stroke while the full list covers it.
        edit->CbChipsListShown = [this](bool shown) { EditorMouseController->Disabled = shown; };
        edit->ChipsListBtn->OnClick([this] { UiHierarhy->EditMatch2->ShowChipsList(true); });
        edit->ChipsListCloseBtn->OnClick([this] { UiHierarhy->EditMatch2->ShowChipsList(false); });
        edit->TargetsSwitchBtn->OnClick([this] { UiHierarhy->EditMatch2->ToggleTargetsPanel(); });
        edit->EditorGenerateAddBtn->OnClick([this] { Editor->AddGenerated(); });
        edit->EditorAddTargetBtn->OnClick([this] { Editor->AddTarget(); });
        if (edit->EditorSetSpecialTargetBtn) edit->EditorSetSpecialTargetBtn->OnClick([this] { Editor->SetSpecialTargetCount(); });
    }

    if (UiEditLevelsList* list = ui.EditLevelsList) {
        list->BackBtn->OnClick([this] { FromEditorToMain(); });
        list->EditBtn->OnClick([this] { FromEditorToEditM2(); });
        list->PlayBtn->OnClick([this] { FromEditorToGameplay(); });
        list->DeleteBtn->OnClick([this] { EditorDeleteLevel(); });
        list->RenameBtn->OnClick([this] { EditorRenameLevel(); });
        list->CopyBtn->OnClick([this] { EditorCopyLevel(); });
        list->NewBtn->OnClick([this] { EditorCreateNewLevel(); });
        list->PreviewBtn->OnClick([this] { ShowEditorPreview(false); });
        list->PreviewGameplayBtn->OnClick([this] { ShowEditorPreview(true); });
    }
}

// ---- the list screen ----

void Match2Game::FromMainToEditor() {
    OnMainFullExit();
    UiHierarhy->SettingsScreen->Owner()->SetActive(false);
    OnEditorEnter();
}

// Serves as entry and as refresh: it runs on the way in from the map, after a list change, and on
// the way back from the edit screen or a play. It must therefore stay correct when the screen is
// already showing.
void Match2Game::OnEditorEnter() {
    UiEditLevelsList* screen = UiHierarhy->EditLevelsList;
    EditorLevelsListController& list = *LevelsListEditor;
    Config->LoadEditorLevelsList();
    const auto& names = Config->EditorLevelsList;
    // The first name is picked only when nothing is active, so coming back from an edit or a play
    // keeps the designer's choice. With an empty list nothing becomes active, and the edit, play
    // and delete handlers return at once.
    if (list.NoLevelName() && !names.empty()) list.ChangeActiveLevel(names.front());
    // A click on a row moves the active mark without rebuilding the rows or clearing a half-typed
    // name.
    screen->SetLevels(names, [this](const std::string& name) {
        LevelsListEditor->ChangeActiveLevel(name);
        UiHierarhy->EditLevelsList->ShowActive(name);
    });
    screen->ShowActive(list.ActiveLevelName.value_or(std::string()));
    screen->LvlNewName->SetValue({});
    screen->LvlNewName->Placeholder = Loc::Text("editor.new_name");
    screen->PathText->Value = Config->Files().EditorGetFullPath(Config::EditorLevelsFolder);
    screen->Owner()->SetActive(true);
}

void Match2Game::OnEditorExit() {
    UiHierarhy->EditLevelsList->Owner()->SetActive(false);
    // A shipped level is started from the preview page itself, so leaving the list has to close
    // that page too.
    UiHierarhy->LevelsPreview->Close();
}

void Match2Game::FromEditorToMain() {
    OnEditorExit();
    OnMainEnterAfterLevel();
}

// Shared body of the create, copy and rename buttons. `op` gets the typed name and returns nothing
// on success, or the reason for a refusal, which is shown as a hint.
void Match2Game::EditorListCommand(const std::function<std::optional<std::string>(EditorLevelsListController&, const std::string&)>& op) {
    ui::UiTextField* field = UiHierarhy->EditLevelsList->LvlNewName;
    // Editing ends before the value is read, so the command works on the finished name.
    field->EndEdit();
    if (auto why = op(*LevelsListEditor, field->Value())) ShowEditorHints(*UiHierarhy, {*why});
}

void Match2Game::EditorCreateNewLevel() {
    EditorListCommand([](EditorLevelsListController& c, const std::string& n) { return c.CreateNew(n); });
}
void Match2Game::EditorCopyLevel() {
    EditorListCommand([](EditorLevelsListController& c, const std::string& n) { return c.CopyActive(n); });
}
void Match2Game::EditorRenameLevel() {
    EditorListCommand([](EditorLevelsListController& c, const std::string& n) { return c.RenameActive(n); });
}

void Match2Game::EditorDeleteLevel() {
    if (LevelsListEditor->NoLevelName()) return;
    // A level file is gone for good: the designer says yes first.
    auto ask = [](Match2Game* game, std::string name) -> eng::Task {
        ui::UiConfirm* confirm = game->UiHierarhy->EditLevelsList->DeleteConfirm;
        confirm->Message->Value = eng::Format(Loc::Text("editor.delete_text"), {name});
        co_await confirm->ShowAndWait();
        // The dialog may stay open for many frames, and `DeleteActive` removes whatever level is
        // active at that moment. The name confirmed must still be the active one; an empty
        // `ActiveLevelName` compares unequal too and also stops here.
        if (!confirm->WasOk || game->LevelsListEditor->ActiveLevelName != name) co_return;
        if (auto why = game->LevelsListEditor->DeleteActive()) ShowEditorHints(*game->UiHierarhy, {*why});
    };
    // The closure dies when this method returns, while its coroutine may still be waiting for the
    // answer. The controller and the name are passed as parameters, which the coroutine frame
    // copies; captures would dangle.
    Co(ask(this, *LevelsListEditor->ActiveLevelName));
}

// Both pages load a level by name through the first callback and differ in what a pick does: a
// designer's level becomes the active one in the list, a shipped one starts playing at once.
void Match2Game::ShowEditorPreview(bool shipped) {
    UiLevelsPreview* page = UiHierarhy->LevelsPreview;
    if (!shipped) {
        Config->LoadEditorLevelsList();
        page->Show("editor.preview", Config->EditorLevelsList, [this](const std::string& name) { return Config->LoadEditorLevel(name); },
                   *Config, [this](const std::string& name) {
                       LevelsListEditor->ChangeActiveLevel(name);
                       UiHierarhy->EditLevelsList->ShowActive(name);
                   });
        return;
    }
    std::vector<std::string> names;
    // Levels count from 1 and the last is included: a count of 3 lists levels 1, 2 and 3, and a
    // count of 0 gives an empty page.
    for (int n = 1; n <= Config->Meta.ReleaseLevelsCount; ++n) names.push_back(LevelFileName(n));
    page->Show("editor.preview_game", names, [this](const std::string& name) { return Config->LoadGameplayLevelByName(name); }, *Config,
               [this](const std::string& name) { FromEditorToGameplayGP(name); });
}

// ---- the edit screen ----

void Match2Game::FromEditorToEditM2() {
    if (LevelsListEditor->NoLevelName()) return;
    OnEditorExit();
    OnEditM2Enter();
}

void Match2Game::OnEditM2Enter() {
    ui::UiHierarhy& ui = *UiHierarhy;
    UiEditMatch2* screen = ui.EditMatch2;
    const std::string name = LevelsListEditor->ActiveLevelName.value_or(std::string());
    // The chips list and the targets panel start closed, however the last visit left them.
    screen->ShowChipsList(false);
    screen->TargetsPanel->SetActive(false);
    screen->SetLevelName(name);
    screen->Owner()->SetActive(true);
    GameplayObject->Owner()->SetActive(true);
    try {
        Editor->LoadMeta(name);
    } catch (const std::exception& e) {
        // A level the board cannot show goes back to the list with the reason.
        eng::Log::Error("Editor: level " + name + ": " + e.what());
        // The screen and the board object were switched on before the load, so the ordinary exit
        // takes them down again. The active name is kept, and the list comes back with the failed
        // level still marked.
        OnEditM2Exit();
        OnEditorEnter();
        ShowEditorHints(*UiHierarhy, {eng::Format(Loc::Text("editor.hint_cannot_open"), {name, e.what()})});
        return;
    }
    // The board's top row sits where it does on a nine-row level; a taller level reaches down.
    eng::Camera& cam = GetEngine().MainCamera();
    const int h = Editor->LevelMeta->Field->H;
    // Every row above nine lowers the camera by half a unit: 9 rows give y = -4.15, 11 rows give
    // -4.15 - 2 * 0.5 = -5.15. A shorter level, say 7 rows, is held at -4.15 by the `max`.
    cam.Position = {4.5f, -4.15f - std::max(0, h - 9) * 0.5f, -10};
    ui.FrontCanvas->Show(true);
    // Fitted from the camera, so it has to follow the new position.
    ui.FrontCanvas->Fit(cam);
    // Clears a block the chips list may have left through `CbChipsListShown`.
    EditorMouseController->Disabled = false;
    // Installed last, once the level has loaded, so no stroke reaches a board without one.
    // `OnGuAction` holds a single handler, and this assignment replaces the previous one.
    OnGuAction = [this](const eng::InputEvent& e) {
        // A stroke is a pointer held down; a pointer passing over the board paints nothing.
        if (e.Type == eng::InputType::PointerMove && !GetEngine().Input().PointerHeld()) return;
        EditorMouseController->HandleInput(e, GetEngine().MainCamera());
    };
}

// Also called when entering fails halfway, so each step must tolerate something that was never
// switched on. Input is cut first, before the board goes.
void Match2Game::OnEditM2Exit() {
    OnGuAction = nullptr;
    UiHierarhy->EditMatch2->ShowChipsList(false);
    UiHierarhy->EditMatch2->Owner()->SetActive(false);
    UiHierarhy->FrontCanvas->Show(false);
    GameplayObject->Owner()->SetActive(false);
}

void Match2Game::FromEditM2ToEditor() {
    OnEditM2Exit();
    OnEditorEnter();
}

void Match2Game::OnEditorSaveClick() {
    if (!LevelsListEditor->NoLevelName()) Editor->SaveMeta(*LevelsListEditor->ActiveLevelName);
}

void Match2Game::OnEditorClearClick() { Editor->ClearMeta(LevelsListEditor->ActiveLevelName.value_or(std::string()), 9); }
void Match2Game::OnEditorClearClick11() { Editor->ClearMeta(LevelsListEditor->ActiveLevelName.value_or(std::string()), 11); }

void Match2Game::FromEditM2ToGameplay() {
    if (LevelsListEditor->NoLevelName()) return;
    // What is played is what was saved: a save that did not happen plays nothing.
    if (!Editor->SaveMeta(*LevelsListEditor->ActiveLevelName)) return;
    OnEditM2Exit();
    // The level is read back from its file instead of taken from the editor's working copy. The
    // edit screen is already closed by then, because a refused level makes `PlayEditorLevel` open
    // it anew.
    PlayEditorLevel(*LevelsListEditor->ActiveLevelName, Config->LoadEditorLevel(*LevelsListEditor->ActiveLevelName), true);
}

void Match2Game::FromEditorToGameplay() {
    if (LevelsListEditor->NoLevelName()) return;
    const std::string name = *LevelsListEditor->ActiveLevelName;
    // Capturing by reference is fine here: `load` is called before `PlayFromEditorList` returns
    // and is not kept.
    PlayFromEditorList(name, [&] { return Config->LoadEditorLevel(name); });
}

void Match2Game::FromEditorToGameplayGP(const std::string& name) {
    PlayFromEditorList(name, [&] { return Config->LoadGameplayLevelByName(name); });
}

void Match2Game::PlayFromEditorList(const std::string& name, const std::function<std::shared_ptr<LevelMeta>()>& load) {
    std::shared_ptr<LevelMeta> level;
    try {
        level = load();
    } catch (const eng::Error& e) {
        // A level file that cannot be read stays on the list screen with the reason.
        ShowEditorHints(*UiHierarhy, {e.what()});
        return;
    }
    // The list is left only after the load succeeded; the error path above relies on it still
    // being on screen.
    OnEditorExit();
    PlayEditorLevel(name, level, false);
}

// Expects the caller to have closed its editor screen already. `toEditScreen` decides where the
// designer lands both when the start is refused and when the play ends.
void Match2Game::PlayEditorLevel(const std::string& name, const std::shared_ptr<LevelMeta>& level, bool toEditScreen) {
    auto back = [this, toEditScreen] {
        if (toEditScreen) OnEditM2Enter();
        else OnEditorEnter();
    };
    // A level that cannot be played as written is not started: the designer sees why.
    if (auto problems = LevelChecks::Check(*level, *Config); !problems.empty()) {
        // The screen comes back first and the hints follow, as in the other failure path below.
        back();
        ShowEditorHints(*UiHierarhy, problems);
        return;
    }
    // Set before the level is entered, so its end already has a way back, and only after the
    // checks, so a refused level leaves the earlier callbacks in place.
    if (toEditScreen) SetGameplayCompleteCb([this] { FromLevelCompleteToEditM2(); }, [this] { FromLevelFailToEditM2(); }, true);
    else SetGameplayCompleteCb([this] { FromLevelCompleteToEditor(); }, [this] { FromLevelFailToEditor(); }, true);
    if (auto* channels = SoundChannelsMap::Instance()) channels->Clear();
    try {
        OnGameplayEnter(level, false);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Editor: the level cannot be played: ") + e.what());
        // Entering may have stopped partway, so the full exit runs before the editor screen
        // returns. The music changes only after a successful entry, so nothing needs switching
        // back here.
        OnGameplayExit();
        back();
        ShowEditorHints(*UiHierarhy, {e.what()});
        return;
    }
    // The level is named by its file, not by the player's place on the map.
    if (eng::Text* label = UiHierarhy->GameplayScreen->LevelText.Get()) label->Value = "-" + name + "-";
    SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->gameplay_music);
}

// Undoes a play started by `PlayEditorLevel`: level closed, map music back, then the screen it
// came from. The edit screen loads the level again by its active name, so it shows the saved
// state.
void Match2Game::BackFromEditorPlay(bool toEditScreen) {
    OnGameplayExit();
    SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->map_music);
    if (toEditScreen) OnEditM2Enter();
    else OnEditorEnter();
}

// Winning and losing take the same road in the editor; these four differ only in the screen they
// return to.
void Match2Game::FromLevelCompleteToEditM2() { BackFromEditorPlay(true); }
void Match2Game::FromLevelFailToEditM2() { BackFromEditorPlay(true); }
void Match2Game::FromLevelCompleteToEditor() { BackFromEditorPlay(false); }
void Match2Game::FromLevelFailToEditor() { BackFromEditorPlay(false); }

}  // namespace m2
