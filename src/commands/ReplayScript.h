#pragma once
#include <string>
#include <vector>

namespace m2 {

// One action of a replay: a tap on a cell, a pause of so many seconds, or an in-level booster
// aimed at a cell.
struct ReplayAction {
    enum class Kind { Tap, Wait, Booster };
    Kind Type = Kind::Tap;
    int x = 0;
    int y = 0;
    double Seconds = 0;
    std::string Name;  // the booster's name
    // Where it was written, for messages: "play.txt:3" or "--taps: 2".
    std::string Where;
};

// The longest "wait" a script may hold, in seconds of game time.
inline constexpr double kMaxReplayWait = 3600;

// Script lines: "tap X Y", "wait SECONDS" (0 to kMaxReplayWait), "booster NAME X Y"; "#" starts a
// comment, blank lines are skipped.
// A bad line raises eng::Error "<source>:<line>: <reason>".
std::vector<ReplayAction> ParseReplayScript(const std::string& text, const std::string& source);
// "x,y x,y ...": one tap per pair. A bad pair raises eng::Error "--taps: <pair>: <reason>".
std::vector<ReplayAction> ParseReplayTaps(const std::string& taps);

}  // namespace m2
