#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/ChipMeta.h"
#include "engine/Components.h"
#include "engine/Tween.h"
#include "presentation/ViewTemplate.h"

namespace m2 {

class Chip;
class ChipPrefab;
class ChipsField;
class Config;
class LevelData;
class ScoreController;

using ChipCell = Cell<Chip>;
using ChipPtr = std::shared_ptr<Chip>;

// One visit of a piece: by a tap's group, an explosion, a booster or a combination's bombs.
struct VisitRequest {
    // The tapped piece's entry for a group's visit; null for every other visit.
    const ChipMeta* OriginMeta = nullptr;
    // The group collapses into a bomb: its pieces fly to FlyToPos rather than leaving on their own.
    bool AnimateForAddBomb = false;
    // The point the visit comes from (the tapped cell, the explosion's centre point).
    eng::Vec3 FlyToPos{};
    // The hit takes whatever the piece's own rules say (a cover going with the piece under it,
    // the bombs a combination gathers).
    bool ForceDestroy = false;
    // A simple bomb's blast: the second-generation presentation bursts the pieces away.
    bool IsBombExplosion = false;
    // Called exactly once with whether the visit took: at once, or when the removal ends.
    std::function<void(bool)> CbReady;

    // The play the piece belongs to and where the visit's effects go; the board fills them in.
    const m2::Config* Config = nullptr;
    m2::LevelData* Level = nullptr;
    m2::ScoreController* Score = nullptr;
    eng::GameObject* FxContainer = nullptr;
};

// One piece on the board: a catalogue entry, the cell it occupies and its view. Every per-kind
// behaviour comes from the entry's flags. Pieces are made by the board (ChipsField), which keeps
// them alive while they are on it; whoever holds a piece across frames holds a ChipPtr.
class Chip : public std::enable_shared_from_this<Chip> {
public:
    virtual ~Chip() = default;

    const ChipMeta* Meta = nullptr;
    eng::Handle<ChipPrefab> Instance;
    eng::Handle<eng::SpriteRenderer> Renderer;
    ViewTemplate Origin;
    int MatchCountLeft = 0;
    std::optional<std::vector<std::string>> MultyColor;
    std::string ChangebleColor;
    int ChangebleColorIndex = 0;
    bool Visited = false;
    bool Affected = false;
    bool LockedByExplosion = false;
    ChipCell* Cell = nullptr;  // for a multi-cell piece, its anchor
    eng::TweenRef Tween;       // the running fall

    // The view's object; null once the piece is destroyed.
    eng::GameObject* Transform() const;

    virtual void Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, LevelData* levelData);
    virtual void Destroy();
    // Takes the cell, destroying any other piece still in it.
    virtual void LinkToCells(ChipCell* cell);
    virtual void UnlinkFromCells();
    // Whether a pass from originMeta (null: an explosion) affects the piece; marks it visited
    // (unless Multyvisit) even when the answer is no. Every group walk asks it of each piece it
    // reaches, so it is kept small enough to be inlined there.
    bool TestAffect(const ChipMeta* originMeta, const Config& config, bool ignoreVisited = false);
    virtual eng::Vec3 GetCenter() const;
    virtual void TurnInto(const ChipMeta* originMeta, const Config& config, LevelData& levelData);
    virtual bool CanUpdateTarget(int matchCountLeft) const;
    // The last hit removes the piece.
    virtual bool CanDrop() const;

    bool TestAffectOnBomb();
    // Whether the piece takes a pass of the colour of the entry it comes from.
    bool PassColor(const ChipMeta& origin) const;
    bool PassMultyColor(const std::string& color) const;
    std::string GetOriginColor(const ChipMeta* originMeta, LevelData& levelData) const;
    // One hit; false when it does not take.
    bool MathAffect(const std::string& originColor, bool explosionVisit, bool forceDestroy);

    // Hits the piece and plays what follows; false when the hit does not take. The request's
    // CbReady is called exactly once, at once or when the removal ends.
    bool PROCESS_VISIT(VisitRequest visit);
    // Counts the piece toward the targets and sends what flies to the counters; true when
    // something started flying.
    bool AnimateVisit_AnimateFly_And_UpdateTarget(LevelData& levelData, bool ignoreAnimation, ScoreController& scoreController,
                                                  int count, const std::string& color, eng::GameObject* fxContainer);
    // The per-hit look.
    void OnVisitAnimate(int count, const std::string& color, eng::GameObject* fxContainer);
    // The removal effect.
    void AnimateDropFx(eng::GameObject* fxContainer);
    // Where an effect of the piece breaking up goes: among the pieces when it has a view (kept
    // within the board), else the effects' container.
    eng::GameObject* OnTheBoard(eng::GameObject* fxContainer);
    // A piece flying to its target leaves the board's container: while its flight first swings
    // it back, it is kept within the board all the same.
    static constexpr float kWindUp = 0.65f;
    void KeepOnBoardWhileWindingUp(eng::GameObject* item, float flight);

    bool CanMove() const;
    bool IsSameMeta(const ChipMeta* originMeta) const;
    void ChangeColor(LevelData* levelData);
    void OnNonVisit(eng::GameObject* fxContainer);
    void OnOoops();
    void TweenMoveDown(float distance, float duration);
    void Hide(eng::GameObject* fxContainer, bool animateBombCollect, eng::Vec3 flyToPos, std::function<void()> cbDone,
              float customDelay = 0);

    void MarkDestroyed() { MarkedDestroyed = true; }
    bool IsMarkedAsDestroyed() const { return MarkedDestroyed; }
    bool IsSelfFlyingNow() const { return IsSelfFlying; }
    void ClearVisited() { Visited = false; }

    // Shows a sprite by name on the main renderer (kept by name when the sprite is not loaded).
    void SetSprite(const std::string& name);
    ChipsField* Board() const { return _field; }

protected:
    bool MarkedDestroyed = false;
    bool IsSelfFlying = false;

    // Builds the view for the entry under the container and places it on the cell.
    void CreateView(eng::GameObject* chipsContainer);
    void ReleaseView();
    eng::Engine& Engine() const;
    // Flies one item to a world destination (null: nowhere) and calls cbDone when it landed.
    void FlyToTargetTween(const eng::Vec3* to, int count, eng::GameObject* fxContainer, const std::string& color,
                          std::function<void()> cbDone);
    bool FlyToTargetImpl(bool ignoreAnimation, const eng::Vec3* to, int count, const std::string& color,
                         eng::GameObject* fxContainer, std::function<void()> cbDone);
    // The effect an AnimateInfo names for this piece; empty when none.
    std::string EffectName(const AnimateInfo& info, const std::string& color) const;
    void ShowEffect(const AnimateInfo& info, const std::string& color, eng::GameObject* fxContainer, eng::Vec3 at);
    // The removal: the destroy effect, Destroy, then cbReady(true).
    void Finish(eng::GameObject* fxContainer, const std::function<void(bool)>& cbReady);
    // Runs fn after `seconds` on the board's container (stopped with it); at once without one.
    // The call waits in the task's own frame, as it was given.
    template <class F>
    void After(float seconds, F fn);
    // The last hit of a visit: the piece leaves the board, its finish arranged as its kind wants.
    // The visit's CbReady moves into that finish.
    void LeaveBoard(VisitRequest& visit, const std::string& color);
    // The same within a simple bomb's blast in the second-generation presentation: the piece
    // bursts into particles turned away from the blast's centre.
    void BurstAway(const VisitRequest& visit, std::function<void()> finish);

private:
    friend class ChipsField;
    ChipsField* _field = nullptr;
    eng::Engine* _engine = nullptr;
    eng::ObjRef _flyingView;
    size_t _liveIndex = 0;
};

inline bool Chip::TestAffect(const ChipMeta* originMeta, const Config&, bool ignoreVisited) {
    if (!ignoreVisited) {
        if (Visited) return false;
        if (!Meta->Multyvisit) Visited = true;
    }
    if (MatchCountLeft <= 0) return false;
    if (!originMeta) return Meta->DropByExplosion;
    bool direct = false;
    if (Meta->DropDirectly) {
        if (Meta->MustMatchType && Meta != originMeta && !Meta->SameType(*originMeta)) return false;
        if (Meta->MustMatchSubType && !PassColor(*originMeta)) return false;
        direct = true;
    }
    if (Meta->DropByNeighbour) return Meta->MustMatchSubType ? PassColor(*originMeta) : true;
    return direct;
}

inline bool Chip::PassColor(const ChipMeta& origin) const {
    if (Meta->ChangeColor) return ChangebleColor == origin.Subtype;
    if (MultyColor) return PassMultyColor(origin.Subtype);
    return Meta == &origin || Meta->SameSubtype(origin);
}

inline bool Chip::CanMove() const {
    // Holes keep their cell for good, and a piece covering several cells would be torn apart by
    // the cell-by-cell fall.
    if (Meta->Unmovable || Meta->IsBig() || Meta->IsHole()) return false;
    const Chip* bubble = Cell ? Cell->BubbleValue() : nullptr;
    return !(bubble && bubble->Meta->BubbleMoveLocker);
}

inline bool Chip::IsSameMeta(const ChipMeta* originMeta) const {
    if (!originMeta || !Meta->DropDirectly) return false;
    // Pieces of one kind share their catalogue entry: most comparisons end here.
    return Meta == originMeta || (Meta->SameType(*originMeta) && Meta->SameSubtype(*originMeta));
}

}  // namespace m2
