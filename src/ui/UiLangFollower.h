#pragma once
#include <functional>

#include "engine/Components.h"

namespace m2::ui {

// Runs its refresh after every language change. For texts composed by code from locale pieces
// (a number and its unit) and for controls that show the current language, which a plain
// locale key cannot follow.
class UiLangFollower : public eng::Component {
public:
    std::function<void()> CbRefresh;

    void OnAttach() override;
    void OnDestroy() override;

private:
    int _listener = 0;
};

// Sets the text now and again after each language change.
void FollowLanguage(eng::Text* text, std::function<std::string()> compose);

}  // namespace m2::ui
