/*
 * Runs the challenge rotation on a record shared with the profile. Load fills Configs and has to
 * come before Init, which starts or keeps the record and points ActiveMeta at its entry. From then
 * on OnEverySecond drives everything: it works out the time left, turns to OnExpired once that is
 * negative, and then calls the redraw callback. Start times are kept as text in the record and
 * parsed again at each use.
 */
#include "events/DailyChallengesConfig.h"

#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

void DailyChallengesConfig::Load(const DailyChallengesMeta& meta) {
    const std::string where = "meta.json: DailyChallenges";
    // The checks run before anything is assigned, so a raised error leaves the earlier list in
    // place. OnExpired divides by the list's size and relies on it not being empty.
    if (meta.Configs.empty()) throw eng::Error(where + ".Configs: the list is empty; it needs at least one challenge");
    for (size_t i = 0; i < meta.Configs.size(); ++i) {
        const DailyChallengeConfig& c = meta.Configs[i];
        const std::string at = where + ".Configs[" + std::to_string(i) + "]";
        // With zero days the end would equal today's midnight, already past, and the challenge
        // would expire again on each tick.
        if (c.DurationInDays < 1) throw eng::Error(at + ".DurationInDays: " + std::to_string(c.DurationInDays) + "; a challenge lasts at least one day");
        if (c.TargetCount < 1) throw eng::Error(at + ".TargetCount: " + std::to_string(c.TargetCount) + "; a challenge asks for at least one bomb");
    }
    // ActiveMeta points into Configs, so after a reload FindMeta has to run again before
    // ActiveMeta is used.
    Configs = meta.Configs;
    LockedLevel = meta.LockedLevel;
}

std::string DailyChallengesConfig::IdName(DailyChallangeEnum id) {
    for (const auto& [value, name] : json::EnumNames<DailyChallangeEnum>::Values)
        if (value == id) return name;
    return std::to_string(static_cast<int>(id));
}

DateTime DailyChallengesConfig::UtcMidnight(DateTime t) { return std::chrono::floor<std::chrono::days>(t); }

DateTime DailyChallengesConfig::Now(DateTime clockNow) const {
    if (DevNow.empty()) return clockNow;
    // With DevNow 12:00 set when the clock read 09:00, a clock of 09:30 gives 12:30.
    return ParseDateTime(DevNow, clockNow) + std::chrono::duration_cast<Duration>(clockNow - _devSetAt);
}

void DailyChallengesConfig::Shift(DateTime clockNow, int64_t seconds) {
    // Now still needs the old _devSetAt here, so the stamp moves afterwards. For 12:00 set at
    // 09:00, one hour added at 09:30 stores 13:30.
    DevNow = DateTimeText(Now(clockNow) + Duration{seconds});
    _devSetAt = clockNow;
}

void DailyChallengesConfig::Init(std::shared_ptr<DailyChallengeData> data, DateTime now) {
    ActiveData = std::move(data);
    FindMeta(now);
}

void DailyChallengesConfig::Subscribe(std::function<void()> redraw, std::function<void()> save) {
    _redraw = std::move(redraw);
    _save = std::move(save);
}

void DailyChallengesConfig::UserInitialize(DailyChallengeData& data, DateTime now) const {
    // Both an empty text and "0" mean not started.
    if (!data.LastStartTime.empty() && data.LastStartTime != "0") return;
    data.LastStartId = DailyChallangeEnum::Rocket;
    data.LastStartTime = DateTimeText(UtcMidnight(now));
    data.TargetsCollected = 0;
    data.RewardCollected = false;
}

void DailyChallengesConfig::FindMeta(DateTime now) {
    UserInitialize(*ActiveData, now);
    ActiveMeta = nullptr;
    for (const DailyChallengeConfig& c : Configs)
        if (c.Id == ActiveData->LastStartId) {
            ActiveMeta = &c;
            break;
        }
    if (!ActiveMeta) throw eng::Error(eng::Format("Daily Meta not found : {0}", {IdName(ActiveData->LastStartId)}));
}

bool DailyChallengesConfig::TasksDone() const { return ActiveData && ActiveMeta && ActiveData->TargetsCollected >= ActiveMeta->TargetCount; }

bool DailyChallengesConfig::HasUncollectedReward() const { return TasksDone() && !ActiveData->RewardCollected; }

DateTime DailyChallengesConfig::StartTime(DateTime now) const { return ParseDateTime(ActiveData->LastStartTime, now); }

DateTime DailyChallengesConfig::EndTime(DateTime now) const { return StartTime(now) + std::chrono::days{ActiveMeta->DurationInDays}; }

void DailyChallengesConfig::Redraw() const {
    if (_redraw) _redraw();
}

void DailyChallengesConfig::Save() const {
    if (_save) _save();
}

void DailyChallengesConfig::OnEverySecond(DateTime now) {
    // Tested before the time, so a finished challenge stays past its end until its reward is
    // taken.
    if (HasUncollectedReward()) {
        TimeRest = Duration{0};  // the countdown waits for the reward
    } else {
        TimeRest = std::chrono::duration_cast<Duration>(EndTime(now) - now);
        // A rest of exactly zero does not expire yet; the change comes on a later tick.
        if (TimeRest.count() < 0) OnExpired(now);
    }
    Redraw();
}

void DailyChallengesConfig::OnExpired(DateTime now) {
    eng::Log::Info("EXPIRED !!!!!!!! ");
    if (HasUncollectedReward()) {
        eng::Log::Info("But HasUncollectedReward");
        return;
    }
    // One step in the list however many days were missed.
    size_t index = 0;
    for (size_t i = 0; i < Configs.size(); ++i)
        if (&Configs[i] == ActiveMeta) index = i;
    // Wraps round: with three entries, index 2 gives 3 % 3 = 0.
    ActiveMeta = &Configs[(index + 1) % Configs.size()];
    ActiveData->LastStartId = ActiveMeta->Id;
    // Counted from today, not from the old end, so missed days are not charged to the new
    // challenge. A one-day challenge found on Thursday at 15:00 has nine hours left.
    ActiveData->LastStartTime = DateTimeText(UtcMidnight(now));
    ActiveData->TargetsCollected = 0;
    ActiveData->RewardCollected = false;
    Save();
    // The value from the caller is negative and belongs to the old challenge; the redraw that
    // follows needs the new one.
    TimeRest = std::chrono::duration_cast<Duration>(EndTime(now) - now);
}

}  // namespace m2
