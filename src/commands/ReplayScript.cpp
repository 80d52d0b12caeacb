/*
 * Turns the text of a replay into a list of actions, from script lines in one function and from a
 * compact list of x,y pairs in the other. Both split the text at white space, read their numbers
 * through the same strict helper and stop at the first bad entry with an eng::Error, so a caller
 * gets the whole list or none of it. Cells are checked only for being whole numbers, since no
 * board is known here. Each action carries the place it was written, ready for later messages.
 */
#include "commands/ReplayScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/Error.h"
#include "match/GameplayFieldController.h"

namespace m2 {
namespace {

// The whole string has to be one number: "12" passes, while "12a", "+3", an empty string and a
// value too big for int all fail. A minus sign is accepted.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// std::stod throws on text without a number and on overflow, and both become false here. It also
// stops early at "2s" and accepts "inf" and "nan", hence the length and finiteness checks.
bool ParseSeconds(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::vector<ReplayAction> ParseReplayScript(const std::string& text, const std::string& source) {
    std::vector<ReplayAction> actions;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The cut comes before the split, so "tap 3 4 # corner" is read as three words and a line
        // holding only a comment as none.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string where = source + ":" + std::to_string(number);
        ReplayAction a;
        a.Where = where;
        if (w[0] == "tap") {
            if (w.size() != 3 || !ParseInt(w[1], a.x) || !ParseInt(w[2], a.y))
                throw eng::Error(where + ": expected \"tap X Y\" with whole numbers, found \"" + line + "\"");
            a.Type = ReplayAction::Kind::Tap;
        } else if (w[0] == "wait") {
            if (w.size() != 2 || !ParseSeconds(w[1], a.Seconds))
                throw eng::Error(where + ": expected \"wait SECONDS\" with a number of seconds, found \"" + line + "\"");
            // A wait is played frame by frame: an hour of game time is the most a script may ask.
            if (a.Seconds > kMaxReplayWait)
                throw eng::Error(where + ": wait " + w[1] + ": at most " + std::to_string(static_cast<int>(kMaxReplayWait)) + " seconds");
            a.Type = ReplayAction::Kind::Wait;
        } else if (w[0] == "booster") {
            if (w.size() != 4 || !ParseInt(w[2], a.x) || !ParseInt(w[3], a.y))
                throw eng::Error(where + ": expected \"booster NAME X Y\" with whole numbers, found \"" + line + "\"");
            // A misspelt name is refused while parsing, before the list reaches anyone who would
            // play it.
            if (GameplayFieldController::BoosterIndex(w[1]) < 0)
                throw eng::Error(where + ": unknown booster \"" + w[1] +
                                 "\" (expected booster_single, booster_vertical, booster_horizontal or booster_randomize)");
            a.Type = ReplayAction::Kind::Booster;
            a.Name = w[1];
        } else {
            throw eng::Error(where + ": unknown action \"" + w[0] + "\" (expected tap X Y, wait SECONDS or booster NAME X Y)");
        }
        actions.push_back(a);
    }
    return actions;
}

std::vector<ReplayAction> ParseReplayTaps(const std::string& taps) {
    std::vector<ReplayAction> actions;
    std::istringstream in(taps);
    int n = 0;
    for (std::string pair; in >> pair;) {
        ++n;
        const auto comma = pair.find(',');
        ReplayAction a;
        a.Where = "--taps: tap " + std::to_string(n) + " (" + pair + ")";
        // With "3,4,5" the second number is read from "4,5" and fails at the comma. "3, 4" fails
        // too, since the space splits it into "3," and "4".
        if (comma == std::string::npos || !ParseInt(pair.substr(0, comma), a.x) || !ParseInt(pair.substr(comma + 1), a.y))
            throw eng::Error("--taps: \"" + pair + "\": expected x,y with whole numbers");
        actions.push_back(a);
    }
    return actions;
}

}  // namespace m2
