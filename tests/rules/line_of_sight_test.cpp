/*
 * Tests line tracing and the two line-of-sight checks on a 40x40 map whose whole grid starts as
 * open ground with ground and top level 6. The fixture resets mapState, shotInfoState and the
 * render and data-file call tables in SetUp and TearDown, routes markHexMesh into `marked`, and
 * makes interfaceText return "T<number>" so explanation text can be compared as plain strings.
 * traceHexLine fills hexLineState, which heldLine reads back; hasLineOfSight answers yes or no,
 * while checkLineOfSight returns a modifier, with 13 meaning blocked, fills bearing and range and
 * appends explanations to shotInfoText. Tests that loop over cases call SetUp() again so that each
 * case starts from the same grid, text and marks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// Filled by the markHexMesh callback in call order; SetUp clears it.
std::vector<std::pair<int32_t, int32_t>> marked;

// Steps between two hexes counted on the hex grid itself (odd columns
// shifted towards larger rows), independent of the line walk.
int32_t hexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Converts offset coordinates, with odd columns shifted towards larger rows, into axial ones;
    // e.g. (4, 4) to (3, 3) gives r1 = 2, r2 = 2, dq = -1, dr = 0, distance (1 + 0 + 1) / 2 = 1.
    const int32_t r1 = y1 - (x1 - (x1 & 1)) / 2;
    const int32_t r2 = y2 - (x2 - (x2 & 1)) / 2;
    const int32_t dq = x2 - x1;
    const int32_t dr = r2 - r1;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

std::vector<std::pair<int32_t, int32_t>> heldLine(int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> hexes;
    // Copies at most kHexLineSize entries, so a length larger than the buffer never reads past it.
    for (int32_t i = 0; i < std::min(n, kHexLineSize); ++i) {
        hexes.emplace_back(hexLineState.hexLine[i].x, hexLineState.hexLine[i].y);
    }
    return hexes;
}

class LineOfSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
        mapState.mapWidth = 40;
        mapState.mapHeight = 40;
        // Cells beyond the 40x40 map are set too, so no cell holds terrain left over from another
        // test.
        for (int32_t x = 0; x < kHexGridColumns; ++x) {
            for (int32_t y = 0; y < kHexGridRows; ++y) setHex(x, y, terrainOpen, 6, 6);
        }
        // An empty text means explanations are not written until a test starts the text itself.
        shotInfoState = ShotInfoState{};
        marked.clear();
        renderCalls = {};
        renderCalls.markHexMesh = [](int32_t x, int32_t y) { marked.emplace_back(x, y); };
        dataFileCalls = {};
        // The returned pointer refers to one static string and is only valid until the next call.
        dataFileCalls.interfaceText = [](int32_t number) {
            static std::string text;
            text = "T" + std::to_string(number);
            return text.c_str();
        };
    }

    // Leaves empty call tables and a zero-sized map behind, so later tests do not run with these
    // callbacks.
    void TearDown() override {
        shotInfoState = ShotInfoState{};
        renderCalls = {};
        dataFileCalls = {};
        mapState.mapWidth = 0;
        mapState.mapHeight = 0;
    }

    static void setHex(int32_t x, int32_t y, int32_t terrain, int32_t ground, int32_t top) {
        HexCell& cell = mapState.hexGrid[x][y];
        cell.terrain = terrain;
        cell.groundLevel = ground;
        cell.topLevel = top;
    }

    // Wraps checkLineOfSight and discards bearing and range; mark and inside default to off.
    static int32_t check(int32_t x1, int32_t y1, int32_t h1, int32_t x2, int32_t y2, int32_t h2,
                         uint8_t mark = 0, uint8_t inside = 0) {
        int32_t bearing = -1;
        int32_t range = -1;
        return checkLineOfSight(x1, y1, h1, x2, y2, h2, mark, bearing, range, inside);
    }
};

// ---- The traced line ---------------------------------------------------------

TEST_F(LineOfSightTest, SameColumnListsTheRowsInTheOrderGiven) {
    using Line = std::vector<std::pair<int32_t, int32_t>>;
    // Within one column the rows are listed in the order given, four entries for 2..5 either way.
    EXPECT_EQ(traceHexLine(2, 2, 2, 5), 4);
    EXPECT_EQ(heldLine(4), (Line{{2, 2}, {2, 3}, {2, 4}, {2, 5}}));
    EXPECT_EQ(traceHexLine(2, 5, 2, 2), 4);
    EXPECT_EQ(heldLine(4), (Line{{2, 5}, {2, 4}, {2, 3}, {2, 2}}));
    // Start equal to end gives a single entry.
    EXPECT_EQ(traceHexLine(7, 7, 7, 7), 1);
    EXPECT_EQ(heldLine(1), (Line{{7, 7}}));
}

TEST_F(LineOfSightTest, LinesTowardsSmallerColumnsAreWalkedBackAndReversed) {
    // From (5, 5) to (0, 5) the first entry is still the start and the last the end.
    const int32_t n = traceHexLine(5, 5, 0, 5);
    ASSERT_EQ(n, 6);
    const auto line = heldLine(n);
    EXPECT_EQ(line.front(), std::make_pair(5, 5));
    EXPECT_EQ(line.back(), std::make_pair(0, 5));
}

TEST_F(LineOfSightTest, PointsOnAHexBoundaryGoToTheSmallerRow) {
    using Line = std::vector<std::pair<int32_t, int32_t>>;
    // Along a row the line runs exactly between two hexes of every odd column.
    EXPECT_EQ(traceHexLine(0, 4, 2, 4), 3);
    EXPECT_EQ(heldLine(3), (Line{{0, 4}, {1, 3}, {2, 4}}));
}

TEST_F(LineOfSightTest, EveryLineIsAChainOfNeighboursAsLongAsTheHexDistance) {
    // All 18^4 = 104976 pairs: the length is the hex distance plus one, the endpoints are right,
    // and each step moves to an adjacent hex, so the line neither skips nor repeats a hex.
    for (int32_t x1 = 0; x1 < 18; ++x1) {
        for (int32_t y1 = 0; y1 < 18; ++y1) {
            for (int32_t x2 = 0; x2 < 18; ++x2) {
                for (int32_t y2 = 0; y2 < 18; ++y2) {
                    const int32_t n = traceHexLine(x1, y1, x2, y2);
                    ASSERT_EQ(n, hexDistance(x1, y1, x2, y2) + 1) << x1 << "," << y1 << " " << x2 << "," << y2;
                    const HexLineEntry* line = hexLineState.hexLine;
                    ASSERT_TRUE(line[0].x == x1 && line[0].y == y1);
                    ASSERT_TRUE(line[n - 1].x == x2 && line[n - 1].y == y2);
                    for (int32_t i = 1; i < n; ++i) {
                        ASSERT_EQ(hexDistance(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y), 1);
                    }
                }
            }
        }
    }
}

TEST_F(LineOfSightTest, NeighboursGiveTwoEntries) {
    // Each direction from an even and from an odd column gives a line of exactly the two hexes.
    for (int32_t d = 0; d < 6; ++d) {
        for (int32_t x : {4, 5}) {
            int32_t nx = 0;
            int32_t ny = 0;
            getNeighbourHex(x, 4, d, nx, ny);
            EXPECT_EQ(traceHexLine(x, 4, nx, ny), 2) << x << " " << d;
        }
    }
}

TEST_F(LineOfSightTest, LongLinesKeepTheirTrueLengthAndTheirFirstEntries) {
    struct Case {
        int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, 300, 150}, {300, 150, 0, 0},   // far beyond the buffer, both walk directions
        {0, 0, 116, 59}, {116, 59, 0, 0},     // just off a hex axis: more hexes than columns
        {0, 0, 240, 121}, {250, 0, 10, 300},  // long steep and shallow lines
        {5, 0, 5, 300}, {5, 300, 5, 0},       // one column
    };
    for (const Case& c : cases) {
        // State is cleared per case so stale entries from an earlier line cannot pass the checks.
        hexLineState = HexLineState{};
        const int32_t n = traceHexLine(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(n, hexDistance(c.x1, c.y1, c.x2, c.y2) + 1) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(hexLineState.hexLineLength, n);
        // Every case is longer than the buffer; the return value and hexLineLength still give the
        // true count.
        ASSERT_GT(n, kHexLineSize);
        const HexLineEntry* line = hexLineState.hexLine;
        EXPECT_TRUE(line[0].x == c.x1 && line[0].y == c.y1);
        // Entry i must lie i steps from the start, so the stored prefix is the beginning of the
        // walk even for lines walked from the far end and reversed.
        for (int32_t i = 1; i < kHexLineSize; ++i) {
            ASSERT_EQ(hexDistance(c.x1, c.y1, line[i].x, line[i].y), i) << "entry " << i;
            ASSERT_EQ(hexDistance(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y), 1);
        }
    }
}

// ---- Range, cover and blocking -----------------------------------------------

TEST_F(LineOfSightTest, SightEndsAfterTwentyNineHexes) {
    // From (5, 0) a target 29 rows down is in sight and one 30 rows down is not.
    EXPECT_TRUE(hasLineOfSight(5, 0, 8, 5, 29, 8, 1, 0));
    EXPECT_FALSE(hasLineOfSight(5, 0, 8, 5, 30, 8, 1, 0));

    int32_t bearing = -1;
    int32_t range = -1;
    // In reach the range is the hex distance 29, and the bearing is 0 towards larger rows.
    EXPECT_EQ(checkLineOfSight(5, 0, 8, 5, 29, 8, 0, bearing, range, 0), 0);
    EXPECT_EQ(range, 29);
    EXPECT_EQ(bearing, 0);

    // Starting the text lets the out-of-reach explanation be appended to it.
    std::strcpy(shotInfoState.shotInfoText, "Ziel\n");
    // Out of reach the result is 13 and the range is 31, the count of hexes on the line rather
    // than the distance 30.
    EXPECT_EQ(checkLineOfSight(5, 0, 8, 5, 30, 8, 0, bearing, range, 0), 13);
    EXPECT_EQ(range, 31);
    EXPECT_STREQ(shotInfoState.shotInfoText, "Ziel\nT217\n");
}

// Thirty hexes or more away is out of sight before any hex is traced, with
// the answer and range a traced line gives.
TEST_F(LineOfSightTest, TargetsThirtyHexesAwayAreOutOfSightWithoutATrace) {
    struct Case {
        int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {5, 0, 5, 29}, {5, 0, 5, 30}, {5, 30, 5, 0},          // one column, both ways
        {0, 0, 29, 0}, {0, 0, 30, 0}, {30, 0, 0, 0},          // along a row
        {0, 5, 29, 20}, {1, 5, 30, 20}, {0, 5, 30, 39},       // shallow and steep
        {3, 39, 32, 4}, {4, 39, 33, 4}, {39, 39, 0, 0},       // towards smaller rows
        {10, 10, 38, 25}, {10, 10, 39, 25},                   // around the edge of sight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        const int32_t n = traceHexLine(c.x1, c.y1, c.x2, c.y2);
        const bool inReach = n <= 30;
        // A marker value: if either check traced a line it would be overwritten, so out of reach
        // it must survive.
        hexLineState.hexLineLength = -1;
        EXPECT_EQ(hasLineOfSight(c.x1, c.y1, 8, c.x2, c.y2, 8, 1, 0), inReach);
        int32_t bearing = -1;
        int32_t range = -1;
        EXPECT_EQ(checkLineOfSight(c.x1, c.y1, 8, c.x2, c.y2, 8, 0, bearing, range, 0), inReach ? 0 : 13);
        // In reach the range is n - 1, the distance; out of reach it is n, the hex count.
        EXPECT_EQ(range, inReach ? n - 1 : n);
        // Out of reach, no line was traced.
        if (!inReach) {
            EXPECT_EQ(hexLineState.hexLineLength, -1);
        }
    }
}

struct CoverCase {
    const char* name;
    std::vector<int32_t> between;   // terrain words of the hexes between viewer and target
    int32_t modifier;               // what checkLineOfSight gives
    const char* text;               // explanation lines after "A\n"
};

TEST_F(LineOfSightTest, WoodsAndSmokeJustBelowTheLineAddUpUntilTheyBlock) {
    const int32_t smoke = kTerrainSmoke;
    // Light woods count 1 each and heavy woods 2, and a total of 2 still passes; three light
    // woods, smoke with one light woods, or heavy woods under smoke give 13, with T221 appended
    // after the individual entries.
    const CoverCase cases[] = {
        {"open", {0, 0, 0}, 0, ""},
        {"one light woods", {1, 0, 0}, 1, "T218\n"},
        {"two light woods", {1, 1, 0}, 2, "T218\nT218\n"},
        {"three light woods", {1, 1, 1}, 13, "T218\nT218\nT218\nT221\n"},
        {"heavy woods", {0, 2, 0}, 2, "T219\n"},
        {"smoke and light woods", {smoke, 1, 0}, 13, "T220\nT218\nT221\n"},
        {"heavy woods under smoke", {2 | smoke, 0, 0}, 13, "T219\nT220\nT221\n"},
    };
    for (const CoverCase& c : cases) {
        // Called per case because the same fixture object serves the whole loop, so grid, text and
        // marks restart each time.
        SetUp();
        // The line from height 7 to height 7 runs at 6.8: above tops of 6,
        // within the two levels where cover counts.
        for (int32_t i = 0; i < 3; ++i) setHex(3, 4 + i, c.between[i], 6, 6);
        std::strcpy(shotInfoState.shotInfoText, "A\n");
        EXPECT_EQ(check(3, 3, 7, 3, 7, 7), c.modifier) << c.name;
        EXPECT_EQ(std::string(shotInfoState.shotInfoText), std::string("A\n") + c.text) << c.name;
        // Sight holds exactly when the modifier stays below 13.
        EXPECT_EQ(hasLineOfSight(3, 3, 7, 3, 7, 7, 1, 0), c.modifier < 13) << c.name;
    }
}

TEST_F(LineOfSightTest, ExplanationsGoOnlyIntoAStartedText) {
    // The modifier is still 1, but nothing is written because the text is empty.
    setHex(3, 4, terrainLightWoods, 6, 6);
    EXPECT_EQ(check(3, 3, 7, 3, 6, 7), 1);
    EXPECT_STREQ(shotInfoState.shotInfoText, "");
}

TEST_F(LineOfSightTest, ExplanationsStopAtTheEndOfTheText) {
    setHex(3, 4, terrainLightWoods, 6, 6);
    // The text is filled to kShotInfoTextSize - 3 characters, so the five characters of "T218\n"
    // are cut off at kShotInfoTextSize - 1, leaving room for the terminator.
    std::memset(shotInfoState.shotInfoText, 'x', kShotInfoTextSize - 3);
    shotInfoState.shotInfoText[kShotInfoTextSize - 3] = '\0';
    EXPECT_EQ(check(3, 3, 7, 3, 6, 7), 1);
    EXPECT_EQ(std::strlen(shotInfoState.shotInfoText), static_cast<std::size_t>(kShotInfoTextSize - 1));
}

TEST_F(LineOfSightTest, HighGroundBlocksAndCoverCountsOnlyNearTheTop) {
    // A top level of 7 in between blocks both checks.
    setHex(3, 5, terrainOpen, 7, 7);
    EXPECT_EQ(check(3, 3, 7, 3, 7, 7), 13);   // top 7 at or above the line at 6.8
    EXPECT_FALSE(hasLineOfSight(3, 3, 7, 3, 7, 7, 0, 0));

    // Woods whose top lies more than two levels below the line give no cover.
    SetUp();
    // Tops of 4 lie more than two levels below the line at 6.8, so even heavy woods add nothing.
    for (int32_t y = 4; y <= 6; ++y) setHex(3, y, terrainHeavyWoods, 4, 4);
    EXPECT_EQ(check(3, 3, 7, 3, 7, 7), 0);
    EXPECT_TRUE(hasLineOfSight(3, 3, 7, 3, 7, 7, 1, 0));
}

TEST_F(LineOfSightTest, CrossingTheWaterSurfaceBlocks) {
    // Over the same deep water, heights 5 and 7 are blocked while heights 4 and 5 are clear, and
    // both checks agree.
    for (int32_t y = 3; y <= 7; ++y) setHex(3, y, terrainDeepWater, 2, 2);
    EXPECT_FALSE(hasLineOfSight(3, 3, 5, 3, 7, 7, 1, 0));
    EXPECT_EQ(check(3, 3, 5, 3, 7, 7), 13);
    EXPECT_TRUE(hasLineOfSight(3, 3, 4, 3, 7, 5, 1, 0));
    EXPECT_EQ(check(3, 3, 4, 3, 7, 5), 0);
}

// ---- Where the two tests differ ------------------------------------------------

TEST_F(LineOfSightTest, AnObstacleInTheTargetHexBlocksOnlyTheAttack) {
    // An obstacle in the target hex leaves sight intact but gives the attack 13.
    setHex(3, 6, terrainObstacle, 6, 6);
    EXPECT_TRUE(hasLineOfSight(3, 3, 8, 3, 6, 8, 1, 0));
    EXPECT_EQ(check(3, 3, 8, 3, 6, 8), 13);
    // Before the target it blocks both.
    EXPECT_FALSE(hasLineOfSight(3, 3, 8, 3, 7, 8, 1, 0));
    EXPECT_EQ(check(3, 3, 8, 3, 7, 8), 13);
}

TEST_F(LineOfSightTest, TheTargetHexCoverCountsForSightOnlyWhenAsked) {
    // Light woods in between give 1 and the heavy woods of the target hex 2, together 3.
    setHex(3, 4, terrainLightWoods, 6, 6);
    setHex(3, 5, terrainHeavyWoods, 6, 6);   // target hex: cover 3 in all
    // The seventh argument decides whether the target hex's cover counts for sight: with 0 sight
    // holds, with 1 it fails, while the attack test is always blocked.
    EXPECT_TRUE(hasLineOfSight(3, 3, 7, 3, 5, 7, 0, 0));
    EXPECT_FALSE(hasLineOfSight(3, 3, 7, 3, 5, 7, 1, 0));
    EXPECT_EQ(check(3, 3, 7, 3, 5, 7), 13);
}

TEST_F(LineOfSightTest, AGroundTargetIsSeenOverAnyHexWhoseGroundIsBelowTheLine) {
    // With inside set, sight ignores the top of 9 because the ground of 6 lies below the line, but
    // the attack is still blocked.
    setHex(3, 6, terrainOpen, 6, 9);   // something tall stands on the target hex
    EXPECT_FALSE(hasLineOfSight(3, 3, 8, 3, 6, 7, 0, 0));
    EXPECT_TRUE(hasLineOfSight(3, 3, 8, 3, 6, 7, 0, 1));
    // The attack test has no such exception for a hex that is no structure.
    EXPECT_EQ(check(3, 3, 8, 3, 6, 7, 0, 1), 13);
}

TEST_F(LineOfSightTest, ATargetInsideABuildingOrUnderADeckIsReachedThroughItsWalls) {
    struct Case {
        int32_t terrain;
        uint8_t inside;
        int32_t result;
    };
    const Case cases[] = {
        {terrainMediumBuilding, 1, 0},
        {terrainMediumBuilding, 0, 13},
        {terrainRoad | kTerrainDeck, 1, 0},
        {terrainOpen, 1, 13},
    };
    // A medium building or a deck is passed only with inside set; an open hex stays blocked even
    // with it.
    for (const Case& c : cases) {
        SetUp();
        setHex(3, 6, c.terrain, 6, 9);
        EXPECT_EQ(check(3, 3, 8, 3, 6, 7, 0, c.inside), c.result) << c.terrain << " " << int(c.inside);
    }
}

// ---- Bearing, range and the marked hexes ------------------------------------------

TEST_F(LineOfSightTest, BearingGrowsFromLargerRowsTowardsSmallerColumns) {
    struct Case {
        int32_t x2, y2;
        int32_t bearing;
    };
    // Seen from (4, 4): the six neighbours and a few hexes further out.
    const Case cases[] = {
        {4, 5, 0}, {3, 4, 60}, {3, 3, 120}, {4, 3, 180}, {5, 3, 240}, {5, 4, 300},
        {4, 9, 0}, {3, 5, 30}, {5, 5, 330}, {4, 1, 180}, {8, 4, 270}, {3, 6, 19},
    };
    for (const Case& c : cases) {
        int32_t bearing = -1;
        int32_t range = -1;
        EXPECT_EQ(checkLineOfSight(4, 4, 8, c.x2, c.y2, 8, 0, bearing, range, 0), 0);
        EXPECT_EQ(bearing, c.bearing) << c.x2 << "," << c.y2;
        EXPECT_EQ(range, hexDistance(4, 4, c.x2, c.y2));
    }
}

TEST_F(LineOfSightTest, TheViewersOwnHexIsInSightAtRangeOne) {
    // The viewer's own woods and smoke do not count: the result is 0, the bearing 0 and the range
    // 1, not the distance 0.
    setHex(3, 3, terrainHeavyWoods | kTerrainSmoke, 6, 6);
    int32_t bearing = -1;
    int32_t range = -1;
    EXPECT_EQ(checkLineOfSight(3, 3, 7, 3, 3, 7, 1, bearing, range, 0), 0);
    EXPECT_EQ(bearing, 0);
    EXPECT_EQ(range, 1);
    EXPECT_TRUE(hasLineOfSight(3, 3, 7, 3, 3, 7, 1, 1));
    // Nothing is marked even though marking was asked for.
    EXPECT_TRUE(marked.empty());
}

TEST_F(LineOfSightTest, MarkingShowsEachHexExaminedUpToTheBlock) {
    using Marks = std::vector<std::pair<int32_t, int32_t>>;
    // A ground level of 8 at (3, 6) blocks the line to (3, 8).
    setHex(3, 6, terrainOpen, 8, 8);
    EXPECT_EQ(check(3, 3, 7, 3, 8, 7, 1), 13);
    // Each hex after the viewer's, up to and including the blocking one, is marked in walk order;
    // the target is never reached.
    EXPECT_EQ(marked, (Marks{{3, 4}, {3, 5}, {3, 6}}));
    marked.clear();
    // With marking off no hex is marked, though the result is the same.
    EXPECT_EQ(check(3, 3, 7, 3, 8, 7, 0), 13);
    EXPECT_TRUE(marked.empty());
}

// ---- The map edge ----------------------------------------------------------------------

TEST_F(LineOfSightTest, HexesOffTheMapReadAsOpenGroundAndAreNeverMarked) {
    // Along row 0 the line touches (1, -1) above the map. Its place in the
    // grid table would be the last row of column 0, which holds an obstacle
    // here (that row lies off this map, too).
    mapState.hexGrid[0][kHexGridRows - 1].terrain = terrainObstacle;
    mapState.hexGrid[0][kHexGridRows - 1].topLevel = 30;
    // The middle entry is (1, -1), one row above the map.
    ASSERT_EQ(traceHexLine(0, 0, 2, 0), 3);
    ASSERT_EQ(hexLineState.hexLine[1].y, -1);

    // The obstacle has no effect: both checks report a clear line.
    EXPECT_TRUE(hasLineOfSight(0, 0, 7, 2, 0, 7, 1, 0));
    EXPECT_EQ(check(0, 0, 7, 2, 0, 7, 1), 0);
    // Only the target (2, 0) is marked; the off-map hex and the viewer's hex are not.
    EXPECT_EQ(marked, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
}

}  // namespace
