#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace m2 {

class ChipsMap;
class ColorsMap;
class EasingsMap;
class FxMap;
class ImageMap;
class Prefabs;
class SoundChannelsMap;
class SoundManager;

// The designer-set presentation of the game: every view template (piece views, effects, border
// pieces, combination introductions, event icons) registered with the engine, and the scene
// components of the lookup maps and sound with their designer lists filled. The start-up calls
// the components' Init in its own order.
//
// Piece views carry a PieceView (main renderer, animator, child items "0", "1", ... that hide or
// fly one by one). Effects carry an FxMono that ends them; their particle bursts play on the frame
// after creation, once the caller has placed them. All sprites are found by name in Images.
struct PresentationSet {
    eng::GameObject* Root = nullptr;
    Prefabs* PrefabsMap = nullptr;
    FxMap* Fx = nullptr;
    ImageMap* Images = nullptr;
    ChipsMap* Chips = nullptr;
    EasingsMap* Easings = nullptr;
    ColorsMap* Colors = nullptr;
    SoundManager* Sound = nullptr;
    SoundChannelsMap* Channels = nullptr;

    // Registers every template with the engine (again is harmless).
    static void RegisterTemplates(eng::Engine& engine);
    // Registers the templates and builds the components on a new object under `parent`.
    static PresentationSet Install(eng::Engine& engine, eng::GameObject* parent = nullptr);
    // Clears every lookup map and instance of the presentation this thread holds (the maps,
    // the sprites by name, the texts, the sound), so that the next game on it starts clean.
    static void ResetThreadMaps();

    // Every sprite the templates and designer lists name, sorted (the art generator draws them).
    static std::vector<std::string> SpriteNames();
    // Every clip the effects' sound channels play (the sound generator makes them).
    static std::vector<std::string> ChannelClips();
    // The folder the designer-set ImageMap sprites come from.
    static constexpr const char* kUiArtFolder = "Art/ui";
    // Ids the ImageMap knows (resource icons; each sprite is "icon_" + id).
    static const std::vector<std::string>& ImageMapIds();
};

}  // namespace m2
