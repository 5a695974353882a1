// The help texts of DATA\Texte.txt and the mini-map's tiled image.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gameloop/gameloop.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

// The help file is written to a temporary DATA folder with several traps. The first ":5" has a
// comment after it and still matches. A comment-only line is skipped. The ":x" line is no header,
// yet it ends the body. The second ":5" is never reached. Header 1003 holds a single 300-character
// line.
TEST(HelpText, AHeaderMatchesBeforeItsCommentAndABodyEndsAtTheNextColon) {
    const fs::path before = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("gorv-help-" + std::to_string(::getpid()));
    fs::create_directories(folder / "DATA");
    std::ofstream(folder / "DATA" / "Texte.txt") << "; help\n"
                                                    ":5 ; movement\n"
                                                    "first line\n"
                                                    "; only a comment\n"
                                                    "second line ; with a comment\n"
                                                    ":x not a header, but the end\n"
                                                    "not shown\n"
                                                    ":5\n"
                                                    "the second header does not count\n"
                                                    ":1003\n"
                                                 << std::string(300, 'w') << "\n";
    // The help file is opened by a path relative to the working directory, so the directory is
    // switched here and restored at the end of the test.
    fs::current_path(folder);
    newTextureBlock(15, 256, 256);
    struct Case {
        int32_t number;
        bool placeholder;
        int32_t advance;
    };
    // Each case gives the header number, whether a placeholder is wanted, and how far y must move.
    // Header 5 moves it 16, the same as for its two shown lines. Number 6 is missing, so it moves
    // 16 with the placeholder and 0 without it.
    for (const Case& c : {Case{5, true, 16}, Case{6, true, 16}, Case{6, false, 0}, Case{1003, false, 16}}) {
        int32_t y = 25;
        showHelpText(15, y, c.number, c.placeholder);
        EXPECT_EQ(y, 25 + c.advance) << c.number;
    }
    // Once DATA is gone, the file can no longer be read, so only the placeholder can move y.
    fs::remove_all(folder / "DATA");
    int32_t y = 25;
    showHelpText(15, y, 5, true);   // no file: the placeholder's two lines
    EXPECT_EQ(y, 41);
    fs::current_path(before);
    fs::remove_all(folder);
}

// The image is cut into 256-pixel tiles, three to a row, in blocks 4 to 12. Each tile is shifted
// one pixel, so image x 254 lands on column 255 of one tile and column 0 of the next.
TEST(MiniMap, NeighbouringTilesShareTheirEdgePixels) {
    for (int32_t slot = 4; slot <= 12; ++slot) newTextureBlock(slot, 256, 256);
    auto red = [](int32_t slot, int32_t x, int32_t y) {
        // Reads byte 0, the red channel, of an RGBA pixel in a block 256 pixels wide.
        return textureTable.windowTextures[slot].pixels[(std::size_t(y) * 256 + std::size_t(x)) * 4];
    };
    putMiniMapPixel(254, 254, 200, 0, 0);   // the corner of the first tile
    EXPECT_EQ(red(4, 255, 255), 200);
    EXPECT_EQ(red(5, 0, 255), 200);
    EXPECT_EQ(red(7, 255, 0), 200);
    EXPECT_EQ(red(8, 0, 0), 200);
    // Image x 255 is one pixel past the shared edge, and image y 10 becomes row 11 under the same
    // shift.
    putMiniMapPixel(255, 10, 90, 0, 0);     // the second tile column starts at its column 1
    EXPECT_EQ(red(5, 1, 11), 90);
    // These calls are only made, not checked; both x values lie outside the image.
    putMiniMapPixel(765, 3, 50, 0, 0);      // past the image: nothing
    putMiniMapPixel(-1, 3, 50, 0, 0);
}

TEST(MiniMap, SeenHexesShowTheirTerrainsColourAndTheMapTogglesOnAndOff) {
    mapState.mapWidth = mapState.mapHeight = 4;
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y) mapState.hexGrid[x][y] = HexCell{8, 0, 8, 0, 0, 0};
    visibilityState.seenHexMap[0] = 1;   // hex (0, 0) is seen
    for (int32_t slot = 3; slot <= 12; ++slot) newTextureBlock(slot, 256, 256);
    frameState.minimapShown = 0;
    drawMiniMap();
    EXPECT_EQ(frameState.minimapShown, 1);
    // By the one-pixel shift, pixel (1, 1) of block 4 belongs to hex (0, 0), the only seen one.
    const uint8_t* seen = &textureTable.windowTextures[4].pixels[(1 * 256 + 1) * 4];
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 100);   // open ground is green, and bright
    const uint8_t* unseen = &textureTable.windowTextures[4].pixels[(1 * 256 + 5) * 4];
    EXPECT_GT(unseen[0], 50);  // unseen hexes are grey
    EXPECT_EQ(unseen[0], unseen[2]);
    // A second draw hides the map again, so minimapShown toggles.
    drawMiniMap();
    EXPECT_EQ(frameState.minimapShown, 0);
    // The map and visibility are shared globals, so they are reset for later tests.
    visibilityState.seenHexMap[0] = 0;
    mapState.mapWidth = mapState.mapHeight = 0;
}

}  // namespace
