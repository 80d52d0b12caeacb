#include "presentation/TemplateBuilders.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/Components.h"
#include "engine/SortingLayers.h"
#include "presentation/FxMono.h"
#include "presentation/Images.h"
#include "presentation/PieceView.h"
#include "presentation/SoundChannelsMap.h"

namespace m2::templates {
namespace {

int LayerId(const std::string& name) {
    int id = eng::SortingLayers::IdOf(name);
    return id < 0 ? 0 : id;
}

eng::Vec3 Scaled(eng::Vec3 stretch, float s) { return {stretch.x * s, stretch.y * s, stretch.z}; }

void Animate(eng::Engine& e, eng::GameObject* o, eng::SpriteRenderer* r, const FxPart& p) {
    auto& tw = e.Tweens();
    if (p.From != p.To) {
        auto t = tw.Scale(o, Scaled(p.Stretch, p.To), p.Time);
        t.SetEase(p.Pulse ? eng::Ease::InOutSine : eng::Ease::OutQuad);
        if (p.Pulse) t.SetLoops(-1, eng::LoopType::Yoyo);
    }
    if (p.Alpha != p.Tint.a && !p.Pulse) tw.Fade(r, p.Alpha, p.Time).SetEase(eng::Ease::InQuad);
    if (p.Spin != 0) tw.LocalRotate(o, p.Rotation + p.Spin, p.Time).SetEase(eng::Ease::OutQuad);
}

// Bursts emit where the effect stands, so they wait for the caller to place it.
eng::Task PlayBursts(std::vector<eng::Handle<eng::ParticleBurst>> bursts) {
    co_await eng::NextFrame();
    for (auto& b : bursts)
        if (b) b->Play();
}

}  // namespace

FxDef Calmer(const FxDef& def) {
    FxDef calm = def;
    for (FxPart& p : calm.Parts) {
        p.To = std::min(p.To, std::max(p.From, 1.5f));
        p.Spin = 0;
        p.Time *= 0.6f;
    }
    for (FxBurst& b : calm.Bursts) {
        b.Count = std::max(1, b.Count / 3);
        b.Speed *= 0.6f;
    }
    return calm;
}

// Effect, border and icon sprites live beside the piece art, in the decoration folders; a piece
// sprite of the same name wins.
const eng::Sprite* FindDecorationSprite(eng::Engine& e, const std::string& name) {
    if (const eng::Sprite* s = Images::Find(name)) return s;
    for (const char* folder : {"Art/fx", "Art/ui"})
        if (const eng::Sprite* s = e.Res().FindSprite(folder, name)) return s;
    return nullptr;
}

void SetSpriteByName(eng::SpriteRenderer& r, const std::string& name) {
    // The picture itself is looked up only where somebody may see it; the name is kept either way.
    eng::Engine& e = r.GetEngine();
    r.SpriteRef = e.ShowsLooks() ? FindDecorationSprite(e, name) : nullptr;
    r.SpriteName = name;
}

namespace {

// The components of a view's root: added to a new one, or handed out again, in the order they
// were added, from an instance a pool kept (each as it was made, and told again that it belongs
// to its object, as when it was added).
class RootParts {
public:
    RootParts(eng::GameObject* root, bool kept) : _root(root), _kept(kept) {}
    bool Kept() const { return _kept; }
    template <class T>
    T* Next() {
        if (!_kept) return _root->AddComponent<T>();
        auto* c = static_cast<T*>(_root->Components()[_next++].get());
        c->OnAttach();
        return c;
    }

private:
    eng::GameObject* _root;
    bool _kept;
    size_t _next = 0;
};

void RestartAnimator(eng::Component& c) { static_cast<eng::Animator&>(c).Restart(); }

eng::Vec3 PieceCentre(const PieceDef& def) { return {(def.W - 1) * 0.5f, -(def.H - 1) * 0.5f, 0}; }

ChannelInfo ChannelOf(const FxDef& def) {
    ChannelInfo info;
    info.Id = def.Channel;
    info.Clips = def.ChannelClips;
    info.PlayGap = def.ChannelGap;
    return info;
}

// What an effect's root holds, after its parts and bursts.
void SetUpFx(eng::GameObject* root, const FxDef& def, RootParts parts) {
    auto* fx = parts.Next<FxMono>();
    fx->DestroyDelay = def.DestroyDelay;
    fx->DismissDelay = def.DismissDelay;
    for (eng::GameObject* child : root->Children()) fx->UsefullRefs.push_back(child->Ref());

    if (def.ByEvent) {
        fx->WaitForEvent = fx->WaitForDismissEvent = fx->WaitForDestroyEvent = true;
        auto* anim = parts.Next<eng::Animator>();
        if (!parts.Kept()) {
            eng::Animator::Clip clip;
            clip.Duration = def.DestroyDelay;
            clip.Events = {{def.DismissDelay, FxMono::kDismissEvent}, {def.DestroyDelay, FxMono::kDestroyEvent}};
            anim->AddClip("play", clip);
        }
        fx->ListenTo(*anim);
        anim->SetTrigger("play");
    }
    if (def.Skeleton) {
        fx->WaitForEvent = fx->WaitForDismissEvent = fx->WaitForDestroyEvent = true;
        auto data = std::make_shared<eng::SkeletonData>();
        data->Animations["animation"] = {def.DestroyDelay, def.SkeletonEvents};
        data->Skins = def.Skins;
        auto* skel = parts.Next<eng::SkeletonAnimation>();
        skel->Data = data;
        eng::Handle<FxMono> hfx(fx);
        // Callers that take these callbacks over must end the effect themselves.
        skel->CbEvent = [hfx](const std::string&) {
            if (hfx) hfx->DismissEvent();
        };
        skel->CbComplete = [hfx](const std::string&) {
            if (hfx) hfx->DestroyEvent();
        };
        skel->SetAnimation("animation", false);
    }
    if (!def.Channel.empty()) parts.Next<SoundChannelItem>()->Info = ChannelOf(def);
    fx->Start();
}

// The view part and the main sprite of a piece view; a multi-cell view (never a kept one: those
// have no children) stands on its top-left cell, its body in the middle of the cells.
PieceView* SetUpPiece(eng::Engine& e, eng::GameObject* root, const PieceDef& def, RootParts& parts) {
    auto* view = parts.Next<PieceView>();
    view->Width = def.W;
    view->Height = def.H;
    eng::SpriteRenderer* main = nullptr;
    if (def.W > 1 || def.H > 1) {
        eng::GameObject* body = e.CreateObject("Body", root);
        body->LocalPosition = PieceCentre(def);
        main = body->AddComponent<eng::SpriteRenderer>();
    } else {
        main = parts.Next<eng::SpriteRenderer>();
    }
    if (!def.Body.empty()) SetSpriteByName(*main, def.Body);
    view->Renderer = main;
    return view;
}

// Short clips for the signals the board sends; "die" ends with the event a removal that
// waits for its animation listens to.
void SetUpPieceAnimator(eng::Engine& e, PieceView* view, RootParts& parts) {
    auto* anim = parts.Next<eng::Animator>();
    if (!parts.Kept()) {
        for (const char* trigger : {"oops", "fall2", "fall3", "hit"}) anim->AddClip(trigger, {0.25f, {}});
        anim->AddClip("die", {0.4f, {{0.4f, "done"}}});
    }
    // The clip a removal waits for is seen: the piece swells, then shrinks away by its end event.
    // The animator lives on the view, so the callback never outlives the body it scales.
    eng::GameObject* body = view->Renderer->Owner();
    anim->CbTrigger = [&e, body](const std::string& trigger) {
        if (trigger != "die") return;
        eng::TweenManager& tweens = e.Tweens();
        tweens.Sequence(body)
            .Append(tweens.Scale(body, 1.15f, 0.15f).SetEase(eng::Ease::OutQuad))
            .Append(tweens.Scale(body, 0.0f, 0.25f).SetEase(eng::Ease::InBack));
    };
    view->Animator = anim;
}

}  // namespace

eng::GameObject* BuildFx(eng::Engine& e, eng::GameObject* parent, const FxDef& def) {
    eng::GameObject* root = e.CreateObject(def.Name, parent);
    const int layer = LayerId(def.Layer);
    // Sprites and particles are the effect's looks only: its life and its cues come from the
    // parts below them, which an unseen world keeps.
    static const FxDef kUnseen;
    const FxDef& seen = e.ShowsLooks() ? def : kUnseen;

    for (const FxPart& p : seen.Parts) {
        eng::GameObject* o = e.CreateObject(p.Sprite, root);
        o->LocalPosition = p.Offset;
        o->LocalRotation = p.Rotation;
        o->LocalScale = Scaled(p.Stretch, p.From);
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        SetSpriteByName(*r, p.Sprite);
        r->Tint = p.Tint;
        r->SortingLayerId = layer;
        r->SortingOrder = def.Order + p.Order;
        if (p.Delay <= 0) {
            Animate(e, o, r, p);
            continue;
        }
        o->SetActive(false);
        eng::Handle<eng::SpriteRenderer> hr(r);
        eng::DelayCall(root, p.Delay, [&e, hr, p] {
            if (!hr) return;
            hr->Owner()->SetActive(true);
            Animate(e, hr->Owner(), hr.Get(), p);
        });
    }

    if (def.Label) {
        eng::GameObject* o = e.CreateObject("Text", root);
        o->LocalPosition = {0, 0.15f, 0};
        auto* t = o->AddComponent<eng::Text>();
        t->FontSize = 80;
        t->Bold = true;
        t->Tint = {1, 0.9f, 0.3f, 1};
        t->Outline = {0.3f, 0.12f, 0, 1};
        t->SortingLayerId = layer;
        t->SortingOrder = def.Order + 10;
        o->LocalScale = eng::Vec3::One() * 0.4f;
        e.Tweens().Scale(o, 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
        e.Tweens().LocalMoveY(o, 0.75f, def.DestroyDelay).SetEase(eng::Ease::OutQuad);
    }

    std::vector<eng::Handle<eng::ParticleBurst>> bursts;
    for (const FxBurst& b : seen.Bursts) {
        eng::GameObject* o = e.CreateObject("burst", root);
        auto* pb = o->AddComponent<eng::ParticleBurst>();
        pb->SpriteRef = FindDecorationSprite(pb->GetEngine(), b.Sprite);
        pb->Tint = b.Tint;
        pb->Count = b.Count;
        pb->Speed = b.Speed;
        pb->Lifetime = b.Life;
        pb->StartSize = b.Size;
        pb->Gravity = b.Gravity;
        pb->SortingLayerId = layer;
        pb->SortingOrder = def.Order + 5;
        bursts.emplace_back(pb);
    }
    if (!bursts.empty()) e.Tasks().Start(root, PlayBursts(std::move(bursts)));

    SetUpFx(root, def, RootParts(root, false));
    return root;
}

eng::GameObject* BuildPiece(eng::Engine& e, eng::GameObject* parent, const PieceDef& def) {
    eng::GameObject* root = e.CreateObject(def.Name, parent);
    RootParts parts(root, false);
    PieceView* view = SetUpPiece(e, root, def, parts);
    const eng::Vec3 centre = PieceCentre(def);
    for (size_t i = 0; i < def.Items.size(); ++i) {
        eng::GameObject* item = e.CreateObject(std::to_string(i), root);
        item->LocalPosition = centre + def.Items[i];
        item->LocalScale = {def.ItemScale, def.ItemScale, 1};
        auto* r = item->AddComponent<eng::SpriteRenderer>();
        SetSpriteByName(*r, def.Item[i % def.Item.size()]);
        r->SortingOrder = 1;
        view->DropItems.emplace_back(r);
    }
    if (!def.Extra.empty()) {
        eng::GameObject* extra = e.CreateObject("Light", root);
        extra->LocalPosition = centre;
        auto* r = extra->AddComponent<eng::SpriteRenderer>();
        SetSpriteByName(*r, def.Extra);
        r->SortingOrder = 2;
        extra->SetActive(false);
    }
    SetUpPieceAnimator(e, view, parts);
    return root;
}

const UnseenFx* PlainUnseenFx(const std::string& templateName) {
    // Less motion changes neither an effect's life nor its sound: the plain records serve both.
    static const std::unordered_map<std::string, UnseenFx> plain = [] {
        std::unordered_map<std::string, UnseenFx> m;
        for (const FxDef& d : EffectDefs()) {
            if (d.ByEvent || d.Skeleton || d.Label) continue;
            UnseenFx fx;
            fx.Life = d.DestroyDelay;
            fx.Sounds = !d.Channel.empty();
            if (fx.Sounds) fx.Channel = ChannelOf(d);
            m.emplace(FxName(d.Name), std::move(fx));
        }
        return m;
    }();
    auto it = plain.find(templateName);
    return it == plain.end() ? nullptr : &it->second;
}

bool Childless(const PieceDef& def) { return def.W == 1 && def.H == 1 && def.Items.empty() && def.Extra.empty(); }

bool Childless(const FxDef& def, bool looks) { return !looks || (def.Parts.empty() && def.Bursts.empty()); }

void RegisterFx(eng::ViewTemplates& t, const std::string& name, const FxDef& def, const FxDef& calm, bool looks) {
    // The tables are static. Less motion changes no part's count, so both records pool alike.
    auto pick = [d = &def, c = &calm](const eng::Engine& e) -> const FxDef& { return e.ReduceMotion ? *c : *d; };
    auto make = [pick](eng::Engine& e, eng::GameObject* p) { return BuildFx(e, p, pick(e)); };
    if (!Childless(def, looks)) return t.Register(name, make);
    std::vector<eng::ViewPool::Reset> resets = {&eng::Component::Renew<FxMono>};
    if (def.ByEvent) resets.push_back(&RestartAnimator);
    if (def.Skeleton) resets.push_back(&eng::Component::Renew<eng::SkeletonAnimation>);
    if (!def.Channel.empty()) resets.push_back(&eng::Component::Renew<SoundChannelItem>);
    t.RegisterPooled(
        name, make, [pick](eng::Engine& e, eng::GameObject* root) { SetUpFx(root, pick(e), RootParts(root, true)); },
        std::move(resets));
}

void RegisterPiece(eng::ViewTemplates& t, const std::string& name, const PieceDef& def) {
    const PieceDef* d = &def;
    auto make = [d](eng::Engine& e, eng::GameObject* p) { return BuildPiece(e, p, *d); };
    if (!Childless(def)) return t.Register(name, make);
    t.RegisterPooled(
        name, make,
        [d](eng::Engine& e, eng::GameObject* root) {
            RootParts parts(root, true);
            SetUpPieceAnimator(e, SetUpPiece(e, root, *d, parts), parts);
        },
        {&eng::Component::Renew<PieceView>, &eng::Component::Renew<eng::SpriteRenderer>, &RestartAnimator});
}

}  // namespace m2::templates
