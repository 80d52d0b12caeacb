/*
 * Runs two complete games at once on separate threads to show that the presentation maps, the
 * sound manager and the UI mode belong to a thread and not to the process. Each thread builds its
 * own engine and set, then plays rounds while comparing the static instances with its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PresentationFixture.h"
#include "platform/headless/HeadlessRunner.h"
#include "presentation/PresentationSet.h"

using namespace m2;

namespace {

// Two games on two threads: each fills and uses its own maps and sound, and neither sees the
// other's (nor the test thread's, which fills none).
TEST(PresentationThreads, EachGameThreadHasItsOwnMaps) {
    presentation_test::ResetPresentation();
    std::atomic<int> failures{0};
    auto game = [&failures](uint64_t seed, UiMode mode) {
        GameMode::Set(mode);
        testsupport::TempDir storage;
        eng::EngineOptions o;
        o.Seed = seed;
        o.StorageRoot = storage.Path();
        o.ContentRoots = {storage.Path()};
        eng::Engine engine(std::move(o));
        eng::HeadlessRunner runner(engine);
        // Must hold even if the other thread has already installed its set.
        if (FxMap::Instance() || !ChipsMap::Map().empty()) ++failures;
        PresentationSet set = PresentationSet::Install(engine);
        auto* board = engine.CreateObject("board");
        set.Fx->Init();
        set.Chips->Init(board);
        set.Sound->Init(true, true);
        set.Channels->Init();
        for (int round = 0; round < 20; ++round) {
            FxMap::Create("red", {0, 0, 0}, board);
            ChipsMap::Create("cans", board);
            set.Sound->PlayFx("lvl_match");
            runner.Frames(5);
            // Checked after the frames of each round, while the other game may be running too.
            if (FxMap::Instance() != set.Fx || ChipsMap::Instance() != set.Chips ||
                SoundManager::Instance() != set.Sound || GameMode::Current() != mode)
                ++failures;
        }
        presentation_test::ResetPresentation();
    };
    // Different modes, so one leaking across would be noticed.
    std::thread a(game, 1, UiMode::Tests), b(game, 2, UiMode::Dev);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(FxMap::Instance(), nullptr);
    EXPECT_TRUE(FxMap::Map().empty());
}

}  // namespace
