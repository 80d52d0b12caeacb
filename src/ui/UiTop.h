#pragma once
#include <functional>
#include <string>

#include "engine/Components.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;

// The top bar: the coin counter with its add button and the heart display (count, time to the
// next heart or "full", the infinite marker) with its add button.
class UiTop : public eng::Component {
public:
    // Canvas pixels: the bar's height and its gap below the screen's top edge.
    static constexpr float kHeight = 150, kGap = 20;
    eng::Text* CoinsText = nullptr;
    UiButton* AddCoinsBtn = nullptr;
    eng::Text* HeartsText = nullptr;
    eng::Text* HeartsTime = nullptr;
    eng::GameObject* InfiniteMarker = nullptr;
    UiButton* AddHeartsBtn = nullptr;

    // The heart display subscribes on entering and leaves on exit (the heart controller is the
    // application's); set by the application.
    std::function<void()> CbSubscribeHearts;
    std::function<void()> CbUnsubscribeHearts;

    void Build();
    // The coin counter follows every change of "coins", shown or not.
    void Init(Config& config);
    void OnEnter();
    void OnExit();
    // What the heart controller publishes: count, time text, infinite hearts running.
    void UpdateHearts(const std::string& count, const std::string& time, bool infinite);
    void SetCoins(int coins);

private:
    Config* _config = nullptr;
};

}  // namespace m2::ui
