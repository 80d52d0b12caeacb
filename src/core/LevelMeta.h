#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "core/SimpleMatrix.h"
#include "core/TargetMeta.h"
#include "engine/Math.h"

namespace eng {
class Random;
}

namespace m2 {

class Config;
class LevelData;

struct TargetIdCount {
    NullableString TargetId;
    int Count = 0;
};

// One generated piece and its weight. CummulativeRatio is stored but recomputed before every use.
struct GenerateChance {
    NullableString Id;
    int Weight = 0;
    float CummulativeRatio = 0;

    static void RecalculateRatio(std::vector<GenerateChance>& list);
    // The first entry whose ratio is at least r (r in [0, 1]); raises "NO ID FROM RANDOM GEN LIST"
    // when none is.
    static const std::string& Pick(const std::vector<GenerateChance>& list, float r);
};

// The linked block at (x, y) and how many pieces of colour SubType it must absorb.
struct SpetialTargetLevelMeta {
    int x = 0;
    int y = 0;
    NullableString SubType;
    int Count = 0;
};

// The points a monkey walks, in order, as (column, row).
class LevelMonkeyPathMeta {
public:
    std::vector<eng::Vec2> Path;

    LevelMonkeyPathMeta() = default;
    LevelMonkeyPathMeta(float x, float y) : Path{eng::Vec2(x, y)} {}
    bool Contains(float x, float y) const;

private:
    friend void to_json(Json& j, const LevelMonkeyPathMeta& v);
    friend void from_json(const Json& j, LevelMonkeyPathMeta& v);
    bool _nullPath = false;  // the file held "Path": null; written back so while it stays empty
};

// One level file. Field, Bubbles and GenerateList are shared with the play state built from it,
// so what a play changes there (the "any" replacement) is seen through the record too.
class LevelMeta : public std::enable_shared_from_this<LevelMeta> {
public:
    // The largest board a level may have; every walk of a turn visits each cell, so a larger one
    // would stall every tap.
    static constexpr int kMaxWidth = 20;
    static constexpr int kMaxHeight = 20;

    NullableString RestrictionType;
    int RestrictionValue = 0;
    std::optional<std::vector<TargetIdCount>> TargetsIdCount;
    std::shared_ptr<LayerMatrix> Field;
    std::shared_ptr<LayerMatrix> Bubbles;
    std::shared_ptr<std::vector<GenerateChance>> GenerateList;
    std::optional<std::vector<SpetialTargetLevelMeta>> SpecialTargets;
    std::optional<std::vector<LevelMonkeyPathMeta>> MonkeyPaths;

    // A new editor level: 20 moves, a 9-column board of h rows with two blue chips top left.
    static std::shared_ptr<LevelMeta> Create(int h = 9);
    // Fills what the editor needs and older records lack: targets and a generation list.
    void UpgradeData();

    static const TargetMeta& GetTargetMeta(const Config& config, const std::string& id);
    std::string RandomChipIdFromGenerateList(eng::Random& random) const;

    // The state of one play of this level. The play keeps the record; when no shared_ptr owns it,
    // the play keeps a copy that still shares the layers and the generation list.
    std::shared_ptr<LevelData> CreateUserData(const Config& config);
};

void to_json(Json& j, const TargetIdCount& v);
void from_json(const Json& j, TargetIdCount& v);
void to_json(Json& j, const GenerateChance& v);
void from_json(const Json& j, GenerateChance& v);
void to_json(Json& j, const SpetialTargetLevelMeta& v);
void from_json(const Json& j, SpetialTargetLevelMeta& v);
void to_json(Json& j, const LevelMonkeyPathMeta& v);
void from_json(const Json& j, LevelMonkeyPathMeta& v);
void to_json(Json& j, const LevelMeta& v);
void from_json(const Json& j, LevelMeta& v);

// "0001" for level number 1: at least four digits.
std::string LevelFileName(int levelNumber);

}  // namespace m2
