/*
 * Draws the vines along the level's paths and moves a monkey over the board one point at a time.
 * Refill and LianArt need only the path data, while the stepping methods read CurIndex from the
 * play state and turn it into board cells. A step needs both cells looked up before Next is
 * called, because Next advances CurIndex. What the monkey covers is kept in ToReturnBack until it
 * moves on.
 */
#include "match/MonkeyPath.h"

#include "core/Constants.h"
#include "match/ChipsField.h"
#include "presentation/ChipsMap.h"
#include "presentation/TemplateBuilders.h"

namespace m2 {
namespace {

ChipCell* CellAt(const LevelMonkeyPathMeta& path, int index, const ChipsField& board) {
    // The bounds check makes the point after the last one null, and that is how a monkey at the
    // end of its path comes to a stop.
    if (index < 0 || index >= static_cast<int>(path.Path.size())) return nullptr;
    const eng::Vec2 p = path.Path[index];
    return board.GetCell(static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace

void MonkeyPath::Refill(const std::vector<LevelMonkeyPathMeta>& paths, eng::GameObject* container) {
    if (!container) return;
    // Iterates over a copy, since destroying children can change the container's own list.
    for (eng::GameObject* child : std::vector<eng::GameObject*>(container->Children())) child->Destroy();
    for (const auto& path : paths) {
        for (int i = 0; i < static_cast<int>(path.Path.size()); ++i) {
            eng::GameObject* piece = ChipsMap::Create(ChipsMap::PlainView(), container);
            piece->Name = "lian";
            const eng::Vec2 p = path.Path[i];
            // Path rows count downwards while world y grows upwards, hence the minus: point (2, 3)
            // is placed at (2, -3).
            piece->LocalPosition = {static_cast<float>(static_cast<int>(p.x)), static_cast<float>(-static_cast<int>(p.y)), 0};
            auto* r = piece->GetComponent<eng::SpriteRenderer>();
            if (!r) r = piece->AddComponent<eng::SpriteRenderer>();
            SetLianArt(path, i, *r);
            r->SortingLayerId = Constants::LianLayer;
            r->SortingOrder = -1;
        }
    }
}

std::string MonkeyPath::LianArt(const LevelMonkeyPathMeta& path, int i) {
    const auto& pts = path.Path;
    const eng::Vec2 cur = pts[i];
    // The ends get imagined neighbours, one above the first point and one below the last. For the
    // path (2,3), (3,3) the first point connects top and right and gives "lianL"; the second
    // connects left and bottom and gives "lian_lb".
    const eng::Vec2 prev = i > 0 ? pts[i - 1] : eng::Vec2{cur.x, cur.y - 1};
    const eng::Vec2 next = i + 1 < static_cast<int>(pts.size()) ? pts[i + 1] : eng::Vec2{cur.x, cur.y + 1};
    auto pair = [&](bool (*a)(eng::Vec2, eng::Vec2), bool (*b)(eng::Vec2, eng::Vec2)) {
        // Tried both ways round, so a path and its reverse get the same sprites.
        return (a(prev, cur) && b(next, cur)) || (a(next, cur) && b(prev, cur));
    };
    if (pair(IsOnTop, IsOnBottom)) return "lianI";
    if (pair(IsOnLeft, IsOnRight)) return "lian_";
    if (pair(IsOnTop, IsOnRight)) return "lianL";
    if (pair(IsOnTop, IsOnLeft)) return "lian_I";
    if (pair(IsOnLeft, IsOnBottom)) return "lian_lb";
    if (pair(IsOnBottom, IsOnRight)) return "lian_br";
    // Reached when a neighbour is not directly beside the point, or when both lie on the same
    // side, as where a path doubles back.
    return "lianI";
}

void MonkeyPath::SetLianArt(const LevelMonkeyPathMeta& path, int i, eng::SpriteRenderer& renderer) {
    templates::SetSpriteByName(renderer, LianArt(path, i));
}

ChipCell* MonkeyPath::GetCurCell(const MonkeyPathData& data, const ChipsField& board) {
    return CellAt(data.Meta, data.CurIndex, board);
}

ChipCell* MonkeyPath::GetNextCell(const MonkeyPathData& data, const ChipsField& board) {
    return CellAt(data.Meta, data.CurIndex + 1, board);
}

bool MonkeyPath::CanGoNext(const MonkeyPathData& data, const ChipsField& board) {
    ChipCell* next = GetNextCell(data, board);
    // A hole is walked over; a monkey (itself a hole) is not: stepping onto a cell a monkey
    // holds would put that monkey aside, and it would never be put back.
    return next && next != GetCurCell(data, board) && (!next->Value || (next->Value->Meta->IsHole() && next->Value->Meta->Id != "monkey"));
}

// Call only after CanGoNext. Stepping onto a hole stores it in ToReturnBack, and the following
// step puts it back in the cell being left; after an empty cell the stored value is null and the
// cell becomes empty again.
void MonkeyPath::Next(MonkeyPathData& data, ChipCell* from, ChipCell* to, Chip& monkey) {
    ++data.CurIndex;
    Chip* aside = to->Value;
    to->Value = &monkey;
    // Uses the piece stored by the previous step, so ToReturnBack may be overwritten only after
    // this.
    from->Value = data.ToReturnBack;
    if (data.ToReturnBack) data.ToReturnBack->Cell = from;
    monkey.Cell = to;
    data.ToReturnBack = aside;
}

}  // namespace m2
