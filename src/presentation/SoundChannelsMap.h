#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Task.h"

namespace m2 {

class ChannelCue;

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

    // Plays the channel as a SoundChannelItem made now on a child of `under` would, while `life`
    // runs (the effect's life; an effect that is not made, in a world nobody sees): at the same
    // point of the frames' ticks, each time `under` is shown. The life waits until the game time
    // `due`. `last` is the cue this returned for the last such effect under `under`: it may play
    // for this one too.
    ChannelCue* PlayOnShow(const ChannelInfo& info, eng::GameObject* under, eng::TaskRef life, double due, ChannelCue* last);

    static SoundChannelsMap* Instance();
    static void Reset();

private:
    friend class ChannelCue;
    eng::ObjRef _cueHost;
    std::vector<ChannelCue*> _spareCues;
    // Cues that stopped ticking, with the frame: the engine forgets them at the end of that one.
    std::vector<std::pair<uint64_t, ChannelCue*>> _endingCues;
    // Init marks a place in the tickers' listing order, ahead of the board's tickers: where the
    // frame is, as a ticker there would know it (see eng::Engine::TickerMark).
    bool _marking = false;
    uint64_t _mark = 0;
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

// The ticks of a SoundChannelItem whose object is not made: it watches the object the effect
// would have been made under, until the effect's life ends. Kept by the channel map for reuse.
class ChannelCue : public eng::Component {
public:
    void Tick(float dt, float unscaledDt) override;
    int QuietTicks(float, int limit) const override;

private:
    friend class SoundChannelsMap;
    SoundChannelsMap* _map = nullptr;
    const ChannelInfo* _info = nullptr;
    eng::ObjRef _under;
    eng::TaskRef _life;
    double _due = 0;
    bool _madeInTicks = false;  // made once its frame's ticks had begun
    bool _shown = false;
    bool _looked = false;
    uint64_t _changes = 0;
};

}  // namespace m2
