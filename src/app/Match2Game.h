#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BackController.h"
#include "app/GameSettings.h"
#include "app/ScreenFSM.h"
#include "core/Resource.h"
#include "core/UiMode.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Task.h"
#include "meta/MetaController.h"

namespace eng {
class Camera;
}

namespace m2 {

class BoardRig;
class ChipsField;
class Config;
class EditorFieldController;
class EditorLevelsListController;
class GameplayComponent;
class GameplayFieldController;
class GameplayScreenBridge;
class GuideController;
class LevelData;
class LevelMeta;
class MetagameEventsSystem;
class WinInRowController;
class MouseController;
class MoveHint;
class ServiceBridges;
namespace ui {
class UiHierarhy;
}

// The application controller: owns the configuration, the board and its controller, the meta
// systems and the screen state machine, wires them together at start-up and hosts the road from
// the map into a level and back. One per game; it lives as long as the game's scene.
class Match2Game : public eng::Component {
public:
    using Selection = std::array<bool, 3>;  // prelevel_bomb, prelevel_rocket, prelevel_disco
    static constexpr std::array<const char*, 3> kPrelevelIds = {"prelevel_bomb", "prelevel_rocket", "prelevel_disco"};
    // The bomb each pre-level booster places.
    static constexpr std::array<const char*, 3> kPrelevelBombs = {"bomb", "rocket", "disco"};
    static constexpr int kMovesByAds = 3;
    static constexpr int kMovesBought = 5;
    static constexpr float kTestsStartLock = 3;
    static constexpr const char* kVersion = "match2 1.0";
    // The larger text setting: interface texts one step of the type scale larger.
    static constexpr float kLargerText = 1.25f;
    enum class Comfort { ReduceMotion, MoveHint, LargerText };

    // The controller of the game on this thread, set at scene start.
    static Match2Game* Instance();

    std::unique_ptr<m2::Config> Config;
    // The presentation, the board object, the board and its controller, set up as every board
    // is set up (the replay's, the benchmarks', the tests'); the four below are its parts.
    std::unique_ptr<BoardRig> Board;
    ChipsField* Field = nullptr;
    MouseController* GameMouseController = nullptr;
    std::unique_ptr<MouseController> EditorMouseController;
    GameplayFieldController* Gameplay = nullptr;
    // The idle hint on the board (a pulsing group after a while without a tap).
    m2::MoveHint* MoveHint = nullptr;
    // The tutorial guides; absent when the scene has none.
    m2::GuideController* GuideController = nullptr;
    std::unique_ptr<EditorFieldController> Editor;
    std::unique_ptr<EditorLevelsListController> LevelsListEditor;
    m2::MetaController MetaController;
    // The live events of the meta controller, the win streak among them.
    MetagameEventsSystem& Events() const;
    WinInRowController& WinInRow() const;
    // The store, advertisements, analytics and the other outside services.
    std::unique_ptr<ServiceBridges> Bridges;

    // While set, every input event no interface object took goes here (the board's taps).
    std::function<void(const eng::InputEvent&)> OnGuAction;
    std::function<void()> CbOnLevelCompleteExit;
    std::function<void()> CbOnLevelFailExit;
    bool IsInEditor = false;
    int BuyMoveAttempt = 0;

    // The designer's switches.
    int LevelsLimit = 0;
    int MaxChestStars = 10;
    bool CheatsEnabled = false;
    bool EditorEnabled = false;
    bool GuideEditorEnabled = false;
    std::string Locale;

    eng::Camera* CameraMain = nullptr;
    GameplayComponent* GameplayObject = nullptr;
    ui::UiHierarhy* UiHierarhy = nullptr;
    ScreenFSM ScreenFsm;
    BackController backController;
    // How the platform ends the process (the window closes); the game only asks.
    std::function<void()> CbQuit;
    // The start-up failed with this reason (the file and the key); the scene is left as it was.
    std::function<void(const std::string& reason)> CbStartupError;
    std::string StartupError;
    bool QuitRequested = false;

    // The game scene: presentation, interface, board object and this controller, not started.
    static Match2Game* CreateScene(eng::Engine& engine, const GameSettings& settings);
    static UiMode Mode() { return GameMode::Current(); }

    // Scene start: the two-frame start-up.
    void Start();
    bool Started() const { return _started; }
    // After `delay` seconds, on the controller.
    static eng::TaskRef DelayCall(float delay, std::function<void()> cbDone);
    // On the interface root.
    eng::TaskRef Co(eng::Task routine);
    // The log hook: an exception's condition and where it was caught, as one error entry.
    static void HandleException(const std::string& condition, const std::string& stackTrace);
    void SetGameplayCompleteCb(std::function<void()> onCompleteExit, std::function<void()> onFailExit, bool editor);
    void OnLevelCompleteExit();
    void OnLevelFailExit();
    void Quit();

    // ---- the map and the screens ----
    void OnMainEnterOnGameStart();
    void OnMainEnter();
    void OnMainExit();
    void OnShopEnter();
    void OnShopExit();
    void OnSettingsEnter();
    void OnSettingsExit();
    void OnMainFullExit();
    void OpenStarChest();

    // ---- level start ----
    void OnPrelevelClick();
    void PrelevelShow();
    void ReplayLevelShow();
    void NoPrelevelPlay();
    void FromMainScreenToGameplay(Selection selection);
    void FromPrelevelToGameplay(Selection selection);
    void FromReplayToGameplay(Selection selection);
    void StartGameplay(Selection selection, bool fromMain);
    void OnGameplayEnter(const std::shared_ptr<LevelMeta>& levelMeta, bool withTutor);
    // The current level's guide, from its first step.
    void StartGuide();
    void AddBoostersToGameplay(Selection selection);
    void AddWinInRowRewardToGameplay();
    eng::Task HeartsBuy();
    eng::Task NoHeartsHint(eng::GameObject* playButton);
    eng::Task HeartsBuyFromPrelevel();
    eng::Task HeartsBuyFromReplay();
    eng::Task ShowNoMoHeartsStd();
    eng::Task ShowNoMoHeartsByTopClick();
    eng::Task BoosterBuyShowStd(std::string id);
    eng::Task BoosterBuyFromPrelevel(std::string id);
    eng::Task BoosterBuyFromReplay(std::string id);
    eng::Task BoosterBuyFromGameplay(std::string id);
    eng::Task OnBoosterClick(std::string id, int index);
    // The booster bar's buttons: use (or buy) a booster, or put back the one being aimed.
    void OnBoosterBarClick(const std::string& id, int index);
    int ActiveBooster() const { return _activeBooster; }
    // Every way out of a level ends an aim: the booster goes back unspent and the board takes
    // taps as moves again.
    void EndBoosterAim();
    void OnBoosterUse(const std::string& id);
    void UpdateMovesCount();
    void UpdateBoosterCounts();
    void GameplayPauseShow();
    void GameplayPauseExit();

    // ---- level end ----
    void OnGameplayCheckEnd();
    eng::Task OnLevelWin();
    eng::Task OnLevelFail();
    // A level lost or given up: its analytics event, the streak lost (a play from the editor is
    // no step of it), the profile saved.
    void CountLevelLoss();
    eng::Task OnLevelFailImpl(ResourcesLot lot);
    // The booster bar's reminder when five moves are left.
    eng::Task HighlightBoosters();
    void LockGameplay(bool block);
    eng::Task FromLevelCompleteToMain();
    void FromLevelFailToMain();
    void OnGameplayExit();
    void OnMainEnterAfterLevel();

    // ---- the level editor ----
    void FromMainToEditor();
    void OnEditorEnter();
    void OnEditorExit();
    void FromEditorToMain();
    void FromEditorToEditM2();
    void OnEditM2Enter();
    void OnEditM2Exit();
    void FromEditM2ToEditor();
    void FromEditM2ToGameplay();
    void FromEditorToGameplay();
    void FromEditorToGameplayGP(const std::string& name);
    void FromLevelCompleteToEditM2();
    void FromLevelFailToEditM2();
    void FromLevelCompleteToEditor();
    void FromLevelFailToEditor();
    void OnEditorSaveClick();
    void OnEditorClearClick();
    void OnEditorClearClick11();
    void EditorDeleteLevel();
    void EditorRenameLevel();
    void EditorCopyLevel();
    void EditorCreateNewLevel();
    // The preview page of the editor's levels, or of the shipped ones.
    void ShowEditorPreview(bool shipped);

    // The board takes taps (the game mouse controller's handler).
    void SetBoardInput();
    bool PlayDisabled() const { return _playDisabled; }
    bool LevelRunning() const { return _levelRunning; }
    // The stars the last won level earned.
    int LastStars() const { return _lastStars; }

    void OnAttach() override;
    void OnDestroy() override;

    // Switches one of the player's comforts, keeps it in the profile and applies it at once.
    void SetComfort(Comfort which, bool on);

private:
    eng::Task InitApp();
    void Init();
    void FailStart(const std::string& reason);
    void HintSaveFailed(const std::string& reason);
    void Subscribe();
    // A sound or music switch (the settings screen's, the pause's) turned: the sound follows and
    // the profile keeps it.
    void SetSoundSwitch(bool music, bool on);
    // The settings' reset, once its confirmation says yes: a new profile, shown at once.
    eng::Task ConfirmProfileReset();
    void InitScreens();
    void InitMeta();
    // The comforts (Match2GameComfort.cpp): the move hint on the board, the profile's switches.
    void InitComfort();
    void ApplyComfort();
    // The outside services (Match2GameServices.cpp): the store at start-up, the rest once the
    // first screen is up, the advertisement buttons of the dialogs.
    void InitStore();
    eng::Task ServicesInit();
    void WireAds();
    void InitGuides();
    eng::Task RunSystems();
    eng::Task Delay(float delay, std::function<void()> cbDone);
    bool HasHeartToPlay() const;
    void PlaceCamera();
    void ShowActiveBooster(int index);
    // The level is decided (won or lost): no more taps, no aim, no guide step, no pause.
    void EndPlay();
    eng::Task ProcessFinale();
    void SubscribeEditor();
    void EditorListCommand(const std::function<std::optional<std::string>(EditorLevelsListController&, const std::string&)>& op);
    // Plays a level from the editor: no heart, no guide; its end returns to the edit screen or the list.
    void PlayEditorLevel(const std::string& name, const std::shared_ptr<LevelMeta>& level, bool toEditScreen);
    // From the list screen: the level `load` reads (the designer's own, or a shipped one) by its name.
    void PlayFromEditorList(const std::string& name, const std::function<std::shared_ptr<LevelMeta>()>& load);
    void BackFromEditorPlay(bool toEditScreen);

    std::unique_ptr<GameplayScreenBridge> _bridge;
    std::shared_ptr<m2::LevelData> _prelevelData;  // the pop-up's targets
    bool _started = false;
    bool _saveFailureHinted = false;  // the player was told of a failed save
    bool _playDisabled = false;
    bool _levelRunning = false;
    bool _levelEnding = false;
    bool _startPending = false;
    int _lastStars = 0;
    // The level-complete pop-up's chest button: the chest opens once the road back to the map is over.
    bool _openChestOnMap = false;
    int _activeBooster = -1;
    bool _boosterCancelled = false;
    int _boosterAim = 0;  // which aim is the current one; an aim ended from outside is not

    int _inputListener = 0;
    int _frameHook = 0;
    int _topHearts = 0;
    int _dialogHearts = 0;
    eng::TaskRef _startLock;
};

}  // namespace m2
