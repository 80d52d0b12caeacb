#pragma once
#include <memory>
#include <optional>

#include "events/EventCommonController.h"
#include "events/FirstOfferEvent.h"

namespace m2 {

// The special offer: open in every activity window of the level-up event (sharing its time)
// unless it was bought in that cycle or the first offer is open.
class SpecialOfferEventNew : public OfferEventBase {
public:
    static constexpr const char* kName = "SpecialOfferEvent";

    SpecialOfferEventNew(const EventsContext& context, std::optional<FirstOfferEventMeta> meta) : OfferEventBase(context) {
        Meta = std::move(meta);
    }

    std::shared_ptr<TimeDataController> Time;  // the level-up event's
    std::unique_ptr<EventCommonController> Common;

    // Each time the level-up event opens for play (while the first offer is not open).
    void Run(std::shared_ptr<TimeDataController> time, std::shared_ptr<CommonEventData> data);
    void Calc(int64_t now, std::shared_ptr<TimeDataController> time);
    void OnEverySecond(int64_t now);
    void OnGameEnter();
    void OnLevelUp() {}
    void Stop();
    bool IsLockedByLevel() const;
    bool IsActive() const override { return Common != nullptr; }

protected:
    ui::SpecialOfferPopUp* PopUp() const override;
    const char* IconId() const override { return "specialOffer"; }
    void OnBought() override;

private:
    void Drop();
    bool _dropPending = false;
    bool _ticking = false;
};

}  // namespace m2
