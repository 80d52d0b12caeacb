/*
 * Builds two full-screen editor views from engine objects: a page of level miniatures, and a list
 * of level names beside a column of command buttons. The page makes its twelve slots once; Show
 * stores the names, loader and pick callback, and ShowPage refills the slots, so the stored page
 * number decides what a tap means. Miniatures are drawn from the level's own layers, with sprites
 * looked up in the config given to Show. SetLevels makes its buttons anew, so ShowActive has to
 * follow it to light the active one.
 */
#include "editor/UiEditLevelsList.h"

#include <algorithm>
#include <charconv>

#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelMeta.h"
#include "editor/UiEditorItems.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/Loc.h"
#include "ui/UiConfirm.h"
#include "ui/UiWidgets.h"

namespace m2 {

using namespace ui;

namespace {

constexpr eng::Vec2 kItem{316, 336};
constexpr float kBoardSide = 276;
constexpr eng::Color kTile{0.16f, 0.24f, 0.45f, 0.95f};
constexpr float kLevelRow = 112;

UiButton* Command(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const std::string& face, const std::string& key) {
    return MakeButton(parent, name, spec, face, key, TextStyle::Bright(36));
}

}  // namespace

// ---- the preview page ----

UiLevelsPreview* UiLevelsPreview::Create(eng::GameObject* canvas) {
    auto* page = MakeNode(canvas, "LevelsPreview")->AddComponent<UiLevelsPreview>();
    page->Build();
    return page;
}

void UiLevelsPreview::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    MakePanel(o, "Dim", RectSpec::Fill(), {0.03f, 0.04f, 0.1f, 0.94f})->RaycastTarget = true;
    Title = MakeText(o, "Title", RectSpec::TopBand(100, 40), {}, TextStyle::Bright(style::Heading));
    CloseBtn = MakeIconButton(o, "CloseBtn", RectSpec::At(anchor::TopRight, {-80, -90}, {120, 120}), "close");
    eng::GameObject* grid = MakeNode(o, "Grid", RectSpec::Center({0, 40}, {3 * kItem.x + 40, 4 * kItem.y + 60}));
    for (int i = 0; i < kPerPage; ++i) {
        // i / 3 is an integer division and gives the row, so slot 5 has column 2 and row 1: x =
        // 336, y = 0.5 * 356 = 178. Row 0 is at the top because y grows upwards.
        const float x = (i % 3 - 1) * (kItem.x + 20), y = (1.5f - i / 3) * (kItem.y + 20);
        Item item;
        item.Button = MakeButton(grid, "Item" + std::to_string(i), RectSpec::Center({x, y}, kItem), "panel_light");
        item.Board = MakeNode(item.Button->Owner(), "Board", RectSpec::At(anchor::Top, {0, -18 - kBoardSide / 2}, {kBoardSide, kBoardSide}));
        item.Lvl = MakeText(item.Button->Owner(), "Lvl", RectSpec::BottomBand(40, 4), {}, TextStyle::Dark(30, true));
        item.Lvl->AutoShrink = true;
        Items.push_back(item);
    }
    eng::GameObject* bar = MakeNode(o, "Pages", RectSpec::BottomBand(130, 50));
    // The page steps are arrows, the same in every language.
    auto step = [&](const char* name, float x, const char* arrow) {
        UiButton* b = MakeButton(bar, name, RectSpec::At(anchor::Center, {x, 0}, {130, 110}), "button_blue", {}, TextStyle::Bright(40));
        ButtonLabel(b)->Value = arrow;
        return b;
    };
    FirstBtn = step("FirstBtn", -440, "|<");
    PrevBtn = step("PrevBtn", -300, "<");
    PageText = MakeText(bar, "PageText", RectSpec::At(anchor::Center, {-150, 0}, {150, 80}), {}, TextStyle::Bright(34));
    PageField = MakeTextField(bar, "PageField", RectSpec::At(anchor::Center, {0, 0}, {120, 90}), eng::TextInput::ContentType::Integer);
    PageField->CharacterLimit = 5;
    GoBtn = MakeButton(bar, "GoBtn", RectSpec::At(anchor::Center, {145, 0}, {150, 110}), "button_green", "editor.go", TextStyle::Bright(30));
    NextBtn = step("NextBtn", 300, ">");
    LastBtn = step("LastBtn", 440, ">|");

    // The steps need no bounds of their own since ShowPage clamps: "<" on the first page asks for
    // -1 and draws page 0 again.
    FirstBtn->OnClick([this] { ShowPage(0); });
    PrevBtn->OnClick([this] { ShowPage(_page - 1); });
    NextBtn->OnClick([this] { ShowPage(_page + 1); });
    LastBtn->OnClick([this] { ShowPage(PageCount() - 1); });
    GoBtn->OnClick([this] { GoToTypedPage(); });
    CloseBtn->OnClick([this] { Close(); });
    // Each handler is tied to a slot, not to a level, and works out the name at the moment of the
    // tap: slot 3 on page 2 gives index 27. That is why refilling a page needs no new handlers.
    for (int i = 0; i < kPerPage; ++i)
        Items[i].Button->OnClick([this, i] {
            const size_t index = static_cast<size_t>(_page) * kPerPage + i;
            if (index >= _names.size()) return;
            const std::string name = _names[index];
            // Hidden before the callback runs, so whatever the callback opens is not covered by
            // this page.
            Close();
            if (_onPick) _onPick(name);
        });
    o->SetActive(false);
}

// Rounds up: 25 names give 36 / 12 = 3 pages. No names still count as one page, which keeps the
// upper bound of the clamp in ShowPage from falling below 0.
int UiLevelsPreview::PageCount() const { return std::max<int>(1, static_cast<int>((_names.size() + kPerPage - 1) / kPerPage)); }

// Stores what ShowPage and the tap handlers read, then draws. The config is kept by address, so it
// must outlive every later page change, not just this call.
void UiLevelsPreview::Show(const std::string& titleKey, std::vector<std::string> names, Loader load, const Config& config,
                           std::function<void(const std::string&)> onPick) {
    Title->Value = Loc::Text(titleKey);
    _names = std::move(names);
    _load = std::move(load);
    _config = &config;
    _onPick = std::move(onPick);
    Owner()->SetActive(true);
    Owner()->SetAsLastSibling();
    ShowPage(0);
}

// from_chars takes neither leading spaces nor a plus sign, and the whole text has to be used up.
// Empty text or "12a" puts the current page number back; "0" becomes page -1 and is clamped to the
// first page.
void UiLevelsPreview::GoToTypedPage() {
    const std::string& text = PageField->Value();
    int page = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), page);
    if (ec != std::errc() || end != text.data() + text.size()) {
        PageField->SetValue(std::to_string(_page + 1));
        return;
    }
    ShowPage(page - 1);
}

void UiLevelsPreview::ShowPage(int page) {
    // Clamped and stored first, since the texts and tap handlers read _page; writing it back to
    // the field also corrects a typed number that was too large.
    _page = std::clamp(page, 0, PageCount() - 1);
    PageText->Value = std::to_string(_page + 1) + " / " + std::to_string(PageCount());
    PageField->SetValue(std::to_string(_page + 1));
    for (int i = 0; i < kPerPage; ++i) {
        Item& item = Items[i];
        // Loops over a copy of the child list, since destroying a child may alter the list itself.
        // Clearing comes before the test for a name, so an unused slot keeps no old miniature.
        for (eng::GameObject* c : std::vector<eng::GameObject*>(item.Board->Children())) c->Destroy();
        const size_t index = static_cast<size_t>(_page) * kPerPage + i;
        item.Button->Owner()->SetActive(index < _names.size());
        if (index >= _names.size()) continue;
        const std::string& name = _names[index];
        item.Lvl->Value = name;
        try {
            // The try block sits inside the loop, so one failing level leaves the other slots
            // untouched. A missing loader or a null level gives an empty board with its name.
            if (auto level = _load ? _load(name) : nullptr) DrawMiniature(item.Board, *level);
        } catch (const eng::Error& e) {
            // A level that cannot be read still has its place, with the reason.
            MakeText(item.Board, "Error", RectSpec::Fill(10), e.what(), TextStyle::Dark(22, false).Wrapped());
        }
    }
}

void UiLevelsPreview::DrawMiniature(eng::GameObject* board, const LevelMeta& level) const {
    if (!level.Field || level.Field->W <= 0 || level.Field->H <= 0) return;
    const LayerMatrix& field = *level.Field;
    // The longer side fills the board and the other is centred: 9 by 11 cells give a cell of about
    // 25.1, with left near -113 and top at 138.
    const float cell = kBoardSide / static_cast<float>(std::max(field.W, field.H));
    const float left = -cell * field.W / 2, top = cell * field.H / 2;
    // Takes the top left cell and a size in cells. Rows count downwards while y grows upwards,
    // hence the subtraction from top; a 2 by 2 piece at (0, 0) is centred one cell right of left
    // and one below top.
    auto at = [&](int x, int y, float w, float h) {
        return RectSpec::Center({left + (x + w / 2) * cell, top - (y + h / 2) * cell}, {w * cell, h * cell});
    };
    auto piece = [&](const std::string& id, int x, int y, const std::string& name) {
        auto it = _config->ChipsMeta.find(id);
        if (it == _config->ChipsMeta.end()) return;
        const ChipMeta& meta = *it->second;
        const float w = meta.Mega ? static_cast<float>(meta.Mega->w) : 1, h = meta.Mega ? static_cast<float>(meta.Mega->h) : 1;
        SetPieceImage(MakeImage(board, name, at(x, y, w, h), {}), ChipListSprite(meta));
    };
    // The tiles first, then the pieces, then the bubble layer: later objects draw on top.
    field.ForEach([&](const std::optional<std::string>& id, int x, int y) {
        // An empty cell is not equal to "hole", so it gets a tile too; only holes leave a gap.
        if (id == "hole") return;
        RectSpec tile = at(x, y, 1, 1);
        tile.Size = tile.Size - eng::Vec2{1, 1};  // a hairline between tiles
        MakePanel(board, "Tile", tile, kTile);
    });
    field.ForEach([&](const std::optional<std::string>& id, int x, int y) {
        if (id && *id != "hole") piece(*id, x, y, "Piece");
    });
    if (level.Bubbles)
        level.Bubbles->ForEach([&](const std::optional<std::string>& id, int x, int y) {
            // The bubble layer has a size of its own; cells beyond the field are left out because
            // they would land outside the miniature's area.
            if (id && x < field.W && y < field.H) piece(*id, x, y, "Bubble");
        });
}

void UiLevelsPreview::Close() { Owner()->SetActive(false); }

// ---- the list screen ----

UiEditLevelsList* UiEditLevelsList::Create(eng::GameObject* canvas) {
    auto* screen = MakeNode(canvas, "EditLevelsList")->AddComponent<UiEditLevelsList>();
    screen->Build();
    return screen;
}

void UiEditLevelsList::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    MakeImage(o, "Bg", RectSpec::Fill(), "episode_bg_3");
    MakePanel(o, "Shade", RectSpec::Fill(), {0.05f, 0.05f, 0.15f, 0.55f})->RaycastTarget = true;
    auto* header = MakeImage(o, "Header", RectSpec::At(anchor::Top, {0, -110}, {760, 130}), "panel_header", true);
    MakeLocText(header->Owner(), "Text", RectSpec::Fill(22), "editor.title", TextStyle::Bright(style::Heading));
    PathText = MakeText(o, "PathText", RectSpec::At(anchor::Top, {0, -225}, {1000, 70}), {}, TextStyle::Bright(24, false).Wrapped());
    PathText->AutoShrink = true;

    auto* listBg = MakeImage(o, "ListBg", RectSpec{{0, 0}, {0, 1}, {310, -80}, {560, -520}, {0.5f, 0.5f}}, "panel_popup", true);
    LevelsContent = MakeScrollView(listBg->Owner(), "LevelsContent", RectSpec::Fill(30));

    eng::GameObject* side = MakeNode(o, "Commands", RectSpec{{1, 0}, {1, 1}, {-270, -80}, {480, -520}, {0.5f, 0.5f}});
    auto* activeBg = MakeImage(side, "ActiveBg", RectSpec::At(anchor::Top, {0, -60}, {480, 110}), "panel_dark", true);
    LvlActiveName = MakeText(activeBg->Owner(), "LvlActiveName", RectSpec::Fill(14), {}, TextStyle::Bright(34));
    LvlActiveName->AutoShrink = true;
    LvlNewName = MakeTextField(side, "LvlNewName", RectSpec::At(anchor::Top, {0, -200}, {480, 100}));
    LvlNewName->CharacterLimit = 64;
    NewBtn = Command(side, "NewBtn", RectSpec::At(anchor::Top, {-122, -340}, {236, 110}), "button_green", "editor.new");
    CopyBtn = Command(side, "CopyBtn", RectSpec::At(anchor::Top, {122, -340}, {236, 110}), "button_green", "editor.copy");
    RenameBtn = Command(side, "RenameBtn", RectSpec::At(anchor::Top, {-122, -470}, {236, 110}), "button_orange", "editor.rename");
    DeleteBtn = Command(side, "DeleteBtn", RectSpec::At(anchor::Top, {122, -470}, {236, 110}), "button_red", "editor.delete");
    EditBtn = Command(side, "EditBtn", RectSpec::At(anchor::Top, {-122, -640}, {236, 130}), "button_violet", "editor.edit");
    PlayBtn = Command(side, "PlayBtn", RectSpec::At(anchor::Top, {122, -640}, {236, 130}), "button_blue", "editor.play");
    PreviewBtn = Command(side, "PreviewBtn", RectSpec::At(anchor::Top, {0, -810}, {480, 110}), "button_yellow", "editor.preview");
    PreviewGameplayBtn = Command(side, "PreviewGameplayBtn", RectSpec::At(anchor::Top, {0, -940}, {480, 110}), "button_yellow",
                                 "editor.preview_game");
    BackBtn = Command(side, "BackBtn", RectSpec::At(anchor::Bottom, {0, 70}, {480, 120}), "button_grey", "editor.back");
}

void UiEditLevelsList::SetLevels(const std::vector<std::string>& names, std::function<void(const std::string&)> onPick) {
    for (eng::GameObject* c : std::vector<eng::GameObject*>(LevelsContent->Content->Children())) c->Destroy();
    // The map is emptied along with the rows, because ShowActive would otherwise reach buttons
    // already destroyed.
    _buttons.clear();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string name = names[i];
        UiButton* b = MakeButton(LevelsContent->Content, "Level" + std::to_string(i),
                                 RectSpec{{0, 1}, {1, 1}, {0, -(10 + i * kLevelRow)}, {-10, kLevelRow - 12}, {0.5f, 1}}, "button_grey", {},
                                 TextStyle::Bright(34));
        ButtonLabel(b)->Value = name;
        ButtonLabel(b)->AutoShrink = true;
        b->OnClick([onPick, name] { onPick(name); });
        // Keyed by name for ShowActive; if a name occurred twice, only the later button would be
        // lit.
        _buttons[name] = b;
    }
    LevelsContent->SetContentLength(20 + names.size() * kLevelRow);
}

// An empty name shows the "no level" text instead. A name that is not in the list is still shown,
// with no button lit.
void UiEditLevelsList::ShowActive(const std::string& name) {
    LvlActiveName->Value = name.empty() ? Loc::Text("editor.no_level") : name;
    for (auto& [n, b] : _buttons) SetFace(b, n == name ? "button_blue" : "button_grey");
}

}  // namespace m2
