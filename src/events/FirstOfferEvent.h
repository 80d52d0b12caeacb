#pragma once
#include <memory>
#include <optional>

#include "core/EventData.h"
#include "core/Meta.h"
#include "engine/Scene.h"
#include "events/EventIcon.h"
#include "events/EventProgress.h"
#include "events/EventsContext.h"
#include "events/TimeDataController.h"

namespace m2 {

namespace ui {
class SpecialOfferPopUp;
}

// What the two offers share: the lot, the icon in the right panel, the pop-up and the purchase
// through the store layer, and the price shown once the store knows it.
class OfferEventBase {
public:
    explicit OfferEventBase(const EventsContext& context) : _ctx(&context) {}
    virtual ~OfferEventBase();
    OfferEventBase(const OfferEventBase&) = delete;
    OfferEventBase& operator=(const OfferEventBase&) = delete;

    std::shared_ptr<CommonEventData> Data;  // the profile's record
    std::optional<FirstOfferEventMeta> Meta;
    eng::Handle<EventIcon> Icon;
    std::shared_ptr<RewardDataController> Reward;

    // Opens the offer's pop-up; OK buys the lot.
    void ShowPopUp();
    virtual bool IsActive() const = 0;

protected:
    virtual ui::SpecialOfferPopUp* PopUp() const = 0;
    virtual const char* IconId() const = 0;
    // The purchase went through: the rewards are in the inventory and saved.
    virtual void OnBought() = 0;
    // The icon with its countdown; a tap opens the pop-up.
    void ShowIcon(const std::string& timeText);
    void SetIconTime(const std::string& timeText);
    void RemoveIcon();
    void SubscribePrice();
    eng::Task PopUpFlow();

    const EventsContext* _ctx;

private:
    int _priceSubscription = 0;
    bool _buying = false;
};

// The first offer: a one-time bundle that opens on the player's arrival at its start level and
// stays open for its duration; gone for good after a purchase or after its window.
class FirstOfferEvent : public OfferEventBase {
public:
    static constexpr const char* kName = "FirstOfferEvent";

    using OfferEventBase::OfferEventBase;

    std::shared_ptr<TimeDataController> Time;
    std::shared_ptr<TimeoutData> Timeout;  // the window's deadline while the offer is open

    void Run(const std::optional<FirstOfferEventMeta>& meta, std::shared_ptr<CommonEventData> data);
    void Calc(int64_t now);
    void OnEverySecond(int64_t now);
    void OnGameEnter();
    void OnLevelUp();
    // Forgets the window and removes the icon (the profile was replaced).
    void Stop();
    bool IsLockedByLevel() const;
    // The window is open since this start of the game.
    bool IsActive() const override { return Timeout != nullptr; }

protected:
    ui::SpecialOfferPopUp* PopUp() const override;
    const char* IconId() const override { return "firstOffer"; }
    void OnBought() override;
};

}  // namespace m2
