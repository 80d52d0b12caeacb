#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TargetMeta.h"

namespace m2 {

class ChipMeta;
class Config;
class LevelMeta;
class SaveLoad;

// The editor's consistency tools: a level's target counts against what its board holds, the
// conversion of old cage pieces of the chip layer into the bubble layer, and the two batch runs
// over every editor level a designer starts by hand.
class LevelConsistanceCheck {
public:
    using ChipsDict = std::map<std::string, std::shared_ptr<ChipMeta>>;
    using TargetsDict = std::map<std::string, TargetMeta>;
    // The report Check writes, in the editor storage folder (the working folder of an installed
    // game need not be writable).
    static constexpr const char* kReportFile = "EEEEEEE.json";

    // Every target whose count differs from what the board holds gets "<id>: <count> != <found>".
    // True when there was at least one message. An unknown target raises "TargetMeta not found <id>".
    static bool Validate(const LevelMeta& meta, const ChipsDict& chipsMeta, const TargetsDict& targetsMeta,
                         const std::function<void(const std::string&)>& onErr);
    // See LevelChecks::FindOnField; empty strings are unset.
    static int FindOnField(const std::string& type, const std::string& subtype, const LevelMeta& meta, const ChipsDict& chipsMeta);
    // Cage pieces of the chip layer ("cell" type other than "cell" and "cell2") become what they
    // hold, with the cage moved to the bubble layer. True when the level changed.
    static bool CellConvert(LevelMeta& meta, const ChipsDict& chipsMeta);

    // Validates every editor level against the shipped second-generation catalogues and writes
    // one line per message ("Lvl <name> <message>") to kReportFile in the editor storage.
    // Returns the report's text.
    static std::string Check(const SaveLoad& files);
    // CellConvert on every editor level, saving the ones that changed; hint(text) tells the
    // designer it started and ended. Returns the names of the converted levels.
    static std::vector<std::string> AllCellsConvert(Config& config, const std::function<void(const std::string&)>& hint);
};

}  // namespace m2
