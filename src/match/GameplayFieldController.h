#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ChipMeta.h"
#include "core/UtilsItemMatrix.h"
#include "engine/Camera.h"
#include "engine/RefCounter.h"
#include "engine/Signal.h"
#include "engine/Task.h"
#include "match/Chip.h"
#include "match/ChipAffectInfo.h"
#include "match/ScoreController.h"
#include "presentation/SoundManager.h"

namespace m2 {

class ChipsField;
class Config;
class GameplayUiBridge;
class LevelData;
class LevelMeta;
class MouseController;
class Meta;
class AffectedBombsInfo;

using AffectInfos = std::vector<ChipAffectInfo>;
using ChipList = std::vector<ChipPtr>;
using ChipMatrix = UtilsItemMatrixWrapped<Chip>;
// Called for each cell an explosion pattern passes.
using CellCallback = std::function<void(ChipCell* cell)>;
// Called when the visit of one exploded cell is over: whether it took, and the piece it hit.
using ChipReadyCallback = std::function<void(bool affected, const ChipPtr& chip, ChipCell* cell)>;

// The gameplay engine of a level: taps, the group search and its visits, falls and refill, the
// turn end, bomb assembly, detonations and combinations, the special pieces, the in-level
// boosters and the level-win finale. Every multi-frame step is a frame task owned by
// the board's scene object; one tap's resolution holds LockMouseDown until it is over.
class GameplayFieldController {
public:
    static constexpr int kNoAssembleLimit = 99;
    // The moves of a level played without a move limit: the screen shows the infinite marker and
    // the finale spends kEndlessFinaleMoves of them.
    static constexpr int kInfiniteMoves = 5000;

    GameplayFieldController() = default;
    ~GameplayFieldController();
    GameplayFieldController(const GameplayFieldController&) = delete;
    GameplayFieldController& operator=(const GameplayFieldController&) = delete;

    ChipsField* Field = nullptr;
    m2::Config* Config = nullptr;
    m2::MouseController* MouseController = nullptr;
    std::shared_ptr<m2::LevelData> LevelData;
    std::function<void()> OnMovesCountChange;
    std::function<void()> OnCheckEnd;
    m2::ScoreController ScoreController;
    bool LockMouseDown = false;
    bool LockMouseDownByGuide = false;
    int BombAssembleLimit = kNoAssembleLimit;
    std::function<void(const std::vector<ChipCell*>& affected)> onChipTap;
    // Booster mode: the booster being aimed and the cell chosen for it (none while not chosen).
    std::function<void()> OnBoosterUse;
    std::string BoosterName;
    std::optional<eng::Vec2> BoosterTargetSelected;
    eng::Signal<const std::string&, int> CbExplosionEvent;
    eng::Signal<BombType, eng::Vec3> CbAssemblyEvent;

    // root: the board's scene object, owner of every frame task of the controller.
    void Init(ChipsField& field, m2::MouseController& mouse, m2::Config& config, GameplayUiBridge* ui, eng::GameObject* root);
    // Level start: a fresh play state of the level, the board filled from it.
    void FillByData(const std::shared_ptr<LevelMeta>& levelMeta);
    void OnMouseDown(int x, int y);
    int GetRealWidth() const;
    int GetRealHeight() const;
    // The level's camera: the used part of the board centred and 9.6 units across whatever the
    // screen's shape; every row beyond nine moves it down by half a unit.
    void PlaceCamera(eng::Camera& camera) const;
    GameplayUiBridge* Ui() const { return _ui; }
    eng::GameObject* Root() const { return _root.Get(); }

    // Nothing of the board is moving: input is free, no frame task of the board runs and no
    // tween that ends by itself plays.
    bool IsSettled() const;

    // The assemble limit of a level number by the economy configuration's restrictions: none from
    // Max on, else the last entry that reaches the level.
    static int AssembleLimitForLevel(const Meta& meta, int levelNumber);
    // What the opening levels hold back, applied to the play state just filled: the assemble limit
    // of the level and, up to InifiniteMovesUpTo, endless moves. A level without a number (below 1:
    // a file outside the numbered set) is not restricted.
    void ApplyLevelRestrictions(int levelNumber);

    // ---- a tap ----
    eng::Task ProcessMouseDown(int x, int y);
    eng::Task OnChipClick(int x, int y, ChipPtr selected);
    void MathGetAffectedChips(std::vector<ChipCell*>& result, ChipCell* cell, const ChipMeta* originMeta);
    // The walk of a tap's group from cell. Each piece it reaches that `visits` has not seen
    // (visits.Seen(cell, chip)) is tested (visits.Test(cell, chip, originMeta): TestAffect, which
    // marks it seen unless it takes many visits); one that a pass of originMeta affects and no
    // cover locks is taken (taken(cell, whether it is of the tapped kind)); the walk spreads from
    // a taken piece of the tapped kind to the cells above, left of, below and right of it, each
    // walked to its end before the next. `stack` is the walk's room.
    template <class Visits, class Taken>
    static void WalkGroup(ChipCell* cell, const ChipMeta* originMeta, std::vector<ChipCell*>& stack, Visits& visits, Taken& taken);
    // The bombs a tap on the bomb at cell sets off with it: those touching it, above, left, below
    // and right, and on from each, that `visits` has not seen (visits.Seen(cell, chip)); each one
    // gathered is marked seen (visits.See(cell, chip)). No cover may lock them.
    template <class Visits>
    static void GatherBombs(std::vector<ChipCell*>& list, ChipCell* cell, Visits& visits);
    // The pieces' own visit marks, as a tap's walks keep them.
    struct PieceMarks {
        static bool Seen(const ChipCell&, const Chip& chip) { return chip.Visited; }
        static void See(const ChipCell&, Chip& chip) { chip.Visited = true; }
    };
    // The visits of a tap's group walk as the pieces' own marks keep them.
    struct MarkedVisits : PieceMarks {
        explicit MarkedVisits(const m2::Config& config) : Config(config) {}
        const m2::Config& Config;
        bool Test(const ChipCell&, Chip& chip, const ChipMeta* originMeta) const { return chip.TestAffect(originMeta, Config); }
    };
    eng::Task ProcessVisitAllOnChipClick(std::shared_ptr<AffectInfos> infos, eng::Vec3 center, bool animateForAddBomb);
    // One piece of the group: all of it happens at once, in the tap's frame.
    void ProcessVisitOnChipClick(const ChipPtr& chip, eng::Vec3 center, const ChipMeta* originMeta, bool animateForAddBomb,
                                 const std::shared_ptr<eng::RefCounter>& counter);
    void ProcessVisitBubble(const ChipPtr& bubble, eng::Vec3 center, const ChipMeta* originMeta, bool animateForAddBomb,
                            const std::shared_ptr<eng::RefCounter>& counter);

    // ---- shared helpers ----
    // A piece's visit on this board: the request with the play and the effects' container filled in.
    VisitRequest OnThisBoard(VisitRequest visit);
    eng::TaskRef Delay(float delay, std::function<void()> cbDone);
    static float CalcDelay(const ChipCell& selected, const ChipCell& target);
    static void ForEachMatrixCell(int w, int h, const std::function<void(int x, int y)>& cb);
    static bool InRange(int val, int min, int max) { return min <= val && val <= max; }
    static bool IsChipLockedByBubble(const ChipCell* cell) {
        const Chip* bubble = cell ? cell->BubbleValue() : nullptr;
        return bubble && bubble->Meta->BubbleLocker;
    }
    static ChipPtr GetBubbleChip(ChipCell* bubbleCell, bool neighbourOnly);
    void AddAffectedBlockers(std::vector<ChipCell*>& list, ChipCell* cell, const ChipMeta* originMeta);
    static AffectInfos MakeAffectInfos(const std::vector<ChipCell*>& cells, const ChipMeta* originMeta);
    static int DirectDroppedCount(const std::vector<ChipCell*>& cells);
    void ClearFlagVisited();
    void ClearFlagAffected();

    // ---- falls and refill ----
    eng::Task MoveDown(float delay);
    eng::Task MoveDownExistanceChips();
    // Returns how long the new pieces take to land.
    float GenerateNewChipsAndMoveDown();
    void GenerateChip(ChipCell* cell);
    static ChipCell* FindFirstBottomEmptyCell(ChipCell* from);
    static ChipCell* LastBottomHole(ChipCell* hole);
    static ChipCell* FindFirstUpperCellWithChip(ChipCell* cell);
    static void TweenMoveDown(ChipCell* to, float distance, float duration);

    // ---- turn end ----
    void UpdateMovesCount();
    // infos: the affect records of a group tap; null after a bomb, a booster or the finale.
    eng::Task ProcessOnEachFrame(std::shared_ptr<AffectInfos> infos);
    eng::Task CheckAndReshuffle(int depth = 0);
    eng::Task ProcessReshuffle(bool withAvatar);
    void Shuffle(std::vector<ChipPtr>& list);
    void UpdateChipIcons();
    void GetLinkedChips(std::vector<ChipCell*>& result, ChipCell* cell, const ChipMeta* originMeta);

    // ---- bomb assembly ----
    bool AddBomb(int directChipsCount, const ChipMeta& selectedMeta, int x, int y);
    bool AddBombImpl(int directChipsCount, const std::string& color, int x, int y);
    // A bomb of a kind ("bomb", "rocket", "disco") on a random plain piece.
    bool AddBomb(const std::string& bombId);
    std::vector<std::string> GenerateBombIds(const std::vector<std::string>& bombIds, const std::vector<ChipCell*>& cells);
    eng::Task ReplaceChipsByBomb(std::vector<ChipCell*> cells, std::vector<std::string> ids, ChipCell* centre,
                                 std::shared_ptr<std::vector<ChipPtr>> bombsList);
    void AddConnectedBombs(std::vector<ChipCell*>& list, ChipCell* cell);

    // ---- special pieces ----
    eng::Task ProcessMonkey();
    eng::Task ProcessLinkedBlock();
    eng::Task ProcessOnDropAdd();
    eng::Task ProcessDuckOnFrame();
    eng::Task AddJelly(std::shared_ptr<AffectInfos> affected);
    eng::Task ProcessVisitAllSpecialChips(AffectInfos infos);
    eng::Task ProcessVisitSpecialChip(ChipPtr piece, eng::Vec3 centre, float delay, std::function<void()> callback);

    // ---- detonations ----
    // Every cell of the pattern of `id` around the centre; bombMeta is the exploding bomb's entry
    // (null for a booster's explosion).
    void ForEachByExplosion(ChipMatrix& matrix, const std::string& id, const ChipMeta* bombMeta, ChipCell* centre,
                            const CellCallback& callback);
    void ForEachByBomb(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback);
    void ForEachByBombBomb(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback);
    void ForEachByVRocket(ChipMatrix& matrix, ChipCell* centre, bool doShowFx, const CellCallback& callback);
    void ForEachByHRocket(ChipMatrix& matrix, ChipCell* centre, bool doShowFx, const CellCallback& callback);
    void ForEachByRocketRocket(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback);
    void ForEachByBombRocket(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback);
    // The pieces of a colour not under a locker or a cloud, and the centre cell; a null centre
    // leaves only the colour test.
    void ForEachByDisco(ChipCell* centre, const std::string& color, const CellCallback& callback);
    static void CheckAndCall(ChipMatrix& matrix, int x, int y, const CellCallback& callback);
    // Whether a ray goes on past (x, y): a piece that blocks rockets stops it and is not hit.
    static bool CheckAndCallBlockRocket(ChipMatrix& matrix, int x, int y, const CellCallback& callback);
    // The cells an explosion actually affects; the caller clears the Visited flags first.
    void MathGetExplosionAffectedChips(std::vector<ChipCell*>& res, const std::string& id, const ChipMeta* bombMeta,
                                       ChipCell* centre);
    // One explosion and the cascades it sets off, all on the same counter; bomb may be null.
    eng::Task BombCascadeExplosion(std::string id, ChipPtr bomb, ChipCell* centre, std::shared_ptr<eng::RefCounter> counter);
    eng::Task ProcessVisitAllOnExplosion(std::vector<ChipCell*> cells, ChipCell* centre, bool isSimpleBomb,
                                         ChipReadyCallback onChipReady);
    eng::Task ProcessVisitCellOnExplosion(ChipCell* cell, eng::Vec3 centre, float delay, std::shared_ptr<eng::RefCounter> counter,
                                          bool isSimpleBomb, std::shared_ptr<const ChipReadyCallback> onChipReady);
    // The tap on a bomb: touching bombs combine, then the explosion and the turn end.
    eng::Task OnBombClick(int x, int y, ChipPtr selected);
    void AnimateBomb(eng::Vec3 position, float scale);
    void AnimateBigBomb(eng::Vec3 position, float scale);
    void AnimateRocket(eng::Vec3 position, bool horizontal, int dist1 = 15, int dist2 = 15, bool hasStartFx = true);
    // A colour bomb's bolts, from the bomb to each piece it takes, each ending in a flash.
    void AnimateDiscoStrike(eng::Vec3 from, const std::vector<eng::Vec3>& targets, const std::string& color);

    // ---- combinations ----
    eng::Task WaitAnimateBombConnection(AffectInfos infos, eng::Vec3 centre);
    // The introduction a combination plays before it goes off.
    eng::Task AnimateComboIntro(const AffectedBombsInfo& info, ChipCell* cell, eng::Vec3 tappedPosition);
    eng::Task AnimateComboEffect(eng::GameObject* effect, ChipCell* cell, std::string skin);
    eng::Task AnimateComboEffectWithCue(eng::GameObject* effect, ChipCell* cell, std::string skin, BombType kind,
                                        std::function<void()> cue);
    eng::Task AnimateDiscoBomb(eng::GameObject* effect, ChipCell* cell, std::string color, BombType kind);
    eng::Task DiscoRaysToColor(eng::Vec3 from, std::string color);
    eng::Task DiscoRaysToColorOrig(eng::Vec3 from, std::string color);
    eng::Task DiscoRaysToColorThenFade(eng::Vec3 from, std::string color, float linger);
    eng::Task DestroyAllRays(std::vector<eng::ObjRef> rays, float delay);
    // Every piece of the disco's colour becomes one of `ids`, and they all go off in a wave.
    eng::Task ProcessMegaDiscoBomb(const ChipMeta* discoMeta, std::vector<std::string> ids, ChipCell* centre, std::string name);
    // The whole board is visited from the centre; bombs on it go without going off.
    eng::Task ProcessDiscoDiscoBomb(ChipCell* centre);

    // ---- in-level boosters ----
    static constexpr const char* kBoosterSingle = "booster_single";
    static constexpr const char* kBoosterVertical = "booster_vertical";
    static constexpr const char* kBoosterHorizontal = "booster_horizontal";
    static constexpr const char* kBoosterRandomize = "booster_randomize";
    // The booster bar slot of a booster name; -1 for an unknown name.
    static int BoosterIndex(const std::string& name);
    // From now on a press on the board chooses the booster's cell instead of playing a move.
    void WaitBoosterTarget();
    void OnBoosterMouseDown(int x, int y);
    void DisableBoosterMode();
    eng::Task ProcessBooster(std::string name, int index, int x, int y);
    eng::Task ProcessBoosterDropOne(ChipPtr piece);
    eng::Task ProcessBoosterRocketV(int x, int y, int index, std::string id);
    eng::Task ProcessBoosterRocketH(int x, int y, int index, std::string id);
    eng::Task StartBoosterAvatar(int slot, std::shared_ptr<bool> done);
    eng::Task SettleAfterBooster(std::shared_ptr<bool> avatarDone);

    // ---- level-win finale ----
    // Moves above this count are endless; the finale counts them as kEndlessFinaleMoves.
    static constexpr int kEndlessMoves = 1000;
    static constexpr int kEndlessFinaleMoves = 5;
    // Every bomb on the chip layer, in board order.
    ChipList GetBombsOnField() const;
    // The finale of a won level: the moves left become rockets, then every bomb goes off. Does
    // nothing with no move left and no bomb on the board.
    eng::Task ProcessLevelWinFinale();
    eng::Task ProcessBombsOnLevelWin(int count, ChipList bombsOnField);
    eng::Task MovesToBombsReplace(std::vector<ChipCell*> cells, std::shared_ptr<ChipList> bombsList);
    eng::Task BobmsExplosionOnEnd(std::shared_ptr<ChipList> bombsList);
    // The board's pieces turn once, column after column (the Tests presentation only).
    eng::Task ShowWave();
    void Shuffle(std::vector<ChipCell*>& list);

    eng::TaskRef StartTask(eng::Task task);
    // Stops whatever the board still has running (a turn, a booster): its level is over.
    void StopTasks();
    static void PlaySound(std::string SoundManager::*clip);

private:
    eng::Task ReplaceOneByBomb(ChipCell* cell, std::string id, std::shared_ptr<std::vector<ChipPtr>> bombsList,
                               std::shared_ptr<int> pending);
    static bool NoBottomCells(const ChipCell* cell);
    static ChipAffectInfo AffectInfoOf(ChipCell* cell, const ChipMeta* originMeta);
    // One rocket's ray from (x, y) stepping by (dx, dy) to its bound; returns the coordinate on
    // its axis where it ended (the blocking cell, or one past the bound).
    static int Ray(ChipMatrix& matrix, int x, int y, int dx, int dy, const CellCallback& callback);
    eng::Task DelayedCascade(ChipPtr bomb, float delay, std::shared_ptr<eng::RefCounter> counter);
    eng::Task FlyFinaleTrail(ChipCell* cell, std::string id, eng::Vec3 from, std::shared_ptr<ChipList> bombsList,
                             std::shared_ptr<eng::RefCounter> pending);
    eng::Task DelayedDiscoFx(eng::Vec3 position);

    GameplayUiBridge* _ui = nullptr;
    eng::ObjRef _root;
    std::vector<float> _columnStart;  // refill scratch, kept between turns
    std::vector<ChipCell*> _walk;  // the group walk's room, kept between taps
};

template <class Visits, class Taken>
void GameplayFieldController::WalkGroup(ChipCell* cell, const ChipMeta* originMeta, std::vector<ChipCell*>& stack,
                                        Visits& visits, Taken& taken) {
    // The cell above is walked next; the others wait on the stack, the cell left on top.
    stack.clear();
    for (;;) {
        if (Chip* chip = cell ? cell->Value : nullptr; chip && !visits.Seen(*cell, *chip) && !chip->IsMarkedAsDestroyed()) {
            if (visits.Test(*cell, *chip, originMeta) && !IsChipLockedByBubble(cell)) {
                // A blocker next to the group is hit, but the group does not spread through it.
                const bool sameKind = chip->IsSameMeta(originMeta);
                taken(cell, sameKind);
                if (sameKind) {
                    if (cell->Right) stack.push_back(cell->Right);
                    if (cell->Bottom) stack.push_back(cell->Bottom);
                    if (cell->Left) stack.push_back(cell->Left);
                    cell = cell->Top;
                    continue;
                }
            }
        }
        if (stack.empty()) return;
        cell = stack.back();
        stack.pop_back();
    }
}

template <class Visits>
void GameplayFieldController::GatherBombs(std::vector<ChipCell*>& list, ChipCell* cell, Visits& visits) {
    if (!cell || !cell->Value || visits.Seen(*cell, *cell->Value) || !cell->Value->Meta->IsBomb() || cell->HasBubbleLocker()) return;
    visits.See(*cell, *cell->Value);
    list.push_back(cell);
    GatherBombs(list, cell->Top, visits);
    GatherBombs(list, cell->Left, visits);
    GatherBombs(list, cell->Bottom, visits);
    GatherBombs(list, cell->Right, visits);
}

}  // namespace m2
