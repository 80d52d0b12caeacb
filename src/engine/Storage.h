#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The writable storage folder and the file operations the game uses on it. Paths are full paths;
// callers join them with Root(). Every failure throws eng::Error naming the file and the reason.
class Storage {
public:
    explicit Storage(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }
    // The root followed by "/".
    std::string RootWithSlash() const;

    // MATCH2_STORAGE, else $XDG_DATA_HOME/match2, else ~/.local/share/match2.
    static std::filesystem::path DefaultRoot();

    // The text of a regular file; nothing when there is no such file. Anything else at that path
    // (a directory, a FIFO, a device, and a symbolic link unless followLinks) raises eng::Error
    // "<file> is not a regular file" without waiting on it.
    static std::optional<std::string> ReadText(const std::filesystem::path& file, bool followLinks = true);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target: a failed write leaves the old file as it was.
    static void AtomicWrite(const std::filesystem::path& file, std::string_view data);
    static bool Exists(const std::filesystem::path& p);
    static void CreateDirectories(const std::filesystem::path& dir);
    static bool Remove(const std::filesystem::path& file);
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);
    // A rename; fails when the target exists and overwrite is false.
    static void Move(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);
    // Names (with extension) of the files directly in dir that end with ext, in listing order.
    static std::vector<std::string> ListFiles(const std::filesystem::path& dir, const std::string& ext);

private:
    std::filesystem::path _root;
};

}  // namespace eng
