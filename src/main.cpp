// match2: the game and its designer tools, one executable with subcommands.
#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"match2: a tile-matching puzzle game and its level tools"};
    app.require_subcommand(0, 1);

    auto* play = app.add_subcommand("play", "Play the game in a window (the default)");
    (void)play;

    CLI11_PARSE(app, argc, argv);

    std::cerr << "match2: the window front end is not built yet\n";
    return 1;
}
