#include "events/FirstOfferEvent.h"

#include "core/Config.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "events/EventTicks.h"
#include "services/IapLayer.h"
#include "ui/UiButton.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiHierarhy.h"

namespace m2 {

OfferEventBase::~OfferEventBase() {
    // The game drops its store layer before its events: a layer gone takes its callbacks along.
    if (_priceSubscription && _ctx->Iap && IapLayer::Instance() == _ctx->Iap) _ctx->Iap->UnSubscribeInitDone(_priceSubscription);
}

void OfferEventBase::ShowIcon(const std::string& timeText) {
    if (!Icon) {
        Icon = EventIcon::Create(IconId(), _ctx->RightPanel());
        Icon->Listen([this] { ShowPopUp(); });
    }
    Icon->TimerText(timeText);
}

void OfferEventBase::SetIconTime(const std::string& timeText) {
    if (EventIcon* icon = Icon.Get()) icon->TimerText(timeText);
}

void OfferEventBase::RemoveIcon() {
    if (EventIcon* icon = Icon.Get()) icon->Remove();
    Icon = {};
}

// The pop-up shows the store's price once the store knows the product; until then it keeps the
// lot's own placeholder, and asks again after the next store initialisation.
void OfferEventBase::SubscribePrice() {
    if (_priceSubscription || !_ctx->Iap || !Meta || !Meta->Lot) return;
    // The first call comes at once, before the id is known: it is read from here on.
    auto subscribed = std::make_shared<bool>(false);
    _priceSubscription = _ctx->Iap->SubscribeInitDone([this, subscribed] {
        ui::Guarded("in an offer's price", [this, subscribed] {
            const std::string price = _ctx->Iap->GetIapCostString(Meta->Lot->IapId);
            if (price.empty() || !*subscribed) return;
            PopUp()->CostStr(price);
            _ctx->Iap->UnSubscribeInitDone(_priceSubscription);
            _priceSubscription = 0;
        });
    });
    *subscribed = true;
    // A store already up answered the first call before the subscription was complete.
    const std::string price = _ctx->Iap->GetIapCostString(Meta->Lot->IapId);
    if (!price.empty()) {
        PopUp()->CostStr(price);
        _ctx->Iap->UnSubscribeInitDone(_priceSubscription);
        _priceSubscription = 0;
    }
}

void OfferEventBase::ShowPopUp() {
    if (!Meta || !Meta->Lot || PopUp()->Waiting() || _buying) return;
    _ctx->Co(_ctx->InTurn(PopUpFlow()));
}

eng::Task OfferEventBase::PopUpFlow() {
    ui::SpecialOfferPopUp* popUp = PopUp();
    const ResourcesLot lot = *Meta->Lot;
    co_await popUp->Show(lot);
    if (!popUp->WasOk || !IsActive()) co_return;
    if (!_ctx->Iap) co_return;
    _buying = true;
    bool bought = false;
    std::function<void(const ResourcesLot&)> onSuccess = [&bought](const ResourcesLot&) { bought = true; };
    co_await _ctx->Iap->TryIAP(lot, onSuccess);
    _buying = false;
    if (!bought) co_return;
    OnBought();
    co_await _ctx->ShowChest(lot.Rewards, true);
}

bool FirstOfferEvent::IsLockedByLevel() const {
    return !Meta || !Meta->Lot || _ctx->Config->Profile.LevelIndex + 1 < Meta->StartLevel;
}

ui::SpecialOfferPopUp* FirstOfferEvent::PopUp() const { return _ctx->Ui->FirstOffer; }

void FirstOfferEvent::Run(const std::optional<FirstOfferEventMeta>& meta, std::shared_ptr<CommonEventData> data) {
    Meta = meta;
    Data = std::move(data);
    Calc(ticks::Now(*_ctx->Clock));
    if (Data && Meta && Meta->Lot) SubscribePrice();
}

void FirstOfferEvent::Calc(int64_t now) {
    if (IsLockedByLevel()) return;
    if (Data && Data->Collected) return;  // a bought offer never returns
    if (!Time) {
        Config& config = *_ctx->Config;
        if (!Data) {
            Data = std::make_shared<CommonEventData>();
            Data->LastStartTime = ticks::Text(TimeDataController::NewTimeFromNow(Meta->EventTime, *_ctx->Clock));
            config.Profile.FirstOfferEvent = Data;
            config.SaveProfile();
            SubscribePrice();
        }
        std::shared_ptr<CommonEventData> record = Data;
        Time = std::make_shared<TimeDataController>(
            Meta->EventTime, record->LastStartTime, now, [record](const std::string& text) { record->LastStartTime = text; }, kName);
        Reward = std::make_shared<RewardDataController>(record->Collected, [record](bool collected) { record->Collected = collected; });
    }
    // One window from the start, never repeated.
    const int64_t end = Time->LastStart + Time->DurationTicks();
    if (now >= end || Timeout) return;
    ShowIcon(Time->ActivityTimeRestStr(now));
    Timeout = TimeoutData::Create(
        end, [this](int64_t rest) { SetIconTime(FormatTimeFull(ticks::ToDuration(rest))); },
        [this](int64_t) {
            RemoveIcon();
            Timeout.reset();
        });
}

void FirstOfferEvent::OnEverySecond(int64_t now) {
    // The deadline may clear itself while it fires.
    if (std::shared_ptr<TimeoutData> t = Timeout) t->Tick(now);
}

void FirstOfferEvent::OnGameEnter() {
    if (Timeout) ShowPopUp();
}

void FirstOfferEvent::Stop() {
    RemoveIcon();
    Timeout.reset();
    Time.reset();
    Reward.reset();
    Data.reset();
}

void FirstOfferEvent::OnLevelUp() { Calc(ticks::Now(*_ctx->Clock)); }

void FirstOfferEvent::OnBought() {
    Reward->SetCollected(true);
    _ctx->Config->SaveProfile();
    RemoveIcon();
    Timeout.reset();
}

}  // namespace m2
