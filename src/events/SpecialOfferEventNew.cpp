/*
 * Runs an offer on the level-up event's time controller, with a purchase record of its own. Run
 * hands both to Calc, which brings the record to the current cycle and builds an
 * EventCommonController for OnEverySecond to tick. IsActive only asks whether Common exists, so
 * closing the offer means dropping it, and that goes through Drop.
 */
#include "events/SpecialOfferEventNew.h"

#include "core/Config.h"
#include "events/EventTicks.h"
#include "ui/UiHierarhy.h"

namespace m2 {

bool SpecialOfferEventNew::IsLockedByLevel() const { return !Meta || !Meta->Lot || _ctx->Config->Profile.LevelIndex < Meta->StartLevel; }

ui::SpecialOfferPopUp* SpecialOfferEventNew::PopUp() const { return _ctx->Ui->SpecialOffer; }

void SpecialOfferEventNew::Run(std::shared_ptr<TimeDataController> time, std::shared_ptr<CommonEventData> data) {
    Data = std::move(data);
    if (IsLockedByLevel()) return;
    Calc(ticks::Now(*_ctx->Clock), std::move(time));
    if (Data) SubscribePrice();
}

void SpecialOfferEventNew::Calc(int64_t now, std::shared_ptr<TimeDataController> time) {
    if (IsLockedByLevel() || !time) return;
    Config& config = *_ctx->Config;
    const std::string cycleStart = ticks::Text(time->_LastStartTicks);
    if (!Data) {
        Data = std::make_shared<CommonEventData>();
        Data->LastStartTime = cycleStart;
        config.Profile.SpecialOfferEvent = Data;
        // A text that cannot be read parses as now, so it too counts as another cycle unless now
        // is exactly the cycle's start.
        config.SaveProfile();
    } else if (ticks::Parse(Data->LastStartTime, now) != time->_LastStartTicks) {
        // A record of an earlier cycle (one that changed while the first offer was open): a
        // purchase then does not close this cycle's offer.
        Data->LastStartTime = cycleStart;
        Data->Collected = false;
        config.SaveProfile();
    }
    Time = std::move(time);
    std::shared_ptr<CommonEventData> record = Data;
    Reward = std::make_shared<RewardDataController>(record->Collected, [record](bool collected) { record->Collected = collected; });

    EventCommonController::Callbacks cb;
    cb.cbResetData = [this] { _ctx->Config->SaveProfile(); };
    cb.cbAddIcon_ShowPopUp = [this] { ShowIcon(Time->ActivityTimeRestStr(ticks::Now(*_ctx->Clock))); };
    cb.cbOnActivity_UpdateTime = [this](int64_t rest) { SetIconTime(FormatTimeFull(ticks::ToDuration(rest))); };
    cb.cbOnActivityEnd_RemoveIcon = [this] {
        RemoveIcon();
        Drop();
    };
    Drop();
    // The null stands for the tasks controller: this offer has no levels to count.
    Common = std::make_unique<EventCommonController>(*_ctx->Clock, Time, Reward, nullptr, std::move(cb));
}

void SpecialOfferEventNew::Drop() {
    // The controller is not destroyed from inside its own tick.
    if (_ticking) _dropPending = true;
    else Common.reset();
}

// When the window ends inside Tick, the callback removes the icon and Drop only sets _dropPending.
// Common stays alive until Tick has returned and is reset below, so IsActive is still true in
// between.
void SpecialOfferEventNew::OnEverySecond(int64_t now) {
    if (IsLockedByLevel() || !Common) return;
    _ticking = true;
    Common->Tick(now);
    _ticking = false;
    if (_dropPending) {
        _dropPending = false;
        Common.reset();
    }
}

void SpecialOfferEventNew::Stop() {
    RemoveIcon();
    Drop();
    Time.reset();
    Reward.reset();
    Data.reset();
}

void SpecialOfferEventNew::OnGameEnter() {
    // Common alone is not enough, since Calc builds it for an already bought offer too.
    if (Data && !Data->Collected && Common) ShowPopUp();
}

// The record is marked and saved before the controller goes. The offer stays closed until a later
// Calc builds a new controller.
void SpecialOfferEventNew::OnBought() {
    Reward->SetCollected(true);
    _ctx->Config->SaveProfile();
    RemoveIcon();
    Drop();
}

}  // namespace m2
