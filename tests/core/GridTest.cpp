/*
 * Checks the two grid types the board is built on and the cells inside them. LayerMatrix holds
 * optional piece ids and goes to JSON and back, while UtilsItemMatrix holds values and its wrapped
 * form holds cells linked to their neighbours. The grids share one convention: x is the column, y
 * the row counted from the top, and storage is a list of rows. The last group pairs a chip layer
 * with a bubble layer and asks each cell about its own piece and the one in the other layer.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "CoreFixture.h"
#include "core/ChipMeta.h"
#include "core/SimpleMatrix.h"
#include "core/UtilsItemMatrix.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

// Stands in for the board's piece: all a cell reads of it is its catalogue entry.
struct FakeChip {
    // Not owned: the entry has to outlive the piece.
    const ChipMeta* Meta = nullptr;
};

// Builds a catalogue entry without a file. The id is the subtype, or the type when there is no
// subtype, so a bubble gets the id "bubble". Init comes last because it works from the fields set
// before it.
ChipMeta Entry(const std::string& type, const std::string& subtype, bool bubbleLayer = false) {
    ChipMeta m;
    m.Id = subtype.empty() ? type : subtype;
    m.Type = type;
    m.Subtype = subtype;
    m.BubbleLayer = bubbleLayer;
    m.Init();
    return m;
}

TEST(SimpleMatrixTest, EmptyShapesConstructAndVisitNothing) {
    // One zero side is enough to make a grid without positions, including four rows of no columns.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
        LayerMatrix m(w, h);
        int visits = 0;
        m.ForEach([&](std::optional<std::string>&, int, int) { ++visits; });
        EXPECT_EQ(visits, 0) << w << " x " << h;
    }
}

TEST(SimpleMatrixTest, VisitsTopRowFirstLeftToRight) {
    LayerMatrix m(3, 2);
    // The value comes first, then column and row. The same position is List[1][2] in storage,
    // where the row leads.
    m.SetItem("a", 2, 1);
    EXPECT_EQ(m.GetItem(2, 1), "a");
    EXPECT_EQ(m.List[1][2], "a");
    EXPECT_FALSE(m.GetItem(0, 0).has_value());
    std::vector<std::pair<int, int>> order;
    m.ForEach([&](std::optional<std::string>&, int x, int y) { order.emplace_back(x, y); });
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
}

TEST(SimpleMatrixTest, OutOfBoundsNamesCoordinatesAndSize) {
    LayerMatrix m(3, 2);
    // Column 3 is the first one past a width of 3. The message gives column before row and width
    // before height.
    EXPECT_EQ(ErrorOf([&] { m.GetItem(3, 0); }), "Out of bounds [3][0] size [3][2]");
    EXPECT_EQ(ErrorOf([&] { m.SetItem("x", 0, 2); }), "Out of bounds [0][2] size [3][2]");
    // Negative coordinates are left to the list's own range check.
    EXPECT_THROW(m.GetItem(-1, 0), std::out_of_range);
}

TEST(SimpleMatrixTest, JsonKeepsEmptyPositionsApartFromPieces) {
    LayerMatrix m(2, 1);
    m.SetItem("hole", 1, 0);
    std::string text = ToJsonText(m, false);
    // An empty position is written as null, not as empty text, so it comes back as no value.
    EXPECT_EQ(text, R"({"W":2,"H":1,"List":[[null,"hole"]]})");
    auto back = ParseJson<LayerMatrix>(text, "layer.json");
    EXPECT_FALSE(back.GetItem(0, 0).has_value());
    EXPECT_EQ(back.GetItem(1, 0), "hole");
}

TEST(SimpleMatrixTest, AListOfAnotherShapeIsRefusedWithTheFileName) {
    // W and H are compared with the list itself: the number of rows against H first, then the
    // length of each row against W.
    EXPECT_EQ(ErrorOf([] { ParseJson<LayerMatrix>(R"({"W":2,"H":2,"List":[[null,null]]})", "l.json"); }),
              "l.json: List has 1 rows, H is 2");
    EXPECT_EQ(ErrorOf([] { ParseJson<LayerMatrix>(R"({"W":2,"H":1,"List":[["a"]]})", "l.json"); }),
              "l.json: List[0] has 1 entries, W is 2");
    // The place in the message follows the storage, row index before column index.
    EXPECT_EQ(ErrorOf([] { ParseJson<LayerMatrix>(R"({"W":1,"H":1,"List":[[3]]})", "l.json"); }),
              "l.json: List[0][0]: expected a string, found number");
}

TEST(UtilsItemMatrixTest, BoundsAndSilentAccess) {
    UtilsItemMatrix<int> m(3, 2);
    EXPECT_EQ(m.List.size(), 2u);
    // Each row is an object with its own List, so the width is the size of the inner one.
    EXPECT_EQ(m.List[0].List.size(), 3u);
    EXPECT_EQ(ErrorOf([&] { m.GetItem(3, 0); }), "Out of bounds [3][0] size [3][2]");
    // The silent getter answers null on every side, negative coordinates included, where GetItem
    // throws.
    EXPECT_EQ(m.GetItemSilent(-1, 0), nullptr);
    EXPECT_EQ(m.GetItemSilent(0, -1), nullptr);
    EXPECT_EQ(m.GetItemSilent(3, 1), nullptr);
    // Returns whether the value was stored; outside the grid nothing changes.
    EXPECT_TRUE(m.SetItemSilent(7, 2, 1));
    EXPECT_EQ(*m.GetItemSilent(2, 1), 7);
    EXPECT_FALSE(m.SetItemSilent(8, 3, 0));
    EXPECT_FALSE(m.SetItemSilent(8, 0, 2));
    std::vector<int> seen;
    m.SetItem(1, 1, 0);
    m.ForEach([&](int& v, int, int) { seen.push_back(v); });
    // Untouched values are 0. Walking row by row, (1, 0) is the second visit and (2, 1) is the
    // sixth, 1 * 3 + 2 counted from zero.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 0, 0, 7}));
}

TEST(UtilsItemMatrixWrappedTest, NeighboursStopAtTheEdges) {
    UtilsItemMatrixWrapped<FakeChip> m(3, 2);
    auto& c00 = m.GetItem(0, 0);
    auto& c21 = m.GetItem(2, 1);
    auto& c10 = m.GetItem(1, 0);
    EXPECT_EQ(c00.Left, nullptr);
    EXPECT_EQ(c00.Top, nullptr);
    EXPECT_EQ(c00.Right, &c10);
    // Bottom is the next row, y + 1, so y grows downwards.
    EXPECT_EQ(c00.Bottom, &m.GetItem(0, 1));
    EXPECT_EQ(c21.Right, nullptr);
    EXPECT_EQ(c21.Bottom, nullptr);
    EXPECT_EQ(c21.Left, &m.GetItem(1, 1));
    EXPECT_EQ(c21.Top, &m.GetItem(2, 0));
    EXPECT_EQ(c21.x, 2);
    EXPECT_EQ(c21.y, 1);

    // A single cell lies on all four edges at once.
    UtilsItemMatrixWrapped<FakeChip> one(1, 1);
    auto& c = one.GetItem(0, 0);
    EXPECT_EQ(c.Left, nullptr);
    EXPECT_EQ(c.Right, nullptr);
    EXPECT_EQ(c.Top, nullptr);
    EXPECT_EQ(c.Bottom, nullptr);
}

TEST(UtilsItemMatrixWrappedTest, LinksSurviveAMove) {
    UtilsItemMatrixWrapped<FakeChip> a(2, 2);
    // Taken before the move. Cells hold raw pointers to each other, so a move has to carry the
    // storage along without relocating any cell; otherwise the links would point into memory of
    // the old grid.
    Cell<FakeChip>* cell = &a.GetItem(0, 0);
    UtilsItemMatrixWrapped<FakeChip> b(std::move(a));
    EXPECT_EQ(&b.GetItem(0, 0), cell);
    EXPECT_EQ(b.GetItem(0, 0).Right, &b.GetItem(1, 0));
}

// Two layers whose cells point at each other, as the board builds them.
class CellTest : public ::testing::Test {
protected:
    CellTest() : chips(2, 1), bubbles(2, 1) {
        for (int x = 0; x < 2; ++x) {
            auto& c = chips.GetItem(x, 0);
            auto& b = bubbles.GetItem(x, 0);
            // Both cells get the same pair in the same order, chip cell first, so the arguments
            // alone do not tell a cell which layer it is in.
            c.Init(&c, &b, eng::Vec3(float(x), 0, 0));
            b.Init(&c, &b, eng::Vec3(float(x), 0, 0));
        }
    }
    UtilsItemMatrixWrapped<FakeChip> chips, bubbles;
    ChipMeta red = Entry("chip", "red");
    ChipMeta redBomb = Entry("bomb", "red");
    ChipMeta redBox = Entry("box", "red");
    // The cover flags are set after Entry has run Init, so they are plain values that Init has not
    // seen.
    ChipMeta locker = [] {
        auto m = Entry("bubble", "", true);
        m.BubbleLocker = true;
        return m;
    }();
    ChipMeta cloud = [] {
        auto m = Entry("cloud", "", true);
        m.Cloud = true;
        return m;
    }();
};

TEST_F(CellTest, LayersKnowEachOther) {
    auto& c = chips.GetItem(0, 0);
    auto& b = bubbles.GetItem(0, 0);
    EXPECT_TRUE(c.IsChipCell());
    EXPECT_FALSE(c.IsBubbleCell());
    EXPECT_TRUE(b.IsBubbleCell());
    EXPECT_FALSE(b.IsChipCell());
    // Goes one cell to the right and then across to the bubble layer; on the left edge there is no
    // cell to cross from and the answer is null.
    EXPECT_EQ(c.RightBubbleCell(), &bubbles.GetItem(1, 0));
    EXPECT_EQ(c.LeftBubbleCell(), nullptr);
    EXPECT_EQ(c.Right->BubbleCell, &bubbles.GetItem(1, 0));

    FakeChip piece{&red};
    EXPECT_TRUE(c.IsLayersEmpty());
    b.Value = &piece;
    // IsEmpty looks at the cell's own layer, IsLayersEmpty at both, so a piece in the bubble layer
    // changes the second answer alone.
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_FALSE(c.IsLayersEmpty());
    EXPECT_EQ(c.BubbleValue(), &piece);
    EXPECT_EQ(b.ChipValue(), nullptr);
    // Returns the piece, not the cell, and null stands both for an empty cell and for a position
    // outside the grid.
    EXPECT_EQ(chips.GetChipSilent(0, 0), nullptr);
    EXPECT_EQ(bubbles.GetChipSilent(0, 0), &piece);
    EXPECT_EQ(bubbles.GetChipSilent(5, 0), nullptr);
}

TEST_F(CellTest, OnlyPlainChipsHaveAColour) {
    auto& c = chips.GetItem(0, 0);
    // All three entries have the subtype red, so only their type can tell them apart.
    FakeChip chip{&red}, bomb{&redBomb}, box{&redBox};
    c.Value = &chip;
    EXPECT_TRUE(c.IsChip());
    EXPECT_FALSE(c.IsBomb());
    EXPECT_TRUE(c.IsCorrectColorChip("red"));
    // Colours are compared exactly, including upper and lower case.
    EXPECT_FALSE(c.IsCorrectColorChip("Red"));
    c.Value = &bomb;
    EXPECT_TRUE(c.IsBomb());
    EXPECT_FALSE(c.IsCorrectColorChip("red"));
    c.Value = &box;
    EXPECT_FALSE(c.IsChip());
    EXPECT_FALSE(c.IsCorrectColorChip("red"));
    // The questions about a piece also work on an empty cell and answer false.
    c.Value = nullptr;
    EXPECT_FALSE(c.IsChip());
    EXPECT_FALSE(c.IsBomb());
}

TEST_F(CellTest, CoversAreReadFromTheBubbleLayerOnly) {
    auto& c = chips.GetItem(0, 0);
    auto& b = bubbles.GetItem(0, 0);
    FakeChip lockerPiece{&locker}, cloudPiece{&cloud};
    EXPECT_FALSE(c.HasBubbleLocker());
    EXPECT_FALSE(c.HasCloud());
    // A locker standing in the chip layer locks nothing.
    c.Value = &lockerPiece;
    EXPECT_FALSE(c.HasBubbleLocker());
    c.Value = nullptr;
    b.Value = &lockerPiece;
    EXPECT_TRUE(c.HasBubbleLocker());
    EXPECT_FALSE(c.HasCloud());
    // Each cover answers to its own flag, so a cloud is not taken for a locker.
    b.Value = &cloudPiece;
    EXPECT_TRUE(c.HasCloud());
    EXPECT_FALSE(c.HasBubbleLocker());
    EXPECT_FALSE(chips.GetItem(1, 0).HasCloud());
}

}  // namespace
