#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "engine/Task.h"

namespace m2 {

class Config;
class SaveLoad;

// One chapter of the level sequence, from level number StartLevel (1-based) on. Bg and Story
// name sprites of the interface art.
struct EpisodeInfo {
    int StartLevel = 0;
    NullableString Bg;
    NullableString Story;
};

// The designer's chapter list ("episodes.json" of the configuration folder), ordered by
// StartLevel; the first chapter starts at level 1.
struct EpisodesMap {
    std::vector<EpisodeInfo> Episodes;
};

void to_json(Json& j, const EpisodeInfo& v);
void from_json(const Json& j, EpisodeInfo& v);
void to_json(Json& j, const EpisodesMap& v);
void from_json(const Json& j, EpisodesMap& v);

// The chapters: the current one dresses the map, the board and the chest screen, and reaching a
// new one after a win shows the chapter pop-up. The screens are reached through the callbacks.
class EpisodesSystem {
public:
    static constexpr const char* EpisodesFile = "episodes.json";

    m2::Config* Config = nullptr;
    std::vector<EpisodeInfo> Episodes;

    // Shows a chapter: the map's background and story image, the board's and the chest
    // screen's backgrounds.
    std::function<void(const EpisodeInfo&)> CbShowEpisode;
    // The chapter pop-up with its text: a frame task that ends when its OK button closed it.
    std::function<eng::Task(const EpisodeInfo&, const std::string& text)> CbShowEpisodeOpen;

    // Reads the chapter list of the configuration folder and shows the current chapter.
    void Init(m2::Config& config);
    void Init(m2::Config& config, std::vector<EpisodeInfo> episodes);
    static std::vector<EpisodeInfo> LoadEpisodes(const SaveLoad& files);

    // The chapter of the next level to play: the last in list order that starts at or before
    // it; raises "_episode not found <level>" when there is none.
    void UpdateMainUi();
    // After a win: shows the chapter pop-up when the next level opens a new chapter.
    eng::Task OnLevelUp();
    // Null before the first UpdateMainUi.
    const EpisodeInfo* CurEpisode() const;
    // The chapter pop-up's text: the localised "episode.<StartLevel>".
    static std::string ChapterText(const EpisodeInfo& episode);

private:
    int _current = -1;
};

}  // namespace m2
