/*
 * Plays clips through engine audio sources and checks what the SDL audio backend does with them,
 * on SDL's dummy driver so that no sound device is needed. Each test starts on an engine restarted
 * with a temporary content folder that holds one generated tone. The tests act through an
 * AudioSource and then read the outcome from the backend's counts, the mixer's channels or the
 * log.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "EngineFixture.h"
#include "platform/sdl/SdlAudio.h"

namespace {

// A short sine tone as a 16-bit mono WAV file.
void WriteTone(const std::filesystem::path& file, double seconds) {
    const int rate = 44100, n = static_cast<int>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // Two seconds at 44100 Hz give 88200 samples, so 176400 bytes of data and a RIFF size of
    // 176436; the 36 covers the header bytes after the size field.
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    // The cast goes through int16_t because turning a negative double straight into an unsigned
    // type is undefined.
    for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
}

class SdlAudioTest : public testsupport::EngineFixture {
protected:
    // The base fixture built its engine before this one could give its options.
    SdlAudioTest() { Restart(); }
    eng::EngineOptions Options(uint64_t seed) override {
        // SDL picks its driver when audio starts, so the variable is set before SdlAudio is made.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(_content.Path() / "Audio");
        WriteTone(_content.Path() / "Audio" / "beep.wav", 2.0);
        eng::EngineOptions o = EngineFixture::Options(seed);
        o.ContentRoots = {_content.Path()};
        o.Audio = std::make_unique<eng::sdl::SdlAudio>();
        return o;
    }
    // The cast holds because Options gave the engine an SdlAudio.
    eng::sdl::SdlAudio& Audio() { return static_cast<eng::sdl::SdlAudio&>(E().Audio()); }
    int Warnings(const std::string& what) const {
        int n = 0;
        for (const auto& [level, m] : LogEntries()) n += level == eng::LogLevel::Warning && m.find(what) != std::string::npos;
        return n;
    }

    testsupport::TempDir _content;
};

TEST_F(SdlAudioTest, MusicLoopsOnItsOwnChannelAndStops) {
    ASSERT_TRUE(Audio().Ok());
    eng::AudioSource& music = E().CreateAudioSource();
    music.SetClip("beep");
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    EXPECT_TRUE(Audio().IsPlaying(music));
    EXPECT_EQ(Audio().ChannelVolume(music), MIX_MAX_VOLUME / 2);
    // Muting must not overwrite the source's volume: the channel goes from 64 to 0 and back to 64.
    music.SetMute(true);
    EXPECT_EQ(Audio().ChannelVolume(music), 0);
    music.SetMute(false);
    EXPECT_EQ(Audio().ChannelVolume(music), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Audio().PlayingOneShots(), 0) << "the source's channel is not a one-shot channel";
    music.Stop();
    EXPECT_FALSE(Audio().IsPlaying(music));
}

TEST_F(SdlAudioTest, OneShotsOverlapAndMutedSourcesStaySilent) {
    ASSERT_TRUE(Audio().Ok());
    eng::AudioSource& fx = E().CreateAudioSource();
    for (int i = 0; i < 3; ++i) fx.PlayOneShot("beep");
    EXPECT_EQ(Audio().PlayingOneShots(), 3);
    // A muted source starts no new shot, while the three already started still count.
    fx.SetMute(true);
    fx.PlayOneShot("beep");
    EXPECT_EQ(Audio().PlayingOneShots(), 3);
    Audio().SetPaused(true);  // the window lost the focus
    EXPECT_TRUE(Audio().Paused());
    EXPECT_EQ(Audio().PlayingOneShots(), 3) << "paused, not stopped";
    Audio().SetPaused(false);
    EXPECT_EQ(Audio().LoadedClips(), 1u) << "a clip is loaded once";
}

TEST_F(SdlAudioTest, PitchedOneShotsPlayFasterAndShorter) {
    ASSERT_TRUE(Audio().Ok());
    eng::AudioSource& fx = E().CreateAudioSource();
    fx.PlayOneShot("beep");
    fx.SetPitch(1.5f);
    fx.PlayOneShot("beep");
    std::vector<Uint32> lengths;
    // One-shots use the channels from kSourceChannels up. Sorting makes the check independent of
    // which channel each shot got: 2 s against 2 / 1.5 = 1.33 s is a length ratio of 1.5.
    for (int c = eng::sdl::SdlAudio::kSourceChannels; c < eng::sdl::SdlAudio::kChannels; ++c)
        if (Mix_Playing(c)) lengths.push_back(Mix_GetChunk(c)->alen);
    ASSERT_EQ(lengths.size(), 2u);
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(static_cast<double>(lengths[1]) / lengths[0], 1.5, 0.01);
}

TEST_F(SdlAudioTest, MissingOrPathLikeClipsPlayNothingAndWarnOnce) {
    ASSERT_TRUE(Audio().Ok());
    eng::AudioSource& fx = E().CreateAudioSource();
    fx.PlayOneShot("no_such_clip");
    fx.PlayOneShot("no_such_clip");
    EXPECT_EQ(Audio().PlayingOneShots(), 0);
    EXPECT_EQ(Warnings("no_such_clip"), 1);
    // A clip name never reaches outside the audio folder.
    std::filesystem::create_directories(_content.Path() / "Other");
    // The file really exists, so silence here shows that the name was refused, not that nothing
    // was found.
    WriteTone(_content.Path() / "Other" / "secret.wav", 0.5);
    fx.PlayOneShot("../Other/secret");
    EXPECT_EQ(Audio().PlayingOneShots(), 0);
}

}  // namespace
