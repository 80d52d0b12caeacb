#include "meta/HeartController.h"

#include "core/Config.h"
#include "engine/Error.h"
#include "presentation/Loc.h"

namespace m2 {

namespace {

thread_local HeartController* tInstance = nullptr;
const std::string kHearts = "hearts";

}  // namespace

HeartController* HeartController::Instance() { return tInstance; }
void HeartController::ResetInstance() { tInstance = nullptr; }

HeartController::~HeartController() {
    Detach();
    if (tInstance == this) tInstance = nullptr;
}

void HeartController::Detach() {
    if (!Config) return;
    Config->OnResourceChange.Remove(_resourceListener);
    Config->OnResourcesReInit.Remove(_reInitListener);
    Config->CbStartInfiniteHearts = nullptr;
}

void HeartController::Init(m2::Config& config, eng::Component& mono) {
    Detach();
    tInstance = this;
    Config = &config;
    Timer = std::make_unique<m2::Timer>(mono);
    Timer->OnSecond = [this](DateTime now) { OnEverySecond(now); };
    _resourceListener = config.OnResourceChange.Add([this](const Resource& r) { OnResourceChange(r); });
    // A reset profile is shown at once: the displays would otherwise keep the old count and a
    // frozen time until they subscribe again.
    _reInitListener = config.OnResourcesReInit.Add([this] {
        ReLoadConfig();
        UpdateInfo();
    });
    config.CbStartInfiniteHearts = [this](int seconds) { SetInfiniteHeartTime(seconds); };
    RestoreTime = Duration{config.Meta.HeartRestoreTime};
    ReLoadConfig();
    Timer->Start();
}

int HeartController::InventoryHearts() const { return Config->ResourceCount(kHearts); }

void HeartController::ReLoadConfig() {
    Now = Timer->NowTime();
    // A stock above the maximum (an edited file, an old configuration) would never regenerate
    // and would show more lives than the game has.
    if (InventoryHearts() > MaxHearts) Config->SetResource(kHearts, MaxHearts, false);
    HeartsCount = InventoryHearts();
    LastHeartTime = ParseDateTime(Config->Profile.LastHeartTime, Now);
    // A schedule that had to start now (no time, or an unreadable one) is kept, so that the
    // next start does not restart it again.
    if (HeartsCount < MaxHearts) Config->Profile.LastHeartTime = DateTimeText(LastHeartTime);
    InfiniteHeartTimeout = ParseDateTime(Config->Profile.InfiniteHeartTimeout, Now);
    InfiniteActive = IsInfiniteHeartsActive();
}

bool HeartController::SpendHeart() {
    Now = Timer->NowTime();
    if (InfiniteActive) return true;
    if (HeartsCount <= 0) return false;
    // Regeneration starts when a full stock is first broken; below it the schedule runs on.
    if (HeartsCount == MaxHearts) LastHeartTime = Now;
    --HeartsCount;
    Config->Profile.LastHeartTime = DateTimeText(LastHeartTime);
    Config->AddResource(kHearts, -1, false);
    Config->SaveProfile();
    if (InventoryHearts() != HeartsCount)
        throw eng::Error(eng::Format("Spend :: Congig.hearts({0} != MetaHearts ({1})",
                                     {std::to_string(InventoryHearts()), std::to_string(HeartsCount)}));
    return true;
}

void HeartController::OnWinRestoreHeart() {
    if (InventoryHearts() <= MaxHearts - 1) Config->AddResource(kHearts, 1);
}

void HeartController::SetInfiniteHeartTime(int seconds) {
    Now = Timer->NowTime();
    InfiniteHeartTimeout = Now + Duration{seconds};
    Config->Profile.InfiniteHeartTimeout = DateTimeText(InfiniteHeartTimeout);
    Config->Profile.LastHeartTime = DateTimeText(Now);
    LastHeartTime = Now;
    InfiniteActive = IsInfiniteHeartsActive();
    Config->SetResource(kHearts, MaxHearts);  // notifies: the displays show the countdown
    HeartsCount = MaxHearts;
}

std::string HeartController::TimeText() const {
    if (InfiniteActive) return FormatTime(std::chrono::duration_cast<Duration>(InfiniteHeartTimeout - Now));
    if (HeartsCount >= MaxHearts) return Loc::Text("top.full");
    return FormatTime(Timer->CalcTimeRest(LastHeartTime, RestoreTime));
}

void HeartController::UpdateInfo() {
    if (cbUpdateInfo.Empty()) return;
    cbUpdateInfo(CountText(), TimeText(), InfiniteActive);
}

void HeartController::OnResourceChange(const Resource& resource) {
    if (resource.Id != kHearts) return;
    HeartsCount = InventoryHearts();
    // Purchases and rewards never raise the lives above the maximum.
    if (HeartsCount > MaxHearts) {
        Config->SetResource(kHearts, MaxHearts);
        HeartsCount = MaxHearts;
    }
    UpdateInfo();
}

void HeartController::OnEverySecond(DateTime now) {
    Now = now;
    if (InfiniteActive) {
        InfiniteActive = IsInfiniteHeartsActive();
        UpdateInfo();
        if (InfiniteActive) return;  // nothing regenerates during infinite hearts
    }
    if (HeartsCount >= MaxHearts) return;
    // After a long absence every heart that fell due arrives at once.
    while (HeartsCount < MaxHearts && now - LastHeartTime >= RestoreTime) AddHeartByTimeout();
    UpdateInfo();
}

void HeartController::AddHeartByTimeout() {
    // From the due time, not from now: the schedule does not drift with the frame rate.
    LastHeartTime += RestoreTime;
    ++HeartsCount;
    Config->Profile.LastHeartTime = DateTimeText(LastHeartTime);
    Config->AddResource(kHearts, 1, false);
    Config->SaveProfile();
    if (InventoryHearts() != HeartsCount)
        throw eng::Error(eng::Format("AddHeart  : Congig.hearts({0} != MetaHearts ({1})",
                                     {std::to_string(InventoryHearts()), std::to_string(HeartsCount)}));
}

}  // namespace m2
