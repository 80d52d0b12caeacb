/*
 * Builds the settings panel once, then fits, fills and hides it on each visit. Build creates the
 * controls with the designers' sections hidden, and has to run before Init, which stores the
 * config and switches two of those sections. OnEnter lays the panel out for the sections that are
 * active and fills the controls; OnExit reads the cheat fields back into the profile and the
 * engine through two parsers that return nothing for unusable text. Apart from the language
 * follower no handlers are attached here, so whoever uses the screen connects the public toggles
 * and buttons.
 */
#include "ui/UiSettingsScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Config.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "ui/UiBottom.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLangFollower.h"
#include "ui/UiTop.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiSettingsScreen::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    MakeImage(o, "Bg", RectSpec::Fill(), "episode_bg_3");
    // Sized on entering: taller when the designers' controls are there (see FitPanel).
    auto* panel = MakeImage(o, "Panel", RectSpec::Center({0, 60}, {kWidth, kPlayerHeight}), "panel_popup", true)->Owner();
    Panel = panel;
    auto* header = MakeImage(panel, "Header", RectSpec::At(anchor::Top, {0, 0}, {760, 130}), "panel_header", true);
    MakeLocText(header->Owner(), "Text", RectSpec::Fill(22), "settings.title", TextStyle::Bright(style::Heading));

    // Adds a labelled line whose centre lies `y` from the panel's top. Callers step by kRowStep,
    // and the last player row at -780 ends half a step lower, at 837.5, which is kRowsBottom; a
    // row added or moved must keep that constant in line.
    auto row = [&](const char* name, float y, const char* key) {
        eng::GameObject* r = MakeNode(panel, name, RectSpec::At(anchor::Top, {0, y}, {760, 130}));
        MakeLocText(r, "Label", RectSpec{{0, 0}, {0.6f, 1}, {0, 0}, {0, 0}}, key, TextStyle::Dark(style::Body, true).Aligned(eng::Text::Align::Left));
        return r;
    };
    auto roundBg = [](eng::GameObject* line) {
        MakeImage(line, "Bg", RectSpec::At(anchor::Right, {-70, 0}, {130, 130}), "panel_light", true);
    };
    eng::GameObject* soundRow = row("Sound", -205, "settings.sound");
    roundBg(soundRow);
    SoundToggle = MakeToggle(soundRow, "SoundToggle", RectSpec::At(anchor::Right, {-70, 0}, {112, 112}), "sound", "sound_off");
    eng::GameObject* musicRow = row("Music", -320, "settings.music");
    roundBg(musicRow);
    MusicToggle = MakeToggle(musicRow, "MusicToggle", RectSpec::At(anchor::Right, {-70, 0}, {112, 112}), "music", "music_off");
    eng::GameObject* lang = row("Language", -435, "settings.language");
    LangEn = MakeButton(lang, "En", RectSpec::At(anchor::Right, {-230, 0}, {140, 100}), "button_blue", "settings.lang_en", TextStyle::Bright(style::Body));
    LangRu = MakeButton(lang, "Ru", RectSpec::At(anchor::Right, {-70, 0}, {140, 100}), "button_blue", "settings.lang_ru", TextStyle::Bright(style::Body));
    // The language in use is the lit one.
    lang->AddComponent<UiLangFollower>()->CbRefresh = [this] { MarkLanguage(); };
    // The player's comforts: a tick when on.
    auto comfort = [&](const char* name, float y, const char* key) {
        eng::GameObject* line = row(name, y, key);
        roundBg(line);
        return MakeToggle(line, std::string(name) + "Toggle", RectSpec::At(anchor::Right, {-70, 0}, {104, 104}), "check", "close");
    };
    ReduceMotionToggle = comfort("ReduceMotion", -550, "settings.reduce_motion");
    MoveHintToggle = comfort("MoveHint", -665, "settings.move_hint");
    LargerTextToggle = comfort("LargerText", -780, "settings.larger_text");

    // The designers' controls: placed under these rows by FitPanel, those that are there.
    GuideEditorToggle = comfort("GuideEditor", -895, "settings.guide_editor");
    // The parent is the whole row, so its label and round background disappear along with the
    // toggle.
    GuideEditorToggle->Owner()->Parent()->SetActive(false);

    Cheats = MakeImage(panel, "Cheats", RectSpec::At(anchor::Top, {0, -1147}, {780, kCheatsHeight}), "panel_light", true)->Owner();
    MakeLocText(Cheats, "LevelLabel", RectSpec::At(anchor::TopLeft, {190, -60}, {340, 80}), "settings.cheat_level", TextStyle::Dark(style::Body));
    UserLevel = MakeTextField(Cheats, "UserLevel", RectSpec::At(anchor::TopRight, {-160, -60}, {240, 90}), eng::TextInput::ContentType::Integer);
    MakeLocText(Cheats, "TimeScaleLabel", RectSpec::At(anchor::TopLeft, {190, -170}, {340, 80}), "settings.cheat_time_scale", TextStyle::Dark(style::Body));
    TimeScale = MakeTextField(Cheats, "TimeScale", RectSpec::At(anchor::TopRight, {-160, -170}, {240, 90}), eng::TextInput::ContentType::Decimal);
    // The daily challenge's own clock, moved on by an hour or a day to try its rotation.
    MakeLocText(Cheats, "ChallengeLabel", RectSpec::At(anchor::TopLeft, {190, -265}, {340, 60}), "settings.cheat_challenge", TextStyle::Dark(style::Body));
    ChallengeTime = MakeText(Cheats, "ChallengeTime", RectSpec::At(anchor::TopLeft, {190, -315}, {340, 44}), {}, TextStyle::Dark(style::Small));
    ChallengeHourBtn = MakeButton(Cheats, "ChallengeHourBtn", RectSpec::At(anchor::TopRight, {-285, -290}, {180, 90}), "button_blue",
                                  "settings.cheat_hour", TextStyle::Bright(style::Small));
    ChallengeDayBtn = MakeButton(Cheats, "ChallengeDayBtn", RectSpec::At(anchor::TopRight, {-100, -290}, {180, 90}), "button_blue",
                                 "settings.cheat_day", TextStyle::Bright(style::Small));
    Cheats->SetActive(false);

    RecalcCellsBtn = MakeButton(panel, "RecalcCells", RectSpec::At(anchor::Top, {0, -1390}, {560, kRecalcHeight}), "button_violet",
                                "settings.recalc_cells", TextStyle::Bright(style::Small));
    // Init leaves this button alone. Whoever shows it must do so before OnEnter, because FitPanel
    // gives room only to sections that are active when it runs.
    RecalcCellsBtn->Owner()->SetActive(false);

    ResetBtn = MakeButton(panel, "ResetBtn", RectSpec::At(anchor::Bottom, {-200, 125}, {360, 130}), "button_red", "settings.reset",
                          TextStyle::Bright(style::Body));
    ExitBtn = MakeButton(panel, "ExitBtn", RectSpec::At(anchor::Bottom, {200, 125}, {360, 130}), "button_green", "settings.exit",
                         TextStyle::Bright(style::Body));
    VersionText = MakeText(panel, "Version", RectSpec::At(anchor::Bottom, {0, 32}, {600, 44}), {}, TextStyle::Dark(style::Small));
}

void UiSettingsScreen::Init(Config& config, bool cheatsEnabled, bool guideEditorEnabled, const std::string& version) {
    _config = &config;
    VersionText->Value = version;
    // The field shows levels from 1 while the profile counts from 0; CheatLevelIndex takes the one
    // off again.
    UserLevel->SetValue(std::to_string(config.Profile.LevelIndex + 1));
    Cheats->SetActive(cheatsEnabled);
    GuideEditorToggle->Owner()->Parent()->SetActive(guideEditorEnabled);
}

// Stacks the active optional sections under the player's rows while adding up their height, then
// sizes the panel to the total. It sets position, size and scale on both paths, so a panel that
// was enlarged on one visit returns to the player's size when the sections are gone.
void UiSettingsScreen::FitPanel() {
    auto* rt = Panel->GetComponent<eng::RectTransform>();
    // The designers' controls that are there, one under another below the player's rows.
    float bottom = kRowsBottom;
    auto below = [&](eng::GameObject* section, float height, float gap) {
        // A hidden section takes neither height nor gap, so the next one moves up. The section's
        // own flag is tested because OnEnter calls this before the screen itself is activated.
        if (!section->ActiveSelf()) return;
        bottom += gap;
        // Positions count from the panel's top to the section's centre, hence the half height.
        // With all three shown, the guide row sits at -895, the cheats at -(962.5 + 180) = -1142.5
        // and the recalculation button at -(1332.5 + 50) = -1382.5.
        RectOf(section)->SetAnchoredPosition({0, -(bottom + height / 2)});
        bottom += height;
    };
    below(GuideEditorToggle->Owner()->Parent(), kRowStep, 0);
    below(Cheats, kCheatsHeight, kSectionGap);
    below(RecalcCellsBtn->Owner(), kRecalcHeight, kSectionGap);
    // The exact float comparison holds because `bottom` changes only when a section is added, so
    // equality means that none is active.
    if (bottom == kRowsBottom) {
        // The player's panel, clear of the top bar.
        rt->SetAnchoredPosition({0, 60});
        rt->SetSize({kWidth, kPlayerHeight});
        Panel->LocalScale = eng::Vec3::One();
        return;
    }
    // Between the bars, with the title band over the panel's top edge, and smaller only when
    // even that room is short.
    const float height = bottom + kDesignerFoot;
    UiHierarhy* ui = UiHierarhy::Instance();
    const bool topBar = ui && ui->Mode != UiMode::Tests;  // the first presentation's top bar stays over the settings
    const float top = (topBar ? UiTop::kGap + UiTop::kHeight : 0) + kMargin, end = kCanvasHeight - UiBottom::kHeight - kMargin;
    const float whole = height + kHeaderOverhang;
    // Scaling only ever shrinks. All three sections give a height of 1432.5 + 205 = 1637.5 and a
    // whole of 1702.5 with the title band; in a room of 1362 that would make the scale 0.8.
    const float scale = std::min(1.0f, (end - top) / whole);
    // Measured down from the canvas's top: half the spare room, then the title band and half the
    // panel, both scaled. The band sticks out above the panel's rectangle, so leaving it out would
    // push the title above the room. The next line turns this into a height above the canvas's
    // middle.
    const float centre = top + ((end - top) - whole * scale) / 2 + (kHeaderOverhang + height / 2) * scale;
    rt->SetAnchoredPosition({0, kCanvasHeight / 2 - centre});
    rt->SetSize({kWidth, height});
    Panel->LocalScale = eng::Vec3::One() * scale;
}

void UiSettingsScreen::OnEnter(bool soundOn, bool musicOn) {
    // Fitting on each entry picks up sections switched on or off since the last visit.
    FitPanel();
    SoundToggle->SetSilently(soundOn);
    MusicToggle->SetSilently(musicOn);
    if (_config) {
        ReduceMotionToggle->SetSilently(_config->Profile.ReduceMotion);
        MoveHintToggle->SetSilently(_config->Profile.MoveHint);
        LargerTextToggle->SetSilently(_config->Profile.LargerText);
    }
    if (_config) UserLevel->SetValue(std::to_string(_config->Profile.LevelIndex + 1));
    // Only an empty field gets the default, so a scale typed earlier stays.
    if (TimeScale->Value().empty()) TimeScale->SetValue("1");
    MarkLanguage();
    Owner()->SetActive(true);
}

void UiSettingsScreen::MarkLanguage() {
    // Any locale other than "ru" lights the English button.
    const bool ru = Loc::Locale() == "ru";
    SetFace(LangEn, ru ? "button_grey" : "button_blue");
    SetFace(LangRu, ru ? "button_blue" : "button_grey");
}

std::optional<int> UiSettingsScreen::CheatLevelIndex(const std::string& text, int releasedLevels) {
    int level = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The end check refuses trailing characters such as "12a"; empty text and numbers too large
    // for an int come back as an error code. With 50 released levels, "1" gives 0 and "51" gives
    // 50, while "0" and "52" give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const int index = level - 1;
    if (index < 0 || index > releasedLevels) return std::nullopt;
    return index;
}

std::optional<float> UiSettingsScreen::CheatTimeScale(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        size_t used = 0;
        // std::stof stops at the first character it can't use, so `used` exposes leftovers as in
        // "1.5x". It also accepts "inf" and "nan", which the finite test turns away, and it throws
        // on text without a number or out of range, which the catch turns into no value.
        float v = std::stof(text, &used);
        // A stopped or reversed game is not a time scale anyone can play at.
        if (used != text.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void UiSettingsScreen::OnExit() {
    // Editing ends before the values are read below.
    UserLevel->EndEdit();
    TimeScale->EndEdit();
    if (_config && Cheats->ActiveSelf()) {
        // Refused text leaves the profile's level as it was, and the next OnEnter writes that
        // level back over the field.
        if (auto index = CheatLevelIndex(UserLevel->Value(), _config->Meta.ReleaseLevelsCount)) _config->Profile.LevelIndex = *index;
        if (GameMode::IsTests())
            if (auto scale = CheatTimeScale(TimeScale->Value())) GetEngine().TimeScale = *scale;
    }
    Owner()->SetActive(false);
}

}  // namespace m2::ui
