/*
 * Runs the storage calls on real files under the fixture's storage directory and checks what is
 * left on disk. The first tests save with AtomicWrite, some with an obstacle at the temporary file
 * beside the target, and read back with ReadText to see which content survived. The later ones
 * cover what ReadText accepts, the file operations, and lookups over two resource roots. A refused
 * operation shows as a thrown error, a missing file as an empty optional.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "engine/Error.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class StorageTest : public testsupport::EngineFixture {};

TEST_F(StorageTest, AtomicWriteReplacesTheFile) {
    fs::path f = StoragePath() / "profile.json";
    Storage::AtomicWrite(f, "first");
    Storage::AtomicWrite(f, "second");
    EXPECT_EQ(Storage::ReadText(f).value(), "second");
    // The temporary name is the whole file name plus ".tmp", so profile.json goes through
    // profile.json.tmp.
    EXPECT_FALSE(fs::exists(f.string() + ".tmp"));
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFileIntact) {
    fs::path f = StoragePath() / "profile.json";
    Storage::AtomicWrite(f, "good");
    // The temporary file cannot be created: a directory stands in its place.
    fs::create_directory(f.string() + ".tmp");
    EXPECT_THROW(Storage::AtomicWrite(f, "bad"), Error);
    EXPECT_EQ(Storage::ReadText(f).value(), "good");
    // The temporary name has to be free again, or the next write would fail before it reaches the
    // size limit.
    fs::remove(f.string() + ".tmp");

    // The write itself fails half way: the file-size limit cuts it short.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit drops, to 8 bytes; the hard limit stays, so the old value can be set
    // again without privileges. With SIGXFSZ ignored, a write past the limit returns an error
    // instead of ending the process.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        Storage::AtomicWrite(f, std::string(1000, 'x'));
    } catch (const Error& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("profile.json"), std::string::npos);
    }
    // The limit covers every file the process writes, so it goes back before the remaining checks.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(threw);
    EXPECT_EQ(Storage::ReadText(f).value(), "good");
    EXPECT_FALSE(fs::exists(f.string() + ".tmp"));
}

TEST_F(StorageTest, ALinkPlantedAtTheTemporaryFileIsNeverWrittenThrough) {
    fs::path f = StoragePath() / "profile.json";
    fs::path victim = StoragePath() / "victim.txt";
    std::ofstream(victim) << "keep me";
    Storage::AtomicWrite(f, "old");
    // Opening the temporary name in the ordinary way would follow this link and overwrite
    // victim.txt.
    fs::create_symlink(victim, f.string() + ".tmp");
    Storage::AtomicWrite(f, "new");
    EXPECT_EQ(Storage::ReadText(f).value(), "new");
    EXPECT_EQ(Storage::ReadText(victim).value(), "keep me");
    // symlink_status looks at the link itself, so even a dangling one would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.string() + ".tmp")));
    // The rest of a save cut short is no obstacle either.
    std::ofstream(f.string() + ".tmp") << "half a profi";
    Storage::AtomicWrite(f, "newer");
    EXPECT_EQ(Storage::ReadText(f).value(), "newer");
}

TEST_F(StorageTest, OnlyRegularFilesAreReadAndNothingWaitsOnAFifo) {
    fs::path regular = StoragePath() / "regular.json";
    std::ofstream(regular) << "{}";
    fs::path fifo = StoragePath() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::path dir = StoragePath() / "dir.json";
    fs::create_directory(dir);
    fs::path link = StoragePath() / "link.json";
    fs::create_symlink(regular, link);
    struct Case {
        fs::path File;
        bool FollowLinks;
        const char* Error;  // nullptr: read
    };
    // Nobody writes to the fifo, so a plain blocking open for reading would hang the test in its
    // row.
    for (const Case& c : {Case{regular, false, nullptr}, Case{fifo, true, "is not a regular file"},
                          Case{dir, true, "is not a regular file"}, Case{link, true, nullptr},
                          Case{link, false, "is a symbolic link, not a regular file"}}) {
        if (!c.Error) {
            EXPECT_EQ(Storage::ReadText(c.File, c.FollowLinks).value(), "{}") << c.File;
            continue;
        }
        const std::string error = testsupport::ErrorOf([&] { Storage::ReadText(c.File, c.FollowLinks); });
        EXPECT_EQ(error, "Storage: " + c.File.string() + " " + c.Error) << c.File;
    }
    EXPECT_FALSE(Storage::ReadText(StoragePath() / "none.json", false).has_value());
}

TEST_F(StorageTest, FileOperations) {
    fs::path dir = StoragePath() / "Configs/Levels";
    Storage::CreateDirectories(dir);
    Storage::AtomicWrite(dir / "a.json", "{}");
    Storage::Copy(dir / "a.json", dir / "b.json", true);
    // b.json exists from the copy and false forbids replacing it. The refused move must leave
    // a.json in place, since the next line moves it.
    EXPECT_THROW(Storage::Move(dir / "a.json", dir / "b.json", false), Error);
    Storage::Move(dir / "a.json", dir / "c.json", false);
    auto names = Storage::ListFiles(dir, ".json");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.json", "c.json"}));
    EXPECT_TRUE(Storage::Remove(dir / "b.json"));
    EXPECT_FALSE(Storage::ReadText(dir / "b.json").has_value());
}

TEST_F(StorageTest, ResourcesOverlayRootsAndIgnoreExtensions) {
    testsupport::TempDir first, second;
    fs::create_directories(first.Path() / "v2/Configs");
    fs::create_directories(second.Path() / "v2/Configs");
    std::ofstream(first.Path() / "v2/Configs/meta.json") << "{\"a\":1}";
    std::ofstream(second.Path() / "v2/Configs/meta.json") << "{\"a\":2}";
    std::ofstream(second.Path() / "v2/Configs/only.txt") << "x";
    Resources r({first.Path(), second.Path()});
    // Both roots hold meta.json and the first root given wins, hence 1 and not 2; only.txt is
    // found in the second.
    EXPECT_EQ(r.LoadText("v2/Configs/meta").value(), "{\"a\":1}");
    EXPECT_EQ(r.LoadText("v2/Configs/only").value(), "x");
    EXPECT_FALSE(r.LoadText("v2/Configs/missing").has_value());
    EXPECT_FALSE(r.LoadText("../etc/passwd").has_value());
    auto list = r.List("v2/Configs");
    // meta is listed once although both roots have it: two entries, not three.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "meta");
    EXPECT_EQ(list[0].File, first.Path() / "v2/Configs/meta.json");
}

}  // namespace
