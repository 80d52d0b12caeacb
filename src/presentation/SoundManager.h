#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Tween.h"

namespace m2 {

// Music (one looping track, cross-faded between tracks) and the game's sound effects, with the
// player's two switches. Clips are named; the backend plays "Audio/<clip>.wav".
class SoundManager : public eng::Component {
public:
    // The two sources; Init creates any that is not set.
    eng::AudioSource* Fx = nullptr;
    eng::AudioSource* Music = nullptr;
    // The music source's designer-set volume, taken at Init; fades end there.
    float MusicVolume = 1;

    std::string map_music = "map_music";
    std::vector<std::string> gameplay_music = {"gameplay_music_1", "gameplay_music_2"};
    std::string WinString = "WinString", WinJungle = "WinJungle";
    std::string LooseJungle = "LooseJungle";
    std::string LooseString = "LooseString";  // declared for content; nothing plays it
    std::string ui_window = "ui_window";
    std::string lvl_start = "lvl_start", lvl_end = "lvl_end", lvl_star_achieved = "lvl_star_achieved";
    std::string lvl_target_done = "lvl_target_done", lvl_moves_to_rocket = "lvl_moves_to_rocket";
    std::string lvl_not_alowed = "lvl_not_alowed";
    std::string lvl_match = "lvl_match", lvl_bomb_assemble = "lvl_bomb_assemble", lvl_bomb = "lvl_bomb";
    std::string lvl_rocket = "lvl_rocket", lvl_disco = "lvl_disco";
    std::string lvl_combo_dbl_disco = "lvl_combo_dbl_disco", lvl_combo_dbl_rocket = "lvl_combo_dbl_rocket";
    std::string lvl_combo_dbl_bomb = "lvl_combo_dbl_bomb", lvl_combo_disco = "lvl_combo_disco";
    std::string lvl_combo_rocket_bomb = "lvl_combo_rocket_bomb";
    std::string lvl_booster_single = "lvl_booster_single", lvl_booster_row = "lvl_booster_row";
    std::string lvl_booster_col = "lvl_booster_col", lvl_booster_shuffle = "lvl_booster_shuffle";

    // Every effect clip played, by PlayFx or by a sound channel (the replay lists them).
    std::function<void(const std::string& clip)> CbFxPlayed;

    // Becomes the instance, applies both switches and takes the music volume.
    void Init(bool soundOn, bool musicOn);

    bool SoundOn() const;
    void SetSoundOn(bool on);
    bool MusicOn() const;
    void SetMusicOn(bool on);

    // In the Tests presentation an overlapping one-shot; otherwise a new effect cuts the last one.
    // A muted source still "plays" (the switch only silences it).
    void PlayFx(const std::string& clip);
    // Loops the clip at once, without a fade.
    void PlayMusic(const std::string& clip);
    // Fades out over 1 s, switches, fades in over 1 s. The clip the music source already plays
    // is not switched to again: a fade-out under way to another clip turns back to it instead.
    void ChangeMusic(const std::string& clip, bool loop);
    void ChangeMusic(const std::vector<std::string>& clips, bool loop);
    // The short cross-fade: out in 0.5 s, in 0.3 s, always looping.
    void ChangeMusic(const std::string& clip);
    void ChangeMusic(const std::vector<std::string>& clips);

    static SoundManager* Instance();
    static void Reset();
    // Reports an effect clip to the instance's callback (sound channels play on their own source).
    static void ReportFx(const std::string& clip);

private:
    void CrossFade(const std::string& clip, bool loop, float fadeOut, float fadeIn);
    const std::string& Pick(const std::vector<std::string>& clips);
    void EnsureSources();
    eng::TweenRef _fade;
    bool _fadingOut = false;  // _fade lowers the volume before a switch
};

}  // namespace m2
