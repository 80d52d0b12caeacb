#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace eng {

struct InputEvent;

// Draws a sprite: world objects through the camera, objects under a Canvas on the canvas.
// Within a sorting layer, a higher order draws on top.
class SpriteRenderer final : public Component {
public:
    const Sprite* SpriteRef = nullptr;
    std::string SpriteName;  // kept for tests and for views that name their sprite
    Color Tint = Color::White();
    int SortingLayerId = 0;
    int SortingOrder = 0;
    bool FlipX = false, FlipY = false;
    enum class DrawMode { Simple, Sliced, Tiled } Mode = DrawMode::Simple;
    Vec2 Size{0, 0};  // world size (Sliced/Tiled, or UI images); 0: the sprite's own size
    bool RaycastTarget = false;  // UI images: catch pointer events
    // Visible part of a filled image, 0..1 from the left (progress bars).
    float FillAmount = 1;
    // The image fades in from transparent over this much of its height from its bottom edge
    // (canvas pixels on the interface, world units in the world); 0: no fade. Pictures that
    // meet one above the other blend this way.
    float FadeBottom = 0;

    void SetSprite(const Sprite* sprite) {
        SpriteRef = sprite;
        SpriteName = sprite ? sprite->Name : std::string{};
    }
};

// A text label. Colour tags such as <color=#ff0000>5</color> colour parts of it.
class Text final : public Component {
public:
    std::string Value;
    float FontSize = 36;  // canvas pixels (UI) or world units * 100
    Color Tint = Color::White();
    bool Bold = false;
    enum class Align { Left, Center, Right } Alignment = Align::Center;
    enum class VAlign { Top, Middle, Bottom } VerticalAlignment = VAlign::Middle;
    bool Wrap = false;       // wrap at the width of the object's rectangle
    bool AutoShrink = true;  // shrink the font until the text fits its rectangle
    Color Outline = Color::Clear();
    int SortingLayerId = 0;
    int SortingOrder = 0;
    bool RaycastTarget = false;

    struct Run {
        std::string text;
        Color color;
    };
    // The text split at its colour tags; untagged parts take `Tint`.
    std::vector<Run> Runs() const;
    // The text without tags.
    std::string PlainText() const;
};

// Marks the root of the user interface: its children are laid out in canvas pixels
// (origin at the bottom left, y up) on the reference canvas.
class Canvas final : public Component {
public:
    Vec2 ReferenceSize{1080, 1920};
    // Drawn after the world's "over_gui" layer instead of before it (what must stand over pieces
    // that are shown over the interface, such as a tutorial's finger).
    bool OverWorld = false;

    // The engine keeps a list of its canvases: pointer events look only under them.
    void OnAttach() override;
    void OnDestroy() override;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

// The anchored rectangle of a UI object, relative to its parent's rectangle.
// Setting it moves the object; tweens that move the object afterwards are not undone.
class RectTransform final : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f}, AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 AnchoredPosition{0, 0};
    Vec2 SizeDelta{100, 100};
    // Clip children to this rectangle when drawing and hit-testing (scroll views).
    bool ClipChildren = false;

    Vec2 Size() const;
    // The size within a parent rectangle of size `parentSize` (0, 0 without one).
    Vec2 SizeWithin(Vec2 parentSize) const;
    // The rectangle in the object's own space (the pivot at the origin).
    Rect LocalRect() const;
    // The same for a known size.
    Rect RectOfSize(Vec2 size) const;
    // The rectangle in canvas space (ignores rotation).
    Rect WorldRect() const;
    // Recomputes the object's local position from the anchors; call after changing them.
    void Apply();
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot = {0.5f, 0.5f});
    void SetAnchoredPosition(Vec2 p) { AnchoredPosition = p; Apply(); }
    void SetSize(Vec2 s) { SizeDelta = s; Apply(); }
    bool ContainsWorld(Vec2 canvasPoint) const;

    static const RectTransform* ParentRect(const GameObject* obj);
};

// Something that takes pointer events from the UI event system. The topmost raycast target under
// the pointer receives them; when it has no handler, its nearest ancestor with one does.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(Vec2 /*canvasPos*/) {}
    virtual void OnPointerDrag(Vec2 /*canvasPos*/) {}
    // `inside`: released over the object that was pressed.
    virtual void OnPointerUp(Vec2 /*canvasPos*/, bool /*inside*/) {}
    virtual void OnWheel(float /*amount*/) {}
    virtual bool WantsPointer() const { return true; }
};

using Listener = std::function<void()>;

class Button : public Component, public PointerHandler {
public:
    bool Interactable = true;
    bool Pressed = false;
    // Called when the pressed state changes, so a view can animate it.
    std::function<void(bool pressed)> CbPressedChanged;

    void AddListener(Listener l) { _listeners.push_back(std::move(l)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }
    // Invokes the listeners as a click would.
    void Click();

    void OnPointerDown(Vec2) override;
    void OnPointerUp(Vec2, bool inside) override;
    bool WantsPointer() const override { return Interactable; }

private:
    std::vector<Listener> _listeners;
};

class Toggle : public Component, public PointerHandler {
public:
    bool Interactable = true;
    bool IsOn() const { return _on; }
    // Sets the state and notifies the listeners when it changed (unless silent).
    void SetIsOn(bool on, bool notify = true);
    void AddListener(std::function<void(bool)> l) { _listeners.push_back(std::move(l)); }
    void RemoveAllListeners() { _listeners.clear(); }

    void OnPointerUp(Vec2, bool inside) override;
    bool WantsPointer() const override { return Interactable; }

private:
    bool _on = false;
    std::vector<std::function<void(bool)>> _listeners;
};

// A one-line text field: a click focuses it, typed text and Backspace edit it,
// Enter or a click elsewhere ends the edit.
class TextInput : public Component, public PointerHandler {
public:
    enum class ContentType { Standard, Integer, Decimal } Type = ContentType::Standard;
    int CharacterLimit = 0;  // 0: no limit
    bool Interactable = true;
    std::function<void(const std::string&)> CbValueChanged;
    std::function<void(const std::string&)> CbEndEdit;

    const std::string& Value() const { return _value; }
    void SetValue(std::string v, bool notify = false);
    bool Focused() const { return _focused; }
    void Focus();
    void EndEdit();
    // Keyboard input while focused; returns true when used.
    bool OnText(const std::string& text);
    bool OnKey(int key);

    void OnPointerUp(Vec2, bool inside) override;
    bool WantsPointer() const override { return Interactable; }
    void OnDestroy() override;

private:
    bool Accepts(char c) const;
    std::string _value;
    bool _focused = false;
};

// Stand-in for an animator: triggers and integer parameters, and the animation events that a
// view raises. Clips attached to a trigger raise their events at their times.
class Animator final : public Component {
public:
    struct Clip {
        float Duration = 0;
        std::vector<std::pair<float, std::string>> Events;  // (time, event name)
    };

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasTrigger(const std::string& name) const;  // set and not yet reset
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void AddClip(const std::string& trigger, Clip clip);
    void AddEventListener(std::function<void(const std::string&)> l) { _eventListeners.push_back(std::move(l)); }
    // Raises an animation event at once (views call it; so do tests).
    void RaiseEvent(const std::string& name);

    std::function<void(const std::string&)> CbTrigger;
    std::function<void(const std::string&, int)> CbInteger;
    const std::vector<std::string>& TriggerHistory() const { return _history; }
    bool Playing() const;
    // Back to the state of a new animator with the same clips (a pooled view's next life); the
    // lists keep their room.
    void Restart();

    void Tick(float dt, float unscaledDt) override;
    int QuietTicks(float dt, int limit) const override;
    void SkipTicks(int n, float dt) override;

private:
    struct PlayingClip {
        size_t clip;  // index into _clips
        float time;
        size_t nextEvent;
    };
    // A view has a handful of clips and triggers: short lists searched in order cost less than
    // maps, and every piece and effect that is made builds them anew.
    std::vector<std::pair<std::string, bool>> _triggers;
    std::map<std::string, int> _ints;
    std::vector<std::pair<std::string, Clip>> _clips;
    std::vector<std::function<void(const std::string&)>> _eventListeners;
    std::vector<std::string> _history;
    std::vector<PlayingClip> _playing;
    // A clip without events is only played out: it ends at this game time, with nothing to tick.
    double _quietUntil = 0;
};

// Stand-in for a skeletal-animation runtime: skins, named animations with timed events,
// queued animations and completion callbacks.
struct SkeletonData {
    struct Animation {
        float Duration = 1;
        std::vector<std::pair<float, std::string>> Events;
    };
    std::map<std::string, Animation> Animations;
    std::vector<std::string> Skins;
};

class SkeletonAnimation : public Component {
public:
    std::shared_ptr<const SkeletonData> Data;
    float TimeScale = 1;
    std::function<void(const std::string& eventName)> CbEvent;
    std::function<void(const std::string& animation)> CbComplete;

    // Skin names not in the data are kept anyway (the view may not care); returns whether known.
    bool SetSkin(const std::string& skin);
    const std::string& Skin() const { return _skin; }
    // Replaces what plays now; an unknown animation name plays nothing and returns false.
    bool SetAnimation(const std::string& name, bool loop);
    // Queues an animation after the current one (after `delay` seconds more).
    bool AddAnimation(const std::string& name, bool loop, float delay = 0);
    const std::string& Current() const { return _current; }
    bool IsPlaying() const { return !_current.empty(); }
    float Time() const { return _time; }

    void Tick(float dt, float unscaledDt) override;
    int QuietTicks(float dt, int limit) const override;
    void SkipTicks(int n, float dt) override;

private:
    struct Queued {
        std::string name;
        bool loop;
        float delay;
    };
    std::string _skin;
    std::string _current;
    bool _loop = false;
    float _time = 0;
    std::vector<Queued> _queue;
};

// Stand-in for a particle system: a burst of sprites thrown outwards that fade and fall.
class ParticleBurst : public Component {
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1, size = 0.2f, spin = 0, rotation = 0;
        // The direction (radians) and speed drawn at the emission; the velocity is made from
        // them when the particle first moves.
        float angle = 0, speed = 0;
        bool launched = false;
    };
    const Sprite* SpriteRef = nullptr;
    Color Tint = Color::White();
    int Count = 12;
    float Lifetime = 0.6f;
    float Speed = 4;
    float Gravity = -9;
    float StartSize = 0.25f;
    int SortingLayerId = 0;
    int SortingOrder = 10;
    bool Loop = false;

    // Emits a burst at the object's position; draws from the engine's cosmetic generator,
    // never from the game's seeded one.
    void Play();
    bool Alive() const {
        CatchUp();
        return !_particles.empty();
    }
    // The particles as the frames so far have moved them.
    const std::vector<Particle>& Particles() const {
        CatchUp();
        return _particles;
    }
    void Tick(float dt, float unscaledDt) override;

private:
    // The particles are moved only when somebody looks at them (a renderer does every frame) or
    // when the last of them has run out: a headless game never looks, and effects are many.
    void CatchUp() const;

    mutable std::vector<Particle> _particles;
    mutable float _pending = 0;  // time the particles have not been moved by yet
    mutable float _longest = 0;  // the life the longest-lived particle had left when last moved
};

}  // namespace eng
