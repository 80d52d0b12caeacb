/*
 * Carries one board piece from its creation through its hits to its removal. Init ties an entry, a
 * cell and a view together; PROCESS_VISIT then lets MathAffect decide whether a hit takes, and the
 * piece stays, becomes another entry in place, or goes through LeaveBoard. Counting toward targets
 * happens on the way and may send the piece's view, a copy or a child item flying to a counter.
 * MatchCountLeft drives sprites, effects and these branches, while IsSelfFlying and
 * MarkedDestroyed settle who releases the view and keep removal from running twice. Completion
 * callbacks are passed along each path, so a new early return has to call or hand on its callback
 * too.
 */
#include "match/Chip.h"

#include <algorithm>
#include <cmath>

#include "core/Config.h"
#include "core/Constants.h"
#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/ClipBox.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "match/ChipPrefab.h"
#include "match/ChipsField.h"
#include "match/GameplayUiBridge.h"
#include "match/LinkedChip.h"
#include "match/ScoreController.h"
#include "match/TestTool.h"
#include "presentation/ChipsMap.h"
#include "presentation/ColorsMap.h"
#include "presentation/EasingsMap.h"
#include "presentation/FxMap.h"
#include "presentation/TemplateBuilders.h"

namespace m2 {
namespace {

const std::string kNoColor;

// Callers pass MatchCountLeft - 1, so an entry needing three hits must list three images: it
// starts on index 2 and shows index 0 on its last hit. A shorter list is reported with the entry's
// Id.
const std::string& ImageAt(const ChipMeta& meta, int index) {
    if (index < 0 || index >= static_cast<int>(meta.ImageNameList.size()))
        throw eng::Error(eng::Format("ChipMeta {0}: ImageNameList has no entry {1} (it has {2})",
                                     {meta.Id, std::to_string(index), std::to_string(meta.ImageNameList.size())}));
    return meta.ImageNameList[index];
}

// A missing view or an empty item handle gives null, which callers must check, whereas an index
// outside the view's list is treated as bad data and throws.
eng::GameObject* DropItemAt(const Chip& chip, int index) {
    const ChipPrefab* view = chip.Instance.Get();
    if (!view) return nullptr;
    if (index < 0 || index >= static_cast<int>(view->DropItems.size()))
        throw eng::Error(eng::Format("ChipMeta {0}: the view has no drop item {1} (it has {2})",
                                     {chip.Meta->Id, std::to_string(index), std::to_string(view->DropItems.size())}));
    eng::SpriteRenderer* item = view->DropItems[index].Get();
    return item ? item->Owner() : nullptr;
}

void OnGuiFront(eng::GameObject* item) {
    std::vector<eng::SpriteRenderer*> renderers;
    item->GetComponentsInChildren<eng::SpriteRenderer>(renderers, true);
    for (auto* r : renderers) r->SortingLayerId = Constants::GuiFrontLayer;
}

}  // namespace

eng::GameObject* Chip::Transform() const { return Instance ? Instance->Owner() : nullptr; }
// _engine is set by CreateView, so nothing may call this before Init has run.
eng::Engine& Chip::Engine() const { return *_engine; }

// Also runs on a piece already in play, when TurnInto gives it a new entry, so the hit count and
// visit flags are reset here rather than left to their initial values.
void Chip::Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, LevelData* levelData) {
    Meta = &meta;
    LinkToCells(cell);
    Visited = Affected = MarkedDestroyed = false;
    IsSelfFlying = false;
    ChangebleColorIndex = 0;
    MatchCountLeft = meta.NeedMatchCount;
    // The piece gets its own copy of the colours because MathAffect erases from it; the entry's
    // list stays whole and is shared by every piece of that entry.
    MultyColor.reset();
    if (meta.MultyColor) MultyColor.emplace(meta.MultyColor->begin(), meta.MultyColor->end());
    CreateView(chipsContainer);
    // Must follow CreateView, because the tint is a tween on the renderer found there.
    if (meta.ChangeColor && meta.MultyColor) ChangeColor(levelData);
    // An entry without any sprite is drawn as nothing (a bare hole).
    if ((meta.Prefab.empty() || meta.UpdateImageByList) && !meta.ImageNameList.empty())
        SetSprite(ImageAt(meta, MatchCountLeft - 1));
    if (eng::SpriteRenderer* r = Renderer.Get()) {
        // Zero in the entry means "leave what the view came with", so an entry cannot ask for
        // layer or order 0 explicitly.
        if (meta.SortingLayerId != 0) r->SortingLayerId = meta.SortingLayerId;
        if (meta.SortingLayerOrder != 0) r->SortingOrder = meta.SortingLayerOrder;
    }
    eng::GameObject* view = Transform();
    // Rows grow downwards while y grows upwards: cell (2, 3) is placed at (2, -3). TweenMoveDown
    // uses the same formula and has to stay in step.
    view->LocalPosition = {static_cast<float>(cell->x), static_cast<float>(-cell->y), 0};
    view->LocalScale = eng::Vec3::One();
}

void Chip::CreateView(eng::GameObject* chipsContainer) {
    _engine = &chipsContainer->GetEngine();
    // This points at the member, so the assignments to Origin below also change what Create
    // receives. Origin is kept afterwards because ReleaseView must hand the view back with the
    // template it was made from.
    const ViewTemplate* from = &Origin;
    if (!Meta->Prefab.empty()) Origin = ChipsMap::GetPrefab(Meta->Prefab);
    else if (Meta->Mega && !Meta->Mega->prefab.empty()) Origin = ChipsMap::GetPrefab(Meta->Mega->prefab);
    else {
        // The map's own plain view: the map knows it without comparing names.
        from = &ChipsMap::PlainView();
        Origin = *from;
    }
    eng::GameObject* view = ChipsMap::Create(*from, chipsContainer);
    ChipPrefab* prefab = view->AddComponent<ChipPrefab>();
    // The link back is weak, so the view does not keep its piece alive. It is empty unless the
    // piece is already owned by a shared_ptr, so Init must not run from a constructor.
    prefab->Chip = weak_from_this();
    Instance = prefab;
    Renderer = prefab->Renderer;
}

void Chip::ReleaseView() {
    if (eng::GameObject* view = Transform()) ChipsMap::Destroy(view, Origin);
    Instance = {};
    Renderer = {};
}

// Repeated calls return at the flag. The cell is freed first, and the handles are cleared even
// when a flying view lives on, so Transform gives null from then on.
void Chip::Destroy() {
    if (MarkedDestroyed) return;
    UnlinkFromCells();
    Tween.Kill();
    // A view flying to its counter is released by its flight.
    if (!IsSelfFlying) ReleaseView();
    Instance = {};
    Renderer = {};
    MarkedDestroyed = true;
    // The flag is already set here, so a Destroy reached again from this callback returns at once.
    if (_field) _field->OnChipDestroyed(*this);
}

// The previous cell is not cleared here: a piece that moves must go through UnlinkFromCells first,
// while Cell still names the old one. Relinking to its own cell, as TurnInto does through Init,
// destroys nothing.
void Chip::LinkToCells(ChipCell* cell) {
    if (cell->Value && cell->Value != this) cell->Value->Destroy();
    Cell = cell;
    cell->Value = this;
}

// The cell may have been taken by another piece meanwhile; the comparison keeps that piece in
// place.
void Chip::UnlinkFromCells() {
    if (Cell && Cell->Value == this) Cell->Value = nullptr;
}

// Unlike TestAffect, a piece that explosions do not drop is refused without being marked visited.
bool Chip::TestAffectOnBomb() {
    if (Visited || !Meta->DropByExplosion) return false;
    if (!Meta->Multyvisit) Visited = true;
    return true;
}

bool Chip::PassMultyColor(const std::string& color) const {
    return MultyColor && std::find(MultyColor->begin(), MultyColor->end(), color) != MultyColor->end();
}

// Without an origin entry, a multicolour piece draws one of the colours it still has left, so the
// MathAffect that follows can find and erase it. Other pieces get an empty string.
std::string Chip::GetOriginColor(const ChipMeta* originMeta, LevelData& levelData) const {
    if (originMeta) return originMeta->Subtype;
    if (!MultyColor || MultyColor->empty()) return {};
    return (*MultyColor)[levelData.Rand().Range(0, static_cast<int>(MultyColor->size()))];
}

bool Chip::MathAffect(const std::string& originColor, bool explosionVisit, bool forceDestroy) {
    // A forced hit skips every rule below, even for holes and immortal pieces, and leaves the
    // remaining colours and Affected untouched.
    if (forceDestroy) {
        MatchCountLeft = 0;
        return true;
    }
    if (Meta->IsHole() || MatchCountLeft <= 0) return false;
    if (explosionVisit && !Meta->DropByExplosion) return false;
    // A colour-changing piece compares with its current colour alone, and its MultyColor list is
    // not used up. An explosion hits it whatever the colour.
    if (Meta->ChangeColor) {
        if (!explosionVisit && originColor != ChangebleColor) return false;
    } else if (MultyColor) {
        auto it = std::find(MultyColor->begin(), MultyColor->end(), originColor);
        if (it == MultyColor->end()) return false;
        // Each hit uses up one colour: {"red", "blue"} hit by red leaves {"blue"}, and a second
        // red does not take.
        MultyColor->erase(it);
    }
    Affected = true;
    // An immortal piece accepts the hit but loses nothing, so PROCESS_VISIT keeps treating it as
    // one that stays.
    if (!Meta->Immortal) --MatchCountLeft;
    return true;
}

// Falls back to the cell once the view is gone, so effects can still be placed for a piece without
// one.
eng::Vec3 Chip::GetCenter() const {
    if (eng::GameObject* view = Transform()) return view->Position();
    return Cell ? Cell->Position : eng::Vec3{};
}

// The object itself is reused with a new entry, so every ChipPtr to it and its cell remain valid.
// The link must be read from the old Meta before Init replaces it.
void Chip::TurnInto(const ChipMeta* originMeta, const Config& config, LevelData& levelData) {
    const std::string color = originMeta ? originMeta->Subtype : levelData.RandomColor();
    const ChipMeta& next = config.GetChipMetaByLink(*Meta->OnDropTurnInto, color);
    eng::GameObject* view = Transform();
    // The parent has to be read before ReleaseView, which gives up the view it is read from.
    eng::GameObject* parent = view && view->Parent() ? view->Parent() : _field->ChipsContainer();
    Tween.Kill();
    ReleaseView();
    Init(next, Cell, parent, &levelData);
}

bool Chip::CanUpdateTarget(int matchCountLeft) const { return matchCountLeft <= 0 || Meta->OnVisitDrop; }
// A piece that turns into another never drops: its last hit replaces it in place.
bool Chip::CanDrop() const { return MatchCountLeft <= 0 && !Meta->OnDropTurnInto; }

void Chip::SetSprite(const std::string& name) {
    eng::SpriteRenderer* r = Renderer.Get();
    if (r && r->SpriteName != name) templates::SetSpriteByName(*r, name);
}

namespace {

// eng::DelayCall's wait, with the call kept in the task's frame as it was given rather than in a
// std::function of its own: a removal's finish is too big for a std::function's own room.
template <class F>
eng::Task CallAfter(double seconds, F fn) {
    co_await eng::Wait(seconds);
    // A std::function converts to bool and may be empty, so it is tested first; a capturing lambda
    // has no such conversion and is simply called.
    if constexpr (std::is_constructible_v<bool, F&>) {
        if (fn) fn();
    } else {
        fn();
    }
}

}  // namespace

// Without a live container fn runs before this returns, and it may destroy the piece, so callers
// make this their last step.
template <class F>
void Chip::After(float seconds, F fn) {
    // Owned by the board's container, not the view: a view destroyed meanwhile must not leave
    // the turn waiting for a removal that never ends.
    eng::GameObject* owner = _field ? _field->ChipsContainer() : nullptr;
    if (!owner || !owner->Alive()) {
        fn();
        return;
    }
    owner->GetEngine().Tasks().Start(owner, CallAfter(seconds, std::move(fn)));
}

// The effect comes before Destroy because GetCenter needs the view, and the waiter is told last,
// when the cell is already free.
void Chip::Finish(eng::GameObject* fxContainer, const std::function<void(bool)>& cbReady) {
    // A piece whose board was torn down meanwhile is already gone: only its waiter is told.
    if (!MarkedDestroyed && !Meta->OnDestroyFx.empty()) FxMap::Show(Meta->OnDestroyFx, GetCenter(), fxContainer);
    Destroy();
    if (cbReady) cbReady(true);
}

// With two hits needed, the first leaves MatchCountLeft at 1 and the piece only animates; the
// second brings it to 0 and it turns into its next entry or leaves. The request is taken by value
// so that LeaveBoard can move CbReady out of it; the cbReady reference must not be used after that
// call.
bool Chip::PROCESS_VISIT(VisitRequest visit) {
    LevelData& levelData = *visit.Level;
    const std::function<void(bool)>& cbReady = visit.CbReady;
    // Chosen once, before the hit: for a multicolour piece it may be a random draw, and the colour
    // erased must be the one whose child and effect are shown.
    const std::string color = GetOriginColor(visit.OriginMeta, levelData);
    if (!MathAffect(color, visit.OriginMeta == nullptr, visit.ForceDestroy)) {
        if (cbReady) cbReady(false);
        return false;
    }
    // OnDropAdd keeps the piece on the board even when no hits are left.
    if (MatchCountLeft > 0 || Meta->OnDropAdd) {
        // Such pieces count toward targets on each hit; the others count when they leave.
        if (Meta->OnVisitDrop)
            AnimateVisit_AnimateFly_And_UpdateTarget(levelData, visit.AnimateForAddBomb, *visit.Score, MatchCountLeft, color,
                                                     visit.FxContainer);
        else
            OnVisitAnimate(MatchCountLeft, color, visit.FxContainer);
        if (cbReady) cbReady(true);
        return true;
    }
    if (Meta->OnDropTurnInto) {
        // Has to precede TurnInto, which replaces the entry and the view the effect is taken from.
        AnimateDropFx(visit.FxContainer);
        TurnInto(visit.OriginMeta, *visit.Config, levelData);
        if (cbReady) cbReady(true);
        return true;
    }
    LeaveBoard(visit, color);
    return true;
}

void Chip::LeaveBoard(VisitRequest& visit, const std::string& color) {
    // The finish may run long after the board has let go of the piece; this reference, captured in
    // it, keeps the piece alive until then.
    ChipPtr self = shared_from_this();
    // The finish is the visit's one caller of CbReady from here on; where it is handed on for the
    // last time, it moves rather than being copied.
    auto finish = [self, fxContainer = visit.FxContainer, cbReady = std::move(visit.CbReady)] { self->Finish(fxContainer, cbReady); };
    if (GameMode::IsTests() && visit.IsBombExplosion) {
        if (Meta->IsBomb()) return finish();
        AnimateVisit_AnimateFly_And_UpdateTarget(*visit.Level, visit.AnimateForAddBomb, *visit.Score, 0, color, visit.FxContainer);
        if (IsSelfFlying) return finish();
        BurstAway(visit, std::move(finish));
        return;
    }

    AnimateVisit_AnimateFly_And_UpdateTarget(*visit.Level, visit.AnimateForAddBomb, *visit.Score, 0, color, visit.FxContainer);
    // The view now belongs to the flight. Finishing at once frees the cell and answers the visit
    // without waiting for the landing.
    if (IsSelfFlying) return finish();
    eng::GameObject* view = Transform();
    if (visit.AnimateForAddBomb && (Meta->IsChip() || Meta->IsBomb()) && view) {
        eng::SpriteRenderer* r = Renderer.Get();
        const int order = r ? r->SortingOrder : 0;
        // Raised for the half-second move so the piece is drawn over lower orders in its layer;
        // the old order is put back before the finish, if the renderer still exists.
        if (r) r->SortingOrder = 100;
        eng::Handle<eng::SpriteRenderer> hr(r);
        Engine().Tweens().Move(view, visit.FlyToPos, 0.5f).SetEase(eng::Ease::InBack).OnComplete([hr, order, finish = std::move(finish)] {
            if (hr) hr->SortingOrder = order;
            finish();
        });
        return;
    }
    if (Meta->IsBomb()) return finish();
    if (Meta->DestroyByAnimation) {
        ChipPrefab* prefab = Instance.Get();
        // The finish is copied here, not moved, because the fallback below still needs it when the
        // view refuses. It is registered before the trigger so that the clip's event finds it
        // waiting.
        if (prefab && prefab->WaitCallbackOnce(finish)) {
            if (prefab->Animator) prefab->Animator->SetTrigger("die");
        } else {
            // A view that relays no animation event would keep the turn waiting for ever.
            eng::Log::Warning("ChipMeta " + Meta->Id + ": DestroyByAnimation on a view without animation events");
            finish();
        }
        return;
    }
    // In this case the view stays visible during the delay and no drop effect is shown; the
    // default below hides it at once.
    if (Meta->DestroyByDelay > 0) return After(Meta->DestroyByDelay, std::move(finish));
    // With OnVisitFxSelf the effect was already shown by OnVisitAnimate during the counting above.
    if (!Meta->OnVisitFxSelf) AnimateDropFx(visit.FxContainer);
    // The view is shrunk rather than released: the piece holds its cell and view until the finish
    // runs.
    if (view) view->LocalScale = {0, 0, 0};
    After(TestTool::Current().DestroyDelay, std::move(finish));
}

void Chip::BurstAway(const VisitRequest& visit, std::function<void()> finish) {
    if (eng::GameObject* view = Transform()) {
        const FxMap* map = FxMap::Instance();
        eng::GameObject* burst = map ? FxMap::Show(map->ChipExplosion, view->Position(), OnTheBoard(visit.FxContainer)) : nullptr;
        if (burst) {
            const eng::Vec3 d = visit.FlyToPos - view->Position();
            // The angle, in degrees, of the line from the piece to FlyToPos: a point straight to
            // the right gives 0, one straight above gives 90.
            burst->LocalRotation = std::atan2(d.y, d.x) * 180.0f / eng::kPi;
            std::vector<eng::ParticleBurst*> bursts;
            burst->GetComponentsInChildren<eng::ParticleBurst>(bursts, true);
            if (const eng::Sprite* sprite = Renderer ? Renderer->SpriteRef : nullptr)
                for (auto* b : bursts) b->SpriteRef = sprite;
        }
        view->LocalScale = {0, 0, 0};
    }
    // The wait is the same whether or not a burst could be shown, so the turn's timing does not
    // depend on the effects.
    After(0.3f, std::move(finish));
}

// Ordinary and special targets are handled independently, so one piece may count for both. The
// result speaks for the ordinary target alone.
bool Chip::AnimateVisit_AnimateFly_And_UpdateTarget(LevelData& levelData, bool ignoreAnimation, ScoreController& scoreController,
                                                     int count, const std::string& color, eng::GameObject* fxContainer) {
    bool flying = false;
    TargetPlayData* target = nullptr;
    const int index = levelData.UpdateTarget(*Meta, target);
    if (index >= 0) {
        // Read now rather than on arrival, so each landing shows the number that belonged to its
        // own piece even if later hits have changed the count.
        const int newCount = target->Count;
        GameplayUiBridge* ui = scoreController.UiHierarhy;
        eng::Vec3 dest;
        const bool hasDest = ui && ui->TargetFlightDestination(index, dest);
        // The flight keeps the play state it counts for, even if the next level starts meanwhile.
        std::shared_ptr<LevelData> keep;
        // When the level is not the board's own, nothing is kept and the caller must make sure it
        // outlives the flight.
        if (_field && _field->LevelData.get() == &levelData) keep = _field->LevelData;
        LevelData* level = &levelData;
        ScoreController* score = &scoreController;
        auto onArrive = [ui, keep, level, score, index, newCount] {
            if (ui) ui->SetTargetCount(index, newCount);
            level->OnUpdateTargetApply(level->Targets[index]);
            score->OnTargetLanded();
        };
        // Without a counter to fly to, the null destination makes onArrive run at once, so the
        // target is still applied.
        flying = FlyToTargetImpl(ignoreAnimation, hasDest ? &dest : nullptr, count, color, fxContainer, std::move(onArrive));
    }

    if (SpecialTargetPlayData* special = levelData.UpdateSpecialTargets(*Meta); special && special->Count != 0) {
        --special->Count;
        // Keep the counter alive for the flight: the block may open and drop it from the list first.
        std::shared_ptr<SpecialTargetPlayData> entry;
        // The lookup returned a plain pointer; this finds the shared one that owns it.
        for (const auto& s : *levelData.SpecialTargetsList)
            if (s.get() == special) entry = s;
        ChipCell* cell = _field ? _field->GetCell(special->x, special->y) : nullptr;
        if (auto* linked = cell && cell->Value ? dynamic_cast<LinkedChip*>(cell->Value) : nullptr) {
            // Set before the flight starts, because the callback may run immediately; setting it
            // afterwards would undo what the callback did.
            linked->WaitComplete = true;
            auto block = std::static_pointer_cast<LinkedChip>(linked->shared_from_this());
            const eng::Vec3 dest = linked->CounterPosition();
            FlyToTargetTween(&dest, 0, fxContainer, color, [block, entry] {
                if (entry) block->AnimateTarget(entry->Count);
                else block->WaitComplete = false;
            });
        }
    }
    OnVisitAnimate(MatchCountLeft, color, fxContainer);
    return flying;
}

// Only plain chips skip the flight when a group collapses; other kinds still fly.
bool Chip::FlyToTargetImpl(bool ignoreAnimation, const eng::Vec3* to, int count, const std::string& color,
                           eng::GameObject* fxContainer, std::function<void()> cbDone) {
    if (Meta->IsChip() && ignoreAnimation) {
        // The group collapses into a bomb: its pieces count at once, without a flight.
        if (cbDone) cbDone();
        return false;
    }
    FlyToTargetTween(to, count, fxContainer, color, std::move(cbDone));
    return true;
}

// Every early exit calls cbDone at once: no flight in the entry, no destination, or no item to
// send.
void Chip::FlyToTargetTween(const eng::Vec3* to, int count, eng::GameObject* fxContainer, const std::string& color,
                            std::function<void()> cbDone) {
    if (!Meta->FlyToTarget || !to) {
        if (cbDone) cbDone();
        return;
    }
    const FlyItemInfo& fly = *Meta->FlyToTarget;
    eng::GameObject* item = nullptr;
    bool ownView = false;
    auto plainCopy = [&](const std::string& sprite) {
        eng::GameObject* copy = ChipsMap::Create(ChipsMap::PlainView(), fxContainer);
        copy->SetPosition(GetCenter());
        if (eng::SpriteRenderer* r = copy->AddComponent<ChipPrefab>()->Renderer.Get()) templates::SetSpriteByName(*r, sprite);
        return copy;
    };
    switch (fly.Type) {
        case ChipItemLinkType::Self:
            // The first flight takes the piece's own view. IsSelfFlying then stops Destroy from
            // releasing it, and the landing does so instead. The fall is stopped because it would
            // move the same object.
            if (!IsSelfFlying && Transform()) {
                item = Transform();
                ownView = true;
                IsSelfFlying = true;
                _flyingView = item->Ref();
                Tween.Kill();
            } else if (eng::GameObject* flying = IsSelfFlying ? _flyingView.Get() : nullptr) {
                // The own view is already on its way to another counter: a copy flies here.
                auto* r = flying->GetComponent<ChipPrefab>() ? flying->GetComponent<ChipPrefab>()->Renderer.Get() : nullptr;
                item = plainCopy(r ? r->SpriteName : std::string{});
            }
            break;
        case ChipItemLinkType::NewSprite:
            if (fly.Name.empty()) throw eng::Error("Meta : FlyToTarget.Sprite is null : " + Meta->Id);
            item = plainCopy(fly.Name);
            break;
        case ChipItemLinkType::ChildItemByCount:
            // The view's own child is sent, not a copy, and the landing destroys it.
            item = DropItemAt(*this, count);
            if (item) item->SetActive(true);
            break;
    }
    if (!item) {
        if (cbDone) cbDone();
        return;
    }
    if (fly.AddFx) ShowEffect(*fly.AddFx, color, fxContainer, item->Position());
    if (fxContainer) item->SetParent(fxContainer, true);
    OnGuiFront(item);

    // Copied because the piece may turn into another entry before the landing, which would change
    // Origin. The landing uses nothing of the piece itself, and it calls cbDone even if the item
    // is gone.
    const ViewTemplate origin = Origin;
    const eng::ObjRef ref = item->Ref();
    auto land = [ref, ownView, origin, cbDone] {
        if (eng::GameObject* obj = ref.Get()) {
            if (ownView) ChipsMap::Destroy(obj, origin);
            else obj->Destroy();
        }
        if (cbDone) cbDone();
    };
    auto& tw = Engine().Tweens();
    const Easing* easing = Meta->CustomTween.empty() ? nullptr : EasingsMap::Get(Meta->CustomTween);
    if (easing) {
        KeepOnBoardWhileWindingUp(item, easing->Duration);
        tw.MoveX(item, to->x, easing->Duration).SetEase(easing->X);
        // Both axes take the same time, so the landing hangs on one of them; on both it would run
        // twice.
        tw.MoveY(item, to->y, easing->Duration).SetEase(easing->Y).OnComplete(std::move(land));
    } else if (!GameMode::IsTests()) {
        KeepOnBoardWhileWindingUp(item, 1.0f);
        tw.Move(item, *to, 1.0f).SetEase(eng::Ease::InBack).OnComplete(std::move(land));
        tw.Scale(item, 0.0f, 0.2f).SetDelay(0.95f);
    } else {
        const eng::Vec3 s = item->LocalScale;
        KeepOnBoardWhileWindingUp(item, 0.6f);
        tw.Move(item, *to, 0.6f).SetEase(eng::Ease::InBack).OnComplete(std::move(land));
        auto seq = tw.Sequence(item);
        // The three steps of 0.2 add up to the 0.6 of the move: grow to 1.1 of the starting scale,
        // hold, then shrink to 0.7.
        seq.Append(tw.Scale(item, s * 1.1f, 0.2f)).AppendInterval(0.2f).Append(tw.Scale(item, s * 0.7f, 0.2f));
    }
}

std::string Chip::EffectName(const AnimateInfo& info, const std::string& color) const {
    switch (info.Type) {
        case AnimationNameType::ByCount: {
            // Read after the hit: a piece going from 3 to 2 gives index 2, the image it showed
            // before the hit. Otherwise the first image names the effect.
            const int i = GameMode::IsTests() && !Meta->Immortal ? MatchCountLeft : 0;
            if (i < 0 || i >= static_cast<int>(Meta->ImageNameList.size())) return {};
            return Meta->ImageNameList[i];
        }
        case AnimationNameType::ByColor: return color;
        case AnimationNameType::ByName: return info.Name;
    }
    return {};
}

void Chip::ShowEffect(const AnimateInfo& info, const std::string& color, eng::GameObject* fxContainer, eng::Vec3 at) {
    const std::string name = EffectName(info, color);
    if (!name.empty()) FxMap::Show(name, at, fxContainer);
}

void Chip::OnVisitAnimate(int count, const std::string& color, eng::GameObject* fxContainer) {
    if (Meta->OnVisitHideChild) {
        int index = count;
        // The index comes from the entry's full list, not the piece's shrinking copy: in {"red",
        // "blue", "green"} blue stays child 1 after red is gone.
        if (Meta->MultyColor) {
            const auto& colors = *Meta->MultyColor;
            auto it = std::find(colors.begin(), colors.end(), color);
            index = it == colors.end() ? -1 : static_cast<int>(it - colors.begin());
        }
        if (index >= 0) {
            if (eng::GameObject* item = DropItemAt(*this, index)) {
                item->SetActive(false);
                if (Meta->OnVisitHideChild->AddFx) ShowEffect(*Meta->OnVisitHideChild->AddFx, color, fxContainer, item->Position());
            }
        }
    }
    ChipPrefab* prefab = Instance.Get();
    if (Meta->OnVisitTriggerSelf) {
        if (eng::Animator* anim = prefab ? prefab->Animator.Get() : nullptr) {
            const AnimateInfo& t = *Meta->OnVisitTriggerSelf;
            switch (t.Type) {
                case AnimationNameType::ByCount: anim->SetInteger("match", count); break;
                case AnimationNameType::ByColor: anim->SetTrigger(color); break;
                case AnimationNameType::ByName: anim->SetTrigger(t.Name); break;
            }
        }
    } else if (count > 0 && (Meta->Prefab.empty() || Meta->UpdateImageByList) && !Meta->ImageNameList.empty()) {
        SetSprite(ImageAt(*Meta, MatchCountLeft - 1));
    }
    const eng::Vec3 at = GetCenter();
    if (Meta->OnVisitFxSelf) ShowEffect(*Meta->OnVisitFxSelf, color, fxContainer, at);
    else if (!Meta->NoVfxOnFly) ShowEffect(AnimateInfo::ByCount(), color, fxContainer, at);
}

void Chip::AnimateDropFx(eng::GameObject* fxContainer) {
    // The same index rule as EffectName's ByCount; on a last hit the count is 0, so the first
    // image is used.
    const int i = GameMode::IsTests() && !Meta->Immortal ? MatchCountLeft : 0;
    if (i < 0 || i >= static_cast<int>(Meta->ImageNameList.size())) return;
    FxMap::Show(Meta->ImageNameList[i], GetCenter(), OnTheBoard(fxContainer));
}

// The clip ends after kWindUp of the flight: 0.65 s of a 1 s flight, 0.39 s of a 0.6 s one. It
// does nothing when the board's container has no clip box.
void Chip::KeepOnBoardWhileWindingUp(eng::GameObject* item, float flight) {
    eng::GameObject* chips = _field ? _field->ChipsContainer() : nullptr;
    // The box is only seen: a world nobody sees goes without it.
    const eng::ClipBox* board = chips && chips->GetEngine().ShowsLooks() ? chips->GetComponent<eng::ClipBox>() : nullptr;
    if (!board) return;
    auto* clip = item->GetComponent<eng::ClipBox>();
    if (!clip) clip = item->AddComponent<eng::ClipBox>();
    clip->Min = board->Min;
    clip->Max = board->Max;
    // The ease swings the piece back, away from its target, for the first part of the flight
    // (the first 63 % for the back ease); then it passes its start going the other way.
    clip->Until = Engine().Time() + flight * kWindUp;
}

eng::GameObject* Chip::OnTheBoard(eng::GameObject* fxContainer) {
    // The pieces' container keeps what it draws within the board: a piece breaking up there
    // does not spill over the frame.
    eng::GameObject* view = Transform();
    return view && view->Parent() ? view->Parent() : fxContainer;
}

// The colour used for matching changes at once, while the tint takes 0.8 s to follow. Without a
// level or available colours the piece keeps its current one.
void Chip::ChangeColor(LevelData* levelData) {
    if (!levelData || levelData->AvalableColors.empty()) return;
    ChangebleColorIndex = levelData->NextColor(ChangebleColorIndex);
    ChangebleColor = levelData->AvalableColors[ChangebleColorIndex];
    if (eng::SpriteRenderer* r = Renderer.Get()) Engine().Tweens().Color(r, ColorsMap::RGB_From(ChangebleColor), 0.8f);
}

// Gives back one lost hit, never beyond the entry's full count: with 2 needed and 1 left it
// returns to 2, and the look is refreshed for that count.
void Chip::OnNonVisit(eng::GameObject* fxContainer) {
    if (MatchCountLeft >= Meta->NeedMatchCount) return;
    ++MatchCountLeft;
    OnVisitAnimate(MatchCountLeft, kNoColor, fxContainer);
}

void Chip::OnOoops() {
    if (ChipPrefab* prefab = Instance.Get(); prefab && prefab->Animator) prefab->Animator->SetTrigger("oops");
}

// The target is read from Cell, so the piece must be linked to its new cell first. The duration is
// per unit of distance: 3 cells at 0.1 take 0.3 s.
void Chip::TweenMoveDown(float distance, float duration) {
    Tween.Kill();
    eng::GameObject* view = Transform();
    if (!view || !Cell) return;
    const eng::Vec3 to{static_cast<float>(Cell->x), static_cast<float>(-Cell->y), 0};
    const float time = distance * duration;
    if (time <= 0) {
        view->LocalPosition = to;
        return;
    }
    const TestTool& tool = TestTool::Current();
    Tween = Engine().Tweens().LocalMove(view, to, time);
    // Short falls, and falls without a curve, run at constant speed.
    if (distance <= static_cast<float>(tool.LinearFlyCount) || !tool.JumpCurve) Tween.SetEase(eng::Ease::Linear);
    else Tween.SetEase(tool.JumpCurve);
    // The landing's clip is only seen (it raises no event): a world nobody sees leaves it out.
    if (GameMode::IsTests() && Instance && Instance->Animator && Engine().ShowsLooks()) {
        eng::Handle<eng::Animator> anim = Instance->Animator;
        // Compares the whole fall's time, not the distance, so a slower fall can also count as
        // heavy.
        const bool heavy = time >= tool.FlyDuration;
        Tween.OnComplete([anim, heavy] {
            if (anim) anim->SetTrigger(heavy ? "fall3" : "fall2");
        });
    }
}

// Hides the look only: the piece keeps its cell and is not destroyed here. A view already flying
// to a counter is left alone.
void Chip::Hide(eng::GameObject*, bool animateBombCollect, eng::Vec3 flyToPos, std::function<void()> cbDone, float customDelay) {
    if (IsSelfFlying) {
        if (cbDone) cbDone();
        return;
    }
    eng::GameObject* view = Transform();
    if (animateBombCollect && (Meta->IsChip() || Meta->IsBomb()) && view) {
        Engine().Tweens().Move(view, flyToPos, 0.5f).SetEase(eng::Ease::InBack).OnComplete(std::move(cbDone));
        return;
    }
    if (view) view->LocalScale = {0, 0, 0};
    // A customDelay of 0 stands for the default wait, so it cannot be used to ask for no delay.
    const float delay = customDelay != 0 ? customDelay : (GameMode::IsTests() ? 0.1f : 0.3f);
    After(delay, std::move(cbDone));
}

}  // namespace m2
