/*
 * Tests the texture import. loadBitmapFile must first load a picture, either colour or alpha map,
 * before an import can write it. The import stores four planes with rows turned top first, taking
 * alpha from the map or from a typed constant. Entries are read back through the game's texture
 * reader or compared raw. Also covered are the constant-alpha parser, storing fonts as type 0 and
 * retyping them in place, and the folder import that logs each picture to log.txt.
 */
#include "editor_fixture.h"

#include <algorithm>
#include <memory>

namespace {

using namespace editor_test;

// The texture entry at a directory index, read the way the game reads it.
TexturePayload readBack(int32_t index) {
    std::vector<uint8_t> contents;
    std::string error;
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    // A failed unpack or read is recorded, and a default payload is still returned.
    EXPECT_TRUE(unpackArchiveEntry(editorArchivePath(kTextureArchive).c_str(), directory.records[index], contents,
                                   &error))
        << error;
    TexturePayload texture;
    EXPECT_TRUE(readTexturePayload(contents, texture, &error)) << error;
    return texture;
}

// Raw bytes, for comparing two entries without decoding them.
std::vector<uint8_t> rawEntry(int32_t index) {
    std::vector<uint8_t> contents;
    EXPECT_TRUE(unpackArchiveEntry(editorArchivePath(kTextureArchive).c_str(),
                                   archiveDirectories.textureDirectory.records[index], contents));
    return contents;
}

class TextureImportTest : public EditorFolderTest {
protected:
    std::string colourPicture(const std::string& name, int32_t width, int32_t height, uint8_t seed = 0) {
        // A 24-bit colour picture of patternPixels, written into the pictures folder.
        return picture(name, makeBmp(width, height, 24, patternPixels(width, height, 3, seed)));
    }

    const ArchiveDirectory& directory() const { return archiveDirectories.textureDirectory; }
};

TEST(ConstantAlpha, IsTheFieldsNumberWithin0To255) {
    struct Case {
        const char* text;
        int32_t alpha;
    };
    // Surrounding spaces, leading zeros and a single + are accepted. Values above 255 clamp to 255
    // and -4 clamps to 0. Empty, blank or malformed text and an overflowing number all give 255.
    const Case cases[] = {
        {"255", 255}, {"0", 0},       {" 17 ", 17}, {"0042", 42}, {"300", 255}, {"9999", 255}, {"-4", 0},
        {"", 255},    {"   ", 255},   {"abc", 255}, {"12x", 255}, {"+8", 8},    {"+-8", 255}, {"99999999999", 255},
    };
    for (const Case& c : cases) EXPECT_EQ(parseConstantAlpha(c.text), c.alpha) << '"' << c.text << '"';
}

TEST(StoredTextureType, FontsAreStoredAsUnitTextures) {
    // When stored, only the font type changes, to 0; every other type is kept.
    for (int32_t shown = textureTypeUnit; shown <= textureTypeAll; ++shown)
        EXPECT_EQ(storedTextureType(shown), shown == textureTypeFont ? 0 : shown);
}

TEST_F(TextureImportTest, ImportWithoutAlphaMapStoresThePictureTopRowFirst) {
    const std::string path = colourPicture("Gras.bmp", 64, 64);
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeGround));
    // The alpha text 300 clamps to 255, so every alpha byte checked below is 255.
    ASSERT_TRUE(importTextureWithoutAlphaMap(path.c_str(), textureTypeGround, "300"));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, kEditorCaption);
    EXPECT_EQ(messages[0].text, "Allet klar Mann!");
    ASSERT_EQ(directory().count, 1);
    EXPECT_EQ(std::string(directory().names[0]), "Gras");
    EXPECT_EQ(directory().kinds[0], textureTypeGround);
    // 64 * 64 * 4 planes = 16384, plus 8 bytes, gives 16392.
    EXPECT_EQ(directory().records[0].rawSize, 16392u);

    const TexturePayload texture = readBack(0);
    ASSERT_EQ(texture.width, 64u);
    ASSERT_EQ(texture.height, 64u);
    EXPECT_TRUE(std::all_of(texture.alpha.begin(), texture.alpha.end(), [](uint8_t a) { return a == 255; }));
    const std::vector<uint8_t> pixels = patternPixels(64, 64, 3);
    for (std::size_t row = 0; row < 64; ++row) {
        for (std::size_t x = 0; x < 64; ++x) {
            // BMP rows run bottom up and each pixel is blue, green, red, so plane row r takes
            // picture row 63 - r.
            const std::size_t bmp = ((63 - row) * 64 + x) * 3;
            const std::size_t plane = row * 64 + x;
            ASSERT_EQ(texture.blue[plane], pixels[bmp]);
            ASSERT_EQ(texture.green[plane], pixels[bmp + 1]);
            ASSERT_EQ(texture.red[plane], pixels[bmp + 2]);
        }
    }
}

TEST_F(TextureImportTest, FullAlphaMapAndConstantAlphaGiveIdenticalPayloads) {
    const std::string path = colourPicture("stein.bmp", 16, 8);
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeObject));
    const std::string alpha = picture("voll.bmp", makeBmp(16, 8, 8, std::vector<uint8_t>(128, 255)));
    ASSERT_TRUE(loadBitmapFile(alpha.c_str(), true, textureTypeUnit));
    ASSERT_TRUE(importTextureWithAlphaMap(path.c_str(), textureTypeObject));
    // An empty alpha text gives 255, the same as an all-255 map, so the two entries match byte for
    // byte.
    ASSERT_TRUE(importTextureWithoutAlphaMap(path.c_str(), textureTypeObject, ""));
    // The import makes no check for names already stored.
    ASSERT_EQ(directory().count, 2);
    EXPECT_EQ(rawEntry(0), rawEntry(1));
}

TEST_F(TextureImportTest, ImportWithAlphaMapStoresTheMapTopRowFirst) {
    const std::string path = colourPicture("glas.bmp", 4, 4);
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeOther));
    const std::vector<uint8_t> alpha = patternPixels(4, 4, 1, 9);
    ASSERT_TRUE(loadBitmapFile(picture("glas_a.bmp", makeBmp(4, 4, 8, alpha)).c_str(), true, textureTypeUnit));
    ASSERT_TRUE(importTextureWithAlphaMap(path.c_str(), textureTypeOther));
    const TexturePayload texture = readBack(0);
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t x = 0; x < 4; ++x) EXPECT_EQ(texture.alpha[row * 4 + x], alpha[(3 - row) * 4 + x]);
    // The kind comes from the import call, not from the type the alpha map was loaded with.
    EXPECT_EQ(directory().kinds[0], textureTypeOther);
}

TEST_F(TextureImportTest, ImportsDoNothingWithoutTheirPictures) {
    const std::string path = colourPicture("a.bmp", 4, 4);
    // Nothing has been loaded yet.
    EXPECT_FALSE(importTextureWithoutAlphaMap(path.c_str(), textureTypeUnit, "255"));
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeUnit));
    // A loaded colour picture alone is not enough for the alpha-map import.
    EXPECT_FALSE(importTextureWithAlphaMap(path.c_str(), textureTypeUnit));
    EXPECT_FALSE(importTextureWithoutAlphaMap(path.c_str(), 8, "255"));
    // None of these refusals creates the archive file or opens a box.
    EXPECT_FALSE(fs::exists(textures()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(TextureImportTest, AnImportWithoutTheDataFolderSaysSo) {
    fs::remove_all(folder / "DATA");
    const std::string path = colourPicture("a.bmp", 4, 4);
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeUnit));
    EXPECT_FALSE(importTextureWithoutAlphaMap(path.c_str(), textureTypeUnit, "255"));
    ASSERT_EQ(messages.size(), 1u);
    // The box names both the missing folder and the file left unsaved.
    EXPECT_NE(messages[0].text.find("gibt es den Ordner DATA?"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("a.bmp wurde nicht gespeichert"), std::string::npos) << messages[0].text;
}

TEST_F(TextureImportTest, FontsAreImportedAsType0AndRetypedTo6) {
    const std::string path = colourPicture("Schrift.bmp", 257, 129);
    ASSERT_TRUE(loadBitmapFile(path.c_str(), false, textureTypeFont));
    ASSERT_TRUE(importTextureWithoutAlphaMap(path.c_str(), textureTypeFont, "255"));
    const std::string other = colourPicture("zweite.bmp", 8, 8);
    ASSERT_TRUE(loadBitmapFile(other.c_str(), false, textureTypeAll));
    ASSERT_TRUE(importTextureWithoutAlphaMap(other.c_str(), textureTypeAll, "255"));
    ASSERT_EQ(directory().count, 2);
    // The font is stored as kind 0; the other type keeps its own value.
    EXPECT_EQ(directory().kinds[0], 0);
    EXPECT_EQ(directory().kinds[1], textureTypeAll);

    const std::vector<uint8_t> before = readFile(textures());
    ASSERT_TRUE(retypeTexture(0, textureTypeFont));
    EXPECT_EQ(directory().kinds[0], textureTypeFont);
    std::vector<uint8_t> expected = before;
    // Retyping changes a single byte, the kind at the entry's start, and nothing else in the file.
    expected[directory().records[0].entryStart] = textureTypeFont;
    EXPECT_EQ(readFile(textures()), expected);

    ASSERT_TRUE(rescanTextureArchive());
    // After a rescan the entry is found under the font kind, by its lowercase name.
    EXPECT_EQ(findArchiveEntry(directory(), textureKindFont, "schrift"), 0);
    EXPECT_EQ(readBack(0).width, 257u);

    // Index 2 is past the two entries, and textureTypeAll is refused as a target type.
    EXPECT_FALSE(retypeTexture(2, textureTypeUnit));
    EXPECT_FALSE(retypeTexture(0, textureTypeAll));
}

TEST_F(TextureImportTest, DirectoryImportLogsEachPictureAndItsOutcome) {
    const fs::path pictures = folder / "pictures";
    colourPicture("a.bmp", 8, 8, 1);
    picture("b.bmp", makeBmp(8, 8, 8, patternPixels(8, 8, 1)));  // 8 bits: skipped
    colourPicture("C.BMP", 4, 4, 2);
    picture("notes.txt", bytesOf("not a picture"));
    colourPicture(std::string(200, 'n') + ".bmp", 4, 4, 3);  // a name no directory slot holds

    // Two pictures are imported: the 8-bit one is skipped, notes.txt is ignored and the
    // 200-character name fails.
    EXPECT_EQ(importTextureDirectory(pictures.string(), textureTypeObject, "128"), 2);
    // The folder import reports only in its log, never in a box.
    EXPECT_TRUE(messages.empty());

    const std::vector<uint8_t> logBytes = readFile(pictures / "log.txt");
    const std::string log(logBytes.begin(), logBytes.end());
    const std::string longName(200, 'n');
    const std::string expectedRuns[] = {"bearbeite a.bmp\nOK\n", "bearbeite C.BMP\nOK\n",
                                        "bearbeite " + longName + ".bmp\nFehler!!!\n"};
    for (const std::string& expected : expectedRuns)
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    const std::size_t skipped = log.find("bearbeite b.bmp\n");
    ASSERT_NE(skipped, std::string::npos);
    // 16 is the length of "bearbeite b.bmp\n"; no OK follows the skipped picture.
    EXPECT_NE(log.compare(skipped + 16, 3, "OK\n"), 0);
    // The size shows that the skipped picture has no outcome line and that notes.txt has no line
    // at all.
    EXPECT_EQ(log.size(), std::string("bearbeite a.bmp\nOK\nbearbeite C.BMP\nOK\nbearbeite b.bmp\n").size() +
                              std::string("bearbeite " + longName + ".bmp\nFehler!!!\n").size());

    ASSERT_EQ(directory().count, 2);
    EXPECT_EQ(std::string(directory().names[0]), "a");
    EXPECT_EQ(std::string(directory().names[1]), "C");
    // The alpha text 128 is applied to each imported picture.
    EXPECT_EQ(readBack(0).alpha[0], 128);
    EXPECT_EQ(directory().kinds[1], textureTypeObject);
}

TEST_F(TextureImportTest, DirectoryImportStartsAFreshLog) {
    const fs::path pictures = folder / "pictures";
    writeFile(pictures / "log.txt", bytesOf("from the last run\n"));
    // The old log is emptied even on a run that imports nothing.
    EXPECT_EQ(importTextureDirectory(pictures.string(), textureTypeUnit, "255"), 0);
    EXPECT_TRUE(readFile(pictures / "log.txt").empty());
}

}  // namespace
