/*
 * Checks how the player's level index selects a chapter and when entering a new chapter holds up
 * the flow for a pop-up. The fixture writes a list of three chapters and records the callbacks in
 * Shown and PopUps; Init plays the start-up and WinTo the return to the map after a win. Level
 * indexes count from 0 and StartLevel from 1, so index 20 means that level 21 is next. The last
 * test does without the fixture and checks the shipped lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaFixture.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "meta/EpisodesSystem.h"

using namespace m2;
using metatest::ErrorOf;

namespace {

class EpisodesTest : public metatest::MetaFixture {
protected:
    EpisodesTest() {
        WriteContent("episodes.json", R"({"Episodes": [
            {"StartLevel": 1, "Bg": "bg_1", "Story": "story_1"},
            {"StartLevel": 21, "Bg": "bg_2", "Story": "story_2"},
            {"StartLevel": 41, "Bg": "bg_3", "Story": "story_3"}]})");
        Episodes.CbShowEpisode = [this](const EpisodeInfo& e) { Shown.push_back(e.StartLevel); };
        Episodes.CbShowEpisodeOpen = [this](const EpisodeInfo& e, const std::string& text) { return PopUp(e, text); };
    }

    // The chapter pop-up: stays until its OK button is pressed.
    eng::Task PopUp(const EpisodeInfo& e, const std::string& text) {
        // Recorded before the wait, so tests can see the pop-up while it is open. Both parameters
        // are references, which a coroutine does not copy, and they are not used after the
        // suspension.
        PopUps.push_back(std::to_string(e.StartLevel) + " " + e.Story + " " + text);
        co_await eng::Until([this] { return OkPressed; });
    }
    // A win moves the player to this level index; the chapter step runs on the return to the map.
    eng::TaskRef WinTo(int levelIndex) {
        Cfg().SetLevelIndex(levelIndex, Cfg().Meta.ReleaseLevelsCount);
        // Cleared before the step starts; a press left over from an earlier pop-up would close the
        // new one at once.
        OkPressed = false;
        return Mono().StartTask(Episodes.OnLevelUp());
    }

    EpisodesSystem Episodes;
    std::vector<int> Shown;
    std::vector<std::string> PopUps;
    bool OkPressed = false;
};

TEST_F(EpisodesTest, TheChapterIsTheLastOneStartedByTheNextLevel) {
    struct Case {
        int levelIndex;
        int startLevel;
    };
    // The cases sit on both sides of each border: index 19 is level 20, the last of the first
    // chapter, and index 20 is level 21, the first of the second. Index 119 lies far past the last
    // start and stays in that chapter.
    for (const Case& c : {Case{0, 1}, Case{19, 1}, Case{20, 21}, Case{39, 21}, Case{40, 41}, Case{119, 41}}) {
        Cfg().Profile.LevelIndex = c.levelIndex;
        Episodes.Init(Cfg());
        ASSERT_NE(Episodes.CurEpisode(), nullptr);
        EXPECT_EQ(Episodes.CurEpisode()->StartLevel, c.startLevel) << "level index " << c.levelIndex;
        EXPECT_EQ(Shown.back(), c.startLevel);
    }
    EXPECT_EQ(Episodes.CurEpisode()->Bg, "bg_3");
    EXPECT_TRUE(PopUps.empty());  // the start-up shows no pop-up
}

TEST_F(EpisodesTest, ALevelBeforeTheFirstChapterIsAnError) {
    const std::vector<EpisodeInfo> late = {{5, "bg", "story"}};
    // Index 0 asks for level 1, which neither a list starting at 5 nor an empty one covers; the
    // message ends with that level.
    EXPECT_EQ(ErrorOf([&] { Episodes.Init(Cfg(), late); }), "_episode not found 1");
    EXPECT_EQ(ErrorOf([&] { Episodes.Init(Cfg(), {}); }), "_episode not found 1");
}

TEST_F(EpisodesTest, EnteringANewChapterShowsItsPopUpUntilOk) {
    Cfg().Profile.LevelIndex = 19;
    Episodes.Init(Cfg());
    auto task = WinTo(20);  // level 20 won: the next level, 21, opens the second chapter
    // StartTask runs the step up to its first wait, so the pop-up is on record before any frame
    // passes.
    ASSERT_EQ(PopUps, std::vector<std::string>{"21 story_2 The forest"});
    EXPECT_EQ(Shown.back(), 21);
    Step(30);
    EXPECT_TRUE(task.IsRunning());
    OkPressed = true;
    Step();
    EXPECT_FALSE(task.IsRunning());

    auto next = WinTo(21);  // level 21 won: still the second chapter
    // Without a new chapter there is nothing to wait for, and the step is finished when StartTask
    // returns.
    EXPECT_FALSE(next.IsRunning());
    EXPECT_EQ(PopUps.size(), 1u);
}

TEST_F(EpisodesTest, AChapterWithoutItsTextShowsTheKey) {
    Cfg().Profile.LevelIndex = 39;
    Episodes.Init(Cfg());
    auto task = WinTo(40);
    // Set after WinTo, which clears it.
    OkPressed = true;
    RunUntilEnded(task);
    EXPECT_EQ(PopUps, std::vector<std::string>{"41 story_3 <episode.41>"});
}

// The chapter list the game ships, in both presentations.
TEST(ShippedEpisodesTest, EveryFolderHasAnOrderedListFromLevelOne) {
    eng::Resources resources(eng::Resources::DefaultRoots());
    testsupport::TempDir storage;
    eng::Storage store(storage.Path());
    for (UiMode mode : {UiMode::Tests, UiMode::Prod}) {
        // The configuration folder follows this global mode, so it is set before the list is
        // loaded.
        GameMode::Set(mode);
        SaveLoad files(resources, store);
        const auto episodes = EpisodesSystem::LoadEpisodes(files);
        ASSERT_FALSE(episodes.empty()) << SaveLoad::ConfigFolder();
        // A later first chapter would make Init fail for a new player at index 0.
        EXPECT_EQ(episodes.front().StartLevel, 1) << SaveLoad::ConfigFolder();
        for (size_t i = 0; i < episodes.size(); ++i) {
            EXPECT_FALSE(episodes[i].Bg.empty());
            EXPECT_FALSE(episodes[i].Story.empty());
            if (i > 0) {
                // Starts must rise strictly, so that two chapters never claim the same first
                // level.
                EXPECT_GT(episodes[i].StartLevel, episodes[i - 1].StartLevel) << SaveLoad::ConfigFolder();
            }
        }
    }
    GameMode::Set(UiMode::Tests);
}

}  // namespace
