#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BombFixture.h"
#include "match/Rocket.h"
#include "presentation/FxMap.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class ExplosionTest : public matchtest::BombFixture {
protected:
    // A 5 x 5 board of green with walls (they stop rockets) at the given cells.
    LevelSpec Greens(const std::vector<std::pair<int, int>>& walls = {}) {
        std::vector<std::vector<std::string>> ids(5, std::vector<std::string>(5, "green"));
        for (auto [x, y] : walls) ids[y][x] = "wall";
        LevelSpec spec;
        for (const auto& row : ids) {
            std::string r;
            for (const auto& id : row) r += (r.empty() ? "" : " ") + id;
            spec.Field.push_back(r);
        }
        return spec;
    }
    static Cells Rect(int x0, int y0, int x1, int y1) {
        Cells out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.insert({x, y});
        return out;
    }
};

TEST_F(ExplosionTest, PatternsAtTheEdgeAndAgainstABlockingPiece) {
    struct Case {
        const char* Id;
        std::vector<std::pair<int, int>> Walls;
        int X, Y;
        Cells Expected;
    };
    Cells bombRocket = Rect(0, 0, 2, 4);
    for (auto c : Cells{{3, 0}, {4, 0}, {3, 1}, {3, 2}, {4, 2}}) bombRocket.insert(c);
    const Case cases[] = {
        // The square ignores blocking pieces: the wall beside the corner bomb is hit.
        {"bomb", {{1, 0}}, 0, 0, Rect(0, 0, 1, 1)},
        {"bomb-bomb", {}, 0, 4, Rect(0, 1, 3, 4)},
        // A ray stops in front of a blocking piece and leaves it alone.
        {"vrocket", {{2, 1}}, 2, 4, {{2, 2}, {2, 3}, {2, 4}}},
        {"hrocket", {}, 0, 2, Rect(0, 2, 4, 2)},
        {"rocket-rocket", {{1, 0}}, 4, 0, {{2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        // Three rows and three columns; the middle row's right ray stops at the wall.
        {"bomb-rocket", {{4, 1}}, 1, 1, bombRocket},
        {"disco-disco", {}, 3, 3, Rect(0, 0, 4, 4)},
    };
    for (const Case& c : cases) {
        Load(Greens(c.Walls));
        EXPECT_EQ(Pattern(c.Id, c.X, c.Y), c.Expected) << c.Id;
    }
}

TEST_F(ExplosionTest, ColourPatternSkipsLockedAndClouded) {
    Load(LevelSpec{.Field = {"red green red red blue red"}, .Bubbles = {". . bubble cloud . glass"}});
    // The centre always, then the free pieces of the colour (a cover that neither locks nor
    // clouds does not hide its piece).
    EXPECT_EQ(Pattern("red_disco", 1, 0, "red_disco"), (Cells{{0, 0}, {1, 0}, {5, 0}}));
    EXPECT_EQ(Pattern("disco", 4, 0, "blue_disco"), (Cells{{4, 0}}));
}

TEST_F(ExplosionTest, BadIdsRaiseTheirMessages) {
    Load(Greens());
    const std::pair<std::string, std::string> cases[] = {
        {"red_disco", "BombMeta is NULL"},
        {"disco", "BombMeta is NULL"},
        {"cross", "Unsupported Id in ForEachExplosion :cross"},
    };
    for (const auto& [id, message] : cases) {
        try {
            Pattern(id, 2, 2);
            ADD_FAILURE() << id << ": no error";
        } catch (const eng::Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(ExplosionTest, ABrokenExplosionStillLowersItsChainsCounter) {
    Load(Greens());
    auto counter = eng::RefCounter::Make();
    controller.StartTask(controller.BombCascadeExplosion("cross", nullptr, Cell(2, 2), counter));
    Step();
    // The error is logged and the chain's waiter can go on instead of holding the turn forever.
    EXPECT_EQ(counter->Value, 0);
    const auto errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Unsupported Id in ForEachExplosion :cross"), std::string::npos) << errors.back();
}

TEST_F(ExplosionTest, TappedLoneDiscoAlsoHitsBlockersBesideItsColour) {
    Load(LevelSpec{.Field = {"green red_disco blue yellow red box", "bomb green blue green green blue"},
                   .Generate = {{"yellow", 1}}});
    // A tapped disco explodes as "disco": the box beside a red piece takes a hit.
    auto hits = Affected("disco", 1, 0, "red_disco");
    EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}, {5, 0}}));
    // Set off by another bomb it uses its own id and hits only its colour.
    EXPECT_EQ(Affected("red_disco", 1, 0, "red_disco"), (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}}));

    Tap(0, 1);
    EXPECT_EQ(Id(4, 0), "yellow") << "the red fell out and a piece came in";
    EXPECT_EQ(Hits(5, 0), 2) << "the box was not hit by the cascaded disco";
    EXPECT_EQ(CountExplosions("bomb"), 1);
    EXPECT_EQ(CountExplosions("red_disco"), 1);
}

TEST_F(ExplosionTest, TapOnALoneDiscoClearsItsColourAndTheBlockersBeside) {
    Load(LevelSpec{.Field = {"red_disco green red box", "green blue green blue"}, .Moves = 5});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 4);
    EXPECT_EQ(Hits(3, 0), 1);
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"disco", 3}}));
    EXPECT_EQ(controller.ScoreController.Score, 1000);
}

TEST_F(ExplosionTest, AColourBombStrikesEachPieceOfItsColourWithABoltThatReachesIt) {
    Load(LevelSpec{.Field = {"red_disco green red", "red blue green", "green green red"}, .Moves = 5});
    const eng::Vec3 from = Cell(0, 0)->Position;
    std::vector<eng::Vec3> reds;
    for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{2, 2}}) reds.push_back(Cell(x, y)->Value->GetCenter());
    TapOnly(0, 0);
    Step(2);
    std::vector<eng::GameObject*> bolts, flashes;
    for (eng::GameObject* o : field.ChipsContainer()->Children()) {
        if (o->Name == "discoStrike") bolts.push_back(o);
        if (o->Name == "discoHit") flashes.push_back(o);
    }
    ASSERT_EQ(bolts.size(), reds.size());
    ASSERT_EQ(flashes.size(), reds.size());
    for (const eng::Vec3& red : reds) {
        // One bolt runs from the bomb to this piece: centred between them, as long as the way.
        const eng::Vec3 mid = (from + red) * 0.5f;
        const float length = std::hypot(red.x - from.x, red.y - from.y);
        const auto bolt = std::find_if(bolts.begin(), bolts.end(), [&](eng::GameObject* b) {
            const eng::Vec3 p = b->Position();
            return std::abs(p.x - mid.x) < 1e-3f && std::abs(p.y - mid.y) < 1e-3f;
        });
        ASSERT_NE(bolt, bolts.end()) << red.x << "," << red.y;
        std::vector<eng::SpriteRenderer*> parts;
        (*bolt)->GetComponentsInChildren<eng::SpriteRenderer>(parts, true);
        ASSERT_FALSE(parts.empty());
        EXPECT_NEAR(parts.front()->Size.x, length, 1e-3f);
        const float angle = std::atan2(red.y - from.y, red.x - from.x) * 180.0f / eng::kPi;
        EXPECT_NEAR((*bolt)->LocalRotation, angle, 1e-2f);
    }
    Settle();
    for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{2, 2}}) EXPECT_NE(Id(x, y), "red");
}

TEST_F(ExplosionTest, LockerTakesTheHitAndCoversFollowTheirRules) {
    Load(LevelSpec{.Field = {"red green stone", "blue bomb red", "green yellow green"},
                   .Bubbles = {"bubble cover cover", "glass . .", ". . ."}});
    const ChipPtr locked = Cell(0, 0)->Value->shared_from_this();
    Tap(1, 1);
    // Under the locker only the locker goes; the red under it is untouched (it falls later).
    EXPECT_EQ(BubbleId(0, 0), ".");
    EXPECT_FALSE(locked->IsMarkedAsDestroyed());
    EXPECT_EQ(locked->MatchCountLeft, 1);
    // A cover that goes with its piece goes when the piece goes, not over a piece the blast
    // cannot take.
    EXPECT_EQ(BubbleId(1, 0), ".");
    EXPECT_EQ(Id(2, 0), "stone");
    EXPECT_EQ(BubbleId(2, 0), "cover");
    // Any other cover takes one hit of its own.
    EXPECT_EQ(BubbleId(0, 1), "glass");
    EXPECT_EQ(field.GetBubble(0, 1)->Value->MatchCountLeft, 1);
}

TEST_F(ExplosionTest, CascadeHoldsTheCounterUntilTheLastExplosionsExtraFrame) {
    // Five bombs on a diagonal: none touches another by an edge, each square reaches the next.
    Load(LevelSpec{.Field = {"bomb red green red green", "green bomb red green red", "red green bomb red green",
                             "green red green bomb red", "red green red green bomb"}});
    auto counter = Detonate(0, 0);
    bool zeroEarly = false;
    size_t framesAfterLast = 0;
    for (int frame = 0; frame < 120 && counter->Value != 0; ++frame) {
        Step();
        if (Explosions.size() == 5) ++framesAfterLast;
        else if (counter->Value == 0) zeroEarly = true;
    }
    EXPECT_FALSE(zeroEarly);
    EXPECT_EQ(counter->Value, 0);
    EXPECT_EQ(CountExplosions("bomb"), 5);
    // The counter drops in the very step that reports the last explosion.
    EXPECT_EQ(framesAfterLast, 1u);
}

TEST_F(ExplosionTest, TurnFallsOnlyAfterTheWholeChain) {
    Load(LevelSpec{.Field = {"bomb red green red green", "green bomb red green red", "red green bomb red green",
                             "green red green bomb red", "red green red green bomb"},
                   .Moves = 9});
    TapOnly(0, 0);
    int most = 0;
    bool refilledEarly = false;
    for (int frame = 0; frame < 600 && !(frame > 2 && controller.IsSettled()); ++frame) {
        Step();
        const int empty = EmptyCells();
        if (empty < most && Explosions.size() < 5) refilledEarly = true;
        most = std::max(most, empty);
    }
    EXPECT_FALSE(refilledEarly);
    EXPECT_GT(most, 0);
    EXPECT_EQ(EmptyCells(), 0);
    EXPECT_EQ(Moves(), 8);
    EXPECT_EQ(CountExplosions("bomb"), 5);
}

TEST_F(ExplosionTest, RocketTrailsInTheTestsModeRunToTheRayEnds) {
    Load(Greens({{2, 0}}));
    field.CreateChip("vrocket", 2, 2);
    TapOnly(2, 2);
    // Both bodies have landed (0.05 s start, 0.05 s per cell) and are kept for a second.
    Step(40);
    std::vector<float> ends;
    for (eng::GameObject* child : field.ChipsContainer()->Children())
        if (child->Name == "rocket") ends.push_back(child->LocalPosition.y);
    std::sort(ends.begin(), ends.end());
    // Up to the wall two rows above, down to one past the bound six rows below the board.
    EXPECT_EQ(ends, (std::vector<float>{-12, 0}));
    EXPECT_EQ(CountSound("lvl_rocket"), 1);
    Settle();
}

TEST_F(ExplosionTest, BombBesideADiagonalBombSetsItOffOneRingLater) {
    Load(LevelSpec{.Field = {"bomb red green", "green bomb red", "red green blue"}});
    TapOnly(0, 0);
    Step();
    // The tapped bomb went alone: its neighbour on the diagonal is still there, and goes off
    // when the wave reaches it.
    EXPECT_EQ(Explosions.size(), 0u);
    EXPECT_EQ(Id(1, 1), "bomb");
    Step(4);
    EXPECT_EQ(Id(1, 1), ".");
    Settle();
    EXPECT_EQ(CountExplosions("bomb"), 2);
    EXPECT_EQ(controller.ScoreController.Score, 1000);
}

// The pieces a bomb blasts burst away from the point (cx, -cy, 0) of the explosion's centre cell
// (the cell's coordinates, without the board container's half-cell offset).
TEST_F(ExplosionTest, BlastedPiecesBurstFromTheCentrePointOfTheExplosion) {
    LevelSpec spec = Greens();
    spec.Field[2] = "green green bomb green green";
    Load(spec);
    TapOnly(2, 2);
    Step(8);  // the centre at once, the ring around it 0.05 s later
    std::vector<eng::GameObject*> bursts;
    for (eng::GameObject* container : {gameplay->Chips, gameplay->Fx})
        for (eng::GameObject* child : container->Children())
            if (child->Name == "ChipExplosion") bursts.push_back(child);
    ASSERT_EQ(bursts.size(), 8u) << "one burst for each green around the bomb";
    for (eng::GameObject* burst : bursts) {
        const eng::Vec3 at = burst->Position();
        const float expected = std::atan2(-2.0f - at.y, 2.0f - at.x) * 180.0f / eng::kPi;
        EXPECT_NEAR(burst->LocalRotation, expected, 1e-3) << at.x << "," << at.y;
    }
    Settle();
}

TEST_F(ExplosionTest, DisplayRocketRepeatsItsFlightWithoutTouchingTheBoard) {
    Load(Greens());
    const auto before = Rows();
    eng::GameObject* display = E().CreateObject("RocketDisplay");
    display->LocalPosition = {2, 3, 0};
    auto* rocket = display->AddComponent<Rocket>();
    rocket->Up = rocket->Down = FxMap::Instance()->rocket;
    rocket->Horizontal = true;
    rocket->Pause = 0.1f;
    rocket->PathLength = 4;
    rocket->Enable();
    EXPECT_TRUE(display->Children().empty()) << "nothing shows during the pause";
    Step(7);
    ASSERT_EQ(display->Children().size(), 2u);
    EXPECT_EQ(display->Children()[0]->LocalRotation, 90.0f);
    EXPECT_EQ(display->Children()[1]->LocalRotation, 270.0f);
    // 0.075 s to launch, then 4 units at 0.05 s each, apart along the row.
    Step(12);
    ASSERT_EQ(display->Children().size(), 2u);
    EXPECT_LT(display->Children()[0]->LocalPosition.x, display->Children()[1]->LocalPosition.x - 2);
    const double flying = E().Tasks().GameTime();
    RunUntil([&] { return display->Children().empty(); }, 1, "the halves to arrive");
    EXPECT_NEAR(E().Tasks().GameTime() - flying, 0.2 - 12 / 60.0 + 0.075, 0.05);
    // The next flight after its pause.
    RunUntil([&] { return display->Children().size() == 2; }, 1, "the next flight");
    rocket->Disable();
    EXPECT_TRUE(display->Children().empty());
    EXPECT_EQ(Rows(), before);
}

}  // namespace
