/*
 * Turns play, stop and volume requests into SDL_mixer channel calls. Requests for a clip go
 * through a cache of decoded chunks, and one-shots at another pitch also go through a cache of
 * resampled copies. A map from source id to channel links the calls made for a source, so a later
 * stop or volume change reaches the channel its sound was started on. Playback calls do nothing
 * until the constructor has opened the device, and the pause flag is applied again to each sound
 * that starts.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace eng::sdl {
namespace {
// Clamping comes first, so an out-of-range volume stays within the mixer's scale: 0.5 gives 64,
// and 1.7 gives 128 just as 1.0 does.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

// A failure here is logged rather than thrown. _open then stays false, and the other methods test
// it before they touch the mixer.
SdlAudio::SdlAudio(Resources* resources) : _resources(resources) {
    try {
        _system = std::make_unique<SdlSystem>(SDL_INIT_AUDIO);
    } catch (const Error& e) {
        Log::Warning(std::string("Audio disabled: ") + e.what());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("Audio disabled: ") + Mix_GetError());
        return;
    }
    _open = true;
    Mix_AllocateChannels(kChannels);
    // The first channels belong to the sources; one-shots never take them.
    Mix_ReserveChannels(kSourceChannels);
}

// Playback stops before the samples are freed, and the device closes before _system, a member, is
// released after this body. _pitched holds only buffers made by Pitched, never a chunk from
// _chunks, so nothing is freed twice.
SdlAudio::~SdlAudio() {
    if (_open) {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : _chunks)
            if (chunk) Mix_FreeChunk(chunk);
        for (auto& [key, chunk] : _pitched) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
}

// The result is stored even when it is null, so a missing clip costs one file lookup and later
// calls return null from the map.
Mix_Chunk* SdlAudio::Chunk(const std::string& clip) {
    if (auto it = _chunks.find(clip); it != _chunks.end()) return it->second;
    Resources* res = _resources;
    if (!res && Engine::Current()) res = &Engine::Current()->Res();
    Mix_Chunk* chunk = nullptr;
    std::optional<std::filesystem::path> file;
    // Clip names are plain names: a path in one must not reach outside the audio folder.
    if (res && clip.find('/') == std::string::npos && clip.find('\\') == std::string::npos)
        file = res->Resolve("Audio/" + clip, {".wav"});
    if (file) chunk = Mix_LoadWAV(file->string().c_str());
    if (!chunk && _warned.insert(clip).second)
        Log::Warning("Audio clip not found: " + clip + (file ? std::string(" (") + Mix_GetError() + ")" : std::string()));
    _chunks[clip] = chunk;
    return chunk;
}

// Channels are handed out in order of first use, so the first source gets 0 and the eighth gets 7.
// An entry is kept after its sound ends.
int SdlAudio::ChannelOf(const AudioSource& source) {
    if (auto it = _sourceChannels.find(source.Id()); it != _sourceChannels.end()) return it->second;
    int channel = static_cast<int>(_sourceChannels.size());
    if (channel >= kSourceChannels) return -1;  // more sources than reserved channels: any free one
    _sourceChannels[source.Id()] = channel;
    return channel;
}

void SdlAudio::Play(const AudioSource& source) {
    if (!_open) return;
    Mix_Chunk* chunk = Chunk(source.Clip());
    int channel = ChannelOf(source);
    // The old sound is cut before the chunk is tested, so asking for a missing clip still silences
    // the source.
    if (channel >= 0) Mix_HaltChannel(channel);
    if (!chunk) return;
    int used = Mix_PlayChannel(channel, chunk, source.Loop() ? -1 : 0);
    if (used < 0) return;
    // The mixer chose this channel, so it is recorded for Stop and Changed to find.
    if (channel < 0) _sourceChannels[source.Id()] = used;
    // A channel keeps the volume of its previous sound, so it is set on every start.
    Mix_Volume(used, source.Mute() ? 0 : MixVolume(source.Volume()));
    if (_paused) Mix_Pause(used);
}

void SdlAudio::Stop(const AudioSource& source) {
    if (!_open) return;
    if (auto it = _sourceChannels.find(source.Id()); it != _sourceChannels.end()) Mix_HaltChannel(it->second);
}

void SdlAudio::Changed(const AudioSource& source) {
    if (!_open) return;
    if (auto it = _sourceChannels.find(source.Id()); it != _sourceChannels.end())
        Mix_Volume(it->second, source.Mute() ? 0 : MixVolume(source.Volume()));
}

Mix_Chunk* SdlAudio::Pitched(const std::string& clip, Mix_Chunk* chunk, float pitch) {
    int step = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    if (step == 100) return chunk;
    auto key = std::make_pair(clip, step);
    if (auto it = _pitched.find(key); it != _pitched.end()) return it->second;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) return chunk;
    // SDL_mixer has no pitch of its own: resample the decoded clip (a higher pitch plays shorter).
    const auto* in = reinterpret_cast<const Sint16*>(chunk->abuf);
    // A frame is one sample for each channel, so 16-bit stereo takes 4 bytes per frame.
    size_t frames = chunk->alen / (sizeof(Sint16) * channels);
    double rate = step / 100.0;
    // At pitch 1.5, 44100 input frames become 29400.
    size_t outFrames = static_cast<size_t>(frames / rate);
    if (outFrames == 0) return chunk;
    // SDL's allocator is required because Mix_FreeChunk later releases this buffer.
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * channels * sizeof(Sint16)));
    if (!out) return chunk;
    for (size_t f = 0; f < outFrames; ++f) {
        // Linear interpolation: at rate 1.5, output frame 1 reads position 1.5, an equal mix of
        // input frames 1 and 2.
        double at = f * rate;
        size_t i = static_cast<size_t>(at);
        double t = at - i;
        // The last input frame has no successor, so it is blended with itself instead of reading
        // past the end.
        size_t j = std::min(i + 1, frames - 1);
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = static_cast<Sint16>(in[i * channels + c] * (1 - t) + in[j * channels + c] * t);
    }
    Mix_Chunk* pitched = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(outFrames * channels * sizeof(Sint16)));
    if (!pitched) {
        SDL_free(out);
        return chunk;
    }
    pitched->allocated = 1;  // Mix_FreeChunk releases the samples too
    _pitched[key] = pitched;
    return pitched;
}

void SdlAudio::PlayOneShot(const AudioSource& source, const std::string& clip, float volume, float pitch) {
    if (!_open || source.Mute() || volume <= 0) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    chunk = Pitched(clip, chunk, pitch);
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;  // every channel busy: the effect is dropped
    Mix_Volume(channel, MixVolume(volume));
    // Pausing acts on channels already playing, so a sound started during a pause must be paused
    // itself.
    if (_paused) Mix_Pause(channel);
}

void SdlAudio::SetPaused(bool paused) {
    _paused = paused;
    if (!_open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

bool SdlAudio::IsPlaying(const AudioSource& source) const {
    if (!_open) return false;
    auto it = _sourceChannels.find(source.Id());
    return it != _sourceChannels.end() && Mix_Playing(it->second) != 0;
}

int SdlAudio::ChannelVolume(const AudioSource& source) const {
    auto it = _sourceChannels.find(source.Id());
    if (!_open || it == _sourceChannels.end()) return -1;
    // Passing -1 asks the mixer for the volume without changing it.
    return Mix_Volume(it->second, -1);
}

int SdlAudio::PlayingOneShots() const {
    if (!_open) return 0;
    int n = 0;
    // The count starts after the reserved channels. Paused channels count too, since Mix_Playing
    // reports them as playing.
    for (int c = kSourceChannels; c < kChannels; ++c) n += Mix_Playing(c) != 0 ? 1 : 0;
    return n;
}

}  // namespace eng::sdl
