#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace eng {

class Canvas;
class TextInput;
class PointerHandler;

namespace Keys {
inline constexpr int Back = 1;  // Escape on the desktop, the back key on phones
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int F3 = 114;
}  // namespace Keys

enum class InputType { PointerDown, PointerUp, PointerMove, Wheel, Key, Text };

// Positions are logical screen pixels of the reference canvas: origin at the top left, y down.
struct InputEvent {
    InputType Type = InputType::PointerDown;
    Vec2 Position;
    int Button = 0;  // 0 left, 1 right, 2 middle
    float Wheel = 0;
    int Key = 0;
    std::string TextValue;
};

// Queues input until the next frame's input phase, then hands each event to the UI event
// system and, when no UI object took it, to the listeners (the game's input hook).
class Input {
public:
    using Listener = std::function<void(const InputEvent&)>;

    void Push(InputEvent e) { _queue.push_back(std::move(e)); }
    void PointerDown(Vec2 screen, int button = 0) { Push({InputType::PointerDown, screen, button, 0, 0, {}}); }
    void PointerUp(Vec2 screen, int button = 0) { Push({InputType::PointerUp, screen, button, 0, 0, {}}); }
    void PointerMove(Vec2 screen) { Push({InputType::PointerMove, screen, 0, 0, 0, {}}); }
    void Key(int key) { Push({InputType::Key, {}, 0, 0, key, {}}); }
    void TypeText(std::string text) { Push({InputType::Text, {}, 0, 0, 0, std::move(text)}); }
    void BackKey() { Key(Keys::Back); }

    int AddListener(Listener l);
    void RemoveListener(int id);

    Vec2 PointerPosition() const { return _pointer; }
    bool PointerHeld() const { return _held; }
    bool BackPressedThisFrame() const { return _backThisFrame; }
    bool KeyPressedThisFrame(int key) const;

    void SetFocus(TextInput* field);
    TextInput* Focus() const { return _focus; }

    // The input phase of a frame.
    void Dispatch(GameObject* sceneRoot);
    // The topmost UI object that catches the pointer at a canvas point, or null.
    static GameObject* HitTest(GameObject* sceneRoot, Vec2 canvasPoint);
    // The same with the canvases below the root already found, in the order a walk meets them.
    static GameObject* HitTest(GameObject* sceneRoot, Vec2 canvasPoint, const std::vector<Canvas*>& canvases);
    size_t Pending() const { return _queue.size(); }
    // True while the last input phase left something that the next one sets back even without
    // events (a key of this frame, a focus on a destroyed field).
    bool HoldsFrameState() const { return _backThisFrame || !_keysThisFrame.empty() || (_focus && !_focusObj.Alive()); }

private:
    bool DispatchUi(const InputEvent& e, GameObject* sceneRoot);
    void Notify(const InputEvent& e);
    std::vector<InputEvent> _queue;
    std::vector<std::pair<int, Listener>> _listeners;
    std::vector<std::pair<int, Listener>> _notifying;  // the room of the last event's copy
    int _nextId = 1;
    Vec2 _pointer;
    bool _held = false;
    bool _backThisFrame = false;
    std::vector<int> _keysThisFrame;
    ObjRef _pressedObj;       // object whose handler took the pointer down
    PointerHandler* _pressed = nullptr;
    bool _downOnUi = false;
    TextInput* _focus = nullptr;
    ObjRef _focusObj;
};

}  // namespace eng
