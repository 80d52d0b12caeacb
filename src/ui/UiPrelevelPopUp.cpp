/*
 * Builds and fills the window shown before a level, with its targets and three boosters to switch
 * on. ShowLevel refreshes everything from the config before it opens the window. Selection holds
 * the chosen boosters and is what CbPlay receives; the toggles mirror it. Purchases, play and
 * closing are passed on through callbacks, so Init and the callbacks should be in place before the
 * window is used.
 */
#include "ui/UiPrelevelPopUp.h"

#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "presentation/Images.h"
#include "presentation/Loc.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void FillTargets(eng::GameObject* row, const std::vector<TargetPlayData>& targets, float cell) {
    // Walks a copy of the child list, so destroying children can't disturb the loop.
    for (eng::GameObject* c : std::vector<eng::GameObject*>(row->Children())) c->Destroy();
    const int n = static_cast<int>(targets.size());
    for (int i = 0; i < n; ++i) {
        const TargetPlayData& t = targets[i];
        // Spreads the items evenly about the row's middle: with a cell of 150, two stand at -75
        // and 75, three at -150, 0 and 150.
        eng::GameObject* item = MakeNode(row, "Target" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * cell, 0}, {cell, cell}));
        auto* img = MakeImage(item, "Icon", RectSpec::Fill(14), {});
        // Target pictures are piece sprites, not interface art.
        if (const eng::Sprite* s = Images::Find(t.Image)) img->SetSprite(s);
        else img->SpriteName = t.Image;
        // A target with nothing left shows the check mark in place of its number; a negative count
        // is treated as zero.
        const bool done = t.Count <= 0;
        MakeText(item, "Count", RectSpec::At(anchor::BottomRight, {-20, 18}, {90, 56}), std::to_string(std::max(t.Count, 0)),
                 TextStyle::Dark(style::Body, true))
            ->Owner()
            ->SetActive(!done);
        MakeImage(item, "Done", RectSpec::At(anchor::BottomRight, {-24, 24}, {64, 64}), "check")->Owner()->SetActive(done);
    }
}

void UiPrelevelPopUp::Build(const std::string& titleKey) {
    BuildFrame({920, 1180});
    BuildHeader(titleKey);
    LevelText = MakeText(Panel, "Level", RectSpec::At(anchor::Top, {0, -190}, {700, 90}), {}, TextStyle::Dark(style::Title, true));
    auto* targetsBg = MakeImage(Panel, "TargetsBg", RectSpec::At(anchor::Top, {0, -390}, {780, 220}), "panel_light", true);
    MakeLocText(targetsBg->Owner(), "Caption", RectSpec::TopBand(44, 8), "prelevel.targets", TextStyle::Dark(style::Small, true));
    Targets = MakeNode(targetsBg->Owner(), "Targets", RectSpec::Center({0, -18}, {760, 160}));
    MakeLocText(Panel, "BoostersCaption", RectSpec::At(anchor::Top, {0, -560}, {780, 60}), "prelevel.boosters", TextStyle::Dark(style::Body, true));
    eng::GameObject* boosters = MakeNode(Panel, "Boosters", RectSpec::At(anchor::Top, {0, -720}, {780, 220}));
    for (int i = 0; i < 3; ++i) {
        const std::string id = kBoosterIds[i];
        auto* cell = MakeImage(boosters, id, RectSpec::Center({(i - 1) * 250.0f, 0}, {210, 210}), "panel_light", true)->Owner();
        UiToggle* t = MakeToggle(cell, "Toggle", RectSpec::Fill(20), id, id);
        t->Mark = MakeImage(cell, "Selected", RectSpec::At(anchor::TopRight, {-20, -20}, {70, 70}), "check")->Owner();
        // Mark is assigned after the toggle was made, so a redraw is needed to bring it in line
        // with the toggle's state.
        t->Redraw();
        auto* badge = MakeImage(cell, "Badge", RectSpec::At(anchor::BottomRight, {-24, 24}, {84, 64}), "panel_dark", true);
        Counts[i] = MakeText(badge->Owner(), "Count", RectSpec::Fill(4), "0", TextStyle::Bright(style::Small));
        // Asked before a toggle changes. With none in stock it refuses the change and offers a
        // purchase instead, so a booster that isn't held can't be switched on by a press.
        t->CbAllowToggle = [this, i] {
            if (_config && _config->ResourceCount(kBoosterIds[i]) > 0) return true;
            if (CbBuyBooster) CbBuyBooster(kBoosterIds[i]);
            return false;
        };
        t->OnChanged([this, i](bool on) { Selection[i] = on; });
        Toggles[i] = t;
    }
    PlayBtn = MakeButton(Panel, "PlayBtn", RectSpec::At(anchor::Bottom, {0, 120}, {460, 150}), "button_green", "prelevel.play",
                         TextStyle::Bright(style::Heading));
    // Passes on the selection but leaves the window open; hiding it is up to the receiver.
    PlayBtn->OnClick([this] {
        if (CbPlay) CbPlay(Selection);
    });
    CloseBtn = BuildCloseButton()->GetComponent<UiButton>();
    CloseBtn->OnClick([this] {
        // Hide only starts the animation here, so CbClose runs while the window is still on the
        // screen.
        Hide();
        if (CbClose) CbClose();
    });
}

void UiPrelevelPopUp::Init(Config& config) { _config = &config; }

// The selection from an earlier showing survives, apart from boosters that have run out; call
// ClearSelection first for a fresh start.
void UiPrelevelPopUp::ShowLevel(int levelNumber, const std::vector<TargetPlayData>& targets) {
    LevelText->Value = eng::Format("{0} {1}", {Loc::Text("main.level"), std::to_string(levelNumber)});
    FillTargets(Targets, targets);
    RefreshBoosters();
    Show();
}

// Call again whenever the stock changes while the window is up, for example after a purchase,
// since the counts are only read here.
void UiPrelevelPopUp::RefreshBoosters() {
    for (int i = 0; i < 3; ++i) {
        const int count = _config ? _config->ResourceCount(kBoosterIds[i]) : 0;
        Counts[i]->Value = count > 0 ? std::to_string(count) : "+";
        // Drops a chosen booster whose stock has run out, but never selects one by itself. With
        // counts 2, 0 and 1 and all three chosen, the first and third stay on and the second badge
        // shows "+".
        Selection[i] = Selection[i] && count > 0;
        Toggles[i]->SetSilently(Selection[i]);
    }
}

void UiPrelevelPopUp::ClearSelection() {
    // Selection is reset directly as well as the toggles, so it doesn't depend on a change
    // callback from SetSilently.
    Selection = {};
    for (UiToggle* t : Toggles) t->SetSilently(false);
}

}  // namespace m2::ui
