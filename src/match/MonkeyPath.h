#pragma once
#include <string>
#include <vector>

#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "engine/Components.h"
#include "match/Chip.h"

namespace m2 {

class ChipsField;

// The vine a monkey walks and the monkey's steps along it. The path state itself lives in the
// play state (MonkeyPathData); these are its board operations.
class MonkeyPath {
public:
    // Rebuilds the vine pieces of every path in the container, one per point.
    static void Refill(const std::vector<LevelMonkeyPathMeta>& paths, eng::GameObject* container);
    // The vine sprite of point i, by where the path comes from and goes to.
    static std::string LianArt(const LevelMonkeyPathMeta& path, int i);
    static void SetLianArt(const LevelMonkeyPathMeta& path, int i, eng::SpriteRenderer& renderer);

    static bool IsOnLeft(eng::Vec2 pos, eng::Vec2 cur) { return pos.x == cur.x - 1 && pos.y == cur.y; }
    static bool IsOnRight(eng::Vec2 pos, eng::Vec2 cur) { return pos.x == cur.x + 1 && pos.y == cur.y; }
    static bool IsOnTop(eng::Vec2 pos, eng::Vec2 cur) { return pos.x == cur.x && pos.y == cur.y - 1; }
    static bool IsOnBottom(eng::Vec2 pos, eng::Vec2 cur) { return pos.x == cur.x && pos.y == cur.y + 1; }

    // The board cells of the monkey's point and the next one (null outside the board).
    static ChipCell* GetCurCell(const MonkeyPathData& data, const ChipsField& board);
    static ChipCell* GetNextCell(const MonkeyPathData& data, const ChipsField& board);
    // The next cell is free: empty or a hole.
    static bool CanGoNext(const MonkeyPathData& data, const ChipsField& board);
    // One step: the monkey takes `to`, and `from` gets back what the monkey stood on.
    static void Next(MonkeyPathData& data, ChipCell* from, ChipCell* to, Chip& monkey);
};

}  // namespace m2
