#pragma once
#include <functional>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2::ui {

class UiButton;

// The bottom bar: shop, home and settings buttons under a sliding highlight, and the curtain
// that covers a change of screen.
class UiBottom : public eng::Component {
public:
    static constexpr int kShop = 0, kHome = 1, kSettings = 2;
    static constexpr float kSpacing = 340;  // canvas pixels between the buttons' centres
    static constexpr float kHeight = 200;   // the bar's, in canvas pixels

    std::vector<UiButton*> Buttons;  // shop, home, settings
    int CurIndex = kHome;
    eng::GameObject* ActiveBg = nullptr;
    // The curtain is a sibling of the bar (hiding the bar mid-change must not cut it short).
    eng::GameObject* BlackBg = nullptr;
    bool ScaleTween = true;
    bool DoAnimation = false;

    // Where the three buttons lead; set by the application.
    std::function<void()> OnShopClick, OnHomeClick, OnSettingsClick;

    void Build(eng::GameObject* curtainParent);
    void Init();
    // A move to the button at `index`: nothing when it is the open one; otherwise the highlight
    // slides, the buttons scale, and `cb` runs under the curtain.
    void OnMove(int index, const std::function<void()>& cb);
    // The curtain enters from startX, `cb` runs under it, then it fades over fadeTime.
    void ShowBlackBg(float startX, float fadeTime, std::function<void()> cb);
    bool CurtainRunning() const { return _curtain.IsRunning(); }
    // A click on a bar button as the player makes it (the back key's way home).
    void Click(int index);

private:
    eng::Task ProcessBlackBg(float startX, float fadeTime);
    eng::GameObject* Icon(int index) const;
    eng::TaskRef _curtain;
    std::function<void()> _pendingCb;
};

}  // namespace m2::ui
