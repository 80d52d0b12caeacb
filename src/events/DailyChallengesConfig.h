#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DailyChallengeMeta.h"
#include "core/EventData.h"
#include "meta/Timer.h"

namespace m2 {

// The daily challenges in rotation and the running one: which challenge runs, how long it has
// left, and a developer's override of "now" (empty in play) to try the rotation out.
class DailyChallengesConfig {
public:
    std::vector<DailyChallengeConfig> Configs;
    int LockedLevel = 10;
    const DailyChallengeConfig* ActiveMeta = nullptr;
    std::shared_ptr<DailyChallengeData> ActiveData;  // the profile's record
    Duration TimeRest{0};  // until expiry; 0 while a reward waits
    // The override, a date-time text (empty: the clock's time). It is the challenge's "now" at
    // the moment it was set and runs on with the clock from there.
    std::string DevNow;

    // Takes the list from the economy file; raises "meta.json: DailyChallenges...: <reason>" for
    // a list that cannot run (empty, a challenge of no days or no target).
    void Load(const DailyChallengesMeta& meta);
    // ActiveData, then FindMeta(now).
    void Init(std::shared_ptr<DailyChallengeData> data, DateTime now);
    void Subscribe(std::function<void()> redraw, std::function<void()> save);
    // Keeps a started record, else starts the first challenge today; then the running entry.
    // Raises "Daily Meta not found : <id>" when no entry has the stored id.
    void FindMeta(DateTime now);
    void UserInitialize(DailyChallengeData& data, DateTime now) const;
    void OnEverySecond(DateTime now);
    // The next challenge in the list starts today at 00:00 UTC, unless a reward waits.
    void OnExpired(DateTime now);

    bool TasksDone() const;
    bool HasUncollectedReward() const;
    DateTime StartTime(DateTime now) const;
    DateTime EndTime(DateTime now) const;

    // The override or the clock's time.
    DateTime Now(DateTime clockNow) const;
    void AddHour(DateTime clockNow) { Shift(clockNow, 3600); }
    void AddDay(DateTime clockNow) { Shift(clockNow, 86400); }

    static DateTime UtcMidnight(DateTime t);
    static std::string IdName(DailyChallangeEnum id);

private:
    void Shift(DateTime clockNow, int64_t seconds);
    DateTime _devSetAt{};  // the clock's time when DevNow was set
    void Redraw() const;
    void Save() const;
    std::function<void()> _redraw;
    std::function<void()> _save;
};

}  // namespace m2
