/*
 * Registers the factories of the view templates, then builds one object whose components refer to
 * those templates by path. Registration and Install derive each path with the same helpers
 * (FxName, PrefabName, ChipName, IconName), so a name has to read the same in the tables and in
 * Install. Install only fills the designer lists; the components' Init reads them later.
 * SpriteNames and ChannelClips walk the tables again to list the assets, so a sprite that a
 * builder names directly must be added to SpriteNames by hand.
 */
#include "presentation/PresentationSet.h"

#include <algorithm>
#include <set>

#include "engine/Components.h"
#include "engine/SortingLayers.h"
#include "presentation/ChipsMap.h"
#include "presentation/ColorsMap.h"
#include "presentation/EasingsMap.h"
#include "presentation/FxMap.h"
#include "presentation/ImageMap.h"
#include "presentation/Images.h"
#include "presentation/Loc.h"
#include "presentation/LocText.h"
#include "presentation/PieceView.h"
#include "presentation/Prefabs.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"
#include "presentation/TemplateBuilders.h"

namespace m2 {
using namespace templates;

namespace {

// The counter view over a linked block: members go under "LinkedChips", the badge and its
// number draw above them.
eng::GameObject* BuildBlock(eng::Engine& e, eng::GameObject* parent) {
    eng::GameObject* root = e.CreateObject("Block", parent);
    e.CreateObject("LinkedChips", root);
    eng::GameObject* badge = e.CreateObject("Badge", root);
    badge->LocalPosition = {0.3f, 0.3f, 0};
    auto* r = badge->AddComponent<eng::SpriteRenderer>();
    SetSpriteByName(*r, "block_counter");
    r->SortingOrder = 30;
    eng::GameObject* label = e.CreateObject("Text", badge);
    auto* t = label->AddComponent<eng::Text>();
    t->FontSize = 40;
    t->Bold = true;
    t->Outline = {0, 0, 0, 1};
    t->SortingOrder = 31;
    return root;
}

// Serves both a newly built border and one taken again from the pool. Whatever a border needs on
// its renderer belongs here; set only in BuildBorder, it would not be set again on reuse.
void SetUpBorder(eng::SpriteRenderer& r, const std::string& name) {
    SetSpriteByName(r, "border_" + name);
    r.SortingLayerId = eng::SortingLayers::IdOf("bg");
    r.SortingOrder = name == "0" ? 0 : 1;  // edges draw over the cell tiles they touch
}

eng::GameObject* BuildBorder(eng::Engine& e, eng::GameObject* parent, const std::string& name) {
    eng::GameObject* root = e.CreateObject("border" + name, parent);
    SetUpBorder(*root->AddComponent<eng::SpriteRenderer>(), name);
    return root;
}

// An event icon for the map's side panels: the events' own component finds its parts by name
// and makes "Btn" its button. "Ready" and "ReadyTag" show while a reward waits, "Timer" while it
// does not.
eng::GameObject* BuildEventIcon(eng::Engine& e, eng::GameObject* parent, const std::string& id) {
    eng::GameObject* root = e.CreateObject(id, parent);
    root->AddComponent<eng::RectTransform>()->SizeDelta = {180, 200};
    // Both anchor pairs are the middle, so a position counts from the centre of the parent part:
    // "Check" at x -58 sits left of "Label" at x 18 inside the tag.
    auto part = [&](const char* name, eng::GameObject* under, eng::Vec2 pos, eng::Vec2 size) {
        eng::GameObject* o = e.CreateObject(name, under);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return o;
    };
    auto image = [&](eng::GameObject* o, const std::string& sprite, int order) {
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        SetSpriteByName(*r, sprite);
        r->SortingOrder = order;
        return r;
    };
    // The fixed order 4 keeps every text above the dark plates, which draw at 3.
    auto text = [&](eng::GameObject* o, float size, eng::Color tint) {
        auto* t = o->AddComponent<eng::Text>();
        t->FontSize = size;
        t->Bold = true;
        t->Tint = tint;
        t->Outline = {0, 0, 0, 1};
        t->SortingOrder = 4;
        return t;
    };
    // The orders stack the icon from back to front: glow 0, button 1, event picture 2, plates 3,
    // texts and check mark 4.
    eng::GameObject* ready = part("Ready", root, {0, 10}, {200, 200});
    auto* glow = image(ready, "panel_light", 0);
    glow->Tint = {1, 0.85f, 0.3f, 0.85f};
    eng::GameObject* btn = part("Btn", root, {0, 10}, {170, 170});
    image(btn, "panel_light", 1)->RaycastTarget = true;
    image(part("Icon", btn, {0, 0}, {140, 140}), "event_" + id, 2);
    eng::GameObject* badge = part("Badge", root, {62, 72}, {76, 52});
    image(badge, "panel_dark", 3);
    text(part("Counter", badge, {0, 0}, {70, 46}), 30, eng::Color::White());
    eng::GameObject* tag = part("ReadyTag", root, {0, -82}, {170, 48});
    image(tag, "panel_dark", 3);
    image(part("Check", tag, {-58, 0}, {40, 40}), "check", 4);
    eng::GameObject* label = part("Label", tag, {18, 0}, {118, 44});
    text(label, 28, {0.6f, 1, 0.45f, 1});
    // Setting the key after the component is added is fine: LocText skips an empty Id and tries
    // again on its ticks.
    label->AddComponent<LocText>()->Id = "event.ready";
    eng::GameObject* timerBg = part("Timer", root, {0, -82}, {170, 48});
    image(timerBg, "panel_dark", 3);
    text(part("Text", timerBg, {0, 0}, {160, 44}), 28, eng::Color::White());
    // A new icon starts in the waiting state. "ReadyTag" and "Timer" share the place {0, -82}, so
    // whoever shows one must hide the other.
    ready->SetActive(false);
    tag->SetActive(false);
    return root;
}

bool HasEffect(const std::string& name) {
    const auto& defs = EffectDefs();
    return std::any_of(defs.begin(), defs.end(), [&](const FxDef& d) { return d.Name == name; });
}

// Tells whether an effect has a member of its own in FxMap. Install lists only the remaining
// effects by name, so none is entered both ways.
bool IsFixedOrField(const std::string& name) {
    for (const auto& [n, slot] : FxMap::FixedSlots())
        if (name == n) return true;
    for (const auto& [n, slot] : FxMap::FieldSlots())
        if (name == n) return true;
    return false;
}

std::vector<Easing> DesignerEasings() {
    using eng::AnimationCurve;
    using eng::Keyframe;
    // Flights to the target counters: x and y eased apart so the piece travels on a curve.
    Easing arc{"fly_arc", AnimationCurve::EaseInOut(0, 0, 1, 1),
               AnimationCurve({Keyframe{0, 0, 0, 2.2f}, Keyframe{0.65f, 1.12f, 0, 0}, Keyframe{1, 1, 0, 0}}), 0.8f};
    // The second curve dips to -0.15 at 0.3 before it climbs to 1, so that axis first backs away
    // from the target. The arc above does the reverse: it overshoots to 1.12 at 0.65 and settles
    // back.
    Easing drop{"fly_drop", AnimationCurve::Linear(0, 0, 1, 1),
                AnimationCurve({Keyframe{0, 0, 0, -1}, Keyframe{0.3f, -0.15f, 0, 0}, Keyframe{1, 1, 2.5f, 0}}), 0.7f};
    Easing fast{"fly_fast", AnimationCurve::EaseInOut(0, 0, 1, 1), AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f};
    return {arc, drop, fast};
}

std::vector<ColorInfo> DesignerColors() {
    return {
        {"red", {0.93f, 0.22f, 0.22f, 1}},  {"green", {0.3f, 0.8f, 0.3f, 1}},  {"blue", {0.25f, 0.5f, 0.95f, 1}},
        {"yellow", {1.0f, 0.85f, 0.2f, 1}}, {"orange", {1.0f, 0.55f, 0.15f, 1}}, {"violet", {0.65f, 0.35f, 0.9f, 1}},
    };
}

}  // namespace

const std::vector<std::string>& PresentationSet::ImageMapIds() {
    static const std::vector<std::string> ids = {
        "coins",          "hearts",          "infinite_heart",     "booster_single",    "booster_vertical",
        "booster_horizontal", "booster_randomize", "prelevel_bomb", "prelevel_rocket", "prelevel_disco",
    };
    return ids;
}

void PresentationSet::RegisterTemplates(eng::Engine& engine) {
    auto& t = engine.Templates();
    // The tables are static, so the factories refer to their records by place; a player who asked
    // for less motion is shown the calm record in the same place.
    const bool looks = engine.ShowsLooks();
    // One index serves both tables, so the calm table needs a record for each effect, in the same
    // order. The path comes from the normal record's name, so callers need not know which look is
    // shown.
    for (size_t i = 0; i < EffectDefs().size(); ++i)
        RegisterFx(t, FxName(EffectDefs()[i].Name), EffectDefs()[i], CalmEffectDefs()[i], looks);
    for (size_t i = 0; i < ComboDefs().size(); ++i)
        RegisterFx(t, PrefabName(ComboDefs()[i].Name), ComboDefs()[i], CalmComboDefs()[i], looks);
    for (const PieceDef& d : PieceDefs()) RegisterPiece(t, ChipName(d.Name), d);
    // The block has no record in PieceDefs; its tree is built by code but registered under the
    // same kind of path as the pieces.
    t.Register(ChipName("Block"), [](eng::Engine& e, eng::GameObject* p) { return BuildBlock(e, p); });
    // The board's frame is made anew for every level.
    for (const std::string& n : BorderNames())
        t.RegisterPooled(
            Prefabs::kBorderPath + n, [n](eng::Engine& e, eng::GameObject* p) { return BuildBorder(e, p, n); },
            [n](eng::Engine&, eng::GameObject* root) { SetUpBorder(*root->GetComponent<eng::SpriteRenderer>(), n); },
            {&eng::Component::Renew<eng::SpriteRenderer>});
    // The factory keeps its own copy of the id, since it runs long after this loop has ended.
    for (const std::string& id : EventIconIds())
        t.Register(IconName(id), [id](eng::Engine& e, eng::GameObject* p) { return BuildEventIcon(e, p, id); });
}

// Templates are registered before the components that name them are filled. The result holds plain
// pointers to components on Root, so it is of use only as long as that object lives.
PresentationSet PresentationSet::Install(eng::Engine& engine, eng::GameObject* parent) {
    RegisterTemplates(engine);
    PresentationSet s;
    s.Root = engine.CreateObject("Presentation", parent);

    s.PrefabsMap = s.Root->AddComponent<Prefabs>();
    // These names must match records of ComboDefs; nothing here checks them. Templates such as
    // Hint and EpisodeMap are not set here.
    s.PrefabsMap->ComboBombBomb = ViewTemplate(PrefabName("ComboBombBomb"));
    s.PrefabsMap->ComboRocketBomb = ViewTemplate(PrefabName("ComboRocketBomb"));
    s.PrefabsMap->ComboDiscoDisco = ViewTemplate(PrefabName("ComboDiscoDisco"));
    s.PrefabsMap->ComboDiscoBomb = ViewTemplate(PrefabName("ComboDiscoBomb"));
    s.PrefabsMap->ComboDiscoRocket = ViewTemplate(PrefabName("ComboDiscoRocket"));
    s.PrefabsMap->DiscoRay = ViewTemplate(FxName("discoRay"));
    // Prefabs::Init copies this list into its map and raises on a repeated id, so the ids must be
    // unique and the list filled before Init.
    for (const std::string& id : EventIconIds()) s.PrefabsMap->UiEventIconList.emplace_back(id, ViewTemplate(IconName(id)));

    s.Fx = s.Root->AddComponent<FxMap>();
    // Each table entry pairs an effect name with a pointer to an FxMap member, and the view is
    // written through it. A slot whose effect has no record keeps its default view instead of a
    // path that was never registered.
    for (const auto& [name, slot] : FxMap::FixedSlots())
        if (HasEffect(name)) s.Fx->*slot = ViewTemplate(FxName(name));
    for (const auto& [name, slot] : FxMap::FieldSlots())
        if (HasEffect(name)) s.Fx->*slot = ViewTemplate(FxName(name));
    // Effects without a slot can be found only by name, through this list.
    for (const FxDef& d : EffectDefs())
        if (!IsFixedOrField(d.Name)) s.Fx->FxMapList.emplace_back(d.Name, ViewTemplate(FxName(d.Name)));

    s.Images = s.Root->AddComponent<ImageMap>();
    auto uiSprites = engine.Res().LoadSprites(kUiArtFolder);
    for (const std::string& id : ImageMapIds()) {
        // Sprites are matched by exact name: "coins" needs "icon_coins". An id without a sprite is
        // left out of the list and raises nothing here.
        auto it = std::find_if(uiSprites.begin(), uiSprites.end(), [&](const eng::Sprite* sp) { return sp->Name == "icon_" + id; });
        if (it != uiSprites.end()) s.Images->kv.emplace_back(id, *it);
    }

    s.Chips = s.Root->AddComponent<ChipsMap>();
    // Unlike the effect slots, these are filled without a look at the table, so each fixed name
    // needs a record in PieceDefs.
    for (const auto& [name, slot] : ChipsMap::FixedSlots()) s.Chips->*slot = ViewTemplate(ChipName(name));
    s.Chips->Chip = ViewTemplate(ChipName("Chip"));
    s.Chips->Block = ViewTemplate(ChipName("Block"));

    s.Easings = s.Root->AddComponent<EasingsMap>();
    s.Easings->Kv = DesignerEasings();
    s.Colors = s.Root->AddComponent<ColorsMap>();
    s.Colors->Kv = DesignerColors();

    s.Sound = s.Root->AddComponent<SoundManager>();
    // Effects and music get separate sources, so the volume of 0.6 below touches the music alone.
    s.Sound->Fx = &engine.CreateAudioSource();
    s.Sound->Music = &engine.CreateAudioSource();
    s.Sound->Music->SetVolume(0.6f);
    s.Channels = s.Root->AddComponent<SoundChannelsMap>();
    // PlayChannel sets the pitch of this source before each sound; on a shared source that would
    // also alter the other sounds. As it is set here, SoundChannelsMap::Init creates no second
    // one.
    s.Channels->Default = &engine.CreateAudioSource();
    return s;
}

std::vector<std::string> PresentationSet::SpriteNames() {
    // The set sorts the names and drops repeats: "fx_shard_red" is an item of three baskets but is
    // returned once.
    std::set<std::string> names;
    auto addFx = [&](const FxDef& d) {
        for (const auto& p : d.Parts) names.insert(p.Sprite);
        for (const auto& b : d.Bursts) names.insert(b.Sprite);
    };
    for (const auto& d : EffectDefs()) addFx(d);
    for (const auto& d : ComboDefs()) addFx(d);
    for (const auto& d : PieceDefs())
    {
        // The plain "Chip" has an empty body, which must not end up in the list as a sprite name.
        if (!d.Body.empty()) names.insert(d.Body);
        if (!d.Extra.empty()) names.insert(d.Extra);
        names.insert(d.Item.begin(), d.Item.end());
    }
    // From here on the names repeat what the builders spell out: this one is from BuildBlock, and
    // the prefixes below are those of SetUpBorder, BuildEventIcon and Install. Change both places
    // together.
    names.insert("block_counter");
    for (const auto& n : BorderNames()) names.insert("border_" + n);
    // The event icons' frame, plates and ready mark.
    names.insert({"panel_light", "panel_dark", "check"});
    for (const auto& id : EventIconIds()) names.insert("event_" + id);
    for (const auto& id : ImageMapIds()) names.insert("icon_" + id);
    return {names.begin(), names.end()};
}

std::vector<std::string> PresentationSet::ChannelClips() {
    std::set<std::string> clips;
    for (const auto& d : EffectDefs()) {
        if (d.Channel.empty()) continue;
        // A channel without clips plays its own name, the same fallback as in Channel::InitFrom.
        // With the clips "a1" and "a2", channel "a" adds those two and not "a".
        if (d.ChannelClips.empty()) clips.insert(d.Channel);
        for (const auto& c : d.ChannelClips) clips.insert(c);
    }
    return {clips.begin(), clips.end()};
}

// Must run on the thread of the game that ended, as each Reset reaches only the calling thread's
// state. A new per-thread map needs its line here, or the next game would find the old entries.
void PresentationSet::ResetThreadMaps() {
    ChipsMap::Reset();
    FxMap::Reset();
    ImageMap::Reset();
    Images::Reset();
    Images2::Reset();
    ColorsMap::Reset();
    EasingsMap::Reset();
    Prefabs::Reset();
    Loc::Reset();
    SoundManager::Reset();
    SoundChannelsMap::Reset();
}

}  // namespace m2
