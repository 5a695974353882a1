// The built DATA\Textures.dat read back: every picture the game loads by
// name is there under its kind, unpacks to a valid payload and keeps the
// size its kind and its use require.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/unit_record.h"
#include "render/render.h"
#include "tests/content/texture_archive.h"
#include "vedozerev/vedozerev.h"

namespace {

// Marks an entry whose width may be any power of two; the height of such an entry is then not
// compared and is listed as 0.
constexpr uint32_t kAnyPowerOfTwo = 0;

// Subtracting one flips the lowest set bit and every bit below it, so the AND is zero only when a
// single bit is set: 64 & 63 is 0, but 48 & 47 is 32; zero is ruled out separately because 0 &
// 0xFFFFFFFF is also 0.
bool powerOfTwo(uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

struct Expected {
    std::string name;
    int32_t kind;
    uint32_t width;  // kAnyPowerOfTwo: any power of two, the height too
    uint32_t height;
};

// Every picture the game looks up by a fixed name, with its kind and required size: 18 listed
// here, plus 12 arrows, 16 levels and 17 weapons, 63 in all.
std::vector<Expected> fixedPictures() {
    std::vector<Expected> expected = {
        {"loading_a", textureKindOther, 256, 256},
        {"loading_b", textureKindOther, 256, 256},
        // The status bars are painted 256 pixels a row over rows 5 to 250.
        {"status", textureKindOther, 256, 256},
        {"CHROMIC2", textureKindOther, kAnyPowerOfTwo, 0},
        {"connect", textureKindOther, kAnyPowerOfTwo, 0},
        {"schnee", textureKindOther, kAnyPowerOfTwo, 0},
        {"regen", textureKindOther, kAnyPowerOfTwo, 0},
        {"feuer", textureKindOther, kAnyPowerOfTwo, 0},
        {"smoke", textureKindOther, kAnyPowerOfTwo, 0},
        {"weiss", textureKindOther, kAnyPowerOfTwo, 0},
        {"schuss", textureKindOther, kAnyPowerOfTwo, 0},
        {"grau", textureKindUnit, kAnyPowerOfTwo, 0},
        {"grau0", textureKindUnit, kAnyPowerOfTwo, 0},
        {"wasser_surface", textureKindGround, 64, 64},
        {"rough", textureKindGround, 64, 64},
        {"fire_gr", textureKindGround, 64, 64},
        {"schutt", textureKindGround, 64, 64},
        {"no pic", textureKindUnitPicture, 112, 152},
    };
    // Each arrow has a plain name and an "s" name, so 1 gives "pfeil1" and "pfeil1s".
    for (int arrow = 1; arrow <= 6; ++arrow) {
        expected.push_back({"pfeil" + std::to_string(arrow), textureKindOther, kAnyPowerOfTwo, 0});
        expected.push_back({"pfeil" + std::to_string(arrow) + "s", textureKindOther, kAnyPowerOfTwo, 0});
    }
    // std::to_string keeps the minus sign, so the names run from "level-6" through "level0" to
    // "level9".
    for (int level = -6; level <= 9; ++level)
        expected.push_back({"level" + std::to_string(level), textureKindOther, kAnyPowerOfTwo, 0});
    // Weapon pictures have their own kind and only need power-of-two sides.
    for (const char* weapon : {"ak", "ksr", "llaser", "mlaser", "slaser", "ppk", "mg", "narc", "nix", "gauss", "lsr",
                               "inf-strumgewehr", "inf-mg", "inf-flammer", "inf-lasergewehr", "inf-ksr", "schlag"})
        expected.push_back({weapon, textureKindWeaponPicture, kAnyPowerOfTwo, 0});
    return expected;
}

// The same 112 x 152 that the "no pic" entry and every entry of the unit-picture kind must have.
constexpr uint32_t kUnitPictureWidth = 112;
constexpr uint32_t kUnitPictureHeight = 152;

// Pictures of one size side by side (rows top first, red, green, blue), a
// row of them at a time, as a BMP beside the test binary, to be looked at.
void writeSheet(const std::vector<std::vector<uint8_t>>& pictures, int32_t width, int32_t height, int32_t columns,
                const std::string& file) {
    const int32_t count = static_cast<int32_t>(pictures.size());
    const int32_t sheetWidth = columns * width;
    // Rounds the number of picture rows up, so 10 pictures in 8 columns make 2 rows; cells with no
    // picture stay black from the zero fill.
    const int32_t sheetHeight = (count + columns - 1) / columns * height;
    std::vector<uint8_t> rows(std::size_t(sheetWidth) * sheetHeight * 3, 0);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t left = n % columns * width, top = n / columns * height;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Each picture must hold width * height * 3 bytes, rows top first.
                const uint8_t* from = &pictures[std::size_t(n)][(std::size_t(y) * width + x) * 3];
                // The row index is flipped because the buffer holds the bottom row first, so sheet
                // row top + y lands at sheetHeight - 1 - (top + y).
                uint8_t* to = &rows[(std::size_t(sheetHeight - 1 - (top + y)) * sheetWidth + left + x) * 3];
                // Swaps red and blue, so each pixel is stored as blue, green, red.
                to[0] = from[2], to[1] = from[1], to[2] = from[0];
            }
    }
    const std::vector<uint8_t> bytes = bmpFileBytes(sheetWidth, sheetHeight, rows);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement;
    // the relative name puts it in the working directory.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The archive is scanned once for the whole suite and shared by every test below.
class ContentTextures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { archive = new TextureArchive; }
    static void TearDownTestSuite() {
        delete archive;
        archive = nullptr;
    }
    static TextureArchive* archive;
};

TextureArchive* ContentTextures::archive = nullptr;

// The error text from the constructor's scan says where the scan stopped.
TEST_F(ContentTextures, ArchiveScansToItsEnd) { EXPECT_TRUE(archive->scanned) << archive->path << ": " << archive->error; }

TEST_F(ContentTextures, FixedPicturesExistWithTheirKindAndSize) {
    for (const Expected& expected : fixedPictures()) {
        SCOPED_TRACE(expected.name);
        TexturePayload texture;
        std::string why;
        // ASSERT ends the test at the first missing or broken picture; the trace names it.
        ASSERT_TRUE(archive->load(expected.kind, expected.name, texture, &why)) << why;
        if (expected.width == kAnyPowerOfTwo) {
            EXPECT_TRUE(powerOfTwo(texture.width) && powerOfTwo(texture.height))
                << texture.width << " x " << texture.height;
        } else {
            EXPECT_EQ(texture.width, expected.width);
            EXPECT_EQ(texture.height, expected.height);
        }
    }
}

TEST_F(ContentTextures, ExplosionIsASquareSheetOfFourByFourFrames) {
    TexturePayload texture;
    ASSERT_TRUE(archive->load(textureKindOther, "explosion", texture));
    EXPECT_EQ(texture.width, texture.height);
    EXPECT_TRUE(powerOfTwo(texture.width) && texture.width >= 16);
    // Every frame shows something, and the frames differ.
    const uint32_t frame = texture.width / 4;
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t f = 0; f < 16; ++f) {
        std::vector<uint8_t> alpha;
        for (uint32_t y = 0; y < frame; ++y)
            for (uint32_t x = 0; x < frame; ++x)
                alpha.push_back(texture.alpha[(f / 4 * frame + y) * texture.width + f % 4 * frame + x]);
        // A frame passes when at least one of its alpha values is not zero.
        EXPECT_NE(std::count(alpha.begin(), alpha.end(), 0), static_cast<long>(alpha.size())) << "frame " << f;
        frames.push_back(alpha);
    }
    // Only the first and the last frame are compared.
    EXPECT_NE(frames.front(), frames.back());
    // Over a dark ground, for looking at.
    std::vector<uint8_t> rgb;
    for (std::size_t i = 0; i < texture.alpha.size(); ++i)
        for (const std::vector<uint8_t>* channel : {&texture.red, &texture.green, &texture.blue})
            rgb.push_back(static_cast<uint8_t>((*channel)[i] * texture.alpha[i] / 255 + 30 * (255 - texture.alpha[i]) / 255));
    writeSheet({rgb}, int32_t(texture.width), int32_t(texture.height), 1, "explosion.bmp");
}

// The weapon panel shows the picture of slot 950 + n, n the place of its name
// in the game's list: a small laser's picture has the thinnest beam, a large
// laser's the widest.
TEST_F(ContentTextures, EachLaserShowsABeamOfItsSize) {
    // Indexed by the slot offset n, so n = 2, 3 and 4 pick the three lasers.
    const char* const names[] = {"ak", "ksr", "llaser", "mlaser", "slaser"};
    auto beamPixels = [&](int32_t item) {
        const int32_t n = weaponPictureSlot(item) - 950;
        // The compared items must map to the three laser slots.
        EXPECT_TRUE(n >= 2 && n <= 4) << item;
        TexturePayload texture;
        // The clamp keeps the array index in range even when the check above has failed.
        EXPECT_TRUE(archive->load(textureKindWeaponPicture, names[std::clamp(n, 0, 4)], texture)) << item;
        // The beam's light core, above the label.
        int32_t count = 0;
        // Counts only the first 90 rows, or the whole picture when it is shorter.
        for (std::size_t i = 0; i < std::min<std::size_t>(texture.red.size(), 90 * std::size_t(texture.width)); ++i)
            count += texture.red[i] > 200 && texture.green[i] > 200 && texture.blue[i] > 200;
        return count;
    };
    // In each pair of item numbers, the first must show fewer light pixels than the second.
    for (const auto& [small, large] : {std::pair{16, 18}, std::pair{18, 20}, std::pair{54, 58}, std::pair{17, 22}})
        EXPECT_LT(beamPixels(small), beamPixels(large)) << small << " " << large;
}

// Every entry of the archive, whoever made it, unpacks and keeps the size
// rule of its kind; unit pictures are grey.
TEST_F(ContentTextures, EveryEntryKeepsTheRuleOfItsKind) {
    const ArchiveDirectory& directory = *archive->directory;
    // Reads entries straight from the directory instead of going through load, so entries not
    // named in any list are checked too.
    ASSERT_GT(directory.count, 0);
    for (int32_t index = 0; index < directory.count; ++index) {
        const std::string name = directory.names[index];
        const int32_t kind = directory.kinds[index];
        SCOPED_TRACE(name + " of kind " + std::to_string(kind));
        std::vector<uint8_t> bytes;
        TexturePayload texture;
        std::string why;
        ASSERT_TRUE(unpackArchiveEntry(archive->path.c_str(), directory.records[index], bytes, &why) &&
                    readTexturePayload(bytes, texture, &why))
            << why;
        // An 8-byte header plus 4 bytes a pixel: a 64 x 64 ground texture gives 16392 bytes.
        EXPECT_EQ(bytes.size(), 8 + 4 * std::size_t(texture.width) * texture.height);
        switch (kind) {
            case textureKindGround:
                EXPECT_EQ(texture.width, 64u);
                EXPECT_EQ(texture.height, 64u);
                break;
            case textureKindUnitPicture:
                EXPECT_EQ(texture.width, 112u);
                EXPECT_EQ(texture.height, 152u);
                // Grey means the three channel vectors are equal element for element.
                EXPECT_TRUE(texture.red == texture.green && texture.green == texture.blue);
                break;
            case textureKindFont:
                // A font's width must be 32k + 1 and its height 4m + 1, at most 673 by 133; a
                // width of 0 wraps to 4294967295 and fails, since that leaves 31 over 32.
                EXPECT_EQ((texture.width - 1) % 32, 0u);
                EXPECT_EQ((texture.height - 1) % 4, 0u);
                EXPECT_LE((texture.width - 1) / 32, 21u);
                EXPECT_LE((texture.height - 1) / 4, 33u);
                break;
            default:
                // Any other kind must lie in the numeric range from textureKindUnit to
                // textureKindOther and have power-of-two sides.
                EXPECT_TRUE(kind >= textureKindUnit && kind <= textureKindOther);
                EXPECT_TRUE(powerOfTwo(texture.width) && powerOfTwo(texture.height))
                    << texture.width << " x " << texture.height;
        }
    }
}

TEST_F(ContentTextures, EveryListedTerrainTextureExists) {
    std::ifstream list(std::string(GORV_CONTENT_DIR) + "/textures/terrain.txt");
    ASSERT_TRUE(list);
    std::string line;
    int listed = 0;
    while (std::getline(list, line)) {
        // When there is no '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name;
        // Blank and comment-only lines are skipped; only the first word of a line is taken as the
        // name.
        if (!(fields >> name)) continue;
        ++listed;
        SCOPED_TRACE(name);
        TexturePayload texture;
        ASSERT_TRUE(archive->load(textureKindGround, name, texture));
        EXPECT_EQ(texture.width, 64u);
        EXPECT_EQ(texture.height, 64u);
        // Pure black is transparent on the map.
        for (std::size_t pixel = 0; pixel < texture.red.size(); ++pixel)
            ASSERT_FALSE(texture.red[pixel] == 0 && texture.green[pixel] == 0 && texture.blue[pixel] == 0);
    }
    // Guards against a list that is empty or cut short still passing.
    EXPECT_GE(listed, 12);
}

TEST_F(ContentTextures, EveryDesignHasItsUnitPicture) {
    const std::string path = gameFile("DATA\\UNITS.DAT");
    std::ifstream file(path, std::ios::binary);
    // Without the unit database the test is skipped instead of failing.
    if (!file) GTEST_SKIP() << "the game folder has no DATA\\UNITS.DAT";
    const std::vector<uint8_t> database((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto directory = std::make_unique<UnitDirectory>();
    std::string error;
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
    ASSERT_GT(directory->count, 0);
    // Designs that share a picture share one map entry, and the later design's kind overwrites the
    // earlier one.
    std::map<std::string, std::vector<uint8_t>> greys;  // each picture once
    std::map<std::string, int32_t> kindOf;   // of each picture
    for (int32_t index = 0; index < directory->count; ++index) {
        // The picture name and kind are copied out before the record is freed two lines down.
        UnitRecord* unit = newUnitFromDatabaseBytes(database, *directory, index, &error);
        ASSERT_NE(unit, nullptr) << directory->names[index] << ": " << error;
        const std::string picture = unit->pictureName;
        kindOf[picture] = unit->kind;
        freeUnitRecord(unit);
        SCOPED_TRACE(std::string(directory->names[index]) + " shows \"" + picture + "\"");
        TexturePayload texture;
        ASSERT_TRUE(archive->load(textureKindUnitPicture, picture, texture));
        ASSERT_EQ(texture.width, kUnitPictureWidth);
        ASSERT_EQ(texture.height, kUnitPictureHeight);
        // Only red is kept, since every unit picture must have equal channels.
        greys[picture].assign(texture.red.begin(), texture.red.begin() + kUnitPictureWidth * kUnitPictureHeight);
    }
    // Every chassis shows its own model: two pictures of one kind of unit (two
    // mechs, the two tanks, battle armour and the sentry post) differ by
    // several grey levels on average.
    for (auto a = greys.begin(); a != greys.end(); ++a)
        for (auto b = std::next(a); b != greys.end(); ++b) {
            // Only pictures of the same unit kind are compared with each other.
            if (kindOf[a->first] != kindOf[b->first]) continue;
            double difference = 0;
            // The bytes are promoted to int, so the subtraction can go negative before abs; 112 x
            // 152 = 17024 pixels, so the sum must exceed 68096.
            for (std::size_t i = 0; i < a->second.size(); ++i) difference += std::abs(a->second[i] - b->second[i]);
            EXPECT_GT(difference / double(a->second.size()), 4.0) << a->first << " looks like " << b->first;
        }
    std::vector<std::vector<uint8_t>> sheet;
    for (const auto& [name, grey] : greys) {
        std::vector<uint8_t>& rgb = sheet.emplace_back();
        for (uint8_t value : grey) rgb.insert(rgb.end(), {value, value, value});
    }
    // The map keeps the pictures in name order, 8 to a row.
    writeSheet(sheet, kUnitPictureWidth, kUnitPictureHeight, 8, "unit_pictures.bmp");
}

}  // namespace
