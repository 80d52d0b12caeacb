#pragma once
#include <memory>

#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/MouseController.h"
#include "presentation/PresentationSet.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace m2 {

class Config;
class GameplayComponent;
class GameplayUiBridge;
class LevelMeta;
class TestTool;
class TestVars;

// A board with everything it needs around it, set up the way the game sets it up: the
// presentation (lookup maps, sound), the designers' tuning components, the board's scene object,
// the board and its gameplay controller on a configuration. The game, the replay session, the
// benchmarks and the match tests all build their board with it, so a board set up in one place
// plays as one set up in another.
//
// The steps are separate because the game's start-up runs other work between them (its interface
// between the presentation and the board object, its configuration and screens before the
// board); SetUpAlone runs them in the same order for a board without the game around it.
// The rig starts and leaves the thread's presentation maps and tuning instances clean.
class BoardRig {
public:
    // The scene's part: the presentation's components and the tuning components on a new object
    // under `parent` (the scene root when null), their designer lists filled, nothing initialised.
    explicit BoardRig(eng::Engine& engine, eng::GameObject* parent = nullptr);
    ~BoardRig();
    BoardRig(const BoardRig&) = delete;
    BoardRig& operator=(const BoardRig&) = delete;

    // The board's scene object with its containers under `parent` (the scene root when null).
    void CreateBoardObject(eng::GameObject* parent = nullptr);
    // The start-up's lookup maps; the plain pieces' pool goes under the board object.
    void InitMaps();
    // The tuning components' values become the thread's (a tuning file may be laid over them after).
    void InitTuning();
    // The sound and its channels with the player's two switches.
    void InitSound(bool soundOn, bool musicOn);
    // The board and its controller on the configuration's catalogues. `ui` may be null: nobody
    // shows the targets then.
    void InitBoard(Config& config, GameplayUiBridge* ui);

    // A level's start, the same in the game and in the designers' tools: a fresh play state of
    // `level`, the board filled from it, and the restrictions of the opening levels for its
    // 1-based `levelNumber` (the configuration's economy file says which; below 1: none).
    void StartLevel(const std::shared_ptr<LevelMeta>& level, int levelNumber);

    // A board without the game around it: the board object, the maps, the tuning, the sound on,
    // the board on `config`, the mouse controller listening to the engine's pointer.
    void SetUpAlone(Config& config, GameplayUiBridge* ui);

    // Clears what a board leaves in its thread: the presentation's maps and instances and the
    // tuning instances, so that the next board on the thread starts clean.
    static void ResetThreadState();

    eng::Engine& Engine() const { return _engine; }

    PresentationSet Presentation;
    TestTool* Tool = nullptr;
    TestVars* Vars = nullptr;
    GameplayComponent* BoardObject = nullptr;
    ChipsField Field;
    // Takes the pointer for the board; the game feeds it through its own input hook instead of Listen.
    MouseController Mouse;
    // Declared after the board: it goes first.
    GameplayFieldController Controller;

private:
    eng::Engine& _engine;
};

}  // namespace m2
