/*
 * Assembles a playable board in separate steps and clears the thread's shared state before and
 * after. The constructor installs the presentation, then come the board object, maps, tuning,
 * sound and finally the board with its controller. StartLevel needs all of that done.
 */
#include "match/BoardRig.h"

#include "engine/Engine.h"
#include "match/GameplayComponent.h"
#include "match/TestTool.h"
#include "presentation/ChipsMap.h"
#include "presentation/ColorsMap.h"
#include "presentation/EasingsMap.h"
#include "presentation/FxMap.h"
#include "presentation/ImageMap.h"
#include "presentation/Prefabs.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"

namespace m2 {

BoardRig::BoardRig(eng::Engine& engine, eng::GameObject* parent) : _engine(engine) {
    // Must precede Install, or it would wipe what the new presentation registers.
    ResetThreadState();
    Presentation = PresentationSet::Install(engine, parent);
    Tool = Presentation.Root->AddComponent<TestTool>();
    Vars = Presentation.Root->AddComponent<TestVars>();
}

BoardRig::~BoardRig() {
    // The pointer is released first, while the controller and the field still exist.
    Mouse.StopListening();
    ResetThreadState();
}

void BoardRig::CreateBoardObject(eng::GameObject* parent) { BoardObject = GameplayComponent::Create(_engine, parent); }

void BoardRig::InitMaps() {
    Presentation.PrefabsMap->Init();
    Presentation.Fx->Init();
    Presentation.Images->Init();
    // Needs CreateBoardObject to have run, since BoardObject is dereferenced here.
    Presentation.Chips->Init(BoardObject->Chips);
    Presentation.Easings->Init();
    Presentation.Colors->Init();
}

void BoardRig::InitTuning() {
    Tool->Start();
    Vars->Start();
}

void BoardRig::InitSound(bool soundOn, bool musicOn) {
    Presentation.Sound->Init(soundOn, musicOn);
    // The channels report their clips through the sound manager.
    Presentation.Channels->Init();
}

void BoardRig::InitBoard(Config& config, GameplayUiBridge* ui) {
    // The field comes first because the controller is initialised on it.
    Field.Init(*BoardObject, config);
    Controller.Init(Field, Mouse, config, ui, BoardObject->Owner());
}

void BoardRig::StartLevel(const std::shared_ptr<LevelMeta>& level, int levelNumber) {
    // The restrictions apply to the filled board, so filling comes first.
    Controller.FillByData(level);
    Controller.ApplyLevelRestrictions(levelNumber);
}

void BoardRig::SetUpAlone(Config& config, GameplayUiBridge* ui) {
    CreateBoardObject();
    InitMaps();
    InitTuning();
    InitSound(true, true);
    InitBoard(config, ui);
    Mouse.Listen(_engine);
}

void BoardRig::ResetThreadState() {
    PresentationSet::ResetThreadMaps();
    TestTool::Reset();
    TestVars::Reset();
}

}  // namespace m2
