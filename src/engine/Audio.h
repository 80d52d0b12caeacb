#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend;

// An audio source: one clip at a time (music), plus overlapping one-shots (effects).
// Clips are named; the backend finds the sound file of that name.
class AudioSource {
public:
    AudioSource(AudioBackend& backend, int id) : _backend(backend), _id(id) {}

    const std::string& Clip() const { return _clip; }
    void SetClip(std::string clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Volume() const { return _volume; }
    void SetVolume(float v);
    bool Mute() const { return _mute; }
    void SetMute(bool m);
    float Pitch() const { return _pitch; }
    void SetPitch(float p) { _pitch = p; }

    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    void PlayOneShot(const std::string& clip, float volumeScale = 1);
    int Id() const { return _id; }

private:
    AudioBackend& _backend;
    int _id;
    std::string _clip;
    bool _loop = false;
    float _volume = 1;
    bool _mute = false;
    float _pitch = 1;
    bool _playing = false;
};

// What plays the sound: silent headless, SDL_mixer in the window game.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source) = 0;  // clip, loop, volume, mute
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Changed(const AudioSource& source) = 0;  // volume or mute
    virtual void PlayOneShot(const AudioSource& source, const std::string& clip, float volume, float pitch) = 0;
    // Window focus: pause everything or go on.
    virtual void SetPaused(bool /*paused*/) {}
};

// Plays nothing; remembers what it was asked to play (tests read it).
class SilentAudio : public AudioBackend {
public:
    struct Played {
        int source;
        std::string clip;
        bool oneShot;
        bool muted;
    };
    bool Record = true;
    std::vector<Played> History;

    void Play(const AudioSource& s) override {
        if (Record) History.push_back({s.Id(), s.Clip(), false, s.Mute()});
    }
    void Stop(const AudioSource&) override {}
    void Changed(const AudioSource&) override {}
    void PlayOneShot(const AudioSource& s, const std::string& clip, float, float) override {
        if (Record) History.push_back({s.Id(), clip, true, s.Mute()});
    }
};

}  // namespace eng
