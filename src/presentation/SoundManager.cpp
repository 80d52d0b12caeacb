#include "presentation/SoundManager.h"

#include "core/UiMode.h"
#include "engine/Engine.h"
#include "engine/ThreadInstance.h"

namespace m2 {
namespace {
using Thread = eng::ThreadInstance<SoundManager>;
}

SoundManager* SoundManager::Instance() { return Thread::Instance(); }
void SoundManager::Reset() { Thread::Reset(); }

void SoundManager::ReportFx(const std::string& clip) {
    if (auto* sm = Instance(); sm && sm->CbFxPlayed) sm->CbFxPlayed(clip);
}

void SoundManager::EnsureSources() {
    if (!Fx) Fx = &GetEngine().CreateAudioSource();
    if (!Music) Music = &GetEngine().CreateAudioSource();
}

void SoundManager::Init(bool soundOn, bool musicOn) {
    Thread::Begin(this);
    EnsureSources();
    SetSoundOn(soundOn);
    SetMusicOn(musicOn);
    MusicVolume = Music->Volume();
}

bool SoundManager::SoundOn() const { return Fx && !Fx->Mute(); }
void SoundManager::SetSoundOn(bool on) {
    EnsureSources();
    Fx->SetMute(!on);
}
bool SoundManager::MusicOn() const { return Music && !Music->Mute(); }
void SoundManager::SetMusicOn(bool on) {
    EnsureSources();
    Music->SetMute(!on);
}

void SoundManager::PlayFx(const std::string& clip) {
    if (clip.empty()) return;
    EnsureSources();
    if (GameMode::IsTests()) {
        Fx->PlayOneShot(clip);
    } else {
        Fx->SetClip(clip);
        Fx->Play();
    }
    ReportFx(clip);
}

void SoundManager::PlayMusic(const std::string& clip) {
    EnsureSources();
    _fade.Kill();
    _fadingOut = false;
    Music->SetClip(clip);
    Music->SetLoop(true);
    Music->Play();
}

void SoundManager::CrossFade(const std::string& clip, bool loop, float fadeOut, float fadeIn) {
    EnsureSources();
    if (clip.empty()) return;
    auto& tweens = GetEngine().Tweens();
    eng::AudioSource* music = Music;
    auto setVolume = [music](float v) { music->SetVolume(v); };
    // Compared with what the music source plays, not with where a running fade is heading.
    if (clip == Music->Clip()) {
        // Nothing to switch. A fade-out still heading to another track turns back instead, so the
        // music ends on the track asked for last and the source never restarts.
        if (_fadingOut && _fade) {
            _fade.Kill();
            _fadingOut = false;
            _fade = tweens.Float(Owner(), music->Volume(), MusicVolume, fadeIn, setVolume).SetEase(eng::Ease::Linear);
        }
        return;
    }
    // Any other track: a fresh fade-out from the volume the music is at now.
    _fade.Kill();
    _fadingOut = true;
    _fade = tweens.Float(Owner(), music->Volume(), 0, fadeOut, setVolume).SetEase(eng::Ease::Linear);
    _fade.OnComplete([this, clip, loop, fadeIn, setVolume] {
        _fadingOut = false;
        Music->SetClip(clip);
        Music->SetLoop(loop);
        Music->SetVolume(0);
        Music->Play();
        _fade = GetEngine().Tweens().Float(Owner(), 0, MusicVolume, fadeIn, setVolume).SetEase(eng::Ease::Linear);
    });
}

const std::string& SoundManager::Pick(const std::vector<std::string>& clips) {
    static const std::string none;
    if (clips.empty()) return none;
    // Not the play's own random sequence: a sound must not change the play.
    return clips[GetEngine().SoundRandom().Range(0, static_cast<int>(clips.size()))];
}

void SoundManager::ChangeMusic(const std::string& clip, bool loop) { CrossFade(clip, loop, 1.0f, 1.0f); }
void SoundManager::ChangeMusic(const std::vector<std::string>& clips, bool loop) { ChangeMusic(Pick(clips), loop); }
void SoundManager::ChangeMusic(const std::string& clip) { CrossFade(clip, true, 0.5f, 0.3f); }
void SoundManager::ChangeMusic(const std::vector<std::string>& clips) { ChangeMusic(Pick(clips)); }

}  // namespace m2
