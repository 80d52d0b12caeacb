/*
 * Builds the interface's common parts: images, panels, texts, buttons, toggles, text fields and
 * scroll views. Each maker creates a node under its parent, adds the components, styles them and
 * returns the main one. Sprites named by the caller go through SetImage, which copes with missing
 * art. Button labels are tied together by a child named "Text", which ButtonLabel looks up for
 * SetPrice and other callers.
 */
#include "ui/UiWidgets.h"

#include "engine/Engine.h"
#include "presentation/Images.h"
#include "presentation/LocText.h"
#include "ui/UiArt.h"

namespace m2::ui {

void SetImage(eng::SpriteRenderer* image, const std::string& sprite) {
    if (!image) return;
    if (const eng::Sprite* s = UiArt::Find(image->GetEngine(), sprite)) {
        image->SetSprite(s);
    } else {
        // Kept by name: the renderer marks a missing sprite instead of drawing a blank panel.
        image->SpriteRef = nullptr;
        image->SpriteName = sprite;
    }
}

// Runs (2 * swings + 1) steps: three swings of 0.05 s take 0.35 s, the last step returning to
// upright.
void Wiggle(eng::GameObject* obj, float degrees, int swings, float step) {
    auto& tw = obj->GetEngine().Tweens();
    // Stops every tween on the object, not just an earlier wiggle. The rotation is then zeroed, as
    // an interrupted wiggle would leave it tilted.
    tw.KillAll(obj);
    obj->LocalRotation = 0;
    // Still for a player who asked for less motion; the wiggle takes as long either way.
    if (obj->GetEngine().ReduceMotion) degrees = 0;
    auto seq = tw.Sequence(obj);
    for (int i = 0; i < swings; ++i) {
        seq.Append(tw.LocalRotate(obj, degrees, step));
        seq.Append(tw.LocalRotate(obj, -degrees, step));
    }
    seq.Append(tw.LocalRotate(obj, 0, step));
}

// Piece art is looked up in Images first; a sprite not found there goes the ordinary way through
// SetImage, including its handling of missing names.
void SetPieceImage(eng::SpriteRenderer* image, const std::string& sprite) {
    if (!image) return;
    if (const eng::Sprite* s = Images::Find(sprite)) image->SetSprite(s);
    else SetImage(image, sprite);
}

eng::SpriteRenderer* MakeImage(eng::GameObject* parent, const std::string& name, const RectSpec& spec,
                               const std::string& sprite, bool sliced) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* r = obj->AddComponent<eng::SpriteRenderer>();
    SetImage(r, sprite);
    if (sliced) r->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    return r;
}

// No sprite is set: the tint alone gives the panel its colour.
eng::SpriteRenderer* MakePanel(eng::GameObject* parent, const std::string& name, const RectSpec& spec, eng::Color color) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* r = obj->AddComponent<eng::SpriteRenderer>();
    r->Tint = color;
    return r;
}

eng::Text* MakeText(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& value,
                    const TextStyle& style) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* t = obj->AddComponent<eng::Text>();
    t->Value = value;
    t->FontSize = style.Size;
    t->Tint = style.Color;
    t->Bold = style.Bold;
    t->Outline = style.Outline;
    t->Alignment = style.Align;
    t->Wrap = style.Wrap;
    t->AutoShrink = true;
    return t;
}

eng::Text* MakeLocText(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& key,
                       const TextStyle& style) {
    // Created empty, since LocText supplies the words from the key.
    eng::Text* t = MakeText(parent, name, spec, {}, style);
    t->Owner()->AddComponent<LocText>()->Id = key;
    return t;
}

// Does nothing for a null text, a text made without a key, or a key already in place.
void SetLocKey(eng::Text* text, const std::string& key) {
    auto* loc = text ? text->Owner()->GetComponent<LocText>() : nullptr;
    if (!loc || loc->Id == key) return;
    loc->Id = key;
    // Cleared before SetText, so the flag left by the old key does not stand for the new one.
    loc->Updated = false;
    loc->SetText();
    loc->GetEngine().AddTicker(loc);  // a text it could not set yet is tried again every frame
}

UiButton* MakeButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& face,
                     const std::string& labelKey, const TextStyle& label) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* img = obj->AddComponent<eng::SpriteRenderer>();
    SetImage(img, face);
    img->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    img->RaycastTarget = true;
    auto* b = obj->AddComponent<UiButton>();
    b->Face = img;
    b->Sprite = face;
    // The pressed face is found by name, "button_green" leading to "button_green_pressed"; it
    // stays empty when the art has no such sprite.
    b->PressedSprite = UiArt::Has(obj->GetEngine(), face + "_pressed") ? face + "_pressed" : std::string{};
    // The label keeps clear of the face's rounded rim and of its lower shade.
    RectSpec labelSpec{{0, 0}, {1, 1}, {0, 6}, {-44, -34}};
    // Both branches name the child "Text"; ButtonLabel depends on that name.
    if (!labelKey.empty()) MakeLocText(obj, "Text", labelSpec, labelKey, label);
    else MakeText(obj, "Text", labelSpec, {}, label);
    return b;
}

// The button must not be null. Name, pressed face and drawn image change together here, so setting
// Sprite directly would leave the other two behind and make a later call with that name return
// early.
void SetFace(UiButton* button, const std::string& face) {
    if (button->Sprite == face) return;
    button->Sprite = face;
    button->PressedSprite = UiArt::Has(button->Owner()->GetEngine(), face + "_pressed") ? face + "_pressed" : std::string{};
    if (button->Face) SetImage(button->Face, face);
}

UiButton* MakePriceButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    UiButton* b = MakeButton(parent, name, spec, "button_green", {}, TextStyle::Bright(style::Heading));
    // Coin and label scale with the button's height. At h = 100 the coin is 60 square at x = 52,
    // and the label moves 40 to the right and loses 120 of its width to stay clear of it.
    const float h = RectOf(b->Owner())->Size().y;
    MakeImage(b->Owner(), "Coin", RectSpec::At(anchor::Left, {22 + h * 0.3f, 6}, {h * 0.6f, h * 0.6f}), "coin");
    Place(ButtonLabel(b)->Owner(), RectSpec{{0, 0}, {1, 1}, {h * 0.3f + 10, 6}, {-(h * 0.6f + 60), -34}});
    return b;
}

void SetPrice(UiButton* button, int coins) {
    if (eng::Text* t = ButtonLabel(button)) t->Value = std::to_string(coins);
}

// Unlike MakeButton this adds no label, no pressed face and no slicing, so ButtonLabel finds
// nothing on it unless a caller adds a "Text" child.
UiButton* MakeIconButton(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& icon) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* img = obj->AddComponent<eng::SpriteRenderer>();
    SetImage(img, icon);
    img->RaycastTarget = true;
    auto* b = obj->AddComponent<UiButton>();
    b->Face = img;
    b->Sprite = icon;
    return b;
}

// Gives null for a null button, for one without a "Text" child, and for a child that carries no
// text component, so callers have to check.
eng::Text* ButtonLabel(const UiButton* button) {
    eng::GameObject* t = button ? button->Owner()->Find("Text") : nullptr;
    return t ? t->GetComponent<eng::Text>() : nullptr;
}

UiToggle* MakeToggle(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& onSprite,
                     const std::string& offSprite) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* img = obj->AddComponent<eng::SpriteRenderer>();
    img->RaycastTarget = true;
    auto* t = obj->AddComponent<UiToggle>();
    t->Face = img;
    t->OnSprite = onSprite;
    t->OffSprite = offSprite;
    // Drawn by hand once, because the face and sprite names are set after the component was added
    // and the toggle's own listener reacts only to changes.
    t->Redraw();
    return t;
}

UiTextField* MakeTextField(eng::GameObject* parent, const std::string& name, const RectSpec& spec,
                           eng::TextInput::ContentType type, const std::string& placeholder) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* bg = obj->AddComponent<eng::SpriteRenderer>();
    SetImage(bg, "panel_light");
    bg->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    // The background takes the pointer for the whole field, not just for the letters typed so far.
    bg->RaycastTarget = true;
    auto* f = obj->AddComponent<UiTextField>();
    f->Type = type;
    f->Placeholder = placeholder;
    // Left empty here; the field's Tick writes the typed text or the placeholder into it.
    f->Label = MakeText(obj, "Text", RectSpec::Fill(18), {}, TextStyle::Dark(style::Body, true));
    return f;
}

UiScrollView* MakeScrollView(eng::GameObject* parent, const std::string& name, const RectSpec& spec, bool vertical) {
    eng::GameObject* obj = MakeNode(parent, name, spec);
    auto* s = obj->AddComponent<UiScrollView>();
    s->Vertical = vertical;
    s->Content = MakeNode(obj, "Content");
    // The content starts exactly as long as the view, along the scrolling axis, until a caller
    // that fills it sets the real length, as the shops do after Layout.
    s->SetContentLength(vertical ? RectOf(obj)->Size().y : RectOf(obj)->Size().x);
    return s;
}

}  // namespace m2::ui
