/*
 * Keeps the source's state and calls the backend after each update, so the backend reads the new
 * values from the source it is given.
 */
#include "engine/Audio.h"

namespace eng {

void AudioSource::SetVolume(float v) {
    _volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    _backend.Changed(*this);
}

void AudioSource::SetMute(bool m) {
    _mute = m;
    _backend.Changed(*this);
}

void AudioSource::Play() {
    // Without a clip the source counts as stopped.
    _playing = !_clip.empty();
    if (_playing) _backend.Play(*this);
}

void AudioSource::Stop() {
    _playing = false;
    _backend.Stop(*this);
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
    if (clip.empty()) return;
    _backend.PlayOneShot(*this, clip, _volume * volumeScale, _pitch);
}

}  // namespace eng
