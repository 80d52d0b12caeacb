/*
 * Builds the game's scene, starts it and connects its parts: the board, the interface, the
 * profile, the services and the screens. CreateScene only makes objects and copies settings; Start
 * launches InitApp, which runs Init, waits a frame and then opens the map or the first level. The
 * one engine input listener passes events to OnGuAction when it is set, and SetBoardInput points
 * that at the board. Screen changes go through ScreenFsm, whose enter and exit hooks call the
 * screens, so Subscribe must have run before the first change.
 */
#include "app/Match2Game.h"

#include "app/GameplayScreenBridge.h"
#include "core/Config.h"
#include "core/Constants.h"
#include "editor/EditorFieldController.h"
#include "editor/EditorLevelsListController.h"
#include "editor/EditorScreens.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ThreadInstance.h"
#include "events/MetagameEventsSystem.h"
#include "guides/GuideController.h"
#include "match/BoardRig.h"
#include "match/GameplayEventsHandler.h"
#include "match/GameplayComponent.h"
#include "match/TestTool.h"
#include "meta/StarChest.h"
#include "presentation/Images.h"
#include "presentation/Loc.h"
#include "presentation/SoundManager.h"
#include "services/Services.h"
#include "services/local/LocalServices.h"
#include "ui/UiBottom.h"
#include "ui/UiChestOpening.h"
#include "ui/UiConfirm.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiFrontCanvas.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayPause.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiIapLoader.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiLevelFail.h"
#include "ui/UiMainMap.h"
#include "ui/UiMainScreen.h"
#include "ui/UiMessagePopUps.h"
#include "ui/UiNoMoreHearts.h"
#include "ui/UiPrelevelPopUp.h"
#include "ui/UiResourceEmitter.h"
#include "ui/UiSettingsScreen.h"
#include "ui/UiShopScreen.h"
#include "ui/UiBoosterBuy.h"
#include "ui/UiTop.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {
using Thread = eng::ThreadInstance<Match2Game>;
}  // namespace

Match2Game* Match2Game::Instance() { return Thread::Instance(); }

// Valid only once InitMeta has made the events system; before that the pointer is null. The cast
// is unchecked and relies on InitMeta filling it with a MetagameEventsSystem.
MetagameEventsSystem& Match2Game::Events() const { return static_cast<MetagameEventsSystem&>(*MetaController.EventsSystem); }
WinInRowController& Match2Game::WinInRow() const { return Events().WinInRow; }

Match2Game* Match2Game::CreateScene(eng::Engine& engine, const GameSettings& settings) {
    const UiMode mode = settings.GetMode();
    eng::GameObject* scene = engine.CreateObject("SampleScene");
    // The presentation goes first (the interface's views come from it), the board object after the interface.
    auto board = std::make_unique<BoardRig>(engine, scene);
    ui::UiHierarhy* ui = ui::UiHierarhy::Create(scene, mode);
    ui->SoundManager = board->Presentation.Sound;
    InstallEditorScreens(*ui);
    board->CreateBoardObject(scene);
    // Made after the interface, so the guide's overlay stands over it.
    m2::GuideController* guides = settings.Guides ? m2::GuideController::Create(scene) : nullptr;

    auto* game = scene->AddComponent<Match2Game>();
    game->UiHierarhy = ui;
    // Field, Mouse and Controller live inside the rig. Moving the unique_ptr into Board does not
    // move the rig, so these pointers stay good for as long as Board holds it.
    game->GameplayObject = board->BoardObject;
    game->Field = &board->Field;
    game->GameMouseController = &board->Mouse;
    game->Gameplay = &board->Controller;
    game->Board = std::move(board);
    game->GuideController = guides;
    game->LevelsLimit = settings.LevelsLimit;
    game->MaxChestStars = settings.MaxChestStars;
    game->CheatsEnabled = settings.CheatsEnabled;
    game->EditorEnabled = settings.EditorEnabled;
    game->GuideEditorEnabled = settings.GuideEditorEnabled;
    game->Locale = settings.Locale;
    return game;
}

void Match2Game::OnAttach() {
    eng::Engine& e = GetEngine();
    Config = std::make_unique<m2::Config>(e);
    EditorMouseController = std::make_unique<MouseController>();
    Editor = std::make_unique<EditorFieldController>();
    LevelsListEditor = std::make_unique<EditorLevelsListController>();
}

void Match2Game::OnDestroy() {
    eng::Engine& e = GetEngine();
    // The last chance for progress a failed save left only in memory.
    if (Config && Config->ProfileUnsaved()) Config->SaveProfile();
    if (_inputListener) e.Input().RemoveListener(_inputListener);
    if (_frameHook) e.RemoveFrameHook(_frameHook);
    _inputListener = _frameHook = 0;
    OnGuAction = nullptr;
    if (_started) eng::Log::SetExceptionListener(nullptr);
    // The services answer through tasks and hooks of this engine: they go while it is whole.
    Bridges.reset();
    // The handler watches this game's board, which goes with it.
    std::erase_if(AddOns::List(), [](const auto& a) { return dynamic_cast<GameplayEventsHandler*>(a.get()) != nullptr; });
    // Cleared only while they still point at this game, so a late destruction does not wipe the
    // instances of a newer one.
    if (Instance() == this) Thread::Reset();
    if (ui::UiHierarhy::Instance() == UiHierarhy) ui::UiHierarhy::Reset();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void Match2Game::Start() {
    Thread::Begin(this);
    if (UiHierarhy && UiHierarhy->MainPreloader) UiHierarhy->MainPreloader->Show();
    StartTask(InitApp());
}

// A failure in Init ends the coroutine with _started still false. Otherwise, after one frame, the
// preloader is hidden and the first screen opens; the service and system tasks start only when
// that worked.
eng::Task Match2Game::InitApp() {
    eng::Engine& e = GetEngine();
    // The board's sorting-layer ids are constants of the scene's layer table (Constants).
    ui::UiHierarhy::SetInstance(UiHierarhy);
    Board->InitMaps();

    CameraMain = &e.MainCamera();
    GameMode::Set(UiHierarhy->Mode);

    eng::Log::SetExceptionListener([](const std::string& condition, const std::string& stack) { HandleException(condition, stack); });
    // One listener serves the whole life of the game; whether an event goes further depends on
    // OnGuAction being set at that moment.
    _inputListener = e.Input().AddListener([this](const eng::InputEvent& ev) {
        if (OnGuAction) OnGuAction(ev);
    });
    _frameHook = e.AddFrameHook([this] {
        if (Mode() == UiMode::Tests && UiHierarhy) backController.Update(*this, ScreenFsm, *UiHierarhy);
    });

    // A start that fails (a broken catalogue, a storage folder that cannot be written...) is told,
    // not left frozen: whoever runs the game shows the reason and ends it.
    try {
        Init();
    } catch (const std::exception& failure) {
        FailStart(failure.what());
        co_return;
    }
    _started = true;
    // The daily challenges find the board's assemblies through it when the events run.
    AddOns::List().push_back(std::make_shared<GameplayEventsHandler>(*Gameplay));

    eng::Log::Info("Match2Game: started, level index " + std::to_string(Config->Profile.LevelIndex) + ", " +
                   std::to_string(Config->Meta.ReleaseLevelsCount) + " levels released, presentation " +
                   (Mode() == UiMode::Tests ? "tests" : Mode() == UiMode::Dev ? "dev" : "prod"));
    co_await eng::NextFrame();

    if (UiHierarhy->MainPreloader) UiHierarhy->MainPreloader->Hide();
    try {
        // A level index of 0 opens the map in Dev and Prod, and the level in Tests; from index 1
        // on, all three open the map.
        if (Config->Profile.LevelIndex != 0 || Mode() != UiMode::Tests) {
            OnMainEnterOnGameStart();
        } else {
            // A new player of the Tests presentation goes straight into level 1, without a heart.
            UiHierarhy->Top->Owner()->SetActive(false);
            UiHierarhy->MainScreen->Owner()->SetActive(false);
            StartGameplay({}, false);
            SoundManager::Instance()->ChangeMusic(SoundManager::Instance()->gameplay_music);
        }
    } catch (const std::exception& failure) {
        // By now _started is true, but opening the first screen can still throw; the failure is
        // reported the same way and the tasks below are not started.
        FailStart(failure.what());
        co_return;
    }
    // A save of the start that failed before anything could show it (the profile is written
    // before the hint listens) is told now, over the first screen; one the map's entry made is
    // told already.
    if (Config->ProfileUnsaved() && !_saveFailureHinted) HintSaveFailed(Config->SaveFailure());
    Co(ServicesInit());
    Co(RunSystems());
}

void Match2Game::HintSaveFailed(const std::string& reason) {
    _saveFailureHinted = true;
    UiHierarhy->ShowHintSync(eng::Format(Loc::Text("hint.save_failed"), {reason}), 1400);
}

// StartupError is set before the callback runs, so its receiver can read either. With no callback
// the text stays there for whoever runs the game.
void Match2Game::FailStart(const std::string& reason) {
    StartupError = reason;
    // Logged and reported as any other exception: the file and the key come first.
    HandleException(reason, "The game cannot start");
    if (CbStartupError) CbStartupError(reason);
}

// The order carries dependencies. Config->Init comes before the steps that read the profile or the
// level count; MakeLocalServices before InitMeta, which takes the Iap pointer from Bridges;
// InitMeta before InitScreens, which turns the episodes into map chapters; and _bridge before
// InitBoard, which is given its pointer. A throw from a step reaches InitApp and ends the start.
void Match2Game::Init() {
    eng::Engine& e = GetEngine();
    PlaceCamera();
    Config->MaxChestStars = MaxChestStars;
    // The board's tuning: its designer values, then the configuration folder's file.
    Board->InitTuning();
    TuningFile::Load(Config->Files(), *Board->Tool, *Board->Vars);
    Config->Init(LevelsLimit);
    Bridges = MakeLocalServices({&e, &Config->Files(), UiHierarhy->Canvas, kVersion}, Settings::Load(e.Res()));
    Images::Init(e.Res());
    Loc::Init(Config->Files(), Locale);
    InitGuides();
    InitMeta();
    Board->InitSound(Config->Profile.SoundOn, Config->Profile.MusicOn);
    InitScreens();
    InitStore();

    _bridge = std::make_unique<GameplayScreenBridge>(*UiHierarhy->GameplayScreen, e.MainCamera());
    Board->InitBoard(*Config, _bridge.get());
    InitComfort();
    GameplayObject->Owner()->SetActive(false);
    LevelsListEditor->Init(*Config);
    Editor->Init(*UiHierarhy, *Field, *EditorMouseController, *Config);
    Subscribe();
    StartTask(Bridges->Iap->InitializeIAP());
}

// On a 1080 by 1920 screen the ratio is 0.5625, giving a size of 1920 / 0.5625 / 400 = 8.53; as
// half the height, that makes the view about 17.07 high and 17.07 * 0.5625 = 9.6 wide. Centred on
// x = 4.5 it spans -0.3 to 9.3, so columns 0 to 8 fit with a margin of 0.3 on each side.
void Match2Game::PlaceCamera() {
    eng::Camera& cam = GetEngine().MainCamera();
    cam.Position = {4.5f, -4.15f, -10};
    // The visible width is 9.6 world units whatever the screen's shape.
    cam.OrthographicSize = 1920.0f / (cam.ScreenSize.x / cam.ScreenSize.y) / 400.0f;
}

void Match2Game::InitMeta() {
    ui::UiHierarhy& ui = *UiHierarhy;
    EpisodesSystem& episodes = MetaController.Episodes;
    // ui is a reference to the hierarchy object, so capturing it by reference binds to that object
    // and not to the local name; the callbacks outlive this method but need the hierarchy to stay
    // alive.
    episodes.CbShowEpisode = [&ui](const EpisodeInfo& ep) {
        ui.MainScreen->ShowEpisode(ep.Bg);
        ui.FrontCanvas->SetBg(ep.Bg);
        ui.UiChestOpen->SetBg(ep.Bg);
    };
    episodes.CbShowEpisodeOpen = [&ui](const EpisodeInfo& ep, const std::string& text) { return ui.EpisodeOpen->ShowEpisode(text, ep.Story); };
    // Events() and WinInRow() dereference this pointer, so it is made before the first use of
    // either below.
    MetaController.EventsSystem = std::make_unique<MetagameEventsSystem>(*Config, ui, *this, *this);
    Events().Context.Iap = Bridges->Iap.get();
    WinInRowController& streak = WinInRow();
    streak.CbUpdateWinInRowCount = [&ui](int count) { ui.MainScreen->UpdateWinInRowCount(count); };
    streak.CbUpdateWinInRowText = [&ui](const std::string& time) { ui.MainScreen->UpdateWinInRowText(time); };
    streak.CbUpdateWinInRowActivity = [&ui](bool active) { ui.MainScreen->UpdateWinInRowActivity(active); };
    streak.CbIsOnMainScreen = [this] { return ScreenFsm.Is(ScreenStateEnum::MAIN); };
    // Init comes last, so anything it reports finds the callbacks already in place.
    MetaController.Init(*Config, *this);
}

void Match2Game::InitScreens() {
    ui::UiHierarhy& ui = *UiHierarhy;
    ui.MainScreen->Init(*Config);
    std::vector<ui::MapEpisode> chapters;
    for (const EpisodeInfo& ep : MetaController.Episodes.Episodes) chapters.push_back({ep.StartLevel, ep.Bg, ep.Story});
    ui.Main->Init(Config->Meta.ReleaseLevelsCount, chapters);
    ui.ShopScreen->Init(*Config);
    ui.GameplayShop->Init(*Config);
    ui.SettingsScreen->Init(*Config, CheatsEnabled, GuideEditorEnabled, kVersion);
    ui.GameplayPause->Init(CheatsEnabled);
    ui.Top->Init(*Config);
    ui.Bottom->Init();
    ui.PreLevel->Init(*Config);
    ui.ReplayLevel->Init(*Config);
    ui.BoosterBuy->Init(*Config);
    ui.NoMoreHearts->Init(*Config);
    ui.LevelFail->Init(*Config);
    // The two level-complete windows are optional, as a presentation may come without one of them;
    // the other screens are used unchecked and must exist.
    if (ui.LevelComplete) ui.LevelComplete->Init(*Config);
    if (ui.LevelCompleteNew) ui.LevelCompleteNew->Init(*Config);

    // What the first frame shows: the top bar and the map; everything else waits.
    ui.Top->Owner()->SetActive(true);
    ui.MainScreen->Owner()->SetActive(true);
    ui.Bottom->Owner()->SetActive(false);
    ui.FrontCanvas->Show(false);
    ui.ShopScreen->Owner()->SetActive(false);
    ui.GameplayScreen->Owner()->SetActive(false);
    ui.SettingsScreen->Owner()->SetActive(false);

    ui.GameplayBoosters->Init([this](const std::string& id, int index) { OnBoosterBarClick(id, index); });
}

void Match2Game::InitGuides() {
    // GuideController is null when the settings turn guides off, and then the editor toggle gets
    // no handler either.
    if (!GuideController) return;
    GuideController->Init(*Field, *UiHierarhy, *Gameplay, Config->Files());
    // A step shows over a board at rest that takes taps, or over the pre-level pop-up once it
    // has opened.
    GuideController->CbCanShow = [this] {
        // While a level runs this test alone decides, so the pre-level pop-up is not looked at; a
        // level that is ending shows no step even if the board still takes taps.
        if (_levelRunning) return OnGuAction != nullptr && !Gameplay->LockMouseDown && !_levelEnding;
        return UiHierarhy->PreLevel->IsOpen() && !UiHierarhy->PreLevel->Animating();
    };
    GuideController->CbInputHooked = [this] { return OnGuAction != nullptr; };
    UiHierarhy->SettingsScreen->GuideEditorToggle->OnChanged([this](bool on) { GuideController->ShowEditorPanel(on); });
}

eng::Task Match2Game::RunSystems() {
    co_await MetaController.Run();
    co_await eng::NextFrame();
}

void Match2Game::Subscribe() {
    ui::UiHierarhy& ui = *UiHierarhy;
    // Told once per run of failed saves; the profile is kept and written at the next save.
    Config->OnSaveFailed.Add([this](const std::string& reason) { HintSaveFailed(reason); });
    Gameplay->OnMovesCountChange = [this] { UpdateMovesCount(); };
    Gameplay->OnCheckEnd = [this] { OnGameplayCheckEnd(); };

    // ToScreen is what triggers these hooks, so the screens open and close in one place whichever
    // button asked.
    ScreenFsm.MAIN.OnEnter = [this] { OnMainEnter(); };
    ScreenFsm.MAIN.OnExit = [this] { OnMainExit(); };
    ScreenFsm.SHOP.OnEnter = [this] { OnShopEnter(); };
    ScreenFsm.SHOP.OnExit = [this] { OnShopExit(); };
    ScreenFsm.SETTINGS.OnEnter = [this] { OnSettingsEnter(); };
    ScreenFsm.SETTINGS.OnExit = [this] { OnSettingsExit(); };

    ui.Bottom->OnHomeClick = [this] { ScreenFsm.ToScreen(&ScreenFsm.MAIN); };
    ui.Bottom->OnSettingsClick = [this] { ScreenFsm.ToScreen(&ScreenFsm.SETTINGS); };
    ui.Bottom->OnShopClick = [this] { ScreenFsm.ToScreen(&ScreenFsm.SHOP); };

    ui.MainScreen->StarChestBtn->OnClick([this] { OpenStarChest(); });
    ui.MainScreen->PlayBtn->OnClick([this] { OnPrelevelClick(); });
    ui.Main->CbNodeClick = [this](int level) {
        // Nodes are numbered from 1 and LevelIndex from 0: with index 4 only node 5 acts like the
        // play button, and the other nodes do nothing.
        if (level == Config->Profile.LevelIndex + 1) OnPrelevelClick();
    };
    ui.MainScreen->WinInRowBtn->OnClick([this] { Co(UiHierarhy->WinInRow->ShowCount(WinInRow().WinsInRow())); });
    ui.Top->AddHeartsBtn->OnClick([this] {
        if (Mode() == UiMode::Tests) UiHierarhy->Bottom->Click(ui::UiBottom::kShop);
        else Co(ShowNoMoHeartsByTopClick());
    });
    ui.Top->AddCoinsBtn->OnClick([this] { UiHierarhy->Bottom->Click(ui::UiBottom::kShop); });
    ui.Top->CbSubscribeHearts = [this] {
        auto& hearts = MetaController.Hearts;
        // A non-zero id means the bar is already listening, so subscribing again does not add a
        // second listener. The UpdateInfo call below asks for the current values at once instead
        // of waiting for the next change.
        if (!_topHearts)
            _topHearts = hearts.cbUpdateInfo.Add([this](const std::string& c, const std::string& t, bool inf) { UiHierarhy->Top->UpdateHearts(c, t, inf); });
        hearts.UpdateInfo();
    };
    ui.Top->CbUnsubscribeHearts = [this] {
        MetaController.Hearts.cbUpdateInfo.Remove(_topHearts);
        // Back to zero, or the next subscribe would take the bar for still listening.
        _topHearts = 0;
    };
    // The dialog has its own id, so it and the top bar can start and stop listening independently
    // of each other.
    ui.NoMoreHearts->CbSubscribe = [this] {
        auto& hearts = MetaController.Hearts;
        if (!_dialogHearts)
            _dialogHearts = hearts.cbUpdateInfo.Add([this](const std::string&, const std::string& t, bool) { UiHierarhy->NoMoreHearts->OnTime(t); });
        hearts.UpdateInfo();
    };
    ui.NoMoreHearts->CbUnsubscribe = [this] {
        MetaController.Hearts.cbUpdateInfo.Remove(_dialogHearts);
        _dialogHearts = 0;
    };

    ui.ComingSoonBtn->OnClick([this] { UiHierarhy->ComingSoon->Hide(); });

    ui.GameplayScreen->SettingsBtn->AddListener([this] { ui::Guarded("in the pause button", [this] { GameplayPauseShow(); }); });
    auto* pause = ui.GameplayPause;
    // Continue hands taps back to the board; the win and fail buttons do not, since the level is
    // about to end.
    pause->CbContinue = [this] {
        UiHierarhy->GameplayPause->Hide();
        SetBoardInput();
    };
    pause->CbExit = [this] { GameplayPauseExit(); };
    pause->CbWin = [this] {
        UiHierarhy->GameplayPause->Hide();
        // A level that is already ending must not be ended a second time, so the button then only
        // closes the pause.
        if (!_levelEnding) StartTask(OnLevelWin());
    };
    pause->CbFail = [this] {
        UiHierarhy->GameplayPause->Hide();
        if (!_levelEnding) StartTask(OnLevelFail());
    };
    // The first argument picks music when true, sound when false. The settings screen's toggles
    // use the same call, so both places save the choice.
    pause->CbSound = [this](bool on) { SetSoundSwitch(false, on); };
    pause->CbMusic = [this](bool on) { SetSoundSwitch(true, on); };

    auto* settings = ui.SettingsScreen;
    settings->SoundToggle->OnChanged([this](bool on) { SetSoundSwitch(false, on); });
    settings->MusicToggle->OnChanged([this](bool on) { SetSoundSwitch(true, on); });
    settings->LangEn->OnClick([] { Loc::ChangeLanguage("en"); });
    settings->LangRu->OnClick([] { Loc::ChangeLanguage("ru"); });
    // Leaving the settings by their own button goes home, the way the bar does: the screen
    // underneath was closed when the settings opened.
    settings->ExitBtn->OnClick([this] { UiHierarhy->Bottom->Click(ui::UiBottom::kHome); });
    settings->ResetBtn->OnClick([this] { Co(ConfirmProfileReset()); });

    WireAds();
    SubscribeEditor();
}

// The change is applied at once and written to the profile in the same step, so the next start's
// InitSound can read it back.
void Match2Game::SetSoundSwitch(bool music, bool on) {
    SoundManager* sm = SoundManager::Instance();
    if (music) {
        sm->SetMusicOn(on);
        Config->Profile.MusicOn = on;
    } else {
        sm->SetSoundOn(on);
        Config->Profile.SoundOn = on;
    }
    Config->SaveProfile();
}

eng::Task Match2Game::ConfirmProfileReset() {
    co_await UiHierarhy->ResetConfirm->ShowAndWait();
    // Anything but an OK leaves the profile as it was.
    if (!UiHierarhy->ResetConfirm->WasOk) co_return;
    Config->ResetProfile();
    UiHierarhy->SettingsScreen->OnEnter(SoundManager::Instance()->SoundOn(), SoundManager::Instance()->MusicOn());
    UiHierarhy->Top->SetCoins(Config->ResourceCount("coins"));
}

// ---------------------------------------------------------------------------------------------
// Controller services

eng::TaskRef Match2Game::DelayCall(float delay, std::function<void()> cbDone) {
    Match2Game* game = Instance();
    // With no current game the callback is dropped and an empty TaskRef comes back.
    if (!game) return {};
    return game->StartTask(game->Delay(delay, std::move(cbDone)));
}

// cbDone is taken by value: the coroutine frame keeps its own copy, which is still there when the
// wait is over and the caller has returned.
eng::Task Match2Game::Delay(float delay, std::function<void()> cbDone) {
    co_await eng::Wait(delay);
    ui::Guarded("in a delayed call", cbDone);
}

eng::TaskRef Match2Game::Co(eng::Task routine) { return UiHierarhy->Co(std::move(routine)); }

void Match2Game::HandleException(const std::string& condition, const std::string& stackTrace) {
    eng::Log::Error(condition + "\n" + stackTrace);
    Services::RecordException(condition, stackTrace);
}

// Both callbacks are replaced together with the editor flag, so an exit cannot call those of an
// earlier run. An empty one makes its exit do nothing.
void Match2Game::SetGameplayCompleteCb(std::function<void()> onCompleteExit, std::function<void()> onFailExit, bool editor) {
    CbOnLevelCompleteExit = std::move(onCompleteExit);
    CbOnLevelFailExit = std::move(onFailExit);
    IsInEditor = editor;
}

void Match2Game::OnLevelCompleteExit() {
    if (CbOnLevelCompleteExit) CbOnLevelCompleteExit();
}

void Match2Game::OnLevelFailExit() {
    if (CbOnLevelFailExit) CbOnLevelFailExit();
}

// Only records the wish and tells whoever runs the game; nothing is torn down here.
void Match2Game::Quit() {
    QuitRequested = true;
    eng::Log::Info("Match2Game: quit");
    if (CbQuit) CbQuit();
}

// This is also what lets a guide step show during a level, since CbCanShow and CbInputHooked test
// OnGuAction.
void Match2Game::SetBoardInput() {
    OnGuAction = [this](const eng::InputEvent& e) { GameMouseController->HandleInput(e, GetEngine().MainCamera()); };
}

// ---------------------------------------------------------------------------------------------
// The map and the screens

void Match2Game::OnMainEnterOnGameStart() {
    // ToScreen runs OnMainEnter through the hook. The bar is switched on separately because
    // InitScreens left it hidden and OnMainEnter does not touch it.
    ScreenFsm.ToScreen(&ScreenFsm.MAIN);
    UiHierarhy->Bottom->Owner()->SetActive(true);
    SoundManager::Instance()->PlayMusic(SoundManager::Instance()->map_music);
    Events().OnGameInitialEnter();
}

void Match2Game::OnMainEnter() {
    UiHierarhy->MainScreen->OnEnter();
    UiHierarhy->Top->OnEnter();
}

void Match2Game::OnMainExit() {
    UiHierarhy->MainScreen->OnExit();
    UiHierarhy->Top->OnExit();
}

void Match2Game::OnShopEnter() {
    UiHierarhy->ShopScreen->OnEnter();
    // OnShopExit tests the same condition, so the top bar's OnEnter and OnExit stay paired.
    if (Mode() != UiMode::Tests) UiHierarhy->Top->OnEnter();
}

void Match2Game::OnShopExit() {
    UiHierarhy->ShopScreen->OnExit();
    if (Mode() != UiMode::Tests) UiHierarhy->Top->OnExit();
}

void Match2Game::OnSettingsEnter() {
    auto* sm = SoundManager::Instance();
    UiHierarhy->SettingsScreen->OnEnter(sm->SoundOn(), sm->MusicOn());
    if (Mode() != UiMode::Tests) UiHierarhy->Top->OnEnter();
}

void Match2Game::OnSettingsExit() {
    UiHierarhy->SettingsScreen->OnExit();
    if (Mode() != UiMode::Tests) UiHierarhy->Top->OnExit();
}

// Unlike a ToScreen call, this names no screen to follow, and it hides the bar that
// OnMainEnterOnGameStart shows.
void Match2Game::OnMainFullExit() {
    ScreenFsm.CloseActiveScreen();
    UiHierarhy->Bottom->Owner()->SetActive(false);
}

void Match2Game::OpenStarChest() {
    // The m2:: is needed: inside this method the plain name would find the member function, which
    // takes no arguments.
    StarChestOpening opening = m2::OpenStarChest(*Config, GetEngine().Rand());
    if (opening.Opened) {
        // The coroutine lambda takes parameters and captures nothing: captures live in the lambda
        // object, which is gone at the end of this block, while parameters are copied into the
        // coroutine's frame and survive the waits.
        auto show = [](Match2Game* game, std::vector<Resource> rewards) -> eng::Task {
            co_await game->UiHierarhy->UiChestOpen->ShowRewards(rewards, "Star");
            // One coin flies for every 25 won, so a reward of 100 sends 4.
            for (const Resource& r : rewards)
                if (r.Id == "coins")
                    game->UiHierarhy->ResourceEmitter->Emit("coin", r.Count / 25, {540, 960}, game->UiHierarhy->Top->CoinsText->Owner());
            game->UiHierarhy->MainScreen->RedrawChest();
        };
        Co(show(this, opening.Rewards));
    } else {
        Co(UiHierarhy->StarsChallange->Show(opening.ChestStars, opening.MaxChestStars));
    }
    // Drawn at once whether or not the chest opened; after an opening the task draws it again when
    // the rewards have been shown.
    UiHierarhy->MainScreen->RedrawChest();
}

}  // namespace m2
