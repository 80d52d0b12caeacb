#pragma once
#include <memory>
#include <string>

#include "core/Json.h"
#include "engine/Components.h"
#include "engine/Easing.h"

namespace m2 {

class GameplayFieldController;
class SaveLoad;

// The values of TestTool, apart from the component so that a tuning file can be read into a copy.
struct TestToolValues {
    float Duration = 0.1f;        // seconds per cell of a fall
    float DestroyDelay = 0.1f;    // a removed piece leaves its cell this long after it shrank
    float FlyDuration = 0.4f;     // a fall at least this long lands with the heavy bump
    int LinearFlyCount = 2;       // falls up to this many cells are linear, longer ones use JumpCurve
    std::shared_ptr<const eng::AnimationCurve> JumpCurve = DefaultJumpCurve();
    float BombExplotionDuration = 0.1f;
    float BombExplosionCascadDelay = 0.05f;
    eng::Ease StartEase = eng::Ease::Linear;
    eng::Ease MoveEase = eng::Ease::Linear;

    // Accelerates like a dropped piece and settles with a small dip past its cell.
    static std::shared_ptr<const eng::AnimationCurve> DefaultJumpCurve();
};

// Designer-set timings of the board. The game's one instance is reached through Instance();
// code that runs without one (tools, tests) reads the defaults through Current().
class TestTool : public eng::Component, public TestToolValues {
public:
    // Becomes the instance of the game running on this thread.
    void Start();

    static TestTool* Instance();
    // The instance, or the defaults when the game has none.
    static const TestTool& Current();
    static void Reset();
};

struct TestVarsValues {
    float BobmsExplosionOnEndInitialDelay = 0.4f;
    float BobmsExplosionOnEndDelay = 0.3f;
    float BobmsExplosionTotal = 1.0f;
    bool ConstantTime = false;
    float ConstantTimeValue = 0.3f;
    int bombsCount = 2;
};

// Designer-set values of the level-win finale.
class TestVars : public eng::Component, public TestVarsValues {
public:
    // The board the designer's trigger plays the finale on; the gameplay controller sets it.
    GameplayFieldController* Gameplay = nullptr;

    void Start();
    // Plays the finale on the current level with bombsCount moves left and the bombs now on it.
    void TEST_BombsOnWin();

    static TestVars* Instance();
    static const TestVars& Current();
    static void Reset();
};

// The optional tuning file of a configuration folder: {"TestTool": {...}, "TestVars": {...}} with
// the components' field names as keys. A missing file keeps the defaults; a bad value raises an
// error naming the file and the key.
class TuningFile {
public:
    static constexpr const char* kName = "tuning.json";

    // Reads kName from the configuration folder of the current presentation mode.
    static void Load(const SaveLoad& files, TestTool& tool, TestVars& vars);
    // Applies a tuning text; fileName names the file in errors.
    static void Apply(const std::string& text, const std::string& fileName, TestTool& tool, TestVars& vars);
};

void to_json(Json& j, const TestToolValues& v);
void from_json(const Json& j, TestToolValues& v);
void to_json(Json& j, const TestVarsValues& v);
void from_json(const Json& j, TestVarsValues& v);

}  // namespace m2
