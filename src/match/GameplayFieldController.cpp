// Set-up, the tap and its group visits, and the helpers the other steps share.
#include "match/GameplayFieldController.h"

#include <algorithm>
#include <cstdlib>

#include "core/Config.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "core/Meta.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/BombTypeUtil.h"
#include "match/ChipsField.h"
#include "match/GameplayUiBridge.h"
#include "match/MouseController.h"
#include "match/TestTool.h"

namespace m2 {

// Tasks are stopped first because their coroutines use this controller. The test hook is cleared
// only while it still points here, so a controller that registered later keeps its place. The
// mouse callback captured this object and has to go too, which means the mouse controller must
// still exist at this point.
GameplayFieldController::~GameplayFieldController() {
    StopTasks();
    if (TestVars* vars = TestVars::Instance(); vars && vars->Gameplay == this) vars->Gameplay = nullptr;
    if (MouseController) MouseController->OnMouseDown = nullptr;
}

// Keeps plain pointers to the field, mouse and config without owning them, so they must outlive
// their use here. The root is held as a reference that can turn up empty, and the code looks it up
// again each time. Must run before the first FillByData.
void GameplayFieldController::Init(ChipsField& field, m2::MouseController& mouse, m2::Config& config, GameplayUiBridge* ui,
                                   eng::GameObject* root) {
    Field = &field;
    MouseController = &mouse;
    Config = &config;
    _ui = ui;
    _root = root ? root->Ref() : eng::ObjRef{};
    ScoreController.Init(ui);
    mouse.OnMouseDown = [this](int x, int y) { OnMouseDown(x, y); };
    if (TestVars* vars = TestVars::Instance()) vars->Gameplay = this;
}

void GameplayFieldController::StopTasks() {
    if (eng::GameObject* root = _root.Get()) root->GetEngine().Tasks().StopOwnedBy(root);
}

// Ties the task to the root object, which is how StopTasks finds it again. Without a root the task
// is dropped and an empty reference comes back.
eng::TaskRef GameplayFieldController::StartTask(eng::Task task) {
    eng::GameObject* root = _root.Get();
    if (!root) return {};
    return root->GetEngine().Tasks().Start(root, std::move(task));
}

// The clip is named by a member pointer and read from whichever sound manager exists at the call;
// with none, nothing plays.
void GameplayFieldController::PlaySound(std::string SoundManager::*clip) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayFx(sm->*clip);
}

void GameplayFieldController::FillByData(const std::shared_ptr<LevelMeta>& levelMeta) {
    // Whatever the last level still had running belongs to a board that is about to go.
    StopTasks();
    // A tap stopped halfway never reaches its own unlock at the end of ProcessMouseDown, so the
    // lock is released here.
    LockMouseDown = false;
    LevelData = levelMeta->CreateUserData(*Config);
    // Has to come before the field is filled, since the pieces are created from the ids in this
    // data.
    LevelData->ReplaceAny();
    Field->FillByData(LevelData);
    ScoreController.OnLevelStart(LevelData->Targets);
    UpdateChipIcons();
}

void GameplayFieldController::OnMouseDown(int x, int y) {
    // A running tap and the guide hold separate locks, so one ending does not lift the other.
    if (LockMouseDown || LockMouseDownByGuide || !Field || !Field->IsInBounds(x, y)) return;
    StartTask(ProcessMouseDown(x, y));
}

int GameplayFieldController::GetRealWidth() const { return LevelData->GetRealWidth(); }
int GameplayFieldController::GetRealHeight() const { return LevelData->GetRealHeight(); }

void GameplayFieldController::PlaceCamera(eng::Camera& camera) const {
    // Scaling by height over width keeps the same number of cells across on every screen shape. A
    // 1080 by 1920 screen gives 4.8 * 1920 / 1080, about 8.53.
    camera.OrthographicSize = 4.8f * camera.ScreenSize.y / camera.ScreenSize.x;
    // Centred on the columns, and moved half a cell down for each row beyond nine: 9 columns and
    // 11 rows give x 4.5 and y -5.15.
    camera.Position = {GetRealWidth() * 0.5f, -4.15f - (GetRealHeight() - 9) * 0.5f, -10};
}

bool GameplayFieldController::IsSettled() const {
    eng::GameObject* root = _root.Get();
    if (!root) return !LockMouseDown;
    eng::Engine& e = root->GetEngine();
    // Endless tweens are left out of the test, otherwise an idle animation would keep the board
    // unsettled for good.
    return !LockMouseDown && !e.Tasks().AnyRunningUnder(root) && !e.Tweens().AnyFiniteRunning();
}

// The loop runs on after a match, so the last entry that covers the level wins. With entries (upTo
// 10, limit 5) and then (upTo 5, limit 4), level 8 gets 5 and level 3 gets 4. Levels below 1 or
// from Max on have no limit.
int GameplayFieldController::AssembleLimitForLevel(const Meta& meta, int levelNumber) {
    const Restrictions& r = meta.Restrictions;
    if (levelNumber < 1 || levelNumber >= r.Max) return kNoAssembleLimit;
    int limit = kNoAssembleLimit;
    for (const auto& entry : r.AssembleLimits)
        if (entry.upTo >= levelNumber) limit = entry.limit;
    return limit;
}

// Call after FillByData: it writes into the LevelData made there, and the next fill replaces that
// object along with its move count.
void GameplayFieldController::ApplyLevelRestrictions(int levelNumber) {
    const Restrictions& r = Config->Meta.Restrictions;
    const int filledWith = BombAssembleLimit;
    BombAssembleLimit = AssembleLimitForLevel(Config->Meta, levelNumber);
    // The fill drew the groups' hints with the limit the last level left.
    if (BombAssembleLimit != filledWith) UpdateChipIcons();
    if (levelNumber >= 1 && levelNumber < r.Max && r.InifiniteMovesUpTo >= levelNumber) LevelData->RestrictionValue = kInfiniteMoves;
}

eng::Task GameplayFieldController::ProcessMouseDown(int x, int y) {
    ChipCell* cell = Field->GetCell(x, y);
    if (!cell || !cell->Value || cell->Value->Meta->IsHole()) co_return;
    // Shared ownership keeps the piece valid across the waits below, even after it is destroyed on
    // the board.
    ChipPtr piece = cell->Value->shared_from_this();
    if (!piece->Meta->DropDirectly || IsChipLockedByBubble(cell)) {
        PlaySound(&SoundManager::lvl_not_alowed);
        if (piece->Meta->IsChip()) piece->OnOoops();
        co_return;
    }
    // Set before the first wait, so no second tap can start meanwhile, and released only after
    // OnCheckEnd, so taps are also ignored while the end of the level is checked.
    LockMouseDown = true;
    if (_ui) _ui->SetBoostersPaused(true);
    if (piece->Meta->IsBomb()) co_await OnBombClick(x, y, piece);
    else co_await OnChipClick(x, y, piece);
    if (_ui) _ui->SetBoostersPaused(false);
    if (OnCheckEnd) OnCheckEnd();
    LockMouseDown = false;
}

eng::Task GameplayFieldController::OnChipClick(int x, int y, ChipPtr selected) {
    std::vector<ChipCell*> affected;
    ClearFlagAffected();
    ClearFlagVisited();
    MathGetAffectedChips(affected, selected->Cell, selected->Meta);
    // Only pieces that drop directly count towards the group. Four chips with two blockers that do
    // not drop directly count as 4: a match, but no bomb. A count of 1 is refused without spending
    // a move.
    const int count = DirectDroppedCount(affected);
    if (count <= 1) {
        PlaySound(&SoundManager::lvl_not_alowed);
        selected->OnOoops();
        co_return;
    }
    // The move is spent before anything is removed.
    UpdateMovesCount();
    // The cap affects the sound, the assembly event and the bomb, not the hits: with 7 chips and a
    // limit of 5, all 7 are visited but the bomb is that of a group of 5.
    const int capped = std::min(count, BombAssembleLimit);
    const ChipMeta* tapped = selected->Meta;
    // Recorded before the visits, because a hit can change the remaining count and empty the cell.
    // The cell position and the centre below are read early for the same reason.
    auto infos = std::make_shared<AffectInfos>(MakeAffectInfos(affected, tapped));
    PlaySound(capped < 5 ? &SoundManager::lvl_match : &SoundManager::lvl_bomb_assemble);
    CbAssemblyEvent(BombTypeUtil::ChipsCountToBombType(capped), selected->Cell->Position);
    const eng::Vec3 center = selected->GetCenter();
    const bool assemble = capped > 4;
    co_await ProcessVisitAllOnChipClick(infos, center, assemble);
    // The visits have just emptied the tapped cell: a large group leaves its bomb there.
    AddBomb(capped, *tapped, x, y);
    co_await MoveDown(0);
    co_await ProcessOnEachFrame(infos);
    // The callback receives cells, not the pieces that were hit; by now a cell may be empty or
    // hold another piece, such as the new bomb.
    if (onChipTap) onChipTap(affected);
}

// Appends to the result without clearing it. The walk relies on the marks of earlier walks having
// been wiped, so callers clear both flags first.
void GameplayFieldController::MathGetAffectedChips(std::vector<ChipCell*>& result, ChipCell* cell, const ChipMeta* originMeta) {
    auto taken = [&result](ChipCell* c, bool) { result.push_back(c); };
    MarkedVisits visits{*Config};
    WalkGroup(cell, originMeta, _walk, visits, taken);
}

// Every visit raises the shared counter and lowers it through its ready callback; the wait ends
// when all have reported. The list is taken by value so that this coroutine keeps it alive while
// suspended.
eng::Task GameplayFieldController::ProcessVisitAllOnChipClick(std::shared_ptr<AffectInfos> infos, eng::Vec3 center,
                                                              bool animateForAddBomb) {
    auto counter = eng::RefCounter::Make();
    // All the hits of the tap land in this frame, in order. Each is on its own: one that fails
    // is logged as a frame task's failure would be, and the others still land.
    for (const auto& info : *infos) {
        eng::GameObject* root = _root.Get();
        if (!root) continue;
        try {
            ProcessVisitOnChipClick(info.Chip, center, info.OriginMeta, animateForAddBomb, counter);
        } catch (const std::exception& e) {
            eng::Log::Exception(e.what(), "in a frame task of " + root->Path());
        } catch (...) {
            eng::Log::Exception("unknown exception", "in a frame task of " + root->Path());
        }
    }
    // At least one frame passes even when every visit reports back at once.
    co_await eng::NextFrame();
    co_await eng::Until([&counter] { return counter->Value == 0; });
}

void GameplayFieldController::ProcessVisitOnChipClick(const ChipPtr& chip, eng::Vec3 center, const ChipMeta* originMeta,
                                                      bool animateForAddBomb, const std::shared_ptr<eng::RefCounter>& counter) {
    // Raised before the visit, which may call back immediately. A chip that also pops one bubble
    // brings the count to 2, and both must report before the tap goes on.
    counter->Inc();
    auto ready = [counter](bool) { counter->Dec(); };
    const bool ok = chip->PROCESS_VISIT(
        OnThisBoard({.OriginMeta = originMeta, .AnimateForAddBomb = animateForAddBomb, .FlyToPos = center, .CbReady = ready}));
    if (!ok || !chip->CanDrop()) return;
    ChipCell* cell = chip->Cell;
    if (!cell) return;
    // Looked up before any of them is hit: a removed chip pops the bubbles beside it that react
    // to neighbours and whatever covers its own cell.
    const ChipPtr bubbles[] = {
        GetBubbleChip(cell->LeftBubbleCell(), true), GetBubbleChip(cell->RightBubbleCell(), true),
        GetBubbleChip(cell->TopBubbleCell(), true),  GetBubbleChip(cell->BottomBubbleCell(), true),
        GetBubbleChip(cell->BubbleCell, false),
    };
    // The hit piece's own entry is passed as the origin, not the tapped one. ProcessVisitBubble
    // ignores origins that are not chips, so a blocker in the group pops no bubbles.
    for (const ChipPtr& bubble : bubbles) ProcessVisitBubble(bubble, center, chip->Meta, false, counter);
}

void GameplayFieldController::ProcessVisitBubble(const ChipPtr& bubble, eng::Vec3 center, const ChipMeta* originMeta,
                                                 bool animateForAddBomb, const std::shared_ptr<eng::RefCounter>& counter) {
    // Rejected bubbles return before the counter is raised, so they cannot hold up the wait.
    if (!bubble || !originMeta || !originMeta->IsChip() || !bubble->TestAffect(originMeta, *Config)) return;
    counter->Inc();
    auto ready = [counter](bool) { counter->Dec(); };
    bubble->PROCESS_VISIT(
        OnThisBoard({.OriginMeta = originMeta, .AnimateForAddBomb = animateForAddBomb, .FlyToPos = center, .CbReady = ready}));
}

// Takes the request by value and fills in only what is common to the board, leaving the caller's
// origin, target and callback as they were.
VisitRequest GameplayFieldController::OnThisBoard(VisitRequest visit) {
    visit.Config = Config;
    visit.Level = LevelData.get();
    visit.Score = &ScoreController;
    visit.FxContainer = Field->FxContainer;
    return visit;
}

// Without a root the callback is dropped, not run, so nothing may depend on it once the scene
// object is gone.
eng::TaskRef GameplayFieldController::Delay(float delay, std::function<void()> cbDone) {
    eng::GameObject* root = _root.Get();
    if (!root) return {};
    return eng::DelayCall(root, delay, std::move(cbDone));
}

// Distance is the larger of the two axis offsets, so cells on one square ring share a delay. From
// (2, 3) to (5, 4) it is 3 steps, or 0.15 outside tests.
float GameplayFieldController::CalcDelay(const ChipCell& selected, const ChipCell& target) {
    const int d = std::max(std::abs(selected.x - target.x), std::abs(selected.y - target.y));
    const float step = GameMode::IsTests() ? TestTool::Current().BombExplosionCascadDelay : 0.05f;
    return static_cast<float>(d) * step;
}

void GameplayFieldController::ForEachMatrixCell(int w, int h, const std::function<void(int x, int y)>& cb) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cb(x, y);
}

// Bubbles beside a hit must react to neighbours; the one covering the cell itself is asked for
// without that condition.
ChipPtr GameplayFieldController::GetBubbleChip(ChipCell* bubbleCell, bool neighbourOnly) {
    if (!bubbleCell || !bubbleCell->Value) return nullptr;
    Chip* piece = bubbleCell->Value;
    if (neighbourOnly && !piece->Meta->DropByNeighbour) return nullptr;
    return piece->shared_from_this();
}

// Tests the Visited flag but does not set it, so the caller must mark the piece or the same cell
// can be added twice.
void GameplayFieldController::AddAffectedBlockers(std::vector<ChipCell*>& list, ChipCell* cell, const ChipMeta* originMeta) {
    if (!cell || !cell->Value) return;
    Chip* piece = cell->Value;
    if (piece->Visited || piece->IsMarkedAsDestroyed() || piece->Meta->IsChip() || piece->Meta->IsBomb()) return;
    if (!piece->TestAffect(originMeta, *Config) || IsChipLockedByBubble(cell)) return;
    list.push_back(cell);
}

// An empty cell gives a null piece and a count of 0, but the cell pointer itself must not be null.
ChipAffectInfo GameplayFieldController::AffectInfoOf(ChipCell* cell, const ChipMeta* originMeta) {
    ChipAffectInfo info;
    info.Chip = cell->Value ? cell->Value->shared_from_this() : nullptr;
    info.ChipMatchCountLeft = cell->Value ? cell->Value->MatchCountLeft : 0;
    info.Cell = cell;
    info.x = cell->x;
    info.y = cell->y;
    info.OriginMeta = originMeta;
    return info;
}

// One record per cell in the given order, which is also the order in which the hits land.
AffectInfos GameplayFieldController::MakeAffectInfos(const std::vector<ChipCell*>& cells, const ChipMeta* originMeta) {
    AffectInfos infos;
    infos.reserve(cells.size());
    for (ChipCell* cell : cells) infos.push_back(AffectInfoOf(cell, originMeta));
    return infos;
}

int GameplayFieldController::DirectDroppedCount(const std::vector<ChipCell*>& cells) {
    int n = 0;
    for (const ChipCell* cell : cells)
        if (cell->Value && cell->Value->Meta->DropDirectly) ++n;
    return n;
}

// Covers both layers, since bubbles carry their own flags; a layer that does not exist yet is
// skipped.
void GameplayFieldController::ClearFlagVisited() {
    for (ChipMatrix* m : {Field->GetMatrix(), Field->GetBubbleMatrix()})
        if (m)
            for (auto& row : m->List)
                for (auto& c : row.List)
                    if (c.Value) c.Value->Visited = false;
}

void GameplayFieldController::ClearFlagAffected() {
    for (ChipMatrix* m : {Field->GetMatrix(), Field->GetBubbleMatrix()})
        if (m)
            for (auto& row : m->List)
                for (auto& c : row.List)
                    if (c.Value) c.Value->Affected = false;
}

}  // namespace m2
