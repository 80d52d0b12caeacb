/*
 * Holds the working parts of the UI and animation components: text runs, anchored layout, pointer
 * and key input, clips, skeleton playback and particles. Layout flows from parent to child, while
 * input arrives through the pointer and key handlers and leaves through callbacks. Components that
 * need frames add themselves to the engine's tickers and take themselves off once a tick finds
 * nothing left to play. Callbacks may change or destroy what called them, so listener lists are
 * copied before the calls and the ticking animations check that their owner is still alive after
 * each one.
 */
#include "engine/Components.h"

#include <algorithm>

#include "engine/Engine.h"

namespace eng {

// Splits the value at its colour tags. Text gathers in `cur` and is flushed with the top colour
// before the stack changes, so "a<color=X>b</color>c" gives a in Tint, b in X and c in Tint again.
std::vector<Text::Run> Text::Runs() const {
    std::vector<Run> runs;
    std::vector<Color> stack{Tint};
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    for (size_t i = 0; i < Value.size();) {
        if (Value.compare(i, 7, "<color=") == 0) {
            size_t end = Value.find('>', i);
            // A tag without its '>' is not a tag: it falls through and is shown letter by letter.
            if (end != std::string::npos) {
                flush();
                std::string spec = Value.substr(i + 7, end - i - 7);
                Color c = Color::FromHex(spec.c_str());
                // The tag's alpha is scaled by the text's own, so fading Tint fades the coloured
                // parts too.
                c.a *= Tint.a;
                stack.push_back(c);
                i = end + 1;
                continue;
            }
        } else if (Value.compare(i, 8, "</color>") == 0) {
            flush();
            // The base colour stays at the bottom: a surplus closing tag is swallowed, and flush
            // still has a colour to read.
            if (stack.size() > 1) stack.pop_back();
            i += 8;
            continue;
        }
        cur += Value[i++];
    }
    flush();
    return runs;
}

std::string Text::PlainText() const {
    std::string s;
    for (const auto& r : Runs()) s += r.text;
    return s;
}

const RectTransform* RectTransform::ParentRect(const GameObject* obj) {
    return obj && obj->Parent() ? obj->Parent()->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::Size() const {
    const RectTransform* p = ParentRect(Owner());
    // Sizes resolve up the parent chain on each call. Without a parent rectangle the anchors add
    // nothing and the size is SizeDelta.
    return SizeWithin(p ? p->Size() : Vec2{0, 0});
}

Vec2 RectTransform::SizeWithin(Vec2 ps) const {
    // The anchors take a share of the parent and SizeDelta adds to it: in a parent 1080 wide,
    // anchors 0 to 1 with -20 give 1060, while equal anchors give SizeDelta alone.
    return {ps.x * (AnchorMax.x - AnchorMin.x) + SizeDelta.x, ps.y * (AnchorMax.y - AnchorMin.y) + SizeDelta.y};
}

Rect RectTransform::LocalRect() const { return RectOfSize(Size()); }

// The pivot is the local origin, so a width of 100 with pivot 0.5 starts at -50.
Rect RectTransform::RectOfSize(Vec2 s) const { return {-Pivot.x * s.x, -Pivot.y * s.y, s.x, s.y}; }

void RectTransform::Apply() {
    const RectTransform* p = ParentRect(Owner());
    Rect pr = p ? p->LocalRect() : Rect{};
    float ax0 = pr.x + pr.w * AnchorMin.x, ax1 = pr.x + pr.w * AnchorMax.x;
    float ay0 = pr.y + pr.h * AnchorMin.y, ay1 = pr.y + pr.h * AnchorMax.y;
    // Places the pivot between the two anchor lines. In a parent 200 wide with a centred pivot,
    // both anchors at 1 and an offset of -30 give 100 - 30 = 70. Changing the fields moves nothing
    // until Apply runs.
    Owner()->LocalPosition.x = ax0 + (ax1 - ax0) * Pivot.x + AnchoredPosition.x;
    Owner()->LocalPosition.y = ay0 + (ay1 - ay0) * Pivot.y + AnchoredPosition.y;
    // Children anchored to this rectangle follow its new size.
    for (GameObject* child : Owner()->Children())
        if (auto* rt = child->GetComponent<RectTransform>()) rt->Apply();
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot) {
    AnchorMin = anchorMin;
    AnchorMax = anchorMax;
    AnchoredPosition = anchoredPosition;
    SizeDelta = sizeDelta;
    Pivot = pivot;
    Apply();
}

Rect RectTransform::WorldRect() const {
    Rect l = LocalRect();
    // Two opposite corners are transformed; taking the minimum and the absolute difference keeps
    // the size positive when the object is mirrored.
    Vec3 a = Owner()->TransformPoint({l.x, l.y, 0});
    Vec3 b = Owner()->TransformPoint({l.x + l.w, l.y + l.h, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void Canvas::OnAttach() { GetEngine().AddCanvas(this); }
void Canvas::OnDestroy() { GetEngine().RemoveCanvas(this); }

bool RectTransform::ContainsWorld(Vec2 canvasPoint) const {
    Vec3 local = Owner()->InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0});
    return LocalRect().Contains(local.xy());
}

void Button::Click() {
    if (!Interactable) return;
    // A listener may clear or replace the listeners; call the ones present at the click.
    auto listeners = _listeners;
    for (auto& l : listeners)
        if (l) l();
}

void Button::OnPointerDown(Vec2) {
    if (!Interactable) return;
    Pressed = true;
    if (CbPressedChanged) CbPressedChanged(true);
}

void Button::OnPointerUp(Vec2, bool inside) {
    // A click needs a press that began on this button and a release inside it. The pressed state
    // is cleared and reported before Click, so listeners see the button already up.
    bool was = Pressed;
    Pressed = false;
    if (was && CbPressedChanged) CbPressedChanged(false);
    if (was && inside) Click();
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the present value again tells nobody, which also ends the loop when a listener sets
    // the toggle to the value it was just given.
    if (_on == on) return;
    _on = on;
    if (!notify) return;
    auto listeners = _listeners;
    for (auto& l : listeners)
        if (l) l(on);
}

void Toggle::OnPointerUp(Vec2, bool inside) {
    if (Interactable && inside) SetIsOn(!_on);
}

bool TextInput::Accepts(char c) const {
    switch (Type) {
        // Bytes with the top bit set are parts of UTF-8 characters and are let through one by one.
        case ContentType::Standard: return static_cast<unsigned char>(c) >= 32 || (c & 0x80);
        case ContentType::Integer: return (c >= '0' && c <= '9') || (c == '-' && _value.empty());
        case ContentType::Decimal:
            return (c >= '0' && c <= '9') || (c == '-' && _value.empty()) ||
                   (c == '.' && _value.find('.') == std::string::npos);
    }
    return false;
}

void TextInput::SetValue(std::string v, bool notify) {
    // Values set from code pass neither Accepts nor CharacterLimit; those apply to typed text.
    _value = std::move(v);
    if (notify && CbValueChanged) CbValueChanged(_value);
}

void TextInput::Focus() {
    if (!Interactable || _focused) return;
    _focused = true;
    GetEngine().Input().SetFocus(this);
}

void TextInput::EndEdit() {
    if (!_focused) return;
    // Cleared before the calls below, so a nested EndEdit returns at once and the end is reported
    // once.
    _focused = false;
    GetEngine().Input().SetFocus(nullptr);
    if (CbEndEdit) CbEndEdit(_value);
}

bool TextInput::OnText(const std::string& text) {
    if (!_focused) return false;
    bool changed = false;
    for (char c : text) {
        // The limit counts bytes, and zero or less means no limit.
        if (CharacterLimit > 0 && static_cast<int>(_value.size()) >= CharacterLimit) break;
        if (!Accepts(c)) continue;
        _value += c;
        changed = true;
    }
    if (changed && CbValueChanged) CbValueChanged(_value);
    return true;
}

bool TextInput::OnKey(int key) {
    if (!_focused) return false;
    if (key == Keys::Backspace) {
        if (!_value.empty()) {
            // Drop a whole UTF-8 character.
            size_t n = _value.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(_value[n]) & 0xC0) == 0x80) --n;
            // Continuation bytes have the form 10xxxxxx; n now stands on the character's first
            // byte.
            _value.erase(n);
            if (CbValueChanged) CbValueChanged(_value);
        }
        return true;
    }
    if (key == Keys::Enter || key == Keys::Escape) {
        EndEdit();
        return true;
    }
    return false;
}

void TextInput::OnPointerUp(Vec2, bool inside) {
    if (inside) Focus();
}

void TextInput::OnDestroy() {
    // The input must not keep pointing at a destroyed field. CbEndEdit is not called on this path.
    if (_focused) GetEngine().Input().SetFocus(nullptr);
}

void Animator::AddClip(const std::string& trigger, Clip clip) {
    for (auto& [name, c] : _clips)
        if (name == trigger) {
            // Replaced in place, because playing clips refer to their clip by its index in this
            // list.
            c = std::move(clip);
            return;
        }
    // Views add their handful of clips one after another as they are built.
    if (_clips.empty()) _clips.reserve(8);
    _clips.emplace_back(trigger, std::move(clip));
}

void Animator::SetTrigger(const std::string& name) {
    bool found = false;
    for (auto& [n, set] : _triggers)
        if (n == name) {
            set = found = true;
            break;
        }
    if (!found) {
        // A view hears a few signals in its life: room for them at the first.
        if (_triggers.empty()) {
            _triggers.reserve(4);
            _history.reserve(4);
            _playing.reserve(2);
        }
        _triggers.emplace_back(name, true);
    }
    // The history keeps repeats, unlike the trigger list, which holds one entry for each name.
    _history.push_back(name);
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].first == name) {
            const Clip& clip = _clips[i].second;
            // A clip without events only pushes a deadline. One of 0.5 s started at time 10 sets
            // 10.5, and another of 0.3 s started at 10.1 leaves it there, since the later end
            // wins.
            if (clip.Events.empty()) {
                // Pieces play one on every landing: most clips raise nothing and need no frames.
                _quietUntil = std::max(_quietUntil, GetEngine().Time() + clip.Duration);
            } else {
                // A clip triggered again while it runs gets a second entry with its own time and
                // event position.
                _playing.push_back({i, 0, 0});
                GetEngine().AddTicker(this);
            }
            break;
        }
    // Comes last, so a listener already finds the trigger set and the clip counted as playing.
    if (CbTrigger) CbTrigger(name);
}

void Animator::ResetTrigger(const std::string& name) {
    for (auto& [n, set] : _triggers)
        if (n == name) {
            set = false;
            return;
        }
    _triggers.emplace_back(name, false);
}

bool Animator::HasTrigger(const std::string& name) const {
    for (const auto& [n, set] : _triggers)
        if (n == name) return set;
    return false;
}

void Animator::SetInteger(const std::string& name, int value) {
    _ints[name] = value;
    if (CbInteger) CbInteger(name, value);
}

int Animator::GetInteger(const std::string& name) const {
    auto it = _ints.find(name);
    return it == _ints.end() ? 0 : it->second;
}

void Animator::RaiseEvent(const std::string& name) {
    auto listeners = _eventListeners;
    for (auto& l : listeners)
        if (l) l(name);
}

// Returns the animator to its state before any signal but keeps the clips. A ticker still
// registered takes itself off at its next Tick, which finds nothing playing.
void Animator::Restart() {
    CbTrigger = nullptr;
    CbInteger = nullptr;
    _triggers.clear();
    _ints.clear();
    _eventListeners.clear();
    _history.clear();
    _playing.clear();
    _quietUntil = 0;
}

bool Animator::Playing() const { return !_playing.empty() || GetEngine().Time() < _quietUntil; }

void Animator::Tick(float dt, float) {
    // Events may destroy the view or set off further clips; keep what is needed on the stack and
    // reach the playing clip by its place, which a new clip does not move.
    ObjRef self = Owner()->Ref();
    for (size_t i = 0; i < _playing.size();) {
        _playing[i].time += dt;
        // One step may pass several events: with events at 0.1 and 0.2, a step of 0.25 raises
        // both. The loop stops at the first later one, so a clip's events must be listed in time
        // order.
        for (;;) {
            const PlayingClip& p = _playing[i];
            const auto& events = _clips[p.clip].second.Events;
            if (p.nextEvent >= events.size() || events[p.nextEvent].first > p.time) break;
            // The name is copied and the position advanced before the call, because a listener can
            // start a clip and so move the entries of _playing.
            std::string ev = events[_playing[i].nextEvent++].second;
            RaiseEvent(ev);
            if (!self.Alive()) return;
        }
        const PlayingClip& p = _playing[i];
        const Clip& clip = _clips[p.clip].second;
        // A clip ends once its duration has passed and its events are all raised, so an event
        // placed after the duration still fires. After an erase, i already points at the next
        // clip.
        if (p.time >= clip.Duration && p.nextEvent >= clip.Events.size()) _playing.erase(_playing.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    if (_playing.empty()) GetEngine().RemoveTicker(this);
}

// Counts the coming ticks that would raise and end nothing, up to `limit`. With dt 0.25 and the
// next event at 1.0, a clip at time 0 allows 3. Each clip is bounded by the result so far, which
// leaves the smallest count.
int Animator::QuietTicks(float dt, int limit) const {
    // A tick is quiet while no clip reaches its next event or its end.
    int quiet = limit;
    for (const PlayingClip& p : _playing) {
        const Clip& clip = _clips[p.clip].second;
        const float next = p.nextEvent < clip.Events.size() ? clip.Events[p.nextEvent].first : clip.Duration;
        float t = p.time;
        int n = 0;
        while (n < quiet) {
            t += dt;
            if (t >= next) break;
            ++n;
        }
        quiet = n;
    }
    return quiet;
}

// Adds dt step by step, as Tick does, so the float rounding matches; n * dt could differ slightly.
// No events are raised here, so n must not exceed what QuietTicks returned for the same dt.
void Animator::SkipTicks(int n, float dt) {
    for (PlayingClip& p : _playing)
        for (int i = 0; i < n; ++i) p.time += dt;
}

bool SkeletonAnimation::SetSkin(const std::string& skin) {
    // The name is kept even when the result is false.
    _skin = skin;
    if (!Data) return false;
    return std::find(Data->Skins.begin(), Data->Skins.end(), skin) != Data->Skins.end();
}

bool SkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
    // The queue is dropped even for an unknown name, which also stops the current animation.
    _queue.clear();
    if (!Data || !Data->Animations.count(name)) {
        _current.clear();
        return false;
    }
    _current = name;
    _loop = loop;
    _time = 0;
    GetEngine().AddTicker(this);
    return true;
}

bool SkeletonAnimation::AddAnimation(const std::string& name, bool loop, float delay) {
    if (!Data || !Data->Animations.count(name)) return false;
    if (_current.empty()) {
        _current = name;
        _loop = loop;
        // A delay is kept as negative time: -0.5 has to climb to 0 before the animation begins. A
        // queued entry gets its delay when its turn comes.
        _time = -delay;
        GetEngine().AddTicker(this);
    } else {
        _queue.push_back({name, loop, delay});
    }
    return true;
}

int SkeletonAnimation::QuietTicks(float dt, int limit) const {
    if (_current.empty() || !Data) return 0;
    const auto it = Data->Animations.find(_current);
    if (it == Data->Animations.end()) return 0;
    const auto& anim = it->second;
    float t = _time;
    for (int n = 0; n < limit; ++n) {
        const float prev = t;
        t += dt * TimeScale;
        // The tick that would reach the end is not quiet, since Tick must then loop, take the
        // queue or stop.
        if (t >= anim.Duration) return n;
        for (const auto& [at, ev] : anim.Events)
            if ((at > prev && at <= t) || (at == 0 && prev < 0 && t >= 0)) return n;
    }
    return limit;
}

void SkeletonAnimation::SkipTicks(int n, float dt) {
    for (int i = 0; i < n; ++i) _time += dt * TimeScale;
}

void SkeletonAnimation::Tick(float dt, float) {
    if (_current.empty() || !Data) {
        GetEngine().RemoveTicker(this);
        return;
    }
    ObjRef self = Owner()->Ref();
    float prev = _time;
    _time += dt * TimeScale;
    const auto& anim = Data->Animations.at(_current);
    for (const auto& [t, ev] : anim.Events) {
        // The step covers times after prev up to and including _time, so an event right on a
        // step's edge is raised in one tick and not again in the next.
        if (t > prev && t <= _time) {
            if (CbEvent) CbEvent(ev);
            if (!self.Alive()) return;
        } else if (t == 0 && prev < 0 && _time >= 0) {
            if (CbEvent) CbEvent(ev);
            if (!self.Alive()) return;
        }
    }
    if (_time >= anim.Duration) {
        // The name is copied and the next state set before CbComplete, so an animation started by
        // the callback is not overwritten afterwards.
        std::string done = _current;
        if (_loop) {
            // The overshoot carries over: at 1.1 of a 1.0 loop the next round starts at 0.1. While
            // _loop is set, queued animations wait.
            _time -= anim.Duration;
        } else if (!_queue.empty()) {
            Queued q = _queue.front();
            _queue.erase(_queue.begin());
            _current = q.name;
            _loop = q.loop;
            _time = -q.delay;
        } else {
            _current.clear();
        }
        if (CbComplete) CbComplete(done);
        if (!self.Alive()) return;
        // Checked after the callback, which may have started another animation that still needs
        // the ticker.
        if (_current.empty()) GetEngine().RemoveTicker(this);
    }
}

void ParticleBurst::Play() {
    // Settles the time owed by particles already in flight; otherwise the new ones would be aged
    // by it as well.
    CatchUp();
    Random& r = GetEngine().CosmeticRandom();
    Vec3 origin = Owner()->Position();
    // A negative Count reserves nothing extra and launches nothing.
    _particles.reserve(_particles.size() + static_cast<size_t>(std::max(Count, 0)));
    for (int i = 0; i < Count; ++i) {
        float angle = r.Range(0.0f, 2 * kPi);
        float speed = Speed * r.Range(0.4f, 1.0f);
        Particle p;
        p.position = origin;
        p.velocity = {0, Speed * 0.3f, 0};
        // The angle and speed are only stored here; their share of the velocity is worked out when
        // the particle is first moved.
        p.angle = angle;
        p.speed = speed;
        p.life = Lifetime * r.Range(0.7f, 1.0f);
        p.size = StartSize * r.Range(0.6f, 1.2f);
        p.spin = r.Range(-360.0f, 360.0f);
        _particles.push_back(p);
        _longest = std::max(_longest, p.life);
    }
    GetEngine().AddTicker(this);
}

// Brings the particles up to date in one step covering all time gathered by Tick. It is const
// because it only settles mutable state that is already due.
void ParticleBurst::CatchUp() const {
    if (_pending <= 0) return;
    const float dt = _pending;
    _pending = 0;
    // Rebuilt below as the longest life still left, because _pending starts again from zero.
    _longest = 0;
    for (auto& p : _particles) {
        if (!p.launched) {
            p.launched = true;
            p.velocity += Vec3{std::cos(p.angle) * p.speed, std::sin(p.angle) * p.speed, 0};
        }
        p.age += dt;
        p.velocity.y += Gravity * dt;
        // Uses the velocity already changed by gravity, so the path depends somewhat on how often
        // CatchUp runs.
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        _longest = std::max(_longest, p.life - p.age);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleBurst::Tick(float dt, float) {
    _pending += dt;
    if (_pending < _longest) return;
    // Every particle has run out: none needs moving first.
    _particles.clear();
    _pending = 0;
    _longest = 0;
    // A looping burst stays on the ticker list and launches anew with no time pending.
    if (Loop) Play();
    else GetEngine().RemoveTicker(this);
}

}  // namespace eng
