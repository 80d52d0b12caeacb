// The special pieces' steps: the monkey on its vine, linked blocks, chests, ducks and jelly.
#include <algorithm>
#include <string_view>

#include "core/Config.h"
#include "core/Constants.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/SortingLayers.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/GameplayUiBridge.h"
#include "match/LinkedChip.h"
#include "match/MonkeyPath.h"

namespace m2 {
using namespace std::string_view_literals;  // compared by length first

namespace {

// A jelly can cover this cell, spreading from that one.
struct JellyTarget {
    // A plain chip next to a jelly. It can appear in several entries, once for each jelly it
    // touches.
    ChipCell* Target = nullptr;
    // The jelly whose catalogue entry the new piece takes.
    ChipCell* Source = nullptr;
};

}  // namespace

// Starts all visits together and returns when the last has reported through its callback. Entries
// without a piece are skipped and not counted, so a list of only those ends at once.
eng::Task GameplayFieldController::ProcessVisitAllSpecialChips(AffectInfos infos) {
    auto pending = eng::RefCounter::Make();
    const eng::Vec3 origin{0, 0, 0};
    for (const auto& info : infos) {
        if (!info.Chip) continue;
        // Raised before the start, because a piece may report back during the task's first step.
        pending->Inc();
        std::function<void()> done = [pending] { pending->Dec(); };
        StartTask(ProcessVisitSpecialChip(info.Chip, origin, 0, done));
    }
    co_await eng::Until([&pending] { return pending->Value == 0; });
}

// Holding the piece by shared pointer keeps it alive through the delay, even if the board drops it
// meanwhile.
eng::Task GameplayFieldController::ProcessVisitSpecialChip(ChipPtr piece, eng::Vec3 centre, float delay,
                                                           std::function<void()> callback) {
    if (delay > 0) co_await eng::Wait(delay);
    auto ready = [callback](bool) {
        if (callback) callback();
    };
    piece->PROCESS_VISIT(OnThisBoard({.FlyToPos = centre, .ForceDestroy = true, .CbReady = ready}));
}

// Walks each monkey as far as its path allows, then collects those that arrived. MoveDown calls
// this before and after the falls, and this calls MoveDown again after a collection; the loop ends
// because finished paths are erased first.
eng::Task GameplayFieldController::ProcessMonkey() {
    if (!LevelData->MonkeyPaths) co_return;
    auto& paths = *LevelData->MonkeyPaths;
    float longest = 0;
    std::vector<size_t> finished;
    for (size_t i = 0; i < paths.size(); ++i) {
        MonkeyPathData& path = paths[i];
        // The path's current index must point at a cell that holds the monkey. Anything that moves
        // the monkey without advancing its path breaks this and ends in the error below.
        ChipCell* cur = MonkeyPath::GetCurCell(path, *Field);
        if (!cur || !cur->Value || cur->Value->Meta->Id != "monkey") {
            const eng::Vec2 p = path.CurIndex < static_cast<int>(path.Meta.Path.size()) ? path.Meta.Path[path.CurIndex] : eng::Vec2{};
            throw eng::Error("Is not path item. Monkey come back! " + std::to_string(static_cast<int>(p.x)) + " " +
                             std::to_string(static_cast<int>(p.y)));
        }
        Chip& monkey = *cur->Value;
        eng::GameObject* view = monkey.Transform();
        eng::TweenRef seq;
        float t = 0;
        // The board data goes through all the steps at once, while the view only gets them queued.
        // Each CanGoNext check therefore sees the monkey's new place, not where it is drawn.
        while (path.HasNext() && MonkeyPath::CanGoNext(path, *Field)) {
            ChipCell* to = MonkeyPath::GetNextCell(path, *Field);
            const bool sameColumn = to->x == cur->x;
            MonkeyPath::Next(path, cur, to, monkey);
            if (view) {
                auto& tw = view->GetEngine().Tweens();
                if (!seq) seq = tw.Sequence(view);
                const eng::Vec3 local{static_cast<float>(to->x), static_cast<float>(-to->y), 0};
                seq.Append(tw.LocalMove(view, local, 0.4f).SetEase(eng::Ease::Linear));
                // Inserted at the step's start time, so the turn overlaps the first half of the
                // move. For the third step t is 0.8: the move runs from 0.8 to 1.2 s and the turn
                // ends at 1.0 s.
                seq.Insert(t, tw.LocalRotate(view, sameColumn ? 0.0f : 90.0f, 0.2f));
            }
            t += 0.4f;
            cur = to;
        }
        longest = std::max(longest, t);
        if (!path.HasNext()) finished.push_back(i);
    }
    // Monkeys move at the same time, so the longest walk sets the wait: walks of one and three
    // steps take 1.2 s together.
    if (longest > 0) co_await eng::Wait(longest);
    if (finished.empty()) co_return;
    // A monkey at the end of its path is collected, and its path goes.
    AffectInfos infos;
    // The cells are looked up before the erasing below, while the stored indexes still fit the
    // paths.
    for (size_t i : finished)
        if (ChipCell* cell = MonkeyPath::GetCurCell(paths[i], *Field); cell && cell->Value) infos.push_back(AffectInfoOf(cell, nullptr));
    // Erased from the back so the remaining indexes stay valid: with 1 and 3 finished, removing 3
    // first leaves 1 in place.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) paths.erase(paths.begin() + static_cast<long>(*it));
    co_await ProcessVisitAllSpecialChips(infos);
    co_await MoveDown(0);
}

// Opens the linked blocks whose special target has been used up, waits for all their animations
// and lets the board fall. The fall also runs when the list has targets but none is complete.
eng::Task GameplayFieldController::ProcessLinkedBlock() {
    auto& list = LevelData->SpecialTargetsList;
    if (!list || list->empty()) co_return;
    auto pending = std::make_shared<int>(0);
    // A separate list that shares ownership, since removing targets while walking the level's own
    // list would upset the walk.
    std::vector<std::shared_ptr<SpecialTargetPlayData>> done;
    for (const auto& t : *list)
        if (t->Count <= 0) done.push_back(t);
    for (const auto& t : done) {
        ++*pending;
        ChipCell* cell = Field->GetCell(t->x, t->y);
        auto* linked = cell && cell->Value ? dynamic_cast<LinkedChip*>(cell->Value) : nullptr;
        // Removed before the animation starts, so a later pass cannot open the same block twice.
        // The target goes even if its cell no longer holds a linked block.
        LevelData->RemoveSpecialTarget(t.get());
        if (!linked) {
            --*pending;
            continue;
        }
        auto block = std::static_pointer_cast<LinkedChip>(linked->shared_from_this());
        // The callback owns the block, which keeps it alive until it has flown off and updated the
        // target; only then does the count drop.
        std::function<void()> opened = [this, block, pending] {
            block->AnimateVisit_AnimateFly_And_UpdateTarget(*LevelData, true, ScoreController, 0, std::string(), Field->FxContainer);
            --*pending;
        };
        StartTask(block->AnimateDestroy(opened));
    }
    co_await eng::Until([&pending] { return *pending <= 0; });
    co_await MoveDown(0);
}

// Each chest on its last match throws new pieces onto random plain chips, then hides. Chests take
// turns because every throw is awaited, and the fall waits until all of them are gone.
eng::Task GameplayFieldController::ProcessOnDropAdd() {
    ChipMatrix* m = Field->GetMatrix();
    if (!m) co_return;
    std::vector<ChipPtr> chests;
    std::vector<ChipCell*> candidates;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            Chip* chip = cell.Value;
            if (!chip || chip->Cell != &cell) continue;
            if (chip->Meta->OnDropAdd && chip->MatchCountLeft <= 1) chests.push_back(chip->shared_from_this());
            if (cell.IsChip() && !cell.HasBubbleLocker()) candidates.push_back(&cell);
        }
    if (chests.empty()) co_return;
    auto pending = std::make_shared<int>(0);
    for (const ChipPtr& chest : chests) {
        ++*pending;
        const auto& ids = *chest->Meta->OnDropAdd;
        const eng::GameObject* chestView = chest->Transform();
        // With no more than the remaining candidates to use, a chest of three throws only two
        // pieces if two cells are left, and the next chest throws none.
        const eng::Vec3 from = chestView ? chestView->LocalPosition
                                         : eng::Vec3{static_cast<float>(chest->Cell->x), static_cast<float>(-chest->Cell->y), 0};
        // The candidates are shared by every chest of the turn: no cell gets two new pieces.
        for (int k = 0; k < chest->Meta->OnDropAddCount && !candidates.empty(); ++k) {
            const int ci = LevelData->Rand().Range(0, static_cast<int>(candidates.size()));
            const int ii = LevelData->Rand().Range(0, static_cast<int>(ids.size()));
            const std::string id = ids.empty() ? std::string() : std::string(ids[ii]);
            ChipCell* cell = candidates[ci];
            candidates.erase(candidates.begin() + ci);
            // The new piece belongs to its cell in the data at once; only its view starts at the
            // chest and flies over.
            Field->SetNewChip(cell, Config->GetChipMeta(id));
            if (eng::GameObject* view = cell->Value->Transform()) {
                if (eng::SpriteRenderer* r = cell->Value->Renderer.Get()) r->SortingLayerId = eng::SortingLayers::IdOf("field_fx");
                view->LocalPosition = from;
                const eng::Vec3 to{static_cast<float>(cell->x), static_cast<float>(-cell->y), 0};
                // The handle and layer are captured instead of the piece, which may be gone when
                // the flight ends. Until then the piece is drawn on the effects layer, above the
                // board.
                eng::Handle<eng::SpriteRenderer> hr = cell->Value->Renderer;
                const int layer = cell->Value->Meta->SortingLayerId;
                cell->Value->Tween = view->GetEngine().Tweens().LocalMove(view, to, 0.6f).OnComplete([hr, layer] {
                    if (hr) hr->SortingLayerId = layer;
                });
            }
            // Throws follow one another, so three pieces take 1.8 s.
            co_await eng::Wait(0.6);
        }
        std::function<void()> hidden = [chest, pending] {
            chest->Destroy();
            --*pending;
        };
        chest->Hide(Field->FxContainer, false, chest->GetCenter(), hidden);
    }
    co_await eng::Until([&pending] { return *pending == 0; });
    co_await MoveDown(0);
}

// Empty cells and holes do not count as support, so a piece in the bottom row, or with only holes
// below it, passes.
bool GameplayFieldController::NoBottomCells(const ChipCell* cell) {
    for (const ChipCell* c = cell->Bottom; c; c = c->Bottom)
        if (c->Value && !c->Value->Meta->IsHole()) return false;
    return true;
}

// Collects ducks that have nothing but holes or gaps beneath them, drops the board and calls
// itself again until no duck qualifies. Of two ducks stacked in a column, the lower goes first, as
// it blocks the upper.
eng::Task GameplayFieldController::ProcessDuckOnFrame() {
    AffectInfos ducks;
    if (ChipMatrix* m = Field->GetMatrix())
        for (auto& row : m->List)
            for (auto& cell : row.List)
                if (cell.Value && cell.Value->Cell == &cell && cell.Value->Meta->OnFrame == "duck"sv && NoBottomCells(&cell))
                    ducks.push_back(AffectInfoOf(&cell, nullptr));
    if (ducks.empty()) co_return;
    co_await ProcessVisitAllSpecialChips(ducks);
    co_await MoveDown(0);
    co_await eng::Wait(0.4);
    // The refill may have brought another duck down to the bottom.
    co_await ProcessDuckOnFrame();
}

// Grows jelly by one cell, unless the given list shows that a jelly was hit. A null list does not
// hold it back.
eng::Task GameplayFieldController::AddJelly(std::shared_ptr<AffectInfos> affected) {
    if (affected)
        for (const auto& info : *affected)
            if (info.Chip && info.Chip->Meta->Id == "jelly"sv) co_return;
    ChipMatrix* m = Field->GetMatrix();
    if (!m) co_return;
    int count = 0;
    std::vector<JellyTarget> candidates;
    for (auto& row : m->List)
        for (auto& cell : row.List) {
            if (!cell.Value || cell.Value->Meta->Type != "jelly"sv) continue;
            ++count;
            // A chip touching two jellies is entered twice and so is twice as likely to be picked:
            // with one other entry in the list, its chance is two in three.
            for (ChipCell* n : {cell.Left, cell.Top, cell.Bottom, cell.Right})
                if (n && n->IsChip()) candidates.push_back({n, &cell});
        }
    if (candidates.empty()) co_return;
    const JellyTarget pick = candidates[LevelData->Rand().Range(0, static_cast<int>(candidates.size()))];
    Field->SetNewChip(pick.Target, *pick.Source->Value->Meta);
    // The count was taken before the new jelly was placed, hence the one added.
    LevelData->UpdateJellyCount(count + 1);
    if (_ui) _ui->RewdrawTargets(*LevelData);
}

}  // namespace m2
