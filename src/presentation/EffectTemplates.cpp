// The designer-set effects: every FxMap name, the FxMapList extras, the effects the gameplay uses by
// field, and the combination introductions of Prefabs. Looks and timings live here as data.
// Each effect shows its own sprite "fx_<name>"; the particles share "fx_spark", "fx_star",
// "fx_trail" and the small pieces "fx_shard_<colour>".
#include "presentation/TemplateBuilders.h"

namespace m2::templates {
namespace {

using eng::Color;

struct Hue {
    const char* Name;
    Color Tint;
};
// The six level colours, as the particles are tinted.
const Hue kHues[] = {
    {"blue", {0.25f, 0.5f, 0.95f}},  {"yellow", {1.0f, 0.85f, 0.2f}}, {"green", {0.3f, 0.8f, 0.3f}},
    {"orange", {1.0f, 0.55f, 0.15f}}, {"red", {0.93f, 0.22f, 0.22f}},  {"violet", {0.65f, 0.35f, 0.9f}},
};
const Color kWhite = Color::White();
const Color kFire{1.0f, 0.6f, 0.2f};
const Color kGold{1.0f, 0.9f, 0.4f};

std::string Own(const std::string& name) { return "fx_" + name; }

// The effect's own sprite growing from `from` to `to` while it fades.
FxPart Main(const std::string& name, float from, float to, float time) { return {Own(name), kWhite, from, to, time}; }
// The same, staying as it is (beams and bodies moved by the game).
FxPart Still(const std::string& sprite, eng::Vec3 offset = {}, eng::Vec3 stretch = {1, 1, 1}, int order = 0) {
    return {sprite, kWhite, 1, 1, 0, 1, 0, 0, 0, offset, stretch, order};
}
FxBurst Sparks(Color tint, int count, float speed) { return {"fx_spark", tint, count, speed, 0.45f, 0.18f, -6}; }
FxBurst Stars(Color tint, int count, float speed) { return {"fx_star", tint, count, speed, 0.6f, 0.2f, -3}; }
FxBurst Pieces(const std::string& colour, int count, float speed) {
    return {"fx_shard_" + colour, kWhite, count, speed, 0.6f, 0.22f, -12};
}

FxDef Make(const std::string& name, std::vector<FxPart> parts, std::vector<FxBurst> bursts, float life) {
    FxDef d;
    d.Name = name;
    d.Parts = std::move(parts);
    d.Bursts = std::move(bursts);
    d.DestroyDelay = life;
    d.DismissDelay = life * 0.5f;
    return d;
}

// A plain piece popping, with the throttled pop sound (a group pops all its pieces at once).
FxDef Pop(const Hue& h) {
    FxDef d = Make(h.Name, {Main(h.Name, 0.5f, 1.3f, 0.35f)}, {Sparks(h.Tint, 8, 3.5f)}, 0.6f);
    d.Channel = "fx_pop";
    d.ChannelClips = {"fx_pop_1", "fx_pop_2", "fx_pop_3"};
    d.ChannelGap = 0.08f;
    return d;
}

// A blocker breaking: its debris sprite, and small pieces of its colour when it has one.
FxDef Debris(const std::string& name, const Hue* hue, Color sparks) {
    std::vector<FxBurst> bursts = {Sparks(sparks, 8, 4)};
    if (hue) bursts.push_back(Pieces(hue->Name, 5, 4.5f));
    return Make(name, {Main(name, 0.6f, 1.3f, 0.45f)}, bursts, 0.7f);
}

std::vector<FxDef> MakeEffects() {
    std::vector<FxDef> v;
    for (const Hue& h : kHues) v.push_back(Pop(h));
    // "box2" is left unset: it falls back to "box".
    for (const char* kind : {"box", "balloon", "egg"}) {
        v.push_back(Debris(kind, nullptr, kWhite));
        for (const Hue& h : kHues) v.push_back(Debris(std::string(h.Name) + "_" + kind, &h, h.Tint));
    }
    v.push_back(Debris("duck", nullptr, {1, 0.9f, 0.3f}));
    v.push_back(Make("cell", {Main("cell", 1, 1.2f, 0.4f)}, {}, 0.5f));
    v.push_back(Debris("bubble", nullptr, {0.6f, 0.85f, 1}));
    v.push_back(Debris("hat", nullptr, {0.9f, 0.3f, 0.9f}));
    v.push_back(Debris("jelly", nullptr, {0.95f, 0.45f, 0.7f}));
    FxDef pinyata = Debris("pinyata", nullptr, kGold);
    for (const Hue& h : kHues) pinyata.Bursts.push_back(Pieces(h.Name, 2, 5));
    v.push_back(pinyata);
    FxDef pearl = Make("opened_pearl", {Main("opened_pearl", 0.8f, 1.2f, 0.7f)}, {Stars(kWhite, 8, 2.5f)}, 0.8f);
    pearl.ByEvent = true;
    v.push_back(pearl);
    v.push_back(Debris("watermelon", nullptr, {0.95f, 0.25f, 0.3f}));
    FxDef lamp = Make("light_lamp", {Main("light_lamp", 0.8f, 1.6f, 0.9f)}, {Sparks(kGold, 8, 2)}, 1.0f);
    lamp.ByEvent = true;
    v.push_back(lamp);
    v.push_back(Debris("metal_box", nullptr, {0.7f, 0.74f, 0.8f}));

    // FxMapList extras: the finale's trails from the moves counter into the board.
    v.push_back(Make("on_win_trail_start", {Main("on_win_trail_start", 0.3f, 1.0f, 0.3f)}, {}, 0.4f));
    v.push_back(Make("on_win_trail",
                     {Still("fx_trail", {0.5f, 0, 0}, {1.5f, 0.5f, 1}, -1),
                      {Own("on_win_trail"), kWhite, 1, 1, 3.0f, 1, 0, 0, 1080}},
                     {}, 3.0f));
    v.push_back(Make("on_win_trail_end", {Main("on_win_trail_end", 0.3f, 1.2f, 0.3f)}, {Sparks(kGold, 8, 3)}, 0.5f));

    // Effects the gameplay uses by field. A rocket flies towards its own -x; the trail follows.
    v.push_back(Make("rocketStart", {Main("rocketStart", 0.3f, 1.2f, 0.25f)}, {Sparks(kFire, 6, 3)}, 0.5f));
    v.push_back(Make("rocket", {Still("fx_trail", {0.8f, 0, 0}, {2, 0.6f, 1}, -1), Still(Own("rocket"), {}, {1, 1, 1}, 1)}, {}, 4.0f));
    v.push_back(Make("rocketEnd", {Main("rocketEnd", 0.4f, 1.0f, 0.35f)}, {Sparks(kFire, 5, 2.5f)}, 0.5f));
    FxDef bomb = Make("bomb", {Main("bomb", 0.5f, 2.2f, 0.45f)}, {Sparks(kFire, 16, 6)}, 0.8f);
    bomb.ByEvent = true;
    v.push_back(bomb);
    FxDef big = Make("bomb7x7", {Main("bomb7x7", 1, 3.5f, 0.6f)}, {Sparks(kFire, 32, 9)}, 1.1f);
    big.ByEvent = true;
    v.push_back(big);
    FxDef disco = Make("disco", {{Own("disco"), kWhite, 0.6f, 2.5f, 0.7f, 0, 0, 0, 180}}, {Stars(kWhite, 20, 6)}, 1.0f);
    disco.Layer = "disco";
    v.push_back(disco);
    FxDef ray = Make("discoRay", {Still(Own("discoRay"), {}, {0.4f, 1, 1})}, {}, 3.0f);
    ray.Layer = "disco";
    v.push_back(ray);
    // A colour bomb set off strikes each piece of its colour: a bolt the game stretches from the
    // bomb to the piece, and a flash on the piece.
    FxDef bolt = Make("discoStrike", {{Own("discoStrike"), kWhite, 1, 1, 0.45f, 0}}, {}, 0.5f);
    bolt.Layer = "disco";
    v.push_back(bolt);
    FxDef hit = Make("discoHit", {Main("discoHit", 0.3f, 1.4f, 0.4f)}, {Stars(kWhite, 6, 3)}, 0.5f);
    hit.Layer = "disco";
    v.push_back(hit);
    FxDef under = Make("underChip", {Main("underChip", 1, 1.3f, 0.5f)}, {}, 0.6f);
    under.Order = -1;
    v.push_back(under);

    FxDef hammer = Make("booster1",
                        {{Own("booster1"), kWhite, 0.6f, 1.4f, 0.45f, 1, 0, 40, -60}, {"fx_star", kWhite, 0.4f, 1.6f, 0.3f, 0, 0.45f}},
                        {}, 0.8f);
    hammer.Skeleton = true;
    hammer.SkeletonEvents = {{0.45f, "hit"}};
    hammer.Order = 40;
    v.push_back(hammer);
    v.push_back(Make("booster2Fx", {Still(Own("booster2Fx"), {}, {1, 1.2f, 1}, 1), Still("fx_trail", {-1.2f, 0, 0}, {3, 0.8f, 1})}, {}, 2.0f));
    v.push_back(Make("booster3Fx", {{Own("booster3Fx"), kWhite, 1, 1, 0.6f, 0, 0, 90, 0, {}, {14, 0.9f, 1}}}, {Stars(kWhite, 8, 3)}, 1.0f));
    v.push_back(Make("booster4Fx", {{Own("booster4Fx"), kWhite, 0.5f, 4, 0.8f, 0, 0, 0, 360}}, {Stars(kWhite, 12, 5)}, 1.0f));
    FxDef highlight = Make("boosterHighlightFx",
                           {{Own("boosterHighlightFx"), kWhite, 1, 1.25f, 0.25f, 1, 0, 0, 0, {}, {1, 1, 1}, 0, true}}, {}, 0.6f);
    highlight.Layer = "over_gui";
    v.push_back(highlight);
    v.push_back(Make("rocketCompilation", {Main("rocketCompilation", 1.4f, 0.3f, 0.3f)},
                     {{"fx_spark", kWhite, 8, 2, 0.3f, 0.15f, 0}}, 0.5f));

    FxDef flyIn = Make("uiOnTargetFlyIn", {Main("uiOnTargetFlyIn", 0.5f, 1, 0.3f)}, {Stars(kWhite, 5, 2)}, 0.6f);
    flyIn.Layer = "gui_front";
    v.push_back(flyIn);
    FxDef onTarget = Make("uiOnTarget", {Main("uiOnTarget", 0.3f, 1, 0.3f)}, {Stars(kGold, 6, 2.5f)}, 0.5f);
    onTarget.Layer = "gui_front";
    onTarget.Channel = "fx_collect";
    onTarget.ChannelGap = 0.1f;
    v.push_back(onTarget);
    FxDef onStar = Make("uiOnStar", {{Own("uiOnStar"), kWhite, 0.2f, 1.5f, 0.6f, 0, 0, 0, 90}}, {Stars(kGold, 10, 3)}, 0.8f);
    onStar.Layer = "over_gui";
    onStar.ByEvent = true;
    onStar.Label = true;
    onStar.DestroyDelay = 1.4f;
    onStar.DismissDelay = 1.1f;
    v.push_back(onStar);
    // The game gives the burst the exploding piece's sprite before it plays on the next frame.
    v.push_back(Make("ChipExplosion", {}, {{Own("ChipExplosion"), kWhite, 10, 5, 0.5f, 0.25f, -6}}, 0.8f));
    return v;
}

FxDef Combo(const std::string& name, std::vector<FxPart> parts, float length, float cue) {
    FxDef d = Make(name, std::move(parts), {}, length);
    d.Skeleton = true;
    d.SkeletonEvents = {{cue, "cue"}};
    for (const Hue& h : kHues) d.Skins.emplace_back(h.Name);
    d.Skins.emplace_back("double");
    d.Order = 50;
    return d;
}

// The introductions reuse the blast sprites: two blasts meeting, a rocket cross, spinning discos.
std::vector<FxDef> MakeCombos() {
    return {
        Combo("ComboBombBomb",
              {{Own("bomb7x7"), kWhite, 0.3f, 1.2f, 0.9f}, {Own("bomb"), kWhite, 1, 1.8f, 0.6f, 1, 0, 0, 30}}, 0.9f, 0.6f),
        Combo("ComboRocketBomb",
              {{Own("rocket"), kWhite, 1, 1.4f, 0.6f, 1, 0, 0, 360}, {Own("rocket"), kWhite, 1, 1.4f, 0.6f, 1, 0, 90, 360},
               {Own("bomb"), kWhite, 0.8f, 1.5f, 0.6f, 1}},
              0.9f, 0.6f),
        Combo("ComboDiscoDisco",
              {{Own("disco"), kWhite, 1, 2.5f, 1.2f, 1, 0, 0, 720}, {Own("disco"), kWhite, 0.5f, 4, 1.4f, 0, 0, 45, -360}}, 1.6f, 1.2f),
        Combo("ComboDiscoBomb",
              {{Own("disco"), kWhite, 1, 1.8f, 0.7f, 1, 0, 0, 360}, {Own("bomb"), kWhite, 0.6f, 1, 0.7f, 1, 0, 0, -180}}, 1.2f, 0.7f),
        Combo("ComboDiscoRocket",
              {{Own("disco"), kWhite, 1, 1.8f, 0.7f, 1, 0, 0, 360}, {Own("rocket"), kWhite, 0.6f, 1, 0.7f, 1, 0, 0, -180}}, 1.2f, 0.7f),
    };
}

}  // namespace

const std::vector<FxDef>& EffectDefs() {
    static const std::vector<FxDef> defs = MakeEffects();
    return defs;
}

const std::vector<FxDef>& ComboDefs() {
    static const std::vector<FxDef> defs = MakeCombos();
    return defs;
}

namespace {
std::vector<FxDef> CalmerAll(const std::vector<FxDef>& defs) {
    std::vector<FxDef> calm;
    calm.reserve(defs.size());
    for (const FxDef& d : defs) calm.push_back(Calmer(d));
    return calm;
}
}  // namespace

const std::vector<FxDef>& CalmEffectDefs() {
    static const std::vector<FxDef> defs = CalmerAll(EffectDefs());
    return defs;
}

const std::vector<FxDef>& CalmComboDefs() {
    static const std::vector<FxDef> defs = CalmerAll(ComboDefs());
    return defs;
}

}  // namespace m2::templates
