#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace eng {

class TweenManager;
class SpriteRenderer;
class Text;

enum class LoopType { Restart, Yoyo, Incremental };

enum class TweenProp : uint8_t {
    Position, PositionX, PositionY,
    LocalPosition, LocalX, LocalY,
    LocalScale, Rotation, LocalRotation,
    SpriteColor, SpriteAlpha, TextColor, TextAlpha,
    Float,     // a custom setter
    Sequence,  // a timeline of other tweens and callbacks
};

// Refers to a tween owned by the tween manager; safe to use after the tween ended or was killed.
// Setters return the reference so they chain: tw.Move(o, to, 0.3f).SetEase(Ease::OutBack).OnComplete(...)
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager* m, uint32_t slot, uint32_t gen) : _m(m), _slot(slot), _gen(gen) {}

    bool IsActive() const;  // not yet completed or killed
    explicit operator bool() const { return IsActive(); }
    // Kills the tween; with complete, it first jumps to its end (callbacks included).
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    void Pause(bool paused = true) const;

    const TweenRef& SetEase(Ease ease) const;
    const TweenRef& SetEase(const AnimationCurve& curve) const;
    const TweenRef& SetEase(std::shared_ptr<const AnimationCurve> curve) const;
    const TweenRef& SetDelay(float seconds) const;
    // loops: the number of cycles, -1 for ever.
    const TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Runs on unscaled time (ignores the time scale).
    const TweenRef& SetUnscaled(bool unscaled = true) const;
    // The end value is an offset from the start value.
    const TweenRef& SetRelative(bool relative = true) const;
    const TweenRef& From(Vec3 start) const;
    const TweenRef& From(float start) const;
    const TweenRef& From(Color start) const;
    const TweenRef& OnStart(std::function<void()> cb) const;
    const TweenRef& OnUpdate(std::function<void()> cb) const;
    const TweenRef& OnComplete(std::function<void()> cb) const;
    const TweenRef& OnKill(std::function<void()> cb) const;

    // Sequences only. A tween put into a sequence is played by it and no longer on its own.
    const TweenRef& Append(const TweenRef& t) const;
    const TweenRef& Join(const TweenRef& t) const;  // starts with the last appended tween
    const TweenRef& Insert(float time, const TweenRef& t) const;
    const TweenRef& Prepend(const TweenRef& t) const;
    const TweenRef& AppendInterval(float seconds) const;
    const TweenRef& PrependInterval(float seconds) const;
    const TweenRef& AppendCallback(std::function<void()> cb) const;
    const TweenRef& InsertCallback(float time, std::function<void()> cb) const;

    // One cycle, without delay; with loops, all cycles (infinite loops: one cycle).
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;

private:
    friend class TweenManager;
    TweenManager* _m = nullptr;
    uint32_t _slot = 0, _gen = 0;
};

// Owns and advances every tween of one engine, in creation order, during the frame's tween phase.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();

    // In a world nobody sees, a tween of scale, rotation or colour that nobody listens to (no
    // callback), or a sequence of only such tweens, jumps to its end at its first update: it
    // changes only the looks, and a turn must not wait for it. Set by the engine
    // (EngineOptions::Looks).
    void SetLooksShown(bool shown) { _looks = shown; }

    TweenRef Move(GameObject* o, Vec3 to, float duration);
    TweenRef MoveX(GameObject* o, float to, float duration);
    TweenRef MoveY(GameObject* o, float to, float duration);
    TweenRef LocalMove(GameObject* o, Vec3 to, float duration);
    TweenRef LocalMoveX(GameObject* o, float to, float duration);
    TweenRef LocalMoveY(GameObject* o, float to, float duration);
    TweenRef Scale(GameObject* o, Vec3 to, float duration);
    TweenRef Scale(GameObject* o, float to, float duration) { return Scale(o, Vec3{to, to, to}, duration); }
    TweenRef Rotate(GameObject* o, float toDegrees, float duration);
    TweenRef LocalRotate(GameObject* o, float toDegrees, float duration);
    TweenRef Color(SpriteRenderer* s, eng::Color to, float duration);
    TweenRef Fade(SpriteRenderer* s, float toAlpha, float duration);
    TweenRef Color(Text* t, eng::Color to, float duration);
    TweenRef Fade(Text* t, float toAlpha, float duration);
    // A float from `from` to `to` handed to `setter`; killed with `target` when one is given.
    TweenRef Float(GameObject* target, float from, float to, float duration, std::function<void(float)> setter);
    TweenRef Sequence(GameObject* target = nullptr);

    // Kills every tween whose target is this object.
    int KillAll(const GameObject* target, bool complete = false);
    void KillEverything();

    void Update(float dt, float unscaledDt);

    size_t ActiveCount() const;
    // True while a tween that will end by itself is playing (infinite loops aside).
    bool AnyFiniteRunning() const;
    uint64_t CreatedCount() const { return _created; }
    // Moves whenever a tween is made, released, starts, ends, is moved by Goto or could call
    // back: a frame in which it stays put did nothing but move started tweens along.
    uint64_t Activity() const { return _activity; }
    // For skipping frames: how many of the coming frames (at most `limit`) would only move
    // started tweens along, none of them starting, ending or calling back; 0 while a tween that
    // cannot say so (a sequence, loops, a float setter, a per-frame callback) is playing.
    int QuietFrames(float dt, float unscaledDt, int limit) const;
    // Plays `n` such frames at once: each tween's clock advances as n updates would advance it,
    // and each moved tween is applied once where the last of them leaves it.
    void SkipQuietFrames(int n, float dt, float unscaledDt);

private:
    friend class TweenRef;
    struct Child {
        uint32_t slot = UINT32_MAX;  // tween, or UINT32_MAX for a callback
        float start = 0;
        std::function<void()> callback;
    };
    // Every field but gen is set back by Reset and Make when a slot is reused: keep them together.
    // What the frame's walk reads of every tween comes first, apart from the callbacks.
    struct Data {
        double elapsed = 0;   // since creation, delay included (own tweens)
        double position = -1; // last applied position after the delay (-1: not yet)
        double end = 0;       // duration - 1e-9: short of it, a moving tween is only moved along
        float delay = 0, duration = 0;
        uint32_t gen = 1;
        // Kept by Refresh from the fields below: `idle` when the walk passes the tween by (not
        // alive, played by a sequence or paused), `moving` when Update only moves it (MovesAlong).
        bool idle = true;
        bool moving = false;
        bool alive = false;
        bool started = false;
        bool paused = false;
        bool unscaled = false;
        bool inSequence = false;
        bool hasTarget = false;
        TweenProp prop = TweenProp::Float;
        Ease ease = Ease::OutQuad;
        int loops = 1;
        ObjRef target;
        float from[4]{}, to[4]{};
        std::shared_ptr<const AnimationCurve> curve;
        void* component = nullptr;
        LoopType loopType = LoopType::Restart;
        bool relative = false;
        bool fromSet = false;
        bool completeFired = false;
        float seqDuration = 0;
        float lastAppendStart = 0;
        std::function<void(float)> setter;
        std::function<void()> onStart, onUpdate, onComplete, onKill;
        std::vector<Child> children;  // sequences
    };

    TweenRef Make(TweenProp prop, GameObject* target, void* component, float duration);
    // A new tween of `prop` heading to `to` (one, three or four floats).
    template <class V>
    TweenRef MakeTo(TweenProp prop, GameObject* target, void* component, float duration, V to);
    static void Reset(Data& d);
    Data* Get(uint32_t slot, uint32_t gen);
    const Data* Get(uint32_t slot, uint32_t gen) const;
    bool TargetAlive(const Data& d) const;
    // A finite tween of a looks property (or a sequence of them) that no callback listens to.
    bool LooksOnly(const Data& d) const;
    // A single-cycle tween that, once started, Update only moves until its end (its fast path).
    static bool MovesOnce(const Data& d) {
        return d.loops == 1 && d.prop != TweenProp::Sequence && d.prop != TweenProp::Float && !d.onUpdate && d.duration > 0;
    }
    static bool MovesAlong(const Data& d) { return d.started && MovesOnce(d); }
    // Sets `idle` and `moving` again after a field they follow changed.
    static void Refresh(Data& d) {
        d.idle = !d.alive || d.inSequence || d.paused;
        d.moving = MovesAlong(d);
    }
    void Capture(Data& d);
    // `o`: the target as resolved by the caller (null for a tween without one).
    void Apply(Data& d, GameObject* o, float progress, int cycle);
    float CycleDuration(const Data& d) const;
    float TotalDuration(const Data& d) const;  // after the delay; infinite: one cycle
    // Moves a tween to `pos` seconds after its delay; returns true when it has reached its end.
    bool Goto(uint32_t slot, double pos);
    void SequenceGoto(Data& d, double prevLocal, double local, int cycle, int prevCycle);
    void Release(uint32_t slot, bool fireKill);
    void AddChild(uint32_t seqSlot, uint32_t gen, const TweenRef& t, float start);

    std::vector<std::unique_ptr<Data>> _slots;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _order;
    bool _needsCompact = false;
    uint64_t _created = 0;
    bool _looks = true;
    uint64_t _activity = 0;
};

}  // namespace eng
