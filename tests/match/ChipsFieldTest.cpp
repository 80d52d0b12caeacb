#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "MatchFixture.h"
#include "TestFiles.h"
#include "engine/ClipBox.h"
#include "match/Bg.h"
#include "match/MegaChip.h"

using testsupport::ErrorOf;
using namespace m2;
using matchtest::LevelSpec;

namespace {

class ChipsFieldTest : public matchtest::MatchFixture {
protected:
    // The border pieces placed at a position, by name.
    std::multiset<std::string> BorderAt(int x, int y) {
        std::multiset<std::string> names;
        for (eng::GameObject* piece : field.BgContainer()->Children())
            if (piece->LocalPosition.x == static_cast<float>(x) && piece->LocalPosition.y == static_cast<float>(-y))
                names.insert(piece->Name.substr(std::string("border").size()));
        return names;
    }
};

// What the pieces' container draws stays within the board's outermost cells (holes are not the
// board): rocket trails and blasts do not cross the frame into the interface.
TEST_F(ChipsFieldTest, ThePiecesContainerClipsToTheBoardsCells) {
    struct Case {
        std::vector<std::string> Field;
        int MinX, MinY, MaxX, MaxY;  // the outermost cells of the board
    };
    const Case cases[] = {
        {{"red blue", "green yellow"}, 0, 0, 1, 1},
        {{"hole red hole", "red red red", "hole hole hole"}, 0, 0, 2, 1},
        {{"hole hole hole", "hole red hole", "hole . hole"}, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        Load(LevelSpec{.Field = c.Field});
        eng::GameObject* chips = field.ChipsContainer();
        const auto* clip = chips->GetComponent<eng::ClipBox>();
        ASSERT_NE(clip, nullptr);
        // Cell (x, y) is centred at the container's (x, -y), one unit across.
        const eng::Vec3 o = chips->Position();
        const float m = ChipsField::kClipMargin;
        EXPECT_NEAR(clip->Min.x, o.x + c.MinX - 0.5f - m, 1e-4) << c.Field[0];
        EXPECT_NEAR(clip->Max.x, o.x + c.MaxX + 0.5f + m, 1e-4) << c.Field[0];
        EXPECT_NEAR(clip->Max.y, o.y - c.MinY + 0.5f + m, 1e-4) << c.Field[0];
        EXPECT_NEAR(clip->Min.y, o.y - c.MaxY - 0.5f - m, 1e-4) << c.Field[0];
        EXPECT_TRUE(std::isinf(clip->Until));
    }
}

TEST_F(ChipsFieldTest, LayersPointAtEachOtherAndCellsSitOnTheBoardOrigin) {
    Load(LevelSpec{.Field = {"red blue", "green yellow"}, .Bubbles = {". bubble", ". ."}});
    ChipCell* chip = field.GetCell(1, 0);
    ChipCell* bubble = field.GetBubble(1, 0);
    EXPECT_EQ(chip->BubbleCell, bubble);
    EXPECT_EQ(bubble->ChipCell, chip);
    EXPECT_TRUE(chip->IsChipCell());
    EXPECT_TRUE(bubble->IsBubbleCell());
    EXPECT_TRUE(chip->HasBubbleLocker());
    // The centre of cell (x, y) is at world (x + 0.5, -y - 0.5).
    EXPECT_EQ(chip->Position, (eng::Vec3{1.5f, -0.5f, 0}));
    EXPECT_EQ(chip->Value->Transform()->Position(), chip->Position);
    EXPECT_EQ(field.FindAllChips().size(), 4u);
    EXPECT_EQ(field.GetCell(2, 0), nullptr);
    EXPECT_FALSE(field.IsInBounds(-1, 0));
}

TEST_F(ChipsFieldTest, OneCellBoardGetsItsTileEdgesAndCorners) {
    Load(LevelSpec{.Field = {"red"}});
    using S = std::multiset<std::string>;
    EXPECT_EQ(BorderAt(0, 0), S{"0"});
    EXPECT_EQ(BorderAt(0, -1), S{"1_3"});
    EXPECT_EQ(BorderAt(0, 1), S{"1_1"});
    EXPECT_EQ(BorderAt(1, 0), S{"1_4"});
    EXPECT_EQ(BorderAt(-1, 0), S{"1_2"});
    EXPECT_EQ(BorderAt(-1, -1), S{"4_3"});
    EXPECT_EQ(BorderAt(1, -1), S{"4_4"});
    EXPECT_EQ(BorderAt(-1, 1), S{"4_2"});
    EXPECT_EQ(BorderAt(1, 1), S{"4_1"});
}

TEST_F(ChipsFieldTest, GapBetweenBoardAboveAndBelowGetsBothEdges) {
    Load(LevelSpec{.Field = {"red", "hole", "blue"}});
    EXPECT_EQ(BorderAt(0, 1), (std::multiset<std::string>{"1_1", "1_3"}));
    // An empty position is board: it gets a tile.
    Load(LevelSpec{.Field = {"red", ".", "blue"}});
    EXPECT_EQ(BorderAt(0, 1), std::multiset<std::string>{"0"});
}

// A new level of the same layout (the next play of one level) keeps the border it finds; another
// layout, or a border something took a piece of, gets its own border built anew.
TEST_F(ChipsFieldTest, ARefillKeepsTheBorderOfTheSameLayoutOnly) {
    using S = std::multiset<std::string>;
    auto pieces = [&] { return field.BgContainer()->Children(); };
    Load(LevelSpec{.Field = {"red hole", "blue green"}});
    const std::vector<eng::GameObject*> first = pieces();
    ASSERT_FALSE(first.empty());
    const S atHole = BorderAt(1, 0);
    EXPECT_EQ(atHole.count("0"), 0u);

    Load(LevelSpec{.Field = {"green hole", ". red"}});
    EXPECT_EQ(pieces(), first);
    for (eng::GameObject* piece : first) EXPECT_TRUE(piece->Alive());

    // A piece gone: the whole border is built again, the missing piece with it.
    const size_t count = first.size();
    const S atCorner = BorderAt(-1, -1);
    for (eng::GameObject* piece : first)
        if (piece->LocalPosition.x == -1.0f && piece->LocalPosition.y == 1.0f) piece->Destroy();
    Step();
    Load(LevelSpec{.Field = {"red hole", "blue green"}});
    EXPECT_EQ(pieces().size(), count);
    EXPECT_EQ(BorderAt(-1, -1), atCorner);
    EXPECT_EQ(BorderAt(1, 0), atHole);

    // The hole filled in: a tile there, and the edges around it are those of a full square.
    Load(LevelSpec{.Field = {"red red", "blue green"}});
    EXPECT_EQ(BorderAt(1, 0), S{"0"});
    EXPECT_EQ(BorderAt(2, 0), S{"1_4"});
    Load(LevelSpec{.Field = {"red hole", "blue green"}});
    EXPECT_EQ(BorderAt(1, 0), atHole);

    field.DestroyChips();
    Step();
    EXPECT_TRUE(pieces().empty());
}

TEST_F(ChipsFieldTest, EditorRoundTripWritesAMultiCellPieceAtItsAnchor) {
    Load(LevelSpec{.Field = {"melon . red", ". . blue", "green red red"}});
    auto* melon = dynamic_cast<MegaChip*>(field.GetCell(0, 0)->Value);
    ASSERT_NE(melon, nullptr);
    EXPECT_EQ(field.GetCell(1, 1)->Value, melon);
    auto chips = field.GenerateChipsData();
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->List[0][0], std::optional<std::string>("melon"));
    EXPECT_FALSE(chips->List[0][1]);
    EXPECT_FALSE(chips->List[1][1]);
    EXPECT_EQ(chips->List[1][2], std::optional<std::string>("blue"));
    // No bubble-layer piece: a saved level has no Bubbles matrix.
    EXPECT_EQ(field.GenerateBubbleData(), nullptr);
    Load(LevelSpec{.Field = {"red"}, .Bubbles = {"bubble"}});
    ASSERT_TRUE(field.GenerateBubbleData());
    EXPECT_EQ(field.GenerateBubbleData()->List[0][0], std::optional<std::string>("bubble"));
}

TEST_F(ChipsFieldTest, RefillReplacesTheBoardAndFreesThePieces) {
    Load(LevelSpec{.Field = {"red blue", "green yellow"}});
    std::weak_ptr<Chip> old = field.GetCell(0, 0)->Value->shared_from_this();
    Load(LevelSpec{.Field = {"blue"}});
    EXPECT_EQ(field.Width(), 1);
    EXPECT_EQ(field.LiveChipCount(), 1u);
    Step();
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(gameplay->Chips->Children().size(), 1u);
}

// The next fill of a board of the same size takes the last board's cell matrices back: every
// cell of both layers is then as a new board's (its links, its place, no piece left from the last
// board), and the board has no layers at all between a teardown and the next fill.
TEST_F(ChipsFieldTest, ARefillOfTheSameSizeGivesCellsAsANewBoardHasThem) {
    auto expectFresh = [&](const std::vector<std::string>& rows, const char* what) {
        SCOPED_TRACE(what);
        const int w = field.Width(), h = field.Height();
        ChipMatrix fresh(w, h);
        const eng::Vec3 origin = field.ChipsContainer()->Position();
        for (ChipMatrix* layer : {field.GetMatrix(), field.GetBubbleMatrix()}) {
            ASSERT_NE(layer, nullptr);
            ASSERT_EQ(layer->w, w);
            ASSERT_EQ(layer->h, h);
            // A link as an offset into its own matrix, to compare with the new matrix's.
            auto at = [](const ChipMatrix& m, const ChipCell* c) -> std::ptrdiff_t {
                if (!c) return -1;
                for (int y = 0; y < m.h; ++y)
                    for (int x = 0; x < m.w; ++x)
                        if (&m.List[y].List[x] == c) return y * m.w + x;
                return -2;
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const ChipCell& c = layer->GetItem(x, y);
                    const ChipCell& f = fresh.GetItem(x, y);
                    EXPECT_EQ(c.x, x);
                    EXPECT_EQ(c.y, y);
                    EXPECT_EQ(at(*layer, c.Left), at(fresh, f.Left)) << x << " " << y;
                    EXPECT_EQ(at(*layer, c.Right), at(fresh, f.Right)) << x << " " << y;
                    EXPECT_EQ(at(*layer, c.Top), at(fresh, f.Top)) << x << " " << y;
                    EXPECT_EQ(at(*layer, c.Bottom), at(fresh, f.Bottom)) << x << " " << y;
                    EXPECT_EQ(c.ChipCell, field.GetCell(x, y));
                    EXPECT_EQ(c.BubbleCell, field.GetBubble(x, y));
                    EXPECT_EQ(c.Position, (eng::Vec3{static_cast<float>(x), static_cast<float>(-y), 0} + origin));
                }
        }
        // A piece where the level has one, nothing elsewhere; the bubble layer is empty.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::istringstream row(rows[static_cast<size_t>(y)]);
                std::string id;
                for (int i = 0; i <= x; ++i) row >> id;
                const Chip* piece = field.GetCell(x, y)->Value;
                if (id == ".") {
                    EXPECT_EQ(piece, nullptr) << x << " " << y;
                } else {
                    ASSERT_NE(piece, nullptr) << x << " " << y;
                    EXPECT_EQ(piece->Meta->Id, id) << x << " " << y;
                }
                EXPECT_EQ(field.GetBubble(x, y)->Value, nullptr) << x << " " << y;
            }
    };
    Load(LevelSpec{.Field = {"melon . red", ". . blue", "green red red"}, .Bubbles = {". . .", ". . bubble", "bubble . ."}});
    const ChipMatrix* chips = field.GetMatrix();
    // A cell left pointing at a piece the last board no longer has in it must not carry over.
    field.GetCell(2, 2)->Value = field.GetCell(0, 2)->Value;

    const std::vector<std::string> next = {". . .", "red . blue", "green . ."};
    Load(LevelSpec{.Field = next});
    EXPECT_EQ(field.GetMatrix(), chips);
    expectFresh(next, "the same size again");

    const std::vector<std::string> wide = {". red . blue", "green . . red"};
    Load(LevelSpec{.Field = wide});
    expectFresh(wide, "another size");

    field.DestroyChips();
    EXPECT_EQ(field.GetMatrix(), nullptr);
    EXPECT_EQ(field.GetBubbleMatrix(), nullptr);
    EXPECT_EQ(field.Width(), 0);
    EXPECT_EQ(ErrorOf([&] { field.HasChip(0, 0); }), "HasChip: the board has no chip layer");
    Load(LevelSpec{.Field = wide});
    expectFresh(wide, "after a teardown");
}

TEST_F(ChipsFieldTest, FillErrorsNameWhatIsWrong) {
    EXPECT_EQ(ErrorOf([&] { Load(LevelSpec{.Field = {"red nosuch"}}); }), "ChipMeta not found nosuch");
    auto level = MakeLevel(LevelSpec{.Field = {"red red", "red red"}, .Bubbles = {"bubble"}});
    EXPECT_EQ(ErrorOf([&] { Load(level); }), "Out of bounds [1][0] size [1][1]");
    level = MakeLevel(LevelSpec{.Field = {"red lblock"}});
    level->SpecialTargets.emplace();
    level->SpecialTargets->push_back({0, 0, "red", 3});
    EXPECT_EQ(ErrorOf([&] { Load(level); }), "SpecialTargets: the piece at 0 0 is not a linked block");
    EXPECT_EQ(ErrorOf([&] { field.CreateChip("red", 5, 0); }), "Out of bounds [5][0] size [2][1]");
}

}  // namespace
