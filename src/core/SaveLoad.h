#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "engine/Error.h"
#include "engine/Resources.h"
#include "engine/Storage.h"

namespace m2 {

// The one place that knows where each kind of file lives: packaged configuration is read through
// the engine's resources (names without extension), player and editor files through its storage
// folder. One per game.
class SaveLoad {
public:
    SaveLoad(eng::Resources& resources, eng::Storage& storage);

    // The writable storage folder followed by "/"; the profile and the editor's files live there.
    const std::string USER_PATH;
    const std::string EDITOR_PATH;

    // Packaged resources need no preparation here; kept so start-up keeps its order.
    void Init() {}

    // "v2/Configs/" in the Tests presentation mode, "v/Configs/" otherwise.
    static std::string ConfigFolder();

    // A configuration file of the current folder ("chips_meta.json", "Levels/0001.json").
    template <class T>
    T MetaLoadFromFile(const std::string& path) const {
        return MetaLoadFromFileRaw<T>(ConfigFolder() + path);
    }
    // A packaged file by its path with extension; a missing one raises "LoadJson: File not found: <path>".
    template <class T>
    T MetaLoadFromFileRaw(const std::string& path) const {
        auto text = _resources.LoadText(ResourceName(path));
        if (!text) throw eng::Error("LoadJson: File not found: " + path);
        return ParseJson<T>(*text, path);
    }
    // As MetaLoadFromFile, but nothing when the file does not exist.
    template <class T>
    std::optional<T> SilentMetaLoadFromFile(const std::string& path) const {
        const std::string full = ConfigFolder() + path;
        auto text = _resources.LoadText(ResourceName(full));
        if (!text) return std::nullopt;
        return ParseJson<T>(*text, full);
    }

    // The text of USER_PATH + path, or nothing when there is no such file; a path that is not a
    // regular file (a link, a directory, a FIFO) raises eng::Error.
    std::optional<std::string> LoadProfile(const std::string& path) const;
    // Replaces the file atomically; the file it replaces, when it is readable JSON, is kept
    // beside it as path + ".bak".
    void SaveProfile(const std::string& path, const std::string& json) const;

    // EDITOR_PATH joined with a relative path; a path that would leave the storage folder
    // (absolute, or through "..") is refused.
    std::string EditorGetFullPath(const std::string& path) const;

    template <class T>
    T EditorLoadJson(const std::string& path) const {
        const std::string full = EditorGetFullPath(path);
        auto text = eng::Storage::ReadText(full, false);
        if (!text) throw eng::Error("LoadJson: File not found: " + full);
        return ParseJson<T>(*text, full);
    }
    template <class T>
    std::optional<T> EditorLoadJsonSilent(const std::string& path) const {
        const std::string full = EditorGetFullPath(path);
        auto text = eng::Storage::ReadText(full, false);
        if (!text) return std::nullopt;
        return ParseJson<T>(*text, full);
    }

    void EditorSaveToFile(const std::string& path, const std::string& json) const;
    void EditorDeleteFile(const std::string& path) const;
    void EditorCopyFile(const std::string& from, const std::string& to, bool ovewrite = true) const;
    // A move; it fails when the target exists.
    void EditorRenameFile(const std::string& from, const std::string& to, bool ovewrite = true) const;
    bool Exists(const std::string& filename) const;
    void CreateDirectory(const std::string& path) const;
    // Names without extension of the "*.json" files directly in EDITOR_PATH + path, digits by
    // their value ("lvl9" before "lvl10").
    std::vector<std::string> EditorGetLevelsList(const std::string& path = "") const;

    eng::Resources& Resources() const { return _resources; }
    eng::Storage& Storage() const { return _storage; }

private:
    // A resource name is its path without the ".json" extension.
    static std::string ResourceName(const std::string& path);

    eng::Resources& _resources;
    eng::Storage& _storage;
};

}  // namespace m2
