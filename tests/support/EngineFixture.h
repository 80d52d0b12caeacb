#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessRunner.h"

namespace testsupport {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A fresh engine with its own storage folder, stepped at a fixed rate (default 1/60 s).
// The log is captured so tests can read what was written.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    eng::Engine& E() { return *_engine; }
    eng::HeadlessRunner& Runner() { return *_runner; }
    const std::filesystem::path& StoragePath() const { return _storage.Path(); }

    void Step(int frames = 1) { _runner->Frames(frames); }
    // Runs until the condition holds; fails the test with `what` when maxSeconds pass first.
    void RunUntil(const std::function<bool()>& condition, double maxSeconds, const std::string& what);
    void RunUntilEnded(const eng::TaskRef& task, double maxSeconds = 30);
    void MoveClock(int64_t seconds) { _engine->Clock().Move(seconds); }

    // Captured log entries of error level.
    std::vector<std::string> Errors() const;
    const std::vector<std::pair<eng::LogLevel, std::string>>& LogEntries() const { return _log; }

    // Rebuilds the engine (same storage folder), as a second start of the game would.
    void Restart(uint64_t seed = 1);

    virtual eng::EngineOptions Options(uint64_t seed);

private:
    TempDir _storage;
    std::unique_ptr<eng::Engine> _engine;
    std::unique_ptr<eng::HeadlessRunner> _runner;
    std::vector<std::pair<eng::LogLevel, std::string>> _log;
};

}  // namespace testsupport
