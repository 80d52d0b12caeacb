// match2: the game and its designer tools, one executable with subcommands.
#include "commands/CommandLine.h"

int main(int argc, char** argv) { return m2::RunCommandLine(argc, argv); }
