// In-level boosters: choosing the target cell, and what each booster does to the board.
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/GameplayUiBridge.h"
#include "match/MouseController.h"
#include "presentation/FxMap.h"

namespace m2 {
namespace {

constexpr int kSingleSlot = 0;
// The line boosters' sweep crosses the whole row.
constexpr float kSweepLength = 30;
constexpr float kSweepTime = 1.5f;
constexpr float kSweepLead = 0.1f;

}  // namespace

int GameplayFieldController::BoosterIndex(const std::string& name) {
    const char* names[] = {kBoosterSingle, kBoosterVertical, kBoosterHorizontal, kBoosterRandomize};
    for (int i = 0; i < 4; ++i)
        if (name == names[i]) return i;
    return -1;
}

void GameplayFieldController::WaitBoosterTarget() {
    if (LockMouseDown || !MouseController) return;
    BoosterTargetSelected.reset();
    MouseController->OnMouseDown = [this](int x, int y) { OnBoosterMouseDown(x, y); };
}

void GameplayFieldController::OnBoosterMouseDown(int x, int y) {
    if (LockMouseDown || LockMouseDownByGuide || !Field || !Field->IsInBounds(x, y)) return;
    // Any cell of the board will do, empty cells and blockers included.
    BoosterTargetSelected = eng::Vec2{static_cast<float>(x), static_cast<float>(y)};
}

void GameplayFieldController::DisableBoosterMode() {
    if (MouseController) MouseController->OnMouseDown = [this](int x, int y) { OnMouseDown(x, y); };
}

eng::Task GameplayFieldController::ProcessBooster(std::string name, int index, int x, int y) {
    LockMouseDown = true;
    LevelData->UseBooster(index);
    ChipCell* cell = Field->GetCell(x, y);
    if (name == kBoosterSingle) {
        // Spent all the same: the level flow took it from the stock before.
        if (!cell || !cell->Value || cell->Value->Meta->IsBomb()) {
            LockMouseDown = false;
            co_return;
        }
        co_await ProcessBoosterDropOne(cell->Value->shared_from_this());
    } else if (name == kBoosterVertical) {
        const std::string id = "hrocket";
        co_await ProcessBoosterRocketH(x, y, 1, id);
    } else if (name == kBoosterHorizontal) {
        const std::string id = "vrocket";
        co_await ProcessBoosterRocketV(x, y, 2, id);
    } else if (name == kBoosterRandomize) {
        co_await ProcessReshuffle(true);
    }
    // A booster is no move; the end check may still find the targets met.
    if (OnCheckEnd) OnCheckEnd();
    LockMouseDown = false;
}

eng::Task GameplayFieldController::ProcessBoosterDropOne(ChipPtr piece) {
    PlaySound(&SoundManager::lvl_booster_single);
    auto avatarDone = std::make_shared<bool>(false);
    co_await StartBoosterAvatar(kSingleSlot, avatarDone);

    ChipCell* cell = piece->Cell;
    const FxMap* map = FxMap::Instance();
    if (eng::GameObject* fx = map ? FxMap::CreateSilent(map->booster1, piece->GetCenter(), Field->ChipsContainer()) : nullptr) {
        // The hammer plays once; the hit lands when its animation is over.
        if (auto* skeleton = fx->GetComponent<eng::SkeletonAnimation>()) {
            const eng::ObjRef ref = fx->Ref();
            auto ended = std::make_shared<bool>(false);
            skeleton->CbComplete = [ended, ref](const std::string&) {
                *ended = true;
                if (eng::GameObject* obj = ref.Get()) obj->Destroy();
            };
            co_await eng::Until([&ended, &ref] { return *ended || !ref.Alive(); });
        }
    }
    if (cell) {
        std::vector<ChipCell*> cells(1, cell);
        ChipReadyCallback none;
        co_await ProcessVisitAllOnExplosion(std::move(cells), cell, false, none);
    }
    co_await SettleAfterBooster(avatarDone);
}

eng::Task GameplayFieldController::ProcessBoosterRocketV(int x, int y, int index, std::string id) {
    PlaySound(&SoundManager::lvl_booster_col);
    auto avatarDone = std::make_shared<bool>(false);
    co_await StartBoosterAvatar(index, avatarDone);

    eng::GameObject* chips = Field->ChipsContainer();
    if (const FxMap* map = FxMap::Instance(); map && chips) {
        const eng::Vec3 local{static_cast<float>(x), static_cast<float>(-y), 0};
        FxMap::Show(index == 1 ? map->booster2Fx : map->booster3Fx, chips->TransformPoint(local), chips);
    }
    auto counter = eng::RefCounter::Make();
    co_await BombCascadeExplosion(id, nullptr, Field->GetCell(x, y), counter);
    co_await eng::Until([&counter] { return counter->Value == 0; });
    co_await SettleAfterBooster(avatarDone);
}

eng::Task GameplayFieldController::ProcessBoosterRocketH(int x, int y, int index, std::string id) {
    PlaySound(&SoundManager::lvl_booster_row);
    auto avatarDone = std::make_shared<bool>(false);
    co_await StartBoosterAvatar(index, avatarDone);

    eng::GameObject* chips = Field->ChipsContainer();
    if (const FxMap* map = FxMap::Instance(); map && chips) {
        // The sweep starts at the left end of the row and crosses it.
        const eng::Vec3 local{0, static_cast<float>(-y), 0};
        if (eng::GameObject* fx = FxMap::CreateSilent(index == 1 ? map->booster2Fx : map->booster3Fx, chips->TransformPoint(local), chips))
            fx->GetEngine().Tweens().LocalMove(fx, local + eng::Vec3{kSweepLength, 0, 0}, kSweepTime).SetEase(eng::Ease::Linear);
    }
    co_await eng::Wait(kSweepLead);
    auto counter = eng::RefCounter::Make();
    co_await BombCascadeExplosion(id, nullptr, Field->GetCell(x, y), counter);
    co_await eng::Until([&counter] { return counter->Value == 0; });
    co_await eng::Wait(kSweepLead);
    co_await SettleAfterBooster(avatarDone);
}

// The booster's large avatar plays over the board while its hit lands; `done` is set when it ends.
eng::Task GameplayFieldController::StartBoosterAvatar(int slot, std::shared_ptr<bool> done) {
    std::function<void()> onDone = [done] { *done = true; };
    if (_ui) co_await _ui->ShowBigBooster(slot, onDone);
    else onDone();
}

// After the hit: the pieces fall, the board settles, and the avatar has finished.
eng::Task GameplayFieldController::SettleAfterBooster(std::shared_ptr<bool> avatarDone) {
    co_await MoveDown(0);
    co_await ProcessOnEachFrame(nullptr);
    co_await eng::Until([&avatarDone] { return *avatarDone; });
}

}  // namespace m2
