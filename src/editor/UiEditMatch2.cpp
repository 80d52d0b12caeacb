/*
 * Builds the board editor's controls at the top and bottom of the screen and fills them with the
 * data handed in. Build makes the panels once; the Set methods fill the scrolling lists and the
 * Show methods change what is displayed as current. Taps in the lists go out through callbacks as
 * a chip, a target id or a row index. The chip and target catalogues are kept between calls while
 * their size is unchanged, whereas the target and generator rows are rebuilt on every call.
 */
#include "editor/UiEditMatch2.h"

#include "core/ChipMeta.h"
#include "core/TargetMeta.h"
#include "editor/UiEditorItems.h"
#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "ui/UiWidgets.h"

namespace m2 {

using namespace ui;

namespace {

constexpr eng::Color kPanel{0.07f, 0.09f, 0.2f, 0.9f};
constexpr eng::Color kMarked{1, 0.84f, 0.3f, 1};
constexpr eng::Vec2 kPaletteItem{100, 100};
constexpr eng::Vec2 kListItem{110, 116};
constexpr int kChipsPerRow = 7;
// Seven cells of 124 after a left margin of 30 end at 898, just inside the list, which is the 960
// wide frame less 60.
constexpr float kChipsCell = 124;

// A panel that keeps the pointer from the board below it.
eng::GameObject* Panel(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    auto* p = MakePanel(parent, name, spec, kPanel);
    p->RaycastTarget = true;
    return p->Owner();
}

// x and y place the button's centre from the parent's top left corner, so y is negative. The exit
// button ends at 98 + 85 = 183 and the save button starts at 311 - 115 = 196, a gap of 13.
UiButton* Command(eng::GameObject* parent, const std::string& name, float x, float y, float w, const std::string& face,
                  const std::string& key) {
    return MakeButton(parent, name, RectSpec::At(anchor::TopLeft, {x, y}, {w, 96}), face, key, TextStyle::Bright(30));
}

UiTextField* Number(eng::GameObject* parent, const std::string& name, const RectSpec& spec) {
    UiTextField* f = MakeTextField(parent, name, spec, eng::TextInput::ContentType::Integer);
    f->CharacterLimit = 6;
    return f;
}

// Works on a copy of the child list, since destroying a child may alter it. Callers that keep
// button pointers must empty their maps as well.
void Clear(UiScrollView* list) {
    for (eng::GameObject* c : std::vector<eng::GameObject*>(list->Content->Children())) c->Destroy();
}

}  // namespace

UiEditMatch2* UiEditMatch2::Create(eng::GameObject* canvas) {
    auto* screen = MakeNode(canvas, "EditMatch2")->AddComponent<UiEditMatch2>();
    screen->Build();
    return screen;
}

void UiEditMatch2::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    BuildTop(o);
    BuildBottom(o);
    BuildTargetsPanel(o);
    BuildChipsList(o);
}

void UiEditMatch2::BuildTop(eng::GameObject* o) {
    // The board's top row stands 380 pixels down at most (eleven rows): the commands stay above it.
    eng::GameObject* top = Panel(o, "Top", RectSpec::TopBand(380));
    EditorExitBtn = Command(top, "EditorExitBtn", 98, -62, 170, "button_red", "editor.exit");
    EditorSaveBtn = Command(top, "EditorSaveBtn", 311, -62, 230, "button_green", "editor.save");
    EditorClearBtn = Command(top, "EditorClearBtn", 539, -62, 200, "button_orange", "editor.clear9");
    EditorClearBtn11 = Command(top, "EditorClearBtn11", 752, -62, 200, "button_orange", "editor.clear11");
    EditorPlayBtn = Command(top, "EditorPlayBtn", 965, -62, 200, "button_blue", "editor.play");

    ChipsListBtn = Command(top, "ChipsListBtn", 72, -178, 120, "button_violet", "editor.all");
    EditorAvailableChipsContent = MakeScrollView(top, "EditorAvailableChipsContent", RectSpec::At(anchor::TopLeft, {609, -178}, {930, 108}), false);

    MakeLocText(top, "MovesLabel", RectSpec::At(anchor::TopLeft, {72, -305}, {130, 60}), "editor.moves", TextStyle::Bright(30));
    EditorMoves = Number(top, "EditorMoves", RectSpec::At(anchor::TopLeft, {200, -305}, {120, 90}));
    MakeImage(top, "ChipPreviewBg", RectSpec::At(anchor::TopLeft, {330, -305}, {100, 100}), "panel_light", true);
    EditorChipPreview = MakeImage(top, "EditorChipPreview", RectSpec::At(anchor::TopLeft, {330, -305}, {84, 84}), {});
    EditorTargetsListContent = MakeScrollView(top, "EditorTargetsListContent", RectSpec::At(anchor::TopLeft, {645, -305}, {500, 120}), false);
    TargetsSwitchBtn = Command(top, "TargetsSwitchBtn", 985, -305, 170, "button_yellow", "editor.targets");
}

void UiEditMatch2::BuildBottom(eng::GameObject* o) {
    eng::GameObject* bottom = Panel(o, "Bottom", RectSpec::BottomBand(300));
    EditorGenerateListContent = MakeScrollView(bottom, "EditorGenerateListContent", RectSpec::At(anchor::BottomLeft, {395, 222}, {750, 130}), false);
    EditorGeneratedWeight = Number(bottom, "EditorGeneratedWeight", RectSpec::At(anchor::BottomLeft, {838, 222}, {110, 90}));
    EditorGenerateAddBtn = MakeIconButton(bottom, "EditorGenerateAddBtn", RectSpec::At(anchor::BottomLeft, {990, 222}, {110, 110}), "plus");

    // Shares the left two thirds of the panel's lower part with HelpText; ShowActiveChip shows one
    // and hides the other. The counter starts hidden so that the two do not overlap before a chip
    // is picked.
    EditorBlockContent = MakeNode(bottom, "EditorBlockContent", RectSpec{{0, 0}, {0.66f, 0}, {0, 0}, {0, 150}, {0.5f, 0}});
    MakeLocText(EditorBlockContent, "Label", RectSpec::At(anchor::Left, {130, 0}, {240, 60}), "editor.counter", TextStyle::Bright(30));
    EditorSpecialTargetCount = Number(EditorBlockContent, "EditorSpecialTargetCount", RectSpec::At(anchor::Left, {320, 0}, {120, 90}));
    EditorSetSpecialTargetBtn = MakeButton(EditorBlockContent, "EditorSetSpecialTargetBtn", RectSpec::At(anchor::Left, {520, 0}, {240, 96}),
                                           "button_violet", "editor.set_counter", TextStyle::Bright(30));
    EditorBlockContent->SetActive(false);
    HelpText = MakeLocText(bottom, "HelpText", RectSpec{{0, 0}, {0.66f, 0}, {0, 75}, {-40, 140}, {0.5f, 0.5f}}, "editor.help",
                           TextStyle::Bright(26, false).Wrapped());
    LevelName = MakeText(bottom, "LevelName", RectSpec{{0.66f, 0}, {1, 0}, {0, 75}, {-30, 100}, {0.5f, 0.5f}}, {},
                         TextStyle::Bright(32, true));
}

void UiEditMatch2::BuildTargetsPanel(eng::GameObject* o) {
    // Stands 305 up, just above the bottom panel's 300, so the two do not overlap. It stays hidden
    // until ToggleTargetsPanel.
    TargetsPanel = Panel(o, "TargetsPanel", RectSpec::BottomBand(170, 305));
    MakeImage(TargetsPanel, "PreviewBg", RectSpec::At(anchor::Left, {70, 0}, {110, 110}), "panel_light", true);
    EditorTargetPreview = MakeImage(TargetsPanel, "EditorTargetPreview", RectSpec::At(anchor::Left, {70, 0}, {90, 90}), {});
    EditorAvailableTargetsContnent = MakeScrollView(TargetsPanel, "EditorAvailableTargetsContnent", RectSpec::At(anchor::Left, {492, 0}, {700, 130}), false);
    EditorTargetCount = Number(TargetsPanel, "EditorTargetCount", RectSpec::At(anchor::Left, {908, 0}, {110, 90}));
    EditorAddTargetBtn = MakeIconButton(TargetsPanel, "EditorAddTargetBtn", RectSpec::At(anchor::Left, {1016, 0}, {100, 100}), "plus");
    TargetsPanel->SetActive(false);
}

void UiEditMatch2::BuildChipsList(eng::GameObject* o) {
    ChipsList = MakeNode(o, "ChipsList");
    // Fills the whole window and takes the pointer, so nothing behind the frame can be tapped
    // while the list is open.
    MakePanel(ChipsList, "Dim", RectSpec::Fill(), {0, 0, 0, 0.62f})->RaycastTarget = true;
    eng::GameObject* frame = MakeImage(ChipsList, "Panel", RectSpec::Center({0, 0}, {960, 1500}), "panel_popup", true)->Owner();
    MakeLocText(frame, "Title", RectSpec::TopBand(90, 30), "editor.all_chips", TextStyle::Dark(style::Heading, true));
    ChipsListContent = MakeScrollView(frame, "ChipsListContent", RectSpec{{0, 0}, {1, 1}, {0, -40}, {-60, -220}});
    ChipsListCloseBtn = MakeIconButton(frame, "ChipsListCloseBtn", RectSpec::At(anchor::TopRight, {-50, -50}, {110, 110}), "close");
    // Set directly and not through ShowChipsList, so building the screen does not report a change
    // through CbChipsListShown.
    ChipsList->SetActive(false);
}

// Gives each chip two buttons, one in the strip and one in the window. The handlers read _onPick
// when tapped, so a later call takes effect with its new callback even when the buttons are kept.
void UiEditMatch2::SetChips(const std::vector<const ChipMeta*>& entries, std::function<void(const ChipMeta&)> onPick) {
    _onPick = std::move(onPick);
    // Only the counts are compared, so the entries have to be the same objects on each call; the
    // buttons hold their addresses.
    if (_chipButtons.size() == entries.size()) return;  // the catalogue does not change while the game runs
    Clear(EditorAvailableChipsContent);
    Clear(ChipsListContent);
    _chipButtons.clear();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const ChipMeta* meta = entries[i];
        UiEditorChip item = UiEditorChip::Make(EditorAvailableChipsContent->Content, "Chip" + std::to_string(i), RowSlot(i, kPaletteItem, 6), *meta);
        item.Button->OnClick([this, meta] {
            if (_onPick) _onPick(*meta);
        });
        // Keyed by address: ShowActiveChip finds the button for this very object, not for an equal
        // copy. The window's button is not recorded, so only the strip shows the mark.
        _chipButtons[meta] = item.Button;

        // Centres of the cells: chip 9 falls in column 2, row 1, so x = 30 + 248 + 62 = 340 and y
        // = 10 + 124 + 62 = 196, negated below because y grows upwards.
        const float x = 30 + (i % kChipsPerRow) * kChipsCell + kChipsCell / 2, y = 10 + (i / kChipsPerRow) * kChipsCell + kChipsCell / 2;
        UiButton* cell = MakeButton(ChipsListContent->Content, "Chip" + std::to_string(i), RectSpec::At(anchor::TopLeft, {x, -y}, {112, 112}),
                                    "panel_light");
        eng::SpriteRenderer* image = MakeImage(cell->Owner(), "Image", RectSpec::Fill(12), {});
        ShowPieceIcon(image, *meta, true);
        // The window closes first, so a listener on CbChipsListShown hears false before the pick
        // arrives.
        cell->OnClick([this, meta] {
            ShowChipsList(false);
            if (_onPick) _onPick(*meta);
        });
    }
    EditorAvailableChipsContent->SetContentLength(6 + entries.size() * (kPaletteItem.x + 6));
    // The row count rounds up: 15 chips give 21 / 7 = 3 rows and a length of 20 + 372 = 392.
    ChipsListContent->SetContentLength(20 + ((entries.size() + kChipsPerRow - 1) / kChipsPerRow) * kChipsCell);
}

// As in SetChips, the callback is replaced on every call and the buttons only when the count
// differs. The handlers keep their own copy of the id, because they outlive the caller's vector.
void UiEditMatch2::SetTargetCatalogue(const std::vector<std::pair<std::string, const TargetMeta*>>& targets,
                                      std::function<void(const std::string&)> onPick) {
    _onTargetPick = std::move(onPick);
    if (_targetButtons.size() == targets.size()) return;
    Clear(EditorAvailableTargetsContnent);
    _targetButtons.clear();
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        const std::string id = targets[i].first;
        UiEditorLabelled item = UiEditorLabelled::Make(EditorAvailableTargetsContnent->Content, "Target" + std::to_string(i), RowSlot(i, {100, 116}, 6));
        SetPieceImage(item.Image, targets[i].second->Image);
        item.Text->Value = id;
        item.Text->FontSize = 20;
        item.Button->OnClick([this, id] {
            if (_onTargetPick) _onTargetPick(id);
        });
        _targetButtons[id] = item.Button;
    }
    // 106 is the 100 wide slot plus its gap of 6; it has to change together with the RowSlot call
    // above.
    EditorAvailableTargetsContnent->SetContentLength(6 + targets.size() * 106.0f);
}

// The handlers carry the row's index as it is now, so the list must be set again after each
// removal: with row 0 gone, a button still holding 1 would mean the old row 2.
void UiEditMatch2::SetGenerateList(const std::vector<GeneratedRow>& rows, std::function<void(int index)> onRemove) {
    Clear(EditorGenerateListContent);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        UiEditorGenerated item = UiEditorGenerated::Make(EditorGenerateListContent->Content, "Generated" + std::to_string(i), RowSlot(i, kListItem));
        // A row without chip data uses its id as the image name.
        SetPieceImage(item.Image, rows[i].Meta ? PaletteSprite(*rows[i].Meta) : rows[i].Id);
        item.TxtWeight->Value = std::to_string(rows[i].Weight);
        item.TxtCummulativeRatio->Value = rows[i].Ratio;
        item.Btn->OnClick([onRemove, i] { onRemove(i); });
    }
    EditorGenerateListContent->SetContentLength(10 + rows.size() * (kListItem.x + 10));
}

// Unlike the generator rows, these are removed by id, which stays right when the order changes.
void UiEditMatch2::SetTargets(const std::vector<TargetRow>& rows, std::function<void(const std::string& id)> onRemove) {
    Clear(EditorTargetsListContent);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        UiEditorLabelled item = UiEditorLabelled::Make(EditorTargetsListContent->Content, "Target" + std::to_string(i), RowSlot(i, kListItem));
        SetPieceImage(item.Image, rows[i].Image);
        item.Text->Value = std::to_string(rows[i].Count);
        const std::string id = rows[i].Id;
        item.Button->OnClick([onRemove, id] { onRemove(id); });
    }
    EditorTargetsListContent->SetContentLength(10 + rows.size() * (kListItem.x + 10));
}

void UiEditMatch2::ShowActiveChip(const ChipMeta& meta) {
    ShowPieceIcon(EditorChipPreview, meta);
    // The old chip's button is reset before _marked moves on, as its key is lost afterwards.
    // Picking the same chip twice resets and marks it again, and a chip without a button is passed
    // over in both steps.
    if (auto it = _chipButtons.find(_marked); it != _chipButtons.end() && it->second->Face) it->second->Face->Tint = eng::Color{1, 1, 1, 1};
    _marked = &meta;
    if (auto it = _chipButtons.find(_marked); it != _chipButtons.end() && it->second->Face) it->second->Face->Tint = kMarked;
    // Linked blocks take a counter; "block" is the older catalogues' name for them.
    const bool block = meta.Linked || meta.Type == "block";
    EditorBlockContent->SetActive(block);
    HelpText->Owner()->SetActive(!block);
}

void UiEditMatch2::ShowActiveTarget(const TargetMeta& target) { SetPieceImage(EditorTargetPreview, target.Image); }

// Opening also brings the window to the front of its siblings. The callback runs after the state
// is set, and on each call, even if the window was already as asked.
void UiEditMatch2::ShowChipsList(bool shown) {
    ChipsList->SetActive(shown);
    if (shown) ChipsList->SetAsLastSibling();
    if (CbChipsListShown) CbChipsListShown(shown);
}

void UiEditMatch2::ToggleTargetsPanel() { TargetsPanel->SetActive(!TargetsPanel->ActiveSelf()); }

void UiEditMatch2::SetLevelName(const std::string& name) { LevelName->Value = name; }

}  // namespace m2
