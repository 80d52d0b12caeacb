/*
 * Gives each test an engine on its own storage folder and steps it frame by frame. The log is
 * hooked before the first engine is built, so start-up messages are captured too. Restart replaces
 * engine and runner but keeps folder and log, so a test can see what survives a second start.
 */
#include "EngineFixture.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    _path = base / ("match2-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

EngineFixture::EngineFixture() {
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    eng::Log::SetListener([this](eng::LogLevel level, const std::string& m) { _log.emplace_back(level, m); });
    // Inside a constructor the virtual call to Options reaches this class's version, so an
    // override takes effect only on a later Restart.
    Restart();
}

EngineFixture::~EngineFixture() {
    // The runner was built on a reference to the engine, so it goes first.
    _runner.reset();
    _engine.reset();
    eng::Log::SetListener(nullptr);
}

eng::EngineOptions EngineFixture::Options(uint64_t seed) {
    eng::EngineOptions o;
    o.Seed = seed;
    o.StorageRoot = _storage.Path();
    return o;
}

void EngineFixture::Restart(uint64_t seed) {
    _runner.reset();
    _engine.reset();
    _engine = std::make_unique<eng::Engine>(Options(seed));
    _engine->Clock().SetSeconds(1'800'000'000);  // a fixed instant: 2027-01-15T08:00:00Z
    _runner = std::make_unique<eng::HeadlessRunner>(*_engine);
}

void EngineFixture::RunUntil(const std::function<bool()>& condition, double maxSeconds, const std::string& what) {
    // FAIL returns from this helper only; the calling test goes on.
    if (!_runner->RunUntil(condition, maxSeconds))
        FAIL() << "still waiting for " << what << " after " << maxSeconds << " s of frames";
}

void EngineFixture::RunUntilEnded(const eng::TaskRef& task, double maxSeconds) {
    RunUntil([&] { return !task.IsRunning(); }, maxSeconds, "the task to end");
}

std::vector<std::string> EngineFixture::Errors() const {
    std::vector<std::string> out;
    for (const auto& [level, m] : _log)
        if (level == eng::LogLevel::Error) out.push_back(m);
    return out;
}

}  // namespace testsupport
