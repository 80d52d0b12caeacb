#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Audio.h"
#include "engine/Components.h"
#include "engine/Resources.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/Loc.h"
#include "presentation/LocText.h"
#include "presentation/PresentationSet.h"
#include "presentation/SoundManager.h"
#include "ui/UiArt.h"
#include "ui/UiButton.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLevelComplete.h"
#include "ui/UiPopUp.h"
#include "ui/UiToggle.h"

using namespace m2;

namespace {

namespace fs = std::filesystem;

// The game on the shipped content alone, as a player gets it, in one presentation.
class ShippedContentTest : public testsupport::EngineFixture {
protected:
    ~ShippedContentTest() override { _game.reset(); }

    HeadlessGame& Start(const std::string& mode, const std::string& locale, bool guides = true) {
        _game.reset();
        Restart();
        GameSettings settings;
        settings.Mode = mode;
        settings.Locale = locale;
        settings.Guides = guides;
        _game = std::make_unique<HeadlessGame>(E(), Runner(), settings);
        _game->Start();
        return *_game;
    }

    static void Walk(eng::GameObject* obj, const std::function<void(eng::GameObject*)>& visit) {
        visit(obj);
        for (eng::GameObject* c : obj->Children()) Walk(c, visit);
    }

    HeadlessGame& G() { return *_game; }

    std::unique_ptr<HeadlessGame> _game;
};

// Keys the code passes as literals: lookups, and the hints and not-available notes it shows.
std::set<std::string> KeysInTheSource() {
    const fs::path src = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
    static const std::regex literal(
        R"rx((?:Loc::(?:Text|Get|GetGuide)\(|(?:ShowNotAvailable|CloseOkAfterHint)\([^;"]*,\s*)"([^"]+)")rx");
    std::set<std::string> keys;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            // "about." + id and the like: the whole keys are built from the configuration below
            if (const std::string key = (*it)[1].str(); key.back() != '.') keys.insert(key);
        }
    }
    return keys;
}

// Every text the game can show has its key in both languages of its configuration folder: the
// keys of every label of the interface, the keys the code passes, and the keys it builds from the
// economy (shop lots, boosters, rewards) and the chapters.
TEST_F(ShippedContentTest, EveryLocaleKeyTheGameUsesIsInBothLanguages) {
    const std::set<std::string> literals = KeysInTheSource();
    ASSERT_TRUE(literals.count("main.level") && literals.count("hint.out_coins") && literals.count("top.full"))
        << "the source scan finds the lookups";
    for (const char* mode : {"tests", "prod"}) {
        Start(mode, "en");
        std::set<std::string> keys = literals;
        Walk(G().Ui().Canvas, [&](eng::GameObject* o) {
            if (auto* loc = o->GetComponent<LocText>(); loc && !loc->Id.empty()) keys.insert(loc->Id);
        });
        const Config& config = *G().Game().Config;
        const Meta& meta = config.Meta;
        for (const auto* lots : {&meta.BigShopLots, &meta.SmallShopLots, &meta.MovesBuy})
            for (const auto& lot : *lots)
                if (!lot.IapId.empty()) keys.insert("shop." + lot.IapId);
        // The offers' lots carry their headers the same way.
        for (const auto* offer : {&meta.FirstOfferEvent, &meta.SpecialOfferEvent})
            if (*offer && (*offer)->Lot && !(*offer)->Lot->IapId.empty()) keys.insert("shop." + (*offer)->Lot->IapId);
        std::vector<std::string> named(meta.AwailableBoostersIds.begin(), meta.AwailableBoostersIds.end());
        named.insert(named.end(), meta.AwailablePrelevelBombsIds.begin(), meta.AwailablePrelevelBombsIds.end());
        named.insert(named.end(), meta.AwailableChestRewardIds.begin(), meta.AwailableChestRewardIds.end());
        for (const auto& lot : meta.ResourceBuy) named.push_back(lot.Id);
        for (const auto& id : named) {
            keys.insert(id);
            keys.insert("about." + id);
        }
        for (const auto& episode : G().Game().MetaController.Episodes.Episodes) keys.insert("episode." + std::to_string(episode.StartLevel));
        for (const char* key : ui::UiLevelCompleteNew::kHeaderKeys) keys.insert(key);

        for (const char* locale : {"en", "ru"}) {
            Loc::ChangeLanguage(locale);
            const auto& texts = Loc::Data()->Text;
            for (const auto& key : keys) {
                auto it = texts.find(key);
                EXPECT_TRUE(it != texts.end() && !it->second.empty()) << mode << " " << locale << ": no text for \"" << key << "\"";
            }
        }
    }
}

// Every sprite the interface and the board show exists: nothing is drawn as the placeholder of
// a missing name, every resource of the economy has its icon and every chapter its pictures.
TEST_F(ShippedContentTest, EverySpriteTheGameShowsIsDrawn) {
    for (const char* mode : {"tests", "prod"}) {
        HeadlessGame& game = Start(mode, "en");
        if (std::string(mode) == "tests") {
            ASSERT_TRUE(game.Game().LevelRunning());
        }
        int images = 0;
        Walk(E().Root(), [&](eng::GameObject* o) {
            for (const auto& c : o->Components())
                if (auto* sr = dynamic_cast<const eng::SpriteRenderer*>(c.get())) {
                    ++images;
                    EXPECT_FALSE(!sr->SpriteName.empty() && !sr->SpriteRef) << mode << " " << o->Path() << " shows the missing sprite \""
                                                                             << sr->SpriteName << "\"";
                }
        });
        EXPECT_GT(images, 200) << mode;

        const Meta& meta = game.Game().Config->Meta;
        std::set<std::string> resources;
        for (const auto& r : meta.InitialInventory) resources.insert(r.Id);
        for (const auto& lot : meta.ResourceBuy) resources.insert(lot.Id);
        for (const auto* lots : {&meta.BigShopLots, &meta.SmallShopLots, &meta.MovesBuy})
            for (const auto& lot : *lots)
                for (const auto& r : lot.Rewards) resources.insert(r.Id);
        for (const auto& id : meta.AwailableChestRewardIds) resources.insert(id);
        for (const auto& id : resources) EXPECT_TRUE(ui::UiArt::Has(E(), "icon_" + id)) << mode << ": no icon for the resource " << id;
        for (const auto& episode : game.Game().MetaController.Episodes.Episodes) {
            EXPECT_TRUE(ui::UiArt::Has(E(), episode.Bg)) << mode << ": chapter " << episode.StartLevel << " background " << episode.Bg;
            if (!episode.Story.empty()) {
                EXPECT_TRUE(ui::UiArt::Has(E(), episode.Story)) << mode << ": chapter " << episode.StartLevel << " story " << episode.Story;
            }
        }
    }
}

// Every clip the game can play is shipped: the sound manager's clips, the buttons' and pop-ups'
// sounds and the effects' channels, and everything a played level actually asked for.
TEST_F(ShippedContentTest, EveryClipTheGamePlaysIsShipped) {
    for (const char* mode : {"tests", "prod"}) {
        // Guides aside: the board's own taps play here.
        HeadlessGame& game = Start(mode, "en", false);
        const SoundManager& sm = *SoundManager::Instance();
        std::set<std::string> clips = {sm.map_music,         sm.WinString,          sm.WinJungle,         sm.LooseJungle,
                                       sm.LooseString,       sm.ui_window,          sm.lvl_start,         sm.lvl_end,
                                       sm.lvl_star_achieved, sm.lvl_target_done,    sm.lvl_moves_to_rocket, sm.lvl_not_alowed,
                                       sm.lvl_match,         sm.lvl_bomb_assemble,  sm.lvl_bomb,          sm.lvl_rocket,
                                       sm.lvl_disco,         sm.lvl_combo_dbl_disco, sm.lvl_combo_dbl_rocket, sm.lvl_combo_dbl_bomb,
                                       sm.lvl_combo_disco,   sm.lvl_combo_rocket_bomb, sm.lvl_booster_single, sm.lvl_booster_row,
                                       sm.lvl_booster_col,   sm.lvl_booster_shuffle, ui::UiPopUp::kWindowSound};
        clips.insert(sm.gameplay_music.begin(), sm.gameplay_music.end());
        for (const auto& c : PresentationSet::ChannelClips()) clips.insert(c);
        Walk(game.Ui().Canvas, [&](eng::GameObject* o) {
            if (auto* b = o->GetComponent<ui::UiButton>()) clips.insert(b->ClickSound);
            if (auto* t = o->GetComponent<ui::UiToggle>()) clips.insert(t->ClickSound);
        });

        // A short play: taps on the board, with a bomb beside a rocket for a combination.
        if (std::string(mode) == "tests") {
            RunUntil([&] { return !game.Game().Gameplay->LockMouseDown; }, Match2Game::kTestsStartLock + 1, "the board to take taps");
            ChipsField& field = *game.Game().Field;
            field.CreateChip("bomb", 3, 4);
            field.CreateChip("vrocket", 4, 4);
            game.TapCell(3, 4);
            RunUntil([&] { return game.Game().Gameplay->IsSettled(); }, 30, "the combination to settle");
        }
        auto& audio = dynamic_cast<eng::SilentAudio&>(E().Audio());
        ASSERT_FALSE(audio.History.empty());
        for (const auto& played : audio.History) clips.insert(played.clip);

        for (const auto& clip : clips) {
            if (clip.empty()) continue;
            EXPECT_TRUE(E().Res().Resolve("Audio/" + clip, {".wav"})) << mode << ": no sound file for the clip \"" << clip << "\"";
        }
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
}

}  // namespace
