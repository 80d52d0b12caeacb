/*
 * Does the game's file work with POSIX calls in ReadText and AtomicWrite, and with std::filesystem
 * elsewhere. The root path is the only state an object holds; the file operations are static and
 * take the path they work on. Where an operation reports a failure, it builds the Error from errno
 * or an error_code at that point. AtomicWrite depends on its order of steps: fresh temporary file,
 * data, flush, rename, then a flush of the folder.
 */
#include "engine/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/Error.h"

namespace eng {
namespace fs = std::filesystem;

// Missing parent folders are made too; a folder that already exists is no error.
Storage::Storage(fs::path root) : _root(std::move(root)) {
    std::error_code ec;
    fs::create_directories(_root, ec);
    if (ec) throw Error("Storage: cannot create " + _root.string() + ": " + ec.message());
}

std::string Storage::RootWithSlash() const {
    std::string s = _root.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// A variable set to an empty text counts as not set. With none of the three, the folder lies under
// the system's temporary directory.
fs::path Storage::DefaultRoot() {
    if (const char* env = std::getenv("MATCH2_STORAGE"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "match2";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/match2";
    return fs::temp_directory_path() / "match2";
}

std::optional<std::string> Storage::ReadText(const fs::path& file, bool followLinks) {
    // Opened without waiting (a FIFO would block for ever) and read only when it is a regular file.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is itself a file, so nothing can exist below it.
        if (err == ENOENT || err == ENOTDIR) return std::nullopt;
        if (err == ELOOP && !followLinks) throw Error("Storage: " + file.string() + " is a symbolic link, not a regular file");
        throw Error("Storage: cannot read " + file.string() + ": " + std::strerror(err));
    }
    struct stat st {};
    // Tested on the open descriptor, not the path, so what is checked is what gets read even if
    // the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error("Storage: " + file.string() + " is not a regular file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        // A read may return less than asked; only 0 means the end. A file of 150000 bytes read in
        // full chunks gives 65536, 65536, 18928, then 0.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept first, since close may change errno.
            const int err = errno;
            ::close(fd);
            throw Error("Storage: cannot read " + file.string() + ": " + std::strerror(err));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

void Storage::AtomicWrite(const fs::path& file, std::string_view data) {
    const fs::path tmp = file.string() + ".tmp";
    // Never returns. Callers close the descriptor first and pass errno by value, because unlink
    // may overwrite it.
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        throw Error("Storage: cannot write " + file.string() + ": " + what + ": " + std::strerror(err));
    };
    // The temporary file is always a new one of our own: whatever stands at its name (the rest of
    // a save cut short, or a link planted there) is removed, never written through; a directory
    // there makes the save fail.
    struct stat st {};
    // lstat looks at a link itself, so a link to a directory is unlinked and not taken for a
    // directory.
    if (::lstat(tmp.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw Error("Storage: cannot write " + file.string() + ": open " + tmp.string() + ": " + std::strerror(EISDIR));
        ::unlink(tmp.c_str());
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        // Thrown without fail(), which would unlink a file this call did not create.
        throw Error("Storage: cannot write " + file.string() + ": open " + tmp.string() + ": " + std::strerror(err));
    }
    size_t done = 0;
    while (done < data.size()) {
        // A write may take only part of the data, so the next one starts at done. Empty data skips
        // the loop and gives an empty file.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail("write", err);
        }
        done += static_cast<size_t>(n);
    }
    // Must come before the rename: otherwise a crash could leave the target's name on data that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        fail("fsync", err);
    }
    if (::close(fd) != 0) fail("close", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) fail("rename", errno);
    // Make the rename itself durable.
    int dfd = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool Storage::Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

void Storage::CreateDirectories(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw Error("Storage: cannot create " + dir.string() + ": " + ec.message());
}

bool Storage::Remove(const fs::path& file) {
    std::error_code ec;
    // False when there was nothing to delete; a folder that is not empty is an error.
    bool removed = fs::remove(file, ec);
    if (ec) throw Error("Storage: cannot delete " + file.string() + ": " + ec.message());
    return removed;
}

void Storage::Copy(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    fs::copy_file(from, to, opts, ec);
    if (ec) throw Error("Storage: cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
}

void Storage::Move(const fs::path& from, const fs::path& to, bool overwrite) {
    if (!overwrite && Exists(to)) throw Error("Storage: cannot move " + from.string() + " to " + to.string() + ": the target exists");
    if (!Exists(from)) throw Error("Storage: cannot move " + from.string() + ": no such file");
    std::error_code ec;
    // Replaces an existing target file. It does not copy, so a move between file systems fails.
    fs::rename(from, to, ec);
    if (ec) throw Error("Storage: cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
}

std::vector<std::string> Storage::ListFiles(const fs::path& dir, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().filename().string());
    return out;
}

}  // namespace eng
