#include "commands/SimBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/LevelData.h"
#include "match/AffectedBombsInfo.h"
#include "match/BombTypeUtil.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"

namespace m2 {
namespace {

// What the smart bot counts a board cell for. A hit on something the targets still need is
// worth many plain removals; making a bomb is worth a few pieces more.
constexpr double kTargetHit = 10;
constexpr double kLinkedColour = 6;
constexpr double kBlockerHit = 2;
constexpr double kPlainHit = 1;
// Removing a cell below a target that falls (a duck, an egg) brings it closer to leaving.
constexpr double kBelowFallingTarget = 4;
constexpr double kCombination = 15;
constexpr double kMakesRocket = 12;
constexpr double kMakesBomb = 20;
constexpr double kMakesDisco = 30;

// The marks of one look of the search, kept apart from the pieces' own visit marks, which the
// next turn's rules read: a piece is seen once the look has tested it, as a tap's walk on a board
// without marks marks it. A piece covering several cells is known by its anchor.
class LookMarks {
public:
    LookMarks(std::vector<uint32_t>& seen, uint32_t& look, const ChipMatrix& m, const Config& config)
        : _seen(seen), _look(look), _w(m.w), _config(config) {
        if (_seen.size() != static_cast<size_t>(m.w * m.h)) {
            _seen.assign(static_cast<size_t>(m.w * m.h), 0);
            _look = 0;
        }
    }

    // A new look: nothing seen yet.
    void Next() {
        if (++_look != 0) return;
        std::fill(_seen.begin(), _seen.end(), 0);
        _look = 1;
    }

    bool Seen(const ChipCell& cell, const Chip& chip) const { return _seen[Index(cell, chip)] == _look; }
    void See(const ChipCell& cell, const Chip& chip) { _seen[Index(cell, chip)] = _look; }
    // A pass's test, which marks the piece seen unless it takes many visits.
    bool Test(const ChipCell& cell, Chip& chip, const ChipMeta* originMeta) {
        if (!chip.Meta->Multyvisit) See(cell, chip);
        return chip.TestAffect(originMeta, _config, true);
    }


private:
    size_t Index(const ChipCell& cell, const Chip& chip) const {
        const ChipCell* at = chip.Cell ? chip.Cell : &cell;
        return static_cast<size_t>(at->y * _w + at->x);
    }

    std::vector<uint32_t>& _seen;
    uint32_t& _look;
    int _w;
    const Config& _config;
};

// The board as the smart and greedy bots weigh it.
class BoardView {
public:
    // The greedy bot only counts pieces: the targets are looked at for the smart one alone.
    BoardView(GameplayFieldController& controller, bool weighTargets, SimBotScratch& scratch)
        : _c(controller), _m(*controller.Field->GetMatrix()), _level(*controller.LevelData), _w(_m.w), _h(_m.h),
          _fallingTargetRow(scratch.FallingTargetRow), _counted(scratch.Counted), _countedStamp(scratch.CountedStamp),
          _share(scratch.Share), _needed(scratch.Needed) {
        _needed.clear();
        _weighTargets = weighTargets;
        if (!weighTargets) return;
        // The lowest falling target of each column: cells emptied below it help it on.
        _fallingTargetRow.assign(_w, std::numeric_limits<int>::max());
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                const ChipCell* cell = _m.GetItemSilent(x, y);
                if (cell->BubbleValue()) _covered = true;
                const Chip* chip = cell->Value;
                if (!chip || chip->Meta->IsChip() || !chip->CanMove() || !Needed(*chip->Meta)) continue;
                _fallingTargetRow[x] = std::min(_fallingTargetRow[x], y);
            }
        if (_covered && _counted.size() != static_cast<size_t>(_w * _h)) {
            _counted.assign(static_cast<size_t>(_w * _h), 0);
            _countedStamp = 0;
        }
    }

    // Whether the piece still counts for a target: the first target it matches has some left.
    // Answered once per catalogue entry and turn: a board holds only a handful of kinds.
    bool Needed(const ChipMeta& meta) const {
        for (const auto& [m, needed] : _needed)
            if (m == &meta) return needed;
        bool needed = false;
        for (const auto& t : _level.Targets) {
            if (!t.ByType.empty() && t.ByType != meta.Type) continue;
            if (!t.BySubtype.empty() && t.BySubtype != meta.Subtype) continue;
            needed = t.Count > 0;
            break;
        }
        _needed.emplace_back(&meta, needed);
        return needed;
    }

    bool FeedsLinkedBlock(const ChipMeta& meta) const {
        if (!meta.IsChip() || !_level.SpecialTargetsList) return false;
        for (const auto& s : *_level.SpecialTargetsList)
            if (s->SubType == meta.Subtype && s->Count > 0) return true;
        return false;
    }

    double GroupValue(const SimMove& move) const {
        double v = 0;
        // The members of a group are of one kind: what their kind is worth is looked up once.
        const ChipMeta* kind = nullptr;
        double kindValue = 0;
        for (auto [x, y] : move.Cells) {
            const ChipMeta& meta = *At(x, y)->Meta;
            if (&meta != kind) {
                kind = &meta;
                kindValue = (Needed(meta) ? kTargetHit : kPlainHit) + (FeedsLinkedBlock(meta) ? kLinkedColour : 0);
            }
            v += kindValue;
            v += BelowFalling(x, y);
        }
        v += MonkeySteps([&](int x, int y) {
            return std::find(move.Cells.begin(), move.Cells.end(), std::make_pair(x, y)) != move.Cells.end();
        });
        for (auto [x, y] : move.Hits) {
            const Chip* chip = At(x, y);
            if (chip) v += Needed(*chip->Meta) ? kTargetHit : kBlockerHit;
        }
        if (_covered) v += CoversPopped(move);
        switch (BombTypeUtil::ChipsCountToBombType(std::min(move.Size, _c.BombAssembleLimit))) {
            case BombType::Rocket: v += kMakesRocket; break;
            case BombType::Bomb: v += kMakesBomb; break;
            case BombType::Disco: v += kMakesDisco; break;
            case BombType::None: break;
        }
        return v;
    }

    // The covers a removed piece pops: its own and those beside it that react to neighbours.
    double CoversPopped(const SimMove& move) const {
        if (++_countedStamp == 0) {
            std::fill(_counted.begin(), _counted.end(), 0);
            _countedStamp = 1;
        }
        double v = 0;
        for (auto [x, y] : move.Cells) {
            const int around[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (int i = 0; i < 5; ++i) {
                const int bx = x + around[i][0], by = y + around[i][1];
                const ChipCell* cell = _m.GetItemSilent(bx, by);
                const Chip* cover = cell ? cell->BubbleValue() : nullptr;
                if (!cover || (i > 0 && !cover->Meta->DropByNeighbour)) continue;
                uint32_t& counted = _counted[by * _w + bx];
                if (counted == _countedStamp) continue;
                counted = _countedStamp;
                v += Needed(*cover->Meta) ? kTargetHit : kBlockerHit;
            }
        }
        return v;
    }

    // The cells a bomb move reaches, each with the share of it that is hit.
    const std::vector<double>& Pattern(const SimMove& move) const {
        std::vector<double>& share = _share;
        share.assign(static_cast<size_t>(_w * _h), 0);
        const auto [cx, cy] = move.Cells.front();
        auto mark = [&](int x, int y, double s) {
            if (x >= 0 && y >= 0 && x < _w && y < _h) share[y * _w + x] = std::max(share[y * _w + x], s);
        };
        auto square = [&](int x, int y, int r, double s) {
            for (int j = y - r; j <= y + r; ++j)
                for (int i = x - r; i <= x + r; ++i) mark(i, j, s);
        };
        // A ray stops at a piece that blocks rockets, which it does not hit.
        auto ray = [&](int x, int y, int dx, int dy, double s) {
            for (; x >= 0 && y >= 0 && x < _w && y < _h; x += dx, y += dy) {
                const Chip* chip = _m.GetItemSilent(x, y)->Value;
                if (chip && chip->Meta->BlockRocket) return;
                mark(x, y, s);
            }
        };
        auto row = [&](int x, int y, double s) {
            mark(x, y, s);
            ray(x - 1, y, -1, 0, s);
            ray(x + 1, y, 1, 0, s);
        };
        auto column = [&](int x, int y, double s) {
            mark(x, y, s);
            ray(x, y - 1, 0, -1, s);
            ray(x, y + 1, 0, 1, s);
        };
        auto colourCells = [&](auto each) {
            for (int y = 0; y < _h; ++y)
                for (int x = 0; x < _w; ++x) {
                    const ChipCell* cell = _m.GetItemSilent(x, y);
                    if (cell->IsCorrectColorChip(move.Color) && !cell->HasBubbleLocker() && !cell->HasCloud()) each(x, y);
                }
        };
        const std::string& c = move.Combo;
        if (c == "vrocket") column(cx, cy, 1);
        else if (c == "hrocket") row(cx, cy, 1);
        else if (c == "bomb") square(cx, cy, 1, 1);
        else if (c == "bomb-bomb") square(cx, cy, 3, 1);
        else if (c == "rocket-rocket") {
            row(cx, cy, 1);
            column(cx, cy, 1);
        } else if (c == "bomb-rocket") {
            // The square hits whatever it holds, a piece that blocks rockets too; its three rows
            // and three columns go on from outside it.
            square(cx, cy, 1, 1);
            for (int d = -1; d <= 1; ++d) {
                ray(cx - 2, cy + d, -1, 0, 1);
                ray(cx + 2, cy + d, 1, 0, 1);
                ray(cx + d, cy - 2, 0, -1, 1);
                ray(cx + d, cy + 2, 0, 1, 1);
            }
        } else if (c == "disco-disco") {
            std::fill(share.begin(), share.end(), 1.0);
        } else if (c == "disco-bomb") {
            colourCells([&](int x, int y) { square(x, y, 1, 1); });
        } else if (c == "disco-rocket") {
            // Each piece of the colour becomes a rocket of either direction.
            colourCells([&](int x, int y) {
                row(x, y, 0.5);
                column(x, y, 0.5);
                mark(x, y, 1);
            });
        } else {
            // A lone disco: its colour, and the blockers beside the pieces it clears.
            colourCells([&](int x, int y) {
                mark(x, y, 1);
                const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& d : sides) {
                    const int dx = d[0], dy = d[1];
                    const ChipCell* n = _m.GetItemSilent(x + dx, y + dy);
                    if (n && n->Value && !n->Value->Meta->IsChip() && !n->Value->Meta->IsBomb() && n->Value->Meta->DropByNeighbour)
                        mark(x + dx, y + dy, 1);
                }
            });
        }
        mark(cx, cy, 1);
        return share;
    }

    // Greedy: how many pieces the bomb move reaches.
    double BombReach(const SimMove& move) const {
        const std::vector<double>& share = Pattern(move);
        double n = 0;
        for (int i = 0; i < _w * _h; ++i) {
            const ChipCell* cell = _m.GetItemSilent(i % _w, i / _w);
            if (cell->Value || cell->BubbleValue()) n += share[i];
        }
        return n;
    }

    double BombValue(const SimMove& move) const {
        const std::vector<double>& share = Pattern(move);
        double v = move.Size > 1 ? kCombination : 0;
        for (int i = 0; i < _w * _h; ++i) {
            if (share[i] <= 0) continue;
            const int x = i % _w, y = i / _w;
            const ChipCell* cell = _m.GetItemSilent(x, y);
            double cellValue = 0;
            const Chip* cover = cell->BubbleValue();
            if (cover && cover->Meta->DropByExplosion) cellValue += Needed(*cover->Meta) ? kTargetHit : kBlockerHit;
            // A locker takes the hit in place of the piece under it.
            if (!(cover && cover->Meta->BubbleLocker) && cell->Value && cell->Value->Meta->DropByExplosion) {
                const ChipMeta& meta = *cell->Value->Meta;
                cellValue += Needed(meta) ? kTargetHit : meta.IsChip() ? kPlainHit : kBlockerHit;
                cellValue += BelowFalling(x, y);
            }
            v += share[i] * cellValue;
        }
        v += MonkeySteps([&](int x, int y) { return share[y * _w + x] > 0; });
        return v;
    }

    // The member a bomb-making group is best tapped from: the one closest to a target that
    // stays in its place, where the bomb it leaves will be set off.
    std::pair<int, int> BombSpot(const SimMove& move) const {
        std::vector<std::pair<int, int>> fixedTargets;
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x)
                if (IsFixedTarget(x, y)) fixedTargets.emplace_back(x, y);
        if (fixedTargets.empty()) return move.Cells.front();
        std::pair<int, int> best = move.Cells.front();
        int bestDistance = std::numeric_limits<int>::max();
        for (auto [x, y] : move.Cells)
            for (auto [tx, ty] : fixedTargets) {
                const int d = std::abs(tx - x) + std::abs(ty - y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = {x, y};
                }
            }
        return best;
    }

private:
    const Chip* At(int x, int y) const { return _m.GetItemSilent(x, y)->Value; }

    double BelowFalling(int x, int y) const { return y > _fallingTargetRow[x] ? kBelowFallingTarget : 0; }

    // A monkey walks on at once through the cells of its vine that a move empties, holes
    // included: each step it takes that way is worth a target hit while monkeys are wanted.
    template <class Cleared>
    double MonkeySteps(Cleared cleared) const {
        if (!_weighTargets || !_level.MonkeyPaths) return 0;
        double v = 0;
        for (const MonkeyPathData& path : *_level.MonkeyPaths) {
            const auto& points = path.Meta.Path;
            if (path.CurIndex < 0 || path.CurIndex >= static_cast<int>(points.size())) continue;
            const Chip* monkey = CellOf(points[path.CurIndex]);
            if (!monkey || !Needed(*monkey->Meta)) continue;
            for (size_t i = static_cast<size_t>(path.CurIndex) + 1; i < points.size(); ++i) {
                const int x = static_cast<int>(points[i].x), y = static_cast<int>(points[i].y);
                if (x < 0 || y < 0 || x >= _w || y >= _h) break;
                const Chip* chip = At(x, y);
                if (chip && chip->Meta->IsHole()) continue;
                if (!cleared(x, y)) break;
                v += kTargetHit;
            }
        }
        return v;
    }
    const Chip* CellOf(eng::Vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return x >= 0 && y >= 0 && x < _w && y < _h ? At(x, y) : nullptr;
    }

    bool IsFixedTarget(int x, int y) const {
        const ChipCell* cell = _m.GetItemSilent(x, y);
        const Chip* chip = cell->Value;
        if (chip && !chip->Meta->IsChip() && !chip->Meta->IsBomb() && !chip->CanMove() && Needed(*chip->Meta)) return true;
        const Chip* cover = cell->BubbleValue();
        return cover && Needed(*cover->Meta);
    }

    GameplayFieldController& _c;
    ChipMatrix& _m;
    const LevelData& _level;
    int _w, _h;
    bool _covered = false;
    bool _weighTargets = false;
    std::vector<int>& _fallingTargetRow;
    std::vector<uint32_t>& _counted;
    uint32_t& _countedStamp;
    std::vector<double>& _share;
    std::vector<std::pair<const ChipMeta*, bool>>& _needed;
};

// Whether a tap on this plain piece could count anything beside it. Only a neighbour that is
// removed directly adds to the group's size; a plain piece of another colour that must match it
// never does. When none could, the tap is refused (a single piece) and the exact search is
// spared: on a board of four colours about a third of the pieces stand alone.
bool CanCountBeside(const ChipCell& cell) {
    const ChipMeta& origin = *cell.Value->Meta;
    auto counts = [&origin](const ChipCell* n) {
        const Chip* other = n ? n->Value : nullptr;
        if (!other) return false;
        const ChipMeta& meta = *other->Meta;
        if (&meta == &origin) return true;
        if (!meta.DropDirectly) return false;
        const bool otherColour = meta.IsChip() && meta.MustMatchSubType && !meta.ChangeColor && !other->MultyColor &&
                                 !meta.SameSubtype(origin);
        return !otherColour;
    };
    return counts(cell.Top) || counts(cell.Left) || counts(cell.Bottom) || counts(cell.Right);
}

}  // namespace

std::optional<SimPolicy> ParseSimPolicy(const std::string& name) {
    if (name == "random") return SimPolicy::Random;
    if (name == "greedy") return SimPolicy::Greedy;
    if (name == "smart") return SimPolicy::Smart;
    return std::nullopt;
}

const char* SimPolicyName(SimPolicy policy) {
    switch (policy) {
        case SimPolicy::Random: return "random";
        case SimPolicy::Greedy: return "greedy";
        case SimPolicy::Smart: return "smart";
    }
    return "smart";
}

std::vector<SimMove> SimBot::FindMoves(GameplayFieldController& controller) {
    SimBot bot(SimPolicy::Random, 0);
    const size_t n = bot.Search(controller);
    return {bot._moves.begin(), bot._moves.begin() + static_cast<std::ptrdiff_t>(n)};
}

size_t SimBot::Search(GameplayFieldController& controller) {
    size_t count = 0;
    ChipsField* field = controller.Field;
    ChipMatrix* m = field ? field->GetMatrix() : nullptr;
    if (!m) return count;
    LookMarks looks(_seen, _look, *m, *controller.Config);
    // The moves are kept from search to search: their lists keep their room.
    auto next = [this, &count]() -> SimMove& {
        if (count == _moves.size()) _moves.emplace_back();
        SimMove& move = _moves[count];
        move.Bomb = false;
        move.Size = 0;
        move.Combo.clear();
        move.Color.clear();
        move.Cells.clear();
        move.Hits.clear();
        return move;
    };
    _inGroup.assign(static_cast<size_t>(m->w * m->h), 0);
    std::vector<ChipCell*>& found = _found;
    for (int y = 0; y < m->h; ++y)
        for (int x = 0; x < m->w; ++x) {
            ChipCell* cell = m->GetItemSilent(x, y);
            Chip* chip = cell->Value;
            // The same refusals as the tap itself.
            if (!chip || chip->Cell != cell || chip->Meta->IsHole() || !chip->Meta->DropDirectly ||
                GameplayFieldController::IsChipLockedByBubble(cell))
                continue;
            if (chip->Meta->IsBomb()) {
                found.clear();
                looks.Next();
                GameplayFieldController::GatherBombs(found, cell, looks);
                const AffectedBombsInfo info = AffectedBombsInfo::GetInfo(found);
                SimMove& move = next();
                move.Bomb = true;
                move.Size = static_cast<int>(found.size());
                // A lone rocket goes off under its own id.
                move.Combo = info.ComboName == "rocket" ? chip->Meta->Id : info.ComboName;
                if (info.Bomb1 && info.Bomb1->GetBombType() == BombType::Disco) move.Color = info.Bomb1Color();
                move.Cells.emplace_back(x, y);
                ++count;
                continue;
            }
            if (_inGroup[y * m->w + x]) continue;
            if (!CanCountBeside(*cell)) {
                _inGroup[y * m->w + x] = 1;
                continue;
            }
            // Written into the next move's place, which stays free when the group is too small.
            SimMove& move = next();
            int size = 0;
            const ChipMeta* kind = chip->Meta;
            // The tap's own walk, in its order: what it takes of the tapped kind are the group's
            // members, the rest are the blockers it hits.
            auto taken = [&](ChipCell* c, bool sameKind) {
                if (c->Value->Meta->DropDirectly) ++size;
                if (sameKind) {
                    _inGroup[c->y * m->w + c->x] = 1;
                    move.Cells.emplace_back(c->x, c->y);
                } else {
                    move.Hits.emplace_back(c->x, c->y);
                }
            };
            looks.Next();
            GameplayFieldController::WalkGroup(cell, kind, _walk, looks, taken);
            _inGroup[y * m->w + x] = 1;
            if (size <= 1) continue;
            move.Size = size;
            ++count;
        }
    return count;
}

std::vector<std::pair<std::pair<int, int>, double>> SimBot::Reach(GameplayFieldController& controller, const SimMove& move) {
    SimBotScratch scratch;
    const BoardView board(controller, false, scratch);
    const std::vector<double>& share = board.Pattern(move);
    const int w = controller.Field->GetMatrix()->w;
    std::vector<std::pair<std::pair<int, int>, double>> out;
    for (int i = 0; i < static_cast<int>(share.size()); ++i)
        if (share[i] > 0) out.push_back({{i % w, i / w}, share[i]});
    return out;
}

std::optional<std::pair<int, int>> SimBot::Choose(GameplayFieldController& controller) {
    const size_t count = Search(controller);
    if (count == 0) return std::nullopt;
    const std::vector<SimMove>& moves = _moves;
    auto pick = [this](int n) { return _random.Range(0, n); };
    if (_policy == SimPolicy::Random) {
        const SimMove& move = moves[pick(static_cast<int>(count))];
        return move.Cells[pick(static_cast<int>(move.Cells.size()))];
    }
    const BoardView board(controller, _policy == SimPolicy::Smart, _scratch);
    // The best value; ties are broken by the bot's own draw so plays differ.
    std::vector<size_t>& best = _best;
    best.clear();
    double bestValue = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        const SimMove& move = moves[i];
        double value = 0;
        if (_policy == SimPolicy::Greedy) value = move.Bomb ? board.BombReach(move) : move.Size;
        else value = move.Bomb ? board.BombValue(move) : board.GroupValue(move);
        if (value > bestValue + 1e-9) {
            bestValue = value;
            best.assign(1, i);
        } else if (std::abs(value - bestValue) <= 1e-9) {
            best.push_back(i);
        }
    }
    const SimMove& chosen = moves[best[pick(static_cast<int>(best.size()))]];
    if (_policy == SimPolicy::Smart && !chosen.Bomb &&
        BombTypeUtil::ChipsCountToBombType(std::min(chosen.Size, controller.BombAssembleLimit)) != BombType::None)
        return board.BombSpot(chosen);
    return chosen.Cells.front();
}

}  // namespace m2
