/*
 * Turns a stored level record into the state of one play, and reads and writes that record as
 * JSON. Weights in the generation list become running ratios, which the weighted draw then scans,
 * so the ratios have to be recomputed after a weight changes and before a draw. Starting a play
 * copies the counters, so that playing does not lower the record's own, but hands over the same
 * layer and generation list objects. The JSON functions at the end pair each field with its key.
 */
#include "core/LevelMeta.h"

#include <cstdio>

#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Error.h"
#include "engine/Random.h"

namespace m2 {

// Weights 1, 1 and 2 sum to 4 and give the ratios 0.25, 0.5 and 1, so each entry owns a span as
// wide as its share.
void GenerateChance::RecalculateRatio(std::vector<GenerateChance>& list) {
    float total = 0;
    for (const auto& e : list) total += static_cast<float>(e.Weight);
    float running = 0;
    for (auto& e : list) {
        // A list whose weights sum to nothing generates nothing; its ratios stay 0 rather than NaN
        // (which the file could not hold).
        if (total > 0) running += static_cast<float>(e.Weight) / total;
        e.CummulativeRatio = running;
    }
}

// Scans in list order, so the ratios must not decrease. With 0.25, 0.5 and 1, a draw of 0.3 passes
// the first entry and returns the second. An empty list, or a draw above the last ratio, throws.
const std::string& GenerateChance::Pick(const std::vector<GenerateChance>& list, float r) {
    for (const auto& e : list)
        if (r <= e.CummulativeRatio) return e.Id;
    throw eng::Error("NO ID FROM RANDOM GEN LIST");
}

bool LevelMonkeyPathMeta::Contains(float x, float y) const {
    for (const auto& p : Path)
        if (p.x == x && p.y == y) return true;
    return false;
}

std::string LevelFileName(int levelNumber) {
    // Sixteen bytes hold the longest int, eleven characters with its sign, and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", levelNumber);
    return buf;
}

std::shared_ptr<LevelMeta> LevelMeta::Create(int h) {
    auto level = std::make_shared<LevelMeta>();
    level->RestrictionType = "moves";
    level->RestrictionValue = 20;
    level->Field = std::make_shared<LayerMatrix>(9, h);
    // The guards keep the two chips inside a board of fewer than two rows.
    if (h > 0) level->Field->SetItem("blue", 0, 0);
    if (h > 1) level->Field->SetItem("blue", 0, 1);
    level->UpgradeData();
    return level;
}

void LevelMeta::UpgradeData() {
    // Tests for a missing list, not an empty one: a record that holds an empty target list keeps
    // it.
    if (!TargetsIdCount) TargetsIdCount = std::vector<TargetIdCount>{{"blue", 24}, {"green", 24}};
    if (!GenerateList) GenerateList = std::make_shared<std::vector<GenerateChance>>(std::vector<GenerateChance>{{"blue", 1, 0}});
    // Must follow the line above, which makes sure there is a list to dereference.
    GenerateChance::RecalculateRatio(*GenerateList);
}

// The reference points into the config's own table, so it must not outlive that entry.
const TargetMeta& LevelMeta::GetTargetMeta(const Config& config, const std::string& id) {
    auto it = config.TargetsMeta.find(id);
    if (it == config.TargetsMeta.end()) throw eng::Error("TargetMeta not found : " + id);
    return it->second;
}

// Uses the ratios as they stand, so RecalculateRatio must have run since the last weight change.
// Without a list the draw throws, and the id is returned as a copy.
std::string LevelMeta::RandomChipIdFromGenerateList(eng::Random& random) const {
    static const std::vector<GenerateChance> none;
    return GenerateChance::Pick(GenerateList ? *GenerateList : none, random.Value());
}

std::shared_ptr<LevelData> LevelMeta::CreateUserData(const Config& config) {
    static const char* const kColors[] = {"red", "green", "blue", "yellow", "orange", "violet"};

    auto data = std::make_shared<LevelData>(config.Rand());
    // The lock gives null when no shared_ptr owns this record, and the next line then makes the
    // copy.
    data->Meta = weak_from_this().lock();
    if (!data->Meta) data->Meta = std::make_shared<LevelMeta>(*this);
    data->RestrictionType = RestrictionType;
    data->RestrictionValue = RestrictionValue;
    if (TargetsIdCount)
        for (const auto& t : *TargetsIdCount) {
            // An id unknown to the config throws here, so no play state is returned.
            const TargetMeta& meta = GetTargetMeta(config, t.TargetId);
            data->Targets.push_back(TargetPlayData{t.TargetId, meta.ByType, meta.BySubtype, meta.Image, t.Count});
        }
    data->Field = Field;
    data->Bubbles = Bubbles;
    data->GenerateList = GenerateList;
    for (const auto& t : data->Targets)
        if (t.ByType == "jelly") data->HasJelly = true;
    if (SpecialTargets) {
        data->SpecialTargetsList.emplace();
        // Each counter gets its own allocation, so pointers to the others stay valid when one is
        // removed from the list.
        for (const auto& s : *SpecialTargets)
            data->SpecialTargetsList->push_back(std::make_shared<SpecialTargetPlayData>(SpecialTargetPlayData{s.x, s.y, s.SubType, s.Count}));
    }
    if (MonkeyPaths) {
        data->MonkeyPaths.emplace();
        for (const auto& p : *MonkeyPaths) data->MonkeyPaths->emplace_back(p);
    }
    // Entries that are not one of the six colours are skipped, and weights play no part: red, red,
    // blue gives red two chances in three, whatever their weights.
    if (GenerateList)
        for (const auto& g : *GenerateList)
            for (const char* c : kColors)
                if (g.Id == c) data->AvalableColors.push_back(g.Id);
    // Has to come after Targets, Field and HasJelly are set, because it counts cells of Field and
    // writes the result into Targets.
    if (data->HasJelly) data->UpdateJellyCnt();
    // The list is shared, so the record's ratios are refreshed as well.
    if (GenerateList) GenerateChance::RecalculateRatio(*GenerateList);
    return data;
}

void to_json(Json& j, const TargetIdCount& v) {
    json::Write(j, "TargetId", v.TargetId);
    json::Write(j, "Count", v.Count);
}
void from_json(const Json& j, TargetIdCount& v) {
    json::Read(j, "TargetId", v.TargetId);
    json::Read(j, "Count", v.Count);
}

// The ratio is written along with its weight, but CreateUserData and UpgradeData overwrite
// whatever was read.
void to_json(Json& j, const GenerateChance& v) {
    json::Write(j, "Id", v.Id);
    json::Write(j, "Weight", v.Weight);
    json::Write(j, "CummulativeRatio", v.CummulativeRatio);
}
void from_json(const Json& j, GenerateChance& v) {
    json::Read(j, "Id", v.Id);
    json::Read(j, "Weight", v.Weight);
    json::Read(j, "CummulativeRatio", v.CummulativeRatio);
}

void to_json(Json& j, const SpetialTargetLevelMeta& v) {
    json::Write(j, "x", v.x);
    json::Write(j, "y", v.y);
    json::Write(j, "SubType", v.SubType);
    json::Write(j, "Count", v.Count);
}
void from_json(const Json& j, SpetialTargetLevelMeta& v) {
    json::Read(j, "x", v.x);
    json::Read(j, "y", v.y);
    json::Read(j, "SubType", v.SubType);
    json::Read(j, "Count", v.Count);
}

void to_json(Json& j, const LevelMonkeyPathMeta& v) {
    // Keeps a null path distinct from an empty array on a round trip. Once points are added, the
    // array is written even if the flag is still set.
    if (v.Path.empty() && v._nullPath) j["Path"] = nullptr;
    else json::Write(j, "Path", v.Path);
}
void from_json(const Json& j, LevelMonkeyPathMeta& v) {
    json::Read(j, "Path", v.Path);
    auto it = j.find("Path");
    // Set afresh on each read, so reusing an object leaves no old flag; a missing key counts as
    // not null.
    v._nullPath = it != j.end() && it->is_null();
}

namespace {
// R is deduced as const when writing and as mutable when reading, so one list of keys serves both
// directions and they cannot drift apart.
template <class R, class V>
void LevelMetaFields(R& v, V&& f) {
    f("RestrictionType", v.RestrictionType);
    f("RestrictionValue", v.RestrictionValue);
    f("TargetsIdCount", v.TargetsIdCount);
    f("Field", v.Field);
    f("Bubbles", v.Bubbles);
    f("GenerateList", v.GenerateList);
    f("SpecialTargets", v.SpecialTargets);
    f("MonkeyPaths", v.MonkeyPaths);
}
}  // namespace

void to_json(Json& j, const LevelMeta& v) { LevelMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, LevelMeta& v) { LevelMetaFields(v, json::Reader{j}); }

}  // namespace m2
