#include <gtest/gtest.h>

#include <string>

#include "engine/Error.h"
#include "guides/Guide.h"

using namespace m2;

namespace {

constexpr const char* kFile = "v/Configs/Guides/0003.json";

// A step file read as the game reads a shipped one, on a 7 x 9 board.
Guide Parse(const std::string& text) { return ParseGuideStep(text, kFile, 7, 9); }

// Whatever is wrong with a step file, reading it throws one error that starts with the file and
// goes on with the key (or the byte where the text stops being JSON); nothing else escapes.
TEST(GuideFileTest, ABrokenStepFileThrowsOneErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* message;  // what follows "<file>: "
    };
    const Case cases[] = {
        {"", "parse error"},
        {"[1, 2]", ""},
        {R"({"AddedChips": [{"x": 1, "y": 1}, {"x": 2.5, "y": 0}]})", "AddedChips[1].x:"},
        {R"({"AddedChips": {"x": 1}})", "AddedChips:"},
        {R"({"AddedUi": [["GameplayScreen", 4]]})", "AddedUi[0][1]:"},
        {R"({"AddedUi": [[]]})", "AddedUi[0]: the path is empty"},
        {R"({"Head": {"x": 99999999999, "y": 0}})", "Head.x:"},
        {R"({"Arrows": [{"x": 0, "y": 0, "z": "up"}]})", "Arrows[0].z:"},
        {R"({"DlgType": -1})", "DlgType: -1 is not a dialog kind"},
        {R"({"DlgType": "Btn"})", "DlgType:"},
        {R"({"DlgType": 1, "DlgPos": {"x": 0, "y": 0}, "DlgSize": {"x": 0, "y": 200}})", "DlgSize: (0, 200) is not a dialog size"},
        {R"({"ActivationDelay": -2})", "ActivationDelay: "},
        {R"({"ActivationDelay": 1e30})", "ActivationDelay: "},
        {R"({"ActivationDelay": 1e400})", ""},
        {R"({"ActivationByTap": [{"x": 7, "y": 0}]})", "ActivationByTap[0]: the cell (7, 0) is outside the 7 x 9 board"},
        {R"({"ActivationByTarget": 3})", "ActivationByTarget:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            ADD_FAILURE() << "read without an error";
        } catch (const eng::Error& e) {
            const std::string what = e.what();
            const std::string start = std::string(kFile) + ": " + c.message;
            EXPECT_EQ(what.substr(0, start.size()), start) << what;
        }
    }
}

// A good file reads with every field, and what the editor writes reads back the same.
TEST(GuideFileTest, AStepReadsAndWritesBackTheSame) {
    const Guide g = Parse(R"({"AddedUi": [["GameplayScreen", "GameplayBoosters", "Booster0"]], "AddedChips": [{"x": 6, "y": 8}],
        "Head": {"x": -330, "y": -420}, "DlgPos": {"x": -300, "y": 700}, "DlgSize": {"x": 600, "y": 240}, "Arrow": null,
        "Arrows": [{"x": 10, "y": -20, "z": -45}], "Finger": null, "DlgType": 3, "ActivationDelay": 1.5,
        "ActivationByTap": [{"x": 0, "y": 0}], "ActivationByTarget": "red"})");
    EXPECT_EQ(g.AddedChips, (std::vector<V2>{{6, 8}}));
    EXPECT_EQ(g.Head, (V2{-330, -420}));
    EXPECT_EQ(g.Arrows, (std::vector<V3>{{10, -20, -45}}));
    EXPECT_FALSE(g.Finger.has_value());
    EXPECT_EQ(g.DlgType, DlgType::Baloon);
    EXPECT_FLOAT_EQ(g.ActivationDelay, 1.5f);
    EXPECT_EQ(g.ActivationByTarget, "red");
    const Guide back = Parse(ToJsonText(g, true));
    EXPECT_EQ(back.AddedUi, g.AddedUi);
    EXPECT_EQ(back.DlgPos, g.DlgPos);
    EXPECT_EQ(back.DlgSize, g.DlgSize);
    EXPECT_EQ(back.ActivationByTap, g.ActivationByTap);
    EXPECT_EQ(back.ActivationByTarget, g.ActivationByTarget);
}

}  // namespace
