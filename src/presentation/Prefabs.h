#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "presentation/ViewTemplate.h"

namespace m2 {

// Instantiates templates by resource path ("Prefabs/Borders/border1_1").
class PrefabsBase : public eng::Component {
public:
    // Raises "GameBasePrefab obj == null" when no template has that path.
    static eng::GameObject* Instantiate(const std::string& path, eng::GameObject* parent);
};

// Single designer-set templates instantiated on request, the event icons by id and the board's
// border pieces. Filled once per game by Init; lives on the thread of its game.
class Prefabs : public PrefabsBase {
public:
    static constexpr const char* kBorderPath = "Prefabs/Borders/border";

    ViewTemplate Hint;
    ViewTemplate EditorChipButton, GeneratedChipRow, TargetButton;
    ViewTemplate LevelListItem, LevelPreviewItem, ChipListItem;
    // Introductions of the bomb combinations and one ray of a disco.
    ViewTemplate ComboBombBomb, ComboRocketBomb, ComboDiscoDisco, ComboDiscoBomb, ComboDiscoRocket;
    ViewTemplate DiscoRay;
    ViewTemplate EpisodeMap;
    // Event icons by id ("levelUp", "challenge", "firstOffer", "specialOffer").
    std::vector<std::pair<std::string, ViewTemplate>> UiEventIconList;

    // Fills the icon map; an id listed twice raises.
    void Init();

    static Prefabs* Instance();
    static void Reset();
    static const std::map<std::string, ViewTemplate>& UiEventIconMap();

    // Raises "EventIcon [<id>] is not found".
    static eng::GameObject* UiEventIcon(const std::string& id, eng::GameObject* parent);
    // The border piece of that name ("0", "5", "1_1" ... "4_4").
    static eng::GameObject* Border(const std::string& name, eng::GameObject* parent);
    // One of the single templates above; null when it is not set.
    static eng::GameObject* Create(const ViewTemplate& view, eng::GameObject* parent);
};

}  // namespace m2
