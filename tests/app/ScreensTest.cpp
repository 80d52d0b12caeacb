#include <gtest/gtest.h>

// Renders through the window front end, so only where it is built.
#ifdef MATCH2_HAVE_SDL

#include <cstdlib>
#include <vector>

#include "GameFixture.h"
#include "engine/Components.h"
#include "engine/Sprite.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "presentation/Loc.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiPopUp.h"

using namespace m2;

namespace {

// Every screen and pop-up as a player sees it, in both languages: each text must fit its box at
// a readable size (texts shrink to fit, but not without limit) and stand out from what it sits on. With MATCH2_SCREENS_DIR set the
// renders are written there as PNG files for a look.
class ScreensTest : public apptest::GameFixture {
protected:
    ScreensTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    eng::sdl::OffscreenRenderer& Out() {
        if (!_out) _out = std::make_unique<eng::sdl::OffscreenRenderer>(1080, 1920);
        return *_out;
    }

    // Texts of the shown interface without a locale text or that had to shrink below 60 % of their size.
    std::vector<std::string> Render(const std::string& name) {
        Step(40);
        auto& out = Out();
        out.Render(E());
        if (const char* dir = std::getenv("MATCH2_SCREENS_DIR")) out.SavePng(std::string(dir) + "/" + name + ".png");
        std::vector<std::string> problems;
        std::vector<eng::Text*> texts;
        G().Ui().Canvas->GetComponentsInChildren<eng::Text>(texts);
        for (eng::Text* t : texts) {
            if (t->Value.empty() || !t->Owner()->ActiveInHierarchy()) continue;
            const std::string plain = t->PlainText();
            if (plain.size() > 2 && plain.front() == '<' && plain.back() == '>') {
                problems.push_back(name + ": " + t->Owner()->Path() + " has no text for " + plain);
                continue;
            }
            if (const std::string why = Contrast(*t); !why.empty()) problems.push_back(name + ": " + t->Owner()->Path() + " \"" + plain + "\" " + why);
            const auto* rt = t->Owner()->GetComponent<eng::RectTransform>();
            const eng::Rect r = rt ? rt->LocalRect() : eng::Rect{};
            const auto* done = out.Scene().Texts().Render(*t, t->FontSize, r.w, r.h);
            if (!done) continue;
            if (done->PixelSize < t->FontSize * 0.6f)
                problems.push_back(name + ": " + t->Owner()->Path() + " \"" + t->PlainText() + "\" shrinks to " +
                                   std::to_string(done->PixelSize) + " of " + std::to_string(t->FontSize));
        }
        return problems;
    }

    // Light figures on the light cards and windows fade into them (their thin rim does not carry
    // them), dark ones on dark badges and buttons vanish: each text against the picture it sits on.
    static std::string Contrast(const eng::Text& t) {
        std::string under;
        for (const eng::GameObject* o = t.Owner(); o && under.empty(); o = o->Parent()) {
            const auto* img = o->GetComponent<eng::SpriteRenderer>();
            if (!img || img->Tint.a <= 0) continue;
            under = img->SpriteRef ? img->SpriteRef->Name : img->SpriteName;
        }
        under = under.substr(under.find_last_of('/') + 1);
        const eng::Color c = t.Tint;
        const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        const bool lightPanel = under == "panel_light" || under == "panel_popup" || under == "panel";
        const bool darkPanel = under == "panel_dark" || under.starts_with("button_") || under == "panel_header";
        if (lightPanel && luma > 0.6f) return "is light on " + under;
        if (darkPanel && luma < 0.4f) return "is dark on " + under;
        return {};
    }

    std::unique_ptr<eng::sdl::OffscreenRenderer> _out;
};

TEST_F(ScreensTest, EveryScreenFitsItsTextsInBothLanguages) {
    WriteProfile(R"({"LevelIndex": 1})");
    std::vector<std::string> problems;
    for (const char* locale : {"en", "ru"}) {
        GameSettings s = Settings(UiMode::Dev);
        s.Locale = locale;
        s.CheatsEnabled = true;
        Relaunch(s);
        const std::string l = locale;
        auto add = [&](const std::vector<std::string>& p) { problems.insert(problems.end(), p.begin(), p.end()); };
        add(Render(l + "_map"));
        ClickAndSettle("Bottom/Shop");
        add(Render(l + "_shop"));
        ClickAndSettle("Bottom/Settings");
        add(Render(l + "_settings"));
        ClickAndSettle("Bottom/Home");
        ClickAndSettle("MainScreen/PlayBtn");
        add(Render(l + "_prelevel"));
        ClickAndSettle("PreLevel/Panel/Close");
        ui::UiHierarhy& ui = G().Ui();
        std::vector<std::pair<std::string, ui::UiPopUp*>> popUps;
        for (eng::GameObject* child : ui.Canvas->Children())
            if (auto* p = child->GetComponent<ui::UiPopUp>()) popUps.emplace_back(child->Name, p);
        for (auto& [name, p] : popUps) {
            p->Show();
            add(Render(l + "_" + name));
            p->HideInstant();
        }
        ClickAndSettle("MainScreen/PlayBtn");
        WaitShown("PreLevel/Panel/PlayBtn");
        ClickAndSettle("PreLevel/Panel/PlayBtn");
        add(Render(l + "_level"));
    }
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace

#endif  // MATCH2_HAVE_SDL
