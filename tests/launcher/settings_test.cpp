// Settings.Dat: its layout byte for byte, and what a damaged file gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher.h"

namespace {

SettingsFile sample() {
    SettingsFile file;
    file.optionFlags[0] = 1;
    file.optionFlags[24] = 1;
    file.viewDistance = 55;
    file.nrSnowFlakes = 1000;
    file.smtpServer = "mail";
    file.musicFolder = "";
    file.language = 1;
    file.resolutionItem = 2;
    file.colourDepthItem = 1;
    file.depthBufferItem = -1;
    file.windowed = 1;
    file.currentMapFile = "maps\\duell.map";
    return file;
}

void appendI32(std::vector<uint8_t>& bytes, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

TEST(SettingsFile, TheFieldsStandInTheirOrderLittleEndian) {
    std::vector<uint8_t> expected(50, 0);
    expected[0] = expected[24] = 1;
    appendI32(expected, 55);
    appendI32(expected, 1000);
    appendI32(expected, 4);
    for (char c : std::string("mail")) expected.push_back(uint8_t(c));
    appendI32(expected, 0);  // no music folder: its length alone
    for (int32_t value : {1, 2, 1, -1, 1}) appendI32(expected, value);
    appendI32(expected, 14);
    for (char c : std::string("maps\\duell.map")) expected.push_back(uint8_t(c));
    const std::vector<uint8_t> bytes = writeSettingsFile(sample());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 90u + 4 + 0 + 14);

    const SettingsFile back = readSettingsFile(bytes);
    EXPECT_EQ(back.fieldsRead, settingsFieldCount);
    EXPECT_EQ(writeSettingsFile(back), bytes);
}

// A file cut anywhere applies the fields before the cut; a text length
// that is negative or runs past the end cuts the file there; a text longer
// than the game keeps is cut to its first 199 characters and the fields
// after it are read.
TEST(SettingsFile, ADamagedFileGivesTheFieldsBeforeTheDamage) {
    const std::vector<uint8_t> whole = writeSettingsFile(sample());
    struct Cut {
        std::size_t size;
        int32_t fields;
    };
    for (const Cut& c : {Cut{0, 0}, Cut{49, 0}, Cut{50, 1}, Cut{57, 2}, Cut{63, 3}, Cut{65, 3}, Cut{66, 4},
                         Cut{70, 5}, Cut{90, 10}, Cut{whole.size() - 1, 10}}) {
        const SettingsFile file = readSettingsFile(std::span(whole).first(c.size));
        EXPECT_EQ(file.fieldsRead, c.fields) << "cut at " << c.size;
        if (c.fields < settingsViewDistance + 1) EXPECT_EQ(file.viewDistance, 40) << "cut at " << c.size;
        if (c.fields < settingsSmtpServer + 1) EXPECT_EQ(file.smtpServer, "") << "cut at " << c.size;
    }

    auto withSmtpLength = [&](int32_t length) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + 58);
        appendI32(bytes, length);
        bytes.insert(bytes.end(), whole.begin() + 62, whole.end());
        return readSettingsFile(bytes);
    };
    EXPECT_EQ(withSmtpLength(-1).fieldsRead, settingsSmtpServer);
    EXPECT_EQ(withSmtpLength(1 << 30).fieldsRead, settingsSmtpServer);

    SettingsFile longText = sample();
    longText.smtpServer.clear();
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + 58);
    appendI32(bytes, 300);
    bytes.insert(bytes.end(), 300, uint8_t('x'));
    bytes.insert(bytes.end(), whole.begin() + 66, whole.end());
    const SettingsFile read = readSettingsFile(bytes);
    EXPECT_EQ(read.fieldsRead, settingsFieldCount);
    EXPECT_EQ(read.smtpServer, std::string(199, 'x'));
    EXPECT_EQ(read.currentMapFile, "maps\\duell.map");
}

}  // namespace
