#pragma once
#include <string>

#include "engine/Components.h"
#include "ui/UiButton.h"
#include "ui/UiLayout.h"
#include "ui/UiScrollView.h"
#include "ui/UiStyle.h"
#include "ui/UiToggle.h"

namespace m2 {
class LocText;
}

// Builders of the interface pieces every screen is made of. Each makes a named object under
// the parent, so a path of names from the canvas reaches it.
namespace m2::ui {

struct TextStyle {
    float Size = style::Body;
    eng::Color Color = style::Ink;
    bool Bold = false;
    eng::Color Outline = eng::Color::Clear();
    eng::Text::Align Align = eng::Text::Align::Center;
    bool Wrap = false;

    static TextStyle Dark(float size = style::Body, bool bold = false) { return {size, style::Ink, bold}; }
    // Light text with a dark rim, readable on buttons and pictures.
    static TextStyle Bright(float size = style::Body, bool bold = true) {
        return {size, style::Light, bold, style::Outline};
    }
    TextStyle Wrapped() const {
        TextStyle s = *this;
        s.Wrap = true;
        return s;
    }
    TextStyle Aligned(eng::Text::Align a) const {
        TextStyle s = *this;
        s.Align = a;
        return s;
    }
};

// An image of an interface sprite; sliced sprites stretch by their borders.
eng::SpriteRenderer* MakeImage(eng::GameObject* parent, const std::string& name, const RectSpec& spec,
                               const std::string& sprite, bool sliced = false);
// A plain coloured rectangle (an image without a sprite).
eng::SpriteRenderer* MakePanel(eng::GameObject* parent, const std::string& name, const RectSpec& spec, eng::Color color);
void SetImage(eng::SpriteRenderer* image, const std::string& sprite);
// Rocks an object about its upright angle and leaves it upright: `swings` times `degrees` to
// each side, `step` seconds a move (a padlock refusing, a chest about to open).
void Wiggle(eng::GameObject* obj, float degrees, int swings, float step);
// A piece sprite of the running presentation (a target's icon, a piece in the editor), with the
// interface art as the fallback.
void SetPieceImage(eng::SpriteRenderer* image, const std::string& sprite);

eng::Text* MakeText(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& value,
                    const TextStyle& style = {});
// A text whose value comes from the locale file and follows language changes.
eng::Text* MakeLocText(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& key,
                       const TextStyle& style = {});
// Puts another locale key in a text made by MakeLocText, shown at once in the current language.
void SetLocKey(eng::Text* text, const std::string& key);

// A button with a sliced face (e.g. "button_green", pressed face "button_green_pressed") and an
// optional label from the locale file.
UiButton* MakeButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& face,
                     const std::string& labelKey = {}, const TextStyle& label = TextStyle::Bright(style::ButtonText));
// Changes a button's face (and its pressed face, when the art has one).
void SetFace(UiButton* button, const std::string& face);
// A green buy button with a coin before its price (set the price with SetPrice).
UiButton* MakePriceButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec);
void SetPrice(UiButton* button, int coins);
// A button that is only an icon (close, settings, plus).
UiButton* MakeIconButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& icon);
// The label a button made by MakeButton carries (its child "Text").
eng::Text* ButtonLabel(const UiButton* button);

UiToggle* MakeToggle(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& onSprite,
                     const std::string& offSprite);
UiTextField* MakeTextField(eng::GameObject* parent, const std::string& name, const RectSpec& spec,
                           eng::TextInput::ContentType type = eng::TextInput::ContentType::Standard,
                           const std::string& placeholder = {});
// A clipped viewport with its content object ("Content").
UiScrollView* MakeScrollView(eng::GameObject* parent, const std::string& name, const RectSpec& spec, bool vertical = true);

}  // namespace m2::ui
