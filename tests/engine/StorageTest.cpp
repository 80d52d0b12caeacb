#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "EngineFixture.h"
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
    EXPECT_FALSE(fs::exists(f.string() + ".tmp"));
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFileIntact) {
    fs::path f = StoragePath() / "profile.json";
    Storage::AtomicWrite(f, "good");
    // The temporary file cannot be created: a directory stands in its place.
    fs::create_directory(f.string() + ".tmp");
    EXPECT_THROW(Storage::AtomicWrite(f, "bad"), Error);
    EXPECT_EQ(Storage::ReadText(f).value(), "good");
    fs::remove(f.string() + ".tmp");

    // The write itself fails half way: the file-size limit cuts it short.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        Storage::AtomicWrite(f, std::string(1000, 'x'));
    } catch (const Error& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("profile.json"), std::string::npos);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(threw);
    EXPECT_EQ(Storage::ReadText(f).value(), "good");
    EXPECT_FALSE(fs::exists(f.string() + ".tmp"));
}

TEST_F(StorageTest, FileOperations) {
    fs::path dir = StoragePath() / "Configs/Levels";
    Storage::CreateDirectories(dir);
    Storage::AtomicWrite(dir / "a.json", "{}");
    Storage::Copy(dir / "a.json", dir / "b.json", true);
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
    EXPECT_EQ(r.LoadText("v2/Configs/meta").value(), "{\"a\":1}");
    EXPECT_EQ(r.LoadText("v2/Configs/only").value(), "x");
    EXPECT_FALSE(r.LoadText("v2/Configs/missing").has_value());
    EXPECT_FALSE(r.LoadText("../etc/passwd").has_value());
    auto list = r.List("v2/Configs");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "meta");
    EXPECT_EQ(list[0].File, first.Path() / "v2/Configs/meta.json");
}

}  // namespace
