// The guide's objects: the dimmed backdrop with the interface copies, the world root of the cell
// copies, and the front canvas with the head, the finger, the dialogs, the arrow template and the
// editor panel. Positions are canvas pixels of the 1080 x 1920 reference; the elements' origin is
// the screen's centre.
#include "engine/Engine.h"
#include "guides/GuideController.h"
#include "guides/GuideHandles.h"
#include "guides/GuideList.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {

using ui::RectSpec;
namespace anchor = ui::anchor;

constexpr eng::Vec2 kCanvas{1080, 1920};
constexpr eng::Color kBackdrop{0.02f, 0.03f, 0.08f, GuideController::kBackdropAlpha};
constexpr float kPanelHeight = 330;

// Both canvases get the fixed reference size centred on their parent, so a position means the same
// on either one. `overWorld` is the only setting in which they differ.
eng::GameObject* MakeCanvas(eng::GameObject* parent, const char* name, bool overWorld) {
    eng::GameObject* c = parent->GetEngine().CreateObject(name, parent);
    c->AddComponent<eng::Canvas>()->OverWorld = overWorld;
    ui::RectOf(c)->Set(anchor::Center, anchor::Center, {0, 0}, kCanvas, {0, 0});
    return c;
}

// `at` is measured from the parent's top left corner with y pointing up, so rows further down have
// more negative values. The button is made without a text, and the plain label is written into its
// text object afterwards.
ui::UiButton* PanelButton(eng::GameObject* parent, const char* name, eng::Vec2 at, float width, const char* label,
                          const char* face = "button_blue") {
    ui::UiButton* b = ui::MakeButton(parent, name, RectSpec::At(anchor::TopLeft, at, {width, 78}), face, {},
                                     ui::TextStyle::Bright(ui::style::Small));
    ui::Place(ui::ButtonLabel(b)->Owner(), RectSpec::Fill(8));
    ui::ButtonLabel(b)->Value = label;
    return b;
}

ui::UiToggle* PanelToggle(eng::GameObject* parent, const char* name, eng::Vec2 at, const char* label) {
    ui::UiToggle* t = ui::MakeToggle(parent, name, RectSpec::At(anchor::TopLeft, at, {126, 78}), "button_green", "button_grey");
    t->Face->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    ui::MakeText(t->Owner(), "Text", RectSpec::Fill(8), label, ui::TextStyle::Bright(30));
    return t;
}

// The label's place follows from the field's, with both rectangles centred on their positions.
// "DelayInput" at x 300 and 160 wide has its left edge at 220; its label is centred at 300 - 80 -
// 90 = 130, is 170 wide and so ends at 215, 5 pixels before the field.
ui::UiTextField* PanelField(eng::GameObject* parent, const char* name, eng::Vec2 at, float width, const char* label,
                            eng::TextInput::ContentType type) {
    ui::MakeText(parent, std::string(name) + "Label", RectSpec::At(anchor::TopLeft, {at.x - width / 2 - 90, at.y}, {170, 70}), label,
                 ui::TextStyle::Bright(30).Aligned(eng::Text::Align::Right));
    return ui::MakeTextField(parent, name, RectSpec::At(anchor::TopLeft, at, {width, 78}), type);
}

// A dialog: its top left corner is its position, "Text" fills it, "Size" is the corner handle.
eng::GameObject* MakeDialog(eng::GameObject* parent, const char* name, const char* sprite, eng::Color ink) {
    // The pivot {0, 1} makes the top left corner the position, so resizing moves only the right
    // and bottom edges. Starting at x -400 with a width of 800 centres the dialog horizontally.
    eng::SpriteRenderer* panel = ui::MakeImage(parent, name, {anchor::Center, anchor::Center, {-400, 0}, {800, 300}, {0, 1}}, sprite, true);
    eng::GameObject* d = panel->Owner();
    ui::TextStyle style = ui::TextStyle::Dark(ui::style::Body, true).Wrapped();
    style.Color = ink;
    // The anchors stretch the text with the dialog and the negative size is its margin: 800 x 300
    // leaves 710 x 230. A resize therefore needs no extra step for the text.
    ui::MakeText(d, "Text", RectSpec{{0, 0}, {1, 1}, {0, 0}, {-90, -70}}, {}, style);
    // The handle hangs at a fixed offset from the top left corner, not on the bottom right one, so
    // whoever changes the dialog's size has to move it as well.
    ui::MakeImage(d, "Size", {anchor::TopLeft, anchor::TopLeft, {800, -300}, {64, 64}, {0.5f, 0.5f}}, "guide_handle");
    return d;
}

}  // namespace

// Builds the whole tree under a new object below `parent` and returns its controller. Siblings
// made later lie in front, so the order of creation is also the drawing order. The dialogs, the
// arrow template and the editor panel are left inactive; the head and the finger are not switched
// off here.
GuideController* GuideController::Create(eng::GameObject* parent) {
    eng::Engine& e = parent->GetEngine();
    eng::GameObject* root = e.CreateObject("GuideController", parent);
    auto* g = root->AddComponent<GuideController>();

    g->ChipsTransform = e.CreateObject("GuideChips", root);

    g->BackCanvas = MakeCanvas(root, "GuideBackCanvas", false);
    eng::SpriteRenderer* backdrop = ui::MakePanel(g->BackCanvas, "ClickReceiver", RectSpec::Fill(-40), kBackdrop);
    backdrop->RaycastTarget = true;
    g->ClickReceiverTransform = backdrop->Owner();
    // The receiver and the controller live under the same root, which is why the callback can hold
    // the plain pointer `g`.
    g->ClickReceiverTransform->AddComponent<GuideClickReceiver>()->CbClick = [g](eng::Vec2 p) { g->OnClick(p); };
    g->PlayerTransform = ui::MakeNode(g->BackCanvas, "Player", RectSpec::Fill());

    g->GuideCanvas = MakeCanvas(root, "GuideCanvas", true);
    g->ElementsTransform = ui::MakeNode(g->GuideCanvas, "Elements", RectSpec::Fill());
    // The mode is read at each call, so the handles follow a change of mode without being wired
    // again.
    auto editing = [g] { return g->Mode == GuideMode::Edit; };
    // Puts the handle on `o`, the object that is grabbed, and lets it act on `target`, the object
    // that changes. For the head and the finger these differ: the picture is grabbed and its
    // parent node moves.
    auto movable = [&](eng::GameObject* o, eng::GameObject* target) {
        auto* h = o->AddComponent<GuideHandle>();
        h->Target = target;
        h->CbActive = editing;
        return h;
    };

    g->Head = ui::MakeNode(g->ElementsTransform, "Head", RectSpec::Center({-330, -420}, {240, 240}));
    movable(ui::MakeImage(g->Head, "Image", RectSpec::Fill(), "guide_head")->Owner(), g->Head);

    g->Dlg = MakeDialog(g->ElementsTransform, "Dlg", "panel_popup", ui::style::Ink);
    g->BtnDlg = MakeDialog(g->ElementsTransform, "BtnDlg", "panel_popup", ui::style::Ink);
    g->DlgBtn = ui::MakeButton(g->BtnDlg, "Btn", RectSpec::At(anchor::Bottom, {0, 0}, {300, 110}), "button_green", "guide.ok");
    g->BalloonDlg = MakeDialog(g->ElementsTransform, "BalloonDlg", "guide_balloon", ui::style::Ink);
    ui::MakeImage(g->BalloonDlg, "Tail", {anchor::TopLeft, anchor::TopLeft, {-34, -90}, {90, 90}, {0.5f, 0.5f}}, "guide_balloon_tail");
    for (eng::GameObject* d : {g->Dlg, g->BtnDlg, g->BalloonDlg}) {
        movable(d, d);
        // The handle stays on top of the tail and the button.
        eng::GameObject* handle = d->Find("Size");
        handle->SetAsLastSibling();
        GuideHandle* resize = movable(handle, d);
        resize->Action = GuideHandle::Kind::Resize;
        // `d` is captured by value because the callback outlives the loop variable. For a new size
        // of 600 x 200 the handle goes to (600, -200), which is the bottom right corner again.
        resize->CbResized = [d](eng::Vec2 size) {
            ui::RectOf(d)->SizeDelta = size;
            ui::RectOf(d)->Apply();
            ui::RectOf(d->Find("Size"))->SetAnchoredPosition({size.x, -size.y});
        };
        g->EditModeItems.push_back(handle);
        d->SetActive(false);
    }
    // Makes room for the button at the bottom edge: at 800 x 300 the text shrinks to 710 x 150 and
    // moves up by 45. It replaces the rectangle that MakeDialog gave the text.
    ui::Place(g->BtnDlg->Find("Text"), RectSpec{{0, 0}, {1, 1}, {0, 45}, {-90, -150}});
    g->DlgBtn->Owner()->SetAsLastSibling();

    g->Finger = ui::MakeNode(g->ElementsTransform, "Finger", RectSpec::Center({260, 200}, {40, 40}));
    // The fingertip is the finger's position: the picture hangs below and right of it.
    movable(ui::MakeImage(g->Finger, "Hand", {anchor::Center, anchor::Center, {0, 0}, {190, 190}, {0.17f, 0.83f}}, "guide_finger")->Owner(),
            g->Finger);

    // The arrow template: the arrow (child 0), its turning knob (1) and its frame (2), the last two
    // shown only while editing.
    g->Arrow = ui::MakeNode(g->GuideCanvas, "Arrow", RectSpec::Center({0, 0}, {200, 110}));
    // The order of these three calls gives the children their indices, so a further child belongs
    // after them.
    ui::MakeImage(g->Arrow, "Image", RectSpec::Fill(), "guide_arrow");
    ui::MakeImage(g->Arrow, "Turn", RectSpec::At(anchor::Right, {40, 0}, {64, 64}), "guide_rotate");
    ui::MakeImage(g->Arrow, "Frame", RectSpec::Fill(-6), "guide_frame", true);
    g->Arrow->SetActive(false);

    // Shown only while editing, with the rest of the overlay.
    eng::GameObject* banner = ui::MakeImage(g->ElementsTransform, "EditBanner", RectSpec::At(anchor::Bottom, {0, 290}, {520, 70}), "panel_dark", true)->Owner();
    ui::MakeText(banner, "Text", RectSpec::Fill(8), "Guide editor: tap cells and buttons", ui::TextStyle::Bright(28, false));
    g->EditModeItems.push_back(banner);

    // The editor panel across the top; collapsed it is one button.
    g->Ui = ui::MakeNode(g->GuideCanvas, "Ui", RectSpec::Fill());
    g->UiContent = ui::MakeImage(g->Ui, "UiContent", RectSpec::TopBand(kPanelHeight), "panel_dark", true)->Owner();
    // The panel takes the pointer itself, so a tap between its buttons does not fall through to
    // the click receiver behind it.
    g->UiContent->GetComponent<eng::SpriteRenderer>()->RaycastTarget = true;
    eng::GameObject* c = g->UiContent;
    // Row centres below the panel's top edge. With controls 78 high the last row ends at 289,
    // inside the panel's 330.
    const float row1 = -55, row2 = -150, row3 = -250;
    // The on and off buttons of a pair share one place, so only one of the two should be visible
    // at a time.
    g->EditEnableBtn = PanelButton(c, "EditEnableBtn", {80, row1}, 126, "Edit");
    g->EditDisableBtn = PanelButton(c, "EditDisableBtn", {80, row1}, 126, "Edit off", "button_orange");
    g->PlayEnableBtn = PanelButton(c, "PlayEnableBtn", {214, row1}, 126, "Play");
    g->PlayDisableBtn = PanelButton(c, "PlayDisableBtn", {214, row1}, 126, "Play off", "button_orange");
    g->ClearBtn = PanelButton(c, "ClearBtn", {348, row1}, 126, "Clear", "button_red");
    g->SaveBtn = PanelButton(c, "SaveBtn", {482, row1}, 126, "Save", "button_green");
    g->LoadBtn = PanelButton(c, "LoadBtn", {616, row1}, 126, "Load");
    g->Name = ui::MakeTextField(c, "Name", RectSpec::At(anchor::TopLeft, {818, row1}, {250, 78}), eng::TextInput::ContentType::Standard,
                                "step name");
    g->Name->CharacterLimit = 48;
    // Despite its name this button reads "Hide". It sits inside UiContent and disappears with it,
    // while UiHideBtn, which reads "Guides", hangs on Ui and can stay when the content is switched
    // off.
    g->UiShowBtn = PanelButton(c, "UiShowBtn", {1000, row1}, 100, "Hide", "button_grey");
    const char* toggles[] = {"HeadToogle", "DlgToogle", "BtnDlgToogle", "BalloonDlgToogle", "FingerToogle", "ArrowToogle"};
    const char* labels[] = {"Head", "Dialog", "Button", "Balloon", "Finger", "Arrow"};
    // The three arrays run in parallel: entry i gives the object's name, its label and the
    // controller's field. A new toggle needs an entry in each and a higher loop limit.
    ui::UiToggle** fields[] = {&g->HeadToogle, &g->DlgToogle, &g->BtnDlgToogle, &g->BalloonDlgToogle, &g->FingerToogle, &g->ArrowToogle};
    // A step of 134 leaves 8 pixels between toggles 126 wide. The sixth stands at 750, and "Arrow
    // +" continues the row at 884.
    for (int i = 0; i < 6; ++i) *fields[i] = PanelToggle(c, toggles[i], {80.0f + 134 * i, row2}, labels[i]);
    g->ArrowAddBtn = PanelButton(c, "ArrowAddBtn", {884, row2}, 126, "Arrow +");
    g->ArrowRemBtn = PanelButton(c, "ArrowRemBtn", {1014, row2}, 110, "Arrow -");
    g->DelayInput = PanelField(c, "DelayInput", {300, row3}, 160, "Delay s", eng::TextInput::ContentType::Decimal);
    g->TargetInput = PanelField(c, "TargetInput", {720, row3}, 280, "Target", eng::TextInput::ContentType::Standard);
    g->UiHideBtn = PanelButton(g->Ui, "UiHideBtn", {110, -48}, 190, "Guides", "button_violet");
    g->Ui->SetActive(false);

    eng::GameObject* list = ui::MakeNode(g->GuideCanvas, "GuideList");
    // The type needs its namespace here: inside the controller's own method the bare name means
    // the member GuideList.
    g->GuideList = list->AddComponent<m2::GuideList>();
    g->GuideList->Build();
    g->GuideList->HideInstant();
    return g;
}

}  // namespace m2
