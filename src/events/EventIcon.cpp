/*
 * Builds an event icon from its template, stacks it with the others in its panel and switches it
 * between a countdown look and a ready look. Create looks up the template's parts by path, and a
 * missing text, picture or button is tolerated by the methods that use it. The panel is laid out
 * again whenever an icon is created or removed. A tap goes from the button through OnClick to the
 * callback last given to Listen.
 */
#include "events/EventIcon.h"

#include "engine/Engine.h"
#include "presentation/Prefabs.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {
constexpr float kIconStep = 230;  // canvas pixels from one icon to the next

// Gives null when either the object or its component is missing.
template <class T>
T* Part(eng::GameObject* root, const char* path) {
    eng::GameObject* o = root->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

EventIcon* EventIcon::Create(const std::string& id, eng::GameObject* parent) {
    eng::GameObject* root = Prefabs::UiEventIcon(id, parent);
    auto* icon = root->AddComponent<EventIcon>();
    icon->Counter = Part<eng::Text>(root, "Badge/Counter");
    icon->Timer = Part<eng::Text>(root, "Timer/Text");
    icon->Icon = Part<eng::SpriteRenderer>(root, "Btn/Icon");
    if (icon->Icon) icon->IconImg = icon->Icon->SpriteName;
    if (eng::GameObject* btn = root->Find("Btn")) {
        icon->Btn = btn->GetComponent<ui::UiButton>();
        // A template may have a plain "Btn" object; it gets a button here, with its own sprite as
        // the face.
        if (!icon->Btn) {
            icon->Btn = btn->AddComponent<ui::UiButton>();
            icon->Btn->Face = btn->GetComponent<eng::SpriteRenderer>();
        }
    }
    for (const char* name : {"Ready", "ReadyTag"})
        if (eng::GameObject* ready = root->Find(name)) icon->OnReadyVisible.push_back(ready);
    if (eng::GameObject* timer = root->Find("Timer")) icon->OnReadyInvisible.push_back(timer);
    // Set directly because _ready starts as false, so SetReady(false) would return without
    // touching these objects.
    for (eng::GameObject* o : icon->OnReadyVisible) o->SetActive(false);
    for (eng::GameObject* o : icon->OnReadyInvisible) o->SetActive(true);
    icon->CounterText({});
    // Runs after AddComponent, since LayoutPanel places just the children that carry an EventIcon.
    LayoutPanel(parent);
    return icon;
}

void EventIcon::LayoutPanel(eng::GameObject* panel) {
    if (!panel) return;
    // For a panel 1000 high the icons land at 390, 160 and -70.
    const float top = ui::RectOf(panel)->Size().y / 2 - 110;
    int n = 0;
    for (eng::GameObject* child : panel->Children()) {
        // Remove relies on this test: a destroyed icon still listed as a child takes no slot.
        // Other children leave no gap either, as n counts icons alone.
        if (!child->Alive() || !child->GetComponent<EventIcon>()) continue;
        ui::RectOf(child)->SetAnchoredPosition({0, top - n * kIconStep});
        ++n;
    }
}

void EventIcon::TimerText(const std::string& text) {
    if (Timer) Timer->Value = text;
}

void EventIcon::CounterText(const std::string& text) {
    if (!Counter) return;
    Counter->Value = text;
    // An icon without a count (the offers) shows no empty badge.
    if (eng::GameObject* badge = Counter->Owner()->Parent()) badge->SetActive(!text.empty());
}

void EventIcon::SetIcon(const std::string& sprite) {
    if (!Icon || sprite.empty() || sprite == IconImg) return;
    IconImg = sprite;
    ui::SetImage(Icon, sprite);
}

void EventIcon::Listen(std::function<void()> callback) {
    _callback = std::move(callback);
    if (!Btn) return;
    // Without this a second Listen would add another handler, and one tap would run the callback
    // twice.
    Btn->RemoveAllListeners();
    Btn->OnClick([this] { OnClick(); });
}

void EventIcon::OnClick() {
    // A copy: the callback may remove this icon.
    if (auto cb = _callback) cb();
}

void EventIcon::SetReady(bool ready) {
    // Repeated calls with the same state must not restart the pulse.
    if (_ready == ready) return;
    _ready = ready;
    for (eng::GameObject* o : OnReadyVisible) o->SetActive(ready);
    for (eng::GameObject* o : OnReadyInvisible) o->SetActive(!ready);
    Pulse(ready);
}

// A waiting reward breathes, so the eye finds it on the map.
void EventIcon::Pulse(bool on) {
    _pulse.Kill();
    eng::GameObject* target = Icon ? Icon->Owner() : Owner();
    // A pulse killed halfway would otherwise leave the icon slightly enlarged.
    target->LocalScale = eng::Vec3::One();
    if (on) _pulse = GetEngine().Tweens().Scale(target, 1.08f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void EventIcon::Remove() {
    eng::GameObject* root = Owner();
    // Fetched before Destroy, because LayoutPanel needs the panel once the icon is gone.
    eng::GameObject* panel = root->Parent();
    root->Destroy();
    LayoutPanel(panel);
}

}  // namespace m2
