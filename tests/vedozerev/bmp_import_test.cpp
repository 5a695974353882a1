/*
 * Tests loadBitmapFile, which reads a BMP into the shared editorTexture (as colour, or as alpha
 * when the second argument is true), and the two builders that turn that texture into payload
 * bytes. Each test writes a BMP with makeBmp into the fixture's pictures folder, calls the loader,
 * then checks the return value, the recorded message boxes and the editorTexture fields. Order
 * matters: an alpha map is checked against the colour picture already loaded, and
 * buildTexturePayloadWithAlphaMap succeeds only while both are present and match. A failed load is
 * expected to leave the previous working picture as it was.
 */
#include "editor_fixture.h"

namespace {

using namespace editor_test;

// Written with byte escapes so the comparison is made against the exact bytes the loader puts in
// its message text.
const std::string kImpossibleSize = "Unm\xf6gliche Gr\xf6\xdf" "e!";
const std::string kAlphaSizeMismatch = "Mu\xdf genauso gro\xdf sein, wie Textur!";

class BmpImportTest : public EditorFolderTest {
protected:
    // A colour picture of the size with a distinct value in every byte.
    std::string colourPicture(const std::string& name, int32_t width, int32_t height) {
        // 24 bits gives 3 bytes per pixel, so patternPixels makes width * height * 3 bytes; for
        // example, 4 x 4 gives 48.
        return picture(name, makeBmp(width, height, 24, patternPixels(width, height, 3)));
    }
};

TEST_F(BmpImportTest, EachTextureTypeHasItsLoadingRule) {
    // A loaded case expects true and no message. The other two expect false and exactly one
    // message of that kind.
    enum Outcome { loaded, depthMessage, sizeMessage };
    struct Case {
        int32_t type;
        uint16_t bits;
        int32_t width, height;
        Outcome outcome;
    };
    // For each texture type, these cases record which depth and size the loader takes. Unit
    // pictures take only 8 bits, accepting 112 x 152 and refusing 128 x 128. Fonts take 257 x 129
    // and 1 x 1 but refuse 256 x 128. For unit textures, 8 and 32 bits are both wrong depths.
    const Case cases[] = {
        {textureTypeUnit, 24, 64, 64, loaded},
        {textureTypeObject, 24, 256, 32, loaded},
        // The ground textures' 64 x 64 is a rule of the content, not of the loader.
        {textureTypeGround, 24, 128, 64, loaded},
        {textureTypeWeaponPicture, 24, 1, 1, loaded},
        {textureTypeAll, 24, 4, 8, loaded},
        {textureTypeUnit, 24, 112, 152, sizeMessage},
        {textureTypeOther, 24, 96, 64, sizeMessage},
        {textureTypeUnit, 8, 64, 64, depthMessage},
        {textureTypeUnit, 32, 64, 64, depthMessage},
        {textureTypeUnitPicture, 8, 112, 152, loaded},
        {textureTypeUnitPicture, 8, 128, 128, sizeMessage},
        {textureTypeUnitPicture, 24, 112, 152, depthMessage},
        {textureTypeFont, 24, 257, 129, loaded},
        {textureTypeFont, 24, 1, 1, loaded},
        {textureTypeFont, 24, 256, 128, sizeMessage},
        {textureTypeFont, 8, 257, 129, depthMessage},
        // Sides beyond reason and top-down heights are sizes outside every rule.
        {textureTypeUnit, 24, 1 << 20, 1 << 20, sizeMessage},
        {textureTypeFont, 24, 33 * 1024 + 1, 5, sizeMessage},
        {textureTypeUnit, 24, 64, -64, sizeMessage},
        {textureTypeFont, 24, 33, -127, sizeMessage},
        {textureTypeUnit, 24, 0, 64, sizeMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.bits) + " bits, " + std::to_string(c.width) +
                     " x " + std::to_string(c.height));
        // Both are reset for each case. Without that, an earlier loaded case would leave a nonzero
        // width behind, and a later refusal's check for width 0 would fail.
        messages.clear();
        editorTexture = EditorTexture{};
        // Oversized headers come without pixels: the loader must not need them to refuse.
        const bool small = c.width > 0 && c.height > 0 && c.width <= 2048 && c.height <= 2048;
        const std::vector<uint8_t> pixels =
            small ? patternPixels(c.width, c.height, c.bits / 8) : std::vector<uint8_t>{};
        const std::string path = picture("p.bmp", makeBmp(c.width, c.height, c.bits, pixels));

        // true is expected only for the loaded outcome. Both refusal kinds must return false.
        EXPECT_EQ(loadBitmapFile(path.c_str(), false, c.type), c.outcome == loaded);
        if (c.outcome == sizeMessage) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, kEditorCaption);
            // A size refusal is exactly the path, a newline, then the fixed text, with nothing
            // else added.
            EXPECT_EQ(messages[0].text, path + "\n" + kImpossibleSize);
        } else if (c.outcome == depthMessage) {
            ASSERT_EQ(messages.size(), 1u);
            // rfind(..., 0) == 0 is a starts-with test. The needed depth is not pinned here, only
            // that the file's own depth appears in the text.
            EXPECT_EQ(messages[0].text.rfind(path + "\nDas Bild braucht ", 0), 0u) << messages[0].text;
            EXPECT_NE(messages[0].text.find("die Datei hat " + std::to_string(c.bits) + "!"), std::string::npos);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        if (c.outcome == loaded) {
            EXPECT_EQ(editorTexture.textureWidth, c.width);
            EXPECT_EQ(editorTexture.textureHeight, c.height);
            // Always 3 bytes per pixel, whatever the file's depth: the 8-bit unit picture case is
            // stored expanded to three channels as well.
            EXPECT_EQ(editorTexture.textureColour.size(), std::size_t(c.width) * c.height * 3);
        } else {
            // A refusal leaves the texture as freshly reset, so no header values from the refused
            // file are kept.
            EXPECT_EQ(editorTexture.textureWidth, 0);
            EXPECT_TRUE(editorTexture.textureColour.empty());
        }
    }
}

TEST_F(BmpImportTest, OnlyUncompressedBmpFilesAreTaken) {
    const std::vector<uint8_t> pixels = patternPixels(4, 4, 3);
    // A wrong two-byte signature in front of an otherwise valid file.
    const std::string wrongSignature = picture("a.bmp", makeBmp(4, 4, 24, pixels, 0, "MB"));
    const std::string compressed = picture("b.bmp", makeBmp(4, 4, 24, pixels, 1));
    // Three bytes, far fewer than the 14 + 40 header bytes that makeBmp writes.
    const std::string shortHeader = picture("c.bmp", bytesOf("BM\x36"));
    struct Case {
        std::string path;
        const char* reason;
    };
    // The three malformed files share one text, while a missing file gets another, so a read
    // failure is told apart from a format failure.
    for (const Case& c : {Case{wrongSignature, "Keine unkomprimierte BMP-Datei!"},
                          Case{compressed, "Keine unkomprimierte BMP-Datei!"},
                          Case{shortHeader, "Keine unkomprimierte BMP-Datei!"},
                          Case{(folder / "none.bmp").string(), "Die Datei kann nicht gelesen werden!"}}) {
        messages.clear();
        EXPECT_FALSE(loadBitmapFile(c.path.c_str(), false, textureTypeUnit)) << c.path;
        ASSERT_EQ(messages.size(), 1u) << c.path;
        EXPECT_EQ(messages[0].text, c.path + "\n" + c.reason);
    }
}

TEST_F(BmpImportTest, AShortFileFailsAndKeepsTheWorkingPicture) {
    const std::string good = colourPicture("good.bmp", 4, 4);
    // This good load sets the working picture that the failed load below must keep.
    ASSERT_TRUE(loadBitmapFile(good.c_str(), false, textureTypeUnit));
    const std::vector<uint8_t> colour = editorTexture.textureColour;

    // 64 x 64 x 3 = 12288 pixel bytes with a 192-byte stride and no padding. Cutting 100 bytes
    // leaves the headers intact but the last row short.
    std::vector<uint8_t> cut = makeBmp(64, 64, 24, patternPixels(64, 64, 3));
    cut.resize(cut.size() - 100);
    const std::string path = picture("cut.bmp", cut);
    EXPECT_FALSE(loadBitmapFile(path.c_str(), false, textureTypeUnit));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, path + "\nDie Datei endet vor dem Ende des Bildes!");
    // The old 4 x 4 picture stays, so nothing from the cut file is half applied.
    EXPECT_EQ(editorTexture.textureWidth, 4);
    EXPECT_EQ(editorTexture.textureColour, colour);
}

TEST_F(BmpImportTest, RowsAreKeptBottomRowFirstWithoutTheirPadding) {
    // 2 pixels of 3 bytes: each stored row carries 2 bytes of padding.
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::string path = picture("p.bmp", makeBmp(2, 2, 24, pixels));
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeUnit));
    // The output equals the input. makeBmp writes pixels[0..5] as the file's first (bottom) row,
    // and the loader keeps that order, dropping only the two padding bytes per row.
    EXPECT_EQ(editorTexture.textureColour, pixels);
}

TEST_F(BmpImportTest, EightBitValuesAreTakenRawAsGreyOrAlpha) {
    const std::vector<uint8_t> grey = patternPixels(112, 152, 1);
    // makeBmp adds an inverted palette for 8 bits, so equality below shows that the palette is not
    // applied.
    const std::string unitPicture = picture("unit.bmp", makeBmp(112, 152, 8, grey));
    ASSERT_TRUE(loadBitmapFile(unitPicture.c_str(), false, textureTypeUnitPicture));
    ASSERT_EQ(editorTexture.textureColour.size(), grey.size() * 3);
    // Each 8-bit value becomes three equal channel bytes.
    for (std::size_t i = 0; i < grey.size(); ++i) {
        ASSERT_EQ(editorTexture.textureColour[i * 3], grey[i]);
        ASSERT_EQ(editorTexture.textureColour[i * 3 + 1], grey[i]);
        ASSERT_EQ(editorTexture.textureColour[i * 3 + 2], grey[i]);
    }

    const std::string colour = colourPicture("c.bmp", 8, 4);
    // Seed 3 shifts every value, so the alpha bytes cannot match the colour pattern's bytes by
    // chance.
    const std::vector<uint8_t> alpha = patternPixels(8, 4, 1, 3);
    const std::string alphaMap = picture("a.bmp", makeBmp(8, 4, 8, alpha));
    ASSERT_TRUE(loadBitmapFile(colour.c_str(), false, textureTypeObject));
    // The alpha load passes a different texture type from the colour load and is still taken.
    ASSERT_TRUE(loadBitmapFile(alphaMap.c_str(), true, textureTypeFont));
    // Alpha is kept as raw bytes, one per pixel, in the file's row order.
    EXPECT_EQ(editorTexture.textureAlpha, alpha);
}

TEST_F(BmpImportTest, AnAlphaMapMustHaveTheWorkingSizeAndEightBits) {
    ASSERT_TRUE(loadBitmapFile(colourPicture("c.bmp", 256, 256).c_str(), false, textureTypeUnit));
    const std::string smaller = picture("small.bmp", makeBmp(128, 128, 8, patternPixels(128, 128, 1)));
    // A 128 x 128 alpha map against the 256 x 256 working picture is refused.
    EXPECT_FALSE(loadBitmapFile(smaller.c_str(), true, textureTypeUnit));
    ASSERT_EQ(messages.size(), 1u);
    // This text carries no path prefix, unlike the other refusals.
    EXPECT_EQ(messages[0].text, kAlphaSizeMismatch);

    messages.clear();
    const std::string colourMap = colourPicture("c2.bmp", 256, 256);
    // A 24-bit alpha map is refused for its depth even though its size matches.
    EXPECT_FALSE(loadBitmapFile(colourMap.c_str(), true, textureTypeUnit));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("Das Bild braucht 8 Bit"), std::string::npos);
    // Neither refusal stores any alpha.
    EXPECT_TRUE(editorTexture.textureAlpha.empty());
}

TEST_F(BmpImportTest, PayloadPlanesAreStoredTopRowFirst) {
    // Bottom row blue, top row red, as a BMP stores them.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    ASSERT_TRUE(loadBitmapFile(picture("p.bmp", makeBmp(2, 2, 24, pixels)).c_str(), false, textureTypeUnit));
    std::vector<uint8_t> payload;
    // 77 fills the alpha plane of every pixel when no alpha map is used.
    ASSERT_TRUE(buildTexturePayload(77, payload));
    // Two little-endian 32-bit sides (2, 2), then one plane per channel in blue, green, red, alpha
    // order, each top row first. The file's bottom row has 255 as the first byte of each pixel, so
    // the blue plane ends with 255, 255.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 2, 0, 0, 0,
                                           0, 0, 255, 255,      // blue
                                           0, 0, 0, 0,          // green
                                           255, 255, 0, 0,      // red
                                           77, 77, 77, 77};     // alpha
    EXPECT_EQ(payload, expected);
}

TEST_F(BmpImportTest, PayloadWithAlphaMapTurnsTheAlphaRowsTheSameWay) {
    ASSERT_TRUE(loadBitmapFile(colourPicture("c.bmp", 4, 2).c_str(), false, textureTypeUnit));
    std::vector<uint8_t> payload;
    // No alpha map has been loaded yet, so the builder refuses.
    EXPECT_FALSE(buildTexturePayloadWithAlphaMap(payload));
    const std::vector<uint8_t> alpha = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(loadBitmapFile(picture("a.bmp", makeBmp(4, 2, 8, alpha)).c_str(), true, textureTypeUnit));
    ASSERT_TRUE(buildTexturePayloadWithAlphaMap(payload));
    const std::vector<uint8_t> alphaPlane(payload.end() - 8, payload.end());
    // The file's alpha rows are 1..4 (bottom) and 5..8 (top). Writing the top row first gives 5..8
    // and then 1..4.
    EXPECT_EQ(alphaPlane, (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));

    // A new colour picture of another size leaves the alpha map unusable.
    ASSERT_TRUE(loadBitmapFile(colourPicture("d.bmp", 2, 4).c_str(), false, textureTypeUnit));
    // Both pictures have 8 pixels, so a matching count is not enough: width and height must match
    // too.
    EXPECT_FALSE(buildTexturePayloadWithAlphaMap(payload));
}

TEST_F(BmpImportTest, NoPayloadWithoutAColourPicture) {
    std::vector<uint8_t> payload;
    // With the fixture's empty editorTexture, both builders refuse.
    EXPECT_FALSE(buildTexturePayload(255, payload));
    EXPECT_FALSE(buildTexturePayloadWithAlphaMap(payload));
}

}  // namespace
