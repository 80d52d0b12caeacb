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
    if (!_marking) _mark = GetEngine().TickerMark();
    _marking = true;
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

ChannelCue* SoundChannelsMap::PlayOnShow(const ChannelInfo& info, eng::GameObject* under, eng::TaskRef life, double due,
                                         ChannelCue* last) {
    eng::Engine& engine = GetEngine();
    eng::GameObject* host = _cueHost.Get();
    if (!host) {
        host = engine.CreateObject("ChannelCues", Owner());
        _cueHost = host->Ref();
        _spareCues.clear();
        _endingCues.clear();
        last = nullptr;
    }
    // Effects of one life under one object, made on the same side of the start of the frame's
    // ticks, first tick on the same frame and see the same shows: of their cues only the first
    // can play, the others finding the channel played at that very game time. One does for all.
    const bool inTicks = _marking && engine.TicksPassed(_mark);
    if (_marking && last && info.PlayGap > 0 && last->_info == &info && !last->_looked && last->_madeInTicks == inTicks &&
        last->_life.Slot() == life.Slot() && last->_life.Generation() == life.Generation() && last->_life.IsRunning() && under &&
        last->_under.Get() == under)
        return last;
    // A cue the engine's ticker list still holds would tick at its old place: only those it
    // dropped at the end of an earlier frame are taken again.
    std::erase_if(_endingCues, [&](const auto& e) {
        if (e.first >= engine.FrameCount()) return false;
        _spareCues.push_back(e.second);
        return true;
    });
    ChannelCue* cue = nullptr;
    if (!_spareCues.empty()) {
        cue = _spareCues.back();
        _spareCues.pop_back();
    } else {
        cue = host->AddComponent<ChannelCue>();
        cue->_map = this;
    }
    cue->_info = &info;
    cue->_under = under ? under->Ref() : eng::ObjRef{};
    cue->_life = life;
    cue->_due = due;
    cue->_madeInTicks = inTicks;
    cue->_shown = cue->_looked = false;
    cue->_changes = 0;
    engine.AddTicker(cue);
    return cue;
}

namespace {
// Far more than the frame tasks' rounding of when a wait is over.
constexpr double kSurelyBeforeDue = 1e-3;
}  // namespace

void ChannelCue::Tick(float, float) {
    // Nothing was shown, hidden or moved since the last look: the object is as it was.
    const uint64_t changes = eng::GameObject::HierarchyChanges();
    const bool unchanged = _looked && changes == _changes;
    // Well before its life is due, a cue that has nothing to look at has nothing to do either:
    // were the effect gone (its object taken), its item would do nothing as well.
    if (unchanged && GetEngine().Time() + kSurelyBeforeDue < _due) return;
    // The effect is gone: its item would tick no more.
    if (!_life.IsRunning()) {
        GetEngine().RemoveTicker(this);
        _under = {};
        _map->_endingCues.emplace_back(GetEngine().FrameCount(), this);
        return;
    }
    if (unchanged) return;
    _looked = true;
    _changes = changes;
    const eng::GameObject* under = _under.Get();
    const bool shown = under && under->ActiveInHierarchy();
    if (shown && !_shown) {
        if (auto* map = SoundChannelsMap::Instance()) map->PlayChannel(*_info);
    }
    _shown = shown;
    // Until something is shown, hidden or moved, the ticks well before the life is due return at
    // once (above): the engine need not call them.
    if (_changes == eng::GameObject::HierarchyChanges()) GetEngine().DozeTicker(this, _due - 2 * kSurelyBeforeDue);
}

int ChannelCue::QuietTicks(float, int limit) const {
    // A gone effect's item is not asked.
    if (_looked && _changes == eng::GameObject::HierarchyChanges()) return limit;
    return _life.IsRunning() ? 0 : limit;
}

}  // namespace m2
