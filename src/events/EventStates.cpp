/*
 * Turns the running events into plain records and those into JSON. Each reader starts from a
 * locked record and returns it unchanged when the event is locked, or, for the level-up event and
 * the challenge, not running. Otherwise it fills in the times and picks one state, and a countdown
 * is set just for an open event. The order of the state tests matters, as several conditions can
 * hold at once.
 */
#include "events/EventStates.h"

#include "events/EventTicks.h"
#include "events/MetagameEventsSystem.h"

namespace m2 {
namespace {

EventState Locked(const char* id) {
    EventState s;
    s.Id = id;
    s.State = "locked";
    return s;
}

// Times of a cycle read from a running event's time.
void CycleOf(EventState& s, const TimeDataController& time, bool withCooldown) {
    s.CycleStart = time._LastStartTicks;
    s.ActivityEnd = time.ActivityEnd();
    if (withCooldown) s.CycleEnd = time.CycleEnd();
}

EventState LevelUp(const LevelUpEventNew& e, int64_t now) {
    EventState s = Locked("levelUp");
    if (e.IsLockedByLevel() || !e.Started()) return s;
    CycleOf(s, *e.Time, true);
    s.Done = e.Tasks->TargetsDone;
    s.Need = e.Tasks->TargetsNeed;
    // Tested before the window, so a reward still waiting after the window has closed reads as
    // ready, not closed.
    if (e.Common->HasUncollectedReward()) s.State = "ready";
    else if (!e.Time->IsActivityTime(now)) s.State = "closed";
    else if (e.Reward->Collected()) s.State = "collected";
    else s.State = "open";
    if (s.State == "open") s.Remaining = e.Time->ActivityTimeRestStr(now);
    return s;
}

EventState FirstOffer(const FirstOfferEvent& e, int64_t now) {
    EventState s = Locked("firstOffer");
    if (e.IsLockedByLevel()) return s;
    if (e.Time) {
        // One window from its start; no cycle follows it.
        s.CycleStart = e.Time->LastStart;
        s.ActivityEnd = e.Time->LastStart + e.Time->DurationTicks();
    } else if (e.Data) {
        // With no running time object the window is rebuilt from the stored record. An empty start
        // text is read as now, so the window then starts at this instant.
        s.CycleStart = ticks::Parse(e.Data->LastStartTime, now);
        s.ActivityEnd = *s.CycleStart + ticks::FromSeconds(e.Meta->EventTime.Duration);
    }
    // Tested before IsActive, so a collected offer never reads as open, even inside its window.
    if (e.Data && e.Data->Collected) s.State = "collected";
    else if (e.IsActive()) s.State = "open";
    else s.State = "closed";
    if (s.State == "open") s.Remaining = FormatTimeFull(ticks::ToDuration(*s.ActivityEnd - now));
    return s;
}

EventState SpecialOffer(const SpecialOfferEventNew& e, int64_t now) {
    EventState s = Locked("specialOffer");
    if (e.IsLockedByLevel()) return s;
    s.State = "closed";
    // Unlocked but not running: closed, with no times.
    if (!e.Time || !e.Common) return s;
    CycleOf(s, *e.Time, true);
    if (!e.Time->IsActivityTime(now)) return s;
    // A missing reward object counts as not collected.
    s.State = e.Reward && e.Reward->Collected() ? "collected" : "open";
    if (s.State == "open") s.Remaining = e.Time->ActivityTimeRestStr(now);
    return s;
}

EventState Challenge(const DailyChallageSystem& e) {
    EventState s = Locked("challenge");
    const DailyChallengesConfig& c = e.Challenges;
    if (!e.Initialized() || e.Locked() || !c.ActiveData || !c.ActiveMeta) return s;
    const DateTime start = ParseDateTime(c.ActiveData->LastStartTime, DateTime{});
    s.CycleStart = ticks::Of(start);
    // A two-day challenge started on Monday at 00:00 ends on Wednesday at 00:00. CycleEnd stays
    // empty and becomes null in the JSON.
    s.ActivityEnd = ticks::Of(start + std::chrono::days{c.ActiveMeta->DurationInDays});
    s.Done = c.ActiveData->TargetsCollected;
    s.Need = c.ActiveMeta->TargetCount;
    // Has to come before TasksDone, which stays true after the reward is taken and would show the
    // challenge as ready again.
    if (c.ActiveData->RewardCollected) s.State = "collected";
    else if (c.TasksDone()) s.State = "ready";
    else s.State = "open";
    // The text comes from the challenge system itself; this reader is not given the instant.
    if (s.State == "open") s.Remaining = e.TimeText();
    return s;
}

// An absent time becomes null rather than the text of tick zero.
Json Time(const std::optional<int64_t>& t) { return t ? Json(ticks::Text(*t)) : Json(nullptr); }

}  // namespace

std::vector<EventState> ReadEventStates(const MetagameEventsSystem& events, int64_t now) {
    return {LevelUp(*events.LevelUp, now), FirstOffer(*events.FirstOffer, now), SpecialOffer(*events.SpecialOffer, now),
            Challenge(*events.DailyChallage)};
}

Json ToJson(const EventState& s) {
    Json j = Json::object();
    j["id"] = s.Id;
    j["state"] = s.State;
    j["cycleStart"] = Time(s.CycleStart);
    j["activityEnd"] = Time(s.ActivityEnd);
    j["cycleEnd"] = Time(s.CycleEnd);
    j["remaining"] = s.Remaining ? Json(*s.Remaining) : Json(nullptr);
    j["done"] = s.Done;
    j["need"] = s.Need;
    return j;
}

}  // namespace m2
