/*
 * Checks the order in which the controller starts and drives hearts, chapters and live events. The
 * recording events class and the fixture's callbacks write to one Log, so comparing the whole
 * vector shows both what ran and in which sequence. The level-up step is a coroutine that waits
 * first for the chapter pop-up and then for the events' own step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaFixture.h"
#include "meta/MetaController.h"

using namespace m2;

namespace {

// Records what the controller asks of the live events.
class RecordingEvents : public IMetagameEvents {
public:
    explicit RecordingEvents(std::vector<std::string>& log) : _log(log) {}
    void Init() override { _log.push_back("events init"); }
    void SetActive(bool active) override { _log.push_back(active ? "events on" : "events off"); }
    eng::Task OnLevelUp() override {
        _log.push_back("events level up");
        // The pause splits the step over two frames, so a caller that did not wait for it would
        // end before the "done" entry.
        co_await eng::NextFrame();
        _log.push_back("events level up done");
    }

private:
    std::vector<std::string>& _log;
};

class MetaControllerTest : public metatest::MetaFixture {
protected:
    MetaControllerTest() {
        WriteContent("episodes.json", R"({"Episodes": [{"StartLevel": 1, "Bg": "a", "Story": "a"},
                                                       {"StartLevel": 21, "Bg": "b", "Story": "b"}]})");
        Meta.EventsSystem = std::make_unique<RecordingEvents>(Log);
        Meta.Episodes.CbShowEpisode = [this](const EpisodeInfo& e) { Log.push_back("episode " + std::to_string(e.StartLevel)); };
        Meta.Hearts.cbUpdateInfo.Add([this](const std::string&, const std::string&, bool) { Log.push_back("hearts"); });
        Meta.Episodes.CbShowEpisodeOpen = [this](const EpisodeInfo&, const std::string&) { return PopUp(); };
    }
    eng::Task PopUp() {
        Log.push_back("pop-up");
        co_await eng::Until([this] { return OkPressed; });
        Log.push_back("pop-up closed");
    }

    // Declared before Meta, which owns the events object holding a reference to it; members are
    // destroyed in reverse order, so the log outlives its writer.
    std::vector<std::string> Log;
    bool OkPressed = false;
    MetaController Meta;
};

TEST_F(MetaControllerTest, StartsHeartsEpisodesAndEventsInThisOrder) {
    Cfg().SetResource("hearts", 2, false);
    Meta.Init(Cfg(), Mono());
    EXPECT_EQ(Log, (std::vector<std::string>{"hearts", "episode 1", "events init"}));
    EXPECT_EQ(HeartController::Instance(), &Meta.Hearts);

    Log.clear();
    auto run = Mono().StartTask(Meta.Run());
    // Run switches the events on before its first wait, then needs one more frame to end.
    EXPECT_EQ(Log, std::vector<std::string>{"events on"});
    EXPECT_TRUE(run.IsRunning());
    Step();
    EXPECT_FALSE(run.IsRunning());
}

TEST_F(MetaControllerTest, TheLevelUpStepWaitsForTheChapterPopUpBeforeTheEvents) {
    Cfg().Profile.LevelIndex = 19;
    Meta.Init(Cfg(), Mono());
    Cfg().SetLevelIndex(20, 120);
    // Drops the start-up entries, so that the comparisons below cover the level-up step alone.
    Log.clear();
    auto levelUp = Mono().StartTask(Meta.OnLevelUp());
    Step(5);
    // Five frames without OK must leave the events untouched.
    EXPECT_EQ(Log, (std::vector<std::string>{"episode 21", "pop-up"}));
    OkPressed = true;
    RunUntilEnded(levelUp);
    EXPECT_EQ(Log, (std::vector<std::string>{"episode 21", "pop-up", "pop-up closed", "events level up", "events level up done"}));
}

TEST_F(MetaControllerTest, RunsWithoutLiveEvents) {
    // The pointer is null from here on, so Init, Run and OnLevelUp each have to pass over the
    // events.
    Meta.EventsSystem.reset();
    Meta.Init(Cfg(), Mono());
    RunUntilEnded(Mono().StartTask(Meta.Run()));
    RunUntilEnded(Mono().StartTask(Meta.OnLevelUp()));
    // The last entry is still the one from Init: the level-up step entered no new chapter.
    EXPECT_EQ(Log.back(), "episode 1");
}

}  // namespace
