#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "commands/PlayCommand.h"
#include "engine/Error.h"
#include "platform/sdl/FrameProfiler.h"
#include "platform/sdl/SdlWindowApp.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The window runs on SDL's dummy video driver: no display is needed.
class SdlWindowAppTest : public testsupport::EngineFixture {
protected:
    SdlWindowAppTest() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The GPU drivers are no part of what is tested (and keep allocations of their own).
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    testsupport::TempDir Dir;
};

TEST_F(SdlWindowAppTest, RunsTheFrameLoopAndProfilesEveryFrame) {
    eng::sdl::WindowOptions o;
    o.MaxFrames = 6;
    o.VSync = false;
    o.ProfileFramesFile = Dir.Path() / "frames.csv";
    o.ScreenshotFile = Dir.Path() / "last.png";
    eng::sdl::SdlWindowApp app(o);
    try {
        app.Open();
    } catch (const eng::Error& e) {
        GTEST_SKIP() << "no dummy video driver: " << e.what();
    }
    int hookCalls = 0;
    app.CbFrame = [&] {
        // A stall in the middle of the run.
        if (++hookCalls == 3) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    };
    EXPECT_EQ(app.Run(E()), 6);
    EXPECT_EQ(E().FrameCount(), 6u);
    EXPECT_EQ(hookCalls, 6);
    // The stall does not teleport the game: no frame advances it by more than a fifteenth.
    EXPECT_LT(E().UnscaledTime(), 6 / 15.0 + 1e-6);

    auto lines = Lines(o.ProfileFramesFile);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], eng::sdl::FrameProfiler::kHeader);
    double maxDt = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        unsigned long long frame = 0;
        double dt = 0, logic = -1, render = -1, present = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%llu,%lf,%lf,%lf,%lf", &frame, &dt, &logic, &render, &present), 5) << lines[i];
        EXPECT_EQ(frame, i);
        EXPECT_GE(logic, 0);
        EXPECT_GE(render, 0);
        EXPECT_GE(present, 0);
        maxDt = std::max(maxDt, dt);
    }
    EXPECT_NEAR(maxDt, 1000.0 / 15, 0.01) << "the stalled frame is clamped";
    EXPECT_TRUE(std::filesystem::exists(o.ScreenshotFile));
}

// F12 saves the frame it was pressed in as a numbered picture: beside the --screenshot file, or
// without one in the storage folder's screenshots folder (never the working folder), after the
// pictures an earlier session left there; each file is logged.
TEST_F(SdlWindowAppTest, F12SavesNumberedPicturesOfTheWindow) {
    auto run = [&](const std::filesystem::path& screenshot) {
        eng::sdl::WindowOptions o;
        o.MaxFrames = 4;
        o.VSync = false;
        o.Width = 90;
        o.Height = 160;
        o.ScreenshotFile = screenshot;
        eng::sdl::SdlWindowApp app(o);
        app.Open();
        int frame = 0;
        app.CbFrame = [&] {
            if (++frame != 2 && frame != 3) return;
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&key);
        };
        app.Run(E());
        EXPECT_EQ(app.Shots(), 2);
    };
    auto pictures = [](const std::filesystem::path& folder, std::vector<const char*> names) {
        for (const char* name : names) {
            SDL_Surface* png = IMG_Load((folder / name).string().c_str());
            ASSERT_NE(png, nullptr) << name;
            EXPECT_GT(png->w, 0);
            SDL_FreeSurface(png);
        }
    };
    try {
        run(Dir.Path() / "shot.png");
    } catch (const eng::Error& e) {
        GTEST_SKIP() << "no dummy video driver: " << e.what();
    }
    pictures(Dir.Path(), {"shot-1.png", "shot-2.png", "shot.png"});
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "shot-3.png"));

    const std::filesystem::path cwd = std::filesystem::current_path();
    run({});
    run({});
    const std::filesystem::path folder = StoragePath() / "screenshots";
    pictures(folder, {"match2-1.png", "match2-2.png", "match2-3.png", "match2-4.png"});
    EXPECT_FALSE(std::filesystem::exists(cwd / "match2-1.png"));
    bool logged = false;
    for (const auto& [level, message] : LogEntries()) logged = logged || message == "Screenshot saved: " + (folder / "match2-4.png").string();
    EXPECT_TRUE(logged);
}

// The window opens as big as it was when last closed, F11 toggles full screen, and closing keeps
// the windowed size apart from the full-screen state; asked-for sizes win over the saved one.
TEST_F(SdlWindowAppTest, RemembersItsSizeAndFullScreenBetweenRuns) {
    const std::filesystem::path file = Dir.Path() / "window.json";
    auto run = [&](bool pressF11, std::optional<int> width = std::nullopt) {
        eng::sdl::WindowOptions o;
        o.MaxFrames = 3;
        o.VSync = false;
        o.GeometryFile = file;
        if (width) {
            o.Width = *width;
            o.SizeGiven = true;
        }
        eng::sdl::SdlWindowApp app(o);
        app.Open();
        eng::sdl::WindowGeometry opened = app.Geometry();
        int frame = 0;
        app.CbFrame = [&] {
            if (++frame != 2 || !pressF11) return;
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&key);
        };
        app.Run(E());
        return opened;
    };
    eng::sdl::WindowGeometry saved;
    saved.Width = 300;
    saved.Height = 500;
    saved.Save(file);
    eng::sdl::WindowGeometry first;
    try {
        first = run(true);
    } catch (const eng::Error& e) {
        GTEST_SKIP() << "no dummy video driver: " << e.what();
    }
    EXPECT_EQ(first.Width, 300);
    EXPECT_EQ(first.Height, 500);
    EXPECT_FALSE(first.Fullscreen);

    std::optional<eng::sdl::WindowGeometry> after = eng::sdl::WindowGeometry::Load(file);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Fullscreen);
    EXPECT_EQ(after->Width, 300) << "the windowed size is kept for leaving full screen";

    eng::sdl::WindowGeometry second = run(true);
    EXPECT_TRUE(second.Fullscreen) << "starts in full screen as it was left";
    after = eng::sdl::WindowGeometry::Load(file);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->Fullscreen);
    EXPECT_EQ(after->Width, 300);

    EXPECT_EQ(run(false, 260).Width, 260);
}

TEST_F(SdlWindowAppTest, AnUnwritableProfileFileIsAnError) {
    eng::sdl::FrameProfiler p;
    EXPECT_THROW(p.Open(Dir.Path() / "no" / "such" / "dir" / "frames.csv"), eng::Error);
    p.Record({1, 16.6, 1, 2, 3});
    ASSERT_EQ(p.Summary().size(), 4u);
    EXPECT_NE(p.Summary()[0].find("fps"), std::string::npos);
}

TEST_F(SdlWindowAppTest, AGameThatCannotStartShowsWhyInTheWindowAndEndsWithStatusTwo) {
    // A broken catalogue laid over the shipped content.
    testsupport::WriteFile(Dir.Path() / "content/v2/Configs/chips_meta.json", R"({"red": {"Type": 5}})");
    m2::PlayOptions play;
    play.Frames = 8;
    play.SkipPreloader = true;
    play.Mode = "tests";
    play.Screenshot = Dir.Path() / "error.png";
    m2::AppOptions app;
    app.ContentRoots = {Dir.Path() / "content"};
    for (const auto& root : eng::Resources::DefaultRoots()) app.ContentRoots.push_back(root);
    app.StorageRoot = Dir.Path() / "storage";
    EXPECT_EQ(m2::RunPlay(play, app), 2);
    EXPECT_TRUE(std::filesystem::exists(play.Screenshot));
    // A start that fails before the game is made (a content folder that is not there) too.
    app.ContentRoots = {Dir.Path() / "nowhere"};
    EXPECT_EQ(m2::RunPlay(play, app), 2);
}

}  // namespace
