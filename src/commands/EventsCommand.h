#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "commands/AppOptions.h"

namespace m2 {

// What `match2 events` runs: the live events of a storage folder's profile, built at an instant
// as the game's first entry to the map builds them.
struct EventsOptions {
    std::string Now;                     // ISO 8601 UTC, "2027-01-11T12:00:00Z"
    std::string ConfigDir;               // a configuration folder laid over the packaged one
    bool Json = false;
    bool Save = false;                   // the profile as the game left it goes back to the storage
    int Days = 0;                        // above 0: the calendar of so many days
    double StepHours = 1;                // between two rows of the calendar
    std::optional<double> UtcOffsetHours;  // the device's time zone; empty: this machine's
};

// Runs the command; returns the exit code (2 for bad input, with the reason on `err`).
int RunEvents(const EventsOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err);

// Adds the "events" subcommand; `run` is set to it when chosen.
void AddEventsCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
