/*
 * Covers the sound archive. addSoundFile stores any file's bytes unchanged under the file name
 * without its extension. deleteSound removes an entry by directory index, while the other entries
 * keep their bytes and their order in the file. The fixture reads the sound directory after each
 * call and unpacks entries to compare them with what was added.
 */
#include "editor_fixture.h"

#include <memory>

namespace {

using namespace editor_test;

class SoundsTest : public EditorFolderTest {
protected:
    const SoundDirectory& directory() const { return archiveDirectories.soundDirectory; }

    std::vector<uint8_t> contentsOf(int32_t index) {
        std::vector<uint8_t> contents;
        EXPECT_TRUE(unpackArchiveEntry(sounds().string().c_str(), directory().records[index], contents));
        return contents;
    }
};

// Builds a 52-byte mono, 8-bit, 22050 Hz PCM WAV. The RIFF size 36 + 8 = 44 counts everything
// after its own field. The eight samples step by 31 from seed, wrapping at 256.
std::vector<uint8_t> wavBytes(uint8_t seed) {
    ByteWriter writer;
    writer.write("RIFF", 4);
    writer.u32(36 + 8);
    writer.write("WAVEfmt ", 8);
    writer.u32(16);
    writer.u16(1);
    writer.u16(1);
    writer.u32(22050);
    writer.u32(22050);
    writer.u16(1);
    writer.u16(8);
    writer.write("data", 4);
    writer.u32(8);
    for (uint8_t i = 0; i < 8; ++i) writer.u8(static_cast<uint8_t>(seed + i * 31));
    return writer.bytes();
}

TEST_F(SoundsTest, AFileIsStoredWholeUnderItsBareName) {
    const std::vector<uint8_t> wav = wavBytes(1);
    const std::string path = picture("Move.wav", wav);
    ASSERT_TRUE(addSoundFile(path.c_str()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Allet klar Mann!");

    ASSERT_EQ(directory().count, 1);
    EXPECT_EQ(std::string(directory().names[0]), "Move");
    EXPECT_EQ(directory().records[0].rawSize, wav.size());
    EXPECT_EQ(directory().records[0].entryStart, 0u);
    EXPECT_EQ(contentsOf(0), wav);
    // Lookup by name ignores case.
    EXPECT_EQ(findArchiveEntry(directory(), "move"), 0);
    // The archive file holds just this one entry, laid out as entryBytes builds it.
    EXPECT_EQ(readFile(sounds()), entryBytes(kNoArchiveType, "Move", wav));
}

TEST_F(SoundsTest, AnyFileCanBeAddedAndNamesMayRepeat) {
    const std::vector<uint8_t> text = bytesOf("no sound at all");
    const std::string path = picture("boom.txt", text);
    ASSERT_TRUE(addSoundFile(path.c_str()));
    // The same path added twice gives two entries; no check is made for repeats.
    ASSERT_TRUE(addSoundFile(path.c_str()));
    ASSERT_EQ(directory().count, 2);
    EXPECT_EQ(std::string(directory().names[1]), "boom");
    EXPECT_EQ(contentsOf(1), text);
}

// A name longer than the directory holds is refused with a word to the user.
TEST_F(SoundsTest, UnreadableFilesAndOverlongNamesLeaveTheArchive) {
    // 79 characters still fit. This archive is the baseline the refusals are compared with.
    ASSERT_TRUE(addSoundFile(picture(std::string(79, 's') + ".wav", wavBytes(2)).c_str()));
    const std::vector<uint8_t> before = readFile(sounds());
    messages.clear();
    EXPECT_FALSE(addSoundFile(picture(std::string(80, 's') + ".wav", wavBytes(3)).c_str()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("ist l\xE4nger als 79 Zeichen"), std::string::npos) << messages[0].text;
    messages.clear();
    EXPECT_FALSE(addSoundFile((folder / "missing.wav").string().c_str()));
    // The folder the pictures are written to is refused as well.
    EXPECT_FALSE(addSoundFile((folder / "pictures").string().c_str()));
    EXPECT_EQ(readFile(sounds()), before);
}

TEST_F(SoundsTest, DeletingASoundKeepsTheOthersInContentAndOrder) {
    for (const char* name : {"c.wav", "a.wav", "b.wav"}) {
        ASSERT_TRUE(addSoundFile(picture(name, wavBytes(static_cast<uint8_t>(name[0]))).c_str()));
    }
    messages.clear();
    // Name order puts a first; the file holds c, a, b.
    ASSERT_EQ(std::string(directory().names[0]), "a");
    ASSERT_TRUE(deleteSound(0));
    EXPECT_TRUE(messages.empty());
    // The file keeps insertion order, c then b, while the directory, sorted by name, now lists b
    // first.
    EXPECT_EQ(readFile(sounds()), concat({entryBytes(kNoArchiveType, "c", wavBytes('c')),
                                          entryBytes(kNoArchiveType, "b", wavBytes('b'))}));
    ASSERT_EQ(directory().count, 2);
    EXPECT_EQ(std::string(directory().names[0]), "b");
    EXPECT_EQ(contentsOf(0), wavBytes('b'));

    // Index 2 is one past the two entries left.
    EXPECT_FALSE(deleteSound(2));
    EXPECT_FALSE(deleteSound(-1));
}

}  // namespace
