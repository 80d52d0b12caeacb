// The level-win finale: the moves left fly from the moves counter into the board as rockets,
// then every bomb on the board goes off; and the board wave of the end of a level.
#include <algorithm>

#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/GameplayUiBridge.h"
#include "match/TestTool.h"
#include "presentation/FxMap.h"

namespace m2 {
namespace {

// Length of one trail's flight in seconds. MovesToBombsReplace waits the same time before it looks
// at the landing counter, so a change here moves both.
constexpr float kTrailFlight = 0.5f;
constexpr float kTestsTrailGap = 0.01f;
constexpr float kTestsAfterTrails = 0.7f;
constexpr float kAfterDetonations = 0.4f;
constexpr float kWaveStep = 0.05f;
constexpr float kWaveTurn = 0.6f;

}  // namespace

// Collects each bomb once: a piece spanning several cells is taken only from the cell its own Cell
// points to. The result holds shared pointers, so the bombs outlive later changes to the board.
// Without a field or matrix the list is empty.
ChipList GameplayFieldController::GetBombsOnField() const {
    ChipList bombs;
    if (ChipMatrix* m = Field ? Field->GetMatrix() : nullptr)
        for (auto& row : m->List)
            for (auto& cell : row.List)
                if (cell.IsBomb() && cell.Value->Cell == &cell) bombs.push_back(cell.Value->shared_from_this());
    return bombs;
}

// Swaps each position with a random one from itself to the end, so a list of four takes three
// draws. The draws come from the level's generator, so adding or dropping one shifts the random
// results after it.
void GameplayFieldController::Shuffle(std::vector<ChipCell*>& list) {
    eng::Random& random = LevelData->Rand();
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) std::swap(list[i], list[random.Range(i, n)]);
}

eng::Task GameplayFieldController::ProcessLevelWinFinale() {
    ChipList bombs = GetBombsOnField();
    int moves = LevelData->RestrictionValue;
    if (moves <= 0 && bombs.empty()) co_return;
    // An endless-move level gives a fixed handful of rockets.
    if (moves > kEndlessMoves) moves = kEndlessFinaleMoves;
    // Bombs alone are enough to get here, so moves may be zero or less; the finale then makes no
    // rockets and only detonates.
    co_await ProcessBombsOnLevelWin(std::max(moves, 0), std::move(bombs));
}

// Runs in strict order: rockets replace chips, everything in the list detonates, then the board
// falls. The earlier mouse lock is put back rather than cleared, so a lock the caller had set
// survives.
eng::Task GameplayFieldController::ProcessBombsOnLevelWin(int count, ChipList bombsOnField) {
    const bool wasLocked = LockMouseDown;
    LockMouseDown = true;
    std::vector<ChipCell*> candidates = Field->FindAllChips();
    Shuffle(candidates);
    // Cutting a shuffled list gives a random choice without repeats. With 5 moves and 30 chips, 5
    // cells become rockets; with 20 moves and 12 chips, only 12 do.
    if (static_cast<int>(candidates.size()) > count) candidates.resize(std::max(count, 0));
    // Shared because the flight tasks append their rockets to this same list while this task
    // waits.
    auto bombs = std::make_shared<ChipList>(std::move(bombsOnField));
    if (GameMode::IsTests()) {
        const ChipList again = GetBombsOnField();
        bombs->insert(bombs->end(), again.begin(), again.end());
    }
    co_await MovesToBombsReplace(std::move(candidates), bombs);
    co_await BobmsExplosionOnEnd(bombs);
    LockMouseDown = wasLocked;
    co_await MoveDown(0);
}

eng::Task GameplayFieldController::MovesToBombsReplace(std::vector<ChipCell*> cells, std::shared_ptr<ChipList> bombsList) {
    const std::vector<std::string> kinds = {"vrocket", "hrocket"};
    const std::vector<std::string> ids = GenerateBombIds(kinds, cells);
    eng::Vec3 from{};
    if (!_ui || !_ui->FinaleTrailStart(from)) {
        eng::GameObject* chips = Field->ChipsContainer();
        // Without a screen the trails start above the middle of the board.
        from = chips ? chips->TransformPoint({static_cast<float>(Field->Width()) * 0.5f, 2, 0}) : eng::Vec3{};
    }
    PlaySound(&SoundManager::lvl_moves_to_rocket);
    // Each flight holds this counter from its first step, which StartTask runs at once, so it is
    // already raised when the wait below begins. With no cells it stays at zero.
    auto landing = eng::RefCounter::Make();
    for (size_t i = 0; i < cells.size(); ++i) {
        StartTask(FlyFinaleTrail(cells[i], ids[i], from, bombsList, landing));
        // One move is paid per rocket, so 3 moves show as 2, 1, 0. The floor matters when the
        // count was not taken from the moves, as in TEST_BombsOnWin.
        LevelData->RestrictionValue = std::max(0, LevelData->RestrictionValue - 1);
        if (_ui) _ui->SetMoves(LevelData->RestrictionValue);
        ScoreController.MoveToScores(1);
        if (GameMode::IsTests()) co_await eng::Wait(kTestsTrailGap);
    }
    co_await eng::Wait(GameMode::IsTests() ? kTestsAfterTrails : kTrailFlight);
    // The detonation starts only once every rocket has landed and is in the list.
    co_await eng::Until([&landing] { return landing->Value == 0; });
}

// The cell's id and the shared pointers come by value, since this task runs on after the loop step
// that started it.
eng::Task GameplayFieldController::FlyFinaleTrail(ChipCell* cell, std::string id, eng::Vec3 from, std::shared_ptr<ChipList> bombsList,
                                                  std::shared_ptr<eng::RefCounter> pending) {
    eng::RefCounterScope flying(pending);
    const FxMap* map = FxMap::Instance();
    eng::GameObject* fx = Field->FxContainer;
    if (map) FxMap::Show("on_win_trail_start", from, fx);
    // The trail itself is not optional: a missing template is a content error.
    eng::GameObject* trail = FxMap::Create("on_win_trail", from, fx);
    const eng::ObjRef ref = trail->Ref();
    const eng::Vec3 to = cell->Value ? cell->Value->GetCenter() : cell->Position;
    // On the heap because the tween's callback may fire after this task's frame is gone.
    auto landed = std::make_shared<bool>(false);
    trail->GetEngine().Tweens().Move(trail, to, kTrailFlight).SetEase(eng::Ease::InOutSine).OnComplete([landed] { *landed = true; });
    // A trail destroyed in flight also ends the wait; otherwise the landing counter would never
    // drop and the finale would hang.
    co_await eng::Until([&landed, &ref] { return *landed || !ref.Alive(); });
    ChipCell* rocket = Field->CreateChip(id, cell->x, cell->y);
    // Must come before the task ends: the counter is released at its end, and the detonation then
    // takes the list as complete.
    if (rocket && rocket->Value) bombsList->push_back(rocket->Value->shared_from_this());
    if (eng::GameObject* obj = ref.Get()) obj->Destroy();
    if (map && rocket && rocket->Value) FxMap::Show("on_win_trail_end", rocket->Value->GetCenter(), fx);
}

eng::Task GameplayFieldController::BobmsExplosionOnEnd(std::shared_ptr<ChipList> bombsList) {
    const TestVars& vars = TestVars::Current();
    const bool any = !bombsList->empty();
    if (any) co_await eng::Wait(vars.BobmsExplosionOnEndInitialDelay);
    auto counter = eng::RefCounter::Make();
    // Shares the total time evenly, so each of 10 entries gets a tenth of it. An empty list would
    // divide by zero, hence the check.
    const float step = any ? vars.BobmsExplosionTotal / static_cast<float>(bombsList->size()) : 0.0f;
    // The list grows no more; walked by index all the same, since the waits give way to others.
    for (size_t i = 0; i < bombsList->size(); ++i) {
        // A copy of the pointer keeps the bomb alive through the wait below.
        ChipPtr bomb = (*bombsList)[i];
        if (!bomb || bomb->IsMarkedAsDestroyed()) continue;
        if (GameMode::IsTests()) co_await eng::Wait(vars.ConstantTime ? vars.ConstantTimeValue : step);
        // A bomb an earlier explosion reached has gone off as its cascade.
        if (bomb->IsMarkedAsDestroyed() || !bomb->Cell) continue;
        // Cascades overlap, as none is awaited here; the counter passed along tells the end of
        // this method when the last one is over.
        StartTask(BombCascadeExplosion(bomb->Meta->Id, bomb, bomb->Cell, counter));
    }
    if (any) co_await eng::Wait(kAfterDetonations);
    co_await eng::Until([&counter] { return counter->Value == 0; });
}

eng::Task GameplayFieldController::ShowWave() {
    if (!GameMode::IsTests()) co_return;
    ChipMatrix* m = Field->GetMatrix();
    if (!m) co_return;
    float longest = 0;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            Chip* chip = cell.Value;
            if (!chip || chip->Cell != &cell || chip->Meta->IsHole() || chip->Meta->IsBig()) continue;
            eng::GameObject* view = chip->Transform();
            if (!view) continue;
            // Columns start one after another: column 8 starts at 0.4 s and ends its turn at 1.0
            // s, which is also the final wait on a board nine columns wide.
            const float delay = kWaveStep * static_cast<float>(cell.x);
            longest = std::max(longest, delay);
            // One whole turn, ending where it started.
            view->GetEngine().Tweens().LocalRotate(view, view->LocalRotation - 360.0f, kWaveTurn).SetDelay(delay).OnComplete([ref = view->Ref()] {
                if (eng::GameObject* v = ref.Get()) v->LocalRotation = 0;
            });
        }
    co_await eng::Wait(longest + kWaveTurn);
}

void TestVars::TEST_BombsOnWin() {
    if (!Gameplay || !Gameplay->LevelData) return;
    Gameplay->StartTask(Gameplay->ProcessBombsOnLevelWin(bombsCount, Gameplay->GetBombsOnField()));
}

}  // namespace m2
