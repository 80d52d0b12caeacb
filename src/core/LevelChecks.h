#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace m2 {

class ChipMeta;
class Config;
class LevelMeta;

// The checks a level must pass to be played as written, made on the level record and the
// catalogues alone (no board, no scene, no draw from the game's generator), so a designer's tool
// and a level load can run the same ones. Each problem is one sentence naming the key, and the
// cell where there is one; a problem met in many cells is reported once.
class LevelChecks {
public:
    struct Options {
        // "any" becomes a random colour at every start: the starting move is looked for in this
        // many fills, drawn from a generator of the check's own.
        int StartFills = 8;
        uint64_t Seed = 1;
    };

    // Every problem of the level; empty when it can be played.
    static std::vector<std::string> Check(const LevelMeta& level, const Config& config);
    static std::vector<std::string> Check(const LevelMeta& level, const Config& config, const Options& options);

    // How much of a target the level's layers hold: every non-empty position of Field, then of
    // Bubbles, whose piece has this type (when given) and subtype (when given), counted once, or
    // NeedMatchCount times when every hit on it drops one for the target. An id the catalogue
    // does not hold raises "ChipMeta not found <id>".
    static int FindOnField(const std::string& type, const std::string& subtype, const LevelMeta& level,
                           const std::map<std::string, std::shared_ptr<ChipMeta>>& chips);
};

}  // namespace m2
