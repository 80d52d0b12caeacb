/*
 * Puts together the screen for a failed start in one call: a canvas, a panel with title and
 * reason, and a quit button. Each text and face is chosen by asking what is loaded at that moment,
 * with built-in English and flat colours as the fallback. The returned component points at the
 * parts that were made.
 */
#include "ui/UiStartupError.h"

#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "ui/UiArt.h"
#include "ui/UiButton.h"
#include "ui/UiWidgets.h"

namespace m2::ui {
namespace {

// The locale's text when the start got that far, else the English one.
std::string Said(const std::string& key, const char* english) {
    // Three cases fall back to English: no locale data, an unknown key, and a key whose text is
    // empty, so a label never comes out blank.
    const auto& data = Loc::Data();
    if (!data) return english;
    auto it = data->Text.find(key);
    return it != data->Text.end() && !it->second.empty() ? it->second : english;
}

}  // namespace

UiStartupError* UiStartupError::Create(eng::Engine& engine, const std::string& message, std::function<void()> onQuit) {
    eng::GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    // The fixed 1080 x 1920 size is what the offsets and sizes below are written for.
    RectOf(canvas)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
    eng::GameObject* root = MakeNode(canvas, "StartupError", RectSpec::Fill());
    auto* screen = root->AddComponent<UiStartupError>();

    MakePanel(root, "Bg", RectSpec::Fill(), style::Curtain);
    // The game's pop-up panel and header when the art is there, plain colours otherwise.
    const RectSpec panelRect = RectSpec::Center({0, 60}, {940, 1180});
    const RectSpec headerRect = RectSpec::At(anchor::Top, {0, 0}, {800, 130});
    const std::string title = Said("startup_error.title", "The game cannot start");
    eng::GameObject* panel = nullptr;
    eng::GameObject* header = nullptr;
    // Both sprites are required together, so an art header never lands on a plain panel or the
    // other way round.
    if (UiArt::Has(engine, "panel_popup") && UiArt::Has(engine, "panel_header")) {
        panel = MakeImage(root, "Panel", panelRect, "panel_popup", true)->Owner();
        header = MakeImage(panel, "Header", headerRect, "panel_header", true)->Owner();
    } else {
        panel = MakePanel(root, "Panel", panelRect, {0.97f, 0.93f, 0.84f, 1})->Owner();
        header = MakePanel(panel, "Header", headerRect, {0.55f, 0.33f, 0.18f, 1})->Owner();
    }
    screen->Title = MakeText(header, "Title", RectSpec::Fill(22), title, TextStyle::Bright(style::Heading));
    // The reason reads from the top, under the header, however long it is.
    screen->Message = MakeText(panel, "Message", RectSpec{{0, 0}, {1, 1}, {0, 30}, {-120, -400}}, message,
                               TextStyle::Dark(style::Body).Wrapped().Aligned(eng::Text::Align::Left));
    screen->Message->VerticalAlignment = eng::Text::VAlign::Top;

    const bool art = UiArt::Has(engine, "button_red");
    // No label key is passed, so the label is plain text without a LocText component, and the
    // value set below is not tied to the locale.
    screen->QuitBtn = MakeButton(panel, "QuitBtn", RectSpec::At(anchor::Bottom, {0, 130}, {420, 150}), art ? "button_red" : "");
    // Tinted only without art, as the colour would otherwise stain the red sprite.
    if (!art) screen->QuitBtn->Face->Tint = {0.82f, 0.2f, 0.16f, 1};
    ButtonLabel(screen->QuitBtn)->Value = Said("quit.yes", "Quit");
    screen->QuitBtn->OnClick(std::move(onQuit));
    return screen;
}

}  // namespace m2::ui
