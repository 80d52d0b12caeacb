#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Components.h"

namespace m2 {

// A throttled, pitch-varied effect sound (designer-set on the effect that plays it).
struct ChannelInfo {
    std::string Id;                  // a clip; the channel's key
    std::vector<std::string> Clips;  // empty: Id alone
    float PlayGap = 0.8f;            // seconds; a play sooner than this after the last is dropped
    float PitchMin = 0.95f, PitchMax = 1.05f;
    std::string Name = "sfx";
    float VolumeScale = 1;
    bool ForceTestInit = false;      // re-read the info into an existing channel
};

struct Channel {
    std::string Id;
    std::vector<std::string> Clips;
    std::string Name = "sfx";
    // A new channel plays at once, whatever the game time.
    double LastPlay = -std::numeric_limits<double>::infinity();
    std::vector<eng::AudioSource*> Sources;
    int Next = 0;
    float VolumeScale = 1;

    void InitFrom(const ChannelInfo& info);
};

// Plays channel effects so that many identical effects in one moment do not pile up.
class SoundChannelsMap : public eng::Component {
public:
    std::map<std::string, Channel> ActiveChannels;
    eng::AudioSource* Default = nullptr;  // Init creates it when not set

    void Init();
    // Silent when the sound switch is off or the channel played less than PlayGap ago.
    void PlayChannel(const ChannelInfo& info);
    // Forgets every channel (their gap timers restart); every level start calls it.
    void Clear() { ActiveChannels.clear(); }

    static SoundChannelsMap* Instance();
    static void Reset();
};

// Plays its channel each time its object is shown (noticed every frame), when a channel map exists.
class SoundChannelItem : public eng::Component {
public:
    ChannelInfo Info;

    void OnAttach() override;
    void Tick(float dt, float unscaledDt) override;
    // Quiet until something is shown, hidden or re-parented (which only a busy frame does).
    int QuietTicks(float, int limit) const override {
        return _looked && _changes == eng::GameObject::HierarchyChanges() ? limit : 0;
    }

private:
    bool _shown = false;
    bool _looked = false;
    uint64_t _changes = 0;
};

}  // namespace m2
