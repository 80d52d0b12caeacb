#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Audio.h"
#include "engine/Resources.h"
#include "platform/sdl/SdlSystem.h"

struct Mix_Chunk;

namespace eng::sdl {

// Plays the engine's audio sources with SDL_mixer. A clip is the file "Audio/<clip>.wav"
// found through the engine's resources. Each source has a channel of its own (music loops
// there); one-shots overlap on the free channels. Without an audio device it stays silent.
class SdlAudio : public AudioBackend {
public:
    // `resources`: where clips are found; when null, the current engine's resources at play time.
    explicit SdlAudio(Resources* resources = nullptr);
    ~SdlAudio() override;

    void SetResources(Resources* resources) { _resources = resources; }
    // False when no audio device could be opened (everything is then silent).
    bool Ok() const { return _open; }

    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void Changed(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const std::string& clip, float volume, float pitch) override;
    void SetPaused(bool paused) override;

    // Whether a source's own channel is playing.
    bool IsPlaying(const AudioSource& source) const;
    // The mixer volume (0..128) of a source's channel; -1 before it played.
    int ChannelVolume(const AudioSource& source) const;
    // One-shots playing now.
    int PlayingOneShots() const;
    bool Paused() const { return _paused; }
    size_t LoadedClips() const { return _chunks.size(); }

    static constexpr int kSourceChannels = 8;
    static constexpr int kChannels = 40;

private:
    Mix_Chunk* Chunk(const std::string& clip);
    // The clip resampled to play at `pitch` (cached in steps of 1%).
    Mix_Chunk* Pitched(const std::string& clip, Mix_Chunk* chunk, float pitch);
    int ChannelOf(const AudioSource& source);
    std::unique_ptr<SdlSystem> _system;
    Resources* _resources;
    bool _open = false;
    bool _paused = false;
    std::map<std::string, Mix_Chunk*> _chunks;  // null entries: missing clips
    std::map<std::pair<std::string, int>, Mix_Chunk*> _pitched;
    std::map<int, int> _sourceChannels;         // source id -> channel
    std::set<std::string> _warned;
};

}  // namespace eng::sdl
