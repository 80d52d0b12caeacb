#pragma once
#include <functional>
#include <optional>
#include <string>

namespace m2 {

class Config;

// The editor's level files: which one is active, and the create, copy, rename and delete of the
// list screen. A name a designer types becomes a file name below "Configs/Levels/", so only
// names that stay there are taken.
class EditorLevelsListController {
public:
    std::optional<std::string> ActiveLevelName;  // the file name without extension
    // The list of files changed; the application controller re-enters the list screen.
    std::function<void()> OnListChange;
    m2::Config* Config = nullptr;

    void Init(m2::Config& config) { Config = &config; }
    void ChangeActiveLevel(const std::string& name) { ActiveLevelName = name; }
    bool NoLevelName() const { return !ActiveLevelName || ActiveLevelName->empty(); }

    // Each returns what to tell the designer when it changed nothing, and nothing when it was
    // done. A failed file operation changes nothing either.
    std::optional<std::string> DeleteActive();
    std::optional<std::string> RenameActive(const std::string& newName);
    std::optional<std::string> CopyActive(const std::string& newName);
    // Writes a fresh 9-row level under the name, replacing a file of that name.
    std::optional<std::string> CreateNew(const std::string& newName);

    // Why a typed name cannot be a level file name; nothing for a good one. Refused: an empty
    // name, separators, "." and "..", control characters, characters no file system takes,
    // a trailing dot or blank, reserved device names, names over 64 bytes.
    static std::optional<std::string> RefuseName(const std::string& name);

private:
    // Runs a file operation; when it worked, `active` becomes the active name and the list is
    // reloaded. A file error is logged with `what` and becomes the designer's hint.
    std::optional<std::string> FileOperation(const std::string& what, const std::function<void()>& op,
                                             std::optional<std::string> active);
};

}  // namespace m2
