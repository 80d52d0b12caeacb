#pragma once
#include <memory>
#include <string>

#include "engine/Signal.h"
#include "meta/Timer.h"

namespace m2 {

class Config;
struct Resource;

// Lives: a level costs one, a win gives it back, one regenerates every HeartRestoreTime seconds
// of wall-clock time up to MaxHearts (time the game was closed counts), and a purchase can grant
// a period of infinite hearts. HeartsCount always equals the inventory's "hearts" after each step.
// The controller saves the profile after the changes it makes on its own (regeneration, spending);
// for changes made through the inventory the caller saves.
class HeartController {
public:
    static constexpr int MaxHearts = 5;

    HeartController() = default;
    ~HeartController();
    HeartController(const HeartController&) = delete;
    HeartController& operator=(const HeartController&) = delete;

    // The controller of the calling thread's game, set by Init.
    static HeartController* Instance();
    static void ResetInstance();

    m2::Config* Config = nullptr;
    int HeartsCount = 0;
    std::unique_ptr<m2::Timer> Timer;
    DateTime LastHeartTime{};         // the next heart is due RestoreTime after it
    DateTime InfiniteHeartTimeout{};
    Duration RestoreTime{0};
    DateTime Now{};
    bool InfiniteActive = false;
    // Display listeners (top bar, no-more-hearts dialog): count text, time text, infinite flag.
    eng::Signal<const std::string&, const std::string&, bool> cbUpdateInfo;

    // Listens to the configuration (which must outlive the controller) and starts the clock on
    // `mono`; the first tick grants the hearts that fell due while the game was closed.
    void Init(m2::Config& config, eng::Component& mono);
    // Takes the hearts and times from the profile again (start-up, profile reset).
    void ReLoadConfig();

    bool HaveHeartToPlay() const { return InfiniteActive || HeartsCount > 0; }
    // One heart for a level start; nothing is spent during infinite hearts. False with no heart.
    bool SpendHeart();
    // A won level gives its heart back, up to the maximum.
    void OnWinRestoreHeart();
    // Infinite hearts from now for so many seconds (a running period is replaced, not
    // extended); the hearts are filled. The caller saves the profile.
    void SetInfiniteHeartTime(int seconds);
    bool IsInfiniteHeartsActive() const { return InfiniteHeartTimeout > Now; }

    // What the displays show: the count, and the infinite countdown, "top.full" or the time
    // to the next heart.
    std::string CountText() const { return std::to_string(HeartsCount); }
    std::string TimeText() const;
    void UpdateInfo();

    void OnResourceChange(const Resource& resource);
    void OnEverySecond(DateTime now);
    void AddHeartByTimeout();

private:
    int InventoryHearts() const;
    void Detach();

    int _resourceListener = 0;
    int _reInitListener = 0;
};

}  // namespace m2
