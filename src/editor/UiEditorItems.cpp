/*
 * Builds the button cards for the editor's lists and palette and picks the sprite that stands for
 * a catalogue entry. Each Make function creates the card first and hangs its images and texts on
 * the card's owner object, then returns plain pointers to them. Only the chip card is filled here,
 * from its ChipMeta through ShowPieceIcon; the other two come back with blank images and texts for
 * the caller to set.
 */
#include "editor/UiEditorItems.h"

#include "core/ChipMeta.h"
#include "ui/UiWidgets.h"

namespace m2 {

using namespace ui;

namespace {

// A light card that is the button itself.
UiButton* Card(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    return MakeButton(parent, name, spec, "panel_light");
}

// The sky behind the board seen through a missing cell, darkened.
constexpr eng::Color kHoleTint{0.1f, 0.12f, 0.22f, 0.9f};

}  // namespace

std::string PaletteSprite(const ChipMeta& meta) {
    // The match count is 1-based: with three images, 1 to 3 pick by count, while 0 or 4 falls
    // through to the first image. An entry without images uses its Id as the sprite name.
    if (meta.NeedMatchCount >= 1 && meta.NeedMatchCount <= static_cast<int>(meta.ImageNameList.size())) return meta.GetImageByMatchCount();
    return meta.ImageNameList.empty() ? meta.Id : meta.ImageNameList.front();
}

std::string ChipListSprite(const ChipMeta& meta) {
    if (!meta.Prefab.empty() && !meta.ImageNameList.empty()) return meta.ImageNameList.front();
    return PaletteSprite(meta);
}

void ShowPieceIcon(eng::SpriteRenderer* image, const ChipMeta& meta, bool listSprite) {
    if (!image) return;
    if (meta.IsHole()) {
        // Reference and name are both dropped, so an image that showed a piece before does not
        // keep its picture under the hole's tint.
        image->SpriteRef = nullptr;
        image->SpriteName.clear();
        image->Tint = kHoleTint;
        return;
    }
    // Undoes the hole tint when the same image goes on to show a piece.
    image->Tint = eng::Color{1, 1, 1, 1};
    SetPieceImage(image, listSprite ? ChipListSprite(meta) : PaletteSprite(meta));
}

RectSpec RowSlot(int index, eng::Vec2 size, float gap) {
    // The x is the item's centre, measured from the content's left edge: with width 100 and gap
    // 10, index 0 lies at 60 and index 1 at 170.
    return RectSpec::At({0, 0.5f}, {gap + index * (size.x + gap) + size.x / 2, 0}, size);
}

UiEditorChip UiEditorChip::Make(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const ChipMeta& meta) {
    UiEditorChip item;
    item.Button = Card(parent, name, spec);
    eng::GameObject* o = item.Button->Owner();
    item.Image = MakeImage(o, "Image", RectSpec::Fill(10), {});
    ShowPieceIcon(item.Image, meta);
    item.SubImage = MakeImage(o, "SubImage", RectSpec::At(anchor::BottomRight, {-22, 22}, {44, 44}), {});
    if (!meta.SubImage.empty()) SetPieceImage(item.SubImage, meta.SubImage);
    // The object is made for every entry and only switched off without a sub-image, so the pointer
    // in the item is set either way.
    item.SubImage->Owner()->SetActive(!meta.SubImage.empty());
    return item;
}

UiEditorGenerated UiEditorGenerated::Make(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    UiEditorGenerated item;
    item.Btn = Card(parent, name, spec);
    eng::GameObject* o = item.Btn->Owner();
    item.Image = MakeImage(o, "Image", RectSpec{{0.2f, 0.36f}, {0.8f, 0.94f}, {0, 0}, {0, 0}}, {});
    // The weight on the left, the share of the list on the right.
    item.TxtWeight = MakeText(o, "TxtWeight", RectSpec{{0, 0.04f}, {0.42f, 0.36f}, {4, 0}, {0, 0}}, {}, TextStyle::Dark(26, true));
    item.TxtCummulativeRatio = MakeText(o, "TxtCummulativeRatio", RectSpec{{0.42f, 0.04f}, {1, 0.36f}, {-4, 0}, {0, 0}}, {},
                                        TextStyle::Dark(24, false));
    return item;
}

UiEditorLabelled UiEditorLabelled::Make(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    UiEditorLabelled item;
    item.Button = Card(parent, name, spec);
    eng::GameObject* o = item.Button->Owner();
    item.Image = MakeImage(o, "Image", RectSpec{{0.15f, 0.32f}, {0.85f, 0.94f}, {0, 0}, {0, 0}}, {});
    item.Text = MakeText(o, "Count", RectSpec{{0, 0.02f}, {1, 0.34f}, {0, 0}, {-8, 0}}, {}, TextStyle::Dark(28, true));
    return item;
}

}  // namespace m2
