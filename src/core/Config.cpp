#include "core/Config.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/LevelChecks.h"
#include "core/ReleasedLevels.h"
#include "core/SimpleMatrix.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

Config::Config(eng::Engine& engine) : Config(engine.Res(), engine.Store(), engine.Rand(), engine.Clock()) {}

Config::Config(eng::Resources& resources, eng::Storage& storage, eng::Random& random, eng::UtcClock& clock)
    : _files(resources, storage), _random(&random), _clock(&clock) {}

void Config::Init(int levelsLimit) {
    _files.Init();
    auto chips = _files.MetaLoadFromFile<OrderedDict<ChipMeta>>("chips_meta.json");
    TargetsMeta = _files.MetaLoadFromFile<std::map<std::string, TargetMeta>>("targets_meta.json");
    Meta = _files.MetaLoadFromFile<m2::Meta>("meta.json");
    Meta.ReleaseLevelsCount = ShippedLevelsCount(Meta.ReleaseLevelsCount);
    if (levelsLimit > 0) Meta.ReleaseLevelsCount = std::min(levelsLimit, Meta.ReleaseLevelsCount);
    LoadProfile();
    SetChipsMeta(std::move(chips));
    eng::Log::Info("Configs Init Done");
}

void Config::SetChipsMeta(OrderedDict<ChipMeta> entries) {
    ChipsMeta.clear();
    ChipsMetaList.clear();
    _chipsById.clear();
    for (auto& [id, meta] : entries) {
        // Level files and the code name pieces by their catalogue key, so the key is the id.
        if (meta.Id != id) {
            if (!meta.Id.empty()) eng::Log::Warning("chips_meta.json: entry " + id + " has Id " + meta.Id + "; using " + id);
            meta.Id = id;
        }
        auto entry = std::make_shared<ChipMeta>(std::move(meta));
        entry->Init();
        // Refused here, where the entry can be named, rather than when a bomb of it goes off.
        if (const std::string problem = entry->IsBomb() ? entry->BombKindProblem() : ""; !problem.empty())
            throw eng::Error(SaveLoad::ConfigFolder() + "chips_meta.json: " + id + ": " + problem);
        _chipsById[id] = entry.get();
        ChipsMeta[id] = entry;
        ChipsMetaList.push_back(std::move(entry));
    }
}

const ChipMeta& Config::GetChipMeta(const std::string& chipId) const {
    if (auto known = _chipsById.find(chipId); known != _chipsById.end()) return *known->second;
    auto it = ChipsMeta.find(chipId);
    if (it == ChipsMeta.end()) throw eng::Error(eng::Format("ChipMeta not found {0}", {chipId}));
    return *it->second;
}

const ChipMeta& Config::GetChipMetaByLink(const ChipLink& link, const std::string& originColor) const {
    if (!link.Id.empty()) return GetChipMeta(link.Id);
    // The first match in file order wins, so the order of the catalogue matters here.
    const std::string* subtype = !link.Subtype.empty() ? &link.Subtype : !link.Type.empty() ? &originColor : nullptr;
    if (subtype)
        for (const auto& entry : ChipsMetaList)
            if (entry->Type == link.Type && entry->Subtype == *subtype) return *entry;
    throw eng::Error(eng::Format("ChipMeta not found id:{0}, type:{1}, subtype:{2}, originColor:{3}",
                                 {link.Id, link.Type, link.Subtype, originColor}));
}

const TargetMeta& Config::GetTargetMeta(const std::string& targetId) const {
    auto it = TargetsMeta.find(targetId);
    if (it == TargetsMeta.end()) throw eng::Error(eng::Format("TargetMeta not found {0}", {targetId}));
    return it->second;
}

std::string Config::GetLevelName() const { return LevelFileName(Profile.LevelIndex + 1); }

std::shared_ptr<LevelMeta> Config::LoadGameplayLevel() const { return LoadGameplayLevelByName(GetLevelName()); }

std::shared_ptr<LevelMeta> Config::LoadGameplayLevelByName(const std::string& name) const {
    const std::string path = "Levels/" + name + ".json";
    return CheckedLevel(_files.MetaLoadFromFile<std::shared_ptr<LevelMeta>>(path), SaveLoad::ConfigFolder() + path, true);
}

std::shared_ptr<LevelMeta> Config::ReadLevel(std::string_view text, const std::string& file) const {
    return CheckedLevel(ParseJson<std::shared_ptr<LevelMeta>>(text, file), file, true);
}

int Config::ShippedLevelsCount(int written) const {
    const std::string folder = SaveLoad::ConfigFolder() + "Levels";
    std::vector<std::string> names;
    for (const auto& e : _files.Resources().List(folder))
        if (e.Extension == ".json") names.push_back(e.Name);
    const ReleasedLevels released = ReleasedLevels::Of(names);
    if (released.Count == 0) throw eng::Error(folder + ": no level file (0001.json and on)");
    for (const auto& name : released.NeverPlayed)
        eng::Log::Warning(folder + "/" + name + ".json is never played: " + released.NeverPlayedReason());
    // The economy file's own figure is only compared: the level files are what is played.
    if (std::string figure = released.FigureProblem(written, folder); !figure.empty())
        eng::Log::Warning(SaveLoad::ConfigFolder() + "meta.json: " + figure);
    return released.Count;
}

std::shared_ptr<LevelMeta> Config::CheckedLevel(std::shared_ptr<LevelMeta> level, const std::string& file, bool toPlay) const {
    // Every user of a level walks its chip layer: a file without one is refused where it can be named.
    if (!level) throw eng::Error(file + ": the file holds no level");
    if (!level->Field) throw eng::Error(file + ": the level has no Field");
    if (!toPlay) return level;
    // A level that cannot be played as written is refused with its reasons, rather than won or
    // lost at once or failing half-way.
    const std::vector<std::string> problems = LevelChecks::Check(*level, *this);
    if (!problems.empty()) {
        std::string reasons;
        for (const auto& p : problems) reasons += (reasons.empty() ? "" : "; ") + p;
        throw eng::Error(file + ": " + reasons);
    }
    return level;
}

std::shared_ptr<LevelMeta> Config::LoadEditorLevel(const std::string& name, int h) const {
    const std::string path = EditorLevelsFolder + name + ".json";
    auto level = _files.EditorLoadJsonSilent<std::shared_ptr<LevelMeta>>(path);
    if (!level || !*level) return LevelMeta::Create(h);
    return CheckedLevel(*level, _files.EditorGetFullPath(path), false);
}

void Config::LoadEditorLevelsList() {
    _files.CreateDirectory("Configs");
    _files.CreateDirectory(EditorLevelsFolder);
    EditorLevelsList = _files.EditorGetLevelsList(EditorLevelsFolder);
}

void Config::EditorSave(const std::string& name, const LevelMeta& levelMeta) const {
    _files.EditorSaveToFile(EditorLevelsFolder + name + ".json", ToJsonText(levelMeta, false));
}

void Config::EditorDeleteFile(const std::string& name) const { _files.EditorDeleteFile(EditorLevelsFolder + name + ".json"); }

void Config::EditorCopyFile(const std::string& from, const std::string& to) const {
    _files.EditorCopyFile(EditorLevelsFolder + from + ".json", EditorLevelsFolder + to + ".json", true);
}

void Config::EditorRenameFile(const std::string& from, const std::string& to) const {
    _files.EditorRenameFile(EditorLevelsFolder + from + ".json", EditorLevelsFolder + to + ".json", true);
}

std::optional<ProfileData> Config::ReadProfileFile(const std::string& path, std::string& reason) const {
    const std::string full = _files.EditorGetFullPath(path);
    std::optional<std::string> text;
    try {
        text = _files.LoadProfile(path);
    } catch (const eng::Error& e) {
        reason = e.what();
        return std::nullopt;
    }
    if (!text) {
        reason = eng::Storage::Exists(full) ? full + ": cannot be opened" : full + ": no such file";
        return std::nullopt;
    }
    try {
        Json j = ParseJsonText(*text, full);
        if (!j.is_object()) throw eng::Error(full + ": expected an object, found " + std::string(j.type_name()));
        return DecodeJson<ProfileData>(j, full);
    } catch (const eng::Error& e) {
        reason = e.what();
        return std::nullopt;
    }
}

std::string Config::KeepAside(const std::string& path) const {
    const std::string base = path + ".corrupt-" + std::to_string(_clock->NowSeconds());
    std::string aside = base;
    for (int n = 2; _files.Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    _files.EditorRenameFile(path, aside, false);
    return aside;
}

void Config::ClampProfile() {
    // A hand-edited or damaged value is brought into range rather than refused: the rest of the
    // player's progress stays.
    for (const auto& change : Profile.Clamp(Meta.ReleaseLevelsCount, MaxChestStars))
        eng::Log::Warning(_files.EditorGetFullPath(ProfileFile) + ": " + change);
}

void Config::LoadProfile() {
    const std::string full = _files.EditorGetFullPath(ProfileFile);
    std::string reason;
    if (!eng::Storage::Exists(full)) {
        // The first start: a new profile, written at once so that a file exists from now on.
        // A readable backup without its profile means the game stopped between keeping a
        // damaged file aside and writing the profile again: the backup is the player's progress.
        auto backup = eng::Storage::Exists(_files.EditorGetFullPath(ProfileBackupFile)) ? ReadProfileFile(ProfileBackupFile, reason)
                                                                                        : std::nullopt;
        if (backup) eng::Log::Warning(std::string("Profile ") + full + " is missing; restored from " + ProfileBackupFile);
        Profile = backup ? std::move(*backup) : ProfileData{};
        Profile.Init(Meta.InitialInventory);
        ClampProfile();
        SaveFirstProfile();
        return;
    }
    if (auto read = ReadProfileFile(ProfileFile, reason)) {
        Profile = std::move(*read);
        Profile.Init(Meta.InitialInventory);
        ClampProfile();
        return;
    }
    // The unreadable file is moved aside before anything is written, so that neither the next
    // save nor its backup step can overwrite it.
    std::string backupReason;
    auto backup = ReadProfileFile(ProfileBackupFile, backupReason);
    const std::string aside = KeepAside(ProfileFile);
    if (backup) {
        eng::Log::Error("Profile " + reason + "; restored from " + ProfileBackupFile + "; the unreadable file is kept as " + aside);
        Profile = std::move(*backup);
    } else {
        eng::Log::Error("Profile " + reason + "; the backup cannot be used either (" + backupReason +
                        "); a new profile was started; the unreadable file is kept as " + aside);
        Profile = ProfileData{};
    }
    Profile.Init(Meta.InitialInventory);
    ClampProfile();
    SaveFirstProfile();
}

bool Config::SaveProfile() {
    try {
        _files.SaveProfile(ProfileFile, ToJsonText(Profile, true));
    } catch (const eng::Error& e) {
        // The profile stays in memory whole and the next save writes all of it: nothing the
        // player earned meanwhile is lost. The player is told once per run of failed saves.
        const std::string message = e.what();
        const bool first = !_unsaved;
        _unsaved = true;
        if (first) eng::Log::Error("Progress could not be saved: " + message);
        else eng::Log::Warning("Progress could not be saved again: " + message);
        if (first) {
            // The last part of "Storage: cannot write <file>: <step>: <reason>" says what went wrong.
            const size_t cut = message.rfind(": ");
            _saveFailure = cut == std::string::npos ? message : message.substr(cut + 2);
            OnSaveFailed(_saveFailure);
        }
        return false;
    }
    if (_unsaved) eng::Log::Info("Progress saved again");
    _unsaved = false;
    return true;
}

void Config::SaveFirstProfile() {
    // Without a profile on disk there is nothing to fall back on: a start that cannot write one
    // does not start.
    try {
        _files.SaveProfile(ProfileFile, ToJsonText(Profile, true));
    } catch (const eng::Error& e) {
        throw eng::Error(std::string("The profile cannot be saved: ") + e.what());
    }
}

int Config::ResourceCount(const std::string& id) const {
    if (Profile.Inventory)
        for (const auto& r : *Profile.Inventory)
            if (r.Id == id) return r.Count;
    return 0;
}

Resource& Config::Entry(const std::string& id) {
    auto& inventory = Profile.Inventory ? *Profile.Inventory : Profile.Inventory.emplace();
    for (auto& r : inventory)
        if (r.Id == id) return r;
    return inventory.emplace_back(Resource::Create(id, 0));
}

bool Config::AddResource(const std::string& id, int value, bool notify) {
    if (id == "infinite_heart") {
        // The heart controller fills the hearts and tells its listeners itself.
        if (CbStartInfiniteHearts) {
            CbStartInfiniteHearts(value);
        } else {
            // No controller yet: the period is kept in the profile and read when one starts.
            Profile.InfiniteHeartTimeout = eng::UtcClock::ToIso(_clock->Now() + std::chrono::seconds{value});
        }
        return true;
    }
    Resource& entry = Entry(id);
    const long long next = static_cast<long long>(entry.Count) + value;
    if (next < 0) return false;
    entry.Count = next > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(next);
    if (notify) OnResourceChange(Resource(entry));
    return true;
}

void Config::AddResources(const std::vector<Resource>& list, bool notify) {
    // A copy: a listener may change the list the caller passed (a lot of the profile).
    const std::vector<Resource> items = list;
    for (const auto& r : items) AddResource(r.Id, r.Count, notify);
}

void Config::SetResource(const std::string& id, int value, bool notify) {
    Resource& entry = Entry(id);
    entry.Count = value;
    if (notify) OnResourceChange(Resource(entry));
}

void Config::SetLevelIndex(int levelIndex, int maxLevelsCount) {
    Profile.LevelIndex = std::min(levelIndex, maxLevelsCount);
    if (CbSetCrashKey) CbSetCrashKey("lvl", std::to_string(Profile.LevelIndex));
}

void Config::AddChestStars(int n) { Profile.ChestStars = std::min(Profile.ChestStars + n, MaxChestStars); }

bool Config::OpenChest(const std::vector<Resource>& rewards) {
    if (!StarChestReady()) return false;
    AddResources(rewards);
    Profile.ChestStars = 0;
    SaveProfile();
    return true;
}

void Config::ResetProfile() {
    Profile = ProfileData{};
    Profile.Init(Meta.InitialInventory);
    SaveProfile();
    if (OnResourcesReInit) OnResourcesReInit();
}

}  // namespace m2
