// The designer-set effects: every FxMap name, the FxMapList extras, the effects the gameplay uses by
// field, and the combination introductions of Prefabs. Looks and timings live here as data.
#include "presentation/TemplateBuilders.h"

namespace m2::templates {
namespace {

using eng::Color;

struct Hue {
    const char* Name;
    Color Tint;
};
// The six level colours, as the removal effects tint them.
const Hue kHues[] = {
    {"blue", {0.25f, 0.5f, 0.95f}},  {"yellow", {1.0f, 0.85f, 0.2f}}, {"green", {0.3f, 0.8f, 0.3f}},
    {"orange", {1.0f, 0.55f, 0.15f}}, {"red", {0.93f, 0.22f, 0.22f}},  {"violet", {0.65f, 0.35f, 0.9f}},
};
const Color kWhite = Color::White();
const Color kWood{0.72f, 0.5f, 0.3f};
const Color kMetal{0.7f, 0.74f, 0.8f};
const Color kSmoke{0.85f, 0.85f, 0.85f, 0.8f};
const Color kFire{1.0f, 0.6f, 0.2f};

FxPart Ring(Color tint, float from, float to, float time) { return {"fx_ring", tint, from, to, time}; }
FxPart Flash(float from, float to, float time) { return {"fx_flash", kWhite, from, to, time}; }
FxPart Smoke(float from, float to, float time) { return {"fx_smoke", kSmoke, from, to, time}; }
FxBurst Sparks(Color tint, int count, float speed) { return {"fx_spark", tint, count, speed, 0.45f, 0.18f, -6}; }
FxBurst Shards(Color tint, int count, float speed) { return {"fx_shard", tint, count, speed, 0.6f, 0.22f, -12}; }
FxBurst Stars(Color tint, int count, float speed) { return {"fx_star", tint, count, speed, 0.6f, 0.2f, -3}; }
FxBurst Drops(Color tint, int count, float speed) { return {"fx_drop", tint, count, speed, 0.5f, 0.16f, -10}; }

// A plain piece popping: a ring and sparks of its colour, with the throttled pop sound.
FxDef Pop(const std::string& name, Color tint) {
    FxDef d{name};
    d.Parts = {Ring(tint, 0.4f, 1.3f, 0.35f)};
    d.Bursts = {Sparks(tint, 8, 3.5f)};
    d.DestroyDelay = 0.6f;
    d.Channel = "fx_pop";
    d.ChannelClips = {"fx_pop_1", "fx_pop_2", "fx_pop_3"};
    d.ChannelGap = 0.08f;
    return d;
}

FxDef Crate(const std::string& name, Color tint) {
    FxDef d{name};
    d.Parts = {Smoke(0.5f, 1.2f, 0.5f)};
    d.Bursts = {Shards(tint, 10, 4.5f)};
    return d;
}

FxDef Balloon(const std::string& name, Color tint) {
    FxDef d{name};
    d.Parts = {Ring(kWhite, 0.6f, 1.4f, 0.25f)};
    d.Bursts = {Shards(tint, 8, 5)};
    d.DestroyDelay = 0.6f;
    return d;
}

FxDef Egg(const std::string& name, Color tint) {
    FxDef d{name};
    d.Parts = {Flash(0.5f, 1.1f, 0.3f)};
    d.Bursts = {Shards({0.98f, 0.95f, 0.85f}, 8, 4), Sparks(tint, 6, 3)};
    return d;
}

FxDef Simple(const std::string& name, std::vector<FxPart> parts, std::vector<FxBurst> bursts, float life) {
    FxDef d{name};
    d.Parts = std::move(parts);
    d.Bursts = std::move(bursts);
    d.DestroyDelay = life;
    d.DismissDelay = life * 0.5f;
    return d;
}

std::vector<FxDef> MakeEffects() {
    std::vector<FxDef> v;
    for (const Hue& h : kHues) v.push_back(Pop(h.Name, h.Tint));
    v.push_back(Crate("box", kWood));  // "box2" is left to fall back to it
    for (const Hue& h : kHues) v.push_back(Crate(std::string(h.Name) + "_box", h.Tint));
    v.push_back(Balloon("balloon", {0.95f, 0.4f, 0.6f}));
    for (const Hue& h : kHues) v.push_back(Balloon(std::string(h.Name) + "_balloon", h.Tint));
    v.push_back(Egg("egg", {1.0f, 0.9f, 0.5f}));
    for (const Hue& h : kHues) v.push_back(Egg(std::string(h.Name) + "_egg", h.Tint));

    v.push_back(Simple("duck", {Ring(kWhite, 0.5f, 1.5f, 0.4f)}, {Stars({1, 0.9f, 0.3f}, 8, 3)}, 0.7f));
    v.push_back(Simple("cell", {{"fx_glow", kWhite, 1, 1.2f, 0.4f}}, {}, 0.5f));
    v.push_back(Simple("bubble", {{"fx_bubble", {0.7f, 0.9f, 1, 0.9f}, 1, 1.5f, 0.3f}},
                       {Drops({0.6f, 0.85f, 1}, 8, 3)}, 0.6f));
    v.push_back(Simple("hat", {Smoke(0.6f, 1.4f, 0.5f)}, {Stars({0.9f, 0.3f, 0.9f}, 8, 4)}, 0.7f));
    v.push_back(Simple("jelly", {Ring({0.95f, 0.45f, 0.7f}, 0.4f, 1.2f, 0.35f)}, {Drops({0.95f, 0.45f, 0.7f}, 10, 3.5f)}, 0.6f));
    v.push_back(Simple("pinyata", {Flash(0.6f, 1.8f, 0.35f)},
                       {Stars({1, 0.85f, 0.2f}, 10, 5), Shards({1, 0.5f, 0.2f}, 8, 4)}, 0.8f));
    FxDef pearl = Simple("opened_pearl", {{"fx_light", kWhite, 0.5f, 1.6f, 0.6f}}, {Stars(kWhite, 8, 2.5f)}, 0.8f);
    pearl.ByEvent = true;
    v.push_back(pearl);
    v.push_back(Simple("watermelon", {Flash(0.8f, 2.0f, 0.35f)},
                       {Drops({0.95f, 0.25f, 0.3f}, 14, 5), {"fx_leaf", {0.3f, 0.75f, 0.3f}, 6, 4, 0.6f, 0.25f, -9}}, 0.8f));
    FxDef lamp = Simple("light_lamp", {{"fx_light", {1, 0.95f, 0.6f}, 0.5f, 2.2f, 0.9f}}, {Sparks({1, 0.9f, 0.5f}, 8, 2)}, 1.0f);
    lamp.ByEvent = true;
    v.push_back(lamp);
    v.push_back(Simple("metal_box", {Flash(0.6f, 1.3f, 0.25f)}, {Shards(kMetal, 12, 5)}, 0.8f));

    // FxMapList extras: the finale's trails from the moves counter into the board.
    v.push_back(Simple("on_win_trail_start", {Flash(0.3f, 1.0f, 0.3f)}, {}, 0.4f));
    v.push_back(Simple("on_win_trail",
                       {{"fx_trail", {1, 0.9f, 0.4f}, 1, 1, 0, 1, 0, 0, 0, {0.5f, 0, 0}, {1.5f, 0.5f, 1}, -1},
                        {"fx_star", {1, 0.95f, 0.5f}, 1, 1, 3.0f, 1, 0, 0, 1080}},
                       {}, 3.0f));
    v.push_back(Simple("on_win_trail_end", {Ring({1, 0.9f, 0.4f}, 0.3f, 1.2f, 0.3f)}, {Sparks({1, 0.9f, 0.4f}, 8, 3)}, 0.5f));

    // Effects the gameplay uses by field. A rocket flies towards its own -x; the trail follows.
    v.push_back(Simple("rocketStart", {Flash(0.3f, 1.2f, 0.25f)}, {Sparks(kFire, 6, 3)}, 0.5f));
    v.push_back(Simple("rocket",
                       {{"fx_trail", kFire, 1, 1, 0, 1, 0, 0, 0, {0.8f, 0, 0}, {2, 0.6f, 1}, -1},
                        {"fx_rocket", kWhite, 1, 1, 0, 1, 0, 0, 0, {}, {1, 1, 1}, 1}},
                       {}, 4.0f));
    v.push_back(Simple("rocketEnd", {Smoke(0.4f, 1.0f, 0.35f)}, {Sparks(kFire, 5, 2.5f)}, 0.5f));
    FxDef bomb = Simple("bomb", {{"fx_bomb", kWhite, 0.5f, 2.2f, 0.45f}, Ring(kFire, 0.5f, 3.0f, 0.5f), Smoke(1, 2.5f, 0.7f)},
                        {Sparks(kFire, 16, 6)}, 0.8f);
    bomb.ByEvent = true;
    v.push_back(bomb);
    FxDef big = Simple("bomb7x7", {{"fx_bomb", kWhite, 1, 5.5f, 0.6f}, Ring(kFire, 1, 7, 0.7f), Smoke(2, 6, 0.9f)},
                       {Sparks(kFire, 32, 9)}, 1.1f);
    big.ByEvent = true;
    v.push_back(big);
    FxDef disco = Simple("disco", {{"fx_disco", kWhite, 0.6f, 2.5f, 0.7f, 0, 0, 0, 180}, Ring(kWhite, 0.5f, 4, 0.7f)},
                         {Stars(kWhite, 20, 6)}, 1.0f);
    disco.Layer = "disco";
    v.push_back(disco);
    FxDef ray = Simple("discoRay",
                       {{"fx_disco_ray", kWhite, 1, 1, 0, 1, 0, 0, 0, {}, {0.4f, 1, 1}},
                        {"fx_glow", kWhite, 0.6f, 0.9f, 0.3f, 1, 0, 0, 0, {}, {1, 1, 1}, 1, true}},
                       {}, 3.0f);
    ray.Layer = "disco";
    v.push_back(ray);
    FxDef under = Simple("underChip", {{"fx_glow", kWhite, 1, 1.3f, 0.5f}}, {}, 0.6f);
    under.Order = -1;
    v.push_back(under);

    FxDef hammer = Simple("booster1",
                          {{"fx_hammer", kWhite, 1, 1, 0.45f, 1, 0, 40, -60, {0.3f, 0.3f, 0}},
                           {"fx_flash", kWhite, 0.4f, 1.6f, 0.3f, 0, 0.45f}},
                          {}, 0.8f);
    hammer.Skeleton = true;
    hammer.SkeletonEvents = {{0.45f, "hit"}};
    hammer.Order = 40;
    v.push_back(hammer);
    v.push_back(Simple("booster2Fx",
                       {{"fx_sweep", kWhite, 1, 1, 0, 1, 0, 0, 0, {}, {1, 1.2f, 1}, 1},
                        {"fx_trail", {0.6f, 0.9f, 1}, 1, 1, 0, 1, 0, 0, 0, {-1.2f, 0, 0}, {3, 0.8f, 1}}},
                       {}, 2.0f));
    v.push_back(Simple("booster3Fx",
                       {{"fx_trail", {0.6f, 0.9f, 1}, 1, 1, 0.6f, 0, 0, 90, 0, {}, {14, 0.9f, 1}},
                        Flash(0.5f, 1.5f, 0.3f)},
                       {}, 1.0f));
    v.push_back(Simple("booster4Fx", {{"fx_swirl", kWhite, 0.5f, 4, 0.8f, 0, 0, 0, 360}}, {Stars(kWhite, 12, 5)}, 1.0f));
    FxDef highlight = Simple("boosterHighlightFx", {{"fx_glow", {1, 0.95f, 0.6f}, 1, 1.25f, 0.25f, 1, 0, 0, 0, {}, {1, 1, 1}, 0, true}},
                             {}, 0.6f);
    highlight.Layer = "over_gui";
    v.push_back(highlight);
    v.push_back(Simple("rocketCompilation", {Ring(kWhite, 1.4f, 0.3f, 0.3f)}, {{"fx_spark", kWhite, 8, 2, 0.3f, 0.15f, 0}}, 0.5f));

    FxDef flyIn = Simple("uiOnTargetFlyIn", {{"fx_glow", kWhite, 0.5f, 1, 0.3f}}, {Stars(kWhite, 5, 2)}, 0.6f);
    flyIn.Layer = "gui_front";
    v.push_back(flyIn);
    FxDef onTarget = Simple("uiOnTarget", {Ring(kWhite, 0.3f, 1, 0.3f)}, {Stars({1, 0.95f, 0.6f}, 6, 2.5f)}, 0.5f);
    onTarget.Layer = "gui_front";
    onTarget.Channel = "fx_collect";
    onTarget.ChannelGap = 0.1f;
    v.push_back(onTarget);
    FxDef onStar = Simple("uiOnStar", {{"fx_star", {1, 0.9f, 0.3f}, 0.2f, 1.5f, 0.6f, 0, 0, 0, 90}}, {Stars({1, 0.9f, 0.3f}, 10, 3)}, 0.8f);
    onStar.Layer = "over_gui";
    onStar.ByEvent = true;
    v.push_back(onStar);
    // The game gives the burst the exploding piece's sprite before it plays on the next frame.
    v.push_back(Simple("ChipExplosion", {}, {{"fx_shard", kWhite, 10, 5, 0.5f, 0.25f, -6}}, 0.8f));
    return v;
}

FxDef Combo(const std::string& name, std::vector<FxPart> parts, float length, float cue) {
    FxDef d{name};
    d.Parts = std::move(parts);
    d.DestroyDelay = length;
    d.Skeleton = true;
    d.SkeletonEvents = {{cue, "cue"}};
    for (const Hue& h : kHues) d.Skins.emplace_back(h.Name);
    d.Skins.emplace_back("double");
    d.Order = 50;
    return d;
}

std::vector<FxDef> MakeCombos() {
    return {
        Combo("ComboBombBomb", {{"fx_glow", kFire, 0.5f, 2.5f, 0.9f}, {"fx_bomb", kWhite, 1, 1.8f, 0.6f, 1, 0, 0, 30}}, 0.9f, 0.6f),
        Combo("ComboRocketBomb",
              {{"fx_rocket", kWhite, 1, 1.4f, 0.6f, 1, 0, 0, 360}, {"fx_rocket", kWhite, 1, 1.4f, 0.6f, 1, 0, 90, 360},
               {"fx_bomb", kWhite, 0.8f, 1.5f, 0.6f, 1}},
              0.9f, 0.6f),
        Combo("ComboDiscoDisco", {{"fx_disco", kWhite, 1, 2.5f, 1.2f, 1, 0, 0, 720}, Ring(kWhite, 0.5f, 6, 1.4f)}, 1.6f, 1.2f),
        Combo("ComboDiscoBomb", {{"fx_disco", kWhite, 1, 1.8f, 0.7f, 1, 0, 0, 360}, {"fx_bomb", kWhite, 0.6f, 1, 0.7f, 1, 0, 0, -180}},
              1.2f, 0.7f),
        Combo("ComboDiscoRocket",
              {{"fx_disco", kWhite, 1, 1.8f, 0.7f, 1, 0, 0, 360}, {"fx_rocket", kWhite, 0.6f, 1, 0.7f, 1, 0, 0, -180}},
              1.2f, 0.7f),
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

}  // namespace m2::templates
