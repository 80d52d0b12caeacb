#include "engine/Input.h"

#include <algorithm>

#include "engine/Components.h"
#include "engine/Engine.h"

namespace eng {
namespace {

Vec2 ScreenToCanvas(Vec2 screen, const Canvas* canvas) {
    float h = canvas ? canvas->ReferenceSize.y : 1920;
    return {screen.x, h - screen.y};
}

bool CatchesPointer(const GameObject* o) {
    if (auto* s = o->GetComponent<SpriteRenderer>(); s && s->RaycastTarget) return true;
    if (auto* t = o->GetComponent<Text>(); t && t->RaycastTarget) return true;
    for (const auto& c : o->Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->WantsPointer()) return true;
    return false;
}

// The walk carries down the point in the parent's space and the parent's rectangle size, so each
// object finds both in one step instead of climbing to the root (the same arithmetic as
// RectTransform::ContainsWorld, so the same answers).
struct WalkFrom {
    Vec3 Point;
    Vec2 RectSize;  // (0, 0) when the parent has no rectangle
};

void HitWalk(GameObject* o, bool inUi, WalkFrom from, GameObject*& hit) {
    if (!o->ActiveSelf()) return;
    const RectTransform* own = o->GetComponent<RectTransform>();
    // Without a rectangle an object catches nothing itself, so one without children ends here.
    if (!own && o->Children().empty()) return;
    inUi = inUi || o->GetComponent<Canvas>() != nullptr;
    const WalkFrom here{o->ParentToLocal(from.Point), own ? own->SizeWithin(from.RectSize) : Vec2{0, 0}};
    if (inUi && own) {
        const bool inside = own->RectOfSize(here.RectSize).Contains(here.Point.xy());
        if (inside && CatchesPointer(o)) hit = o;
        if (own->ClipChildren && !inside) return;
    }
    for (GameObject* c : o->Children()) HitWalk(c, inUi, here, hit);
}

void HitWalkFrom(GameObject* o, Vec2 canvasPoint, GameObject*& hit) {
    const Vec3 world{canvasPoint.x, canvasPoint.y, 0};
    const GameObject* parent = o->Parent();
    const RectTransform* parentRect = RectTransform::ParentRect(o);
    HitWalk(o, false, {parent ? parent->InverseTransformPoint(world) : world, parentRect ? parentRect->Size() : Vec2{0, 0}}, hit);
}

// The canvases below `root` (its own included) that a walk of its active objects meets, in the
// order a depth-first walk meets them, into `out`. The engine's list of canvases spares walking
// the whole scene (the board and its effects hold far more objects than the interface). The
// paths and the order are worked out in the thread's scratch lists, which keep their room: a tap
// asks for them once or twice.
void CanvasesInOrder(const GameObject* root, std::vector<Canvas*>& out) {
    struct Entry {
        size_t Begin, End;  // the sibling indices from root down, in `paths`
        Canvas* C;
    };
    thread_local std::vector<Entry> found;
    thread_local std::vector<int> paths;
    found.clear();
    paths.clear();
    for (Canvas* c : root->GetEngine().Canvases()) {
        const size_t begin = paths.size();
        const GameObject* o = c->Owner();
        bool active = true;
        for (; o && o != root; o = o->Parent()) {
            active = active && o->ActiveSelf();
            paths.push_back(o->SiblingIndex());
        }
        if (o != root || !active) {
            paths.resize(begin);
            continue;
        }
        std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(begin), paths.end());
        found.push_back({begin, paths.size(), c});
    }
    auto before = [](const Entry& a, const Entry& b) {
        const auto at = [](size_t i) { return paths.begin() + static_cast<std::ptrdiff_t>(i); };
        return std::lexicographical_compare(at(a.Begin), at(a.End), at(b.Begin), at(b.End));
    };
    // Stable (two canvases of one object stay in the order of its components): an insertion sort
    // of the few canvases a screen has.
    for (size_t i = 1; i < found.size(); ++i)
        for (size_t j = i; j > 0 && before(found[j], found[j - 1]); --j) std::swap(found[j], found[j - 1]);
    out.clear();
    for (const Entry& e : found) out.push_back(e.C);
}

std::vector<Canvas*> CanvasesInOrder(const GameObject* root) {
    std::vector<Canvas*> out;
    CanvasesInOrder(root, out);
    return out;
}

PointerHandler* HandlerOf(GameObject* hit, GameObject** owner) {
    for (GameObject* o = hit; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->WantsPointer()) {
                *owner = o;
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace

int Input::AddListener(Listener l) {
    _listeners.emplace_back(_nextId, std::move(l));
    return _nextId++;
}

void Input::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& p) { return p.first == id; });
}

bool Input::KeyPressedThisFrame(int key) const {
    return std::find(_keysThisFrame.begin(), _keysThisFrame.end(), key) != _keysThisFrame.end();
}

void Input::SetFocus(TextInput* field) {
    if (_focus && _focus != field && _focusObj.Alive()) {
        TextInput* old = _focus;
        _focus = nullptr;
        old->EndEdit();
    }
    _focus = field;
    _focusObj = field ? field->Owner()->Ref() : ObjRef{};
}

GameObject* Input::HitTest(GameObject* sceneRoot, Vec2 canvasPoint) { return HitTest(sceneRoot, canvasPoint, CanvasesInOrder(sceneRoot)); }

GameObject* Input::HitTest(GameObject* sceneRoot, Vec2 canvasPoint, const std::vector<Canvas*>& canvases) {
    GameObject* hit = nullptr;
    if (!sceneRoot->ActiveSelf()) return nullptr;
    // Only objects under a canvas take pointers, and objects outside them only prune by being
    // inactive: walking each outermost canvas in scene order finds what a walk of the whole
    // scene would.
    auto ownsCanvas = [&canvases](const GameObject* o) {
        return std::any_of(canvases.begin(), canvases.end(), [o](const Canvas* c) { return c->Owner() == o; });
    };
    if (ownsCanvas(sceneRoot)) {
        HitWalkFrom(sceneRoot, canvasPoint, hit);
        return hit;
    }
    const GameObject* walked = nullptr;
    for (const Canvas* c : canvases) {
        GameObject* o = c->Owner();
        if (o == walked) continue;
        bool nested = false;
        for (const GameObject* a = o->Parent(); a && a != sceneRoot && !nested; a = a->Parent()) nested = ownsCanvas(a);
        if (nested) continue;
        HitWalkFrom(o, canvasPoint, hit);
        walked = o;
    }
    return hit;
}

void Input::Notify(const InputEvent& e) {
    // The listeners as they stand now: one added or removed by a listener takes effect from the
    // next event. The copy is made into the room of the last one (a listener's own event gets a
    // room of its own).
    std::vector<std::pair<int, Listener>> listeners;
    listeners.swap(_notifying);
    listeners = _listeners;
    for (auto& [id, l] : listeners)
        if (l) l(e);
    listeners.clear();
    _notifying.swap(listeners);
}

bool Input::DispatchUi(const InputEvent& e, GameObject* sceneRoot) {
    // The canvases are looked up once for the event, and only for an event that needs them: the
    // first one's reference height turns the screen point into a canvas point. The list is one
    // the thread keeps for it (an event that a handler sets off takes another).
    thread_local std::vector<std::vector<Canvas*>> spareLists;
    std::vector<Canvas*> list;
    if (!spareLists.empty()) {
        list.swap(spareLists.back());
        spareLists.pop_back();
    }
    struct GiveBack {
        std::vector<Canvas*>& List;
        ~GiveBack() {
            List.clear();
            spareLists.push_back(std::move(List));
        }
    } giveBack{list};
    bool found = false;
    auto canvases = [&]() -> const std::vector<Canvas*>& {
        if (!found) {
            CanvasesInOrder(sceneRoot, list);
            found = true;
        }
        return list;
    };
    auto point = [&] { return ScreenToCanvas(e.Position, canvases().empty() ? nullptr : canvases().front()); };
    switch (e.Type) {
        case InputType::PointerDown: {
            const Vec2 p = point();
            GameObject* hit = !canvases().empty() ? HitTest(sceneRoot, p, canvases()) : nullptr;
            if (_focus && _focusObj.Alive() && (!hit || !hit->IsDescendantOf(_focus->Owner()))) _focus->EndEdit();
            _pressed = nullptr;
            _pressedObj = {};
            _downOnUi = hit != nullptr;
            if (!hit) return false;
            GameObject* owner = nullptr;
            if (PointerHandler* h = HandlerOf(hit, &owner)) {
                _pressed = h;
                _pressedObj = owner->Ref();
                h->OnPointerDown(p);
            }
            return true;
        }
        case InputType::PointerMove:
            if (_pressed && _pressedObj.Alive()) {
                _pressed->OnPointerDrag(point());
                return true;
            }
            return _downOnUi && _held;
        case InputType::PointerUp: {
            bool wasUi = _downOnUi;
            _downOnUi = false;
            if (_pressed && _pressedObj.Alive()) {
                const Vec2 p = point();
                GameObject* hit = HitTest(sceneRoot, p, canvases());
                bool inside = hit && hit->IsDescendantOf(_pressedObj.Get());
                PointerHandler* h = _pressed;
                _pressed = nullptr;
                h->OnPointerUp(p, inside);
            }
            _pressed = nullptr;
            _pressedObj = {};
            return wasUi;
        }
        case InputType::Wheel: {
            GameObject* hit = !canvases().empty() ? HitTest(sceneRoot, point(), canvases()) : nullptr;
            if (!hit) return false;
            GameObject* owner = nullptr;
            if (PointerHandler* h = HandlerOf(hit, &owner)) h->OnWheel(e.Wheel);
            return true;
        }
        case InputType::Text:
            return _focus && _focusObj.Alive() && _focus->OnText(e.TextValue);
        case InputType::Key:
            return _focus && _focusObj.Alive() && _focus->OnKey(e.Key);
    }
    return false;
}

void Input::Dispatch(GameObject* sceneRoot) {
    _backThisFrame = false;
    _keysThisFrame.clear();
    if (_focus && !_focusObj.Alive()) _focus = nullptr;
    std::vector<InputEvent> events;
    events.swap(_queue);
    // The queue's room goes back to it for the next frame, unless an event queued meanwhile holds it.
    struct GiveBack {
        std::vector<InputEvent>& Events;
        std::vector<InputEvent>& Queue;
        ~GiveBack() {
            if (!Queue.empty()) return;
            Events.clear();
            Queue.swap(Events);
        }
    } giveBack{events, _queue};
    for (const InputEvent& e : events) {
        if (e.Type == InputType::PointerDown || e.Type == InputType::PointerUp || e.Type == InputType::PointerMove ||
            e.Type == InputType::Wheel)
            _pointer = e.Position;
        if (e.Type == InputType::PointerDown) _held = true;
        if (e.Type == InputType::PointerUp) _held = false;
        if (e.Type == InputType::Key) {
            _keysThisFrame.push_back(e.Key);
            if (e.Key == Keys::Back || e.Key == Keys::Escape) _backThisFrame = !_focus;
        }
        if (!DispatchUi(e, sceneRoot)) Notify(e);
    }
}

}  // namespace eng
