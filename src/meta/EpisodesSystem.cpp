/*
 * Keeps the chapter list and works out which chapter the player's next level belongs to.
 * LoadEpisodes checks the order of the list, Init stores it and shows the current chapter, and
 * OnLevelUp compares the chapter before and after an update to decide on the pop-up. These steps
 * share _current, an index into Episodes that is -1 until a chapter has been found.
 */
#include "meta/EpisodesSystem.h"

#include "core/Config.h"
#include "core/SaveLoad.h"
#include "engine/Error.h"
#include "presentation/Loc.h"

namespace m2 {

// One field list serves both directions: R is const when writing and plain when reading, so a
// field added here is both written and read.
template <class R, class V>
static void EpisodeInfoFields(R& v, V&& field) {
    field("StartLevel", v.StartLevel);
    field("Bg", v.Bg);
    field("Story", v.Story);
}

template <class R, class V>
static void EpisodesMapFields(R& v, V&& field) {
    field("Episodes", v.Episodes);
}

void to_json(Json& j, const EpisodeInfo& v) { EpisodeInfoFields(v, json::Writer{j}); }
void from_json(const Json& j, EpisodeInfo& v) { EpisodeInfoFields(v, json::Reader{j}); }
void to_json(Json& j, const EpisodesMap& v) { EpisodesMapFields(v, json::Writer{j}); }
void from_json(const Json& j, EpisodesMap& v) { EpisodesMapFields(v, json::Reader{j}); }

std::vector<EpisodeInfo> EpisodesSystem::LoadEpisodes(const SaveLoad& files) {
    auto episodes = files.MetaLoadFromFile<EpisodesMap>(EpisodesFile).Episodes;
    // Every level from the first on belongs to a chapter: the chapters start at level 1 and
    // follow each other.
    const std::string file = SaveLoad::ConfigFolder() + EpisodesFile;
    if (episodes.empty()) throw eng::Error(file + ": Episodes: no chapter");
    for (size_t i = 0; i < episodes.size(); ++i) {
        const int start = episodes[i].StartLevel, after = i == 0 ? 0 : episodes[i - 1].StartLevel;
        // Starts must rise strictly: 1, 21, 41 passes, while 1, 21, 21 throws at index 2.
        if (i == 0 ? start != 1 : start <= after)
            throw eng::Error(file + ": Episodes[" + std::to_string(i) + "].StartLevel: " + std::to_string(start) +
                             (i == 0 ? "; the first chapter starts at level 1" : "; a chapter starts after the one before it"));
    }
    return episodes;
}

// The list is loaded and checked before the other Init touches a member, so a bad file leaves the
// previous chapters in place.
void EpisodesSystem::Init(m2::Config& config) { Init(config, LoadEpisodes(config.Files())); }

void EpisodesSystem::Init(m2::Config& config, std::vector<EpisodeInfo> episodes) {
    Config = &config;
    Episodes = std::move(episodes);
    _current = -1;
    UpdateMainUi();
}

void EpisodesSystem::UpdateMainUi() {
    // LevelIndex counts from 0 and StartLevel from 1. With starts 1, 21 and 41, LevelIndex 20 is
    // level 21 and gives index 1.
    const int level = Config->Profile.LevelIndex + 1;
    int found = -1;
    for (int i = 0; i < static_cast<int>(Episodes.size()); ++i)
        if (Episodes[i].StartLevel <= level) found = i;
    if (found < 0) throw eng::Error("_episode not found " + std::to_string(level));
    _current = found;
    if (CbShowEpisode) CbShowEpisode(Episodes[_current]);
}

eng::Task EpisodesSystem::OnLevelUp() {
    const int before = _current;
    UpdateMainUi();
    if (_current == before || !CbShowEpisodeOpen) co_return;
    // This refers into Episodes, so the list must not be replaced while the pop-up still uses it.
    const EpisodeInfo& episode = Episodes[_current];
    const std::string text = ChapterText(episode);
    eng::Task popUp = CbShowEpisodeOpen(episode, text);
    // The callback may hand back an empty task, which is not awaited.
    if (popUp) co_await std::move(popUp);
}

// The pointer goes stale when Init replaces the list.
const EpisodeInfo* EpisodesSystem::CurEpisode() const { return _current >= 0 ? &Episodes[_current] : nullptr; }

std::string EpisodesSystem::ChapterText(const EpisodeInfo& episode) {
    return Loc::Text("episode." + std::to_string(episode.StartLevel));
}

}  // namespace m2
