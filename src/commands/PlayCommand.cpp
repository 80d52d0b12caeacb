#include "commands/PlayCommand.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/GamePreloader.h"
#include "app/GameSettings.h"
#include "app/Match2Game.h"
#include "commands/StartupProbe.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "ui/UiStartupError.h"
#include "ui/UiTextMetrics.h"

#ifdef MATCH2_HAVE_SDL
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindowApp.h"
#include "platform/sdl/WindowGeometry.h"
#endif

namespace m2 {
namespace {

void AddOptions(CLI::App& cmd, PlayOptions& o) {
    cmd.add_option("--mode", o.Mode, "Presentation: tests (the default), dev or prod")->type_name("MODE");
    cmd.add_option("--settings", o.SettingsFile, "A designer's settings file instead of the packaged settings.json")->type_name("FILE");
    cmd.add_option("--seed", o.Seed, "Seed of the game's random generator (default: the clock)")->type_name("N");
    cmd.add_option("--width", o.Width, "Window width in screen points (default: as the window was last closed, first 540)")->type_name("PX");
    cmd.add_option("--height", o.Height, "Window height in screen points (default: as the window was last closed, first 960)")->type_name("PX");
    cmd.add_option("--frames", o.Frames, "Stop after this many frames (default 0: when the window closes)")->type_name("N");
    cmd.add_option("--screenshot", o.Screenshot, "Write the last frame to this PNG file")->type_name("FILE");
    cmd.add_option("--profile-frames", o.ProfileFrames, "Write each frame's logic and render times to this CSV file")->type_name("FILE");
    cmd.add_flag("--overlay", o.FrameOverlay, "Show the frame-time overlay from the start (F3 toggles it)");
    cmd.add_flag("--skip-preloader", o.SkipPreloader, "Start the game scene at once");
    cmd.add_flag("--cheats", o.Cheats, "Show the cheats of the settings screen and the pause");
    cmd.add_flag("--guide-editor", o.GuideEditor, "Show the guide editor's switch in the settings screen");
    cmd.add_flag("--measure-startup", o.MeasureStartup,
                 "Print the milliseconds from the game scene's start to the end of its first interactive frame");
}

}  // namespace

void AddPlayCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    auto play = std::make_shared<PlayOptions>();
    AddOptions(app, *play);
    auto* cmd = app.add_subcommand("play", "Play the game in a window (the default)");
    AddOptions(*cmd, *play);
    run = [play, &options] { return RunPlay(*play, options); };
    cmd->callback([play, &options, &run] { run = [play, &options] { return RunPlay(*play, options); }; });
}

#ifdef MATCH2_HAVE_SDL
namespace {

// The game in the window until it is closed; the reason when it could not start, else nothing.
std::string PlayInWindow(const PlayOptions& play, const AppOptions& options, eng::sdl::SdlWindowApp& window) {
    eng::EngineOptions eo = options.EngineOptionsWithSeed(play.Seed.value_or(1));
    auto audio = std::make_unique<eng::sdl::SdlAudio>();
    eng::sdl::SdlAudio* sdlAudio = audio.get();
    eo.Audio = std::move(audio);
    eng::Engine engine(std::move(eo));
    sdlAudio->SetResources(&engine.Res());
    if (!play.Seed) engine.Rand().Seed(static_cast<uint64_t>(engine.Clock().NowSeconds()));

    GameSettings settings = play.SettingsFile.empty() ? GameSettings::Load(engine.Res()) : GameSettings::LoadFile(play.SettingsFile);
    if (!play.Mode.empty()) {
        if (!GameSettings::ParseMode(play.Mode)) throw eng::Error("--mode: \"" + play.Mode + "\" is not tests, dev or prod");
        settings.Mode = play.Mode;
    }
    if (play.Cheats) settings.CheatsEnabled = true;
    if (play.GuideEditor) settings.GuideEditorEnabled = true;

    Match2Game* game = nullptr;
    std::string failure;
    StartupProbe startup;
    bool startupReported = !play.MeasureStartup;
    auto load = [&] {
        startup.Begin();
        game = Match2Game::CreateScene(engine, settings);
        game->CbQuit = [&window] { window.RequestQuit(); };
        game->CbStartupError = [&failure, &window](const std::string& reason) {
            failure = reason;
            window.RequestQuit();
        };
        game->Start();
    };
    if (play.SkipPreloader) load();
    else GamePreloader::Create(engine, load);

    bool measured = false;
    window.CbFrame = [&] {
        // Called before a frame's logic: the frame before has been drawn and presented.
        if (!startupReported && game && StartupProbe::Interactive(*game)) {
            startupReported = true;
            std::cout << "startup: " << startup.ElapsedMs() << " ms from the game scene's start to its first interactive frame"
                      << std::endl;
        }
        if (measured || !window.Scene()) return;
        measured = true;
        // Labels are measured by the renderer that draws them (the hint fits its panel to it).
        eng::sdl::SceneRenderer* scene = window.Scene();
        ui::UiTextMetrics::SetMeasure([scene](const eng::Text& text, float boxWidth) {
            return scene->MeasureUiText(text, boxWidth, scene->Viewport().Scale);
        });
    };
    window.Run(engine);
    window.CbFrame = nullptr;
    ui::UiTextMetrics::SetMeasure(nullptr);
    return failure;
}

// The reason a start failed, on a screen of its own in the same window, until the player quits.
void ShowStartupError(const std::string& reason, const AppOptions& options, eng::sdl::SdlWindowApp& window) {
    eng::EngineOptions eo;
    // Whatever failed, the screen needs neither the game's storage folder nor its content: the
    // content is only tried for the art, and a missing folder is not an error here.
    for (const auto& root : options.ContentRoots)
        if (std::filesystem::is_directory(root)) eo.ContentRoots.push_back(root);
    eo.StorageRoot = std::filesystem::temp_directory_path() / "match2-startup-error";
    eng::Engine engine(std::move(eo));
    ui::UiStartupError::Create(engine, reason, [&window] { window.RequestQuit(); });
    window.Run(engine);
}

}  // namespace
#endif

int RunPlay(const PlayOptions& play, const AppOptions& options) {
#ifndef MATCH2_HAVE_SDL
    (void)play;
    (void)options;
    std::cerr << "match2: this build has no window front end\n";
    return 1;
#else
    // The window has a smallest size: one below it is refused in words, not quietly grown.
    using Geometry = eng::sdl::WindowGeometry;
    if (play.Width && *play.Width < Geometry::kMinWidth)
        throw eng::Error("--width must be at least " + std::to_string(Geometry::kMinWidth) + " screen points, found " +
                         std::to_string(*play.Width));
    if (play.Height && *play.Height < Geometry::kMinHeight)
        throw eng::Error("--height must be at least " + std::to_string(Geometry::kMinHeight) + " screen points, found " +
                         std::to_string(*play.Height));
    if (play.Frames < 0) throw eng::Error("--frames must be 0 (until the window closes) or more, found " + std::to_string(play.Frames));
    eng::sdl::WindowOptions wo;
    wo.Width = play.Width.value_or(wo.Width);
    wo.Height = play.Height.value_or(wo.Height);
    wo.SizeGiven = play.Width || play.Height;
    // A scripted look (--frames) opens as asked and leaves the player's window as it was.
    if (play.Frames <= 0)
        wo.GeometryFile = (options.StorageRoot.empty() ? eng::Storage::DefaultRoot() : options.StorageRoot) / "window.json";
    wo.MaxFrames = play.Frames;
    wo.ScreenshotFile = play.Screenshot;
    wo.ProfileFramesFile = play.ProfileFrames;
    wo.FrameOverlay = play.FrameOverlay;
    eng::sdl::SdlWindowApp window(wo);

    std::string failure;
    try {
        failure = PlayInWindow(play, options, window);
    } catch (const std::exception& e) {
        failure = ErrorText(e);
    }
    if (failure.empty()) return 0;
    // A start that fails says why in the window and ends with status 2, as a bad command does.
    std::cerr << "match2: " << failure << "\n";
    ShowStartupError(failure, options, window);
    return 2;
#endif
}

}  // namespace m2
