// The texture viewer, the preview pixels and the BMP export: an entry comes
// back the way up it went in, and exports as the picture it was made from.

#include "datafiles/datafiles_state.h"
#include "tests/vedozerev/editor_fixture.h"

namespace editor_test {
namespace {

using TextureViewTest = EditorFolderTest;

TEST_F(TextureViewTest, AViewedEntryExportsAsThePictureItWasImportedFrom) {
    const std::vector<uint8_t> colour = makeBmp(4, 2, 24, patternPixels(4, 2, 3));
    const std::vector<uint8_t> alpha = makeBmp(4, 2, 8, patternPixels(4, 2, 1, 50));
    const std::string colourPath = picture("stein.bmp", colour);
    ASSERT_TRUE(loadBitmapFile(colourPath.c_str(), false, textureTypeObject));
    ASSERT_TRUE(loadBitmapFile(picture("stein_alpha.bmp", alpha).c_str(), true, textureTypeObject));
    ASSERT_TRUE(importTextureWithAlphaMap(colourPath.c_str(), textureTypeObject));
    const EditorTexture imported = editorTexture;

    editorTexture = EditorTexture{};
    ASSERT_TRUE(viewTexture(0));
    EXPECT_EQ(editorTexture.textureWidth, 4);
    EXPECT_EQ(editorTexture.textureHeight, 2);
    EXPECT_EQ(editorTexture.textureColour, imported.textureColour);
    EXPECT_EQ(editorTexture.textureAlpha, imported.textureAlpha);

    const fs::path exported = folder / "pictures" / "export.bmp";
    ASSERT_TRUE(writeBmpFile(exported.string().c_str()));
    EXPECT_EQ(readFile(exported), colour);
    EXPECT_FALSE(viewTexture(1));
}

TEST_F(TextureViewTest, ExportedRowsArePaddedToFourBytes) {
    editorTexture.textureWidth = 2;
    editorTexture.textureHeight = 2;
    editorTexture.textureColour = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> file = bmpFileBytes(2, 2, editorTexture.textureColour);
    ASSERT_EQ(file.size(), 70u);
    ByteReader reader(file);
    reader.skip(2);
    EXPECT_EQ(reader.u32(), 70u);
    reader.skip(28);
    EXPECT_EQ(reader.u32(), 16u);   // image size
    const std::vector<uint8_t> rows(file.begin() + 54, file.end());
    EXPECT_EQ(rows, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
}

TEST_F(TextureViewTest, PreviewsShowThePictureAndItsAlphaOverTheBackground) {
    // One row of three pixels (blue, green, red bytes): grey, black, red.
    editorTexture.textureWidth = 3;
    editorTexture.textureHeight = 1;
    editorTexture.textureColour = {100, 100, 100, 0, 0, 0, 0, 0, 200};
    editorTexture.textureAlpha = {128, 255, 0};
    editorTexture.alphaWidth = 3;
    editorTexture.alphaHeight = 1;
    editorTexture.previewBackground = {10, 20, 30};
    int32_t width = 0, height = 0;
    EXPECT_EQ(previewPixels(false, width, height), (std::vector<uint8_t>{100, 100, 100, 0, 0, 0, 200, 0, 0}));
    const float a = 128.0f * (1.0f / 255.0f);
    auto blend = [&](uint8_t background, uint8_t picture) {
        return static_cast<uint8_t>((1.0f - a) * background + a * picture + 0.5f);
    };
    // A black pixel counts as transparent whatever its alpha.
    EXPECT_EQ(previewPixels(true, width, height),
              (std::vector<uint8_t>{blend(10, 100), blend(20, 100), blend(30, 100), 10, 20, 30, 10, 20, 30}));

    // An alpha map of another size is not drawn; without a picture the alpha
    // map shows as grey, rows from the top.
    editorTexture.alphaWidth = 1;
    editorTexture.alphaHeight = 3;
    EXPECT_TRUE(previewPixels(true, width, height).empty());
    editorTexture.textureColour.clear();
    editorTexture.textureWidth = editorTexture.textureHeight = 0;
    EXPECT_EQ(previewPixels(true, width, height), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 128, 128, 128}));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 3);
}

}  // namespace
}  // namespace editor_test
