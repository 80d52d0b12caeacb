// Turn end: moves, the once-per-turn behaviours, the move check with its reshuffle, and the
// group-size hints.
#include <algorithm>
#include <string_view>

#include "core/LevelData.h"
#include "engine/Engine.h"
#include "match/BombTypeUtil.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/GameplayUiBridge.h"
#include "presentation/FxMap.h"

namespace m2 {
using namespace std::string_view_literals;  // compared by length first

namespace {
// Four reshuffles in a row without a move end the level.
constexpr int kMaxReshuffles = 4;
}  // namespace

void GameplayFieldController::UpdateMovesCount() {
    if (LevelData->RestrictionType == "moves"sv) --LevelData->RestrictionValue;
    if (LevelData->RestrictionValue < 0) LevelData->RestrictionValue = 0;
    if (OnMovesCountChange) OnMovesCountChange();
}

eng::Task GameplayFieldController::ProcessOnEachFrame(std::shared_ptr<AffectInfos> infos) {
    bool hasJelly = false, hasDuck = false, hasDropAdd = false;
    if (ChipMatrix* m = Field->GetMatrix()) {
        for (auto& row : m->List)
            for (auto& cell : row.List) {
                Chip* chip = cell.Value;
                // A piece covering several cells acts once, from its anchor.
                if (!chip || chip->Cell != &cell) continue;
                const ChipMeta& meta = *chip->Meta;
                if (meta.Id == "jelly"sv) hasJelly = true;
                if (meta.OnFrame == "duck"sv) hasDuck = true;
                else if (meta.OnFrame == "changeColor"sv) chip->ChangeColor(LevelData.get());
                if (meta.OnDropAdd && chip->MatchCountLeft <= 1) hasDropAdd = true;
                if (!chip->Affected && meta.OnNonVisit == "reset_match_count"sv && chip->MatchCountLeft != 0)
                    chip->OnNonVisit(Field->FxContainer);
            }
    }
    co_await ProcessLinkedBlock();
    // Jelly spreads only after taps on pieces, which bring their affect list.
    if (hasJelly && infos) co_await AddJelly(infos);
    if (hasDropAdd) co_await ProcessOnDropAdd();
    if (hasDuck) co_await ProcessDuckOnFrame();
    co_await CheckAndReshuffle(0);
    UpdateChipIcons();
}

eng::Task GameplayFieldController::CheckAndReshuffle(int depth) {
    if (depth >= kMaxReshuffles) {
        for (auto& t : LevelData->Targets) t.Count = 0;
        if (_ui) _ui->RewdrawTargets(*LevelData);
        co_return;
    }
    ChipMatrix* m = Field->GetMatrix();
    if (!m) co_return;
    for (auto& row : m->List)
        for (auto& c : row.List)
            if (c.Value) c.Value->Visited = false;
    std::vector<ChipCell*> group;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            if (cell.IsBomb() && !cell.HasBubbleLocker()) co_return;
            if (!cell.IsChip() || cell.Value->Visited) continue;
            group.clear();
            GetLinkedChips(group, &cell, cell.Value->Meta);
            if (group.size() > 1) co_return;
        }
    co_await ProcessReshuffle(false);
    co_await CheckAndReshuffle(depth + 1);
}

void GameplayFieldController::GetLinkedChips(std::vector<ChipCell*>& result, ChipCell* cell, const ChipMeta* originMeta) {
    while (cell) {
        Chip* chip = cell->Value;
        // Pieces of one kind share their catalogue entry; the id is compared only for the others.
        if (!chip || chip->Visited || (chip->Meta != originMeta && chip->Meta->Id != originMeta->Id) || IsChipLockedByBubble(cell))
            return;
        chip->Visited = true;
        result.push_back(cell);
        GetLinkedChips(result, cell->Top, originMeta);
        GetLinkedChips(result, cell->Left, originMeta);
        GetLinkedChips(result, cell->Bottom, originMeta);
        cell = cell->Right;
    }
}

eng::Task GameplayFieldController::ProcessReshuffle(bool withAvatar) {
    // The avatar may report after this task was stopped: the flag outlives the task's frame.
    auto presentationDone = std::make_shared<bool>(!withAvatar);
    if (withAvatar && _ui) {
        std::function<void()> onDone = [presentationDone] { *presentationDone = true; };
        co_await _ui->ShowBigBooster(3, onDone);
    } else {
        *presentationDone = true;
    }
    PlaySound(&SoundManager::lvl_booster_shuffle);
    if (eng::GameObject* chips = Field->ChipsContainer(); chips && LevelData->Field) {
        const eng::Vec3 local{static_cast<float>(LevelData->Field->W / 2), static_cast<float>(-(LevelData->Field->H / 2)), 0};
        if (const FxMap* map = FxMap::Instance()) FxMap::Show(map->booster4Fx, chips->TransformPoint(local), chips);
    }
    co_await eng::Wait(0.4);

    // Only plain chips change places; blockers, bombs and holes stay where they are.
    std::vector<ChipCell*> cells = Field->FindAllChips();
    std::vector<ChipPtr> pieces;
    pieces.reserve(cells.size());
    for (ChipCell* c : cells) pieces.push_back(c->Value->shared_from_this());
    Shuffle(pieces);
    for (size_t i = 0; i < cells.size(); ++i) {
        ChipCell* cell = cells[i];
        Chip& piece = *pieces[i];
        cell->Value = &piece;
        piece.Cell = cell;
        piece.Tween.Kill();
        if (eng::GameObject* view = piece.Transform()) {
            const eng::Vec3 to{static_cast<float>(cell->x), static_cast<float>(-cell->y), 0};
            piece.Tween = view->GetEngine().Tweens().LocalMove(view, to, 1.0f).SetEase(eng::Ease::InBack);
        }
    }
    co_await eng::Wait(1.0);
    UpdateChipIcons();
    auto isDone = [presentationDone] { return *presentationDone; };  // named: see eng::Until
    co_await eng::Until(isDone);
}

void GameplayFieldController::Shuffle(std::vector<ChipPtr>& list) {
    eng::Random& random = LevelData->Rand();
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) std::swap(list[i], list[random.Range(i, n)]);
}

void GameplayFieldController::UpdateChipIcons() {
    ChipMatrix* m = Field->GetMatrix();
    if (!m) return;
    // The hints are looks: a board nobody sees names no sprite, and keeps only the marks the
    // groups' walk leaves. It marks every piece of a colour, each in some group, but for those a
    // cover locks: those are never walked into; every other piece is left unmarked.
    const eng::GameObject* root = _root.Get();
    if (root && !root->GetEngine().ShowsLooks()) {
        for (auto& row : m->List)
            for (auto& cell : row.List)
                if (cell.Value) cell.Value->Visited = cell.IsChip() && !IsChipLockedByBubble(&cell);
        return;
    }
    for (auto& row : m->List)
        for (auto& c : row.List)
            if (c.Value) c.Value->Visited = false;
    std::vector<ChipCell*> group;
    std::string sprite;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            if (!cell.IsChip() || cell.Value->Visited) continue;
            group.clear();
            GetLinkedChips(group, &cell, cell.Value->Meta);
            const int n = std::min(BombAssembleLimit, static_cast<int>(group.size()));
            // The hint shows the bomb the group would leave (the thresholds of assembly).
            sprite = cell.Value->Meta->Subtype;
            sprite += BombTypeUtil::HintSuffix(n);
            for (ChipCell* member : group) member->Value->SetSprite(sprite);
        }
}

}  // namespace m2
