#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ChipMeta.h"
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

using AffectInfos = std::vector<ChipAffectInfo>;

// The gameplay engine of a level: taps, the group search and its visits, falls and refill, the
// turn end, bomb assembly and the special pieces. Every multi-frame step is a frame task owned by
// the board's scene object; one tap's resolution holds LockMouseDown until it is over.
class GameplayFieldController {
public:
    static constexpr int kNoAssembleLimit = 99;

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

    // The assemble limit of a level number by the economy configuration's restrictions.
    static int AssembleLimitForLevel(const Meta& meta, int levelNumber);

    // ---- a tap ----
    eng::Task ProcessMouseDown(int x, int y);
    eng::Task OnChipClick(int x, int y, ChipPtr selected);
    void MathGetAffectedChips(std::vector<ChipCell*>& result, ChipCell* cell, const ChipMeta* originMeta);
    eng::Task ProcessVisitAllOnChipClick(std::shared_ptr<AffectInfos> infos, eng::Vec3 center, bool animateForAddBomb);
    eng::Task ProcessVisitOnChipClick(ChipPtr chip, eng::Vec3 center, const ChipMeta* originMeta, bool animateForAddBomb,
                                      float delay, std::shared_ptr<eng::RefCounter> counter);
    void ProcessVisitBubble(const ChipPtr& bubble, eng::Vec3 center, const ChipMeta* originMeta, bool animateForAddBomb,
                            const std::shared_ptr<eng::RefCounter>& counter);

    // ---- shared helpers ----
    eng::TaskRef Delay(float delay, std::function<void()> cbDone);
    static float CalcDelay(const ChipCell& selected, const ChipCell& target);
    static void ForEachMatrixCell(int w, int h, const std::function<void(int x, int y)>& cb);
    static bool InRange(int val, int min, int max) { return min <= val && val <= max; }
    static bool IsChipLockedByBubble(const ChipCell* cell);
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

    eng::TaskRef StartTask(eng::Task task);
    static void PlaySound(std::string SoundManager::*clip);

private:
    eng::Task ReplaceOneByBomb(ChipCell* cell, std::string id, std::shared_ptr<std::vector<ChipPtr>> bombsList,
                               std::shared_ptr<int> pending);
    static bool NoBottomCells(const ChipCell* cell);
    static ChipAffectInfo AffectInfoOf(ChipCell* cell, const ChipMeta* originMeta);
    void StopTasks();

    GameplayUiBridge* _ui = nullptr;
    eng::ObjRef _root;
    std::vector<float> _columnStart;  // refill scratch, kept between turns
};

}  // namespace m2
