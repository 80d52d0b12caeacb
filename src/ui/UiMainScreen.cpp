/*
 * Builds the map screen's widgets in code and keeps their texts in step with the profile held by
 * Config. Build has to run first, because Init and the redraw methods write straight into the
 * widgets it makes. Init stores the config and fills in the first values, and OnEnter repeats that
 * on every visit and moves the map to the current level. StarsToChest runs as a task beside this;
 * it records its stars in _flying so that OnExit can destroy those still in the air.
 */
#include "ui/UiMainScreen.h"

#include <algorithm>
#include <memory>

#include "core/Config.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/Loc.h"
#include "ui/UiMainMap.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiMainScreen::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    Bg = MakeImage(o, "Bg", RectSpec::Fill(), "episode_bg_1");
    Map = MakeNode(o, "Main")->AddComponent<UiMainMap>();
    Map->Build();

    // The side panels hold event icons one under another.
    LeftPanel = MakeNode(o, "LeftPanel", RectSpec{{0, 0.5f}, {0, 0.5f}, {110, 120}, {200, 900}});
    RightPanel = MakeNode(o, "RightPanel", RectSpec{{1, 0.5f}, {1, 0.5f}, {-110, 120}, {200, 900}});

    eng::GameObject* chest = MakeNode(o, "StarChest", RectSpec::At(anchor::BottomLeft, {130, 320}, {200, 200}));
    ChestReady = MakeImage(chest, "Ready", RectSpec::Fill(-30), "panel_light", true)->Owner();
    ChestReady->GetComponent<eng::SpriteRenderer>()->Tint = {1, 0.85f, 0.3f, 0.75f};
    // Stays hidden until RedrawChest finds the config's StarChestReady() true.
    ChestReady->SetActive(false);
    StarChestBtn = MakeIconButton(chest, "Btn", RectSpec::Fill(), "chest_stars");
    auto* counterBg = MakeImage(chest, "Counter", RectSpec::At(anchor::Bottom, {0, -10}, {170, 64}), "panel_dark", true);
    // A placeholder; RedrawChest writes the real count and cap.
    ChestCounter = MakeText(counterBg->Owner(), "Text", RectSpec::Fill(6), "0/10", TextStyle::Bright(style::Small));

    WinInRow = MakeNode(o, "WinInRow", RectSpec::At(anchor::BottomRight, {-130, 320}, {200, 200}));
    WinInRowBtn = MakeIconButton(WinInRow, "Btn", RectSpec::Fill(), "prelevel_rocket");
    // One decoration per streak length: the one for the current count is shown.
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* item = MakeNode(WinInRow, "Count" + std::to_string(i + 1), RectSpec::At(anchor::Top, {0, 20}, {180, 56}));
        // Centres the row: i = 1 gives offsets -26 and 26, i = 2 gives -52, 0 and 52. The divisor
        // must stay a float, since integer division would push the two-star row off centre.
        for (int k = 0; k <= i; ++k)
            MakeImage(item, "Star", RectSpec::Center({(k - i / 2.0f) * 52, 0}, {56, 56}), "star");
        item->SetActive(false);
        WinInRowItems.push_back(item);
    }
    auto* timeBg = MakeImage(WinInRow, "Time", RectSpec::At(anchor::Bottom, {0, -10}, {200, 60}), "panel_dark", true);
    WinInRowTime = MakeText(timeBg->Owner(), "Text", RectSpec::Fill(6), {}, TextStyle::Bright(style::Small));
    WinInRow->SetActive(false);

    PlayBtn = MakeButton(o, "PlayBtn", RectSpec::At(anchor::Bottom, {0, 300}, {520, 170}), "button_green", {},
                         TextStyle::Bright(style::Title));
    PlayText = ButtonLabel(PlayBtn);
    auto* anim = PlayBtn->Owner()->AddComponent<eng::Animator>();
    // The clip lasts 0.6 s and fires "set_text" at 0.3 s, the moment PlayDone's first tween has
    // the button at its largest, so the number changes at the peak.
    anim->AddClip("done", {0.6f, {{0.3f, "set_text"}}});
    anim->AddEventListener([this](const std::string& ev) {
        if (ev == "set_text") SetPlayBtnTxt();
    });

    EditorBtn = MakeButton(o, "EditorBtn", RectSpec::At(anchor::TopLeft, {135, -250}, {230, 100}), "button_violet", "main.editor",
                           TextStyle::Bright(style::Small));
    EditorBtn->Owner()->SetActive(false);
}

// Keeps a pointer, not a copy, so the config must outlive this screen.
void UiMainScreen::Init(Config& config) {
    _config = &config;
    SetPlayBtnTxt();
    RedrawChest();
}

std::string UiMainScreen::PlayButtonText(int levelNumber) {
    return eng::Format("{0} {1}", {Loc::Text("main.level"), std::to_string(levelNumber)});
}

void UiMainScreen::SetPlayText(int levelNumber) {
    if (PlayText) PlayText->Value = PlayButtonText(levelNumber);
}

// LevelIndex counts from zero and the button from one: index 4 reads as level 5. Does nothing
// before Init.
void UiMainScreen::SetPlayBtnTxt() {
    if (_config) SetPlayText(_config->Profile.LevelIndex + 1);
}

void UiMainScreen::OnEnter() {
    SetPlayBtnTxt();
    Owner()->SetActive(true);
    RedrawChest();
    if (_config && Map) {
        // The two calls count differently: Redraw takes the zero-based index, ScrollToLevel the
        // one-based number.
        Map->Redraw(_config->Profile.LevelIndex);
        Map->ScrollToLevel(_config->Profile.LevelIndex + 1);
    }
}

void UiMainScreen::OnExit() {
    Owner()->SetActive(false);
    for (auto& ref : _flying)
        if (eng::GameObject* star = ref.Get()) star->Destroy();
    _flying.clear();
}

void UiMainScreen::RedrawChest() {
    if (!_config) return;
    ChestCounter->Value = std::to_string(_config->Profile.ChestStars) + "/" + std::to_string(_config->MaxChestStars);
    ChestReady->SetActive(_config->StarChestReady());
}

// Only starts the animation. The new number is read from the profile when the clip's event fires
// 0.3 s later, so LevelIndex must have its new value by then.
void UiMainScreen::PlayDone() {
    auto& tw = GetEngine().Tweens();
    eng::GameObject* b = PlayBtn->Owner();
    // A repeated call may find the button in mid-scale; stopping its tweens and resetting the
    // scale makes the pulse start from normal size.
    tw.KillAll(b);
    b->LocalScale = eng::Vec3::One();
    auto seq = tw.Sequence(b);
    seq.Append(tw.Scale(b, 1.15f, 0.3f).SetEase(eng::Ease::OutQuad));
    seq.Append(tw.Scale(b, 1.0f, 0.3f).SetEase(eng::Ease::OutBack));
    if (auto* a = b->GetComponent<eng::Animator>()) a->SetTrigger("done");
}

// Counts up from chestBefore and not from the profile, whose total may already include these
// stars. With chestBefore 8, three stars and a cap of 10, the counter reads 9, 10 and 10 as they
// land.
eng::Task UiMainScreen::StarsToChest(int stars, int chestBefore) {
    if (!_config) co_return;
    auto& tw = GetEngine().Tweens();
    // Shared with the landing callbacks, which may outlive this task.
    auto shown = std::make_shared<int>(chestBefore);
    const eng::Vec3 target = ChestCounter->Owner()->Position();
    for (int i = 0; i < stars; ++i) {
        // Neighbouring stars start 120 apart; three of them stand at -120, 0 and 120.
        auto* star = MakeImage(Owner(), "FlyingStar", RectSpec::Center({(i - 1) * 120.0f, 100}, {120, 120}), "star");
        eng::GameObject* s = star->Owner();
        _flying.push_back(s->Ref());
        eng::ObjRef ref = s->Ref();
        // The callback checks this handle before it touches the counter, because the screen may be
        // gone when a star lands.
        eng::Handle<UiMainScreen> self = this;
        const int max = _config->MaxChestStars;
        tw.Move(s, target, 0.55f).SetEase(eng::Ease::InCubic);
        // The scale tween lasts as long as the move, so its end marks the landing. The star is
        // destroyed first, whether or not the screen still exists.
        tw.Scale(s, 0.5f, 0.55f).OnComplete([ref, self, max, shown] {
            if (eng::GameObject* obj = ref.Get()) obj->Destroy();
            if (!self) return;
            *shown = std::min(*shown + 1, max);
            self->ChestCounter->Value = std::to_string(*shown) + "/" + std::to_string(max);
        });
        co_await eng::Wait(0.3);
    }
    // With the loop's last 0.3 s this makes 0.9 s since the last launch, longer than the 0.55 s
    // flight, so every star has landed before RedrawChest puts the profile's own total in place.
    co_await eng::Wait(0.6);
    RedrawChest();
}

void UiMainScreen::ShowEpisode(const std::string& bg) { SetImage(Bg, bg); }

// Count 2 shows only WinInRowItems[1]. A count of 0, or one above the number of items, hides them
// all.
void UiMainScreen::UpdateWinInRowCount(int count) {
    for (int i = 0; i < static_cast<int>(WinInRowItems.size()); ++i) WinInRowItems[i]->SetActive(i == count - 1);
}

void UiMainScreen::UpdateWinInRowText(const std::string& time) { WinInRowTime->Value = time; }

void UiMainScreen::UpdateWinInRowActivity(bool isActive) { WinInRow->SetActive(isActive); }

}  // namespace m2::ui
