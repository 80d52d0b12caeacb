#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Inputs read the way the game reads each kind of file. A clean refusal (an eng::Error naming the
// file) is a correct answer to a bad input; a fault is what the game must never do with any file:
// an exception of another kind, a play of an accepted level that fails or never settles, a
// profile that does not come back as it was saved. The fuzzers (libFuzzer, clang) and the
// regression suite run the same targets; the sanitizers catch what memory and arithmetic do wrong.
namespace m2::fuzz {

using Target = void (*)(std::string_view input);

struct NamedTarget {
    const char* Name;
    Target Run;
};

// A level file, then a short play of it by the simulator's bot to its end or its move limit.
void Level(std::string_view input);
// A piece catalogue (and the same text as a target catalogue), then a board of its pieces played.
void Catalogue(std::string_view input);
// The economy file ("meta.json") under the whole game: start-up, the map, a level.
void Economy(std::string_view input);
// A profile file: load, save, reload; the second reading must be the saved one.
void Profile(std::string_view input);
// A locale file, chosen as the game's language, with every text formatted.
void Locale(std::string_view input);
// A replay script played on the first shipped level.
void ReplayScript(std::string_view input);
// A guide step file as the first step of level 1, shown to a new player and tapped through.
void GuideStep(std::string_view input);

// Every target by name ("level", "catalogue", "economy", "profile", "locale", "replay", "guide").
const std::vector<NamedTarget>& Targets();

// How a fault is told: by default on the error stream, then abort() (a crash for the fuzzer).
void SetFaultHandler(std::function<void(const std::string& what)> handler);

}  // namespace m2::fuzz
