// Combinations: touching bombs fly into the tapped one, the combination plays its introduction,
// and the two disco combinations that do more than one pattern.
#include "core/Config.h"
#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "match/AffectedBombsInfo.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/FxMap.h"
#include "presentation/Prefabs.h"
#include "presentation/Reskiner.h"

namespace m2 {
namespace {

constexpr float kRayFlight = 0.5f;
constexpr float kRaysLinger = 0.3f;
constexpr float kAfterCue = 0.8f;
constexpr float kDoubleDiscoBlastDelay = 1.8f;
constexpr float kMegaDiscoTestsPause = 0.2f;

// The combination effect sits in the board's effect container on the tapped cell.
void PlaceOnCell(eng::GameObject* effect, eng::GameObject* fxContainer, const ChipCell* cell) {
    if (fxContainer) effect->SetParent(fxContainer, false);
    effect->LocalPosition = {static_cast<float>(cell->x), static_cast<float>(-cell->y), 0};
}

eng::GameObject* MakeComboEffect(ViewTemplate Prefabs::*slot, eng::GameObject* parent) {
    const Prefabs* prefabs = Prefabs::Instance();
    return prefabs ? Prefabs::Create(prefabs->*slot, parent) : nullptr;
}

}  // namespace

eng::Task GameplayFieldController::WaitAnimateBombConnection(AffectInfos infos, eng::Vec3 centre) {
    auto pending = eng::RefCounter::Make();
    // Every collected bomb, the tapped one included, flies into the tapped cell and goes without
    // going off.
    for (const ChipAffectInfo& info : infos) {
        if (!info.Chip) continue;
        pending->Inc();
        auto done = [pending](bool) { pending->Dec(); };
        info.Chip->PROCESS_VISIT(OnThisBoard({.AnimateForAddBomb = true, .FlyToPos = centre, .ForceDestroy = true, .CbReady = done}));
    }
    co_await eng::Until([&pending] { return pending->Value == 0; });
}

eng::Task GameplayFieldController::AnimateComboIntro(const AffectedBombsInfo& info, ChipCell* cell, eng::Vec3 tappedPosition) {
    // Copied: the caller's record must not be needed across the waits below.
    const std::string name = info.ComboName;
    const std::string color = info.Bomb1Color();
    const BombType second = info.Bomb2 ? info.Bomb2->GetBombType() : BombType::None;
    eng::GameObject* chips = Field->ChipsContainer();
    if (name == "bomb-bomb" || name == "bomb-rocket") {
        const bool bombs = name == "bomb-bomb";
        PlaySound(bombs ? &SoundManager::lvl_combo_dbl_bomb : &SoundManager::lvl_combo_rocket_bomb);
        eng::GameObject* fx = MakeComboEffect(bombs ? &Prefabs::ComboBombBomb : &Prefabs::ComboRocketBomb, chips);
        const std::string noSkin;
        co_await AnimateComboEffect(fx, cell, noSkin);
    } else if (name == "disco-disco") {
        PlaySound(&SoundManager::lvl_combo_dbl_disco);
        eng::GameObject* fx = MakeComboEffect(&Prefabs::ComboDiscoDisco, chips);
        if (!GameMode::IsTests()) StartTask(DelayedDiscoFx(tappedPosition));
        std::function<void()> cue = [] {};
        const std::string skin = "double";
        co_await AnimateComboEffectWithCue(fx, cell, skin, second, cue);
    } else if (name == "disco-bomb" || name == "disco-rocket") {
        PlaySound(&SoundManager::lvl_combo_disco);
        eng::GameObject* fx = MakeComboEffect(name == "disco-bomb" ? &Prefabs::ComboDiscoBomb : &Prefabs::ComboDiscoRocket, chips);
        if (!GameMode::IsTests()) {
            co_await AnimateDiscoBomb(fx, cell, color, second);
            co_await DiscoRaysToColor(tappedPosition, color);
        } else {
            auto cued = std::make_shared<bool>(false);
            std::function<void()> cue = [cued] { *cued = true; };
            co_await AnimateComboEffectWithCue(fx, cell, color, second, cue);
            co_await eng::Until([&cued] { return *cued; });
            co_await DiscoRaysToColorOrig(tappedPosition, color);
        }
    }
    // "rocket-rocket" has no introduction.
}

eng::Task GameplayFieldController::DelayedDiscoFx(eng::Vec3 position) {
    co_await eng::Wait(kDoubleDiscoBlastDelay);
    if (const FxMap* map = FxMap::Instance()) FxMap::Show(map->disco, position, Field->FxContainer);
}

eng::Task GameplayFieldController::AnimateComboEffect(eng::GameObject* effect, ChipCell* cell, std::string skin) {
    if (!effect) co_return;
    PlaceOnCell(effect, Field->FxContainer, cell);
    const eng::ObjRef ref = effect->Ref();
    auto done = std::make_shared<bool>(false);
    if (auto* skeleton = effect->GetComponent<eng::SkeletonAnimation>()) {
        if (!skin.empty()) skeleton->SetSkin(skin);
        skeleton->CbEvent = nullptr;
        skeleton->CbComplete = [done](const std::string&) { *done = true; };
        co_await eng::Until([&done, &ref] { return *done || !ref.Alive(); });
        if (eng::GameObject* obj = ref.Get()) obj->Destroy();
        co_return;
    }
    // An effect without a skeleton relays its animation's event and stays where it is.
    if (auto* relay = effect->GetComponent<eng::Animator>()) {
        relay->AddEventListener([done](const std::string&) { *done = true; });
        co_await eng::Until([&done, &ref] { return *done || !ref.Alive(); });
    }
}

eng::Task GameplayFieldController::AnimateComboEffectWithCue(eng::GameObject* effect, ChipCell* cell, std::string skin, BombType,
                                                             std::function<void()> cue) {
    if (!effect) {
        // Nothing to wait for: whoever waits on the cue goes on at once.
        if (cue) cue();
        co_return;
    }
    PlaceOnCell(effect, Field->FxContainer, cell);
    const eng::ObjRef ref = effect->Ref();
    auto cued = std::make_shared<bool>(false);
    auto fire = [cued, cue] {
        if (*cued) return;
        *cued = true;
        if (cue) cue();
    };
    if (auto* skeleton = effect->GetComponent<eng::SkeletonAnimation>()) {
        skeleton->CbEvent = [fire](const std::string&) { fire(); };
        skeleton->CbComplete = [ref, fire](const std::string&) {
            fire();
            if (eng::GameObject* obj = ref.Get()) obj->Destroy();
        };
        skeleton->SetSkin(skin);
        co_await eng::Until([&cued, &ref] { return *cued || !ref.Alive(); });
        fire();
        co_await eng::Wait(kAfterCue);
        co_await eng::NextFrame();
        co_return;
    }
    if (auto* reskiner = effect->GetComponent<Reskiner>()) reskiner->Reskin(skin);
    if (auto* relay = effect->GetComponent<eng::Animator>()) {
        relay->AddEventListener([fire](const std::string&) { fire(); });
        co_await eng::Until([&cued, &ref] { return *cued || !ref.Alive(); });
    }
    fire();
    co_await eng::NextFrame();
}

eng::Task GameplayFieldController::AnimateDiscoBomb(eng::GameObject* effect, ChipCell* cell, std::string color, BombType) {
    if (!effect) co_return;
    PlaceOnCell(effect, Field->FxContainer, cell);
    auto* skeleton = effect->GetComponent<eng::SkeletonAnimation>();
    if (!skeleton) co_return;
    const eng::ObjRef ref = effect->Ref();
    auto evented = std::make_shared<bool>(false);
    skeleton->CbEvent = [evented](const std::string&) { *evented = true; };
    // The effect plays on after the rays have left; its end removes it.
    skeleton->CbComplete = [ref, evented](const std::string&) {
        *evented = true;
        if (eng::GameObject* obj = ref.Get()) obj->Destroy();
    };
    skeleton->SetSkin(color);
    co_await eng::Until([&evented, &ref] { return *evented || !ref.Alive(); });
}

eng::Task GameplayFieldController::DiscoRaysToColor(eng::Vec3 from, std::string color) {
    co_await DiscoRaysToColorThenFade(from, std::move(color), kRaysLinger);
}

// The tests mode's introduction is the short one: its rays go as soon as they land.
eng::Task GameplayFieldController::DiscoRaysToColorOrig(eng::Vec3 from, std::string color) {
    co_await DiscoRaysToColorThenFade(from, std::move(color), 0);
}

eng::Task GameplayFieldController::DiscoRaysToColorThenFade(eng::Vec3 from, std::string color, float linger) {
    std::vector<eng::ObjRef> rays;
    const FxMap* map = FxMap::Instance();
    ForEachByDisco(nullptr, color, [&](ChipCell* cell) {
        if (!map || cell->HasBubbleLocker()) return;
        eng::GameObject* ray = FxMap::CreateSilent(map->discoRay, from, nullptr);
        if (!ray) return;
        rays.push_back(ray->Ref());
        ray->GetEngine().Tweens().Move(ray, cell->Value->GetCenter(), kRayFlight).SetEase(eng::Ease::InOutSine);
    });
    co_await eng::Wait(kRayFlight);
    StartTask(DestroyAllRays(std::move(rays), linger));
    co_await eng::NextFrame();
}

eng::Task GameplayFieldController::DestroyAllRays(std::vector<eng::ObjRef> rays, float delay) {
    if (delay > 0) co_await eng::Wait(delay);
    for (const eng::ObjRef& ray : rays)
        if (eng::GameObject* obj = ray.Get()) obj->Destroy();
}

eng::Task GameplayFieldController::ProcessMegaDiscoBomb(const ChipMeta* discoMeta, std::vector<std::string> ids, ChipCell* centre,
                                                        std::string name) {
    ScoreController.OnRocketExplosion(name);
    const std::string color = discoMeta->GetBombSubtype();
    std::vector<ChipCell*> cells;
    ForEachByDisco(nullptr, color, [&cells](ChipCell* cell) { cells.push_back(cell); });
    // The pieces count for the targets now; the bombs that take their cells do not.
    for (ChipCell* cell : cells) {
        Chip& piece = *cell->Value;
        piece.AnimateVisit_AnimateFly_And_UpdateTarget(*LevelData, true, ScoreController, piece.MatchCountLeft, std::string(),
                                                       Field->FxContainer);
    }
    std::vector<std::string> bombIds = GenerateBombIds(ids, cells);
    auto bombs = std::make_shared<ChipList>();
    co_await ReplaceChipsByBomb(cells, std::move(bombIds), centre, bombs);
    if (GameMode::IsTests()) co_await eng::Wait(kMegaDiscoTestsPause);
    // The new bombs go off in a wave from the tapped cell; each may set off further cascades on
    // the same counter.
    auto counter = eng::RefCounter::Make();
    for (const ChipPtr& bomb : *bombs) {
        const float delay = bomb->Cell ? CalcDelay(*centre, *bomb->Cell) : 0.0f;
        StartTask(DelayedCascade(bomb, delay, counter));
    }
    co_await eng::Until([&counter] { return counter->Value == 0; });
    CbExplosionEvent(name, static_cast<int>(bombs->size()));
}

eng::Task GameplayFieldController::DelayedCascade(ChipPtr bomb, float delay, std::shared_ptr<eng::RefCounter> counter) {
    // Held from the start (the task's first step runs at once) until the bomb's own explosion
    // has raised the counter.
    eng::RefCounterScope waiting(counter);
    if (delay > 0) co_await eng::Wait(delay);
    // A bomb an earlier explosion of the wave has already set off does not go off twice.
    if (bomb->IsMarkedAsDestroyed() || !bomb->Cell) co_return;
    StartTask(BombCascadeExplosion(bomb->Meta->Id, bomb, bomb->Cell, counter));
}

eng::Task GameplayFieldController::ProcessDiscoDiscoBomb(ChipCell* centre) {
    ScoreController.OnRocketExplosion("disco-disco");
    ClearFlagVisited();
    std::vector<ChipCell*> cells;
    const std::string id = "disco-disco";
    MathGetExplosionAffectedChips(cells, id, nullptr, centre);
    const int affected = static_cast<int>(cells.size());
    // No chip-ready callback: bombs on the board are used up without going off.
    ChipReadyCallback none;
    co_await ProcessVisitAllOnExplosion(std::move(cells), centre, GameMode::IsTests(), none);
    CbExplosionEvent(id, affected);
}

}  // namespace m2
