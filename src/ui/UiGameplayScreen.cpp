/*
 * Builds the in-level display as a tree of canvas objects, then updates it in place during play.
 * Create makes each part once, with the target slots and the infinite marker hidden; ShowTargets
 * fills the slots for a level and SetTargetCount changes one of them afterwards. A slot's Done
 * mark doubles as the memory of whether that target was already finished. The score fill is only
 * set to zero here; its growth comes through the public ProgressFill.
 */
#include "ui/UiGameplayScreen.h"

#include "engine/Engine.h"
#include "presentation/Images.h"
#include "presentation/SoundManager.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiLayout.h"
#include "ui/UiWidgets.h"

namespace m2 {
namespace {

using ui::RectSpec;
namespace anchor = ui::anchor;

// Must stay equal to the canvas height set in UiHierarhy::Build, because CanvasToWorld flips y
// with it.
constexpr float kCanvasHeight = 1920;
constexpr float kProgressWidth = 700;
constexpr float kTargetStep = 170;

}  // namespace

UiGameplayScreen* UiGameplayScreen::Create(eng::Engine& engine, eng::GameObject* canvas) {
    (void)engine;
    eng::GameObject* root = ui::MakeNode(canvas, "UiGameplayScreen", RectSpec::Fill());
    auto* s = root->AddComponent<UiGameplayScreen>();

    // The top panel: level number, moves, targets and the score bar; the board sits between it
    // and the booster bar at the bottom.
    eng::GameObject* top = ui::MakeImage(root, "TopPanel", RectSpec::TopBand(380), "panel", true)->Owner();
    // The panel is light: its texts are dark.
    s->LevelText = ui::MakeText(top, "LevelText", RectSpec::At(anchor::TopLeft, {150, -40}, {220, 60}), "",
                                ui::TextStyle::Dark(40, true));

    eng::GameObject* moves = ui::MakeImage(top, "TargetMoves2Panel", RectSpec::At(anchor::TopLeft, {150, -170}, {210, 170}),
                                           "panel_dark", true)->Owner();
    s->TargetMoves2 = ui::MakeText(moves, "TargetMoves2", RectSpec::Fill(), "", ui::TextStyle::Bright(84));
    s->InfiniteMoves = ui::MakeImage(moves, "InfiniteMoves", RectSpec::Center({0, 0}, {120, 120}), "icon_infinite_heart")->Owner();
    s->InfiniteMoves->SetActive(false);
    s->RocketsStartPos = ui::MakeNode(moves, "RocketsStartPos", RectSpec::Center({0, 0}, {10, 10}));

    eng::GameObject* targets = ui::MakeNode(top, "Targets", RectSpec::At(anchor::TopLeft, {650, -160}, {kTargetStep * kMaxTargets, 170}));
    // All kMaxTargets slots are made up front and stay hidden, so a level change only shows and
    // refills them.
    for (int i = 0; i < kMaxTargets; ++i) {
        TargetView t;
        // The half step centres each slot in its share of the row: x is 85, 255, 425 and 595 in a
        // row 680 wide. Slots are 150 wide, which leaves 20 between neighbours.
        t.Root = ui::MakeNode(targets, "Target" + std::to_string(i),
                              RectSpec::At(anchor::Left, {kTargetStep * (i + 0.5f), 0}, {150, 160}));
        t.Icon = ui::MakeImage(t.Root, "Icon", RectSpec::Center({0, 15}, {110, 110}), "");
        t.Count = ui::MakeText(t.Root, "Count", RectSpec::At(anchor::Bottom, {0, 20}, {150, 50}), "", ui::TextStyle::Dark(44, true));
        t.Done = ui::MakeImage(t.Root, "Done", RectSpec::At(anchor::BottomRight, {-35, 30}, {60, 60}), "check")->Owner();
        t.Done->SetActive(false);
        t.Root->SetActive(false);
        s->Targets.push_back(t);
    }

    s->Progress = ui::MakeImage(top, "Progress", RectSpec::At(anchor::Bottom, {70, 45}, {kProgressWidth, 40}), "bar_bg", true)->Owner();
    // The fill grows from the bar's left end: its horizontal scale shows the score.
    s->ProgressFill = ui::MakeImage(s->Progress, "ProgressFill", {anchor::Left, anchor::Left, {0, 0}, {kProgressWidth, 40}, {0, 0.5f}},
                                    "bar_fill", true)->Owner();
    s->ProgressFill->LocalScale = {0, 1, 1};
    eng::GameObject* stars = ui::MakeNode(s->Progress, "Stars", RectSpec::Fill());
    for (int i = 0; i < 3; ++i) {
        // Each star sits at its threshold: a third, two thirds and the end of the bar.
        const float x = kProgressWidth * (i + 1) / 3.0f;
        // With a bar 700 wide the stars stand at about 233, 467 and 700. Their order in Stars is
        // the index AnimateStar expects.
        s->Stars.push_back(ui::MakeImage(stars, "Star" + std::to_string(i), RectSpec::At(anchor::Left, {x, 0}, {70, 70}), "star_empty")->Owner());
    }

    s->SettingsBtn = ui::MakeIconButton(root, "SettingsBtn", RectSpec::At(anchor::TopRight, {-70, -60}, {110, 110}), "settings");

    eng::GameObject* boosters = ui::MakeNode(root, "UiGameplayBoosters", RectSpec::BottomBand(240, 20));
    s->Boosters = boosters->AddComponent<UiGameplayBoosters>();
    s->Boosters->Build();
    return s;
}

void UiGameplayScreen::SetLevelNumber(int levelNumber) {
    if (LevelText) LevelText->Value = "-" + std::to_string(levelNumber) + "-";
}

void UiGameplayScreen::SetMoves(int movesLeft) {
    // The limit itself is still a number: 1000 shows "1000", while 1001 clears the text and turns
    // the marker on.
    const bool infinite = movesLeft > kInfiniteMoves;
    if (TargetMoves2) TargetMoves2->Value = infinite ? std::string() : std::to_string(movesLeft);
    if (InfiniteMoves) InfiniteMoves->SetActive(infinite);
}

// Slots beyond the given list are hidden, and targets beyond the slots are ignored. Done is set
// directly here, so a target that starts finished gets its check mark without the sound
// SetTargetCount would play.
void UiGameplayScreen::ShowTargets(const std::vector<TargetPlayData>& targets) {
    for (int i = 0; i < static_cast<int>(Targets.size()); ++i) {
        TargetView& t = Targets[i];
        const bool used = i < static_cast<int>(targets.size());
        t.Root->SetActive(used);
        if (!used) continue;
        if (eng::SpriteRenderer* icon = t.Icon.Get()) ui::SetPieceImage(icon, targets[i].Image);
        t.Done->SetActive(targets[i].Count <= 0);
        if (t.Count) t.Count->Value = targets[i].Count <= 0 ? std::string() : std::to_string(targets[i].Count);
    }
}

void UiGameplayScreen::SetTargetCount(int index, int count) {
    if (index < 0 || index >= static_cast<int>(Targets.size())) return;
    TargetView& t = Targets[index];
    const bool done = count <= 0;
    // Read before Done is changed below; afterwards the old state would be lost and the sound
    // could not be limited to the moment of finishing.
    const bool wasDone = t.Done->ActiveSelf();
    if (t.Count) t.Count->Value = done ? std::string() : std::to_string(count);
    t.Done->SetActive(done);
    // Only the step from unfinished to finished sounds: a count going from 1 to 0 plays it, a
    // repeated 0 does not, and a hidden slot stays silent.
    if (done && !wasDone && t.Root->ActiveSelf())
        if (SoundManager* sm = SoundManager::Instance()) sm->PlayFx(sm->lvl_target_done);
}

eng::Vec3 UiGameplayScreen::CanvasToWorld(eng::Vec2 canvasPoint, const eng::Camera& camera) {
    // Canvas y grows upwards and the camera is given y counted from the top, so a canvas y of 1800
    // becomes 120.
    return camera.ScreenToWorld({canvasPoint.x, kCanvasHeight - canvasPoint.y});
}

bool UiGameplayScreen::TargetWorldPosition(int index, const eng::Camera& camera, eng::Vec3& world) const {
    // On a bad index `world` is left untouched, so callers must check the result. Only the index
    // is tested: a hidden slot also returns true.
    if (index < 0 || index >= static_cast<int>(Targets.size())) return false;
    world = CanvasToWorld(ui::CanvasCenter(Targets[index].Root), camera);
    return true;
}

void UiGameplayScreen::AnimateStar(int index) {
    if (index < 0 || index >= static_cast<int>(Stars.size())) return;
    eng::GameObject* star = Stars[index];
    ui::SetImage(star->GetComponent<eng::SpriteRenderer>(), "star");
    // The star starts oversized and shrinks to its normal size in 0.4 seconds, dipping slightly
    // below it on the way because of the OutBack ease. Nothing records that a star was earned, so
    // a second call for the same index repeats the effect and the sound.
    star->LocalScale = {1.6f, 1.6f, 1};
    star->GetEngine().Tweens().Scale(star, 1.0f, 0.4f).SetEase(eng::Ease::OutBack);
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayFx(sm->lvl_star_achieved);
}

void UiGameplayScreen::ResetStars() {
    for (eng::GameObject* star : Stars) ui::SetImage(star->GetComponent<eng::SpriteRenderer>(), "star_empty");
    if (ProgressFill) ProgressFill->LocalScale = {0, 1, 1};
}

}  // namespace m2
