#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "editor/LevelConsistanceCheck.h"

using namespace m2;

namespace {

class ConsistanceTest : public testsupport::EngineFixture {
protected:
    ConsistanceTest() {
        GameMode::Set(UiMode::Tests);
        config = std::make_unique<Config>(E());
        config->Init(0);
    }

    // A 9-column level whose rows are given as strings of one-letter pieces.
    static std::shared_ptr<LevelMeta> Level(const std::vector<std::string>& rows, std::vector<TargetIdCount> targets) {
        static const std::map<char, std::string> kPieces = {{'b', "blue"}, {'r', "red"}, {'h', "hat"},
                                                            {'p', "pinyata"}, {'x', "box2"}, {'c', "cell_red"}};
        auto level = LevelMeta::Create(static_cast<int>(rows.size()));
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < 9; ++x) {
                auto it = kPieces.find(rows[y][x]);
                level->Field->List[y][x] = it == kPieces.end() ? std::nullopt : std::optional<std::string>(it->second);
            }
        level->TargetsIdCount = std::move(targets);
        return level;
    }

    std::vector<std::string> Messages(const LevelMeta& level) {
        std::vector<std::string> out;
        const bool any = LevelConsistanceCheck::Validate(level, config->ChipsMeta, config->TargetsMeta,
                                                         [&](const std::string& m) { out.push_back(m); });
        EXPECT_EQ(any, !out.empty());
        return out;
    }

    std::unique_ptr<Config> config;
};

}  // namespace

TEST_F(ConsistanceTest, ValidateComparesEachTargetWithWhatTheBoardHolds) {
    // 20 blue pieces; the hat drops one per hit (1), the pinyata one per each of its 3 hits, a
    // two-hit box counts once, and the cloud of the bubble layer counts as well.
    auto level = Level({"bbbbbbbbb", "bbbbbbbbb", "bbrrh..px", "........."},
                       {{"blue", 24}, {"red", 2}, {"hat", 1}, {"pinyata", 3}, {"box", 2}, {"cloud", 1}});
    level->Bubbles = std::make_shared<LayerMatrix>(9, 4);
    level->Bubbles->SetItem("cloud", 0, 3);
    EXPECT_EQ(Messages(*level), (std::vector<std::string>{"blue: 24 != 20", "box: 2 != 1"}));

    level->TargetsIdCount = std::vector<TargetIdCount>{{"blue", 20}, {"box", 1}};
    EXPECT_EQ(Messages(*level), std::vector<std::string>{});

    level->TargetsIdCount->push_back({"gold", 1});
    EXPECT_EQ(testsupport::ErrorOf([&] { Messages(*level); }), "TargetMeta not found gold");
}

TEST_F(ConsistanceTest, CellConvertMovesOldCagesToTheBubbleLayer) {
    ChipMeta cage;
    cage.Id = "cell_red";
    cage.Type = "cell";
    cage.Subtype = "cage";
    cage.NeedMatchCount = 2;
    cage.OnDropTurnInto = ChipLink{"red", "", ""};
    cage.Init();
    config->ChipsMeta["cell_red"] = std::make_shared<ChipMeta>(cage);

    auto level = Level({"cb.......", "bb......."}, {{"blue", 3}});
    ASSERT_TRUE(LevelConsistanceCheck::CellConvert(*level, config->ChipsMeta));
    EXPECT_EQ(level->Field->GetItem(0, 0), "red");
    ASSERT_TRUE(level->Bubbles);
    EXPECT_EQ(level->Bubbles->GetItem(0, 0), "cell2");
    EXPECT_EQ(level->Bubbles->GetItem(1, 0), std::nullopt);
    // Nothing is left to convert the second time.
    EXPECT_FALSE(LevelConsistanceCheck::CellConvert(*level, config->ChipsMeta));
}

TEST_F(ConsistanceTest, CheckWritesItsReportIntoTheEditorStorage) {
    config->EditorSave("a_good", *Level({"bbb......", "........."}, {{"blue", 3}}));
    config->EditorSave("b_short", *Level({"bbb......", "r........"}, {{"blue", 24}, {"red", 1}}));
    testsupport::WriteFile(StoragePath() / "Configs" / "Levels" / "c_broken.json", "{");

    const std::string report = LevelConsistanceCheck::Check(config->Files());
    EXPECT_NE(report.find("Lvl b_short blue: 24 != 3\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("a_good"), std::string::npos) << report;
    EXPECT_NE(report.find("Lvl c_broken "), std::string::npos) << report;
    EXPECT_EQ(testsupport::ReadFile(StoragePath() / LevelConsistanceCheck::kReportFile), report);
}
