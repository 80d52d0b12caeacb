/*
 * Builds, fills and plays the windows that follow a won level. ShowResult fills the texts through
 * the virtual Fill, hides the earned stars, starts LightStars alongside and then waits on the
 * dialog; the newer variant reuses that path and replaces only Build and Fill. The banner is
 * separate: Play shows it, waits for its clip or a fixed time, and hides it. Build has to run
 * before either, since both use the objects it creates.
 */
#include "ui/UiLevelComplete.h"

#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/Loc.h"
#include "presentation/SoundManager.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

// Puts three empty slots in a row and a full star inside each. Slots sit at x -230, 0 and 230, the
// middle one 40 higher. Stars is only appended to, so this belongs to a single Build.
void UiLevelComplete::BuildStars(float y) {
    eng::GameObject* row = MakeNode(Panel, "Stars", RectSpec::At(anchor::Top, {0, y}, {720, 240}));
    for (int i = 0; i < 3; ++i) {
        const float lift = i == 1 ? 40.0f : 0.0f;
        auto* slot = MakeImage(row, "Slot" + std::to_string(i + 1), RectSpec::Center({(i - 1) * 230.0f, lift}, {200, 200}), "star_empty");
        // The star fills its slot as a child, so switching it off leaves the empty outline
        // visible.
        Stars.push_back(MakeImage(slot->Owner(), "Star", RectSpec::Fill(), "star"));
    }
}

void UiLevelComplete::Build() {
    BuildFrame({900, 1100});
    BuildHeader("complete.title");
    LevelText = MakeText(Panel, "Level", RectSpec::At(anchor::Top, {0, -200}, {700, 80}), {}, TextStyle::Dark(style::Heading, true));
    BuildStars(-420);
    auto* score = MakeImage(Panel, "Score", RectSpec::At(anchor::Top, {0, -660}, {600, 130}), "panel_light", true);
    MakeLocText(score->Owner(), "Caption", RectSpec{{0, 0.55f}, {1, 1}, {0, -6}, {0, 0}}, "complete.score", TextStyle::Dark(style::Small));
    ScoreText = MakeText(score->Owner(), "Text", RectSpec{{0, 0}, {1, 0.6f}, {0, 8}, {0, 0}}, "0", TextStyle::Dark(style::Heading, true));
    ContinueBtn = MakeButton(Panel, "ContinueBtn", RectSpec::At(anchor::Bottom, {0, 120}, {460, 150}), "button_green", "complete.continue",
                             TextStyle::Bright(style::Heading));
    ContinueBtn->OnClick([this] { CloseOk(); });
}

// Texts are looked up on each showing, so a language changed since the last one is picked up here.
void UiLevelComplete::Fill(int levelNumber, int score) {
    LevelText->Value = eng::Format("{0} {1}", {Loc::Text("main.level"), std::to_string(levelNumber)});
    ScoreText->Value = std::to_string(score);
}

// Runs beside the open window, not before it: it waits for the opening and its show time, then
// lights the stars in turn.
eng::Task UiLevelComplete::LightStars(int stars) {
    auto& tw = GetEngine().Tweens();
    // The window may wait its turn behind another.
    co_await eng::Until([this] { return IsOpen(); });
    co_await eng::Wait(UiPopUp::kShowTime);
    // The count is capped by the built slots; zero or less lights none.
    for (int i = 0; i < stars && i < static_cast<int>(Stars.size()); ++i) {
        eng::GameObject* s = Stars[i]->Owner();
        s->SetActive(true);
        // The star starts at 2.2 times its size and drops to normal, with OutBack overshooting
        // slightly before it settles.
        s->LocalScale = eng::Vec3::One() * 2.2f;
        tw.Scale(s, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
        if (auto* sm = SoundManager::Instance()) sm->PlayFx(sm->lvl_star_achieved);
        // As long as the scale tween, so one star lands before the next lights: three stars take
        // about 0.9 s.
        co_await eng::Wait(0.3);
    }
}

eng::Task UiLevelComplete::ShowResult(const LevelData&, int levelNumber, int stars, int score) {
    Fill(levelNumber, score);
    // Stars lit by an earlier result are put out before the window shows again.
    for (auto* s : Stars) s->Owner()->SetActive(false);
    // Started before the wait below, which would otherwise hold the stars back until the dialog is
    // finished.
    StartTask(LightStars(stars));
    co_await ShowAndWait();
}

// Does not call the base Build, so it must itself set LevelText, ScoreText, Stars and ContinueBtn,
// which the inherited code uses. The header is a plain text because Fill picks its key anew each
// time.
void UiLevelCompleteNew::Build() {
    BuildFrame({900, 1240});
    auto* header = MakeImage(Panel, "Header", RectSpec::At(anchor::Top, {0, 0}, {780, 130}), "panel_header", true);
    Header = MakeText(header->Owner(), "Text", RectSpec::Fill(22), {}, TextStyle::Bright(style::Heading));
    LevelText = MakeText(Panel, "Level", RectSpec::At(anchor::Top, {0, -200}, {700, 80}), {}, TextStyle::Dark(style::Heading, true));
    BuildStars(-420);
    auto* score = MakeImage(Panel, "Score", RectSpec::At(anchor::Top, {0, -650}, {600, 120}), "panel_light", true);
    ScoreText = MakeText(score->Owner(), "Text", RectSpec::Fill(14), "0", TextStyle::Dark(style::Heading, true));
    // Along the 600 wide row the icon covers 5 to 155, the counter 160 to 360 and the button 360
    // to 600, so a change to one has to respect its neighbours.
    eng::GameObject* chest = MakeNode(Panel, "Chest", RectSpec::At(anchor::Top, {0, -830}, {600, 170}));
    MakeImage(chest, "Icon", RectSpec::At(anchor::Left, {80, 0}, {150, 150}), "chest_stars");
    // The counter sits between the icon and the button, which is wide enough for "open" in Russian.
    ChestText = MakeText(chest, "Text", RectSpec{{0, 0}, {1, 1}, {-40, 0}, {-400, 0}}, {}, TextStyle::Dark(style::Heading, true));
    ChestBtn = MakeButton(chest, "ChestBtn", RectSpec::At(anchor::Right, {-120, 0}, {240, 110}), "button_orange", "complete.open",
                          TextStyle::Bright(style::Body));
    // The callback is read at the press, but Fill also tests it to decide whether the button
    // shows, so it has to be set before ShowResult.
    ChestBtn->OnClick([this] {
        if (CbChest) CbChest();
    });
    ContinueBtn = MakeButton(Panel, "ContinueBtn", RectSpec::At(anchor::Bottom, {0, 110}, {460, 150}), "button_green", "complete.continue",
                             TextStyle::Bright(style::Heading));
    ContinueBtn->OnClick([this] { CloseOk(); });
}

void UiLevelCompleteNew::Fill(int levelNumber, int score) {
    UiLevelComplete::Fill(levelNumber, score);
    // Looks only: the header's pick must not change what the play's generator draws next.
    const int pick = GetEngine().CosmeticRandom().Range(0, 3);
    Header->Value = Loc::Text(kHeaderKeys[pick]);
    // Without Init the counter and the button are left as they were. With a maximum of 20, 19
    // stars hide the button and 20 show it if CbChest is set.
    if (_config) {
        ChestText->Value = std::to_string(_config->Profile.ChestStars) + "/" + std::to_string(_config->MaxChestStars);
        // A full chest is offered only where the flow has a way to open it.
        ChestBtn->Owner()->SetActive(CbChest && _config->Profile.ChestStars >= _config->MaxChestStars);
    }
}

void UiLevelCompleteCongrats::Build(bool byEvent) {
    ByEvent = byEvent;
    Place(Owner(), RectSpec::Fill());
    Panel = MakeImage(Owner(), "Panel", RectSpec::Center({0, 200}, {940, 260}), "panel_header", true)->Owner();
    Label = MakeLocText(Panel, "Text", RectSpec::Fill(30), "complete.congrats", TextStyle::Bright(style::Title));
    if (byEvent) {
        auto* anim = Owner()->AddComponent<eng::Animator>();
        // The clip's only event fires at its very end, 1.6 s in, and Play waits for that.
        anim->AddClip("show", {kShortTime, {{kShortTime, "end"}}});
        anim->AddEventListener([this](const std::string& ev) {
            if (ev == "end") _ended = true;
        });
    }
}

eng::Task UiLevelCompleteCongrats::Play() {
    // Cleared before each run, or a second Play would take the previous end event for its own and
    // hide the banner at once.
    _ended = false;
    Show();
    co_await eng::Until([this] { return IsOpen(); });
    if (ByEvent) {
        Owner()->GetComponent<eng::Animator>()->SetTrigger("show");
        co_await eng::Until([this] { return _ended; });
    } else {
        co_await eng::Wait(kBannerTime);
    }
    Hide();
    // The caller resumes only once the banner is gone, so what follows does not overlap it.
    co_await WaitHidden();
}

}  // namespace m2::ui
