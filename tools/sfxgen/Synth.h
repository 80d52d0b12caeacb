#pragma once
// A tiny deterministic synthesiser: mono float buffers at 44.1 kHz, oscillators, noise,
// envelopes and a few filters; written out as 16-bit PCM WAV.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace sfxgen {

constexpr int kRate = 44100;

using Buffer = std::vector<float>;

// A repeatable noise source (no global state, no library randomness).
class Noise {
public:
    explicit Noise(uint32_t seed) : _s(seed ? seed : 1) {}
    float Next();  // -1..1
private:
    uint32_t _s;
};

float NoteHz(int midi);
int Samples(double seconds);

enum class Wave { Sine, Triangle, Square, Saw };
float Osc(Wave w, double phase);  // phase in cycles

// Adds a tone into `out` starting at `start` seconds.
struct Tone {
    double Start = 0, Length = 0.2;
    float Hz = 440, EndHz = 0;  // EndHz > 0: an exponential glide
    float Volume = 0.5f;
    Wave Shape = Wave::Sine;
    float Attack = 0.005f, Decay = 0.1f, Sustain = 0.6f, Release = 0.08f;
    float Vibrato = 0;          // semitones
    float Harmonic = 0;         // level of the octave above
};
void AddTone(Buffer& out, const Tone& t);

// Filtered noise burst: a whoosh, a hiss or a blast body.
struct Hiss {
    double Start = 0, Length = 0.3;
    float Volume = 0.4f;
    float CutoffFrom = 2000, CutoffTo = 2000;  // one-pole low-pass sweep (Hz)
    float HighPass = 0;                        // Hz, 0: none
    float Attack = 0.01f;                      // then an exponential fall over the length
    float Curve = 3;                           // fall steepness
    uint32_t Seed = 1;
};
void AddHiss(Buffer& out, const Hiss& h);

void Echo(Buffer& b, double delaySeconds, float feedback, int repeats);
void Normalise(Buffer& b, float peak = 0.9f);
// Mixes what rings past the end back into the start, so a loop plays seamlessly.
void WrapTail(Buffer& b, size_t loopLength);

// Throws std::runtime_error naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& file, const Buffer& b);

}  // namespace sfxgen
