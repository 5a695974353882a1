/*
 * Checks the texture payload format: an eight-byte header holds width and then height as
 * little-endian 32-bit values. Four planes of width times height bytes follow, in the order blue,
 * green, red, alpha, each starting with the top row. The tests write with writeTexturePayload and
 * read with readTexturePayload, and one carries a payload through an archive entry to show that
 * both sides agree. The failure cases show that a refused read leaves the target texture untouched
 * and fills the error text, and that the writer refuses the same shapes the reader would.
 */
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(TexturePayload, OnePixelIsTwelveBytes) {
    TexturePayload texture;
    texture.width = 1;
    texture.height = 1;
    texture.blue = {10};
    texture.green = {20};
    texture.red = {30};
    texture.alpha = {255};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeTexturePayload(texture, bytes));
    // The header holds 1 and 1 as two little-endian words, followed by one byte from each plane:
    // blue 10, green 20, red 30, alpha 255.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 10, 20, 30, 255}));
}

TEST(TexturePayload, PlanesHoldTheTopRowFirst) {
    // A 2 x 2 picture, red on top and blue below, as the editor stores it.
    const std::vector<uint8_t> bytes = {2, 0, 0, 0, 2, 0, 0, 0,
                                        0, 0, 255, 255,   // blue
                                        0, 0, 0, 0,       // green
                                        255, 255, 0, 0,   // red
                                        255, 255, 255, 255};
    TexturePayload texture;
    std::string error;
    ASSERT_TRUE(readTexturePayload(bytes, texture, &error)) << error;
    EXPECT_EQ(texture.width, 2u);
    EXPECT_EQ(texture.height, 2u);
    // The first two bytes of each plane are the top row, so red is 255, 255 there and blue is 255,
    // 255 only in the second row.
    EXPECT_EQ(texture.red, (std::vector<uint8_t>{255, 255, 0, 0}));
    EXPECT_EQ(texture.blue, (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(texture.alpha, (std::vector<uint8_t>(4, 255)));

    std::vector<uint8_t> written;
    ASSERT_TRUE(writeTexturePayload(texture, written));
    // Writing the texture that was just read gives back the input bytes unchanged.
    EXPECT_EQ(written, bytes);
}

TEST(TexturePayload, RoundTripsThroughAnArchive) {
    TexturePayload texture;
    texture.width = 4;
    texture.height = 2;
    for (uint8_t i = 0; i < 8; ++i) {
        texture.blue.push_back(i);
        texture.green.push_back(static_cast<uint8_t>(i * 2));
        texture.red.push_back(static_cast<uint8_t>(i * 3));
        texture.alpha.push_back(static_cast<uint8_t>(255 - i));
    }
    std::vector<uint8_t> payload;
    ASSERT_TRUE(writeTexturePayload(texture, payload));
    // Eight header bytes plus four planes of 4 x 2 = 8 bytes each gives 40.
    ASSERT_EQ(payload.size(), 8u + 4 * 8);
    std::vector<uint8_t> archive;
    ASSERT_TRUE(writeArchiveEntry(textureKindOther, "knopf", payload, archive));

    auto directory = std::make_unique<ArchiveDirectory>();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    // The entry is stored as "knopf" and looked up as "KNOPF", so the lookup ignores case.
    const int32_t index = findArchiveEntry(*directory, textureKindOther, "KNOPF");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(directory->records[index].rawSize, payload.size());
    std::vector<uint8_t> contents;
    ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[index], contents));
    TexturePayload read;
    ASSERT_TRUE(readTexturePayload(contents, read));
    EXPECT_EQ(read.width, 4u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.blue, texture.blue);
    EXPECT_EQ(read.green, texture.green);
    EXPECT_EQ(read.red, texture.red);
    EXPECT_EQ(read.alpha, texture.alpha);
}

TEST(TexturePayload, RefusesSizesThatDoNotMatchTheBytes) {
    // Builds a header with the given sides in little-endian order, followed by planeBytes filler
    // bytes of 0x55.
    auto payload = [](uint32_t width, uint32_t height, std::size_t planeBytes) {
        std::vector<uint8_t> bytes = {
            static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width >> 16),
            static_cast<uint8_t>(width >> 24), static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height >> 16), static_cast<uint8_t>(height >> 24)};
        bytes.resize(8 + planeBytes, 0x55);
        return bytes;
    };
    // A 2 x 2 picture needs 16 plane bytes, so both 15 and 17 fail. 0x10000 squared is 2^32, which
    // wraps to zero in 32 bits. 0xFFFFFFFF squared, taken over four planes, does not fit in 64
    // bits.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no header", {}},
        {"half a header", {1, 0, 0, 0}},
        {"one plane byte missing", payload(2, 2, 15)},
        {"one byte too many", payload(2, 2, 17)},
        {"no pixels wide", payload(0, 4, 0)},
        {"no pixels high", payload(4, 0, 0)},
        {"sides whose product overflows 32 bits", payload(0x10000, 0x10000, 0)},
        {"sides whose planes overflow 64 bits", payload(0xFFFFFFFF, 0xFFFFFFFF, 4)},
    };
    for (const Case& c : cases) {
        TexturePayload texture;
        // No payload here holds this width, so if it is still there afterwards, the refused read
        // wrote nothing into the texture.
        texture.width = 77;
        std::string error;
        EXPECT_FALSE(readTexturePayload(c.bytes, texture, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(texture.width, 77u) << c.what;
    }
}

TEST(TexturePayload, WriterRefusesWhatTheReaderWould) {
    TexturePayload texture;
    texture.width = 2;
    texture.height = 1;
    texture.blue = {1, 2};
    texture.green = {1, 2};
    texture.red = {1, 2};
    // The alpha plane is one byte short of width times height.
    texture.alpha = {1};
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(writeTexturePayload(texture, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());

    TexturePayload empty;
    // A texture left as constructed is refused as well.
    EXPECT_FALSE(writeTexturePayload(empty, out));

    TexturePayload huge;
    // Sides whose product overflows 32 bits are refused, and nothing is written to out.
    huge.width = 0x10000;
    huge.height = 0x10000;
    EXPECT_FALSE(writeTexturePayload(huge, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
