/*
 * Checks how tuning values reach TestTool and TestVars: built-in defaults, JSON text laid over
 * them, rejected text, and a file found through the configuration folder of the current mode.
 * Except for the defaults test, which reads the shared Current() objects, the tests hand local
 * objects to TuningFile. Rejections surface as eng::Error, whose text ErrorOf returns for
 * comparison. The fixture near the end adds a temporary content root, so that TuningFile::Load
 * reads a real file from disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"
#include "core/Config.h"
#include "core/UiMode.h"
#include "match/TestTool.h"

using namespace m2;

namespace {

// Applies the text to fresh objects under a fixed path, which the messages then begin with.
// Accepted text gives "no error", which matches none of the expected messages, so a missing
// rejection shows up as a failed comparison.
std::string ErrorOf(const std::string& text) {
    TestTool tool;
    TestVars vars;
    try {
        TuningFile::Apply(text, "v2/Configs/tuning.json", tool, vars);
    } catch (const eng::Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(TuningTest, DefaultsAreTheDesignersStartingValues) {
    // Current() is shared by the whole test process, so values left there by another test are
    // dropped before the defaults are read.
    TestTool::Reset();
    const TestTool& t = TestTool::Current();
    EXPECT_FLOAT_EQ(t.Duration, 0.1f);
    EXPECT_FLOAT_EQ(t.DestroyDelay, 0.1f);
    EXPECT_FLOAT_EQ(t.FlyDuration, 0.4f);
    EXPECT_EQ(t.LinearFlyCount, 2);
    EXPECT_FLOAT_EQ(t.BombExplotionDuration, 0.1f);
    EXPECT_FLOAT_EQ(t.BombExplosionCascadDelay, 0.05f);
    EXPECT_EQ(t.StartEase, eng::Ease::Linear);
    const TestVars& v = TestVars::Current();
    EXPECT_FLOAT_EQ(v.BobmsExplosionOnEndInitialDelay, 0.4f);
    EXPECT_FLOAT_EQ(v.BobmsExplosionTotal, 1.0f);
    EXPECT_EQ(v.bombsCount, 2);
    // The fall accelerates: slower than linear early on, a little past the cell late, settled at the end.
    ASSERT_TRUE(t.JumpCurve);
    EXPECT_LT(t.JumpCurve->Evaluate(0.3f), 0.3f);
    EXPECT_GT(t.JumpCurve->Evaluate(0.89f), 1.0f);
    EXPECT_FLOAT_EQ(t.JumpCurve->Evaluate(1.0f), 1.0f);
}

TEST(TuningTest, FileValuesReplaceTheDefaults) {
    TestTool tool;
    TestVars vars;
    TuningFile::Apply(R"({"TestTool": {"Duration": 0.08, "MoveEase": "OutQuad",
                          "JumpCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1, "inTangent": 2}]},
                          "TestVars": {"ConstantTime": true, "bombsCount": 3}})",
                      "tuning.json", tool, vars);
    EXPECT_FLOAT_EQ(tool.Duration, 0.08f);
    EXPECT_EQ(tool.MoveEase, eng::Ease::OutQuad);
    // The text does not name DestroyDelay, so it keeps its default: Apply overlays the given keys
    // and leaves the others.
    EXPECT_FLOAT_EQ(tool.DestroyDelay, 0.1f);
    ASSERT_EQ(tool.JumpCurve->Keys.size(), 2u);
    EXPECT_FLOAT_EQ(tool.JumpCurve->Keys[1].inTangent, 2.0f);
    EXPECT_TRUE(vars.ConstantTime);
    EXPECT_EQ(vars.bombsCount, 3);
}

TEST(TuningTest, BadValuesNameTheFileAndTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"TestTool": {"Duration": "fast"}})", "v2/Configs/tuning.json: TestTool.Duration: expected a number, found string"},
        {R"({"TestTool": {"Duraton": 0.2}})", "v2/Configs/tuning.json: TestTool.Duraton: unknown key"},
        {R"({"TestTool": {"DestroyDelay": -1}})", "v2/Configs/tuning.json: TestTool.DestroyDelay: must not be negative"},
        {R"({"TestTool": {"StartEase": "Wobbly"}})", "v2/Configs/tuning.json: TestTool.StartEase: expected an ease name"},
        {R"({"TestTool": {"JumpCurve": [{"time": 0, "value": 0}, {"time": 0.5, "value": 0.8}]}})",
         "v2/Configs/tuning.json: TestTool.JumpCurve: must start at time 0 with value 0 and end at time 1 with value 1"},
        {R"({"TestTool": {"JumpCurve": [{"time": 0, "value": 0}, {"time": 0, "value": 1}]}})",
         "v2/Configs/tuning.json: TestTool.JumpCurve[1]: times must rise"},
        {R"({"TestVars": {"bombsCount": 2.5}})", "v2/Configs/tuning.json: TestVars.bombsCount: expected a whole number"},
        {R"({"Tools": {}})", "v2/Configs/tuning.json: Tools: unknown key"},
        {R"({"TestTool": )", "v2/Configs/tuning.json: parse error"},
    };
    for (const auto& [text, message] : cases) {
        const std::string error = ErrorOf(text);
        // rfind from position 0 can match only at the start, so this compares prefixes; whatever
        // follows "parse error" may vary.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n  gave: " << error;
    }
}

TEST(TuningTest, BadFileLeavesTheValuesAsTheyWere) {
    TestTool tool;
    TestVars vars;
    // Duration is valid and stands before the bad FlyDuration. Finding 0.1 instead of 0.3
    // afterwards shows that one bad key keeps the good ones out too.
    EXPECT_THROW(TuningFile::Apply(R"({"TestTool": {"Duration": 0.3, "FlyDuration": "x"}})", "t.json", tool, vars), eng::Error);
    EXPECT_FLOAT_EQ(tool.Duration, 0.1f);
}

class TuningFileTest : public testsupport::EngineFixture {
protected:
    eng::EngineOptions Options(uint64_t seed) override {
        auto o = EngineFixture::Options(seed);
        o.ContentRoots = {_content.Path()};
        return o;
    }
    testsupport::TempDir _content;
};

TEST_F(TuningFileTest, ReadFromTheConfigurationFolderOfTheMode) {
    // Starts the engine again with the Options above; a virtual call made while the base is being
    // constructed would not reach that override.
    Restart();
    std::filesystem::create_directories(_content.Path() / "v" / "Configs");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(_content.Path() / "v" / "Configs" / "tuning.json") << R"({"TestTool": {"Duration": 0.25}})";
    Config config(E());
    TestTool tool;
    TestVars vars;
    GameMode::Set(UiMode::Tests);
    TuningFile::Load(config.Files(), tool, vars);  // none in v2: defaults
    EXPECT_FLOAT_EQ(tool.Duration, 0.1f);
    GameMode::Set(UiMode::Prod);
    TuningFile::Load(config.Files(), tool, vars);
    EXPECT_FLOAT_EQ(tool.Duration, 0.25f);
    // The mode is global state, so it is set back for the tests that run later in this process.
    GameMode::Set(UiMode::Tests);
}

}  // namespace
