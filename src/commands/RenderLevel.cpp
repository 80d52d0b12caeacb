/*
 * Draws the starting board of one level file into a PNG without a window. The command's callback
 * only stores a runner; that runner parses the size and calls RunRenderLevel, which turns
 * exceptions into a message and exit code 2. RenderLevelPng borrows a ReplaySession for its
 * engine, catalogues and field, fills the field without starting a play, aims the camera and
 * renders once. In a build without SDL it only raises an error.
 */
#include "commands/RenderLevel.h"

#include <algorithm>
#include <iostream>

#include "commands/Replay.h"
#include "commands/Screenshot.h"
#include "commands/Validate.h"
#include "core/Config.h"
#include "core/Json.h"
#include "core/LevelMeta.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "match/ChipsField.h"
#include "presentation/Images.h"
#include "ui/UiFrontCanvas.h"

#ifdef MATCH2_HAVE_SDL
#include "platform/sdl/OffscreenRenderer.h"
#endif

namespace m2 {

#ifdef MATCH2_HAVE_SDL

std::string RenderLevelPng(const RenderLevelOptions& options, const AppOptions& app) {
    if (options.Out.empty()) throw eng::Error("--out FILE is required");
    const std::string& file = options.LevelFile;
    auto text = eng::Storage::ReadText(file);
    if (!text) throw eng::Error("LoadJson: File not found: " + file);
    auto level = ParseJson<std::shared_ptr<LevelMeta>>(*text, file);
    // The board's width and height are read through Field further down, so a level without one
    // stops here.
    if (!level || !level->Field) throw eng::Error(file + ": the level has no Field");
    // Drawn as the editor shows it: a level still being made has defaults for what it lacks.
    level->UpgradeData();

    ReplayOptions replay;
    replay.ConfigDir = options.ConfigDir;
    replay.Mode = ConfigFolderMode(options.ConfigDir, options.Mode);
    ReplaySession session(replay, app);
    eng::Engine& engine = session.Engine();
    // Only the board is drawn: the session's gameplay screen stays out of the picture.
    if (eng::GameObject* canvas = engine.Root()->Find("Canvas")) canvas->SetActive(false);
    Images::Init(engine.Res());
    try {
        session.Field().FillByDataEditor(*level, session.Catalogues());
    } catch (const eng::Error& e) {
        throw eng::Error(file + ": " + e.what());
    }

    const int w = level->Field->W, h = level->Field->H;
    int width = options.Width, height = options.Height;
    // One missing side drops both: a 9 x 10 board then gets 640 x 704 pixels.
    if (width <= 0 || height <= 0) {
        width = (w + 1) * RenderLevelOptions::kPixelsPerCell;
        height = (h + 1) * RenderLevelOptions::kPixelsPerCell;
    }
    // The board and a half-cell margin around it, whatever the picture's shape.
    eng::Camera& camera = engine.MainCamera();
    camera.ScreenSize = {static_cast<float>(width), static_cast<float>(height)};
    // Half the visible height, taken as the larger of two needs. For a 9 x 10 board in a 1000 x
    // 500 picture the height asks for 5.5 and the width for 5 * 500 / 1000 = 2.5, so 5.5 shows it
    // whole.
    camera.OrthographicSize = std::max((h + 1) * 0.5f, (w + 1) * 0.5f * height / width);
    // Rows go down along negative y, so the board's middle has a negative y.
    camera.Position = {w * 0.5f, -h * 0.5f, -10};
    auto* backdrop = engine.CreateObject("FrontCanvas")->AddComponent<ui::UiFrontCanvas>();
    backdrop->Build();
    backdrop->SetBg(options.Background);
    backdrop->Fit(camera);
    // Game time moves on a little once board, camera and backdrop are in place, before the picture
    // is taken.
    session.Wait(1.0 / 60);

    eng::sdl::OffscreenRenderer renderer(width, height);
    renderer.Render(engine);
    renderer.SavePng(options.Out);
    // Logged errors are raised after the PNG is written, so a failed run can still leave a
    // picture.
    for (const std::string& e : session.TakeErrors()) throw eng::Error(file + ": " + e);
    return std::to_string(width) + "x" + std::to_string(height);
}

#else

std::string RenderLevelPng(const RenderLevelOptions&, const AppOptions&) { throw eng::Error("this build has no renderer"); }

#endif

int RunRenderLevel(const RenderLevelOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    try {
        const std::string size = RenderLevelPng(options, app);
        out << options.Out.string() << " " << size << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "match2 render-level: " << ErrorText(e) << "\n";
        return 2;
    }
}

void AddRenderLevelCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    auto opts = std::make_shared<RenderLevelOptions>();
    auto* cmd = app.add_subcommand("render-level", "Draw a level file's starting board into a PNG (no display needed)");
    cmd->add_option("level", opts->LevelFile, "The level file")->required()->type_name("FILE");
    cmd->add_option("--out", opts->Out, "The PNG file to write")->required()->type_name("PNG");
    auto size = std::make_shared<std::string>();
    cmd->add_option("--size", *size, "Picture size (default: 64 pixels per cell and a half-cell margin)")->type_name("WxH");
    cmd->add_option("--config", opts->ConfigDir, "The configuration folder of the catalogues (default: the packaged one of the mode)")
        ->type_name("DIR");
    cmd->add_option("--mode", opts->Mode, "Presentation mode: tests, dev or prod (default: dev for a \"v/Configs\" folder, else tests)")
        ->check(CLI::IsMember({"tests", "dev", "prod"}));
    cmd->add_option("--background", opts->Background, "The picture behind the board")->type_name("SPRITE")->capture_default_str();
    // The lambdas share ownership of opts and size, which are filled during parsing, after this
    // function has returned. options and run are held by reference and must outlive them.
    cmd->callback([opts, size, &options, &run] {
        run = [opts, size, &options] {
            try {
                // Parsed when the command runs, so that a bad size ends with exit code 2 like
                // other bad input.
                if (!size->empty()) ParseSize(*size, opts->Width, opts->Height);
            } catch (const eng::Error& e) {
                std::cerr << "match2 render-level: " << e.what() << "\n";
                return 2;
            }
            return RunRenderLevel(*opts, options, std::cout, std::cerr);
        };
    });
}

}  // namespace m2
