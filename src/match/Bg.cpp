#include "match/Bg.h"

#include "presentation/Prefabs.h"

namespace m2 {

bool BgRule::AddByRule(int, int, int mask, eng::GameObject*) const {
    return (mask & MustHave) == MustHave && (mask & MustEmpty) == 0;
}

Bg::Bg(eng::GameObject* container) : rules(DefaultRules()), _container(container ? container->Ref() : eng::ObjRef{}) {}

const std::vector<BgRule>& Bg::DefaultRules() {
    static const std::vector<BgRule> table = {
        {15, 0, "5"},    {1, 10, "1_1"},  {2, 5, "1_2"},  {4, 10, "1_3"}, {8, 5, "1_4"},  {3, 12, "2_1"},
        {6, 9, "2_2"},   {12, 3, "2_3"},  {9, 6, "2_4"},  {11, 4, "3_1"}, {7, 8, "3_2"},  {14, 1, "3_3"},
        {13, 2, "3_4"},  {16, 9, "4_1"},  {32, 3, "4_2"}, {64, 6, "4_3"}, {128, 12, "4_4"},
    };
    return table;
}

void Bg::Clear() {
    eng::GameObject* container = _container.Get();
    if (!container) return;
    for (eng::GameObject* child : std::vector<eng::GameObject*>(container->Children())) child->Destroy();
}

void Bg::RefillBg(const LayerMatrix& data) {
    Clear();
    eng::GameObject* container = _container.Get();
    if (!container) return;
    auto board = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= data.W || y >= data.H) return false;
        const auto& v = data.List[y][x];
        return !v || *v != "hole";
    };
    auto place = [&](const std::string& name, int x, int y) {
        if (eng::GameObject* piece = Prefabs::Border(name, container)) {
            piece->LocalPosition = {static_cast<float>(x), static_cast<float>(-y), 0};
            piece->LocalScale = eng::Vec3::One();
        }
    };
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
            for (const BgRule& rule : rules)
                if (rule.AddByRule(x, y, mask, container)) place(rule.PrefabName, x, y);
        }
    }
}

}  // namespace m2
