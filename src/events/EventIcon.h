#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Tween.h"

namespace m2 {
namespace ui {
class UiButton;
}

// An event's icon in a side panel of the map: a picture, a counter, a countdown and a ready look,
// made from the view template registered under the event's id. A tap calls what the event asked.
class EventIcon : public eng::Component {
public:
    eng::Text* Counter = nullptr;
    eng::Text* Timer = nullptr;
    ui::UiButton* Btn = nullptr;
    eng::SpriteRenderer* Icon = nullptr;
    std::string IconImg;
    std::vector<eng::GameObject*> OnReadyVisible;
    std::vector<eng::GameObject*> OnReadyInvisible;

    // The icon of `id` under `parent`, laid out with the panel's other icons. Raises
    // "EventIcon [<id>] is not found" when no template has that id.
    static EventIcon* Create(const std::string& id, eng::GameObject* parent);
    // Stacks a panel's icons from its top down, in creation order.
    static void LayoutPanel(eng::GameObject* panel);

    void TimerText(const std::string& text);
    void CounterText(const std::string& text);
    void SetIcon(const std::string& sprite);
    // Replaces whatever a tap did before.
    void Listen(std::function<void()> callback);
    void SetReady(bool ready);
    bool Ready() const { return _ready; }
    // Takes the icon out of its panel and destroys it.
    void Remove();

private:
    void OnClick();
    void Pulse(bool on);
    eng::TweenRef _pulse;
    std::function<void()> _callback;
    bool _ready = false;
};

}  // namespace m2
