// The terrain tile tools: loading tiles and their header, the pixel sets of
// the hexagon, the inside and border tools, side copies, the seamless tile,
// transition tiles and the border run over a folder, all byte for byte.

#include <set>

#include "tests/vedozerev/editor_fixture.h"

namespace editor_test {
namespace {

// A 64 x 64 24-bit tile of one colour, rows bottom row first.
std::vector<uint8_t> tileFile(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> pixels(kTileBytes);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = blue;
        pixels[i + 1] = green;
        pixels[i + 2] = red;
    }
    return makeBmp(kTileSide, kTileSide, 24, pixels);
}

// Bitmap 1's pixel (x, y from the top) as red, green, blue.
std::array<uint8_t, 3> pixel1(int32_t x, int32_t y) {
    const uint8_t* p = &editorTiles.tileBitmap1[std::size_t((63 - y) * 64 + x) * 3];
    return {p[2], p[1], p[0]};
}

using Colour = std::array<uint8_t, 3>;

class TileToolsTest : public EditorFolderTest {
protected:
    void SetUp() override {
        EditorFolderTest::SetUp();
        editorTiles = EditorTiles{};
    }
    void TearDown() override {
        editorTiles = EditorTiles{};
        EditorFolderTest::TearDown();
    }

    // Red bitmap 1, blue bitmap 2.
    void loadRedAndBlue() {
        ASSERT_TRUE(loadTileBitmap(picture("gras.bmp", tileFile(200, 0, 0)).c_str(), true));
        ASSERT_TRUE(loadTileBitmap(picture("sand.bmp", tileFile(0, 0, 200)).c_str(), false));
    }
};

TEST_F(TileToolsTest, TheHexagonsPixelSets) {
    EXPECT_EQ(tileBorderPixels().size(), 186u);
    const std::vector<TilePoint> all = tileSidePixels(63);
    EXPECT_EQ(all.size(), 444u);
    EXPECT_EQ(tileSidePixels(tileSideTop).size(), 34u);
    EXPECT_EQ(tileSidePixels(tileSideUpperLeft).size(), 94u);
    // In the order of the bits: the top side first, the upper right last.
    EXPECT_EQ(all.front().x, 15);
    EXPECT_EQ(all.front().y, 1);
    EXPECT_EQ(all.back().x, 62);
    EXPECT_EQ(all.back().y, 32);
    for (const TilePoint& point : all) {
        EXPECT_TRUE(point.x >= 0 && point.x < 64 && point.y >= 1 && point.y < 64) << point.x << "," << point.y;
    }
}

TEST_F(TileToolsTest, OnlyTilesOfTheRightKindAndSizeLoad) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool loads;
        bool sizeMessage;
    };
    std::vector<uint8_t> lowOffset = tileFile(1, 2, 3);
    lowOffset[10] = 40;   // pixel offset 40, inside the headers
    std::vector<uint8_t> cut = tileFile(1, 2, 3);
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"64 x 64, 24 bits", tileFile(1, 2, 3), true, false},
        {"32 x 32", makeBmp(32, 32, 24, patternPixels(32, 32, 3)), false, true},
        {"128 x 128", makeBmp(128, 128, 24, patternPixels(128, 128, 3)), false, true},
        {"8 bits", makeBmp(64, 64, 8, patternPixels(64, 64, 1)), false, false},
        {"compressed", makeBmp(64, 64, 24, patternPixels(64, 64, 3), 1), false, false},
        {"pixel offset inside the headers", lowOffset, false, false},
        {"one pixel byte short", cut, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorTiles = EditorTiles{};
        messages.clear();
        const std::string path = picture("tile.bmp", c.file);
        EXPECT_EQ(loadTileBitmap(path.c_str(), false), c.loads);
        EXPECT_EQ(editorTiles.bitmap2Loaded, c.loads);
        ASSERT_EQ(messages.size(), c.sizeMessage ? 1u : 0u);
        if (c.sizeMessage) {
            EXPECT_EQ(messages[0].text, path + "\nUnm\xf6gliche Gr\xf6\xdf" "e!");
        }
    }
}

TEST_F(TileToolsTest, InsideBorderAndSavingByteForByte) {
    const std::string path = picture("stein.bmp", tileFile(200, 200, 200));
    EXPECT_FALSE(clearTileInside());
    ASSERT_TRUE(loadTileBitmap(path.c_str(), true));
    ASSERT_TRUE(clearTileInside());
    EXPECT_EQ(pixel1(32, 32), (Colour{80, 80, 80}));
    for (const TilePoint& kept : {TilePoint{0, 32}, TilePoint{32, 0}, TilePoint{32, 1}})
        EXPECT_EQ(pixel1(kept.x, kept.y), (Colour{200, 200, 200})) << kept.x << "," << kept.y;

    ASSERT_TRUE(markTileBorder());
    EXPECT_EQ(pixel1(32, 1), (Colour{170, 170, 170}));
    ASSERT_TRUE(markTileBorder());
    EXPECT_EQ(pixel1(32, 1), (Colour{145, 145, 145}));
    EXPECT_EQ(pixel1(63, 32), (Colour{145, 145, 145}));
    EXPECT_EQ(pixel1(32, 32), (Colour{80, 80, 80}));

    // Saved: the loaded file's header and the changed pixels.
    const std::string saved = (folder / "pictures" / "neu.bmp").string();
    ASSERT_TRUE(saveTile(saved.c_str()));
    std::vector<uint8_t> expected = readFile(path);
    std::copy(editorTiles.tileBitmap1.begin(), editorTiles.tileBitmap1.end(), expected.begin() + 54);
    EXPECT_EQ(readFile(saved), expected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kConfirmation);
}

TEST_F(TileToolsTest, SidesComeFromTheNeighbourOrFromTheOppositeSide) {
    loadRedAndBlue();
    // Bitmap 2 carries a mark on its bottom row at (20, 63) and on the upper
    // right side at (50, 4): the top side and the lower left side take them.
    uint8_t* mark = &editorTiles.tileBitmap2[std::size_t((63 - 63) * 64 + 20) * 3];
    mark[1] = 99;
    uint8_t* corner = &editorTiles.tileBitmap2[std::size_t((63 - 4) * 64 + 50) * 3];
    corner[1] = 77;
    ASSERT_TRUE(copyNeighbourSide(tileSideTop));
    EXPECT_EQ(pixel1(20, 1), (Colour{0, 99, 200}));
    EXPECT_EQ(pixel1(20, 2), (Colour{200, 0, 0}));
    ASSERT_TRUE(copyNeighbourSide(tileSideLowerLeft));
    EXPECT_EQ(pixel1(3, 35), (Colour{0, 77, 200}));

    // Seamless: the top takes the bottom row, the upper right the lower left.
    setTilePixel(30, 63, 1, 2, 3);
    setTilePixel(2, 35, 4, 5, 6);
    setTilePixel(15, 63, 7, 8, 9);
    ASSERT_TRUE(makeTileSeamless());
    EXPECT_EQ(pixel1(30, 1), (Colour{1, 2, 3}));
    EXPECT_EQ(pixel1(49, 4), (Colour{4, 5, 6}));
    EXPECT_EQ(pixel1(62, 32), (Colour{7, 8, 9}));
}

TEST_F(TileToolsTest, TransitionTilesBlendTheNeighbourInFromTheChosenSides) {
    loadRedAndBlue();
    makeTransitionTile(tileSideTop);
    for (int32_t y = 0; y <= 2; ++y)
        for (int32_t x = 15; x <= 48; ++x) ASSERT_EQ(pixel1(x, y), (Colour{0, 0, 200})) << x << "," << y;
    for (int32_t y = 21; y < 64; ++y) ASSERT_EQ(pixel1(32, y), (Colour{200, 0, 0})) << y;
    // Row 11 lies 10 from the side: w = 8.5 / 18.5.
    const float w = 8.5f * (1.0f / 18.5f);
    const auto red = static_cast<uint8_t>(0.0f * (1.0f - w) + 200.0f * w);
    const auto blue = static_cast<uint8_t>(200.0f * (1.0f - w) + 0.0f * w);
    EXPECT_EQ(pixel1(32, 11), (Colour{red, 0, blue}));

    // All six sides: red only 20 or more from every side.
    ASSERT_TRUE(loadTileBitmap((folder / "pictures" / "gras.bmp").string().c_str(), true));
    makeTransitionTile(63);
    EXPECT_EQ(pixel1(32, 32), (Colour{200, 0, 0}));
    EXPECT_NE(pixel1(32, 15), (Colour{200, 0, 0}));
}

TEST_F(TileToolsTest, TransitionTilesAreWrittenForEveryMaskUnderTheirNames) {
    const std::string gras = picture("gras.bmp", tileFile(200, 0, 0));
    const std::string sand = picture("sand.bmp", tileFile(0, 0, 200));
    fs::create_directories(folder / "out");
    const std::string out = (folder / "out").string();
    EXPECT_FALSE(writeTransitionTiles(out, gras.c_str(), sand.c_str(), {}));   // no bitmap 2 yet
    ASSERT_TRUE(loadTileBitmap(sand.c_str(), false));
    int32_t drawn = 0;
    ASSERT_TRUE(writeTransitionTiles(out, gras.c_str(), sand.c_str(), [&] { ++drawn; }));
    EXPECT_EQ(drawn, 63);
    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(folder / "out")) names.insert(file.path().filename().string());
    ASSERT_EQ(names.size(), 63u);
    EXPECT_EQ(*names.begin(), "gras_zu_sand01.bmp");
    EXPECT_EQ(*names.rbegin(), "gras_zu_sand63.bmp");
    // Each is the loaded header and the blend of its mask.
    ASSERT_TRUE(loadTileBitmap(gras.c_str(), true));
    makeTransitionTile(5);
    std::vector<uint8_t> expected = readFile(gras);
    std::copy(editorTiles.tileBitmap1.begin(), editorTiles.tileBitmap1.end(), expected.begin() + 54);
    EXPECT_EQ(readFile(folder / "out" / "gras_zu_sand05.bmp"), expected);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, kConfirmation);
}

TEST_F(TileToolsTest, TheBorderRunMarksEveryTileOfTheFolderOnce) {
    picture("stein.bmp", tileFile(200, 200, 200));
    picture("klein.bmp", makeBmp(32, 32, 24, patternPixels(32, 32, 3)));
    picture("notiz.txt", bytesOf("kein Bild"));
    EXPECT_EQ(markBorderOfFolder((folder / "pictures").string(), {}), 1);
    EXPECT_TRUE(fs::exists(folder / "pictures" / "stein_r.bmp"));
    EXPECT_FALSE(fs::exists(folder / "pictures" / "stein_r_r.bmp"));
    EXPECT_FALSE(fs::exists(folder / "pictures" / "klein_r.bmp"));
    ASSERT_TRUE(loadTileBitmap((folder / "pictures" / "stein_r.bmp").string().c_str(), true));
    EXPECT_EQ(pixel1(32, 1), (Colour{170, 170, 170}));
    EXPECT_EQ(pixel1(32, 32), (Colour{200, 200, 200}));
    // The size message of the small picture, then the confirmation.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, kConfirmation);
}

}  // namespace
}  // namespace editor_test
