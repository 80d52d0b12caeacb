/*
 * Creates, copies, renames and deletes level files for the list screen and keeps track of the
 * active one. Each command checks its preconditions and then hands the file work to FileOperation,
 * the one place where the active name changes after a file command, the list is reloaded and the
 * listener is told. Results are hints for the designer, and an empty optional means there is
 * nothing to report.
 */
#include "editor/EditorLevelsListController.h"

#include <algorithm>
#include <cctype>

#include "core/Config.h"
#include "core/LevelMeta.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "presentation/Loc.h"

namespace m2 {
namespace {

std::string Hint(const std::string& key, std::initializer_list<std::string> args = {}) { return eng::Format(Loc::Text(key), args); }

// Names the file systems the game runs on keep for devices, with or without an extension.
bool IsDeviceName(const std::string& name) {
    // Cuts at the first dot and ignores case, so "con.txt" and "Con.a.b" both come down to "CON".
    std::string stem = name.substr(0, name.find('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
    for (const char* d : kFixed)
        if (stem == d) return true;
    // Matches one digit after the prefix: "lpt9" is reserved, while "com10" has five characters
    // and passes.
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

// The first rule that fails supplies the reason. The empty name has to be handled first, because
// the later tests read front() and back().
std::optional<std::string> EditorLevelsListController::RefuseName(const std::string& name) {
    if (name.empty()) return Hint("editor.hint_name_empty");
    auto refused = [&](const std::string& reasonKey) {
        return Hint("editor.hint_name_refused", {name, Loc::Text(reasonKey)}) + " " + Loc::Text("editor.name_advice");
    };
    if (name.find_first_of("/\\") != std::string::npos) return refused("editor.reason_separator");
    // Two dots in a row are refused anywhere, so "a..b" fails as well.
    if (name == "." || name == ".." || name.find("..") != std::string::npos) return refused("editor.reason_dots");
    // The cast keeps bytes from 0x80 up out of the control range where char is signed, so names
    // with UTF-8 letters pass.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return refused("editor.reason_control");
    if (name.find_first_of("<>:\"|?*") != std::string::npos) return refused("editor.reason_chars");
    if (name.back() == '.' || name.back() == ' ' || name.front() == ' ') return refused("editor.reason_blank");
    if (IsDeviceName(name)) return refused("editor.reason_device");
    if (name.size() > 64) return refused("editor.reason_long");
    return std::nullopt;
}

std::optional<std::string> EditorLevelsListController::FileOperation(const std::string& what, const std::function<void()>& op,
                                                                      std::optional<std::string> active) {
    try {
        op();
    } catch (const eng::Error& e) {
        eng::Log::Warning("Editor: " + what + ": " + e.what());
        return Hint("editor.hint_file_error", {e.what()});
    }
    // Reached only when op did not throw, so a failed operation keeps the former active name. The
    // name is set before the listener runs, which therefore already sees the new one.
    ActiveLevelName = std::move(active);
    Config->LoadEditorLevelsList();
    if (OnListChange) OnListChange();
    return std::nullopt;
}

std::optional<std::string> EditorLevelsListController::CreateNew(const std::string& newName) {
    if (auto why = RefuseName(newName)) return why;
    return FileOperation("new level " + newName, [&] { Config->EditorSave(newName, *LevelMeta::Create(9)); }, newName);
}

// Copying makes the copy the active level, so later commands act on it and not on the source.
std::optional<std::string> EditorLevelsListController::CopyActive(const std::string& newName) {
    if (NoLevelName()) return Hint("editor.hint_no_level");
    if (auto why = RefuseName(newName)) return why;
    if (newName == *ActiveLevelName) return std::nullopt;  // a file copied onto itself is already there
    const std::string from = *ActiveLevelName;
    return FileOperation("copy " + from + " to " + newName, [&] { Config->EditorCopyFile(from, newName); }, newName);
}

std::optional<std::string> EditorLevelsListController::RenameActive(const std::string& newName) {
    if (auto why = RefuseName(newName)) return why;
    if (NoLevelName()) return Hint("editor.hint_no_level");
    // A move onto another level's file would lose that level: refused before anything is touched.
    if (Config->Files().Exists(Config::EditorLevelsFolder + newName + ".json")) return Hint("editor.hint_exists", {newName});
    const std::string from = *ActiveLevelName;
    return FileOperation("rename " + from + " to " + newName, [&] { Config->EditorRenameFile(from, newName); }, newName);
}

std::optional<std::string> EditorLevelsListController::DeleteActive() {
    if (NoLevelName()) return std::nullopt;
    const std::string name = *ActiveLevelName;
    // The empty optional clears the active name, but only once the delete has worked.
    return FileOperation("delete " + name, [&] { Config->EditorDeleteFile(name); }, std::nullopt);
}

}  // namespace m2
