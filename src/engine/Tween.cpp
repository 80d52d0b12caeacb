/*
 * Moves positions, scales, rotations, colours and plain floats from a start to an end value over
 * time, alone or arranged on the timeline of a sequence. The manager keeps the tweens in reused
 * slots, and a reference names one by slot and generation. Update adds the frame's time to a tween
 * and steps it, either by a short path or through Goto, which captures the start values on the
 * first step and then applies the eased value or passes the time on to a sequence's children.
 * Callbacks may kill or make tweens, so a tween is looked up again after them. QuietFrames and
 * SkipQuietFrames let a caller jump over frames in which tweens would only wait or glide.
 */
#include "engine/Tween.h"

#include <cmath>
#include <limits>

#include "engine/Components.h"

namespace eng {
namespace {
// How many floats of `from` and `to` a property uses: three for a vector, four for a colour and
// one for the rest, which keep their value in the first.
int Arity(TweenProp p) {
    switch (p) {
        case TweenProp::Position:
        case TweenProp::LocalPosition:
        case TweenProp::LocalScale: return 3;
        case TweenProp::SpriteColor:
        case TweenProp::TextColor: return 4;
        default: return 1;
    }
}

// Scale, rotation and colour: what only the looks are made of.
bool LooksProp(TweenProp p) {
    switch (p) {
        case TweenProp::LocalScale:
        case TweenProp::Rotation:
        case TweenProp::LocalRotation:
        case TweenProp::SpriteColor:
        case TweenProp::SpriteAlpha:
        case TweenProp::TextColor:
        case TweenProp::TextAlpha: return true;
        default: return false;
    }
}

// The curve a tween eases by, or null when it eases by its easing.
template <class D>
const AnimationCurve* CurveOf(const D& d) {
    // A curve without keys counts as no curve, so EasedBy can read the first and last key without
    // a check of its own.
    return d.curve && !d.curve->Empty() ? d.curve.get() : nullptr;
}

// The eased progress at `t` of a cycle: the curve's, or (no curve) the easing's.
[[gnu::always_inline]] inline float EasedBy(const AnimationCurve* curve, Ease ease, float t) {
    if (curve) {
        const auto& keys = curve->Keys;
        // Stretches the progress over the curve's own span of time: with keys from 0 to 2, a
        // progress of 0.25 reads the curve at 0.5.
        return curve->Evaluate(keys.front().time + t * (keys.back().time - keys.front().time));
    }
    return Evaluate(ease, t);
}

template <class D>
[[gnu::always_inline]] inline float Eased(const D& d, float t) {
    return EasedBy(CurveOf(d), d.ease, t);
}

// The moves of falling pieces, most of the tweens a frame moves along: what Apply does for a
// local move in its first cycle, without its other cases. False for any other tween.
template <class D>
[[gnu::always_inline]] inline bool MovedLocally(const D& d, GameObject* o, double pos) {
    if (d.prop != TweenProp::LocalPosition || !o) return false;
    // Adding zero turns a negative zero into a positive one, so this path and Apply come to the
    // same result bit for bit.
    const float k = Eased(d, static_cast<float>(pos / d.duration)) + 0.0f;  // as Apply adds the cycle
    o->LocalPosition = {d.from[0] + (d.to[0] - d.from[0]) * k, d.from[1] + (d.to[1] - d.from[1]) * k,
                        d.from[2] + (d.to[2] - d.from[2]) * k};
    return true;
}

// After this returns the tween may be gone, and the lists that held it may have grown. Callers
// that go on with it must look it up by slot and generation first.
void Call(const std::function<void()>& f) {
    if (!f) return;
    auto copy = f;  // the callback may kill the tween that holds it
    copy();
}
}  // namespace

// ---------------------------------------------------------------- TweenRef

bool TweenRef::IsActive() const { return _m && _m->Get(_slot, _gen); }

// With `complete`, the tween first jumps to its end, which also starts it if it had not begun: the
// start values are captured and OnStart fires. OnComplete follows unless it has fired already, and
// OnKill comes last. An endless tween never counts as having reached its end, so its OnComplete
// stays silent.
void TweenRef::Kill(bool complete) const {
    if (!_m) return;
    auto* d = _m->Get(_slot, _gen);
    if (!d) return;
    if (complete) {
        bool reached = _m->Goto(_slot, _m->TotalDuration(*d));
        // Goto runs callbacks, and one of them may have killed this very tween. Then there is
        // nothing left to complete or release.
        d = _m->Get(_slot, _gen);
        if (!d) return;
        if (reached && !d->completeFired) {
            d->completeFired = true;
            Call(d->onComplete);
            d = _m->Get(_slot, _gen);
            if (!d) return;
        }
    }
    _m->Release(_slot, true);
}

void TweenRef::Pause(bool paused) const {
    if (auto* d = _m ? _m->Get(_slot, _gen) : nullptr) {
        d->paused = paused;
        TweenManager::Refresh(*d);
    }
}

// Every setter goes through this: on a tween that has ended it does nothing, and it returns the
// reference either way so that calls can be chained. A comma in the body must stand inside
// parentheses, since braces alone do not keep the preprocessor from splitting the argument there.
#define TWEEN_SET(body)                                           \
    if (auto* d = _m ? _m->Get(_slot, _gen) : nullptr) { body; } \
    return *this

// The curve has to go, because a curve with keys wins over the easing.
const TweenRef& TweenRef::SetEase(Ease ease) const { TWEEN_SET(d->ease = ease; d->curve = nullptr); }
// Keeps a copy, so the caller's curve may change or go away. The overload below shares the curve
// instead, and a null or empty one there leaves the easing in force.
const TweenRef& TweenRef::SetEase(const AnimationCurve& curve) const {
    TWEEN_SET(d->curve = std::make_shared<AnimationCurve>(curve));
}
const TweenRef& TweenRef::SetEase(std::shared_ptr<const AnimationCurve> curve) const { TWEEN_SET(d->curve = std::move(curve)); }
const TweenRef& TweenRef::SetDelay(float seconds) const { TWEEN_SET(d->delay = seconds < 0 ? 0 : seconds); }
// Zero loops become one, and a negative number means endless.
const TweenRef& TweenRef::SetLoops(int loops, LoopType type) const {
    TWEEN_SET(d->loops = loops == 0 ? 1 : loops; d->loopType = type; TweenManager::Refresh(*d));
}
const TweenRef& TweenRef::SetUnscaled(bool unscaled) const { TWEEN_SET(d->unscaled = unscaled); }
const TweenRef& TweenRef::SetRelative(bool relative) const { TWEEN_SET(d->relative = relative); }
// Marks the start as given, so that Capture does not replace it with the target's current value.
const TweenRef& TweenRef::From(Vec3 s) const { TWEEN_SET(d->from[0] = s.x; d->from[1] = s.y; d->from[2] = s.z; d->fromSet = true); }
const TweenRef& TweenRef::From(float s) const { TWEEN_SET(d->from[0] = s; d->fromSet = true); }
const TweenRef& TweenRef::From(eng::Color c) const {
    TWEEN_SET(d->from[0] = c.r; d->from[1] = c.g; d->from[2] = c.b; d->from[3] = c.a; d->fromSet = true);
}
const TweenRef& TweenRef::OnStart(std::function<void()> cb) const { TWEEN_SET(d->onStart = std::move(cb)); }
const TweenRef& TweenRef::OnUpdate(std::function<void()> cb) const {
    TWEEN_SET(d->onUpdate = std::move(cb); TweenManager::Refresh(*d));
}
const TweenRef& TweenRef::OnComplete(std::function<void()> cb) const { TWEEN_SET(d->onComplete = std::move(cb)); }
const TweenRef& TweenRef::OnKill(std::function<void()> cb) const { TWEEN_SET(d->onKill = std::move(cb)); }

const TweenRef& TweenRef::Append(const TweenRef& t) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) {
        float start = d->seqDuration;
        d->lastAppendStart = start;
        _m->AddChild(_slot, _gen, t, start);
    });
}
const TweenRef& TweenRef::Join(const TweenRef& t) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) _m->AddChild(_slot, _gen, t, d->lastAppendStart));
}
const TweenRef& TweenRef::Insert(float time, const TweenRef& t) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) _m->AddChild(_slot, _gen, t, time));
}
const TweenRef& TweenRef::Prepend(const TweenRef& t) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) {
        auto* td = _m->Get(t._slot, t._gen);
        if (td) {
            // Everything already there moves back by the full length of the new first tween, its
            // delay included. With a length of 0.3, children at 0 and 0.5 go to 0.3 and 0.8. The
            // start kept for Join moves along, so it still points at the same tween.
            float shift = td->delay + _m->TotalDuration(*td);
            for (auto& c : d->children) c.start += shift;
            d->seqDuration += shift;
            d->lastAppendStart += shift;
            _m->AddChild(_slot, _gen, t, 0);
        }
    });
}
// Only the end moves, not the start kept for Join: a tween joined after an interval still runs
// beside the last appended one.
const TweenRef& TweenRef::AppendInterval(float seconds) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) d->seqDuration += seconds);
}
const TweenRef& TweenRef::PrependInterval(float seconds) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) {
        for (auto& c : d->children) c.start += seconds;
        d->seqDuration += seconds;
        d->lastAppendStart += seconds;
    });
}
const TweenRef& TweenRef::AppendCallback(std::function<void()> cb) const {
    // A slot of UINT32_MAX marks an entry that is a callback and has no tween behind it. Each walk
    // over the children has to test for it before using the slot as an index.
    TWEEN_SET(if (d->prop == TweenProp::Sequence) d->children.push_back({UINT32_MAX, d->seqDuration, std::move(cb)}));
}
const TweenRef& TweenRef::InsertCallback(float time, std::function<void()> cb) const {
    TWEEN_SET(if (d->prop == TweenProp::Sequence) {
        d->children.push_back({UINT32_MAX, time, std::move(cb)});
        // A callback past the end lengthens the sequence, as the playhead would otherwise stop
        // before reaching it.
        if (time > d->seqDuration) d->seqDuration = time;
    });
}
#undef TWEEN_SET

// With loops included, an endless tween gives the length of one cycle. A tween that has ended
// gives 0.
float TweenRef::Duration(bool includeLoops) const {
    const auto* d = _m ? _m->Get(_slot, _gen) : nullptr;
    if (!d) return 0;
    return includeLoops ? _m->TotalDuration(*d) : _m->CycleDuration(*d);
}

// The time counted so far includes the delay: with a delay of 1, the tween itself begins to move
// at 1.
float TweenRef::Elapsed() const {
    const auto* d = _m ? _m->Get(_slot, _gen) : nullptr;
    return d ? static_cast<float>(d->elapsed) : 0;
}

// ---------------------------------------------------------------- TweenManager

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// Finds a tween only while it lives and the generation matches. If slot 7 is released at
// generation 3 it goes on as 4, so an old reference to 7 and 3 finds nothing even when a new tween
// has taken the slot.
TweenManager::Data* TweenManager::Get(uint32_t slot, uint32_t gen) {
    if (slot >= _slots.size()) return nullptr;
    Data* d = _slots[slot].get();
    return d->alive && d->gen == gen ? d : nullptr;
}

const TweenManager::Data* TweenManager::Get(uint32_t slot, uint32_t gen) const {
    return const_cast<TweenManager*>(this)->Get(slot, gen);
}

TweenRef TweenManager::Make(TweenProp prop, GameObject* target, void* component, float duration) {
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        // Each Data has a block of its own, so pointers to it stay good when a callback makes
        // tweens and this list grows.
        _slots.push_back(std::make_unique<Data>());
    }
    Data& d = *_slots[slot];
    Reset(d);
    d.alive = true;
    d.prop = prop;
    // Kept apart from the reference itself, to tell a tween whose target has been destroyed from
    // one that was made without a target. The first is dropped, the second runs on.
    d.hasTarget = target != nullptr;
    d.target = target ? target->Ref() : ObjRef{};
    d.component = component;
    d.duration = duration < 0 ? 0 : duration;
    // The same small tolerance as in Goto. For a duration of 0 this lies below zero, so such a
    // tween never takes the short paths that divide by the duration when it starts.
    d.end = static_cast<double>(d.duration) - 1e-9;
    Refresh(d);
    _order.push_back(slot);
    ++_created;
    ++_activity;
    return TweenRef(this, slot, d.gen);
}

// The generation is left alone: setting it back would let references to an earlier tween of this
// slot match again.
void TweenManager::Reset(Data& d) {
    // Field by field: assigning a whole new Data costs more than the tween's whole life in
    // some turns. A released slot holds no callbacks any more, so these are cheap.
    // Make sets what it is made of right after: its property, target, duration and flags.
    d.started = d.paused = d.unscaled = d.relative = d.fromSet = d.inSequence = d.completeFired = false;
    for (int i = 0; i < 4; ++i) d.from[i] = d.to[i] = 0;
    d.ease = Ease::OutQuad;
    d.curve = nullptr;
    d.delay = 0;
    d.loops = 1;
    d.loopType = LoopType::Restart;
    d.elapsed = 0;
    // Below any real position, which tells Goto that no step has been made yet. The first step of
    // a sequence then counts as entering a new cycle and can fire a callback placed at time 0.
    d.position = -1;
    // One by one: a chained assignment would copy each empty callback into the next.
    d.setter = nullptr;
    d.onStart = nullptr;
    d.onUpdate = nullptr;
    d.onComplete = nullptr;
    d.onKill = nullptr;
    d.children.clear();
    d.seqDuration = d.lastAppendStart = 0;
}

static void SetTo(float* to, Vec3 v) { to[0] = v.x; to[1] = v.y; to[2] = v.z; }
static void SetTo(float* to, Color c) { to[0] = c.r; to[1] = c.g; to[2] = c.b; to[3] = c.a; }
static void SetTo(float* to, float v) { to[0] = v; }

// Only the end value is stored here. The start is read when the tween first moves, so a delayed
// tween sets out from wherever its target is by then.
template <class V>
TweenRef TweenManager::MakeTo(TweenProp prop, GameObject* target, void* component, float duration, V to) {
    auto r = Make(prop, target, component, duration);
    SetTo(_slots[r._slot]->to, to);
    return r;
}

TweenRef TweenManager::Move(GameObject* o, Vec3 to, float duration) { return MakeTo(TweenProp::Position, o, nullptr, duration, to); }
TweenRef TweenManager::MoveX(GameObject* o, float to, float duration) { return MakeTo(TweenProp::PositionX, o, nullptr, duration, to); }
TweenRef TweenManager::MoveY(GameObject* o, float to, float duration) { return MakeTo(TweenProp::PositionY, o, nullptr, duration, to); }
TweenRef TweenManager::LocalMove(GameObject* o, Vec3 to, float duration) {
    return MakeTo(TweenProp::LocalPosition, o, nullptr, duration, to);
}
TweenRef TweenManager::LocalMoveX(GameObject* o, float to, float duration) { return MakeTo(TweenProp::LocalX, o, nullptr, duration, to); }
TweenRef TweenManager::LocalMoveY(GameObject* o, float to, float duration) { return MakeTo(TweenProp::LocalY, o, nullptr, duration, to); }
TweenRef TweenManager::Scale(GameObject* o, Vec3 to, float duration) { return MakeTo(TweenProp::LocalScale, o, nullptr, duration, to); }
TweenRef TweenManager::Rotate(GameObject* o, float to, float duration) { return MakeTo(TweenProp::Rotation, o, nullptr, duration, to); }
TweenRef TweenManager::LocalRotate(GameObject* o, float to, float duration) {
    return MakeTo(TweenProp::LocalRotation, o, nullptr, duration, to);
}
// The tween belongs to the renderer's owner and ends with it. The renderer is read here at once,
// so it must not be null.
TweenRef TweenManager::Color(SpriteRenderer* s, eng::Color to, float duration) {
    return MakeTo(TweenProp::SpriteColor, s->Owner(), s, duration, to);
}
TweenRef TweenManager::Fade(SpriteRenderer* s, float to, float duration) { return MakeTo(TweenProp::SpriteAlpha, s->Owner(), s, duration, to); }
TweenRef TweenManager::Color(Text* t, eng::Color to, float duration) { return MakeTo(TweenProp::TextColor, t->Owner(), t, duration, to); }
TweenRef TweenManager::Fade(Text* t, float to, float duration) { return MakeTo(TweenProp::TextAlpha, t->Owner(), t, duration, to); }
// The start is given, so nothing is captured, and the values go to the setter alone. The target
// may be null; when there is one, it only bounds the tween's life.
TweenRef TweenManager::Float(GameObject* target, float from, float to, float duration, std::function<void(float)> setter) {
    auto r = Make(TweenProp::Float, target, nullptr, duration);
    Data& d = *_slots[r._slot];
    d.from[0] = from;
    d.to[0] = to;
    d.fromSet = true;
    d.setter = std::move(setter);
    return r;
}
TweenRef TweenManager::Sequence(GameObject* target) {
    auto r = Make(TweenProp::Sequence, target, nullptr, 0);
    // The sequence's time runs evenly; each child eases by itself.
    _slots[r._slot]->ease = Ease::Linear;
    return r;
}

// Places a tween at `start` on the sequence's timeline. A tween that has ended, already sits in a
// sequence or is the sequence itself is left out. The sequence must be alive, which the callers
// have just checked.
void TweenManager::AddChild(uint32_t seqSlot, uint32_t gen, const TweenRef& t, float start) {
    Data* child = Get(t._slot, t._gen);
    if (!child || child->inSequence || (t._slot == seqSlot && t._gen == gen)) return;
    child->inSequence = true;
    Refresh(*child);
    Data* seq = Get(seqSlot, gen);
    seq->children.push_back({t._slot, start, nullptr});
    // The length is worked out now and not again later, so a child's delay and loops should be set
    // before it is added. A child at 0.5 with a delay of 0.1 and two loops of 0.2 ends at 1.0.
    float end = start + child->delay + TotalDuration(*child);
    if (end > seq->seqDuration) seq->seqDuration = end;
}

float TweenManager::CycleDuration(const Data& d) const {
    return d.prop == TweenProp::Sequence ? d.seqDuration : d.duration;
}

float TweenManager::TotalDuration(const Data& d) const {
    float c = CycleDuration(d);
    // An endless tween counts with one cycle, which keeps the length of a sequence that holds one
    // finite.
    return d.loops < 0 ? c : c * static_cast<float>(d.loops);
}

// Tells whether a tween can be jumped to its end without the game noticing. A callback of any kind
// rules it out, as does endless looping, which has no end to jump to. For a sequence, each child
// must pass the same test.
bool TweenManager::LooksOnly(const Data& d) const {
    if (d.loops < 0 || d.onStart || d.onUpdate || d.onComplete || d.onKill) return false;
    if (d.prop != TweenProp::Sequence) return LooksProp(d.prop);
    // A sequence of such tweens, without callbacks of its own.
    for (const Child& c : d.children) {
        if (c.slot == UINT32_MAX) return false;
        const Data& cd = *_slots[c.slot];
        if (!cd.alive || !LooksOnly(cd)) return false;
    }
    return true;
}

bool TweenManager::TargetAlive(const Data& d) const { return !d.hasTarget || d.target.Alive(); }

// Fixes the start values, and for a relative tween turns the end from an offset into a value. It
// must run once per tween, because a second run would add the start again.
void TweenManager::Capture(Data& d) {
    int n = Arity(d.prop);
    if (!d.fromSet && d.prop != TweenProp::Sequence && d.prop != TweenProp::Float) {
        GameObject* o = d.target.Get();
        if (!o) return;
        Vec3 v;
        eng::Color c;
        switch (d.prop) {
            case TweenProp::Position: v = o->Position(); break;
            case TweenProp::PositionX: v.x = o->Position().x; break;
            // Single values travel in `x` whatever axis they come from, since SetTo puts that into
            // the first float, where Apply looks for them.
            case TweenProp::PositionY: v.x = o->Position().y; break;
            case TweenProp::LocalPosition: v = o->LocalPosition; break;
            case TweenProp::LocalX: v.x = o->LocalPosition.x; break;
            case TweenProp::LocalY: v.x = o->LocalPosition.y; break;
            case TweenProp::LocalScale: v = o->LocalScale; break;
            case TweenProp::Rotation: v.x = o->Rotation(); break;
            case TweenProp::LocalRotation: v.x = o->LocalRotation; break;
            case TweenProp::SpriteColor: c = static_cast<SpriteRenderer*>(d.component)->Tint; break;
            case TweenProp::SpriteAlpha: v.x = static_cast<SpriteRenderer*>(d.component)->Tint.a; break;
            case TweenProp::TextColor: c = static_cast<Text*>(d.component)->Tint; break;
            case TweenProp::TextAlpha: v.x = static_cast<Text*>(d.component)->Tint.a; break;
            default: break;
        }
        if (n == 4) SetTo(d.from, c);
        else SetTo(d.from, v);
    }
    // With a start of 3 and an end given as 2, the tween runs to 5. A start set by From serves as
    // the base in the same way.
    if (d.relative)
        for (int i = 0; i < n; ++i) d.to[i] += d.from[i];
}

void TweenManager::Apply(Data& d, GameObject* o, float t, int cycle) {
    // Odd cycles run back. Time is mirrored before easing, so the way back retraces the way out:
    // 0.25 into such a cycle looks like 0.75 of a forward one.
    if (d.loopType == LoopType::Yoyo && (cycle % 2) == 1) t = 1 - t;
    const float e = Eased(d, t);
    // Each finished cycle adds a whole distance. Going from 0 to 10, halfway through cycle 2 with
    // linear easing gives a factor of 2.5 and so 25.
    const float k = e + (d.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0);
    auto at = [&d, k](int i) { return d.from[i] + (d.to[i] - d.from[i]) * k; };
    if (d.prop == TweenProp::Float) {
        if (d.setter) d.setter(at(0));
        return;
    }
    if (!o) return;
    // The moves of falling pieces are most of the calls: straight to the three values.
    if (d.prop == TweenProp::LocalPosition) {
        o->LocalPosition = {at(0), at(1), at(2)};
        return;
    }
    float v[4];
    const int n = Arity(d.prop);
    for (int i = 0; i < n; ++i) v[i] = at(i);
    switch (d.prop) {
        case TweenProp::Position: o->SetPosition({v[0], v[1], v[2]}); break;
        // Only one axis is written and the others are read fresh, so separate tweens can drive x
        // and y of one object together.
        case TweenProp::PositionX: { Vec3 p = o->Position(); p.x = v[0]; o->SetPosition(p); break; }
        case TweenProp::PositionY: { Vec3 p = o->Position(); p.y = v[0]; o->SetPosition(p); break; }
        case TweenProp::LocalPosition: o->LocalPosition = {v[0], v[1], v[2]}; break;
        case TweenProp::LocalX: o->LocalPosition.x = v[0]; break;
        case TweenProp::LocalY: o->LocalPosition.y = v[0]; break;
        case TweenProp::LocalScale: o->LocalScale = {v[0], v[1], v[2]}; break;
        case TweenProp::Rotation: o->SetRotation(v[0]); break;
        case TweenProp::LocalRotation: o->LocalRotation = v[0]; break;
        case TweenProp::SpriteColor: static_cast<SpriteRenderer*>(d.component)->Tint = {v[0], v[1], v[2], v[3]}; break;
        case TweenProp::SpriteAlpha: static_cast<SpriteRenderer*>(d.component)->Tint.a = v[0]; break;
        case TweenProp::TextColor: static_cast<Text*>(d.component)->Tint = {v[0], v[1], v[2], v[3]}; break;
        case TweenProp::TextAlpha: static_cast<Text*>(d.component)->Tint.a = v[0]; break;
        default: break;
    }
}

// Brings a tween to `pos`, counted in seconds after its delay, and returns true when that is its
// end. False can also mean that a callback killed it, so callers look it up again before using it.
// OnComplete is left to the caller.
bool TweenManager::Goto(uint32_t slot, double pos) {
    ++_activity;
    Data* d = _slots[slot].get();
    uint32_t gen = d->gen;
    if (!d->started) {
        // Set before any callback runs, so that a callback which steps this tween again does not
        // capture its values a second time.
        d->started = true;
        Refresh(*d);
        Capture(*d);
        // Fires once: taken rather than copied.
        if (d->onStart) {
            auto onStart = std::move(d->onStart);
            d->onStart = nullptr;
            onStart();
        }
        d = Get(slot, gen);
        if (!d) return false;
    }
    float cycleDur = CycleDuration(*d);
    bool finite = d->loops >= 0;
    double total = finite ? static_cast<double>(cycleDur) * d->loops : std::numeric_limits<double>::infinity();
    // Steps added up as floating point can fall a hair short of the total, and without the
    // tolerance the tween would need one more frame to finish.
    bool reached = finite && pos >= total - 1e-9;
    int cycle;
    double local;
    if (cycleDur <= 0) {
        // A cycle without length is over at once when the loops are finite. An endless one never
        // ends and stays in cycle 0.
        cycle = finite ? d->loops - 1 : 0;
        local = 0;
        reached = finite;
    } else if (reached) {
        // The end belongs to the last cycle, not to the start of one more. Three loops of 0.5 at
        // 1.5 give cycle 2 at 0.5, so the target rests on its end value.
        cycle = d->loops - 1;
        local = cycleDur;
    } else if (d->loops == 1) {
        // Most tweens play once: short of the end, pos lies in the first cycle.
        cycle = 0;
        local = pos;
    } else {
        // With cycles of 0.5, a position of 1.2 falls in cycle 2, 0.2 into it.
        cycle = static_cast<int>(std::floor(pos / cycleDur));
        local = pos - static_cast<double>(cycle) * cycleDur;
    }
    const double prevPos = d->position;
    d->position = pos;
    if (d->prop == TweenProp::Sequence) {
        // Where the last step left the sequence, for the callbacks its playhead crosses.
        int prevCycle = 0;
        double prevLocal = -1;
        if (prevPos >= 0 && cycleDur > 0) {
            // Capped at the last cycle for the same reason as the end above: a previous position
            // right at the total divides out to one cycle too many.
            prevCycle = std::min(static_cast<int>(std::floor(prevPos / cycleDur)), finite ? d->loops - 1 : INT32_MAX);
            prevLocal = prevPos - static_cast<double>(prevCycle) * cycleDur;
        }
        SequenceGoto(*d, prevLocal, local, cycle, prevPos < 0 ? -1 : prevCycle);
        d = Get(slot, gen);
        if (!d) return false;
    } else {
        // Without a duration there is nothing to divide by, and the tween goes straight to its end
        // value.
        Apply(*d, d->target.Get(), cycleDur > 0 ? static_cast<float>(local / cycleDur) : 1.0f, cycle);
    }
    if (d->onUpdate) {
        Call(d->onUpdate);
        if (!Get(slot, gen)) return false;
    }
    return reached;
}

// Puts the children where the playhead stands, then fires the callbacks it has passed since the
// last step. Children come first, so a callback sees them already moved.
void TweenManager::SequenceGoto(Data& seq, double prevLocal, double local, int cycle, int prevCycle) {
    bool backwards = seq.loopType == LoopType::Yoyo && (cycle % 2) == 1;
    double cycleDur = seq.seqDuration;
    double at = backwards ? cycleDur - local : local;
    // A new cycle lets each child's OnComplete fire again.
    if (cycle != prevCycle)
        for (auto& c : seq.children)
            if (c.slot != UINT32_MAX)
                if (Data* cd = _slots[c.slot].get(); cd->alive) cd->completeFired = false;
    // A callback may add to the sequence or kill it: the pass covers the children there were at
    // its start, read by index (the list may move when it grows), and ends with the sequence.
    const size_t count = seq.children.size();
    uint32_t gen = seq.gen;
    Data* self = &seq;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t slot = self->children[i].slot;
        if (slot == UINT32_MAX) continue;
        Data* cd = _slots[slot].get();
        if (!cd->alive) continue;
        uint32_t cgen = cd->gen;
        double cl = at - self->children[i].start;
        double childEnd = cd->delay + TotalDuration(*cd);
        if (cl < 0) {
            // The playhead is before this child, after a restart or on the way back, so a child
            // that has run returns to its start. One that has not begun is left alone and captures
            // its start values only when its turn comes.
            if (cd->started) Goto(slot, 0);
            if (!self->alive || self->gen != gen) return;
            continue;
        }
        // For a child at 0.5 with a delay of 0.1 and a duration of 0.4, a playhead at 0.8 gives
        // 0.2. At 1.5 the time is capped at the child's end and gives 0.4, its full length.
        double p = std::min(cl, childEnd) - cd->delay;
        if (p < 0 && !cd->started) continue;
        bool done = Goto(slot, std::max(p, 0.0));
        cd = Get(slot, cgen);
        if (cd && done && !cd->completeFired) {
            cd->completeFired = true;
            // Called by copy and kept, since a looping sequence needs it again in the next cycle.
            Call(cd->onComplete);
        }
        if (!self->alive || self->gen != gen) return;
    }
    // Callbacks fire on forward passes when the playhead crosses their time.
    if (backwards) return;
    // The window leaves out its lower edge and includes its upper one, so a callback fires once
    // per pass: one at 0.3 fires on the step from 0.25 to 0.35 and not on the next. A new cycle
    // opens the window below zero to take in a callback at 0.
    double lo = (cycle != prevCycle) ? -1 : prevLocal;
    for (size_t i = 0; i < count; ++i) {
        const Child& c = self->children[i];
        if (c.slot != UINT32_MAX || !c.callback) continue;
        bool hit = (c.start > lo && c.start <= at) || (lo < 0 && c.start == 0);
        if (!hit) continue;
        Call(c.callback);  // by copy: it may grow the list it lives in
        if (!self->alive || self->gen != gen) return;
    }
}

// Ends a tween and, with it, the children of a sequence, whose OnKill does not fire. The slot is
// not free yet: it stays in _order as a dead entry until Update tidies up, so no new tween can
// take it in the middle of a walk.
void TweenManager::Release(uint32_t slot, bool fireKill) {
    Data* d = _slots[slot].get();
    if (!d->alive) return;
    ++_activity;
    d->alive = false;
    d->idle = true;
    // From here on every reference handed out for this tween is stale.
    ++d->gen;
    std::function<void()> onKill;
    if (d->onKill) {
        onKill = std::move(d->onKill);
        d->onKill = nullptr;
    }
    // Moved out first, so the slot holds no children while they are released one after the other.
    std::vector<Child> children;
    if (!d->children.empty()) children = std::move(d->children);
    d->onStart = nullptr;
    d->onUpdate = nullptr;
    d->onComplete = nullptr;
    d->setter = nullptr;
    d->curve = nullptr;
    _needsCompact = true;
    for (const Child& c : children)
        if (c.slot != UINT32_MAX) Release(c.slot, false);
    // Last of all, when the tween is already gone and its fields are cleared, so the callback can
    // make or kill tweens without meeting a half-released one.
    if (fireKill && onKill) onKill();
}

// Tweens without a target are never matched. Children released along with their sequence are dead
// by the time the loop reaches them and are not counted again.
int TweenManager::KillAll(const GameObject* target, bool complete) {
    if (!target) return 0;
    ObjRef ref = target->Ref();
    int n = 0;
    // The size is read on each pass, so a tween that a callback makes for the same target during
    // the walk is killed as well.
    for (size_t i = 0; i < _order.size(); ++i) {
        uint32_t slot = _order[i];
        Data* d = _slots[slot].get();
        if (!d->alive || !d->hasTarget || !(d->target == ref)) continue;
        TweenRef(this, slot, d->gen).Kill(complete);
        ++n;
    }
    return n;
}

// Ends everything without firing OnComplete or OnKill. The free list is rebuilt from all slots,
// since adding to the old one would list some slots twice. Generations live on in the slots, so
// old references stay dead.
void TweenManager::KillEverything() {
    for (uint32_t slot : _order) Release(slot, false);
    _order.clear();
    _free.clear();
    for (uint32_t i = 0; i < _slots.size(); ++i) _free.push_back(i);
    _needsCompact = false;
}

void TweenManager::Update(float dt, float unscaledDt) {
    size_t n = _order.size();  // tweens made during this phase start next frame
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = _order[i];
        Data* d = _slots[slot].get();
        if (d->idle) continue;
        GameObject* target = d->hasTarget ? d->target.Get() : nullptr;
        if (d->hasTarget && !target) {
            // The target was destroyed: the tween goes quietly, without OnComplete or OnKill.
            Release(slot, false);
            continue;
        }
        uint32_t gen = d->gen;
        d->elapsed += d->unscaled ? unscaledDt : dt;
        double pos = d->elapsed - d->delay;
        if (d->moving) {
            // Possible for a tween under way when its delay is raised later.
            if (pos < 0) continue;
            // Most frames of most tweens: a started single-cycle tween which nobody follows frame
            // by frame only moves, and at its end lands on it (what Goto does for it, without its
            // bookkeeping).
            d->position = pos;
            if (pos < d->end) {
                if (!MovedLocally(*d, target, pos)) Apply(*d, target, static_cast<float>(pos / d->duration), 0);
                continue;
            }
            ++_activity;
            // Applies progress 1 exactly and not the position, which has usually run a little past
            // the duration.
            if (!MovedLocally(*d, target, static_cast<double>(d->duration))) Apply(*d, target, 1.0f, 0);
        } else {
            // When looks are not wanted, such a tween goes to its end in one step, and its delay
            // is skipped too.
            if (!_looks && !d->started && LooksOnly(*d)) {
                // Asked once, at the first update: by then whoever made the tween has set its callbacks.
                pos = static_cast<double>(TotalDuration(*d)) + 1.0;  // past its end
            } else if (pos < 0) {
                continue;
            } else if (!d->started && !d->onStart && pos < d->end && MovesOnce(*d)) {
                // Its first frame, short of its end: it starts from where its target is and then
                // only moves along (what Goto does for it, without its bookkeeping).
                ++_activity;
                d->started = true;
                Refresh(*d);
                Capture(*d);
                d->position = pos;
                if (!MovedLocally(*d, target, pos)) Apply(*d, target, static_cast<float>(pos / d->duration), 0);
                continue;
            }
            // The full way, for sequences, loops, tweens with OnStart or OnUpdate and those that
            // finish on their first frame.
            const bool done = Goto(slot, pos);
            d = Get(slot, gen);
            if (!d || !done) continue;
        }
        if (!d->completeFired) {
            d->completeFired = true;
            // Taken rather than copied: the tween is released right after, whatever it does.
            auto onComplete = std::move(d->onComplete);
            d->onComplete = nullptr;
            if (onComplete) onComplete();
        }
        // OnComplete may have killed the tween already. A tween that ends by itself does not fire
        // OnKill.
        if (Get(slot, gen)) Release(slot, false);
    }
    // Done after the walk, which goes by index. Live tweens close up in their old order, and dead
    // slots become free for Make, each handed over once because a slot stands in _order only once.
    if (_needsCompact) {
        _needsCompact = false;
        size_t w = 0;
        for (uint32_t slot : _order) {
            if (_slots[slot]->alive) _order[w++] = slot;
            else _free.push_back(slot);
        }
        _order.resize(w);
    }
}

// Counts the coming frames in which Update would fire nothing, start nothing and end nothing. The
// count only shrinks from tween to tween, and the first one that needs the very next frame settles
// it at 0.
int TweenManager::QuietFrames(float dt, float unscaledDt, int limit) const {
    int quiet = limit;
    for (uint32_t slot : _order) {
        const Data* d = _slots[slot].get();
        if (d->idle) continue;
        if (!TargetAlive(*d)) return 0;
        const bool moving = d->moving;
        // A running tween off the short path needs Goto every frame, and one that changes only
        // looks would be jumped to its end in the next.
        if (!moving && (d->started || (!_looks && LooksOnly(*d)))) return 0;
        // The frame in which Update would start it (its delay is over) or end it, as Update
        // adds the steps up.
        const float step = d->unscaled ? unscaledDt : dt;
        const double end = moving ? d->end : 0;
        // Its start or end beyond all of them is answered without adding the steps up.
        if (SurelyStaysBelow(d->elapsed, step, quiet, d->delay + end)) continue;
        double elapsed = d->elapsed;
        int n = 0;
        for (; n < quiet; ++n) {
            elapsed += step;
            const double pos = elapsed - d->delay;
            // A moving tween stops the count at its end, a waiting one at its start. With a delay
            // of 1 and steps of 0.25, the fourth frame starts it, so three are quiet.
            if (moving ? !(pos < end) : pos >= 0) break;
        }
        quiet = n;
        if (quiet == 0) return 0;
    }
    return quiet;
}

// Stands in for n calls of Update, where n must not exceed what QuietFrames gave for the same
// steps. Waiting tweens only gain time, while moving ones are placed once, where the last of the
// frames would leave them.
void TweenManager::SkipQuietFrames(int n, float dt, float unscaledDt) {
    for (uint32_t slot : _order) {
        Data* d = _slots[slot].get();
        if (d->idle) continue;
        const float step = d->unscaled ? unscaledDt : dt;
        d->elapsed = AddSteps(d->elapsed, step, n);
        if (!d->moving) continue;
        const double pos = d->elapsed - d->delay;
        d->position = pos;
        GameObject* target = d->target.Get();
        if (!MovedLocally(*d, target, pos)) Apply(*d, target, static_cast<float>(pos / d->duration), 0);
    }
}

// A sequence counts as one however many children it has, and paused tweens count too.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (uint32_t slot : _order) n += _slots[slot]->alive && !_slots[slot]->inSequence ? 1 : 0;
    return n;
}

// Endless tweens are left out, so one that loops forever does not keep this true.
bool TweenManager::AnyFiniteRunning() const {
    for (uint32_t slot : _order) {
        const Data* d = _slots[slot].get();
        if (!d->idle && d->loops >= 0 && TargetAlive(*d)) return true;
    }
    return false;
}

}  // namespace eng
