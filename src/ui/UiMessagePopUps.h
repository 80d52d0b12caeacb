#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/UiPopUp.h"

namespace m2::ui {

class UiButton;

// A message with one button that closes it: the coming-soon panel, the chapter pop-up and the
// error dialog are of this kind.
class UiMessagePopUp : public UiDialog {
public:
    eng::Text* Text = nullptr;
    eng::SpriteRenderer* Picture = nullptr;
    UiButton* OkBtn = nullptr;

    // With a picture when `picture` is set (empty: no picture object).
    void Build(const std::string& titleKey, const std::string& messageKey, const std::string& okKey, bool picture = false);
    eng::Task ShowMessage(const std::string& text);
};

// The chapter pop-up: the chapter's name and its story picture.
class UiEpisodeOpen : public UiMessagePopUp {
public:
    void Build();
    eng::Task ShowEpisode(const std::string& text, const std::string& story);
};

// The win streak: the picture of the current streak length; it changes nothing.
class UiWinInRowPopUp : public UiDialog {
public:
    std::vector<eng::GameObject*> Items;

    void Build();
    eng::Task ShowCount(int count);
};

// The full-screen cover while the game starts.
class UiMainPreloader : public eng::Component {
public:
    void Build();
    void Show() { Owner()->SetActive(true); }
    void Hide() { Owner()->SetActive(false); }
};

}  // namespace m2::ui
