#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "presentation/SoundChannelsMap.h"

// The data the designer-set templates are built from, and the builders that turn one record into
// a factory. Shared by the effect, piece and prefab tables of PresentationSet.
namespace m2::templates {

// One sprite of an effect, scaled, turned and faded over its time.
struct FxPart {
    std::string Sprite{};
    eng::Color Tint = eng::Color::White();
    float From = 1, To = 1;  // uniform scale at the start and the end
    float Time = 0.4f;       // of the scale, turn and fade
    float Alpha = 0;         // alpha at the end (the tint's own alpha keeps it)
    float Delay = 0;         // hidden until then
    float Rotation = 0;      // degrees at the start
    float Spin = 0;          // degrees turned over Time
    eng::Vec3 Offset{};
    eng::Vec3 Stretch{1, 1, 1};  // base scale (beams, trails)
    int Order = 0;           // added to the effect's order
    bool Pulse = false;      // scale back and forth until the effect ends
};

// A particle burst, played on the frame after creation (once the effect has been placed).
struct FxBurst {
    std::string Sprite{};
    eng::Color Tint = eng::Color::White();
    int Count = 10;
    float Speed = 4;
    float Life = 0.5f;
    float Size = 0.2f;
    float Gravity = -9;
};

struct FxDef {
    std::string Name{};
    std::string Layer = "Default";
    int Order = 20;
    std::vector<FxPart> Parts{};
    std::vector<FxBurst> Bursts{};
    float DestroyDelay = 0.8f;
    float DismissDelay = 0.3f;
    // Life ended by animation events ("dismiss" at DismissDelay, "destroy" at DestroyDelay).
    bool ByEvent = false;
    // Skeletal: one animation "animation" of DestroyDelay seconds with these events, these skins;
    // the first event dismisses, the completion destroys.
    bool Skeleton = false;
    std::vector<std::pair<float, std::string>> SkeletonEvents{};
    std::vector<std::string> Skins{};
    // A text child "Text" that the game writes into (the "+3" of a credited challenge).
    bool Label = false;
    // A throttled sound played each time the effect is shown (empty: none).
    std::string Channel{};
    std::vector<std::string> ChannelClips{};
    float ChannelGap = 0.8f;
};

// A piece view: a body sprite and child items named by index that hide or fly one by one.
struct PieceDef {
    std::string Name{};
    std::string Body{};  // the view's own sprite; empty for the plain view (the game sets it)
    int W = 1, H = 1;
    std::vector<std::string> Item{};  // item sprites, used in turn
    std::vector<eng::Vec3> Items{};   // item positions around the body's centre
    float ItemScale = 0.45f;
    std::string Extra{};             // a child named "Light", hidden until the game shows it
};

// Sets a renderer's sprite by name; the sprite may not be loaded yet (the name is kept).
void SetSpriteByName(eng::SpriteRenderer& r, const std::string& name);

// The effect for a player who asked for less motion: no part grows into a flash or spins, the
// parts settle sooner, and a third of the particles fly, slower. The effect's life and cues are
// left as they are.
FxDef Calmer(const FxDef& def);

eng::GameObject* BuildFx(eng::Engine& e, eng::GameObject* parent, const FxDef& def);
eng::GameObject* BuildPiece(eng::Engine& e, eng::GameObject* parent, const PieceDef& def);

// Whether the view of a record has no child objects: then its destroyed instances are kept for
// the next ones (an effect of a world without looks has none).
bool Childless(const PieceDef& def);
bool Childless(const FxDef& def, bool looks);
// Registers the template of a static record under `name`, pooled when its view is childless.
void RegisterFx(eng::ViewTemplates& t, const std::string& name, const FxDef& def, const FxDef& calm, bool looks);
void RegisterPiece(eng::ViewTemplates& t, const std::string& name, const PieceDef& def);

// What the view of an effect record is in a world nobody sees, when that is only a life and
// maybe a sound: no animation events, no skeleton and no label (sprites and particles are
// looks only).
struct UnseenFx {
    float Life = 0;      // the effect's DestroyDelay
    bool Sounds = false;
    ChannelInfo Channel;  // as the effect's SoundChannelItem holds it
};
// By template name (FxName of an effect record); null for any other template.
const UnseenFx* PlainUnseenFx(const std::string& templateName);

const std::vector<FxDef>& EffectDefs();      // FxMap names, FxMapList extras and fields
const std::vector<FxDef>& ComboDefs();       // the Prefabs' combination introductions
// The same tables made calmer, record for record, made once when first asked for.
const std::vector<FxDef>& CalmEffectDefs();
const std::vector<FxDef>& CalmComboDefs();
const std::vector<PieceDef>& PieceDefs();    // the plain view and the ChipsMap names
const std::vector<std::string>& BorderNames();
const std::vector<std::string>& EventIconIds();

// The template name of an effect, a piece view, a prefab field and an event icon.
inline std::string FxName(const std::string& n) { return "fx/" + n; }
inline std::string ChipName(const std::string& n) { return "chips/" + n; }
inline std::string PrefabName(const std::string& n) { return "prefabs/" + n; }
inline std::string IconName(const std::string& n) { return "icons/" + n; }

}  // namespace m2::templates
