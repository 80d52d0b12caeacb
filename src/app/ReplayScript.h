#pragma once
#include <string>
#include <vector>

namespace m2 {

// One action of a replay: a tap on a cell or a pause of so many seconds.
struct ReplayAction {
    enum class Kind { Tap, Wait };
    Kind Type = Kind::Tap;
    int x = 0;
    int y = 0;
    double Seconds = 0;
    // Where it was written, for messages: "play.txt:3" or "--taps: 2".
    std::string Where;
};

// Script lines: "tap X Y", "wait SECONDS"; "#" starts a comment, blank lines are skipped.
// A bad line raises eng::Error "<source>:<line>: <reason>".
std::vector<ReplayAction> ParseReplayScript(const std::string& text, const std::string& source);
// "x,y x,y ...": one tap per pair. A bad pair raises eng::Error "--taps: <pair>: <reason>".
std::vector<ReplayAction> ParseReplayTaps(const std::string& taps);

}  // namespace m2
