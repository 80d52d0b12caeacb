/*
 * Builds the event, offer and daily-challenge pop-ups from shared pieces and fills them in each
 * time they are shown. Build creates the widgets and keeps pointers to them, so it has to run
 * before Show, which writes texts, sprites and bar fills through those pointers and then waits in
 * ShowAndWait. While the daily challenge's progress is open, SetProgress and SetTime refresh it in
 * place. The offer also remembers a store price between showings, which takes the place of the
 * lot's own price.
 */
#include "ui/UiEventPopUps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/Error.h"
#include "presentation/Loc.h"
#include "ui/UiShopScreen.h"
#include "ui/UiWidgets.h"

namespace m2::ui {
namespace {

// A progress bar with its count written across it.
eng::SpriteRenderer* MakeBar(eng::GameObject* parent, const RectSpec& spec, const std::string& fill, eng::Text*& counter) {
    // Gives back two things: the fill image, whose FillAmount the callers set, and through
    // `counter` the text to write the count into.
    auto* bar = MakeImage(parent, "Bar", spec, "bar_bg", true);
    auto* f = MakeImage(bar->Owner(), "Fill", RectSpec::Fill(6), fill, true);
    counter = MakeText(bar->Owner(), "Text", RectSpec::Fill(4), {}, TextStyle::Bright(style::Body));
    return f;
}

// The share of the bar to fill, held within 0 and 1: 3 of 4 gives 0.75, 7 of 5 gives 1. A need of
// zero or less counts as done, which also avoids dividing by zero.
float Fraction(int done, int need) { return need > 0 ? std::clamp(static_cast<float>(done) / need, 0.0f, 1.0f) : 1.0f; }

// A dark plate with a light text: the countdowns.
eng::Text* MakeTimePlate(eng::GameObject* parent, const RectSpec& spec) {
    auto* plate = MakeImage(parent, "TimePlate", spec, "panel_dark", true);
    return MakeText(plate->Owner(), "Text", RectSpec::Fill(8), {}, TextStyle::Bright(style::Body));
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Looks the value up in the enum's name table, so renaming an entry there also changes the
// localization keys built from it. A value missing from the table falls back to "bomb".
std::string BombKind(const DailyChallengeConfig& config) {
    for (const auto& [value, name] : json::EnumNames<BombType>::Values)
        if (value == config.BombType) return Lower(name);
    return "bomb";
}

std::string Plus(int n) { return "+" + std::to_string(n); }

// OK closes the dialog as OK, the corner's close button as Cancel; returns the close button.
UiButton* BindButtons(UiDialog& dialog, UiButton* ok) {
    // Both handlers hold a reference to the dialog, so the buttons must not outlive it.
    ok->OnClick([&dialog] { dialog.CloseOk(); });
    auto* cancel = dialog.BuildCloseButton()->GetComponent<UiButton>();
    cancel->OnClick([&dialog] { dialog.CloseCancel(); });
    return cancel;
}

// A coin and its amount in a row `height` high, centred under the pop-up's picture; returns the
// amount's text.
eng::Text* MakeCoinRow(eng::GameObject* panel, float y, float height, const TextStyle& style) {
    auto* reward = MakeNode(panel, "Reward", RectSpec::At(anchor::Top, {0, y}, {400, height}));
    // The coin keeps 3 pixels free around it: in a row 90 high it is 84 wide with its centre at x
    // 45.
    const float coin = height - 6;
    MakeImage(reward, "Coin", RectSpec::At(anchor::Left, {coin / 2 + 3, 0}, {coin, coin}), "coin");
    // Stretches with the row but leaves the left 100 pixels to the coin.
    return MakeText(reward, "Coins", RectSpec{{0, 0}, {1, 1}, {50, 0}, {-100, 0}}, {}, style);
}

}  // namespace

// Without a timer the window is 100 lower and TimerTxt stays null, which SetTimeoutText checks
// before writing.
void UiChallangeInfoPopUp::Build(const std::string& titleKey, const std::string& picture, const std::string& barFill, bool timer) {
    BuildFrame({860, timer ? 1040.0f : 940.0f});
    BuildHeader(titleKey);
    MakeImage(Panel, "Picture", RectSpec::At(anchor::Top, {0, -300}, {240, 240}), picture);
    Fill = MakeBar(Panel, RectSpec::At(anchor::Top, {0, -490}, {640, 80}), barFill, Counter);
    Info = MakeText(Panel, "Info", RectSpec::At(anchor::Top, {0, -630}, {760, 150}), {}, TextStyle::Dark(style::Body).Wrapped());
    if (timer) TimerTxt = MakeTimePlate(Panel, RectSpec::At(anchor::Top, {0, -770}, {340, 76}));
    ConfirmBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 100}, {400, 130}), "button_green", "episode.ok");
    CancelBtn = BindButtons(*this, ConfirmBtn);
}

void UiChallangeInfoPopUp::SetTimeoutText(const std::string& text) {
    if (TimerTxt) TimerTxt->Value = text;
}

// The text shows the counts as given while the bar stops at full, so 7 of 5 reads "7/5" over a
// full bar.
eng::Task UiChallangeInfoPopUp::ShowProgress(int done, int need, std::string info) {
    Counter->Value = std::to_string(done) + "/" + std::to_string(need);
    Fill->FillAmount = Fraction(done, need);
    Info->Value = info;
    co_await ShowAndWait();
}

// The base has to be named here, because this class's own Build hides the one with four
// parameters.
void LevelUpChallangePopUp::Build() { UiChallangeInfoPopUp::Build("levelUp.title", "event_levelUp", "bar_fill", true); }

eng::Task LevelUpChallangePopUp::Show(int doneLevels, int levelsToBeat) {
    const std::string info = eng::Format(Loc::Text("levelUpEvent.info"), {std::to_string(levelsToBeat)});
    co_await ShowProgress(doneLevels, levelsToBeat, info);
}

void StarsChallangePopUp::Build() { UiChallangeInfoPopUp::Build("stars.title", "chest_stars", "bar_fill_gold", false); }

eng::Task StarsChallangePopUp::Show(int starsDone, int levelsToBeat) {
    // Stars beyond the target count as none missing: 12 of 10 gives 0, not -2.
    const int missing = std::max(levelsToBeat - starsDone, 0);
    const std::string info = eng::Format(Loc::Text("starsEvent.info"), {std::to_string(missing)});
    co_await ShowProgress(starsDone, levelsToBeat, info);
}

void SpecialOfferPopUp::Build(const std::string& titleKey, const std::string& picture) {
    BuildFrame({900, 1240});
    BuildHeader(titleKey);
    MakeImage(Panel, "Shine", RectSpec::At(anchor::Top, {0, -330}, {400, 400}), "panel_light", true)->Tint = {1, 0.9f, 0.5f, 0.55f};
    MakeImage(Panel, "Picture", RectSpec::At(anchor::Top, {0, -330}, {300, 300}), picture);
    // The bundle's main item and its count, on a ribbon over the picture's corner.
    auto* ribbon = MakeImage(Panel, "Ribbon", RectSpec::At(anchor::Top, {200, -450}, {220, 110}), "panel_header", true);
    Hero = MakeImage(ribbon->Owner(), "Icon", RectSpec::At(anchor::Left, {55, 0}, {90, 90}), {});
    Counts.push_back(MakeText(ribbon->Owner(), "Count", RectSpec::At(anchor::Right, {-60, 0}, {110, 90}), {}, TextStyle::Bright(style::Heading)));
    MakeLocText(Panel, "Info", RectSpec::At(anchor::Top, {0, -600}, {780, 70}), "offer.info", TextStyle::Dark(style::Body, true));
    auto* card = MakeImage(Panel, "Card", RectSpec::At(anchor::Top, {0, -790}, {800, 260}), "panel_light", true);
    Rewards = MakeNode(card->Owner(), "Rewards", RectSpec::Fill(14));
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 110}, {460, 150}), "button_green", {}, TextStyle::Bright(style::Title));
    // The price is written into the button's own label, which is why the button is made without a
    // text key.
    Cost = ButtonLabel(OkBtn);
    CancelBtn = BindButtons(*this, OkBtn);
}

std::string SpecialOfferPopUp::PlaceholderPrice(const ResourcesLot& lot) {
    // The dollar sign goes before the amount, any other id after it.
    return lot.Cost.Id == "$" ? "$" + std::to_string(lot.Cost.Count) : std::to_string(lot.Cost.Count) + lot.Cost.Id;
}

// Keeps the price for later showings and, once Build has made the label, updates it at once. An
// empty text forgets the price but leaves the label alone until the next Show writes the
// placeholder.
void SpecialOfferPopUp::CostStr(const std::string& text) {
    _storePrice = text;
    if (Cost && !text.empty()) Cost->Value = text;
}

eng::Task SpecialOfferPopUp::Show(ResourcesLot lot) {
    // The main item is the first reward that is not coins: with 500 coins followed by 3 of a
    // booster, the ribbon shows the booster and "x3".
    const Resource* main = nullptr;
    for (const Resource& r : lot.Rewards)
        if (r.Id != "coins") {
            main = &r;
            break;
        }
    // A lot of coins only has no item to count: its ribbon shows the coins.
    const Resource shown = main ? *main : (lot.Rewards.empty() ? Resource{} : lot.Rewards.front());
    for (eng::Text* t : Counts) t->Value = main ? "x" + std::to_string(shown.Count) : std::to_string(shown.Count);
    SetImage(Hero, shown.Id.empty() ? std::string{} : "icon_" + shown.Id);
    // The icon's parent is the ribbon, so an empty id hides the count along with the icon.
    Hero->Owner()->Parent()->SetActive(!shown.Id.empty());

    // Walks a copy of the list, so the loop stays valid even if destroying a child changes the
    // original.
    for (eng::GameObject* c : std::vector<eng::GameObject*>(Rewards->Children())) c->Destroy();
    const int n = static_cast<int>(lot.Rewards.size());
    // Up to four rewards get cells 170 wide; from five on they share 760, so five get 152 each and
    // stand at -304, -152, 0, 152 and 304.
    const float cell = n > 0 ? std::min(170.0f, 760.0f / n) : 170;
    for (int i = 0; i < n; ++i)
        MakeReward(Rewards, "Reward" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * cell, 0}, {cell - 12, 210}), lot.Rewards[i]);
    // The remembered price is not tied to a lot, so it must belong to the one being shown.
    Cost->Value = _storePrice.empty() ? PlaceholderPrice(lot) : _storePrice;
    co_await ShowAndWait();
}

void ChallangeProgress::Build() {
    BuildFrame({880, 1180});
    // The header and both icons start empty because they depend on the challenge passed to Show.
    Caption = BuildHeader({});
    BigIcon = MakeImage(Panel, "BigIcon", RectSpec::At(anchor::Top, {0, -310}, {260, 260}), {});
    Info = MakeText(Panel, "Info", RectSpec::At(anchor::Top, {0, -530}, {760, 140}), {}, TextStyle::Dark(style::Body).Wrapped());
    // Moved 40 to the right, the bar starts at x -260, and the small icon centred at -310 sits at
    // its left end.
    Fill = MakeBar(Panel, RectSpec::At(anchor::Top, {40, -680}, {600, 80}), "bar_fill", Progress);
    SmallIcon = MakeImage(Panel, "SmallIcon", RectSpec::At(anchor::Top, {-310, -680}, {110, 110}), {});
    Time = MakeTimePlate(Panel, RectSpec::At(anchor::Top, {0, -810}, {340, 76}));
    Coins = MakeCoinRow(Panel, -920, 90, TextStyle::Dark(style::Heading, true));
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 100}, {400, 130}), "button_green", "episode.ok");
    CancelBtn = BindButtons(*this, OkBtn);
}

// Static, so ChallangeComplete can show the same caption without a progress pop-up.
std::string ChallangeProgress::CaptionText(const DailyChallengeConfig& config) {
    return eng::Format(Loc::Text("challange_caption." + BombKind(config)), {std::to_string(config.TargetCount)});
}

std::string ChallangeProgress::InfoText(const DailyChallengeConfig& config) {
    return eng::Format(Loc::Text("challange_info." + BombKind(config)), {std::to_string(config.TargetCount)});
}

void ChallangeProgress::SetProgress(const std::string& text) {
    if (IsOpen()) ShowProgressText(text);
}

void ChallangeProgress::SetTime(const std::string& text) {
    if (IsOpen()) Time->Value = text;
}

void ChallangeProgress::ShowProgressText(const std::string& text) {
    Progress->Value = text;
    int done = 0, need = 0;
    // The bar moves only when both numbers can be read: "3/10" sets it to 0.3. Other text is still
    // displayed, and the bar keeps its last fill.
    if (std::sscanf(text.c_str(), "%d/%d", &done, &need) == 2) Fill->FillAmount = Fraction(done, need);
}

eng::Task ChallangeProgress::Show(std::string progress, std::string timeRest, DailyChallengeConfig config) {
    SetImage(BigIcon, config.Icon);
    SetImage(SmallIcon, config.Icon);
    Caption->Value = CaptionText(config);
    Info->Value = InfoText(config);
    // Only the count is used; the picture beside it is a fixed coin, whatever the reward's Id.
    Coins->Value = Plus(config.Reward.Count);
    // Written directly, since SetProgress and SetTime would drop their text while the dialog is
    // not yet open.
    ShowProgressText(progress);
    Time->Value = timeRest;
    co_await ShowAndWait();
}

void ChallangeComplete::Build() {
    BuildFrame({860, 1000});
    BuildHeader("challange_complete.title");
    MakeImage(Panel, "Shine", RectSpec::At(anchor::Top, {0, -320}, {360, 360}), "panel_light", true)->Tint = {1, 0.9f, 0.5f, 0.55f};
    BigIcon = MakeImage(Panel, "BigIcon", RectSpec::At(anchor::Top, {0, -320}, {280, 280}), {});
    Caption = MakeText(Panel, "Caption", RectSpec::At(anchor::Top, {0, -560}, {760, 80}), {}, TextStyle::Dark(style::Heading, true));
    Coins = MakeCoinRow(Panel, -680, 100, TextStyle::Dark(style::Title, true));
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {0, 100}, {440, 140}), "button_green", "chest.collect");
    CancelBtn = BindButtons(*this, OkBtn);
}

// Sets each part that depends on the challenge, so one built pop-up can serve different challenges
// in turn.
eng::Task ChallangeComplete::Show(DailyChallengeConfig config) {
    SetImage(BigIcon, config.Icon);
    Caption->Value = ChallangeProgress::CaptionText(config);
    Coins->Value = Plus(config.Reward.Count);
    co_await ShowAndWait();
}

}  // namespace m2::ui
