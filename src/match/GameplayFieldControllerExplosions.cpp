// Detonations: the cells each explosion id hits, the wave that visits them outward from the
// centre, the cascades of the bombs it hits, the tap on a bomb and the blast effects.
#include <cmath>
#include <string_view>

#include "core/Config.h"
#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "match/AffectedBombsInfo.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/TestTool.h"
#include "presentation/ColorsMap.h"
#include "presentation/FxMap.h"

namespace m2 {
namespace {

// Rays run past the board to these bounds (inclusive): trails keep going after the last cell.
constexpr int kRayLeft = -4;
constexpr int kRayRightPast = 3;
constexpr int kRayUp = -7;
constexpr int kRayDownPast = 6;

// Outside the Tests presentation a rocket trail always flies this far, one cell per 0.05 s.
constexpr int kTrailCells = 15;
constexpr float kTrailCellTime = 0.05f;
constexpr float kTrailStartDelay = 0.05f;
constexpr float kTrailEndLife = 1.0f;
// A colour bomb's bolt is this wide (world units), however long.
constexpr float kDiscoBoltWidth = 0.32f;

bool IsDiscoId(std::string_view id) {
    return id == "disco" || id == "red_disco" || id == "green_disco" || id == "blue_disco" || id == "yellow_disco" ||
           id == "violet_disco" || id == "orange_disco";
}

eng::Vec3 RowOffset(const ChipCell& centre, int dx, int dy) {
    return centre.Position + eng::Vec3{static_cast<float>(dx), static_cast<float>(-dy), 0};
}

}  // namespace

void GameplayFieldController::CheckAndCall(ChipMatrix& matrix, int x, int y, const CellCallback& callback) {
    if (ChipCell* cell = matrix.GetItemSilent(x, y)) callback(cell);
}

bool GameplayFieldController::CheckAndCallBlockRocket(ChipMatrix& matrix, int x, int y, const CellCallback& callback) {
    ChipCell* cell = matrix.GetItemSilent(x, y);
    if (!cell) return true;
    if (cell->Value && cell->Value->Meta->BlockRocket) return false;
    callback(cell);
    return true;
}

int GameplayFieldController::Ray(ChipMatrix& matrix, int x, int y, int dx, int dy, const CellCallback& callback) {
    const bool horizontal = dx != 0;
    const int lo = horizontal ? kRayLeft : kRayUp;
    const int hi = horizontal ? matrix.w + kRayRightPast : matrix.h + kRayDownPast;
    int& axis = horizontal ? x : y;
    const int step = horizontal ? dx : dy;
    while (axis >= lo && axis <= hi) {
        if (!CheckAndCallBlockRocket(matrix, x, y, callback)) return axis;
        axis += step;
    }
    return axis;
}

void GameplayFieldController::ForEachByExplosion(ChipMatrix& matrix, const std::string& id, const ChipMeta* bombMeta,
                                                 ChipCell* centre, const CellCallback& callback) {
    if (id == "bomb") return ForEachByBomb(matrix, centre, callback);
    if (id == "bomb-bomb") return ForEachByBombBomb(matrix, centre, callback);
    // A booster's rocket has no bomb entry and draws no trail of its own.
    if (id == "vrocket") return ForEachByVRocket(matrix, centre, bombMeta != nullptr, callback);
    if (id == "hrocket") return ForEachByHRocket(matrix, centre, bombMeta != nullptr, callback);
    if (id == "rocket-rocket") return ForEachByRocketRocket(matrix, centre, callback);
    if (id == "bomb-rocket") return ForEachByBombRocket(matrix, centre, callback);
    if (id == "disco-disco") {
        for (auto& row : matrix.List)
            for (auto& cell : row.List) callback(&cell);
        return;
    }
    if (IsDiscoId(id)) {
        if (!bombMeta) throw eng::Error("BombMeta is NULL");
        const std::string color = bombMeta->GetBombSubtype();
        std::vector<eng::Vec3> struck;
        ForEachByDisco(centre, color, [&](ChipCell* cell) {
            if (cell != centre) struck.push_back(cell->Value->GetCenter());
            callback(cell);
        });
        AnimateDiscoStrike(centre->Position, struck, color);
        return;
    }
    throw eng::Error("Unsupported Id in ForEachExplosion :" + id);
}

void GameplayFieldController::ForEachByBomb(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback) {
    // The square hits blocking pieces like any other.
    for (int y = centre->y - 1; y <= centre->y + 1; ++y)
        for (int x = centre->x - 1; x <= centre->x + 1; ++x) CheckAndCall(matrix, x, y, callback);
    AnimateBomb(centre->Position, 1);
}

void GameplayFieldController::ForEachByBombBomb(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback) {
    for (int y = centre->y - 3; y <= centre->y + 3; ++y)
        for (int x = centre->x - 3; x <= centre->x + 3; ++x) CheckAndCall(matrix, x, y, callback);
    AnimateBigBomb(centre->Position, 1);
}

void GameplayFieldController::ForEachByVRocket(ChipMatrix& matrix, ChipCell* centre, bool doShowFx, const CellCallback& callback) {
    const int cx = centre->x, cy = centre->y;
    CheckAndCall(matrix, cx, cy, callback);
    const int up = Ray(matrix, cx, cy - 1, 0, -1, callback);
    const int down = Ray(matrix, cx, cy + 1, 0, 1, callback);
    if (doShowFx) AnimateRocket(centre->Position, false, cy - up, down - cy, true);
}

void GameplayFieldController::ForEachByHRocket(ChipMatrix& matrix, ChipCell* centre, bool doShowFx, const CellCallback& callback) {
    const int cx = centre->x, cy = centre->y;
    CheckAndCall(matrix, cx, cy, callback);
    const int left = Ray(matrix, cx - 1, cy, -1, 0, callback);
    const int right = Ray(matrix, cx + 1, cy, 1, 0, callback);
    if (doShowFx) AnimateRocket(centre->Position, true, cx - left, right - cx, true);
}

void GameplayFieldController::ForEachByRocketRocket(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback) {
    const int cx = centre->x, cy = centre->y;
    CheckAndCall(matrix, cx, cy, callback);
    const int left = Ray(matrix, cx - 1, cy, -1, 0, callback);
    const int right = Ray(matrix, cx + 1, cy, 1, 0, callback);
    const int up = Ray(matrix, cx, cy - 1, 0, -1, callback);
    const int down = Ray(matrix, cx, cy + 1, 0, 1, callback);
    if (const FxMap* map = FxMap::Instance())
        for (int i = 0; i < 2; ++i) FxMap::Show(map->rocketStart, centre->Position, Field->ChipsContainer());
    AnimateRocket(centre->Position, true, cx - left, right - cx, false);
    AnimateRocket(centre->Position, false, cy - up, down - cy, false);
}

void GameplayFieldController::ForEachByBombRocket(ChipMatrix& matrix, ChipCell* centre, const CellCallback& callback) {
    const int cx = centre->x, cy = centre->y;
    for (int x = cx - 1; x <= cx + 1; ++x)
        for (int y = cy - 1; y <= cy + 1; ++y) CheckAndCall(matrix, x, y, callback);
    // The trails all take the lengths found on the last row and the last column.
    int left = 0, right = 0, up = 0, down = 0;
    for (int y = cy - 1; y <= cy + 1; ++y) left = Ray(matrix, cx - 2, y, -1, 0, callback);
    for (int y = cy - 1; y <= cy + 1; ++y) right = Ray(matrix, cx + 2, y, 1, 0, callback);
    for (int x = cx - 1; x <= cx + 1; ++x) up = Ray(matrix, x, cy - 2, 0, -1, callback);
    for (int x = cx - 1; x <= cx + 1; ++x) down = Ray(matrix, x, cy + 2, 0, 1, callback);
    if (const FxMap* map = FxMap::Instance())
        for (int i = 0; i < 2; ++i) FxMap::Show(map->rocketStart, centre->Position, Field->ChipsContainer());
    for (int dy = 1; dy >= -1; --dy) AnimateRocket(RowOffset(*centre, 0, dy), true, cx - left, right - cx, false);
    for (int dx = -1; dx <= 1; ++dx) AnimateRocket(RowOffset(*centre, dx, 0), false, cy - up, down - cy, false);
}

void GameplayFieldController::ForEachByDisco(ChipCell* centre, const std::string& color, const CellCallback& callback) {
    ChipMatrix* m = Field->GetMatrix();
    if (!m) return;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            if (!cell.Value) continue;
            if (&cell == centre || (cell.IsCorrectColorChip(color) && !cell.HasBubbleLocker() && !cell.HasCloud())) callback(&cell);
        }
}

void GameplayFieldController::MathGetExplosionAffectedChips(std::vector<ChipCell*>& res, const std::string& id,
                                                            const ChipMeta* bombMeta, ChipCell* centre) {
    ChipMatrix* m = Field->GetMatrix();
    if (!m) return;
    // A disco tapped alone also hits the blockers around the pieces it clears; one set off by
    // another bomb (under its own colour id) hits only its colour.
    const bool withBlockers = id == "disco";
    ForEachByExplosion(*m, id, bombMeta, centre, [&](ChipCell* cell) {
        if (Chip* chip = cell->Value; chip && chip->TestAffectOnBomb()) {
            res.push_back(cell);
            if (withBlockers && chip->Meta->IsChip())
                for (ChipCell* n : {cell->Top, cell->Left, cell->Bottom, cell->Right}) AddAffectedBlockers(res, n, chip->Meta);
            return;
        }
        if (Chip* bubble = cell->BubbleValue(); bubble && bubble->TestAffectOnBomb()) res.push_back(cell);
    });
}

eng::Task GameplayFieldController::BombCascadeExplosion(std::string id, ChipPtr bomb, ChipCell* centre,
                                                        std::shared_ptr<eng::RefCounter> counter) {
    ScoreController.OnRocketExplosion(id);
    // Lowered at the very end, and also when the task stops or a bad id raises: a chain that
    // broke must not hold the turn forever.
    eng::RefCounterScope chain(counter);
    ClearFlagVisited();
    std::vector<ChipCell*> cells;
    MathGetExplosionAffectedChips(cells, id, bomb ? bomb->Meta : nullptr, centre);
    const int affected = static_cast<int>(cells.size());
    const bool isSimpleBomb = id.rfind("bomb", 0) == 0;
    const Chip* own = bomb.get();
    // A bomb this explosion hits goes off at once, on the same counter; it is raised before this
    // explosion lowers it, so the counter reaches 0 only when the whole chain is over.
    ChipReadyCallback onChipReady = [this, own, counter](bool hit, const ChipPtr& chip, ChipCell* cell) {
        if (chip && hit && chip.get() != own && chip->Meta->IsBomb())
            StartTask(BombCascadeExplosion(chip->Meta->Id, chip, cell, counter));
    };
    co_await ProcessVisitAllOnExplosion(std::move(cells), centre, isSimpleBomb, onChipReady);
    co_await eng::NextFrame();
    CbExplosionEvent(id, affected);
}

eng::Task GameplayFieldController::ProcessVisitAllOnExplosion(std::vector<ChipCell*> cells, ChipCell* centre, bool isSimpleBomb,
                                                              ChipReadyCallback onChipReady) {
    auto counter = eng::RefCounter::Make();
    // The point the visited pieces fly toward: the centre cell's coordinates, without the
    // containers' half-cell offset.
    const eng::Vec3 centrePos = centre ? eng::Vec3{static_cast<float>(centre->x), static_cast<float>(-centre->y), 0} : eng::Vec3{};
    // Shared by every cell's visit rather than copied into each.
    const auto ready = std::make_shared<const ChipReadyCallback>(std::move(onChipReady));
    // The centre is visited at once, each further ring one cascade step later.
    for (ChipCell* cell : cells) {
        const float delay = centre ? CalcDelay(*centre, *cell) : 0.0f;
        StartTask(ProcessVisitCellOnExplosion(cell, centrePos, delay, counter, isSimpleBomb, ready));
    }
    if (GameMode::IsTests()) co_await eng::Wait(TestTool::Current().BombExplotionDuration);
    co_await eng::Until([&counter] { return counter->Value == 0; });
}

eng::Task GameplayFieldController::ProcessVisitCellOnExplosion(ChipCell* cell, eng::Vec3 centre, float delay,
                                                               std::shared_ptr<eng::RefCounter> counter, bool isSimpleBomb,
                                                               std::shared_ptr<const ChipReadyCallback> onChipReady) {
    counter->Inc();
    if (delay > 0) co_await eng::Wait(delay);
    // The cell as it is now, not as it was when the explosion was collected.
    ChipPtr chip = cell->ChipValue() ? cell->ChipValue()->shared_from_this() : nullptr;
    ChipPtr bubble = cell->BubbleValue() ? cell->BubbleValue()->shared_from_this() : nullptr;
    if (!chip && !bubble) {
        counter->Dec();
        co_return;
    }
    auto lower = [counter](bool) { counter->Dec(); };
    if (bubble && bubble->Meta->BubbleLocker) {
        // The locker takes the hit; the piece under it is not touched.
        bubble->PROCESS_VISIT(OnThisBoard({.FlyToPos = centre, .CbReady = lower}));
        co_return;
    }
    bool result = false;
    if (chip) {
        ChipCell* at = cell;
        auto ready = [counter, onChipReady, chip, at](bool hit) {
            counter->Dec();
            if (*onChipReady) (*onChipReady)(hit, chip, at);
        };
        result = chip->PROCESS_VISIT(OnThisBoard({.FlyToPos = centre, .IsBombExplosion = isSimpleBomb, .CbReady = ready}));
    } else {
        counter->Dec();
    }
    if (!bubble) co_return;
    bool visit = true, forced = false;
    if (bubble->Meta->BubbleByChipDestroy) {
        // Such a cover goes with the piece under it, and only then.
        visit = result && chip && (chip->Meta->IsChip() || chip->Meta->IsBomb()) && chip->CanDrop();
        forced = true;
    }
    if (!visit) co_return;
    counter->Inc();
    bubble->PROCESS_VISIT(OnThisBoard({.FlyToPos = centre, .ForceDestroy = forced, .CbReady = lower}));
}

eng::Task GameplayFieldController::OnBombClick(int x, int y, ChipPtr selected) {
    // Every tap on a bomb costs a move.
    UpdateMovesCount();
    ChipCell* cell = Field->GetCell(x, y);
    const eng::Vec3 tapped = selected->GetCenter();
    ClearFlagAffected();
    ClearFlagVisited();
    std::vector<ChipCell*> bombs;
    AddConnectedBombs(bombs, cell);
    const AffectedBombsInfo info = AffectedBombsInfo::GetInfo(bombs);
    if (info.IsCombo) {
        AffectInfos infos = MakeAffectInfos(bombs, nullptr);
        co_await WaitAnimateBombConnection(std::move(infos), tapped);
        co_await AnimateComboIntro(info, cell, tapped);
    }
    auto counter = eng::RefCounter::Make();
    const std::string& name = info.ComboName;
    if (name == "disco-bomb" || name == "disco-rocket") {
        std::vector<std::string> ids;
        if (name == "disco-bomb") ids = {"bomb"};
        else ids = {"vrocket", "hrocket"};
        co_await ProcessMegaDiscoBomb(info.Bomb1, std::move(ids), cell, name);
    } else if (name == "disco-disco") {
        co_await ProcessDiscoDiscoBomb(cell);
    } else {
        // A lone rocket goes off under its own id, everything else under the combination's name.
        const std::string id = name == "rocket" ? selected->Meta->Id : name;
        co_await BombCascadeExplosion(id, selected, cell, counter);
    }
    co_await eng::Until([&counter] { return counter->Value == 0; });
    co_await MoveDown(0);
    co_await ProcessOnEachFrame(nullptr);
}

void GameplayFieldController::AnimateBomb(eng::Vec3 position, float scale) {
    const FxMap* map = FxMap::Instance();
    eng::GameObject* fx = map ? FxMap::CreateSilent(map->bomb, position, Field->ChipsContainer()) : nullptr;
    if (!fx) return;
    fx->LocalScale = {scale, scale, scale};
    PlaySound(&SoundManager::lvl_bomb);
}

void GameplayFieldController::AnimateBigBomb(eng::Vec3 position, float scale) {
    const FxMap* map = FxMap::Instance();
    eng::GameObject* fx = map ? FxMap::CreateSilent(map->bomb7x7, position, Field->ChipsContainer()) : nullptr;
    if (fx) fx->LocalScale = {scale, scale, scale};
}

void GameplayFieldController::AnimateDiscoStrike(eng::Vec3 from, const std::vector<eng::Vec3>& targets, const std::string& color) {
    eng::GameObject* chips = Field->ChipsContainer();
    // Bright bolts of the bomb's colour.
    const eng::Color c = ColorsMap::RGB_From(color);
    const eng::Color tint{0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 1};
    for (const eng::Vec3& to : targets) {
        const eng::Vec3 d = to - from;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= 0) continue;
        if (eng::GameObject* bolt = FxMap::Show("discoStrike", (from + to) * 0.5f, chips)) {
            bolt->LocalRotation = std::atan2(d.y, d.x) * 180.0f / eng::kPi;
            std::vector<eng::SpriteRenderer*> parts;
            bolt->GetComponentsInChildren<eng::SpriteRenderer>(parts, true);
            for (eng::SpriteRenderer* r : parts) {
                // The beam's sprite is stretched from the bomb to the piece.
                r->Size = {length, kDiscoBoltWidth};
                r->Tint = tint;
            }
        }
        FxMap::Show("discoHit", to, chips);
    }
}

void GameplayFieldController::AnimateRocket(eng::Vec3 position, bool horizontal, int dist1, int dist2, bool hasStartFx) {
    PlaySound(&SoundManager::lvl_rocket);
    const FxMap* map = FxMap::Instance();
    eng::GameObject* chips = Field->ChipsContainer();
    if (hasStartFx && map) FxMap::Show(map->rocketStart, position, chips);
    const bool tests = GameMode::IsTests();
    const float cellTime = tests ? TestTool::Current().BombExplosionCascadDelay : kTrailCellTime;
    const int lengths[2] = {tests ? dist1 : kTrailCells, tests ? dist2 : kTrailCells};
    // The first body flies left or up, the second the opposite way. The bodies are drawn
    // flying towards their own -x, so each is turned to face where it goes.
    const eng::Vec3 dirs[2] = {horizontal ? eng::Vec3{-1, 0, 0} : eng::Vec3{0, 1, 0},
                               horizontal ? eng::Vec3{1, 0, 0} : eng::Vec3{0, -1, 0}};
    const float turn = horizontal ? 0.0f : 270.0f;
    for (int i = 0; i < 2; ++i) {
        // A missing body template is a content error and raises.
        eng::GameObject* body = FxMap::Create(map ? map->rocket : ViewTemplate{}, position, chips);
        body->LocalRotation = turn + 180.0f * static_cast<float>(i);
        const float length = static_cast<float>(lengths[i]);
        const eng::Vec3 to = body->LocalPosition + dirs[i] * length;
        const eng::ObjRef ref = body->Ref();
        const eng::ObjRef board = chips ? chips->Ref() : eng::ObjRef{};
        auto land = [ref, board] {
            eng::GameObject* obj = ref.Get();
            eng::GameObject* parent = board.Get();
            if (!obj || !parent) return;
            if (const FxMap* m = FxMap::Instance()) FxMap::Show(m->rocketEnd, obj->Position(), parent);
            eng::DelayCall(parent, kTrailEndLife, [ref] {
                if (eng::GameObject* o = ref.Get()) o->Destroy();
            });
        };
        body->GetEngine()
            .Tweens()
            .LocalMove(body, to, length * cellTime)
            .SetDelay(kTrailStartDelay)
            .SetEase(eng::Ease::Linear)
            .OnComplete(std::move(land));
    }
}

}  // namespace m2
