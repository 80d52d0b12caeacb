/*
 * Checks effect sounds, sound channels and music fades by what reaches the silent audio device. A
 * SoundManager with separate effect and music sources is set up by hand beside a SoundChannelsMap,
 * and plays end up in the device's History, which the tests filter by source. Gaps and fades
 * depend on engine time, so the tests step frames between calls and compare clips, counts and
 * volumes at chosen moments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/Components.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

class SoundTest : public PresentationFixture {
protected:
    SoundTest() {
        auto* obj = E().CreateObject("sound");
        sound = obj->AddComponent<SoundManager>();
        sound->Fx = &E().CreateAudioSource();
        sound->Music = &E().CreateAudioSource();
        // Set before Init, which takes the source's volume at that moment as the music volume that
        // fades return to.
        sound->Music->SetVolume(0.8f);
        sound->Init(true, true);
        channels = obj->AddComponent<SoundChannelsMap>();
        channels->Init();
        // Plays through a channel are reported here as well as those through PlayFx.
        sound->CbFxPlayed = [this](const std::string& clip) { reported.push_back(clip); };
    }

    // Gives the clips in playing order. Plays into a muted source are in History too, so a clip
    // listed here was not necessarily heard.
    std::vector<std::string> PlayedOn(const eng::AudioSource* source) {
        std::vector<std::string> out;
        for (const auto& p : Audio().History)
            if (p.source == source->Id()) out.push_back(p.clip);
        return out;
    }

    SoundManager* sound = nullptr;
    SoundChannelsMap* channels = nullptr;
    std::vector<std::string> reported;
};

TEST_F(SoundTest, InitTakesSwitchesAndTheMusicVolume) {
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_FLOAT_EQ(sound->MusicVolume, 0.8f);
    // A second Init applies the new switches to the same sources. Switching off mutes a source, as
    // the checks on Mute show.
    sound->Init(false, true);
    EXPECT_FALSE(sound->SoundOn());
    EXPECT_TRUE(sound->Fx->Mute());
    EXPECT_TRUE(sound->MusicOn());
    sound->SetMusicOn(false);
    EXPECT_TRUE(sound->Music->Mute());
    EXPECT_EQ(sound->gameplay_music, (std::vector<std::string>{"gameplay_music_1", "gameplay_music_2"}));
    EXPECT_EQ(sound->lvl_not_alowed, "lvl_not_alowed");
}

TEST_F(SoundTest, EffectsOverlapInTestsModeAndCutEachOtherOtherwise) {
    sound->PlayFx(sound->lvl_match);
    sound->PlayFx(sound->lvl_bomb);
    sound->PlayFx("");
    // Three calls but two plays: the empty name is dropped, and the last check shows that it is
    // not reported either.
    ASSERT_EQ(Audio().History.size(), 2u);
    EXPECT_TRUE(Audio().History[0].oneShot);
    EXPECT_TRUE(Audio().History[1].oneShot);
    EXPECT_EQ(sound->Fx->Clip(), "");  // one-shots leave the source's clip alone

    // Outside Tests mode the effect becomes the source's own clip, so the next one replaces it.
    // The fixture's destructor sets the mode back to Tests.
    GameMode::Set(UiMode::Dev);
    sound->PlayFx(sound->ui_window);
    EXPECT_FALSE(Audio().History.back().oneShot);
    EXPECT_EQ(sound->Fx->Clip(), "ui_window");
    EXPECT_EQ(reported, (std::vector<std::string>{"lvl_match", "lvl_bomb", "ui_window"}));
}

TEST_F(SoundTest, SoundOffSilencesEffectsAndChannels) {
    sound->SetSoundOn(false);
    sound->PlayFx("lvl_match");
    ASSERT_EQ(Audio().History.size(), 1u);
    EXPECT_TRUE(Audio().History[0].muted);  // played into the muted source
    ChannelInfo info;
    info.Id = "fx_pop";
    channels->PlayChannel(info);
    // Unlike PlayFx, a channel does not play into the muted source at all: the count stays at one
    // and no channel is opened.
    EXPECT_EQ(Audio().History.size(), 1u);
    EXPECT_TRUE(channels->ActiveChannels.empty());
}

TEST_F(SoundTest, ChannelEffectsCloserThanTheGapAreDropped) {
    ChannelInfo info;
    info.Id = "fx_pop";
    Runner().RunFor(0.1);  // a fresh channel plays at once, early in the game too
    channels->PlayChannel(info);
    Runner().RunFor(0.5);
    channels->PlayChannel(info);
    EXPECT_EQ(PlayedOn(channels->Default).size(), 1u);
    Runner().RunFor(0.4);  // 0.9 s after the first
    // This is 0.9 s after the first play but 0.4 s after the dropped one. It sounds, so a dropped
    // call does not start the gap again.
    channels->PlayChannel(info);
    EXPECT_EQ(PlayedOn(channels->Default), (std::vector<std::string>{"fx_pop", "fx_pop"}));

    // Another channel has its own gap; Clear forgets every gap.
    ChannelInfo other;
    other.Id = "fx_collect";
    channels->PlayChannel(other);
    channels->Clear();
    channels->PlayChannel(info);
    // Two plays so far, one on the other channel, and one right after Clear with no time passed,
    // make four.
    EXPECT_EQ(PlayedOn(channels->Default).size(), 4u);
    EXPECT_EQ(reported.size(), 4u);
}

TEST_F(SoundTest, ChannelPitchAndClipPicksLeaveThePlaysRandomSequenceAlone) {
    ChannelInfo info;
    info.Id = "fx_pop";
    info.Clips = {"fx_pop_1", "fx_pop_2", "fx_pop_3"};
    // Without a gap all 40 calls sound. If the three clips are equally likely, the chance that one
    // is never picked is below one in a million.
    info.PlayGap = 0;
    // The engine's generator drives the play, so sound must not draw from it: a single draw here
    // would change everything random that follows.
    uint64_t before = E().Rand().State();
    std::set<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        channels->PlayChannel(info);
        float pitch = channels->Default->Pitch();
        EXPECT_GE(pitch, 0.95f);
        EXPECT_LE(pitch, 1.05f);
        Step();
    }
    for (const auto& c : PlayedOn(channels->Default)) heard.insert(c);
    EXPECT_EQ(heard, (std::set<std::string>{"fx_pop_1", "fx_pop_2", "fx_pop_3"}));
    EXPECT_EQ(E().Rand().State(), before);
    sound->ChangeMusic(sound->gameplay_music);
    EXPECT_EQ(E().Rand().State(), before);
}

TEST_F(SoundTest, ForcedReinitRereadsTheInfoButKeepsTheGap) {
    ChannelInfo info;
    info.Id = "fx_pop";
    channels->PlayChannel(info);
    info.Clips = {"fx_pop_2"};
    channels->PlayChannel(info);  // not forced: the channel keeps its first clips
    // The first call gave no clips, so the channel fell back to its Id as its one clip.
    EXPECT_EQ(channels->ActiveChannels["fx_pop"].Clips, std::vector<std::string>{"fx_pop"});
    info.ForceTestInit = true;
    channels->PlayChannel(info);
    EXPECT_EQ(channels->ActiveChannels["fx_pop"].Clips, std::vector<std::string>{"fx_pop_2"});
    // Three calls and a single play: no time has passed, and reading the info again does not open
    // the gap.
    EXPECT_EQ(PlayedOn(channels->Default).size(), 1u);
}

TEST_F(SoundTest, AChannelItemPlaysEachTimeItsObjectIsShown) {
    auto* fx = E().CreateObject("fx");
    auto* item = fx->AddComponent<SoundChannelItem>();
    item->Info.Id = "fx_collect";
    item->Info.PlayGap = 0.1f;
    Step();
    EXPECT_EQ(PlayedOn(channels->Default).size(), 1u);
    // Ten frames are about 0.17 s, longer than the 0.1 s gap, so the silence comes from the object
    // staying shown and not from the gap.
    Step(10);
    EXPECT_EQ(PlayedOn(channels->Default).size(), 1u);
    fx->SetActive(false);
    Step();
    fx->SetActive(true);
    Step();
    EXPECT_EQ(PlayedOn(channels->Default).size(), 2u);
    // Hidden and shown again by moving it under a hidden object and back.
    auto* hidden = E().CreateObject("hidden");
    hidden->SetActive(false);
    // Lets the gap since the last play run out; otherwise the sound expected below would come too
    // early and be dropped.
    Step(10);
    fx->SetParent(hidden);
    Step();
    fx->SetParent(E().Root());
    Step();
    EXPECT_EQ(PlayedOn(channels->Default).size(), 3u);
}

TEST_F(SoundTest, SwitchingToThePlayingTrackDoesNothing) {
    sound->PlayMusic("map_music");
    EXPECT_TRUE(sound->Music->Loop());
    size_t plays = Audio().History.size();
    sound->ChangeMusic("map_music");
    sound->ChangeMusic("map_music", false);
    sound->ChangeMusic(std::vector<std::string>{"map_music"});
    // Longer than a full long fade, one second out and one in, so a change wrongly begun would
    // have shown itself by now.
    Runner().RunFor(2.5);
    EXPECT_EQ(Audio().History.size(), plays);
    EXPECT_FLOAT_EQ(sound->Music->Volume(), 0.8f);
    sound->ChangeMusic("");
    EXPECT_EQ(sound->Music->Clip(), "map_music");
}

TEST_F(SoundTest, CrossFadeVolumesOverTime) {
    sound->PlayMusic("map_music");
    sound->ChangeMusic("WinJungle", true);
    Runner().RunFor(0.5);
    // The long fade goes from 0.8 to zero in 1 s, so halfway it stands at 0.4 and the old track is
    // still playing. The new track starts at zero volume and takes another second to rise.
    EXPECT_NEAR(sound->Music->Volume(), 0.4f, 0.03f);
    EXPECT_EQ(sound->Music->Clip(), "map_music");
    Runner().RunFor(0.52);
    EXPECT_EQ(sound->Music->Clip(), "WinJungle");
    EXPECT_TRUE(sound->Music->IsPlaying());
    EXPECT_NEAR(sound->Music->Volume(), 0.0f, 0.03f);
    Runner().RunFor(0.5);
    EXPECT_NEAR(sound->Music->Volume(), 0.4f, 0.03f);
    Runner().RunFor(0.6);
    EXPECT_FLOAT_EQ(sound->Music->Volume(), 0.8f);

    // The short fade: out in 0.5 s, in 0.3 s, always looping.
    sound->ChangeMusic("WinString");
    Runner().RunFor(0.25);
    EXPECT_NEAR(sound->Music->Volume(), 0.4f, 0.03f);
    Runner().RunFor(0.27);
    EXPECT_EQ(sound->Music->Clip(), "WinString");
    EXPECT_TRUE(sound->Music->Loop());
    Runner().RunFor(0.32);
    EXPECT_FLOAT_EQ(sound->Music->Volume(), 0.8f);
}

TEST_F(SoundTest, AChangeDuringAFadeIsComparedWithWhatTheMusicSourcePlays) {
    struct Case {
        const char* Name;
        double At;           // seconds into the short fade from map_music to gameplay_music_1
        const char* Second;  // the second change
        const char* Ends;    // the track the music ends on
        double SwitchesAt;   // when the source last took that track; -1: the source never switched
        int Plays;           // how often the music source started a track after PlayMusic
        double FullAt;       // when the volume is back at the music volume
    };
    const Case cases[] = {
        // The source still plays map_music: the fade-out turns back up from 0.48 in 0.3 s, and the
        // track goes on without a restart.
        {"back to the source's track while fading out", 0.2, "map_music", "map_music", -1, 0, 0.5},
        // Not the source's track: a fresh fade-out from the volume reached (0.48 over 0.5 s).
        {"the same new track again while fading out", 0.2, "gameplay_music_1", "gameplay_music_1", 0.7, 1, 1.0},
        {"a third track while fading out", 0.2, "WinJungle", "WinJungle", 0.7, 1, 1.0},
        {"the source's track while fading in", 0.6, "gameplay_music_1", "gameplay_music_1", 0.5, 1, 0.8},
        {"the old track while fading in", 0.6, "map_music", "map_music", 1.1, 2, 1.4},
    };
    for (const Case& c : cases) {
        sound->PlayMusic("map_music");
        // Counted after PlayMusic, so that its own start is not among the plays compared with
        // c.Plays.
        const size_t played = PlayedOn(sound->Music).size();
        sound->ChangeMusic("gameplay_music_1");
        double t = 0, switched = -1, full = -1;
        std::string last = sound->Music->Clip();
        // Steps until the given time since the first change; t carries on between calls. The 1e-6
        // keeps rounding in the sum from adding a frame.
        auto run = [&](double until) {
            for (; t < until - 1e-6; t += 1.0 / 60) {
                Step();
                // A later switch overwrites an earlier one. For the old track asked for at 0.6 the
                // fade-out takes 0.5 s, so 1.1 is kept.
                if (sound->Music->Clip() != last && sound->Music->Clip() == c.Ends) switched = t + 1.0 / 60;
                last = sound->Music->Clip();
                // Forgotten whenever the volume dips, so what remains is the start of the last
                // stretch at full volume. A third track asked for at 0.2 switches at 0.7 and is
                // full 0.3 s later, at 1.0.
                if (sound->Music->Volume() < 0.8f) full = -1;
                else if (full < 0) full = t + 1.0 / 60;
            }
        };
        run(c.At);
        sound->ChangeMusic(c.Second);
        run(3);
        EXPECT_EQ(sound->Music->Clip(), c.Ends) << c.Name;
        EXPECT_NEAR(switched, c.SwitchesAt, 0.04) << c.Name;
        EXPECT_EQ(PlayedOn(sound->Music).size() - played, static_cast<size_t>(c.Plays)) << c.Name;
        EXPECT_NEAR(full, c.FullAt, 0.04) << c.Name;
        EXPECT_FLOAT_EQ(sound->Music->Volume(), 0.8f) << c.Name;
        EXPECT_TRUE(sound->Music->IsPlaying()) << c.Name;
    }
}

TEST_F(SoundTest, ChangeMusicToAListPicksOneOfIt) {
    sound->PlayMusic("map_music");
    sound->ChangeMusic(sound->gameplay_music, true);
    // Just past the one second fade-out, so the source has taken its new clip. map_music is not in
    // the list, so a change that never happened would fail.
    Runner().RunFor(1.1);
    EXPECT_THAT(sound->gameplay_music, ::testing::Contains(sound->Music->Clip()));
}

}  // namespace
