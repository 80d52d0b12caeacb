/*
 * Adds up the level events of analytics files and reports them per level. ReadFunnel goes through
 * a file line by line and hands the parsed JSON to Count, which adds to one Funnel shared by all
 * the files; WriteFunnel and FunnelJson then turn the totals into a table or JSON. A bad line
 * costs just itself, as its error is caught per line, while a file that cannot be opened ends the
 * command through RunFunnel with code 2.
 */
#include "commands/Funnel.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/Json.h"
#include "engine/Error.h"

namespace m2 {

std::optional<double> FunnelLevel::MeanMovesLeftAtWin() const {
    if (WinsWithMovesLeft == 0) return std::nullopt;
    // Two such wins with 3 and 6 moves left give 4.5; the cast keeps the half.
    return static_cast<double>(MovesLeftAtWins) / WinsWithMovesLeft;
}

namespace {

// An integer parameter of an event, or an error naming it.
int IntParam(const Json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_number_integer()) throw eng::Error(std::string("parameters.") + name + ": not an integer");
    const auto v = it->get<long long>();
    // Checked while still a long long, so the narrowing cannot change the value and Count can
    // negate it without overflow.
    if (v < -1000000 || v > 1000000) throw eng::Error(std::string("parameters.") + name + ": out of range");
    return static_cast<int>(v);
}

void Count(Funnel& f, const Json& line) {
    if (!line.is_object()) throw eng::Error("not a JSON object");
    auto service = line.find("service");
    auto event = line.find("event");
    if (service == line.end() || event == line.end() || !service->is_string() || !event->is_string())
        throw eng::Error("no service or event");
    // Only the level funnel events count; the other services' lines are skipped quietly.
    if (*service != "events") return;
    const std::string name = *event;
    if (name != "lvl_start" && name != "lvl_complete") return;
    auto params = line.find("parameters");
    if (params == line.end() || !params->is_object()) throw eng::Error("parameters: not an object");
    const int lvl = IntParam(*params, "lvl");
    if (name == "lvl_start") {
        if (lvl == 0) ++f.FirstLaunches;
        else ++f.Levels[lvl].Starts;
        return;
    }
    // The parameters are read before the totals are touched, so a line that throws changes none of
    // the counts.
    const int win = IntParam(*params, "win");
    const int moves = IntParam(*params, "moves");
    FunnelLevel& level = f.Levels[lvl];
    // A negative number means bought moves: -5 adds 5 to BoughtMoves. The play is still counted
    // below, as a win or, since -5 is not above 0, as a loss.
    if (moves < 0) {
        level.BoughtMoves += -moves;
        ++level.PlaysWithBoughtMoves;
    }
    if (win) {
        ++level.Wins;
        // A win with exactly 0 moves left still counts towards the mean.
        if (moves >= 0) {
            level.MovesLeftAtWins += moves;
            ++level.WinsWithMovesLeft;
        }
    } else if (moves > 0) {
        ++level.GiveUps;
    } else {
        ++level.Losses;
    }
}

std::string Fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

Funnel ReadFunnel(const std::vector<std::string>& files, std::ostream& warnings) {
    Funnel f;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw eng::Error(file + ": cannot be read");
        int number = 0;
        for (std::string text; std::getline(in, text);) {
            ++number;
            if (text.empty()) continue;
            try {
                // The file and line go in as the source name, so parse errors begin with the file;
                // Count's own errors do not, and the prefix test below adds the place to those.
                Count(f, ParseJsonText(text, file + ":" + std::to_string(number)));
            } catch (const eng::Error& e) {
                ++f.SkippedLines;
                const std::string what = e.what();
                // Parse errors already name the line.
                warnings << "match2 funnel: " << (what.rfind(file, 0) == 0 ? what : file + ":" + std::to_string(number) + ": " + what)
                         << " (skipped)\n";
            }
        }
    }
    return f;
}

void WriteFunnel(std::ostream& out, const Funnel& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%5s %7s %6s %7s %8s %8s %11s %7s\n", "level", "starts", "wins", "losses", "give-ups", "win rate",
                  "moves left", "bought");
    out << line;
    for (const auto& [lvl, l] : f.Levels) {
        // 3 wins and 1 loss print 75.0%; a level with starts but no ended play prints a dash,
        // which also avoids dividing by 0.
        const std::string rate = l.Ended() ? Fixed(100.0 * l.Wins / l.Ended(), 1) + "%" : "-";
        const auto mean = l.MeanMovesLeftAtWin();
        // The same widths as the heading keep the columns aligned. The string from Fixed is a
        // temporary that lives until the call ends, so its c_str stays valid here.
        std::snprintf(line, sizeof line, "%5d %7d %6d %7d %8d %8s %11s %7lld\n", lvl, l.Starts, l.Wins, l.Losses, l.GiveUps, rate.c_str(),
                      mean ? Fixed(*mean, 2).c_str() : "-", l.BoughtMoves);
        out << line;
    }
    out << "first launches: " << f.FirstLaunches << "\n";
    out << "moves left: the mean at the wins without bought moves; bought: the moves bought in the level\n";
    if (f.SkippedLines) out << "skipped lines: " << f.SkippedLines << "\n";
}

std::string FunnelJson(const Funnel& f) {
    Json levels = Json::array();
    // The map yields levels in ascending order. Unlike the table, winRate is a fraction: 3 wins of
    // 4 give 0.75.
    for (const auto& [lvl, l] : f.Levels) {
        const auto mean = l.MeanMovesLeftAtWin();
        levels.push_back({{"level", lvl},
                          {"starts", l.Starts},
                          {"wins", l.Wins},
                          {"losses", l.Losses},
                          {"giveUps", l.GiveUps},
                          {"winRate", l.Ended() ? Json(static_cast<double>(l.Wins) / l.Ended()) : Json(nullptr)},
                          {"movesLeftAtWin", mean ? Json(*mean) : Json(nullptr)},
                          {"boughtMoves", l.BoughtMoves},
                          {"playsWithBoughtMoves", l.PlaysWithBoughtMoves}});
    }
    return Json{{"levels", levels}, {"firstLaunches", f.FirstLaunches}, {"skippedLines", f.SkippedLines}}.dump();
}

int RunFunnel(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err) {
    try {
        // Warnings go to err, which keeps them out of the JSON on out; skipped lines do not change
        // the exit code.
        const Funnel f = ReadFunnel(files, err);
        if (json) out << FunnelJson(f) << "\n";
        else WriteFunnel(out, f);
        return 0;
    } catch (const std::exception& e) {
        err << "match2 funnel: " << ErrorText(e) << "\n";
        return 2;
    }
}

void AddFunnelCommand(CLI::App& app, CommandRunner& run) {
    AddFilesCommand(app, run, "funnel",
                    "Per level: starts, wins, losses, give-ups, moves left at a win and bought moves, from the players' analytics "
                    "files (analytics.jsonl and its rotated files)",
                    "Analytics files, read in order", "Print one JSON object instead of the table",
                    [](const std::vector<std::string>& files, bool json) { return RunFunnel(files, json, std::cout, std::cerr); });
}

}  // namespace m2
