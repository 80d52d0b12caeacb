/*
 * Compares the target counts of levels with what their layers hold, and splits caged chips into a
 * chip and a bubble. Validate and CellConvert work on one level in memory; Check and
 * AllCellsConvert run them over the editor's level files. Check writes only a report, while
 * AllCellsConvert saves the levels it changed.
 */
#include "editor/LevelConsistanceCheck.h"

#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelChecks.h"
#include "core/LevelMeta.h"
#include "core/SaveLoad.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

// Returns true when at least one count differs, so true means trouble. Differences go to onErr,
// which may be empty, and the loop goes on after each; an unknown target id throws and ends the
// check of this level.
bool LevelConsistanceCheck::Validate(const LevelMeta& meta, const ChipsDict& chipsMeta, const TargetsDict& targetsMeta,
                                     const std::function<void(const std::string&)>& onErr) {
    bool any = false;
    if (!meta.TargetsIdCount) return false;
    for (const TargetIdCount& t : *meta.TargetsIdCount) {
        auto it = targetsMeta.find(t.TargetId);
        if (it == targetsMeta.end()) throw eng::Error(eng::Format("TargetMeta not found {0}", {t.TargetId}));
        const int found = FindOnField(it->second.ByType, it->second.BySubtype, meta, chipsMeta);
        if (found == t.Count) continue;
        any = true;
        // The wanted count comes first: a target asking for 10 with 8 on the board reads "10 !=
        // 8".
        if (onErr) onErr(eng::Format("{0}: {1} != {2}", {t.TargetId, std::to_string(t.Count), std::to_string(found)}));
    }
    return any;
}

int LevelConsistanceCheck::FindOnField(const std::string& type, const std::string& subtype, const LevelMeta& meta,
                                       const ChipsDict& chipsMeta) {
    return LevelChecks::FindOnField(type, subtype, meta, chipsMeta);
}

// Moves each cage from the chip layer to the bubble layer and leaves its content in the chip
// layer. A cage with NeedMatchCount 2 becomes "cell2", others "cell". Running it again changes
// nothing unless the content is itself such a cage.
bool LevelConsistanceCheck::CellConvert(LevelMeta& meta, const ChipsDict& chipsMeta) {
    if (!meta.Field) return false;
    LayerMatrix& field = *meta.Field;
    // An existing bubble layer is edited in place. A new one has the size of the chip layer and is
    // attached only if something was converted.
    auto bubbles = meta.Bubbles ? meta.Bubbles : std::make_shared<LayerMatrix>(field.W, field.H);
    bool changed = false;
    field.ForEach([&](std::optional<std::string>& id, int x, int y) {
        if (!id || *id == "cell" || *id == "cell2") return;
        auto it = chipsMeta.find(*id);
        if (it == chipsMeta.end() || it->second->Type != "cell") return;
        const ChipMeta& cage = *it->second;
        // A cage without what it holds cannot be split; it stays for the designer to see.
        if (!cage.OnDropTurnInto || cage.OnDropTurnInto->Id.empty()) return;
        id = cage.OnDropTurnInto->Id;
        bubbles->SetItem(cage.NeedMatchCount == 2 ? "cell2" : "cell", x, y);
        changed = true;
    });
    if (changed) meta.Bubbles = bubbles;
    return changed;
}

// Builds its own catalogues from the files instead of using a loaded Config. Each chip gets its id
// from the dictionary key before Init runs.
std::string LevelConsistanceCheck::Check(const SaveLoad& files) {
    ChipsDict chips;
    for (auto& [id, entry] : files.MetaLoadFromFileRaw<OrderedDict<ChipMeta>>("v2/Configs/chips_meta.json")) {
        auto meta = std::make_shared<ChipMeta>(std::move(entry));
        meta->Id = id;
        meta->Init();
        chips[id] = std::move(meta);
    }
    const auto targets = files.MetaLoadFromFileRaw<TargetsDict>("v2/Configs/targets_meta.json");
    std::string report;
    for (const std::string& name : files.EditorGetLevelsList(Config::EditorLevelsFolder)) {
        auto line = [&](const std::string& message) {
            report += "Lvl " + name + " " + message + "\n";
            eng::Log::Info("Level " + name + " " + message);
        };
        // One level that cannot be read must not hide what the others say.
        try {
            const auto level = files.EditorLoadJson<std::shared_ptr<LevelMeta>>(Config::EditorLevelsFolder + name + ".json");
            if (level) Validate(*level, chips, targets, line);
        } catch (const eng::Error& e) {
            line(e.what());
        }
    }
    // Written once after the loop, so the file holds the lines of all levels from this run; with
    // no findings the report is empty.
    files.EditorSaveToFile(kReportFile, report);
    return report;
}

std::vector<std::string> LevelConsistanceCheck::AllCellsConvert(Config& config, const std::function<void(const std::string&)>& hint) {
    if (hint) hint("Start .. Wait end");
    eng::Log::Info("START");
    std::vector<std::string> converted;
    config.LoadEditorLevelsList();
    for (const std::string& name : config.EditorLevelsList) {
        try {
            auto level = config.LoadEditorLevel(name);
            // Levels without a cage to split are not saved, which leaves their files untouched.
            if (!CellConvert(*level, config.ChipsMeta)) continue;
            config.EditorSave(name, *level);
            // Comes after the save, so a level whose save failed is logged but not listed as
            // converted.
            converted.push_back(name);
            eng::Log::Info("Level " + name + " was cell converted ");
        } catch (const eng::Error& e) {
            eng::Log::Error("Level " + name + ": " + e.what());
        }
    }
    if (hint) hint("End");
    return converted;
}

}  // namespace m2
