// match2: the game and its designer tools, one executable with subcommands.
#include <CLI/CLI.hpp>

#include <iostream>

#include "commands/AppOptions.h"
#include "commands/PlayCommand.h"
#include "commands/Replay.h"
#include "commands/Screenshot.h"
#include "commands/SimCommand.h"
#include "commands/Validate.h"
#include "engine/Error.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"match2: a tile-matching puzzle game and its level tools"};
    app.require_subcommand(0, 1);
    app.fallthrough();
    m2::AppOptions options;
    options.AddTo(app);

    // Each subcommand sets the runner it wants; without a subcommand the game is played.
    m2::CommandRunner run;
    m2::AddPlayCommand(app, options, run);
    m2::AddReplayCommand(app, options, run);
    m2::AddSimCommand(app, options, run);
    m2::AddScreenshotCommand(app, options, run);
    m2::AddValidateCommand(app, options, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    try {
        return run ? run() : 1;
    } catch (const eng::Error& e) {
        std::cerr << "match2: " << e.what() << "\n";
        return 2;
    }
}
