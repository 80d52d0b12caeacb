/*
 * Lays out the simple message windows and the start-up cover. The dialogs share one pattern: Build
 * makes the widgets once, and a Show task fills in the content and then awaits ShowAndWait, so the
 * caller resumes only after the window has closed and hidden. The preloader is no dialog; it is a
 * plain full-screen component switched on and off.
 */
#include "ui/UiMessagePopUps.h"

#include <algorithm>

#include "engine/Engine.h"
#include "presentation/LocText.h"
#include "ui/UiArt.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

// The picture variant is 300 taller and moves the text below the image. Without it Picture stays
// null, so only a dialog built with a picture may have one set.
void UiMessagePopUp::Build(const std::string& titleKey, const std::string& messageKey, const std::string& okKey, bool picture) {
    BuildFrame({880, picture ? 1100.0f : 800.0f});
    BuildHeader(titleKey);
    if (picture) {
        Picture = MakeImage(Panel, "Picture", RectSpec::At(anchor::Top, {0, -360}, {460, 300}), {});
        Text = MakeLocText(Panel, "Text", RectSpec::At(anchor::Top, {0, -650}, {760, 200}), messageKey, TextStyle::Dark(style::Heading).Wrapped());
    } else {
        Text = MakeLocText(Panel, "Text", RectSpec::Center({0, 40}, {760, 300}), messageKey, TextStyle::Dark(style::Heading).Wrapped());
    }
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 110}, {420, 140}), "button_green", okKey);
    OkBtn->OnClick([this] { CloseOk(); });
}

eng::Task UiMessagePopUp::ShowMessage(const std::string& text) {
    // An empty text leaves the label as it stands.
    if (!text.empty()) {
        // A text set by code replaces the locale key for this showing.
        if (auto* loc = Text->Owner()->GetComponent<LocText>()) loc->Id.clear();
        Text->Value = text;
    }
    co_await ShowAndWait();
}

// No message key is needed, because ShowEpisode writes the text before each showing.
void UiEpisodeOpen::Build() { UiMessagePopUp::Build("episode.title", {}, "episode.ok", true); }

eng::Task UiEpisodeOpen::ShowEpisode(const std::string& text, const std::string& story) {
    // The story art is used only if it is named and really exists. Otherwise the chest picture is
    // set, so an image from an earlier showing can't remain.
    const bool hasStory = !story.empty() && UiArt::Has(GetEngine(), story);
    if (hasStory) SetImage(Picture, story);
    else SetImage(Picture, "chest_stars");
    Text->Value = text;
    co_await ShowAndWait();
}

void UiWinInRowPopUp::Build() {
    BuildFrame({860, 900});
    BuildHeader("streak.title");
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* item = MakeNode(Panel, "Item" + std::to_string(i + 1), RectSpec::Center({0, 40}, {760, 400}));
        // Centres the stars on the item: two stand at -85 and 85, three at -170, 0 and 170.
        for (int k = 0; k <= i; ++k) MakeImage(item, "Star", RectSpec::Center({(k - i / 2.0f) * 170, 90}, {160, 160}), "star");
        MakeLocText(item, "Text", RectSpec::At(anchor::Bottom, {0, 60}, {740, 140}), "streak.info_" + std::to_string(i + 1),
                    TextStyle::Dark(style::Body).Wrapped());
        item->SetActive(false);
        Items.push_back(item);
    }
    // The two buttons differ only in the flag they leave behind: WasOk here, WasCancel for the
    // close button.
    MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 100}, {400, 130}), "button_green", "episode.ok")->OnClick([this] { CloseOk(); });
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] { CloseCancel(); });
}

eng::Task UiWinInRowPopUp::ShowCount(int count) {
    // Items are indexed from zero, so count 3 shows Items[2]; a count outside 1 to 3 shows none.
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) Items[i]->SetActive(i == count - 1);
    co_await ShowAndWait();
}

void UiMainPreloader::Build() {
    Place(Owner(), RectSpec::Fill());
    // As a raycast target the background takes the touches meant for whatever lies behind the
    // cover.
    MakeImage(Owner(), "Bg", RectSpec::Fill(), "episode_bg_1")->RaycastTarget = true;
    MakePanel(Owner(), "Shade", RectSpec::Fill(), {0.05f, 0.08f, 0.2f, 0.5f});
    MakeLocText(Owner(), "Title", RectSpec::Center({0, 160}, {900, 200}), "preloader.title", TextStyle::Bright(110));
    MakeLocText(Owner(), "Text", RectSpec::Center({0, -60}, {800, 90}), "preloader.loading", TextStyle::Bright(style::Heading));
}

}  // namespace m2::ui
