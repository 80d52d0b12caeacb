#include "presentation/SoundChannelsMap.h"

#include "engine/Engine.h"
#include "engine/ThreadInstance.h"
#include "presentation/SoundManager.h"

namespace m2 {
namespace {
using Thread = eng::ThreadInstance<SoundChannelsMap>;
}

void Channel::InitFrom(const ChannelInfo& info) {
    Id = info.Id;
    Clips = info.Clips.empty() ? std::vector<std::string>{info.Id} : info.Clips;
    Name = info.Name;
    VolumeScale = info.VolumeScale;
}

SoundChannelsMap* SoundChannelsMap::Instance() { return Thread::Instance(); }
void SoundChannelsMap::Reset() { Thread::Reset(); }

void SoundChannelsMap::Init() {
    Thread::Begin(this);
    ActiveChannels.clear();
    if (!Default) Default = &GetEngine().CreateAudioSource();
}

void SoundChannelsMap::PlayChannel(const ChannelInfo& info) {
    SoundManager* sound = SoundManager::Instance();
    if (sound && !sound->SoundOn()) return;
    if (!Default) Default = &GetEngine().CreateAudioSource();

    auto it = ActiveChannels.find(info.Id);
    if (it == ActiveChannels.end()) {
        it = ActiveChannels.emplace(info.Id, Channel{}).first;
        it->second.InitFrom(info);
    } else if (info.ForceTestInit) {
        it->second.InitFrom(info);
    }
    Channel& ch = it->second;

    double now = GetEngine().Time();
    if (now - ch.LastPlay < info.PlayGap) return;
    ch.LastPlay = now;
    if (ch.Clips.empty()) return;

    // Not the play's own random sequence: a sound must not change the play.
    eng::Random& r = GetEngine().SoundRandom();
    Default->SetPitch(r.Range(info.PitchMin, info.PitchMax));
    const std::string& clip =
        ch.Clips.size() == 1 ? ch.Clips[0] : ch.Clips[r.Range(0, static_cast<int>(ch.Clips.size()))];
    Default->PlayOneShot(clip, info.VolumeScale);
    SoundManager::ReportFx(clip);
}

void SoundChannelItem::OnAttach() { GetEngine().AddTicker(this); }

void SoundChannelItem::Tick(float, float) {
    // Nothing was shown, hidden or moved since the last look: the object is as it was.
    const uint64_t changes = eng::GameObject::HierarchyChanges();
    if (_looked && changes == _changes) return;
    _looked = true;
    _changes = changes;
    bool shown = Owner()->ActiveInHierarchy();
    if (shown && !_shown) {
        if (auto* map = SoundChannelsMap::Instance()) map->PlayChannel(Info);
    }
    _shown = shown;
}

}  // namespace m2
