#include <gtest/gtest.h>

#include "GameFixture.h"
#include "TestFiles.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "match/GameplayFieldController.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiHint.h"
#include "ui/UiMainMap.h"

using namespace m2;

namespace {

class StartUpTest : public apptest::GameFixture {};

TEST_F(StartUpTest, FreshProfileInTestsModeGoesStraightIntoLevelOneWithoutAHeart) {
    StartGame(Settings(UiMode::Tests));
    EXPECT_TRUE(G().IsShown("GameplayScreen"));
    EXPECT_FALSE(G().IsShown("MainScreen"));
    EXPECT_FALSE(G().IsShown("Top"));
    EXPECT_FALSE(G().IsShown("MainPreloader"));
    EXPECT_EQ(Cfg().ResourceCount("hearts"), 5);
    EXPECT_TRUE(Game().LevelRunning());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(StartUpTest, TheLoadingCoverStaysForTheFirstFrameAndTheSecondShowsTheMap) {
    WriteProfile(R"({"LevelIndex": 1})");
    // The scene starts within the first frame: everything is set up, the cover still shows.
    LaunchGame(Settings(UiMode::Prod));
    EXPECT_TRUE(Game().Started());
    EXPECT_TRUE(G().IsShown("MainPreloader"));
    EXPECT_FALSE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN));
    Step();
    EXPECT_FALSE(G().IsShown("MainPreloader"));
    EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN));
    EXPECT_TRUE(G().IsShown("Bottom"));
}

TEST_F(StartUpTest, TheCameraShowsNinePointSixUnitsAcrossOnAnyScreen) {
    struct Case {
        float w, h, size;
    };
    for (const Case& c : {Case{1080, 1920, 8.5333f}, Case{1080, 2340, 10.4f}, Case{1440, 1920, 6.4f}}) {
        Reboot();
        E().MainCamera().ScreenSize = {c.w, c.h};
        WriteProfile(R"({"LevelIndex": 1})");
        StartGame(Settings(UiMode::Prod));
        const eng::Camera& cam = E().MainCamera();
        EXPECT_NEAR(cam.OrthographicSize, c.size, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(cam.HalfWidth() * 2, 9.6f, 1e-3);
        EXPECT_EQ(cam.Position, (eng::Vec3{4.5f, -4.15f, -10}));
    }
}

TEST_F(StartUpTest, LevelsLimitCapsTheReleasedLevelsOnlyDownwards) {
    auto released = [this](int limit) {
        GameSettings s = Settings(UiMode::Prod);
        s.LevelsLimit = limit;
        Relaunch(s);
        EXPECT_EQ(G().Ui().Main->Levels(), Cfg().Meta.ReleaseLevelsCount) << limit;
        return Cfg().Meta.ReleaseLevelsCount;
    };
    // Without a limit every level file counts: the shipped ones under these tests' own.
    const int all = released(0);
    EXPECT_GE(all, 22);
    EXPECT_EQ(released(3), 3);
    EXPECT_EQ(released(all + 100), all);
}

TEST_F(StartUpTest, AnExceptionInAFrameTaskIsLoggedWithWhereItHappenedAndTheGameGoesOn) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    auto boom = []() -> eng::Task {
        co_await eng::NextFrame();
        throw eng::Error("lot Id not found : booster_nothing");
    };
    Game().StartTask(boom());
    Step(2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "lot Id not found : booster_nothing\nin a frame task of SampleScene");
    ClickAndSettle("Bottom/Shop");
    EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::SHOP));
}

TEST_F(StartUpTest, DelayCallRunsOnTheControllerAfterItsDelay) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Tests));
    int calls = 0;
    Match2Game::DelayCall(0.5f, [&] { ++calls; });
    Runner().RunFor(0.45);
    EXPECT_EQ(calls, 0);
    Runner().RunFor(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(StartUpTest, ALevelPlacesTheCameraByItsBoardAndItsRestrictions) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Dev));
    Meta& meta = Cfg().Meta;
    struct Case {
        int max, infiniteUpTo, levelIndex, limit, moves;
    };
    // Levels strictly below Max are restricted; the last matching limit wins.
    const Case cases[] = {{10, 0, 9, 99, 1}, {11, 0, 9, 6, 1}, {11, 10, 9, 6, GameplayFieldController::kInfiniteMoves}, {11, 10, 1, 4, GameplayFieldController::kInfiniteMoves}};
    for (const Case& c : cases) {
        meta.Restrictions = {c.max, {{10, 6}, {2, 4}}, c.infiniteUpTo};
        Cfg().Profile.LevelIndex = c.levelIndex;
        Game().OnGameplayEnter(Cfg().LoadGameplayLevelByName("0002"), false);
        EXPECT_EQ(Game().Gameplay->BombAssembleLimit, c.limit) << c.max << " " << c.levelIndex;
        EXPECT_EQ(Game().Gameplay->LevelData->RestrictionValue, c.moves) << c.max << " " << c.levelIndex;
    }
    // A 3 x 3 board: centred across, and six rows short of nine, so the camera comes up three units.
    const eng::Vec3 cam = E().MainCamera().Position;
    EXPECT_FLOAT_EQ(cam.x, 1.5f);
    EXPECT_NEAR(cam.y, -1.15f, 1e-5);
    EXPECT_FLOAT_EQ(cam.z, -10);
}

// The game over content with files of these tests laid on top, and a storage folder they prepare.
class StartUpErrorTest : public StartUpTest {
protected:
    eng::EngineOptions Options(uint64_t seed) override {
        auto o = StartUpTest::Options(seed);
        o.ContentRoots.insert(o.ContentRoots.begin(), Over.Path());
        return o;
    }
    testsupport::TempDir Over;
};

TEST_F(StartUpErrorTest, AStartThatFailsSaysWhyNamingTheFileAndTheKey) {
    struct Case {
        const char* Name;
        const char* File;  // laid over the content; empty: the storage folder is broken instead
        const char* Text;
        const char* Reason;  // the start of what the player is told
    };
    const Case cases[] = {
        {"a broken catalogue", "v2/Configs/chips_meta.json", R"({"red": {"Type": 5}})",
         "v2/Configs/chips_meta.json: red.Type: expected a string, found number"},
        {"a broken locale", "v2/Configs/Locale/en.json", R"({"Text": [)", "v2/Configs/Locale/en.json: parse error at byte 11"},
        {"a chapter list without level 1", "v2/Configs/episodes.json", R"({"Episodes": [{"StartLevel": 5}]})",
         "v2/Configs/episodes.json: Episodes[0].StartLevel: 5; the first chapter starts at level 1"},
        {"a storage folder that cannot be written, with no profile yet", "", "", "The profile cannot be saved: "},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Over.Path());
        std::filesystem::create_directories(Over.Path());
        std::filesystem::remove_all(StoragePath() / "profile.json");
        std::filesystem::remove_all(StoragePath() / "profile.json.tmp");
        if (*c.File) testsupport::WriteFile(Over.Path() / c.File, c.Text);
        else std::filesystem::create_directory(StoragePath() / "profile.json.tmp");
        Reboot();
        StartGame(Settings(UiMode::Tests));
        const std::string& told = Game().StartupError;
        EXPECT_EQ(told.rfind(c.Reason, 0), 0u) << c.Name << ": " << told;
        ASSERT_FALSE(Errors().empty());
        EXPECT_EQ(Errors().back(), told + "\nThe game cannot start");
        EXPECT_FALSE(Game().LevelRunning()) << c.Name;
    }
}

// The texts of the hints on the screen.
std::vector<std::string> Hints(HeadlessGame& game) {
    std::vector<std::string> texts;
    for (eng::GameObject* o : game.Ui().Canvas->Children())
        if (auto* hint = o->GetComponent<ui::UiHint>(); hint && o->ActiveInHierarchy()) texts.push_back(hint->Label->Value);
    return texts;
}

TEST_F(StartUpTest, AFailedSaveIsHintedOnceAndNothingIsLostUntilASaveSucceeds) {
    WriteProfile(R"({"LevelIndex": 1})");
    StartGame(Settings(UiMode::Prod));
    auto hints = [this] { return Hints(G()); };
    // Saves now fail: a directory stands where the save writes first.
    std::filesystem::create_directory(StoragePath() / "profile.json.tmp");
    ClickAndSettle("Bottom/Settings");
    ClickAndSettle("SettingsScreen/Panel/Sound/SoundToggle");
    EXPECT_EQ(hints(), std::vector<std::string>{"Progress could not be saved: Is a directory"});
    Runner().RunFor(3);
    ClickAndSettle("SettingsScreen/Panel/Music/MusicToggle");
    EXPECT_TRUE(hints().empty()) << "told once";
    EXPECT_FALSE(Cfg().Profile.SoundOn);
    EXPECT_FALSE(Cfg().Profile.MusicOn);

    // Once the folder can be written again, the game does not end without the progress saved.
    std::filesystem::remove(StoragePath() / "profile.json.tmp");
    Relaunch(Settings(UiMode::Prod));
    EXPECT_FALSE(Cfg().Profile.SoundOn);
    EXPECT_FALSE(Cfg().Profile.MusicOn);
    // And the next save of a running game writes what it has.
    ClickAndSettle("Bottom/Settings");
    ClickAndSettle("SettingsScreen/Panel/Sound/SoundToggle");
    Relaunch(Settings(UiMode::Prod));
    EXPECT_TRUE(Cfg().Profile.SoundOn);
}

// The start saves the profile before the first screen is up: a failure there is hinted over the
// map once it shows, and the next save that works writes everything.
TEST_F(StartUpTest, ASaveThatFailsDuringTheStartIsHintedOverTheFirstScreen) {
    WriteProfile(R"({"LevelIndex": 1})");
    std::filesystem::create_directory(StoragePath() / "profile.json.tmp");
    StartGame(Settings(UiMode::Prod));
    EXPECT_TRUE(Game().ScreenFsm.Is(ScreenStateEnum::MAIN));
    ASSERT_TRUE(Cfg().ProfileUnsaved());
    EXPECT_EQ(Hints(G()), std::vector<std::string>{"Progress could not be saved: Is a directory"});
    EXPECT_TRUE(G().IsShown("MainScreen/PlayBtn")) << "the game goes on under the hint";

    std::filesystem::remove(StoragePath() / "profile.json.tmp");
    ClickAndSettle("Bottom/Settings");
    ClickAndSettle("SettingsScreen/Panel/Sound/SoundToggle");
    EXPECT_FALSE(Cfg().ProfileUnsaved());
    Relaunch(Settings(UiMode::Prod));
    EXPECT_FALSE(Cfg().Profile.SoundOn);
}

}  // namespace
