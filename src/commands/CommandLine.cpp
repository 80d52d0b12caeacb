/*
 * Builds the parser, lets the subcommands register, parses, then runs what was chosen. Parsing and
 * running are separate steps: a subcommand's callback merely stores a runner, so the shared
 * options are complete before work begins. Failures of either step become exit codes here.
 */
#include "commands/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "commands/AppOptions.h"
#include "commands/EventsCommand.h"
#include "commands/Funnel.h"
#include "commands/PlayCommand.h"
#include "commands/RenderLevel.h"
#include "commands/Replay.h"
#include "commands/Screenshot.h"
#include "commands/SimCommand.h"
#include "commands/SimMerge.h"
#include "commands/SimTune.h"
#include "commands/Validate.h"
#include "engine/Error.h"

namespace m2 {

int RunCommandLine(int argc, const char* const* argv) {
    CLI::App app{"match2: a tile-matching puzzle game and its level tools"};
    app.require_subcommand(0, 1);
    app.fallthrough();
    AppOptions options;
    options.AddTo(app);

    // Each subcommand sets the runner it wants; without a subcommand the game is played.
    CommandRunner run;
    // Play stores its runner at once, not just in a callback, so it stays in place when no
    // subcommand replaces it.
    AddPlayCommand(app, options, run);
    AddReplayCommand(app, options, run);
    AddSimCommand(app, options, run);
    AddSimMergeCommand(app, run);
    AddTuneCommand(app, options, run);
    AddScreenshotCommand(app, options, run);
    AddValidateCommand(app, options, run);
    AddRenderLevelCommand(app, options, run);
    AddFunnelCommand(app, run);
    AddEventsCommand(app, options, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A help request also arrives as a ParseError, with exit value 0.
        return app.exit(e) == 0 ? 0 : 2;
    }

    try {
        return run ? run() : 1;
    } catch (const eng::Error& e) {
        std::cerr << "match2: " << ErrorText(e) << "\n";
        return 2;
    }
}

}  // namespace m2
