#pragma once

namespace m2 {

// The whole command line of match2: the shared options, every subcommand, parsing, running and
// the exit code (0 done, 1 a finding such as a failed play or a warned-about script under
// --strict, 2 bad input). What the commands print goes to std::cout and std::cerr.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace m2
