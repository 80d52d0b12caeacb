#include "engine/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Error.h"

namespace eng {
namespace fs = std::filesystem;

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

fs::path Storage::DefaultRoot() {
    if (const char* env = std::getenv("MATCH2_STORAGE"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "match2";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/match2";
    return fs::temp_directory_path() / "match2";
}

std::optional<std::string> Storage::ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw Error("Storage: cannot read " + file.string());
    return ss.str();
}

void Storage::AtomicWrite(const fs::path& file, std::string_view data) {
    const fs::path tmp = file.string() + ".tmp";
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        throw Error("Storage: cannot write " + file.string() + ": " + what + ": " + std::strerror(err));
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        throw Error("Storage: cannot write " + file.string() + ": open " + tmp.string() + ": " + std::strerror(err));
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail("write", err);
        }
        done += static_cast<size_t>(n);
    }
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
