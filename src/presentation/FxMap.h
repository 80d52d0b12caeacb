#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "presentation/ViewTemplate.h"

namespace m2 {

// Effect templates by name (removal effects named after colours and blockers, flights, blasts),
// plus the effects the gameplay uses directly by field. Filled once per game by Init; the map
// lives on the thread of its game (Reset clears it).
class FxMap : public eng::Component {
public:
    // Designer-set effects under the names the game knows by code.
    ViewTemplate blue, yellow, green, orange, red, violet;
    ViewTemplate box, box2;  // box2 falls back to box when not set
    ViewTemplate blue_box, yellow_box, green_box, orange_box, red_box, violet_box;
    ViewTemplate balloon, blue_balloon, yellow_balloon, green_balloon, orange_balloon, red_balloon, violet_balloon;
    ViewTemplate egg, blue_egg, yellow_egg, green_egg, orange_egg, red_egg, violet_egg;
    ViewTemplate duck, cell, bubble, hat, jelly, pinyata, opened_pearl, watermelon, light_lamp, metal_box;
    // Further designer-set (name, effect) pairs, added after the fixed names.
    std::vector<std::pair<std::string, ViewTemplate>> FxMapList;

    // Effects used by field.
    ViewTemplate rocketStart, rocket, rocketEnd;  // a rocket beam's start, body and end
    ViewTemplate bomb, bomb7x7;                   // the bomb blast, the bomb-bomb blast
    ViewTemplate disco, discoRay;
    ViewTemplate underChip;
    ViewTemplate booster1;  // skeletal: the single-piece booster
    ViewTemplate booster2Fx, booster3Fx, booster4Fx, boosterHighlightFx;
    ViewTemplate rocketCompilation;
    ViewTemplate uiOnTargetFlyIn, uiOnTarget, uiOnStar;
    ViewTemplate ChipExplosion;

    using Slot = ViewTemplate FxMap::*;
    // The fixed names with their slots, in the order Init adds them.
    static const std::vector<std::pair<const char*, Slot>>& FixedSlots();
    static const std::vector<std::string>& FixedNames();
    // The names of the effects used by field, with their slots (for the template set and tools).
    static const std::vector<std::pair<const char*, Slot>>& FieldSlots();

    // Fills the map; a name added twice raises.
    void Init();

    static FxMap* Instance();
    static void Reset();
    static const std::map<std::string, ViewTemplate>& Map();

    // Null when the name is unknown or has no template.
    static ViewTemplate Get(const std::string& id);
    // Under `parent` at its local origin; null when the name has no effect.
    static eng::GameObject* Create(const std::string& id, eng::GameObject* parent);
    // At a world position; raises "FxMap : prefab <id> is null" when the name has no effect.
    static eng::GameObject* Create(const std::string& id, eng::Vec3 position, eng::GameObject* parent);
    // At a world position; raises "FxMap : prefab is null" for no template.
    static eng::GameObject* Create(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent);
    // At a world position; null instead of raising.
    static eng::GameObject* CreateSilent(const std::string& id, eng::Vec3 position, eng::GameObject* parent);
    static eng::GameObject* CreateSilent(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent);
    // An effect that nobody holds on to or changes, at a world position, as CreateSilent. In a world
    // nobody sees, an effect that is then only a life and maybe a sound is not made: its life
    // still keeps its parent's tasks running as long, and its sound plays when it would have
    // shown. Null then, and when the name has no effect.
    static eng::GameObject* Show(const std::string& id, eng::Vec3 position, eng::GameObject* parent);
    static eng::GameObject* Show(const ViewTemplate& fx, eng::Vec3 position, eng::GameObject* parent);
};

}  // namespace m2
