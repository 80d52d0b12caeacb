/*
 * Follows localisation from the choice of language to the text on screen. The system language
 * comes from the locale variables, StartLocale maps it to a supported locale unless one is forced,
 * and Loc then reads that locale's JSON file from the current mode's configuration folder. LocText
 * components turn their key into shown text when a locale is loaded or when they become visible
 * again. Loc's state is shared by all callers, so a load replaces the text for everyone. A last
 * test reads the shipped locale files themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "PresentationFixture.h"
#include "engine/Components.h"
#include "engine/Error.h"
#include "engine/SystemLanguage.h"
#include "presentation/LocText.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnv {
public:
    // An empty argument means the variable is to be unset, not set to an empty string.
    LocaleEnv(std::optional<std::string> lcAll, std::optional<std::string> lcMessages, std::optional<std::string> lang) {
        const std::pair<const char*, std::optional<std::string>> wanted[] = {
            {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
        for (const auto& [name, value] : wanted) {
            const char* old = std::getenv(name);
            // The old value is copied before Apply runs, because setenv may invalidate the pointer
            // from getenv. An empty optional records that the variable did not exist, so the
            // destructor removes it again.
            _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Apply(name, value);
        }
    }
    ~LocaleEnv() {
        for (auto& [name, value] : _saved) Apply(name, value);
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

class LocTest : public PresentationFixture {
protected:
    // The game's configuration file access; Loc keeps a reference to it.
    SaveLoad& Files() {
        // Built on first use and then kept by the fixture, so repeated Init calls in one test get
        // the same object.
        if (!_files) _files = std::make_unique<SaveLoad>(E().Res(), E().Store());
        return *_files;
    }
    std::unique_ptr<SaveLoad> _files;

    // The folder must end in a slash, as "Locale/" is appended directly. The one guide entry
    // carries the locale in its text, which shows which file was read.
    void WriteLocale(const std::string& folder, const std::string& locale, const nlohmann::json& text) {
        WriteFile(folder + "Locale/" + locale + ".json",
                  nlohmann::json{{"Guide", {{"g1", "guide " + locale}}}, {"Text", text}}.dump());
    }
    // Fills only v2, the folder read in the mode these tests start in.
    void WriteBoth() {
        WriteLocale("v2/Configs/", "en", {{"main.level", "Level"}, {"top.full", "Full"}});
        WriteLocale("v2/Configs/", "ru", {{"main.level", "Уровень"}, {"top.full", "Полно"}});
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& [l, m] : LogEntries())
            if (l == eng::LogLevel::Warning) out.push_back(m);
        return out;
    }
    // The key is assigned after the component is added, so the label has no text until a frame has
    // run with a locale loaded.
    eng::Text* MakeLabel(const std::string& key, eng::GameObject* parent = nullptr) {
        auto* obj = E().CreateObject("label", parent);
        auto* text = obj->AddComponent<eng::Text>();
        obj->AddComponent<LocText>()->Id = key;
        return text;
    }
};

TEST(StartLocale, FromSystemLanguageUnlessForced) {
    struct Case {
        const char* forced;
        const char* system;
        const char* expected;
    };
    // Ukrainian, Russian and Belarusian lead to ru, and the other system languages here to en. A
    // forced locale is taken as it is, even de, which the automatic choice never gives here.
    for (const Case& c : {Case{"", "uk", "ru"}, Case{"", "ru", "ru"}, Case{"", "be", "ru"}, Case{"", "de", "en"},
                          Case{"", "en", "en"}, Case{"en", "ru", "en"}, Case{"de", "en", "de"}})
        EXPECT_EQ(Loc::StartLocale(c.forced, c.system), c.expected) << c.forced << "/" << c.system;
}

TEST(SystemLanguage, ReadsTheLocaleVariablesInPrecedence) {
    {
        // Each block restores the variables at its closing brace, before the next one sets its
        // own. Here the territory and encoding are cut off, leaving "uk".
        LocaleEnv env(std::nullopt, std::nullopt, "uk_UA.UTF-8");
        EXPECT_EQ(eng::SystemLanguage(), "uk");
        EXPECT_EQ(Loc::StartLocale("", eng::SystemLanguage()), "ru");
    }
    {
        // LC_MESSAGES outranks LANG.
        LocaleEnv env(std::nullopt, "de_DE.UTF-8", "ru_RU.UTF-8");
        EXPECT_EQ(eng::SystemLanguage(), "de");
    }
    {
        // LC_ALL outranks both others.
        LocaleEnv env("ru_RU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8");
        EXPECT_EQ(eng::SystemLanguage(), "ru");
    }
    {
        LocaleEnv env(std::nullopt, std::nullopt, std::nullopt);
        EXPECT_EQ(eng::SystemLanguage(), "en");
    }
    // "C" and "POSIX" name no language, so they count as English.
    EXPECT_EQ(eng::LanguageOfLocale("C"), "en");
    EXPECT_EQ(eng::LanguageOfLocale("POSIX"), "en");
    // An "@" modifier is dropped like an encoding, and upper case is lowered.
    EXPECT_EQ(eng::LanguageOfLocale("be_BY@latin"), "be");
    EXPECT_EQ(eng::LanguageOfLocale("RU"), "ru");
}

TEST_F(LocTest, InitFollowsTheSystemLanguageAndForcedLocaleWins) {
    WriteBoth();
    // Must be in place before Init, which reads the system language when no locale is forced.
    LocaleEnv env(std::nullopt, std::nullopt, "ru_RU.UTF-8");
    Loc::Init(Files());
    EXPECT_EQ(Loc::Locale(), "ru");
    EXPECT_EQ(Loc::Get("main.level"), "Уровень");
    Loc::Init(Files(), "en");
    EXPECT_EQ(Loc::Get("main.level"), "Level");
    EXPECT_EQ(Loc::GetGuide("g1"), "guide en");
}

TEST_F(LocTest, MissingKeyShowsTheKeyInAngleBracketsAndWarns) {
    // Before a load, a miss is an empty optional and logs nothing; after one, it becomes the
    // bracketed key with a warning.
    EXPECT_EQ(Loc::Get("main.level"), std::nullopt);  // nothing loaded yet
    EXPECT_TRUE(Warnings().empty());
    WriteBoth();
    Loc::Init(Files(), "en");
    EXPECT_EQ(Loc::Get("shop.pack1"), "<shop.pack1>");
    EXPECT_EQ(Loc::GetGuide("g9"), "<g9>");
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Loc  : !<shop.pack1>", "Loc  : !<g9>"}));
    EXPECT_EQ(Loc::Text("top.full"), "Full");
}

TEST_F(LocTest, LocaleFileComesFromTheModesConfigurationFolder) {
    // The same key has a different text in each folder, so the result reveals which file was read.
    WriteLocale("v/Configs/", "en", {{"main.level", "Level v1"}});
    WriteLocale("v2/Configs/", "en", {{"main.level", "Level v2"}});
    Loc::Init(Files(), "en");
    EXPECT_EQ(Loc::Get("main.level"), "Level v2");
    GameMode::Set(UiMode::Prod);
    // Asking for the language already in use still reads the file again, now from the Prod folder.
    Loc::ChangeLanguage("en");
    EXPECT_EQ(Loc::Get("main.level"), "Level v1");

    try {
        Loc::ChangeLanguage("de");
        ADD_FAILURE();
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "LoadJson: File not found: v/Configs/Locale/de.json");
    }
    EXPECT_EQ(Loc::Get("main.level"), "Level v1");  // the loaded language stays

    // This file exists but breaks off in mid-object. The parse error must name it, and neither the
    // texts nor the locale name may change.
    WriteFile("v/Configs/Locale/ru.json", "{\"Text\": {\"main.level\": ");
    try {
        Loc::ChangeLanguage("ru");
        ADD_FAILURE();
    } catch (const eng::Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("v/Configs/Locale/ru.json"));
    }
    EXPECT_EQ(Loc::Locale(), "en");
}

TEST_F(LocTest, SwitchingLanguageRerendersShownTextsNowAndHiddenOnesWhenShown) {
    WriteBoth();
    Loc::Init(Files(), "en");
    auto* screen = E().CreateObject("screen");
    eng::Text* shown = MakeLabel("main.level");
    // A child of screen, so switching screen off hides this label and leaves the other visible.
    eng::Text* hidden = MakeLabel("top.full", screen);
    Step();
    EXPECT_EQ(shown->Value, "Level");
    EXPECT_EQ(hidden->Value, "Full");

    screen->SetActive(false);
    Step();
    Loc::ChangeLanguage("ru");
    EXPECT_EQ(shown->Value, "Уровень");  // at once, within the call
    EXPECT_EQ(hidden->Value, "Full");
    // The cleared flag marks the text as stale, which is how it catches up once its screen is
    // shown.
    EXPECT_FALSE(hidden->Owner()->GetComponent<LocText>()->Updated);
    screen->SetActive(true);
    Step();
    EXPECT_EQ(hidden->Value, "Полно");
}

TEST_F(LocTest, TextsWaitForALocaleAndDestroyedTextsUnregister) {
    eng::Text* early = MakeLabel("main.level");
    Step();
    EXPECT_EQ(early->Value, "");  // no locale yet: stays out of date
    EXPECT_FALSE(early->Owner()->GetComponent<LocText>()->Updated);
    WriteBoth();
    Loc::Init(Files(), "en");
    // No frame has run since Init, so loading a locale refreshes waiting texts directly.
    EXPECT_EQ(early->Value, "Level");

    eng::Text* gone = MakeLabel("top.full");
    Step();
    gone->Owner()->Destroy();
    // Lets the destruction finish before the language change goes through the registered texts.
    Step();
    Loc::ChangeLanguage("ru");  // must not reach the destroyed text (ASAN)
    EXPECT_EQ(early->Value, "Уровень");
}

// A text shown and up to date is left alone between frames in which something is shown or hidden;
// a language change that finds no key to show has it tried again every frame, so a key put in
// place by hand afterwards is taken on the next frame.
TEST_F(LocTest, AKeyPutInPlaceAfterALanguageChangeThatFoundNoneIsTakenOnTheNextFrame) {
    WriteBoth();
    Loc::Init(Files(), "en");
    eng::Text* text = MakeLabel("main.level");
    // Lets the label settle, so that later changes cannot come from its first update.
    Step(3);
    ASSERT_EQ(text->Value, "Level");
    auto* loc = text->Owner()->GetComponent<LocText>();
    loc->Id.clear();  // a text set by code replaces the key, as a message pop-up does
    text->Value = "by code";
    Step(3);
    // With an empty key there is nothing to look up, so the text set by code stays and the
    // component remains out of date.
    Loc::ChangeLanguage("ru");
    Step(3);
    EXPECT_EQ(text->Value, "by code");
    // Assigning the key notifies nobody; the retry on the next frame picks it up.
    loc->Id = "top.full";
    Step();
    EXPECT_EQ(text->Value, "Полно");
}

// The shipped locale files: both languages hold the same keys in both configuration folders,
// and every key the code builds so far.
TEST(LocaleContent, ShippedFilesAgreeAndHoldTheCodeKeys) {
    // Filled from the first file, v/en; the other three are compared with it.
    std::set<std::string> reference;
    for (const char* folder : {"v", "v2"}) {
        for (const char* locale : {"en", "ru"}) {
            std::filesystem::path file = std::filesystem::path(MATCH2_CONTENT_DIR) / folder / "Configs/Locale" / (std::string(locale) + ".json");
            std::ifstream in(file);
            ASSERT_TRUE(in) << file;
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LocData data = ParseJson<LocData>(text, file.string());
            std::set<std::string> keys;
            for (const auto& [k, v] : data.Text) {
                keys.insert(k);
                // Checked value by value, because equal key sets would not reveal a text left
                // blank.
                EXPECT_FALSE(v.empty()) << file << " " << k;
            }
            if (reference.empty()) reference = keys;
            EXPECT_EQ(keys, reference) << file;
        }
    }
    // Testing one set is enough, since every file was held against it above.
    for (const char* key : {"main.level", "hint.no_hearts", "hint.out_coins", "top.full", "h", "timeChest.info",
                            "starsEvent.info", "levelUpEvent.info", "coins", "about.coins", "booster_single",
                            "about.booster_single", "challange_caption.rocket"})
        EXPECT_TRUE(reference.count(key)) << key;
}

}  // namespace
