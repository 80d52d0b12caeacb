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
    const auto& data = Loc::Data();
    if (!data) return english;
    auto it = data->Text.find(key);
    return it != data->Text.end() && !it->second.empty() ? it->second : english;
}

}  // namespace

UiStartupError* UiStartupError::Create(eng::Engine& engine, const std::string& message, std::function<void()> onQuit) {
    eng::GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    RectOf(canvas)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
    eng::GameObject* root = MakeNode(canvas, "StartupError", RectSpec::Fill());
    auto* screen = root->AddComponent<UiStartupError>();

    MakePanel(root, "Bg", RectSpec::Fill(), style::Curtain);
    eng::GameObject* panel = MakePanel(root, "Panel", RectSpec::Center({0, 60}, {940, 1180}), {0.97f, 0.93f, 0.84f, 1})->Owner();
    screen->Title = MakeText(panel, "Title", RectSpec::TopBand(120, 50), Said("startup_error.title", "The game cannot start"),
                             TextStyle::Dark(style::Heading, true));
    screen->Message = MakeText(panel, "Message", RectSpec{{0, 0}, {1, 1}, {0, 40}, {-100, -460}}, message,
                               TextStyle::Dark(style::Small).Wrapped().Aligned(eng::Text::Align::Left));

    const bool art = UiArt::Has(engine, "button_red");
    screen->QuitBtn = MakeButton(panel, "QuitBtn", RectSpec::At(anchor::Bottom, {0, 130}, {420, 150}), art ? "button_red" : "");
    if (!art) screen->QuitBtn->Face->Tint = {0.82f, 0.2f, 0.16f, 1};
    ButtonLabel(screen->QuitBtn)->Value = Said("quit.yes", "Quit");
    screen->QuitBtn->OnClick(std::move(onQuit));
    return screen;
}

}  // namespace m2::ui
