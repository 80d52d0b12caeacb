#pragma once
#include <functional>
#include <string>

#include "engine/Components.h"
#include "ui/UiLayout.h"

namespace m2 {

class ChipMeta;
namespace ui {
class UiButton;
}

// The list items of the editor's screens, each a button on a light card.

// Shows a catalogue entry on an image: its picture (the full chip list's one when `listSprite`),
// or, for a hole, which has no picture, a dark square cut out of the card.
void ShowPieceIcon(eng::SpriteRenderer* image, const ChipMeta& meta, bool listSprite = false);

// A palette entry: the piece, and its sub-image when the catalogue gives one.
struct UiEditorChip {
    ui::UiButton* Button = nullptr;
    eng::SpriteRenderer* Image = nullptr;
    eng::SpriteRenderer* SubImage = nullptr;

    static UiEditorChip Make(eng::GameObject* parent, const std::string& name, const ui::RectSpec& spec, const ChipMeta& meta);
};

// A generation-list entry: the piece, its weight and its share of the list.
struct UiEditorGenerated {
    ui::UiButton* Btn = nullptr;
    eng::SpriteRenderer* Image = nullptr;
    eng::Text* TxtWeight = nullptr;
    eng::Text* TxtCummulativeRatio = nullptr;

    static UiEditorGenerated Make(eng::GameObject* parent, const std::string& name, const ui::RectSpec& spec);
};

// A button with a picture and a text under it (a target with its count, a level's name).
struct UiEditorLabelled {
    ui::UiButton* Button = nullptr;
    eng::SpriteRenderer* Image = nullptr;
    eng::Text* Text = nullptr;

    static UiEditorLabelled Make(eng::GameObject* parent, const std::string& name, const ui::RectSpec& spec);
};

// The sprite that stands for a catalogue entry in the palette (its look when fresh) and in the
// full list (a piece with a view of its own shows its first image).
std::string PaletteSprite(const ChipMeta& meta);
std::string ChipListSprite(const ChipMeta& meta);

// Lays `count` items of `size` along a scroll view's content and sets its length.
ui::RectSpec RowSlot(int index, eng::Vec2 size, float gap = 10);

}  // namespace m2
