#pragma once
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/Progress.h"
#include "core/UiMode.h"

namespace m2 {

// What `match2 validate` runs: every level of a configuration folder, or the given files,
// through the level checks and a real fill of the board.
struct ValidateOptions {
    std::string ConfigDir;           // empty: the packaged folder of the mode
    std::vector<std::string> Files;  // empty: every level of the folder
    std::string Mode;                // empty: dev for a first-generation folder ("v/Configs"), else tests
    bool Json = false;
    bool Quiet = false;  // no progress line
};

struct ValidateProblem {
    std::string File;
    std::string Level;  // the file name without extension
    std::string Problem;
};

// The presentation of a configuration folder: `mode` when given ("tests", "dev", "prod"), else dev
// for a first-generation folder (one ending in "v/Configs") and tests for any other. Raises
// eng::Error for another mode text.
UiMode ConfigFolderMode(const std::string& configDir, const std::string& mode);

// Every problem found, in file order. Raises eng::Error when the catalogues cannot be read.
// `progress`, when given, counts the levels checked.
std::vector<ValidateProblem> ValidateLevels(const ValidateOptions& options, const AppOptions& app, ProgressLine* progress = nullptr);

// Prints "FILE: problem" lines (or a JSON list); returns 1 when a problem was found, 0 when none,
// 2 for bad input.
int RunValidate(const ValidateOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err,
                ProgressLine* progress = nullptr);

void AddValidateCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
