/*
 * Surrounds the board with tiles and border pieces chosen by neighbour masks. RefillBg reduces the
 * layer matrix to board or no board, returns early if that layout is already standing, and
 * otherwise clears the container and places everything anew. The container is held by reference
 * and may be gone, so it is looked up on each use.
 */
#include "match/Bg.h"

#include "presentation/Prefabs.h"

namespace m2 {

// Bits in neither mask are ignored: mask 35 (top, right, above-right) fits {3, 12}, since 35 & 3
// is 3 and 35 & 12 is 0.
bool BgRule::AddByRule(int, int, int mask, eng::GameObject*) const {
    return (mask & MustHave) == MustHave && (mask & MustEmpty) == 0;
}

Bg::Bg(eng::GameObject* container) : rules(DefaultRules()), _container(container ? container->Ref() : eng::ObjRef{}) {}

const std::vector<BgRule>& Bg::DefaultRules() {
    // The last four rows are corner pieces: a diagonal neighbour counts only when both sides next
    // to it are empty.
    static const std::vector<BgRule> table = {
        {15, 0, "5"},    {1, 10, "1_1"},  {2, 5, "1_2"},  {4, 10, "1_3"}, {8, 5, "1_4"},  {3, 12, "2_1"},
        {6, 9, "2_2"},   {12, 3, "2_3"},  {9, 6, "2_4"},  {11, 4, "3_1"}, {7, 8, "3_2"},  {14, 1, "3_3"},
        {13, 2, "3_4"},  {16, 9, "4_1"},  {32, 3, "4_2"}, {64, 6, "4_3"}, {128, 12, "4_4"},
    };
    return table;
}

void Bg::Clear() {
    _pieces.clear();
    _builtW = _builtH = -1;
    _builtBoard.clear();
    eng::GameObject* container = _container.Get();
    if (!container) return;
    // Loops over a copy of the list, as destroying children may change the original. Every child
    // goes, not just the placed pieces.
    for (eng::GameObject* child : std::vector<eng::GameObject*>(container->Children())) child->Destroy();
}

bool Bg::Intact(eng::GameObject* container) const {
    const std::vector<eng::GameObject*>& children = container->Children();
    if (children.size() != _pieces.size()) return false;
    // Pieces are recorded in the order they were created, so the same order is expected of the
    // children.
    for (size_t i = 0; i < children.size(); ++i)
        if (_pieces[i].Get() != children[i]) return false;
    return true;
}

void Bg::RefillBg(const LayerMatrix& data) {
    eng::GameObject* container = _container.Get();
    if (!container) {
        Clear();
        return;
    }
    _board.resize(static_cast<size_t>(data.W) * static_cast<size_t>(data.H));
    for (int y = 0; y < data.H; ++y)
        for (int x = 0; x < data.W; ++x) {
            const auto& v = data.List[y][x];
            _board[static_cast<size_t>(y * data.W + x)] = !v || *v != "hole";
        }
    if (data.W == _builtW && data.H == _builtH && _board == _builtBoard && Intact(container)) return;
    Clear();
    auto board = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < data.W && y < data.H && _board[static_cast<size_t>(y * data.W + x)];
    };
    auto place = [&](const std::string& name, int x, int y) {
        if (eng::GameObject* piece = Prefabs::Border(name, container)) {
            piece->LocalPosition = {static_cast<float>(x), static_cast<float>(-y), 0};
            piece->LocalScale = eng::Vec3::One();
            _pieces.push_back(piece->Ref());
        }
    };
    // Runs one position beyond each edge, where the outer border lies; `board` answers false out
    // there.
    for (int y = -1; y <= data.H; ++y) {
        for (int x = -1; x <= data.W; ++x) {
            if (board(x, y)) {
                place("0", x, y);
                continue;
            }
            int mask = 0;
            if (board(x, y - 1)) mask |= BgRule::top;
            if (board(x + 1, y)) mask |= BgRule::right;
            if (board(x, y + 1)) mask |= BgRule::bottom;
            if (board(x - 1, y)) mask |= BgRule::left;
            if (board(x - 1, y - 1)) mask |= BgRule::lt;
            if (board(x + 1, y - 1)) mask |= BgRule::rt;
            if (board(x + 1, y + 1)) mask |= BgRule::rb;
            if (board(x - 1, y + 1)) mask |= BgRule::lb;
            if (mask == 0) continue;
            // There is no stop at the first match: mask 5, board above and below, places both
            // "1_1" and "1_3".
            for (const BgRule& rule : rules)
                if (rule.AddByRule(x, y, mask, container)) place(rule.PrefabName, x, y);
        }
    }
    _builtW = data.W;
    _builtH = data.H;
    // The swap keeps both buffers allocated; the old contents left in _board are overwritten on
    // the next call.
    _builtBoard.swap(_board);
}

}  // namespace m2
