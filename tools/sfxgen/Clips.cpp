/*
 * Computes the game's sound effects and music from numbers, with no recorded audio. Small builders
 * layer tones and hiss into a Buffer, Mix overlays such buffers at given times, and Render turns a
 * Song of scale degrees into chords, bass, drums and melody. MakeClips pairs each name with a
 * function that builds its sound when called and normalises the result last, so making the list
 * itself costs little. AllClips creates that list once and hands out the same one afterwards.
 */
#include "Clips.h"

#include <cmath>

namespace sfxgen {
namespace {

// ---- effects ---------------------------------------------------------------------------------

Buffer Pop(float hz, float volume = 0.6f) {
    // The tone slides from 1.6 to 0.7 times hz, so the given pitch lies inside the slide: Pop(520)
    // falls from 832 to 364 Hz. The 0.04 second hiss on top gives the start its click.
    Buffer b;
    AddTone(b, {.Start = 0, .Length = 0.09, .Hz = hz * 1.6f, .EndHz = hz * 0.7f, .Volume = volume, .Attack = 0.002f,
                .Decay = 0.07f, .Sustain = 0.1f, .Release = 0.05f, .Harmonic = 0.3f});
    AddHiss(b, {.Start = 0, .Length = 0.04, .Volume = 0.12f, .CutoffFrom = 6000, .CutoffTo = 2000, .Attack = 0.001f, .Curve = 6, .Seed = 3});
    return b;
}

// Notes start step seconds apart but last length seconds, so they ring over one another. Four
// notes at step 0.09 start at 0, 0.09, 0.18 and 0.27, each 0.5 long by default.
Buffer Chime(std::vector<int> notes, double step, float volume = 0.35f, double length = 0.5) {
    Buffer b;
    for (size_t i = 0; i < notes.size(); ++i)
        AddTone(b, {.Start = step * i, .Length = length, .Hz = NoteHz(notes[i]), .Volume = volume, .Shape = Wave::Sine,
                    .Attack = 0.003f, .Decay = 0.25f, .Sustain = 0.15f, .Release = 0.25f, .Harmonic = 0.35f});
    // Applied once to the finished phrase, so the repeats carry the overlapping notes as a whole.
    Echo(b, 0.11, 0.3f, 3);
    return b;
}

// The cutoff moves from one value to the other, so swapping them reverses the sweep. The attack is
// 40% of the length, so a 0.5 second whoosh swells for 0.2 seconds and keeps its outline at other
// lengths.
Buffer Whoosh(float from, float to, double length, float volume = 0.5f, uint32_t seed = 5) {
    Buffer b;
    AddHiss(b, {.Start = 0, .Length = length, .Volume = volume, .CutoffFrom = from, .CutoffTo = to, .HighPass = 200,
                .Attack = static_cast<float>(length * 0.4), .Curve = 4, .Seed = seed});
    return b;
}

// A falling thump fills the first half while hiss runs the whole length at 70% of the volume.
// Blast(0.7, 60) drops from 150 to 36 Hz within 0.35 seconds.
Buffer Blast(double length, float thumpHz, float volume = 0.8f, uint32_t seed = 9) {
    Buffer b;
    AddTone(b, {.Start = 0, .Length = length * 0.5, .Hz = thumpHz * 2.5f, .EndHz = thumpHz * 0.6f, .Volume = volume,
                .Attack = 0.002f, .Decay = static_cast<float>(length * 0.4), .Sustain = 0.0f, .Release = 0.1f});
    AddHiss(b, {.Start = 0, .Length = length, .Volume = volume * 0.7f, .CutoffFrom = 5000, .CutoffTo = 300, .Attack = 0.003f,
                .Curve = 4, .Seed = seed});
    return b;
}

// Each part is a start time in seconds and a buffer. Samples are simply added, with no limit on
// the sum; the level is dealt with when MakeClips normalises the clip. Start times must not be
// negative, as they become an unsigned index.
Buffer Mix(std::vector<std::pair<double, Buffer>> parts) {
    Buffer out;
    for (auto& [at, b] : parts) {
        size_t start = static_cast<size_t>(Samples(at));
        // Grows only when this part ends later than the ones before it, and the new samples start
        // as silence. Parts may therefore come in any order.
        if (out.size() < start + b.size()) out.resize(start + b.size(), 0.0f);
        for (size_t i = 0; i < b.size(); ++i) out[start + i] += b[i];
    }
    return out;
}

Buffer Sparkle(int base, int count, double step, uint32_t seed) {
    Buffer b;
    Noise n(seed);
    // Five steps of a major scale without its fourth and seventh, so random picks still sound well
    // together.
    static const int pent[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < count; ++i) {
        // A noise value from -1 to 1 becomes 0 to 4.998 and is cut to an index from 0 to 4. A
        // factor of 2.5 would reach 5, one past the table. Every second note is raised an octave.
        int note = base + pent[static_cast<int>((n.Next() + 1) * 2.499f)] + 12 * (i % 2);
        AddTone(b, {.Start = step * i, .Length = 0.12, .Hz = NoteHz(note), .Volume = 0.18f, .Attack = 0.002f, .Decay = 0.1f,
                    .Sustain = 0.1f, .Release = 0.15f, .Harmonic = 0.5f});
    }
    Echo(b, 0.09, 0.35f, 3);
    return b;
}

Buffer Buzz() {
    Buffer b;
    for (int i = 0; i < 2; ++i)
        AddTone(b, {.Start = 0.13 * i, .Length = 0.1, .Hz = 150, .EndHz = 120, .Volume = 0.35f, .Shape = Wave::Square,
                    .Attack = 0.005f, .Decay = 0.05f, .Sustain = 0.6f, .Release = 0.04f});
    return b;
}

// ---- music -----------------------------------------------------------------------------------

struct Song {
    // Render counts four beats to a bar, so 120 would make a bar two seconds long.
    float Bpm = 110;
    int Key = 60;  // MIDI note of the tonic
    bool Minor = false;
    // The number of chords sets the length of the song in bars. A bar spans eight melody entries,
    // and the songs below keep to that: four chords with 32 entries, two with 16.
    std::vector<int> Chords;  // scale degree of each bar's chord (0 = tonic)
    std::vector<int> Melody;  // scale degree per eighth note; kRest for silence, kHold to sustain
    Wave Lead = Wave::Triangle;
    bool Drums = true;
    bool Loop = true;
    float LeadVolume = 0.22f;
};
// Both lie far below the degrees the melodies use, the lowest of which is -1, so neither can be
// mistaken for a note.
constexpr int kRest = -100, kHold = -101;

int Degree(const Song& s, int degree) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11}, minor[] = {0, 2, 3, 5, 7, 8, 10};
    // Rounds down for negative degrees, where plain division would round toward zero and leave a
    // negative table index. Degree -1 gives octave -1 and d = 6, so in minor with key 57 it is 57
    // - 12 + 10 = 55.
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return s.Key + 12 * oct + (s.Minor ? minor[d] : major[d]);
}

Buffer Render(const Song& s) {
    // At 100 beats per minute a beat is 0.6 seconds, an eighth 0.3 and a bar 2.4.
    double beat = 60.0 / s.Bpm, eighth = beat / 2, bar = beat * 4;
    Buffer b;
    for (size_t i = 0; i < s.Chords.size(); ++i) {
        double at = bar * i;
        int root = s.Chords[i];
        // Stacks every other scale degree into a three-note chord, an octave down. With key 60 in
        // major, chord 3 uses degrees 3, 5 and 7: notes 65, 69 and 72, lowered to 53, 57 and 60.
        for (int k = 0; k < 3; ++k)
            AddTone(b, {.Start = at, .Length = bar * 0.95, .Hz = NoteHz(Degree(s, root + 2 * k) - 12), .Volume = 0.07f,
                        .Shape = Wave::Triangle, .Attack = 0.08f, .Decay = 0.4f, .Sustain = 0.7f, .Release = 0.2f, .Vibrato = 0.05f});
        // The bass plays the chord's root on the first and third beat, two octaves down and so
        // below the chord.
        for (int q = 0; q < 4; q += 2)
            AddTone(b, {.Start = at + q * beat, .Length = beat * 1.6, .Hz = NoteHz(Degree(s, root) - 24), .Volume = 0.22f,
                        .Shape = Wave::Sine, .Attack = 0.005f, .Decay = 0.3f, .Sustain = 0.4f, .Release = 0.1f, .Harmonic = 0.25f});
        if (s.Drums) {
            for (int q = 0; q < 4; ++q) {
                double t = at + q * beat;
                // A falling thump marks the first and third beat and a burst of hiss the second
                // and fourth.
                if (q % 2 == 0)
                    AddTone(b, {.Start = t, .Length = 0.16, .Hz = 150, .EndHz = 45, .Volume = 0.45f, .Attack = 0.001f, .Decay = 0.12f,
                                .Sustain = 0.0f, .Release = 0.05f});
                else
                    AddHiss(b, {.Start = t, .Length = 0.14, .Volume = 0.12f, .CutoffFrom = 7000, .CutoffTo = 2500, .HighPass = 900,
                                .Attack = 0.001f, .Curve = 6, .Seed = static_cast<uint32_t>(11 + i * 4 + q)});
                // A quieter, brighter tick falls halfway between beats. The seed changes with bar
                // and beat, so successive ticks do not share one, and starting at 101 keeps them
                // apart from the seeds above, which reach 26 in a four-bar song.
                AddHiss(b, {.Start = t + eighth, .Length = 0.04, .Volume = 0.05f, .CutoffFrom = 12000, .CutoffTo = 9000,
                            .HighPass = 5000, .Attack = 0.001f, .Curve = 7, .Seed = static_cast<uint32_t>(101 + i * 4 + q)});
            }
        }
    }
    for (size_t i = 0; i < s.Melody.size(); ++i) {
        int d = s.Melody[i];
        // Holds have already been counted into the note before them. A hold that follows a rest
        // has no note to extend and stays silent.
        if (d == kRest || d == kHold) continue;
        size_t len = 1;
        while (i + len < s.Melody.size() && s.Melody[i + len] == kHold) ++len;
        // Sounding for 0.9 of the time separates repeated notes: a note with one hold lasts 0.54
        // seconds at 100 beats per minute, not 0.6. The melody lies an octave above the key, clear
        // of the chords and bass.
        AddTone(b, {.Start = eighth * i, .Length = eighth * len * 0.9, .Hz = NoteHz(Degree(s, d) + 12), .Volume = s.LeadVolume,
                    .Shape = s.Lead, .Attack = 0.01f, .Decay = 0.12f, .Sustain = 0.55f, .Release = 0.08f, .Vibrato = 0.08f,
                    .Harmonic = 0.2f});
    }
    // The delay is three quarters of a beat, so the repeats follow the tempo. It has to come
    // before WrapTail, since it adds sound after the last bar.
    Echo(b, beat * 0.75, 0.22f, 2);
    // The loop length is counted in whole bars, not taken from the buffer, which also holds
    // releases and echoes: four chords at 100 beats per minute make 9.6 seconds. Songs with Loop
    // off keep their ringing end.
    if (s.Loop) WrapTail(b, static_cast<size_t>(Samples(bar * s.Chords.size())));
    return b;
}

// Short spellings so that the melody tables in MakeClips stay narrow enough to read.
const int R = kRest, H = kHold;

std::vector<Clip> MakeClips() {
    std::vector<Clip> c;
    // The stored lambda captures f by copy because it runs long after this function has returned.
    // Normalising comes last, on the finished sound, so volumes inside an effect only balance its
    // layers against each other.
    auto fx = [&](const char* name, std::function<Buffer()> f) {
        c.push_back({name, false, [f] {
                         Buffer b = f();
                         Normalise(b, kEffectPeak);
                         return b;
                     }});
    };
    // Differs from fx in the flag and the peak level. The Song is copied into the lambda for the
    // same reason as f.
    auto music = [&](const char* name, Song s) {
        c.push_back({name, true, [s] {
                         Buffer b = Render(s);
                         Normalise(b, kMusicPeak);
                         return b;
                     }});
    };

    fx("lvl_start", [] { return Chime({60, 64, 67, 72}, 0.09); });
    fx("lvl_end", [] { return Chime({72, 67, 64, 60, 67}, 0.12, 0.3f, 0.7); });
    fx("lvl_star_achieved", [] { return Mix({{0, Chime({79, 84, 88}, 0.07, 0.3f)}, {0.05, Sparkle(84, 6, 0.05, 4)}}); });
    fx("lvl_target_done", [] { return Chime({76, 83}, 0.1, 0.35f, 0.4); });
    fx("lvl_moves_to_rocket", [] { return Mix({{0, Whoosh(800, 5000, 0.25, 0.4f)}, {0.2, Pop(700)}}); });
    fx("lvl_not_alowed", [] { return Buzz(); });
    fx("lvl_match", [] { return Mix({{0, Pop(520)}, {0.03, Pop(780, 0.35f)}}); });
    fx("lvl_bomb_assemble", [] {
        Buffer b;
        // The tone climbs two octaves, from 300 to 1200 Hz, in 0.35 seconds, and the sparkle
        // enters at 0.3 so that the two overlap.
        AddTone(b, {.Start = 0, .Length = 0.35, .Hz = 300, .EndHz = 1200, .Volume = 0.3f, .Shape = Wave::Triangle, .Attack = 0.02f,
                    .Decay = 0.2f, .Sustain = 0.7f, .Release = 0.1f, .Vibrato = 0.3f});
        return Mix({{0, b}, {0.3, Sparkle(79, 5, 0.04, 8)}});
    });
    fx("lvl_bomb", [] { return Blast(0.7, 60); });
    fx("lvl_rocket", [] { return Mix({{0, Whoosh(600, 7000, 0.45, 0.6f, 21)}, {0.0, Pop(300, 0.4f)}}); });
    fx("lvl_disco", [] { return Mix({{0, Sparkle(72, 12, 0.045, 31)}, {0.1, Whoosh(3000, 9000, 0.5, 0.2f, 32)}}); });
    fx("lvl_combo_dbl_disco", [] {
        return Mix({{0, Sparkle(72, 16, 0.04, 41)}, {0.05, Sparkle(79, 16, 0.04, 42)}, {0.4, Blast(0.9, 50, 0.6f, 43)}});
    });
    // The sweeps overlap almost entirely, so they use different seeds and cutoffs; two equal ones
    // would sound like a single sweep with an echo.
    fx("lvl_combo_dbl_rocket", [] { return Mix({{0, Whoosh(600, 8000, 0.5, 0.6f, 51)}, {0.08, Whoosh(900, 6000, 0.5, 0.5f, 52)}}); });
    fx("lvl_combo_dbl_bomb", [] { return Mix({{0, Blast(1.0, 45, 0.9f, 61)}, {0.15, Blast(0.8, 70, 0.6f, 62)}}); });
    fx("lvl_combo_disco", [] { return Mix({{0, Sparkle(76, 10, 0.05, 71)}, {0.35, Blast(0.6, 70, 0.6f, 72)}}); });
    fx("lvl_combo_rocket_bomb", [] { return Mix({{0, Whoosh(600, 7000, 0.4, 0.5f, 81)}, {0.12, Blast(0.9, 50, 0.9f, 82)}}); });
    fx("lvl_booster_single", [] {
        Buffer b;
        // A short drop from 220 to 90 Hz starts together with a small blast, so the two are heard
        // as one knock.
        AddTone(b, {.Start = 0, .Length = 0.12, .Hz = 220, .EndHz = 90, .Volume = 0.7f, .Attack = 0.001f, .Decay = 0.1f,
                    .Sustain = 0.0f, .Release = 0.05f});
        return Mix({{0, b}, {0, Blast(0.3, 120, 0.4f, 91)}});
    });
    // The row and column boosters share one cutoff range in opposite directions, rising here and
    // falling in the next, which tells them apart by ear.
    fx("lvl_booster_row", [] { return Whoosh(500, 6000, 0.5, 0.6f, 95); });
    fx("lvl_booster_col", [] { return Whoosh(6000, 500, 0.5, 0.6f, 96); });
    fx("lvl_booster_shuffle", [] {
        Buffer b;
        Noise n(97);
        // Ten ticks start 0.045 seconds apart. Noise from -1 to 1 puts their pitch between 500 and
        // 1500 Hz, and the fixed seed repeats the same run on each build.
        for (int i = 0; i < 10; ++i)
            AddTone(b, {.Start = 0.045 * i, .Length = 0.05, .Hz = 500 + 500 * (n.Next() + 1), .Volume = 0.2f, .Attack = 0.002f,
                        .Decay = 0.04f, .Sustain = 0.2f, .Release = 0.03f});
        return Mix({{0, b}, {0, Whoosh(1000, 3000, 0.5, 0.25f, 98)}});
    });
    fx("ui_window", [] { return Mix({{0, Whoosh(1500, 4000, 0.18, 0.25f, 99)}, {0.08, Pop(440, 0.3f)}}); });
    // Pieces popping and landing on the target counters (the effects' sound channels).
    fx("fx_pop_1", [] { return Pop(600, 0.5f); });
    // The three pops differ only in pitch, in steps of 80 Hz, so pieces that burst together need
    // not sound alike.
    fx("fx_pop_2", [] { return Pop(680, 0.5f); });
    fx("fx_pop_3", [] { return Pop(760, 0.5f); });
    fx("fx_collect", [] { return Chime({84, 91}, 0.05, 0.3f, 0.25); });
    fx("ui_click", [] {
        Buffer b;
        AddTone(b, {.Start = 0, .Length = 0.03, .Hz = 1500, .EndHz = 900, .Volume = 0.5f, .Attack = 0.001f, .Decay = 0.03f,
                    .Sustain = 0.0f, .Release = 0.02f});
        return b;
    });

    music("map_music", {.Bpm = 100, .Key = 60, .Chords = {0, 5, 3, 4},
                        .Melody = {4, H, 2, 4, 5, 4, 2, R, 5, H, 4, 2, 0, H, R, R, 3, H, 5, 3, 2, 3, 5, H, 4, H, 2, 1, 0, H, H, R}});
    // Degrees above 6 run on into the next octave: 8 is the second step an octave up, 65 + 12 + 2
    // = 79, before Render raises the melody by another 12.
    music("gameplay_music_1", {.Bpm = 116, .Key = 65, .Chords = {0, 3, 4, 0},
                               .Melody = {0, 2, 4, 2, 5, H, 4, 2, 3, 5, 7, 5, 4, H, R, 4, 4, 6, 8, 6, 7, H, 5, 4, 2, 4, 2, 1, 0, H, R, R},
                               .Lead = Wave::Square, .LeadVolume = 0.14f});
    music("gameplay_music_2", {.Bpm = 124, .Key = 57, .Minor = true, .Chords = {0, 5, 2, 6},
                               .Melody = {4, R, 4, 2, 4, 5, 4, R, 5, R, 5, 4, 5, 7, 5, R, 2, R, 2, 4, 2, 1, 0, R, 6, H, 5, 4, 3, H, 4, H},
                               .Lead = Wave::Triangle, .LeadVolume = 0.2f});
    // Two bars that play once. The last note is held for five eighths, and with Loop off its echo
    // fades after the final bar.
    music("WinString", {.Bpm = 140, .Key = 67, .Chords = {0, 0},
                        .Melody = {0, 2, 4, 7, H, 4, 7, H, 9, H, H, 7, H, H, H, H}, .Lead = Wave::Square, .Drums = false,
                        .Loop = false, .LeadVolume = 0.18f});
    music("WinJungle", {.Bpm = 128, .Key = 67, .Chords = {0, 4, 5, 3},
                        .Melody = {7, 4, 7, 9, 7, 4, 2, 4, 4, 1, 4, 6, 4, 2, 1, 2, 5, 2, 5, 7, 5, 2, 0, 2, 3, 5, 4, 3, 2, H, R, R},
                        .Lead = Wave::Square, .LeadVolume = 0.13f});
    // The -1 is the scale step just below the tonic, which relies on Degree rounding down.
    music("LooseJungle", {.Bpm = 84, .Key = 57, .Minor = true, .Chords = {0, 3, 5, 4},
                          .Melody = {4, H, H, 2, 3, H, 2, H, 0, H, H, H, R, R, R, R, 2, H, H, 0, 1, H, 0, H, -1, H, H, H, R, R, R, R},
                          .Lead = Wave::Sine, .Drums = false, .LeadVolume = 0.25f});
    music("LooseString", {.Bpm = 90, .Key = 57, .Minor = true, .Chords = {0, 0},
                          .Melody = {4, H, 3, H, 2, H, 1, H, 0, H, H, H, H, H, R, R}, .Lead = Wave::Sine, .Drums = false,
                          .Loop = false, .LeadVolume = 0.25f});
    return c;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references to its clips
// stay valid. No sound is computed until a clip's own function is called.
const std::vector<Clip>& AllClips() {
    static const std::vector<Clip> clips = MakeClips();
    return clips;
}

}  // namespace sfxgen
