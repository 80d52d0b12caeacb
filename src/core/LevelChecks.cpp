#include "core/LevelChecks.h"

#include <cmath>
#include <deque>
#include <set>
#include <sstream>

#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelMeta.h"
#include "engine/Error.h"
#include "engine/Random.h"

namespace m2 {
namespace {

// The plain colours, in the order the play state takes them from the generation list.
const char* const kColors[] = {"red", "green", "blue", "yellow", "orange", "violet"};

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Where one id was met in a layer: the first cell, and how many cells in all.
struct Sighting {
    int x = 0, y = 0, Count = 0;
};
std::string Where(const Sighting& s) {
    std::string text = "at " + At(s.x, s.y);
    if (s.Count > 1) text += " and " + std::to_string(s.Count - 1) + (s.Count == 2 ? " more cell" : " more cells");
    return text;
}

bool Matches(const ChipMeta& meta, const std::string& type, const std::string& subtype) {
    return (type.empty() || type == meta.Type) && (subtype.empty() || subtype == meta.Subtype);
}

class Checker {
public:
    Checker(const LevelMeta& level, const Config& config, const LevelChecks::Options& options)
        : _level(level), _config(config), _options(options) {}

    std::vector<std::string> Run() {
        CheckMoves();
        if (!CheckShape()) return std::move(_problems);
        _idsKnown = CheckLayer(*_level.Field, "Field", false);
        if (_level.Bubbles) _idsKnown = CheckLayer(*_level.Bubbles, "Bubbles", true) && _idsKnown;
        CheckMegaPieces();
        CheckGenerateList();
        CheckTargets();
        FindWhatPlayMakes();
        if (_idsKnown) {
            CheckSupply();
            CheckStartMove();
        }
        CheckSpecialTargets();
        CheckMonkeys();
        return std::move(_problems);
    }

private:
    void Report(std::string problem) {
        if (_reported.insert(problem).second) _problems.push_back(std::move(problem));
    }
    const ChipMeta* Find(const std::string& id) const {
        auto it = _config.ChipsMeta.find(id);
        return it == _config.ChipsMeta.end() ? nullptr : it->second.get();
    }
    const std::optional<std::string>& FieldId(int x, int y) const { return _level.Field->List[y][x]; }
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < _level.Field->W && y < _level.Field->H; }
    bool IsCell(eng::Vec2 p) const {
        return p.x == std::floor(p.x) && p.y == std::floor(p.y) && std::abs(p.x) < 1e6f && std::abs(p.y) < 1e6f &&
               OnBoard(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Only a move limit ends a level that is not won: any other restriction would never let it end.
    void CheckMoves() {
        if (_level.RestrictionType != "moves")
            Report("RestrictionType is " + Quoted(_level.RestrictionType) + ": only \"moves\" limits a level");
        else if (_level.RestrictionValue <= 0)
            Report("RestrictionValue is " + std::to_string(_level.RestrictionValue) + ": the level is lost before the first tap");
    }

    bool CheckShape() {
        const LayerMatrix* field = _level.Field.get();
        if (!field) {
            Report("Field is missing: the level has no board");
            return false;
        }
        if (field->W <= 0 || field->H <= 0) {
            Report("Field is " + std::to_string(field->W) + " x " + std::to_string(field->H) + ": the board has no cell");
            return false;
        }
        if (field->W > LevelMeta::kMaxWidth || field->H > LevelMeta::kMaxHeight) {
            Report("Field is " + std::to_string(field->W) + " x " + std::to_string(field->H) + ": a board has at most " +
                   std::to_string(LevelMeta::kMaxWidth) + " x " + std::to_string(LevelMeta::kMaxHeight) + " cells");
            return false;
        }
        if (const LayerMatrix* bubbles = _level.Bubbles.get(); bubbles && (bubbles->W != field->W || bubbles->H != field->H)) {
            Report("Bubbles is " + std::to_string(bubbles->W) + " x " + std::to_string(bubbles->H) + ", Field is " +
                   std::to_string(field->W) + " x " + std::to_string(field->H));
            return false;
        }
        return true;
    }

    // Unknown ids and pieces on the wrong layer, one line per id; false when an id is unknown.
    bool CheckLayer(const LayerMatrix& layer, const std::string& name, bool bubbleLayer) {
        std::map<std::string, Sighting> unknown, misplaced;
        std::vector<std::string> order;  // first sightings, in board order
        layer.ForEach([&](const std::optional<std::string>& id, int x, int y) {
            if (!id) return;
            const ChipMeta* meta = Find(*id);
            if (meta && meta->BubbleLayer == bubbleLayer) return;
            auto& seen = (meta ? misplaced : unknown)[*id];
            if (seen.Count++ == 0) {
                seen.x = x;
                seen.y = y;
                order.push_back(*id);
            }
        });
        for (const std::string& id : order) {
            if (auto it = unknown.find(id); it != unknown.end())
                Report(name + ": unknown piece " + Quoted(id) + " " + Where(it->second));
            else if (bubbleLayer)
                Report(name + ": " + Quoted(id) + " " + Where(misplaced[id]) + " is not a Bubbles piece; it belongs in Field");
            else
                Report(name + ": " + Quoted(id) + " " + Where(misplaced[id]) + " is a Bubbles piece; it belongs in Bubbles");
        }
        return unknown.empty();
    }

    // A piece covering several cells must fit on the board, and nothing may lie under it: the
    // fill would drop it without a word.
    void CheckMegaPieces() {
        const LayerMatrix& field = *_level.Field;
        field.ForEach([&](const std::optional<std::string>& id, int x, int y) {
            const ChipMeta* meta = id ? Find(*id) : nullptr;
            if (!meta || !meta->Mega) return;
            const int w = meta->Mega->w, h = meta->Mega->h;
            if (w < 1 || h < 1 || w > field.W - x || h > field.H - y) {
                Report("Field: " + Quoted(*id) + " at " + At(x, y) + " covers " + std::to_string(w) + " x " + std::to_string(h) +
                       " cells and does not fit on the board there");
                return;
            }
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    if ((i || j) && FieldId(x + i, y + j))
                        Report("Field: " + Quoted(*FieldId(x + i, y + j)) + " at " + At(x + i, y + j) + " lies under " + Quoted(*id) +
                               " at " + At(x, y));
        });
    }

    void CheckGenerateList() {
        const auto* list = _level.GenerateList.get();
        if (!list || list->empty()) {
            Report("GenerateList is empty: no piece can fall in");
        } else {
            for (const GenerateChance& g : *list) {
                const ChipMeta* meta = Find(g.Id);
                if (!meta) {
                    Report("GenerateList: unknown piece " + Quoted(g.Id));
                    _idsKnown = false;
                } else if (meta->BubbleLayer || meta->IsHole()) {
                    Report("GenerateList: " + Quoted(g.Id) + " cannot fall in");
                }
                if (g.Weight <= 0) Report("GenerateList: " + Quoted(g.Id) + " has weight " + std::to_string(g.Weight) + "; weights must be positive");
                for (const char* c : kColors)
                    if (g.Id == c && meta) _colors.push_back(meta);
            }
        }
        if (!_colors.empty()) return;
        Sighting any;
        _level.Field->ForEach([&](const std::optional<std::string>& id, int x, int y) {
            if (!id || *id != "any" || any.Count++) return;
            any.x = x;
            any.y = y;
        });
        if (any.Count) Report("Field: \"any\" " + Where(any) + " needs a plain colour in GenerateList");
    }

    void CheckTargets() {
        if (!_level.TargetsIdCount || _level.TargetsIdCount->empty()) {
            Report("TargetsIdCount is empty: the level is won at once");
            return;
        }
        std::vector<std::pair<std::string, const TargetMeta*>> earlier;
        for (const TargetIdCount& t : *_level.TargetsIdCount) {
            auto it = _config.TargetsMeta.find(t.TargetId);
            if (it == _config.TargetsMeta.end()) {
                Report("TargetsIdCount: unknown target " + Quoted(t.TargetId));
                continue;
            }
            const TargetMeta& meta = it->second;
            if (meta.ByType != "jelly" && t.Count <= 0)
                Report("TargetsIdCount: " + Quoted(t.TargetId) + " asks for " + std::to_string(t.Count) + "; a target needs at least 1");
            // A piece counts for the first target it matches: a target every piece of which an
            // earlier one takes never moves.
            for (const auto& [id, other] : earlier)
                if ((other->ByType.empty() || other->ByType == meta.ByType) && (other->BySubtype.empty() || other->BySubtype == meta.BySubtype)) {
                    Report("TargetsIdCount: " + Quoted(t.TargetId) + " never counts: every piece it takes counts for " + Quoted(id) +
                           ", listed before it");
                    break;
                }
            earlier.emplace_back(t.TargetId, &meta);
        }
    }

    // What can appear while the level is played (generated, assembled, turned into, released),
    // and the links of every piece that can be on the board, which must all resolve.
    void FindWhatPlayMakes() {
        std::deque<const ChipMeta*> queue;
        std::set<const ChipMeta*> seen;
        auto reach = [&](const ChipMeta* meta, bool made) {
            if (!meta) return;
            if (made) _made.insert(meta);
            if (seen.insert(meta).second) queue.push_back(meta);
        };
        for (const LayerMatrix* layer : {_level.Field.get(), _level.Bubbles.get()})
            if (layer)
                layer->ForEach([&](const std::optional<std::string>& id, int, int) {
                    if (id && *id != "any") reach(Find(*id), false);
                });
        for (const ChipMeta* c : _colors) reach(c, true);
        if (_level.GenerateList)
            for (const GenerateChance& g : *_level.GenerateList) reach(Find(g.Id), true);
        // Bombs come from big groups and from the boosters whatever the level holds.
        for (const auto& meta : _config.ChipsMetaList)
            if (meta->IsBomb()) reach(meta.get(), true);

        for (; !queue.empty(); queue.pop_front()) {
            const ChipMeta& meta = *queue.front();
            if (meta.OnDropTurnInto) {
                const ChipLink& link = *meta.OnDropTurnInto;
                // A piece turns into its link with the colour that hit it, or a random one.
                std::vector<std::string> colors;
                for (const ChipMeta* c : _colors) colors.push_back(c->Subtype);
                if (colors.empty() || !link.Id.empty() || !link.Subtype.empty()) colors.assign(1, std::string());
                for (const std::string& color : colors) {
                    try {
                        reach(&_config.GetChipMetaByLink(link, color), true);
                    } catch (const eng::Error&) {
                        Report(Quoted(meta.Id) + ": OnDropTurnInto (id " + Quoted(link.Id) + ", type " + Quoted(link.Type) + ", subtype " +
                               Quoted(link.Subtype) + ") names no piece" + (color.empty() ? std::string() : " for colour " + color));
                    }
                }
            }
            if (meta.OnDropAdd)
                for (const std::string& id : *meta.OnDropAdd) {
                    if (const ChipMeta* added = Find(id)) reach(added, true);
                    else Report(Quoted(meta.Id) + ": OnDropAdd names unknown piece " + Quoted(id));
                }
        }
    }

    // A target nothing made during play can count for must be met by the starting board.
    void CheckSupply() {
        if (!_level.TargetsIdCount) return;
        for (const TargetIdCount& t : *_level.TargetsIdCount) {
            auto it = _config.TargetsMeta.find(t.TargetId);
            if (it == _config.TargetsMeta.end() || it->second.ByType == "jelly") continue;
            const TargetMeta& target = it->second;
            bool madeInPlay = false;
            for (const ChipMeta* meta : _made) madeInPlay = madeInPlay || Matches(*meta, target.ByType, target.BySubtype);
            if (madeInPlay || EndlessSupply(target)) continue;
            const int found = LevelChecks::FindOnField(target.ByType, target.BySubtype, _level, _config.ChipsMeta);
            if (t.Count > found)
                Report("TargetsIdCount: " + Quoted(t.TargetId) + " asks for " + std::to_string(t.Count) + ", the board holds " +
                       std::to_string(found) + " and play makes no more");
        }
    }

    // A piece that is never used up and drops one for its target at every hit supplies it
    // without end.
    bool EndlessSupply(const TargetMeta& target) const {
        bool endless = false;
        for (const LayerMatrix* layer : {_level.Field.get(), _level.Bubbles.get()})
            if (layer)
                layer->ForEach([&](const std::optional<std::string>& id, int, int) {
                    const ChipMeta* meta = id ? Find(*id) : nullptr;
                    endless = endless || (meta && meta->Immortal && meta->OnVisitDrop && Matches(*meta, target.ByType, target.BySubtype));
                });
        return endless;
    }

    // The level starts on the board as filled: a player needs a bomb to tap or two touching
    // plain pieces of one colour, neither under a locker (the game's own test before a reshuffle).
    void CheckStartMove() {
        const LayerMatrix& field = *_level.Field;
        const int w = field.W, h = field.H;
        std::vector<const ChipMeta*> grid(static_cast<size_t>(w) * h, nullptr);
        std::vector<char> locked(grid.size(), 0);
        std::vector<size_t> anyCells;
        auto index = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
        field.ForEach([&](const std::optional<std::string>& id, int x, int y) {
            if (!id) return;
            if (*id == "any") anyCells.push_back(index(x, y));
            const ChipMeta* meta = Find(*id);
            if (!meta->Mega) {
                if (!grid[index(x, y)]) grid[index(x, y)] = meta;
                return;
            }
            for (int j = 0; j < meta->Mega->h; ++j)
                for (int i = 0; i < meta->Mega->w; ++i)
                    if (OnBoard(x + i, y + j)) grid[index(x + i, y + j)] = meta;
        });
        if (_level.Bubbles)
            _level.Bubbles->ForEach([&](const std::optional<std::string>& id, int x, int y) {
                if (id && Find(*id)->BubbleLocker) locked[index(x, y)] = 1;
            });
        if (!anyCells.empty() && _colors.empty()) return;  // reported with the generation list

        auto playable = [&](size_t i, bool chip) { return grid[i] && !locked[i] && (chip ? grid[i]->IsChip() : grid[i]->IsBomb()); };
        auto hasMove = [&] {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t i = index(x, y);
                    if (playable(i, false)) return true;
                    if (!playable(i, true)) continue;
                    if (x + 1 < w && playable(i + 1, true) && grid[i + 1]->Id == grid[i]->Id) return true;
                    if (y + 1 < h && playable(i + w, true) && grid[i + w]->Id == grid[i]->Id) return true;
                }
            return false;
        };
        const int fills = anyCells.empty() ? 1 : std::max(1, _options.StartFills);
        eng::Random random(_options.Seed);
        int stuck = 0;
        for (int f = 0; f < fills; ++f) {
            for (size_t i : anyCells) grid[i] = _colors[random.Range(0, static_cast<int>(_colors.size()))];
            if (!hasMove()) ++stuck;
        }
        if (stuck == 0) return;
        std::string problem = "the starting board offers no move: no bomb and no two touching plain pieces of one colour";
        if (fills > 1) problem += " in " + std::to_string(stuck) + " of " + std::to_string(fills) + " random fills of \"any\"";
        Report(problem);
    }

    void CheckSpecialTargets() {
        if (!_level.SpecialTargets) return;
        const auto& list = *_level.SpecialTargets;
        for (size_t i = 0; i < list.size(); ++i) {
            const SpetialTargetLevelMeta& s = list[i];
            const std::string name = "SpecialTargets[" + std::to_string(i) + "] at " + At(s.x, s.y);
            if (!OnBoard(s.x, s.y)) {
                Report(name + " is outside the board");
                continue;
            }
            const auto& id = FieldId(s.x, s.y);
            const ChipMeta* meta = id ? Find(*id) : nullptr;
            if (!meta || !meta->Linked)
                Report(name + ": a counter needs a linked block, the cell holds " + (id ? Quoted(*id) : std::string("nothing")));
        }
    }

    // The monkey steps from cell to touching cell and never comes back to a cell of any path: a
    // cell it walked onto twice (or one two monkeys share) would hold a piece put aside twice.
    void CheckPathSteps(const std::string& name, const std::vector<eng::Vec2>& path, std::map<std::pair<int, int>, std::string>& walked) {
        for (size_t p = 0; p < path.size(); ++p) {
            const int x = static_cast<int>(path[p].x), y = static_cast<int>(path[p].y);
            const std::string point = name + " point " + std::to_string(p) + " " + At(x, y);
            if (p > 0 && std::abs(path[p].x - path[p - 1].x) + std::abs(path[p].y - path[p - 1].y) != 1) {
                Report(point + " does not touch the point before it");
                return;
            }
            auto [it, fresh] = walked.emplace(std::make_pair(x, y), name + " point " + std::to_string(p));
            if (!fresh) {
                Report(point + " is the cell of " + it->second + " again");
                return;
            }
            if (p > 0 && FieldId(x, y) == "monkey") {
                Report(point + " holds a monkey");
                return;
            }
        }
    }

    void CheckMonkeys() {
        static const std::vector<LevelMonkeyPathMeta> none;
        const auto& paths = _level.MonkeyPaths ? *_level.MonkeyPaths : none;
        std::map<std::pair<int, int>, std::string> walked;  // every cell of a path, with the first point on it
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string name = "MonkeyPaths[" + std::to_string(i) + "]";
            const auto& path = paths[i].Path;
            if (path.empty()) {
                Report(name + " has no point");
                continue;
            }
            bool cells = true;
            for (size_t p = 0; p < path.size() && cells; ++p)
                if (!IsCell(path[p])) {
                    Report(name + " point " + std::to_string(p) + " (" + Number(path[p].x) + ", " + Number(path[p].y) +
                           ") is not a cell of the board");
                    cells = false;
                }
            if (cells) CheckPathSteps(name, path, walked);
            if (!IsCell(path[0])) continue;
            const int x = static_cast<int>(path[0].x), y = static_cast<int>(path[0].y);
            if (FieldId(x, y) != "monkey") Report(name + " starts at " + At(x, y) + ", where no monkey stands");
        }
        // Every monkey walks the path that starts under it.
        _level.Field->ForEach([&](const std::optional<std::string>& id, int x, int y) {
            if (id != "monkey") return;
            for (const auto& p : paths)
                if (!p.Path.empty() && p.Path[0].x == static_cast<float>(x) && p.Path[0].y == static_cast<float>(y)) return;
            Report("monkey at " + At(x, y) + " starts no MonkeyPaths path");
        });
    }

    const LevelMeta& _level;
    const Config& _config;
    const LevelChecks::Options& _options;
    std::vector<std::string> _problems;
    std::set<std::string> _reported;
    bool _idsKnown = true;
    std::vector<const ChipMeta*> _colors;  // the plain colours of the generation list, in its order
    std::set<const ChipMeta*> _made;       // what play can put on the board
};

}  // namespace

std::vector<std::string> LevelChecks::Check(const LevelMeta& level, const Config& config) { return Check(level, config, Options{}); }

std::vector<std::string> LevelChecks::Check(const LevelMeta& level, const Config& config, const Options& options) {
    return Checker(level, config, options).Run();
}

int LevelChecks::FindOnField(const std::string& type, const std::string& subtype, const LevelMeta& level,
                             const std::map<std::string, std::shared_ptr<ChipMeta>>& chips) {
    int found = 0;
    for (const LayerMatrix* layer : {level.Field.get(), level.Bubbles.get()}) {
        if (!layer) continue;
        layer->ForEach([&](const std::optional<std::string>& id, int, int) {
            if (!id) return;
            auto it = chips.find(*id);
            if (it == chips.end()) throw eng::Error(eng::Format("ChipMeta not found {0}", {*id}));
            const ChipMeta& meta = *it->second;
            if (Matches(meta, type, subtype)) found += meta.OnVisitDrop ? meta.NeedMatchCount : 1;
        });
    }
    return found;
}

}  // namespace m2
