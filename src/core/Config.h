#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ChipMeta.h"
#include "core/LevelMeta.h"
#include "core/Meta.h"
#include "core/ProfileData.h"
#include "core/SaveLoad.h"
#include "core/TargetMeta.h"
#include "engine/Signal.h"

namespace eng {
class Engine;
class Random;
class UtcClock;
}  // namespace eng

namespace m2 {

// The configuration of one game: catalogues, economy configuration and the player's profile,
// and the lookups every other part uses. Owned by the game; nothing here is process-wide.
class Config {
public:
    explicit Config(eng::Engine& engine);
    Config(eng::Resources& resources, eng::Storage& storage, eng::Random& random, eng::UtcClock& clock);

    std::map<std::string, std::shared_ptr<ChipMeta>> ChipsMeta;
    std::map<std::string, TargetMeta> TargetsMeta;
    m2::Meta Meta;
    std::vector<std::string> EditorLevelsList;
    std::vector<std::shared_ptr<ChipMeta>> ChipsMetaList;  // file order
    ProfileData Profile;
    std::shared_ptr<LevelMeta> LastLevelMeta;  // the level being played, set by the level flow
    // Every notified inventory change, with a copy of the changed entry (listeners read the
    // current count from the inventory: an earlier listener may have changed it again).
    eng::Signal<const Resource&> OnResourceChange;
    // The profile was replaced by a new one.
    eng::Signal<> OnResourcesReInit;
    // A save failed (full disk, read-only folder), with the reason; told once until a save
    // succeeds again.
    eng::Signal<const std::string&> OnSaveFailed;
    // Stars that open the star chest; the application controller sets its designer value.
    int MaxChestStars = 10;
    // Starts infinite hearts for so many seconds; the heart controller installs it.
    std::function<void(int seconds)> CbStartInfiniteHearts;
    // Sets a custom key of the crash reports (name, text); the services install it.
    std::function<void(const std::string& key, const std::string& value)> CbSetCrashKey;

    // The start-up load: catalogues, economy configuration (released levels capped by a
    // positive levelsLimit), profile.
    void Init(int levelsLimit);
    // Replaces the piece catalogue with these entries, in this order, each initialised.
    void SetChipsMeta(OrderedDict<ChipMeta> entries);

    // Looked up in an index SetChipsMeta makes (a board's refill asks once per new piece); an id
    // added to ChipsMeta by hand is found there too, but an entry replaced by hand is not seen.
    const ChipMeta& GetChipMeta(const std::string& chipId) const;
    // By id; else the first entry in file order of the link's type and subtype; else of its
    // type and the origin colour.
    const ChipMeta& GetChipMetaByLink(const ChipLink& link, const std::string& originColor) const;
    const TargetMeta& GetTargetMeta(const std::string& targetId) const;

    // The current level's file name: LevelIndex + 1 with at least four digits.
    std::string GetLevelName() const;
    std::shared_ptr<LevelMeta> LoadGameplayLevel() const;
    std::shared_ptr<LevelMeta> LoadGameplayLevelByName(const std::string& name) const;
    // A level to be played from its text; one that cannot be played as written raises
    // eng::Error "<file>: <every reason, separated by "; ">".
    std::shared_ptr<LevelMeta> ReadLevel(std::string_view text, const std::string& file) const;

    // The editor's copy, or a fresh unsaved level of h rows when there is none.
    std::shared_ptr<LevelMeta> LoadEditorLevel(const std::string& name, int h = 9) const;
    void LoadEditorLevelsList();
    void EditorSave(const std::string& name, const LevelMeta& levelMeta) const;
    void EditorDeleteFile(const std::string& name) const;
    void EditorCopyFile(const std::string& from, const std::string& to) const;
    void EditorRenameFile(const std::string& from, const std::string& to) const;

    // The inventory. Only these operations change it; each notifies OnResourceChange unless
    // told not to. Ids compare exactly.
    int ResourceCount(const std::string& id) const;
    bool HaveEnough(const std::string& id, int count) const { return ResourceCount(id) >= count; }
    // Adds value (may be negative) to the entry of id, made with count 0 when missing; refuses,
    // leaving the count as it was, when the result would be negative. "infinite_heart" is no
    // entry: it starts infinite hearts for value seconds.
    bool AddResource(const std::string& id, int value, bool notify = true);
    void AddResources(const std::vector<Resource>& list, bool notify = true);
    void SetResource(const std::string& id, int value, bool notify = true);

    // The level index, never beyond maxLevelsCount.
    void SetLevelIndex(int levelIndex, int maxLevelsCount);
    bool StarChestReady() const { return Profile.ChestStars >= MaxChestStars; }
    // Stars beyond MaxChestStars are lost.
    void AddChestStars(int n);
    // Pays the rewards, empties the chest and saves; false, changing nothing, when not ready.
    bool OpenChest(const std::vector<Resource>& rewards);

    // Reads "profile.json". A file that cannot be read is never lost: the backup is used, or a
    // new profile is started, and the unreadable file is kept aside under a new name.
    void LoadProfile();
    // Writes the whole profile; false when it could not (see OnSaveFailed). Never throws: the
    // profile stays in memory and the next save tries again.
    bool SaveProfile();
    // A save has failed since the last one that succeeded.
    bool ProfileUnsaved() const { return _unsaved; }
    // Why that save failed, as OnSaveFailed told it.
    const std::string& SaveFailure() const { return _saveFailure; }
    void ResetProfile();

    SaveLoad& Files() { return _files; }
    const SaveLoad& Files() const { return _files; }
    eng::Random& Rand() const { return *_random; }

    static constexpr const char* ProfileFile = "profile.json";
    static constexpr const char* ProfileBackupFile = "profile.json.bak";
    static constexpr const char* EditorLevelsFolder = "Configs/Levels/";

private:
    std::unordered_map<std::string, const ChipMeta*> _chipsById;

    // The entry of id, appended with count 0 when missing.
    Resource& Entry(const std::string& id);
    // A level with a chip layer, and, to be played, one that passes every level check.
    std::shared_ptr<LevelMeta> CheckedLevel(std::shared_ptr<LevelMeta> level, const std::string& file, bool toPlay) const;
    // The number of level files of the configuration folder, numbered from 1 without a gap; the
    // economy file's own figure (written) is only compared with it.
    int ShippedLevelsCount(int written) const;
    // The profile in a file, or nothing with the reason it cannot be read.
    std::optional<ProfileData> ReadProfileFile(const std::string& path, std::string& reason) const;
    std::string KeepAside(const std::string& path) const;
    void ClampProfile();
    // The profile a start has just made or restored; raises eng::Error when it cannot be written.
    void SaveFirstProfile();

    SaveLoad _files;
    eng::Random* _random;
    eng::UtcClock* _clock;
    bool _unsaved = false;
    std::string _saveFailure;
};

}  // namespace m2
