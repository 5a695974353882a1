#include "platform/random.h"
#include "render/render_paint.h"
#include "render/render_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;

// Compared against to find pixels a painter left alone; greyMap shows it as '.'.
constexpr Pixel kMarker{9, 8, 7, 6};

class Paint : public ::testing::Test {
protected:
    // Checks the painters that fill texture slots and raw buffers: seeded noise fills, solid
    // rectangles, bevel frames, bitmap-font text, cutting a font out of a picture, picture blits,
    // block allocation and a vertical flip. The Paint fixture empties every texture slot, every
    // font and the launcher option callbacks before and after each test, because all of them are
    // shared global tables. Noise tests seed gameSrand, paint, then compare the next gameRand draw
    // with drawAfter, which shows exactly how many draws the painter took. drawsFrom and
    // noisePixel then rebuild the expected colours, and markedSlot fills a block with kMarker so
    // any pixel a painter skipped still shows it.
    void SetUp() override { clearAll(); }
    void TearDown() override { clearAll(); }

    static void clearAll() {
        // emptyTextureSlot frees each block and zeroes its size and dirty flag, as
        // NewBlockIsZeroedAndUsedWholeAndEmptyingFreesIt shows.
        for (int slot = 0; slot < kWindowTextureCount; ++slot) emptyTextureSlot(slot);
        for (BitmapFont& font : fontTable.fonts) {
            font.glyphWidth = 0;
            font.glyphHeight = 0;
            std::memset(font.glyphs, 0, sizeof font.glyphs);
        }
        // Leaves statusBarTransparent null, which the alpha test treats as the option being off.
        launcherOptionCalls = {};
    }

    static WindowTextur& slotAt(int slot) { return textureTable.windowTextures[slot]; }

    // A slot whose every pixel holds the marker, so untouched pixels show.
    static void markedSlot(int slot, int width, int height) {
        newTextureBlock(slot, width, height);
        WindowTextur& texture = slotAt(slot);
        // Steps four bytes at a time, since pixels are RGBA and stored row after row.
        for (size_t i = 0; i < texture.pixels.size(); i += 4) {
            std::memcpy(&texture.pixels[i], kMarker.data(), 4);
        }
        // Reset so a test sees only the dirty flag the painter itself sets.
        texture.dirty = 0;
    }

    static Pixel pixelAt(int slot, int x, int y) {
        const WindowTextur& texture = slotAt(slot);
        Pixel pixel;
        // Offset of pixel (x, y) in a row-major RGBA block. In a block 4 wide, pixel (2, 1) starts
        // at byte (1 × 4 + 2) × 4 = 24.
        std::memcpy(pixel.data(), &texture.pixels[(static_cast<size_t>(y) * texture.width + x) * 4],
                    4);
        return pixel;
    }

    static void setPixel(int slot, int x, int y, Pixel pixel) {
        WindowTextur& texture = slotAt(slot);
        std::memcpy(&texture.pixels[(static_cast<size_t>(y) * texture.width + x) * 4], pixel.data(),
                    4);
    }
};

// Reseeds the shared generator, so call it only after the painter under test has taken its draws.
std::vector<int> drawsFrom(uint32_t seed, int count) {
    gameSrand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) draws.push_back(gameRand());
    return draws;
}

// The noise of the pixel-th painted pixel: red, green and blue are three
// draws in turn, each modulo the level.
Pixel noisePixel(const std::vector<int>& draws, int pixel, int level) {
    // Pixel p uses draws 3p, 3p+1 and 3p+2, so pixel 2 takes draws 6, 7 and 8.
    const int first = pixel * 3;
    return Pixel{static_cast<uint8_t>(draws[first] % level), static_cast<uint8_t>(draws[first + 1] % level),
                 static_cast<uint8_t>(draws[first + 2] % level), 255};
}

// Returns the draw that follows count draws. A painter that took exactly count draws leaves
// gameRand at this same value.
int drawAfter(uint32_t seed, int count) {
    gameSrand(seed);
    for (int i = 0; i < count; ++i) gameRand();
    return gameRand();
}

// A plain function the option table can hold that reports the transparent status bar as on.
bool transparentOn() { return true; }

// --- Noise painters and the dice sequence -------------------------------

struct DrawCountCase {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> paint;
    // How many gameRand draws the painter is expected to take.
    int draws;
};

TEST_F(Paint, NoisePaintersDrawThreeValuesForEveryPixelTheyAreAskedToPaint) {
    // Each noise pixel takes three draws. A 4×3 block gives 36, the inside of a 12×11 block beyond
    // a five-pixel margin is 2×1 pixels (6), a 2×3 rect gives 18, and range slots of 4 and 3
    // pixels give 21. A rect reaching past its block still draws for all 4×4 asked pixels (48),
    // and a block whose buffer holds only 8 pixels still draws for the 16 its width and height
    // name.
    const DrawCountCase cases[] = {
        {"whole 4x3", [] { newTextureBlock(2, 4, 3); }, [] { fillTextureNoise(2, 30); }, 36},
        {"clear 4x3", [] { newTextureBlock(979, 4, 3); }, [] { fillTextureNoiseClear(979, 30); },
         36},
        {"empty slot", [] {}, [] { fillTextureNoise(5, 30); }, 0},
        {"slot outside the table", [] {},
         [] {
             fillTextureNoise(1000, 30);
             fillTextureNoise(-1, 30);
         },
         0},
        {"inset 12x11", [] { newTextureBlock(0, 12, 11); }, [] { fillTextureNoiseInset(0, 20); },
         6},
        {"inset 10x10 has no inside", [] { newTextureBlock(0, 10, 10); },
         [] { fillTextureNoiseInset(0, 20); }, 0},
        {"rect 2x3", [] { newTextureBlock(1, 4, 4); },
         [] { fillTextureNoiseRect(1, 1, 1, 2, 3, 20); }, 18},
        {"rect reaching past the block", [] { newTextureBlock(1, 4, 3); },
         [] { fillTextureNoiseRect(1, 2, 1, 5, 4, 20); }, 48},
        {"rect with x2 < x1", [] { newTextureBlock(1, 4, 4); },
         [] { fillTextureNoiseRect(1, 3, 0, 2, 3, 20); }, 0},
        {"range over sizes 2x2, 3x1 and an empty slot",
         [] {
             newTextureBlock(16, 2, 2);
             newTextureBlock(17, 3, 1);
         },
         [] { fillTextureNoiseRange(16, 18, 80, 130, 19); }, 21},
        {"range past the table's end", [] { newTextureBlock(999, 2, 1); },
         [] { fillTextureNoiseRange(998, 1003, 80, 2, 1); }, 6},
        {"block shorter than its height field",
         [] {
             newTextureBlock(3, 4, 4);
             slotAt(3).pixels.resize(4 * 4 * 2);
         },
         [] { fillTextureNoise(3, 40); }, 48},
    };
    for (const DrawCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases reuse slots, so each starts from empty tables.
        clearAll();
        c.prepare();
        gameSrand(4242);
        c.paint();
        const int next = gameRand();
        // Equal values mean the painter took exactly c.draws draws from the sequence.
        EXPECT_EQ(next, drawAfter(4242, c.draws));
    }
}

TEST_F(Paint, NoiseFillIsTheSameOnEveryRunWithTheSameSeed) {
    std::vector<uint8_t> runs[2];
    int next[2];
    for (int run = 0; run < 2; ++run) {
        newTextureBlock(2, 5, 4);
        gameSrand(777);
        fillTextureNoise(2, 40);
        fillTextureNoiseRect(2, 1, 1, 3, 2, 80);
        runs[run] = slotAt(2).pixels;
        // The next draw shows the generator stands at the same point after both runs.
        next[run] = gameRand();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(next[0], next[1]);
}

TEST_F(Paint, NoiseFillPaintsRedGreenBlueInDrawOrderPixelByPixel) {
    newTextureBlock(2, 3, 2);
    gameSrand(1);
    EXPECT_EQ(fillTextureNoise(2, 7), 2);

    // Seed 1 starts 130, 10982, 1090: the first pixel is (4, 6, 5).
    EXPECT_EQ(pixelAt(2, 0, 0), (Pixel{4, 6, 5, 255}));
    // Six pixels with three draws each, taken modulo 7. Alpha is 255 because clearAll leaves the
    // transparency option off.
    const std::vector<int> draws = drawsFrom(1, 18);
    std::vector<uint8_t> expected;
    for (int p = 0; p < 6; ++p) {
        for (int channel = 0; channel < 3; ++channel)
            expected.push_back(draws[p * 3 + channel] % 7);
        expected.push_back(255);
    }
    EXPECT_EQ(slotAt(2).pixels, expected);
    // Painting marks the slot dirty.
    EXPECT_EQ(slotAt(2).dirty, 1);
}

TEST_F(Paint, NoiseRectFillsItsRectangleRowByRowAndIsCutAtTheBlock) {
    markedSlot(1, 4, 3);
    gameSrand(99);
    // Asks for columns 2 to 5 and rows 1 to 4; the block has columns 0 to 3
    // and rows 0 to 2.
    fillTextureNoiseRect(1, 2, 1, 5, 4, 50);

    // 48 draws: the asked rectangle is 4 × 4 pixels, even though only 2 × 2 of them lie in the
    // block.
    const std::vector<int> draws = drawsFrom(99, 48);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            if (x >= 2 && y >= 1) {
                // The index counts across the asked width of 4 columns, so cut-off pixels still
                // use up their draws. Pixel (2, 2), for example, is asked pixel 4.
                EXPECT_EQ(pixelAt(1, x, y), noisePixel(draws, (y - 1) * 4 + (x - 2), 50));
            } else {
                EXPECT_EQ(pixelAt(1, x, y), kMarker);
            }
        }
    }
}

TEST_F(Paint, NoiseInsetLeavesAFivePixelMargin) {
    markedSlot(0, 12, 13);
    gameSrand(5);
    fillTextureNoiseInset(0, 20);
    // A 12 × 13 block keeps columns 5 to 6 and rows 5 to 7 inside the five-pixel margin. That is
    // six pixels and 18 draws, painted row by row.
    const std::vector<int> draws = drawsFrom(5, 3 * 2 * 3);
    int pixel = 0;
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            if (x >= 5 && x <= 6 && y >= 5 && y <= 7) {
                EXPECT_EQ(pixelAt(0, x, y), noisePixel(draws, pixel++, 20));
            } else {
                EXPECT_EQ(pixelAt(0, x, y), kMarker);
            }
        }
    }
}

TEST_F(Paint, NoiseAlphaFollowsTheTransparentStatusBarOption) {
    struct Case {
        const char* name;
        int slot;
        bool transparent;
        std::function<void(int)> paint;
        uint8_t alpha;
    };
    const auto whole = [](int slot) { fillTextureNoise(slot, 20); };
    const auto clear = [](int slot) { fillTextureNoiseClear(slot, 20); };
    const auto inset = [](int slot) { fillTextureNoiseInset(slot, 20); };
    const auto rect = [](int slot) { fillTextureNoiseRect(slot, 5, 5, 5, 5, 20); };
    // With the option on, whole fills give alpha 100 on slots 0 and 1 and 255 on slot 2. Clear
    // fills always give 0, inset fills give 100 on any slot, and rect fills give 100 on slot 1 and
    // 255 on slot 3.
    const Case cases[] = {
        {"whole, status bar 0", 0, true, whole, 100},
        {"whole, status bar 1", 1, true, whole, 100},
        {"whole, panel", 2, true, whole, 255},
        {"whole, option off", 0, false, whole, 255},
        {"clear ignores the option", 0, true, clear, 0},
        {"inset, status bar", 1, true, inset, 100},
        {"inset, any slot", 13, true, inset, 100},
        {"inset, option off", 0, false, inset, 255},
        {"rect, status bar", 1, true, rect, 100},
        {"rect, panel", 3, true, rect, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null callback counts as the option being off.
        launcherOptionCalls.statusBarTransparent = c.transparent ? transparentOn : nullptr;
        // In an 11 × 11 block, pixel (5, 5) is the only one inside the inset margin, and it is
        // also the single pixel of the rect.
        markedSlot(c.slot, 11, 11);
        c.paint(c.slot);
        EXPECT_EQ(pixelAt(c.slot, 5, 5)[3], c.alpha);
    }
}

TEST_F(Paint, NoiseRangeKeepsAlphaAndSetsTheUsedSizeOfEverySlot) {
    newTextureBlock(16, 2, 1);
    newTextureBlock(17, 1, 1);
    // Alphas 11, 22 and 33, which the range fill must leave in place.
    setPixel(16, 0, 0, {1, 1, 1, 11});
    setPixel(16, 1, 0, {1, 1, 1, 22});
    setPixel(17, 0, 0, {1, 1, 1, 33});
    launcherOptionCalls.statusBarTransparent = transparentOn;

    gameSrand(31);
    // Covers slots 16 to 17 inclusive, modulo 80, with a used size of 130 × 19.
    fillTextureNoiseRange(16, 17, 80, 130, 19);

    // Draws run on across slots: slot 17's only pixel takes draws 6 to 8, after slot 16's two
    // pixels.
    const std::vector<int> d = drawsFrom(31, 9);
    const auto channel = [&](int i) { return static_cast<uint8_t>(d[i] % 80); };
    EXPECT_EQ(pixelAt(16, 0, 0), (Pixel{channel(0), channel(1), channel(2), 11}));
    EXPECT_EQ(pixelAt(16, 1, 0), (Pixel{channel(3), channel(4), channel(5), 22}));
    EXPECT_EQ(pixelAt(17, 0, 0), (Pixel{channel(6), channel(7), channel(8), 33}));
    for (int slot : {16, 17}) {
        // The used size is set whatever the block's own size is.
        EXPECT_EQ(slotAt(slot).usedWidth, 130);
        EXPECT_EQ(slotAt(slot).usedHeight, 19);
        EXPECT_EQ(slotAt(slot).dirty, 1);
    }
}

// --- Solid painters -----------------------------------------------------

// One character per pixel: 'L' the light grey 190, 'D' the dark grey 130,
// '.' untouched.
std::vector<std::string> greyMap(int slot, int width, int height) {
    // Reads with the given width rather than the slot's own, so the caller must pass the block's
    // real width.
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p =
                &textureTable.windowTextures[slot].pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] == 190 && p[1] == 190 && p[2] == 190 && p[3] == 255) {
                row += 'L';
            } else if (p[0] == 130 && p[1] == 130 && p[2] == 130 && p[3] == 255) {
                row += 'D';
            } else if (std::memcmp(p, kMarker.data(), 4) == 0) {
                row += '.';
            } else {
                // Any other colour shows as '?', so a wrong grey fails the comparison visibly.
                row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Paint, FrameIsABevelAlongTheUsedArea) {
    markedSlot(2, 8, 7);
    // The frame follows the used 6 × 5 area, not the 8 × 7 block.
    setTextureUsedSize(2, 6, 5);
    drawTextureFrame(2);
    // Light top row and left column, a dark line just inside them, a dark bottom row and right
    // column, and a light line inside those. Pixels outside the used area keep the marker.
    EXPECT_EQ(greyMap(2, 8, 7), (std::vector<std::string>{
                                    "LLLLLL..",
                                    "LDDDDD..",
                                    "LD..LD..",
                                    "LDLLLD..",
                                    "LDDDDD..",
                                    "........",
                                    "........",
                                }));
    EXPECT_EQ(slotAt(2).dirty, 1);
}

TEST_F(Paint, FrameLargerThanItsTextureIsCutAtTheEdgeInsteadOfWrapping) {
    markedSlot(2, 4, 4);
    // The used area is larger than the block, so frame lines at rows and columns 4 and 5 are
    // dropped rather than spilling into other rows.
    setTextureUsedSize(2, 6, 6);
    drawTextureFrame(2);
    EXPECT_EQ(greyMap(2, 4, 4), (std::vector<std::string>{
                                    "LLLL",
                                    "LDDD",
                                    "LD..",
                                    "LD..",
                                }));
}

TEST_F(Paint, SolidRectIsInclusiveOpaqueAndCut) {
    markedSlot(4, 4, 3);
    // Corners are inclusive, so (1, 1) to (2, 1) paints two pixels. The second rect is clipped
    // down to the single pixel (3, 0). Alpha is always 255.
    fillTextureRect(4, 1, 1, 2, 1, 10, 20, 30);
    fillTextureRect(4, 3, -2, 9, 0, 40, 50, 60);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            Pixel expected = kMarker;
            if (y == 1 && (x == 1 || x == 2)) expected = {10, 20, 30, 255};
            if (y == 0 && x == 3) expected = {40, 50, 60, 255};
            EXPECT_EQ(pixelAt(4, x, y), expected);
        }
    }
}

TEST_F(Paint, EverySlotPainterSetsDirtyAlsoWhenItPaintsNothing) {
    // Slot 6 is emptied before each painter, so none has a pixel to paint. The text calls take
    // text, x, y, font and slot, and font 7 has no glyph size after clearAll.
    const std::function<void()> painters[] = {
        [] { fillTextureNoise(6, 20); },
        [] { fillTextureNoiseClear(6, 20); },
        [] { fillTextureNoiseInset(6, 20); },
        [] { fillTextureNoiseRect(6, 3, 3, 2, 2, 20); },
        [] { fillTextureRect(6, 3, 3, 2, 2, 1, 2, 3); },
        [] { drawTextureFrame(6); },
        [] { fillTextureNoiseRange(6, 6, 20, 0, 0); },
        [] { drawTextureText("", 0, 0, 2, 6); },
        [] { drawTextureTextMarked("", 0, 0, 2, 6); },
        [] { drawTextureTextFade("", 0, 0, 69, 2, 6, false); },
        [] { drawTextureText("A", 0, 0, 7, 6); },
    };
    int index = 0;
    for (const auto& paint : painters) {
        SCOPED_TRACE(index++);
        emptyTextureSlot(6);
        paint();
        EXPECT_EQ(slotAt(6).dirty, 1);
    }
}

// --- Text ---------------------------------------------------------------

// Glyph 'A' of font 2: 3 x 2 pixels whose colour names column and row, with
// the pixel at column 1, row 1 black.
void makeTestFont() {
    BitmapFont& font = fontTable.fonts[2];
    font.glyphWidth = 3;
    font.glyphHeight = 2;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            // Glyphs are indexed by character minus kFirstGlyphCode, then column, then row, with
            // three RGB bytes per pixel.
            uint8_t* p = font.glyphs['A' - kFirstGlyphCode][x][y];
            p[0] = static_cast<uint8_t>(100 + x);
            p[1] = static_cast<uint8_t>(200 + y);
            p[2] = 7;
        }
    }
    // Glyph pixel (1, 1) is black, which slot text treats as transparent but buffer text writes.
    std::memset(font.glyphs['A' - kFirstGlyphCode][1][1], 0, 3);
}

Pixel glyphPixel(int x, int y) {
    // The black glyph pixel leaves the marker underneath untouched.
    if (x == 1 && y == 1) return kMarker;
    return {static_cast<uint8_t>(100 + x), static_cast<uint8_t>(200 + y), 7, 255};
}

TEST_F(Paint, TextDrawsGlyphsSideBySideWithBlackTransparent) {
    makeTestFont();
    markedSlot(2, 9, 3);
    // Two 3-wide glyphs start at (1, 1) and sit side by side in columns 1–3 and 4–6 without a gap.
    EXPECT_EQ(drawTextureText("AA", 1, 1, 2, 2), 2);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            Pixel expected = kMarker;
            if (x >= 1 && x <= 6 && y >= 1) expected = glyphPixel((x - 1) % 3, y - 1);
            EXPECT_EQ(pixelAt(2, x, y), expected);
        }
    }
}

TEST_F(Paint, CharactersWithoutGlyphKeepTheirCellAndTheLastGlyphDraws) {
    makeTestFont();
    BitmapFont& font = fontTable.fonts[2];
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) std::memset(font.glyphs[kGlyphCount - 1][x][y], 50, 3);
    }
    markedSlot(2, 12, 2);
    // The literal is split so that \x1f does not swallow the A into one hex escape.
    drawTextureText(
        "\x1f"
        "A\xa2\xa1",
        0, 0, 2, 2);
    for (int x = 0; x < 12; ++x) {
        SCOPED_TRACE("x " + std::to_string(x));
        Pixel expected = kMarker;
        if (x >= 3 && x <= 5) expected = glyphPixel(x - 3, 0);
        // Cells 0–2 and 6–8 stay untouched but still take their width; \xa1 draws the last glyph,
        // kGlyphCount − 1, which is filled with 50s.
        if (x >= 9) expected = {50, 50, 50, 255};
        EXPECT_EQ(pixelAt(2, x, 0), expected);
    }
}

TEST_F(Paint, NegativeCoordinatesCentreTheTextInTheUsedArea) {
    struct Case {
        int usedWidth, usedHeight, glyphWidth, glyphHeight, length, x, y;
    };
    // The expected starts fit (used − text + 1) / 2, truncated toward zero. For example, one
    // 2-wide glyph in 7 columns starts at (7 − 2 + 1) / 2 = 3, and 256 − 60 gives 98. Text larger
    // than the area starts at a negative place and is cut.
    const Case cases[] = {
        {256, 100, 6, 8, 10, 98, 46},
        {7, 5, 2, 2, 1, 3, 2},
        {4, 2, 3, 3, 2, 0, 0},    // -0.5 truncates toward zero
        {4, 1, 3, 4, 3, -2, -1},  // wider and taller than the slot: cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usedWidth) + " x " + std::to_string(c.usedHeight));
        clearAll();
        BitmapFont& font = fontTable.fonts[0];
        font.glyphWidth = c.glyphWidth;
        font.glyphHeight = c.glyphHeight;
        for (int x = 0; x < c.glyphWidth; ++x) {
            for (int y = 0; y < c.glyphHeight; ++y) {
                uint8_t* p = font.glyphs['B' - kFirstGlyphCode][x][y];
                p[0] = static_cast<uint8_t>(100 + x);
                p[1] = static_cast<uint8_t>(100 + y);
                p[2] = 1;
            }
        }
        // The block is always 256 × 100; only the used size changes between cases.
        markedSlot(3, 256, 100);
        setTextureUsedSize(3, c.usedWidth, c.usedHeight);
        // x and y of −1 ask for centring; font 0, slot 3.
        drawTextureText(std::string(c.length, 'B').c_str(), -1, -1, 0, 3);

        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int gx = x - c.x;
                const int gy = y - c.y;
                Pixel expected = kMarker;
                if (gx >= 0 && gx < c.glyphWidth * c.length && gy >= 0 && gy < c.glyphHeight) {
                    expected = {static_cast<uint8_t>(100 + gx % c.glyphWidth),
                                static_cast<uint8_t>(100 + gy), 1, 255};
                }
                // ASSERT stops at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(pixelAt(3, x, y), expected) << "x " << x << " y " << y;
            }
        }
    }
}

TEST_F(Paint, TextIsCutAtTheBlock) {
    makeTestFont();
    markedSlot(2, 4, 2);
    // All three kinds of text run past the 4 × 2 block and are cut there. The fade call writes
    // last, so pixel (3, 1) ends black with alpha 0, because row 1 of the fade is 255 × 0 / 69.
    drawTextureText("AAAA", 2, 1, 2, 2);
    drawTextureTextMarked("AAAA", -1, 1, 2, 2);
    drawTextureTextFade("AAAA", 2, 1, 69, 2, 2, true);
    EXPECT_EQ(pixelAt(2, 3, 1), (Pixel{0, 0, 0, 0}));
    // Row 0 lies above all three texts.
    EXPECT_EQ(pixelAt(2, 0, 0), kMarker);
}

TEST_F(Paint, MarkedTextWritesOnlyRedAndAlpha) {
    BitmapFont& font = fontTable.fonts[1];
    font.glyphWidth = 2;
    font.glyphHeight = 1;
    // Only glyph pixel (0, 0) is lit; pixel (1, 0) stays black and is skipped.
    std::memset(font.glyphs['C' - kFirstGlyphCode][0][0], 255, 3);
    markedSlot(5, 2, 1);
    setPixel(5, 0, 0, {10, 20, 30, 40});
    drawTextureTextMarked("C", 0, 0, 1, 5);
    // Red and alpha become 255 while green 20 and blue 30 stay.
    EXPECT_EQ(pixelAt(5, 0, 0), (Pixel{255, 20, 30, 255}));
    EXPECT_EQ(pixelAt(5, 1, 0), kMarker);
}

TEST_F(Paint, FadedTextTakesItsAlphaFromItsRow) {
    BitmapFont& font = fontTable.fonts[2];
    font.glyphWidth = 1;
    font.glyphHeight = 3;
    for (int y = 0; y < 3; ++y) std::memset(font.glyphs['D' - kFirstGlyphCode][0][y], 200, 3);

    struct Case {
        const char* name;
        int y, fadeHeight;
        bool black;
        uint8_t colour;
        std::array<uint8_t, 3> alphas;
    };
    // Alpha is 255 × (y − 1) / fadeHeight, truncated and kept to its low byte, where y is the
    // pixel's row in the slot. Row 24 with height 69 gives exactly 85, and row 10 with height 4
    // gives 2295 / 4 = 573, whose low byte is 61. A fade height of 0 gives 255, and black writes
    // colour 0.
    const Case cases[] = {
        {"rows 1 to 3 of 4", 1, 4, false, 200, {0, 63, 127}},
        {"black shadow", 1, 4, true, 0, {0, 63, 127}},
        {"exact at a third of 69", 24, 69, false, 200, {85, 88, 92}},
        {"past the fade height keeps the low byte", 9, 4, false, 200, {254, 61, 125}},
        {"no fade height", 0, 0, false, 200, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 1 × 30 block in slot 979 for each case.
        markedSlot(979, 1, 30);
        drawTextureTextFade("D", 0, c.y, c.fadeHeight, 2, 979, c.black);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(pixelAt(979, 0, c.y + row),
                      (Pixel{c.colour, c.colour, c.colour, c.alphas[row]}));
        }
    }
}

TEST_F(Paint, BufferTextWritesSolidCellsOneColumnApart) {
    makeTestFont();
    const int width = 9;
    const int height = 3;
    std::vector<uint8_t> buffer(width * height * 4);
    for (size_t i = 0; i < buffer.size(); i += 4) std::memcpy(&buffer[i], kMarker.data(), 4);

    // The second row of glyphs lies below the buffer and is cut.
    drawBufferText("AA", 1, 2, 2, buffer.data(), width, height);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            Pixel expected = kMarker;
            // Cells advance by 4, one column more than the 3-wide glyph, so they cover columns 1–3
            // and 5–7.
            const bool inCell = (x >= 1 && x <= 3) || (x >= 5 && x <= 7);
            if (inCell && y == 2) {
                const int gx = (x - 1) % 4;
                expected = {static_cast<uint8_t>(100 + gx), 200, 7, 255};
            }
            Pixel actual;
            std::memcpy(actual.data(), &buffer[(y * width + x) * 4], 4);
            EXPECT_EQ(actual, expected);
        }
    }

    std::vector<uint8_t> tall(width * 2 * 4, 1);
    drawBufferText("A", 0, 0, 2, tall.data(), width, 2);
    // Unlike slot text, buffer text writes the black glyph pixel, with alpha 255.
    EXPECT_EQ(tall[(1 * width + 1) * 4 + 0], 0) << "black glyph pixels are written too";
    EXPECT_EQ(tall[(1 * width + 1) * 4 + 3], 255);
}

// --- Fonts and pictures -------------------------------------------------

// An RGB font picture, bottom row first, whose pixel at column c and row r
// from the top is (c mod 256, r, c / 256 + 1).
std::vector<uint8_t> fontPicture(int width, int height) {
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Rows are stored bottom first, so top row r lives at memory row height − 1 − r.
            uint8_t* p = &picture[(static_cast<size_t>(height - 1 - r) * width + c) * 3];
            p[0] = static_cast<uint8_t>(c % 256);
            p[1] = static_cast<uint8_t>(r);
            p[2] = static_cast<uint8_t>(c / 256 + 1);
        }
    }
    return picture;
}

TEST_F(Paint, FontIsCutFromAGridOfCellsBehindSeparators) {
    // Fills the store with 0xEE so the test sees that cutFont clears everything it does not fill.
    std::memset(fontTable.fonts[4].glyphs, 0xEE, sizeof fontTable.fonts[4].glyphs);
    const std::vector<uint8_t> picture = fontPicture(193, 41);
    // 193 = 32 × 6 + 1 and 41 = 4 × 10 + 1 give a grid of 32 × 4 cells, each 6 × 10 with a
    // separator line first, leaving glyphs of 5 × 9.
    ASSERT_TRUE(cutFont(picture.data(), 193, 41, 4));

    const BitmapFont& font = fontTable.fonts[4];
    EXPECT_EQ(font.glyphWidth, 5);
    EXPECT_EQ(font.glyphHeight, 9);
    for (int g = 0; g < kGlyphCount; ++g) {
        for (int x = 0; x < kMaxGlyphWidth; ++x) {
            for (int y = 0; y < kMaxGlyphHeight; ++y) {
                std::array<uint8_t, 3> expected{0, 0, 0};
                if (g < 128 && x < 5 && y < 9) {
                    // Glyph g takes cell (g mod 32, g / 32) past its separators. Glyph 33, pixel
                    // (0, 0), for example, comes from column 7, row 11.
                    const int c = 1 + (g % 32) * 6 + x;
                    const int r = 1 + (g / 32) * 10 + y;
                    expected = {static_cast<uint8_t>(c), static_cast<uint8_t>(r), 1};
                }
                std::array<uint8_t, 3> actual;
                std::memcpy(actual.data(), font.glyphs[g][x][y], 3);
                ASSERT_EQ(actual, expected) << "glyph " << g << " x " << x << " y " << y;
            }
        }
    }
}

TEST_F(Paint, FontPicturesOutsideTheGlyphStoreAreRefusedOrCut) {
    const std::vector<uint8_t> tiny = fontPicture(32, 41);
    // A picture only 32 wide leaves no room for cells and is refused; font 5 is refused as well.
    EXPECT_FALSE(cutFont(tiny.data(), 32, 41, 0));
    EXPECT_FALSE(cutFont(tiny.data(), 32, 41, 5));

    // Cells of 23 x 35 pixels: glyphs of 22 x 34, of which 20 x 32 are kept.
    const std::vector<uint8_t> large = fontPicture(32 * 23 + 1, 4 * 35 + 1);
    ASSERT_TRUE(cutFont(large.data(), 32 * 23 + 1, 4 * 35 + 1, 0));
    // Glyph 1 pixel (19, 31) comes from column 1 + 23 + 19 = 43, and its red channel is that
    // column.
    EXPECT_EQ(fontTable.fonts[0].glyphs[1][19][31][0], 23 + 1 + 19);

    markedSlot(2, 64, 64);
    drawTextureText("!", 0, 0, 0, 2);
    // The drawn '!' shows that pixel at (19, 31) and nothing at column 20, so the kept glyph is 20
    // wide.
    EXPECT_EQ(pixelAt(2, 19, 31)[0], 23 + 1 + 19);
    EXPECT_EQ(pixelAt(2, 20, 0), kMarker);
}

TEST_F(Paint, PictureStandsUprightInATopFirstBufferAndIsCut) {
    // 2 x 3 RGBA, bottom row first: memory row m, column c is (m, c, 0, 255).
    std::vector<uint8_t> picture;
    for (int m = 0; m < 3; ++m) {
        // Each memory row m holds pixels (m, c, 0, 255), so the top row on screen is memory row 2.
        for (int c = 0; c < 2; ++c) picture.insert(picture.end(), {uint8_t(m), uint8_t(c), 0, 255});
    }
    const int width = 4;
    const int height = 4;
    std::vector<uint8_t> buffer(width * height * 4, 77);
    // Placed at (1, 1), the picture fills columns 1–2 and rows 1–3 exactly, so screen row y shows
    // memory row 3 − y.
    blitPicture(picture.data(), 2, 3, 1, 1, buffer.data(), width, height);
    // At (3, 3) only the picture's top-left pixel, (2, 0, 0, 255), fits in the buffer.
    blitPicture(picture.data(), 2, 3, 3, 3, buffer.data(), width, height);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + " y " + std::to_string(y));
            Pixel expected{77, 77, 77, 77};
            if (x >= 1 && x <= 2 && y >= 1 && y <= 3) {
                expected = {static_cast<uint8_t>(3 - y), static_cast<uint8_t>(x - 1), 0, 255};
            }
            if (x == 3 && y == 3) expected = {2, 0, 0, 255};
            Pixel actual;
            std::memcpy(actual.data(), &buffer[(y * width + x) * 4], 4);
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST_F(Paint, NewBlockIsZeroedAndUsedWholeAndEmptyingFreesIt) {
    newTextureBlock(7, 3, 2);
    // 3 × 2 pixels of four zero bytes, and the used size starts as the whole block.
    EXPECT_EQ(slotAt(7).pixels, std::vector<uint8_t>(24, 0));
    EXPECT_EQ(slotAt(7).usedWidth, 3);
    EXPECT_EQ(slotAt(7).usedHeight, 2);
    slotAt(7).dirty = 1;
    emptyTextureSlot(7);
    EXPECT_TRUE(slotAt(7).pixels.empty());
    EXPECT_EQ(slotAt(7).width, 0);
    EXPECT_EQ(slotAt(7).height, 0);
    EXPECT_EQ(slotAt(7).dirty, 0);
}

TEST_F(Paint, FlipTurnsTheUsedRowsOnly) {
    struct Case {
        const char* name;
        int usedHeight;
        std::vector<int> rowOrder;
    };
    // Row i swaps with row usedHeight − 1 − i for the first half, and pairs with a row outside the
    // block are skipped. With a used height of 6, rows 0↔5 and 1↔4 are skipped and only 2↔3 swap.
    const Case cases[] = {
        {"one used row", 1, {0, 1, 2, 3}},
        {"three used rows", 3, {2, 1, 0, 3}},
        {"all four", 4, {3, 2, 1, 0}},
        {"used height past the block", 6, {0, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newTextureBlock(20, 2, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 2; ++x) setPixel(20, x, y, {uint8_t(y), uint8_t(x), 0, 255});
        }
        // A used width of 1 does not limit the flip; both columns move with their rows.
        setTextureUsedSize(20, 1, c.usedHeight);
        flipTextureVertical(20);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(pixelAt(20, x, y), (Pixel{uint8_t(c.rowOrder[y]), uint8_t(x), 0, 255}));
            }
        }
        // The flip leaves the dirty flag at 0.
        EXPECT_EQ(slotAt(20).dirty, 0);
    }
}

}  // namespace
