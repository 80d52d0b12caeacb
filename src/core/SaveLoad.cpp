#include "core/SaveLoad.h"

#include <filesystem>

#include "core/UiMode.h"

namespace m2 {
namespace fs = std::filesystem;

SaveLoad::SaveLoad(eng::Resources& resources, eng::Storage& storage)
    : USER_PATH(storage.RootWithSlash()), EDITOR_PATH(storage.RootWithSlash()), _resources(resources), _storage(storage) {}

std::string SaveLoad::ConfigFolder() { return GameMode::IsTests() ? "v2/Configs/" : "v/Configs/"; }

std::string SaveLoad::ResourceName(const std::string& path) {
    const std::string ext = ".json";
    if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        return path.substr(0, path.size() - ext.size());
    return path;
}

std::optional<std::string> SaveLoad::LoadProfile(const std::string& path) const {
    return eng::Storage::ReadText(EditorGetFullPath(path));
}

void SaveLoad::SaveProfile(const std::string& path, const std::string& json) const {
    const std::string full = EditorGetFullPath(path);
    if (auto previous = eng::Storage::ReadText(full)) {
        // Only a file that still reads as JSON is worth keeping; a damaged one must not replace
        // the last good backup.
        bool good = false;
        try {
            good = ParseJsonText(*previous, full).is_object();
        } catch (const eng::Error&) {
        }
        if (good) eng::Storage::AtomicWrite(full + ".bak", *previous);
    }
    eng::Storage::AtomicWrite(full, json);
}

std::string SaveLoad::EditorGetFullPath(const std::string& path) const {
    fs::path p(path);
    bool escapes = p.is_absolute() || p.has_root_name() || path.find('\0') != std::string::npos;
    for (const auto& part : p)
        if (part == "..") escapes = true;
    if (escapes) throw eng::Error("Path outside the storage folder: " + path);
    return EDITOR_PATH + path;
}

void SaveLoad::EditorSaveToFile(const std::string& path, const std::string& json) const {
    const std::string full = EditorGetFullPath(path);
    eng::Storage::CreateDirectories(fs::path(full).parent_path());
    eng::Storage::AtomicWrite(full, json);
}

void SaveLoad::EditorDeleteFile(const std::string& path) const { eng::Storage::Remove(EditorGetFullPath(path)); }

void SaveLoad::EditorCopyFile(const std::string& from, const std::string& to, bool ovewrite) const {
    eng::Storage::Copy(EditorGetFullPath(from), EditorGetFullPath(to), ovewrite);
}

void SaveLoad::EditorRenameFile(const std::string& from, const std::string& to, bool /*ovewrite*/) const {
    // The rename never replaces a file, whatever the caller asks: the editor would lose a level.
    eng::Storage::Move(EditorGetFullPath(from), EditorGetFullPath(to), false);
}

bool SaveLoad::Exists(const std::string& filename) const { return eng::Storage::Exists(EditorGetFullPath(filename)); }

void SaveLoad::CreateDirectory(const std::string& path) const { eng::Storage::CreateDirectories(EditorGetFullPath(path)); }

std::vector<std::string> SaveLoad::EditorGetLevelsList(const std::string& path) const {
    std::vector<std::string> names;
    for (const auto& file : eng::Storage::ListFiles(EditorGetFullPath(path), ".json"))
        names.push_back(file.substr(0, file.size() - 5));
    return names;
}

}  // namespace m2
