/*
 * Builds sounds by summing into a mono buffer: AddTone and AddHiss lengthen it as needed and add
 * onto what is there, so layers may overlap and come in any order. Echo, Normalise and WrapTail
 * then rework the whole buffer, and their order matters: an echo or a folded tail added after
 * normalising can push the peak up again. WriteWav comes last and clamps whatever still exceeds
 * full scale.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfxgen {
namespace {
constexpr double kTau = 6.283185307179586;

void Ensure(Buffer& b, size_t n) {
    if (b.size() < n) b.resize(n, 0.0f);
}
}  // namespace

// The xorshift steps never turn a non-zero state into zero, where it would stick; the constructor
// therefore replaces seed 0 with 1. The low 24 bits fit a float exactly.
float Noise::Next() {
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return static_cast<float>(_s & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
}

float NoteHz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

float Osc(Wave w, double phase) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(kTau * f));
        case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        case Wave::Square: return static_cast<float>(std::tanh(4 * std::sin(kTau * f)) * 0.8);  // softened
        case Wave::Saw: return static_cast<float>(2 * f - 1) * 0.7f;
    }
    return 0;
}

void AddTone(Buffer& out, const Tone& t) {
    int start = Samples(t.Start), len = Samples(t.Length), rel = Samples(t.Release);
    Ensure(out, static_cast<size_t>(start + len + rel));
    double phase = 0, phase2 = 0;
    for (int i = 0; i < len + rel; ++i) {
        double time = static_cast<double>(i) / kRate;
        float env;
        if (time < t.Attack) env = static_cast<float>(time / t.Attack);
        else if (time < t.Attack + t.Decay) env = 1 - (1 - t.Sustain) * static_cast<float>((time - t.Attack) / t.Decay);
        else env = t.Sustain;
        // The release scales the envelope level already reached, so the fade starts without a
        // step; it runs after Length, not inside it.
        if (i >= len) env *= 1 - static_cast<float>(i - len) / std::max(rel, 1);
        float hz = t.Hz;
        // Equal times give equal pitch ratios: 440 to 880 Hz passes about 622 Hz halfway. The min
        // holds EndHz through the release.
        if (t.EndHz > 0) hz = t.Hz * std::pow(t.EndHz / t.Hz, static_cast<float>(std::min(1.0, time / t.Length)));
        if (t.Vibrato > 0) hz *= std::pow(2.0f, t.Vibrato * static_cast<float>(std::sin(kTau * 5.5 * time)) / 12);
        // Summing the phase per sample keeps the wave continuous while hz changes; computing it as
        // hz * time would jump.
        phase += hz / kRate;
        phase2 += 2 * hz / kRate;
        float s = Osc(t.Shape, phase) + t.Harmonic * Osc(Wave::Sine, phase2);
        out[start + i] += s * env * t.Volume;
    }
}

void AddHiss(Buffer& out, const Hiss& h) {
    int start = Samples(h.Start), len = Samples(h.Length);
    Ensure(out, static_cast<size_t>(start + len));
    Noise n(h.Seed);
    float lp = 0, hpPrev = 0, hpOut = 0;
    for (int i = 0; i < len; ++i) {
        float t = static_cast<float>(i) / std::max(len, 1);
        float cutoff = h.CutoffFrom * std::pow(h.CutoffTo / h.CutoffFrom, t);
        // One-pole smoothing factor: 2000 Hz gives about 0.25, and a higher cutoff moves it
        // towards 1. Both cutoffs must be positive for the sweep's ratio.
        float a = 1 - std::exp(static_cast<float>(-kTau * cutoff / kRate));
        lp += a * (n.Next() - lp);
        float s = lp;
        if (h.HighPass > 0) {
            float rc = 1 / static_cast<float>(kTau * h.HighPass), dt = 1.0f / kRate, k = rc / (rc + dt);
            hpOut = k * (hpOut + s - hpPrev);
            hpPrev = s;
            s = hpOut;
        }
        float time = static_cast<float>(i) / kRate;
        // The fall uses the fraction of the length, not seconds, so Curve 3 ends near 0.05
        // whatever the duration.
        float env = time < h.Attack ? time / h.Attack : std::exp(-h.Curve * t);
        out[start + i] += s * env * h.Volume * 2.5f;
    }
}

void Echo(Buffer& b, double delaySeconds, float feedback, int repeats) {
    size_t d = static_cast<size_t>(Samples(delaySeconds));
    size_t original = b.size();
    Ensure(b, original + d * repeats);
    // Repeats read this copy, so they don't echo one another; feedback 0.5 gives levels 0.5, 0.25,
    // 0.125.
    Buffer dry(b.begin(), b.begin() + static_cast<long>(original));
    float g = feedback;
    for (int r = 1; r <= repeats; ++r, g *= feedback)
        for (size_t i = 0; i < dry.size(); ++i) b[i + d * r] += dry[i] * g;
}

void Normalise(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::abs(s));
    // Silence stays as it is, avoiding a division by zero.
    if (m <= 0) return;
    for (float& s : b) s *= peak / m;
}

void WrapTail(Buffer& b, size_t loopLength) {
    if (b.size() <= loopLength) {
        b.resize(loopLength, 0.0f);
        return;
    }
    // The modulo folds tails longer than one loop too: with length 100, sample 250 lands on 50.
    for (size_t i = loopLength; i < b.size(); ++i) b[i % loopLength] += b[i];
    b.resize(loopLength);
}

void WriteWav(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](uint32_t v) {
        char c[4] = {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char((v >> 24) & 255)};
        out.write(c, 4);
    };
    auto u16 = [&](uint16_t v) {
        char c[2] = {char(v & 255), char((v >> 8) & 255)};
        out.write(c, 2);
    };
    uint32_t data = static_cast<uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (float s : b) {
        float c = std::clamp(s, -1.0f, 1.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace sfxgen
