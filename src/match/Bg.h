#pragma once
#include <string>
#include <vector>

#include "core/SimpleMatrix.h"
#include "engine/Scene.h"

namespace m2 {

// One border piece and when it goes at a position without board: every MustHave neighbour has
// board and no MustEmpty one has.
struct BgRule {
    static constexpr int top = 1, right = 2, bottom = 4, left = 8;
    static constexpr int lt = 16, rt = 32, rb = 64, lb = 128;  // above-left, above-right, below-right, below-left

    int MustHave = 0;
    int MustEmpty = 0;
    std::string PrefabName;

    bool AddByRule(int x, int y, int mask, eng::GameObject* container) const;
};

// The decorative border around the used part of the board: a tile under every position with
// board and edge and corner pieces around it.
class Bg {
public:
    explicit Bg(eng::GameObject* container = nullptr);

    std::vector<BgRule> rules;

    // Builds the border for a chip-layer matrix ("hole" is no board; an empty position is). A
    // border already built for the same layout, its pieces all still there, is kept as it is:
    // the plays of one level start on the border of the last.
    void RefillBg(const LayerMatrix& data);
    void Clear();
    eng::GameObject* Container() const { return _container.Get(); }

    static const std::vector<BgRule>& DefaultRules();

private:
    // Whether the pieces built last are all there, under the container, and nothing else is.
    bool Intact(eng::GameObject* container) const;

    eng::ObjRef _container;
    // The layout the border was last built for (per position of the matrix: board or not), and
    // the pieces it placed; empty once cleared.
    int _builtW = -1, _builtH = -1;
    std::vector<char> _builtBoard, _board;
    std::vector<eng::ObjRef> _pieces;
};

}  // namespace m2
