#pragma once
#include <string>
#include <vector>

#include "core/LevelData.h"
#include "engine/Camera.h"
#include "engine/Components.h"

namespace m2 {

class UiGameplayBoosters;

// The gameplay screen: moves counter, target counters, score bar with its three stars, the
// booster bar, the level number and the pause button. Objects are named after the fields that
// hold them so guides can find them by path; positions are on the 1080 x 1920 reference canvas.
class UiGameplayScreen : public eng::Component {
public:
    static constexpr int kMaxTargets = 4;
    static constexpr int kInfiniteMoves = 1000;

    struct TargetView {
        eng::GameObject* Root = nullptr;
        eng::Handle<eng::SpriteRenderer> Icon;
        eng::Handle<eng::Text> Count;
        eng::GameObject* Done = nullptr;  // the check mark of a finished target
    };

    eng::Handle<eng::Text> TargetMoves2;
    eng::GameObject* InfiniteMoves = nullptr;
    std::vector<TargetView> Targets;
    eng::GameObject* Progress = nullptr;
    eng::GameObject* ProgressFill = nullptr;
    std::vector<eng::GameObject*> Stars;
    UiGameplayBoosters* Boosters = nullptr;
    eng::GameObject* RocketsStartPos = nullptr;
    eng::Handle<eng::Text> LevelText;
    eng::Handle<eng::Button> SettingsBtn;

    // A screen object "UiGameplayScreen" with every part, under a canvas object.
    static UiGameplayScreen* Create(eng::Engine& engine, eng::GameObject* canvas);

    void SetLevelNumber(int levelNumber);
    // The number up to 1000 moves; above, an empty text and the infinite marker.
    void SetMoves(int movesLeft);
    void ShowTargets(const std::vector<TargetPlayData>& targets);
    void RewdrawTargets(const LevelData& level) { ShowTargets(level.Targets); }
    void SetTargetCount(int index, int count);
    // The centre of target counter `index` in world space, seen through the camera.
    bool TargetWorldPosition(int index, const eng::Camera& camera, eng::Vec3& world) const;
    void AnimateStar(int index);
    void ResetStars();

    // A canvas point (origin bottom left) in world space through the camera.
    static eng::Vec3 CanvasToWorld(eng::Vec2 canvasPoint, const eng::Camera& camera);
};

}  // namespace m2
