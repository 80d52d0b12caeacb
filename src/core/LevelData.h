#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LevelMeta.h"
#include "core/SimpleMatrix.h"

namespace eng {
class Random;
}

namespace m2 {

class Chip;
class ChipMeta;

// A live target counter of one play.
struct TargetPlayData {
    std::string Id;
    std::string ByType;
    std::string BySubtype;
    std::string Image;
    int Count = 0;  // still to collect
};

// A live linked-block counter: the block at (x, y) still needs Count pieces of colour SubType.
struct SpecialTargetPlayData {
    int x = 0;
    int y = 0;
    std::string SubType;
    int Count = 0;
};

// The state of one monkey path during a play. The walking itself is the board's business.
class MonkeyPathData {
public:
    LevelMonkeyPathMeta Meta;
    int CurIndex = 0;
    // The piece the monkey stands on, put back when it moves on; owned by the board.
    Chip* ToReturnBack = nullptr;

    MonkeyPathData() = default;
    explicit MonkeyPathData(LevelMonkeyPathMeta meta) : Meta(std::move(meta)) {}
    bool HasNext() const { return CurIndex + 1 < static_cast<int>(Meta.Path.size()); }
};

// The state of one play of one level, built by LevelMeta::CreateUserData at level start and
// dropped at the next. Field, Bubbles and GenerateList are the record's own objects.
class LevelData {
public:
    explicit LevelData(eng::Random& random) : _random(&random) {}

    std::shared_ptr<LevelMeta> Meta;
    std::string RestrictionType = "moves";
    int RestrictionValue = 20;  // moves left
    std::vector<TargetPlayData> Targets;
    std::shared_ptr<LayerMatrix> Field;
    std::shared_ptr<LayerMatrix> Bubbles;
    std::shared_ptr<std::vector<GenerateChance>> GenerateList;
    bool HasJelly = false;
    // Colours in play, in generation-list order; a colour listed twice is drawn twice as often.
    std::vector<std::string> AvalableColors;
    std::optional<std::vector<std::shared_ptr<SpecialTargetPlayData>>> SpecialTargetsList;
    std::optional<std::vector<MonkeyPathData>> MonkeyPaths;
    std::function<void(TargetPlayData&)> cbOnTargetDoneApply;
    int WatchAds = 0;
    int BuyMoves = 0;
    int SpendCoins = 0;
    std::array<int, 4> UsedBoosters{};
    std::array<int, 3> UsedPreBoosters{};

    // Every "any" of Field becomes a random colour in play, one draw per position in row order.
    void ReplaceAny();
    const std::string& RandomColor();
    int NextColor(int curIndex) const;

    // Counts one piece toward the first target it matches; the index counted, or -1. A finished
    // first match absorbs the piece: later targets are not tried.
    int UpdateTarget(const ChipMeta& meta, TargetPlayData*& target);
    // Called when the flying piece lands: fires cbOnTargetDoneApply when the count is exactly 0.
    void OnUpdateTargetApply(TargetPlayData& target);
    // The first linked-block counter fed by this plain chip's colour (even one already at 0).
    SpecialTargetPlayData* UpdateSpecialTargets(const ChipMeta& meta);
    void RemoveSpecialTarget(const SpecialTargetPlayData* entry);

    // An entry of the generation list, drawn by its chances; valid while the list is unchanged.
    const std::string& RandomIdFromGenerateList();

    void UpdateJellyCount(int n);
    // Jelly targets start at the number of "jelly" positions of the board, whatever the file says.
    void UpdateJellyCnt();

    void UseBooster(int index);
    void SetSelectedBoosters(const std::vector<bool>& flags);

    // Twice the centre of the used columns (rows): the camera is placed by it.
    int GetRealWidth() const;
    int GetRealHeight() const;
    // Anything but "hole" in rows 0 .. height-1 of column x (an empty position is board too).
    bool HasBgInCol(int height, int x) const;
    bool HasBgInRow(int width, int y) const;

    eng::Random& Rand() const { return *_random; }

private:
    eng::Random* _random;
};

}  // namespace m2
