// Whole pictures of the texture archive: fonts cut from their grids, unit
// pictures copied upright into panels, fixed slots, and the font that is
// missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_state.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

// A picture of solid grey with one pixel (top row first) of its own red, or
// pure black.
std::vector<uint8_t> picture(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t red, bool black = false) {
    TexturePayload texture;
    texture.width = width;
    texture.height = height;
    const std::size_t n = std::size_t(width) * height;
    texture.red.assign(n, 40);
    texture.green.assign(n, 40);
    texture.blue.assign(n, 40);
    texture.alpha.assign(n, 255);
    texture.red[std::size_t(y) * width + x] = red;
    if (black) texture.green[std::size_t(y) * width + x] = texture.blue[std::size_t(y) * width + x] = 0;
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeTexturePayload(texture, out));
    return out;
}

class Pictures : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        // A font grid of 32 x 4 cells of 3 x 4 pixels behind separators:
        // 129 x 21. Code 'A' (cell 33: second row, second column) gets a
        // red pixel at its column 1, row 2.
        std::vector<uint8_t> archive;
        ASSERT_TRUE(writeArchiveEntry(textureKindFont, "font2", picture(129, 21, 1 * 4 + 2, 1 * 5 + 3, 250), archive));
        ASSERT_TRUE(writeArchiveEntry(textureKindUnitPicture, "wolf", picture(3, 2, 2, 0, 200), archive));
        ASSERT_TRUE(writeArchiveEntry(textureKindOther, "status", picture(2, 2, 0, 0, 0, true), archive));
        writeWholeFile(folder_ / "DATA" / "Textures.dat", archive);
        ASSERT_TRUE(dirTextureDatabase());
    }
    void TearDown() override {
        archiveDirectories.textureDirectory.count = 0;
        textureTable.windowTextures[0] = WindowTextur{};
        fontTable.fonts[1] = BitmapFont{};
        WorkingFolderTest::TearDown();
    }
};

TEST_F(Pictures, AFontIsCutFromItsGridOfCells) {
    ASSERT_TRUE(makeFont("font2", 1));
    const BitmapFont& font = fontTable.fonts[1];
    EXPECT_EQ(font.glyphWidth, 3);
    EXPECT_EQ(font.glyphHeight, 4);
    const auto& a = font.glyphs['A' - kFirstGlyphCode];
    EXPECT_EQ(a[1][2][0], 250);
    EXPECT_EQ(a[0][0][0], 40);
    EXPECT_FALSE(makeFont("font9", 1));
}

TEST_F(Pictures, AUnitPictureStandsUprightInItsPanel) {
    std::vector<uint8_t> buffer(8 * 4 * 4, 7);
    ASSERT_TRUE(blitArchivePicture("wolf", 2, 1, buffer.data(), 8, 4));
    // The picture's top row lands on buffer row 1, its own pixel at column 2 + 2.
    EXPECT_EQ(buffer[(1 * 8 + 4) * 4], 200);
    EXPECT_EQ(buffer[(1 * 8 + 2) * 4], 40);
    EXPECT_EQ(buffer[(2 * 8 + 4) * 4], 40);
    EXPECT_EQ(buffer[(2 * 8 + 4) * 4 + 3], 255);
    EXPECT_EQ(buffer[0], 7);
    const std::vector<uint8_t> before = buffer;
    EXPECT_FALSE(blitArchivePicture("hermes", 0, 0, buffer.data(), 8, 4));
    EXPECT_EQ(buffer, before);
    // Pure black is opaque from the picture loader, transparent in a slot.
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> status = loadPicture("status", textureKindOther, width, height, true);
    ASSERT_EQ(status.size(), 16u);
    EXPECT_EQ(status[(1 * 2 + 0) * 4 + 3], 255);
    ASSERT_TRUE(loadPictureSlot("status", textureKindOther, 0));
    EXPECT_EQ(textureTable.windowTextures[0].pixels[(1 * 2 + 0) * 4 + 3], 0);
    EXPECT_EQ(textureTable.windowTextures[0].usedWidth, 2);
}

TEST_F(Pictures, AMissingFontEndsTheProgramWithItsMessage) {
    EXPECT_EXIT(
        {
            setMessageBoxHandler([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            });
            loadFonts();
        },
        ::testing::ExitedWithCode(1), "font5: Can't load font!\nDATA.Textures.dat holds no picture font5");
}

}  // namespace
