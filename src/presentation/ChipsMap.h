#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presentation/ChipPool.h"
#include "presentation/ViewTemplate.h"

namespace m2 {

// Piece views by the names the catalogue's Prefab field uses. Filled once per game by Init and
// read afterwards; the map lives on the thread of its game (Reset clears it).
class ChipsMap : public eng::Component {
public:
    // Designer-set piece views under the names the game knows by code.
    ViewTemplate cans, bottles, basket2, basket3, basket5, pearl, watermelon, duck, lamp, big_pinyata;
    // Further designer-set (name, view) pairs, added after the fixed names.
    std::vector<std::pair<std::string, ViewTemplate>> ChipsMapList;
    // The plain piece view of every ordinary piece (its sprite is set by the game).
    ViewTemplate Chip;
    // The counter view placed over a linked block.
    ViewTemplate Block;

    static constexpr int kPoolSize = 60;
    using Slot = ViewTemplate ChipsMap::*;
    // The fixed names with their slots, in the order Init adds them.
    static const std::vector<std::pair<const char*, Slot>>& FixedSlots();
    static const std::vector<std::string>& FixedNames();

    // Fills the map (a name added twice raises) and creates the pool of plain views under `parent`.
    void Init(eng::GameObject* parent);

    static ChipsMap* Instance();
    static void Reset();
    static const std::map<std::string, ViewTemplate>& Map();
    static ChipPool* Pool();

    // Null when the name is unknown.
    static ViewTemplate Get(const std::string& id);
    // Raises "Chips Map : prefab not found : <id>" when the name is unknown.
    static ViewTemplate GetPrefab(const std::string& id);
    static eng::GameObject* Create(const std::string& id, eng::GameObject* parent);
    // The plain view comes from the pool; any other view is instantiated under `parent`.
    // Raises "Chips Map : prefab is null" for no template.
    static eng::GameObject* Create(const ViewTemplate& view, eng::GameObject* parent = nullptr);
    // Releases an instance made from `origin`.
    static void Destroy(eng::GameObject* instance, const ViewTemplate& origin);
    // At a world position; null instead of raising when the template is missing.
    static eng::GameObject* CreateSilent(const ViewTemplate& view, eng::Vec3 position, eng::GameObject* parent);

    static const ViewTemplate& PlainView();
    static const ViewTemplate& BlockView();
};

}  // namespace m2
