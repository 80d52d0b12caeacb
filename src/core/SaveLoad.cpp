#include "core/SaveLoad.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/UiMode.h"

namespace m2 {
namespace fs = std::filesystem;

namespace {

// Names as a designer reads them: runs of digits by their value ("lvl9" before "lvl10"), the rest
// letter by letter, ties by the plain text so the order never depends on the listing.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Leading zeros aside, the longer run is the larger number.
            size_t zi = i, zj = j;
            while (zi + 1 < ei && a[zi] == '0') ++zi;
            while (zj + 1 < ej && b[zj] == '0') ++zj;
            if (ei - zi != ej - zj) return ei - zi < ej - zj;
            if (int c = a.compare(zi, ei - zi, b, zj, ej - zj); c != 0) return c < 0;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

}  // namespace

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
    return eng::Storage::ReadText(EditorGetFullPath(path), false);
}

void SaveLoad::SaveProfile(const std::string& path, const std::string& json) const {
    const std::string full = EditorGetFullPath(path);
    if (auto previous = eng::Storage::ReadText(full, false)) {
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
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

}  // namespace m2
