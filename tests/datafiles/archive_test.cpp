/*
 * Tests the archive format used for textures, objects and sounds. Each entry is a type byte (left
 * out in sound archives), a name ending in a zero byte, the raw and packed sizes as little-endian
 * 32-bit values, and then a zlib stream. writeArchiveEntry writes entries; a scan lists them into
 * a fixed-size directory, which is then sorted by name. Entries are found by kind and name and
 * unpacked from a directory record. Most tests work on byte vectors, while the ArchiveFiles
 * fixture writes real files into a temporary working folder for the game's own scans.
 */
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "tests/datafiles/exchange_sort.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Writes one entry into a fresh vector. A refused write fails the current test but still returns,
// giving an empty vector.
std::vector<uint8_t> entry(int32_t type, const std::string& name, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(writeArchiveEntry(type, name.c_str(), payload, out, &error)) << error;
    return out;
}

void append(std::vector<uint8_t>& archive, const std::vector<uint8_t>& more) {
    archive.insert(archive.end(), more.begin(), more.end());
}

// Compresses at zlib level 9, the level the writer is expected to use, so tests can build the
// exact bytes an entry should contain.
std::vector<uint8_t> deflate9(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> packed(compressBound(payload.size()));
    uLongf length = packed.size();
    EXPECT_EQ(compress2(packed.data(), &length, payload.data(), payload.size(), 9), Z_OK);
    packed.resize(length);
    return packed;
}

// An entry header written by hand, for layouts the writer refuses to make.
std::vector<uint8_t> rawHeader(int type, const std::string& nameWithEnd, uint32_t rawSize, uint32_t packedSize) {
    ByteWriter writer;
    if (type >= 0) writer.u8(static_cast<uint8_t>(type));
    writer.write(nameWithEnd.data(), nameWithEnd.size());
    writer.u32(rawSize);
    writer.u32(packedSize);
    return writer.bytes();
}

std::unique_ptr<ArchiveDirectory> newDirectory() { return std::make_unique<ArchiveDirectory>(); }
std::unique_ptr<SoundDirectory> newSoundDirectory() { return std::make_unique<SoundDirectory>(); }

TEST(ArchiveEntryWriter, LaysOutTypeNameSizesAndLevel9Stream) {
    const std::vector<uint8_t> payload = bytesOf("hello hello hello");
    const std::vector<uint8_t> packed = deflate9(payload);

    // Type 3, the name with its zero byte, then raw size 17 as four bytes. The packed size follows
    // as one byte and three zeros, which holds only while the stream is under 256 bytes.
    std::vector<uint8_t> expected = {3, 'g', 'r', 'a', 'u', 0, 17, 0, 0, 0};
    expected.push_back(static_cast<uint8_t>(packed.size()));
    expected.insert(expected.end(), {0, 0, 0});
    append(expected, packed);
    // The stream begins at written[14], after 1 type byte, 5 name bytes and 8 size bytes.
    const std::vector<uint8_t> written = entry(3, "grau", payload);
    EXPECT_EQ(written, expected);
    // 0x78 0xDA is the zlib header of the highest compression level.
    EXPECT_EQ(written[14], 0x78);
    EXPECT_EQ(written[15], 0xDA);
}

TEST(ArchiveEntryWriter, SoundEntryStartsWithItsName) {
    const std::vector<uint8_t> written = entry(kNoArchiveType, "boom", bytesOf("RIFF"));
    ASSERT_GE(written.size(), 5u);
    // With no type byte, the entry opens with the name and its zero byte.
    EXPECT_EQ(std::string(written.begin(), written.begin() + 5), std::string("boom\0", 5));
}

TEST(ArchiveEntryWriter, AppendsToWhatIsThere) {
    std::vector<uint8_t> out = {9, 9};
    // The entry is appended after the two bytes already present: its type lands at index 2 and its
    // name starts at index 3. An empty payload is accepted.
    ASSERT_TRUE(writeArchiveEntry(1, "a", {}, out));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 'a');
}

TEST(ArchiveEntryWriter, RefusesNamesNoDirectoryCanHold) {
    struct Case {
        int32_t type;
        std::string name;
        bool accepted;
    } cases[] = {
        {0, std::string(199, 'n'), true},
        {0, std::string(200, 'n'), false},
        {kNoArchiveType, std::string(79, 'n'), true},
        {kNoArchiveType, std::string(80, 'n'), false},
        {0, "two\nlines", false},
        {-1, "x", false},
        {256, "x", false},
    };
    // A typed name of 199 characters passes and one of 200 fails, while sound names stop at 79.
    // Line breaks and types outside 0 to 255 are refused too.
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_EQ(writeArchiveEntry(c.type, c.name.c_str(), {}, out, &error), c.accepted) << c.name.size();
        // A refused entry leaves the output untouched and always sets an error.
        if (!c.accepted) {
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ArchiveScan, ListsEntriesSortedWithTheirRecords) {
    const std::vector<uint8_t> first = bytesOf("first payload");
    const std::vector<uint8_t> second = bytesOf("zweiter Inhalt, etwas l\xe4nger");
    const std::vector<uint8_t> third(1000, 7);
    std::vector<uint8_t> archive;
    const std::vector<uint8_t> e0 = entry(1, "zebra", first);
    const std::vector<uint8_t> e1 = entry(4, "Apfel", second);
    const std::vector<uint8_t> e2 = entry(0, "mitte", third);
    append(archive, e0);
    append(archive, e1);
    append(archive, e2);

    auto directory = newDirectory();
    std::string error;
    ASSERT_TRUE(scanArchiveBytes(archive, *directory, &error)) << error;
    ASSERT_EQ(directory->count, 3);
    EXPECT_STREQ(directory->names[0], "Apfel");
    EXPECT_STREQ(directory->names[1], "mitte");
    EXPECT_STREQ(directory->names[2], "zebra");
    EXPECT_EQ(directory->kinds[0], 4);
    EXPECT_EQ(directory->kinds[1], 0);
    EXPECT_EQ(directory->kinds[2], 1);

    const ArchiveDirectoryRecord& apfel = directory->records[0];
    // Apfel was written second, so it starts where the zebra entry ends. Its data follows 1 type
    // byte, 6 name bytes including the zero, and 8 size bytes.
    EXPECT_EQ(apfel.entryStart, e0.size());
    EXPECT_EQ(apfel.dataOffset, e0.size() + 1 + 6 + 8);
    EXPECT_EQ(apfel.rawSize, second.size());
    // The packed size is the entry's length minus that 15-byte header.
    EXPECT_EQ(apfel.packedSize, e1.size() - (1 + 6 + 8));
    EXPECT_EQ(directory->records[2].entryStart, 0u);

    // After sorting, index 0 holds Apfel's payload, index 1 mitte's and index 2 zebra's.
    const std::vector<uint8_t>* payloads[] = {&second, &third, &first};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> contents;
        ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[i], contents, &error)) << error;
        EXPECT_EQ(contents, *payloads[i]);
    }
}

TEST(ArchiveScan, EmptyArchiveGivesEmptyDirectory) {
    auto directory = newDirectory();
    // The stale count shows that the scan resets the directory even when it finds nothing.
    directory->count = 12;
    EXPECT_TRUE(scanArchiveBytes({}, *directory));
    EXPECT_EQ(directory->count, 0);
}

TEST(ArchiveScan, EmptyPayloadRoundTrips) {
    std::vector<uint8_t> archive = entry(kNoArchiveType, "silence", {});
    auto directory = newSoundDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    // The preset contents show that unpack replaces the output rather than appending to it.
    std::vector<uint8_t> contents = {1};
    ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[0], contents));
    EXPECT_TRUE(contents.empty());
}

TEST(ArchiveScan, NameSortIgnoresCaseAndPutsPrefixesFirst) {
    std::vector<uint8_t> archive;
    for (const char* name : {"b", "abc", "ab", "[x", "Ab_", "ABD", "\xe4"}) append(archive, entry(0, name, {}));
    auto directory = newDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    // Mapping to upper case puts '[' (0x5B) and '_' (0x5F) after every
    // letter, and Latin-1 bytes compare unsigned, after everything ASCII.
    const char* expected[] = {"ab", "abc", "ABD", "Ab_", "b", "[x", "\xe4"};
    ASSERT_EQ(directory->count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(directory->names[i], expected[i]) << i;
}

TEST(ArchiveScan, EqualNamesKeepTheExchangeSortOrder) {
    // The exchange sort moves "a" to the front past "x" and so puts the
    // second "X" before the first "x": lookups take that one.
    std::vector<uint8_t> archive;
    append(archive, entry(0, "x", bytesOf("first")));
    append(archive, entry(0, "X", bytesOf("second")));
    append(archive, entry(0, "a", bytesOf("third")));
    auto directory = newDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    EXPECT_STREQ(directory->names[0], "a");
    EXPECT_STREQ(directory->names[1], "X");
    EXPECT_STREQ(directory->names[2], "x");
    const int32_t found = findArchiveEntry(*directory, 0, "x");
    ASSERT_EQ(found, 1);
    std::vector<uint8_t> contents;
    ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[found], contents));
    EXPECT_EQ(contents, bytesOf("second"));
}

// The directory sort gives the exchange sort's order, equal names included,
// on directories full of names that compare equal.
TEST(ArchiveSort, GivesTheExchangeSortOrderWithEveryTie) {
    const char* spellings[] = {"ab", "AB", "aB", "b", "B", "a", "abc", "ABC", "c", "", "\xe4", "[x"};
    // A fixed seed draws the same names on every run.
    std::mt19937 random(20261212);
    auto directory = newDirectory();
    auto sounds = newSoundDirectory();
    // The two directories are reused across runs; each run sets count and rewrites the first count
    // rows.
    for (int32_t count : {1, 2, 3, 7, 40, 300, 2500}) {
        for (int32_t variety : {2, 5, 12}) {
            SCOPED_TRACE(testing::Message() << count << " entries of " << variety << " spellings");
            directory->count = sounds->count = count;
            for (int32_t i = 0; i < count; ++i) {
                // Drawing only from the first variety spellings makes ties common: with a variety
                // of two, every name is ab or AB.
                const char* name = spellings[random() % static_cast<uint32_t>(variety)];
                std::snprintf(directory->names[i], kArchiveNameSize, "%s", name);
                std::snprintf(sounds->names[i], kSoundNameSize, "%s", name);
                directory->kinds[i] = i % 7;
                // Each row stores its starting index i as entryStart and rawSize, with dataOffset
                // 10*i+3 and kind i%7. After sorting, these values show whether a row's fields
                // moved together.
                directory->records[i] = sounds->records[i] = {uint32_t(10 * i + 3), uint32_t(i), 0, uint32_t(i)};
            }
            // The reference order comes from the exchange sort helper, as a list of entryStart
            // values.
            const std::vector<uint32_t> expected = exchange_sort::exchangeSortedStarts(*directory);
            sortArchiveDirectory(*directory);
            ASSERT_EQ(exchange_sort::startsOf(*directory), expected);
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t from = directory->records[i].entryStart;
                EXPECT_EQ(directory->kinds[i], int32_t(from % 7));
                EXPECT_EQ(directory->records[i].dataOffset, 10 * from + 3);
            }
            // The sound directory is sorted by the same rule and must give the same order.
            sortArchiveDirectory(*sounds);
            ASSERT_EQ(exchange_sort::startsOf(*sounds), expected);
        }
    }
}

TEST(ArchiveLookup, MatchesKindAndNameWithoutCase) {
    std::vector<uint8_t> archive;
    append(archive, entry(4, "grau", bytesOf("other")));
    append(archive, entry(0, "GRAU", bytesOf("unit")));
    auto directory = newDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));

    struct Case {
        int32_t kind;
        const char* name;
        const char* contents;
    } cases[] = {{0, "grau", "unit"}, {4, "Grau", "other"}, {1, "grau", nullptr}, {0, "grau0", nullptr},
                 {0, "gra", nullptr}};
    // Kind and name must both match. Names are compared without case but in full, so neither a
    // prefix nor a longer name is found.
    for (const Case& c : cases) {
        const int32_t index = findArchiveEntry(*directory, c.kind, c.name);
        if (!c.contents) {
            EXPECT_EQ(index, -1) << c.kind << c.name;
            continue;
        }
        ASSERT_GE(index, 0) << c.kind << c.name;
        std::vector<uint8_t> contents;
        ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[index], contents));
        EXPECT_EQ(contents, bytesOf(c.contents));
    }
}

TEST(ArchiveScan, SoundNamesFillTheirSlotWhole) {
    // A 79-character name must come back whole from a sound directory, and lookups there take no
    // kind.
    const std::string longest(79, 's');
    std::vector<uint8_t> archive = entry(kNoArchiveType, longest, bytesOf("RIFF"));
    auto directory = newSoundDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    EXPECT_EQ(std::string(directory->names[0]), longest);
    EXPECT_EQ(findArchiveEntry(*directory, longest.c_str()), 0);
}

TEST(ArchiveScan, NameMayEndAtLineFeedDroppingCarriageReturn) {
    const std::vector<uint8_t> packed = deflate9(bytesOf("abc"));
    for (const std::string& end : {std::string("\r\n"), std::string("\n")}) {
        // The name ends at the line feed and any carriage return before it is dropped; the sizes
        // and stream follow directly.
        std::vector<uint8_t> archive = rawHeader(2, "boden" + end, 3, static_cast<uint32_t>(packed.size()));
        append(archive, packed);
        auto directory = newDirectory();
        ASSERT_TRUE(scanArchiveBytes(archive, *directory));
        EXPECT_STREQ(directory->names[0], "boden");
        std::vector<uint8_t> contents;
        ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[0], contents));
        EXPECT_EQ(contents, bytesOf("abc"));
    }
}

// Each damaged archive follows two good entries; the scan fails and keeps
// the good entries in file order, unsorted.
TEST(ArchiveScan, RefusesDamageAndKeepsWhatCameBefore) {
    const std::vector<uint8_t> packed = deflate9(bytesOf("data"));
    const uint32_t packedSize = static_cast<uint32_t>(packed.size());
    // Appends the good stream to a hand-made header, so only the header differs from a valid
    // entry.
    auto withData = [&](std::vector<uint8_t> header) {
        append(header, packed);
        return header;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"type byte only", {0}},
        {"cut in the name", {0, 'a', 'b'}},
        {"cut in the sizes", {0, 'a', 0, 4, 0, 0}},
        {"packed data past the end", withData(rawHeader(0, std::string("a\0", 2), 4, packedSize + 1))},
        {"packed size that wraps the offset", withData(rawHeader(0, std::string("a\0", 2), 4, 0xFFFFFFF0u))},
        {"name longer than its slot", withData(rawHeader(0, std::string(200, 'n') + '\0', 4, packedSize))},
        {"name without end", withData(rawHeader(0, std::string(400, 'n'), 4, packedSize))},
        {"raw size no stream can give", withData(rawHeader(0, std::string("a\0", 2), 0x7FFFFFFF, packedSize))},
        {"type byte 255", withData(rawHeader(255, std::string("a\0", 2), 4, packedSize))},
    };
    // The first three tails cut the header short. The others give sizes, names or a type byte that
    // the scan refuses, such as an offset plus packed size that wraps past 32 bits.
    for (const Case& c : cases) {
        std::vector<uint8_t> archive;
        append(archive, entry(0, "zz", bytesOf("one")));
        append(archive, entry(1, "aa", bytesOf("two")));
        append(archive, c.tail);
        auto directory = newDirectory();
        std::string error;
        EXPECT_FALSE(scanArchiveBytes(archive, *directory, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        ASSERT_EQ(directory->count, 2) << c.what;
        EXPECT_STREQ(directory->names[0], "zz") << c.what;
        EXPECT_STREQ(directory->names[1], "aa") << c.what;
    }
}

TEST(ArchiveScan, SoundNameLongerThanItsSlotIsRefused) {
    const std::vector<uint8_t> packed = deflate9(bytesOf("RIFF"));
    // Type -1 leaves out the type byte, so the entry starts with the 80-character name, one
    // character too long for a sound slot.
    std::vector<uint8_t> archive = rawHeader(-1, std::string(80, 's') + '\0', 4, static_cast<uint32_t>(packed.size()));
    append(archive, packed);
    auto directory = newSoundDirectory();
    EXPECT_FALSE(scanArchiveBytes(archive, *directory));
    EXPECT_EQ(directory->count, 0);
    // The same entry read as a texture archive entry (first byte as type) is
    // a 79-character name and fits.
    auto textures = newDirectory();
    EXPECT_TRUE(scanArchiveBytes(archive, *textures));
}

TEST(ArchiveScan, HoldsAtMost5000Entries) {
    const std::vector<uint8_t> one = entry(kNoArchiveType, "s", {});
    std::vector<uint8_t> archive;
    // kArchiveMaxEntries copies of one empty sound entry fill the directory exactly; repeated
    // names are allowed.
    for (int i = 0; i < kArchiveMaxEntries; ++i) append(archive, one);
    auto directory = newSoundDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    EXPECT_EQ(directory->count, kArchiveMaxEntries);

    // One more entry makes the scan fail. The count stays at the maximum, and the error names the
    // limit.
    append(archive, one);
    std::string error;
    EXPECT_FALSE(scanArchiveBytes(archive, *directory, &error));
    EXPECT_EQ(directory->count, kArchiveMaxEntries);
    EXPECT_NE(error.find("5000"), std::string::npos);
}

TEST(ArchiveUnpack, RefusesRecordsThatDoNotMatchTheData) {
    const std::vector<uint8_t> payload = bytesOf("payload bytes");
    std::vector<uint8_t> archive = entry(0, "e", payload);
    auto directory = newDirectory();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    // Each case below changes one field of this good record, or the bytes it points into.
    const ArchiveDirectoryRecord good = directory->records[0];

    std::vector<uint8_t> corrupt = archive;
    // Byte 4 of the stream lies past the 2-byte zlib header, so the damage falls in the compressed
    // data, not in its header.
    corrupt[good.dataOffset + 4] ^= 0xFF;
    std::vector<uint8_t> trailing = archive;
    // One extra byte after the stream, covered by a packed size one larger, shows that the stream
    // must use the whole packed range.
    trailing.push_back(0);

    struct Case {
        const char* what;
        ArchiveDirectoryRecord record;
        const std::vector<uint8_t>* bytes;
    } cases[] = {
        {"raw size too small", {good.dataOffset, good.rawSize - 1, good.packedSize, 0}, &archive},
        {"raw size too large", {good.dataOffset, good.rawSize + 1, good.packedSize, 0}, &archive},
        {"data past the end", {good.dataOffset, good.rawSize, good.packedSize + 1, 0}, &archive},
        {"offset past the end", {0xFFFFFFF0u, good.rawSize, good.packedSize, 0}, &archive},
        {"packed cut short", {good.dataOffset, good.rawSize, good.packedSize - 2, 0}, &archive},
        {"corrupt stream", good, &corrupt},
        {"bytes after the stream", {good.dataOffset, good.rawSize, good.packedSize + 1, 0}, &trailing},
        {"raw size beyond any stream", {good.dataOffset, 0xFFFFFFFFu, good.packedSize, 0}, &archive},
    };
    for (const Case& c : cases) {
        // Contents preset to 42 show that a failed unpack leaves the output as it was.
        std::vector<uint8_t> contents = {42};
        std::string error;
        EXPECT_FALSE(unpackArchiveEntryBytes(*c.bytes, c.record, contents, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(contents, std::vector<uint8_t>{42}) << c.what;
    }
}

// Runs a test body in a fresh working folder, as the game runs in its own.
class ArchiveFiles : public ::testing::Test {
protected:
    // Each test gets a fresh folder from mkdtemp with a Data subfolder and runs inside it.
    // TearDown returns to the previous folder, then deletes the new one and everything in it.
    void SetUp() override {
        char pattern[] = "/tmp/archive_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::filesystem::create_directory("Data");
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    // An ASSERT in this void helper returns only from the helper on failure; the test body keeps
    // running.
    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(ArchiveFiles, GameScansFindAndUnpackTheirArchives) {
    std::vector<uint8_t> textures;
    append(textures, entry(5, "pilot", bytesOf("picture")));
    append(textures, entry(2, "gras", bytesOf("ground")));
    // Files are written under mixed-case names and later opened as "DATA\\...", so the test needs
    // the game's file lookups to ignore case and accept backslashes.
    writeFile("Data/TEXTURES.dat", textures);
    // Each scan sorts its directory by name.
    std::vector<uint8_t> objects = entry(2, "baum", bytesOf("tree"));
    append(objects, entry(2, "Ast", bytesOf("branch")));
    writeFile("Data/objects.DAT", objects);
    std::vector<uint8_t> sounds = entry(kNoArchiveType, "boom", bytesOf("RIFF....WAVE"));
    append(sounds, entry(kNoArchiveType, "alarm", bytesOf("RIFF")));
    writeFile("Data/Sounds.dat", sounds);

    ASSERT_TRUE(dirTextureDatabase());
    ASSERT_TRUE(dirObjectDatabase());
    ASSERT_TRUE(dirSoundDatabase());
    const ArchiveDirectory& textureDirectory = archiveDirectories.textureDirectory;
    ASSERT_EQ(textureDirectory.count, 2);
    EXPECT_STREQ(textureDirectory.names[0], "gras");

    std::vector<uint8_t> contents;
    std::string error;
    const int32_t pilot = findArchiveEntry(textureDirectory, 5, "PILOT");
    // gras sorts before pilot, so pilot is at index 1; the upper-case lookup still finds it.
    ASSERT_EQ(pilot, 1);
    ASSERT_TRUE(unpackArchiveEntry("DATA\\Textures.dat", textureDirectory.records[pilot], contents, &error)) << error;
    EXPECT_EQ(contents, bytesOf("picture"));

    const int32_t tree = findArchiveEntry(archiveDirectories.objectDirectory, 2, "Baum");
    // Ast sorts before baum, so baum is at index 1. The contents vector is reused, and each unpack
    // replaces it.
    ASSERT_EQ(tree, 1);
    EXPECT_STREQ(archiveDirectories.objectDirectory.names[0], "Ast");
    ASSERT_TRUE(unpackArchiveEntry("DATA\\Objects.dat", archiveDirectories.objectDirectory.records[tree], contents));
    EXPECT_EQ(contents, bytesOf("tree"));

    // Sound lookups take only a name; alarm sorts before boom.
    const int32_t boom = findArchiveEntry(archiveDirectories.soundDirectory, "boom");
    ASSERT_EQ(boom, 1);
    EXPECT_STREQ(archiveDirectories.soundDirectory.names[0], "alarm");
    ASSERT_TRUE(unpackArchiveEntry("DATA\\Sounds.dat", archiveDirectories.soundDirectory.records[boom], contents));
    EXPECT_EQ(contents, bytesOf("RIFF....WAVE"));
}

TEST_F(ArchiveFiles, MissingArchiveEmptiesItsDirectory) {
    // The stale count shows that a failed scan still empties the directory.
    archiveDirectories.soundDirectory.count = 3;
    std::string error;
    EXPECT_FALSE(scanArchiveFile("DATA\\Sounds.dat", archiveDirectories.soundDirectory, &error));
    EXPECT_EQ(archiveDirectories.soundDirectory.count, 0);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(dirSoundDatabase());
}

TEST_F(ArchiveFiles, DamagedFileKeepsTheEntriesBeforeTheDamage) {
    std::vector<uint8_t> archive;
    append(archive, entry(0, "zz", bytesOf("one")));
    append(archive, entry(0, "aa", bytesOf("two")));
    std::vector<uint8_t> cut = entry(0, "mm", bytesOf("three"));
    // Dropping the last byte cuts the third entry's stream short. The scan fails after two good
    // entries and leaves them in file order.
    cut.pop_back();
    append(archive, cut);
    writeFile("Data/Objects.dat", archive);
    EXPECT_FALSE(dirObjectDatabase());
    ASSERT_EQ(archiveDirectories.objectDirectory.count, 2);
    EXPECT_STREQ(archiveDirectories.objectDirectory.names[0], "zz");
    EXPECT_STREQ(archiveDirectories.objectDirectory.names[1], "aa");
}

TEST_F(ArchiveFiles, UnpackRefusesRecordsBeyondTheFile) {
    writeFile("Data/Objects.dat", entry(0, "a", bytesOf("abc")));
    auto directory = newDirectory();
    ASSERT_TRUE(scanArchiveFile("DATA\\Objects.dat", *directory));
    ArchiveDirectoryRecord record = directory->records[0];
    // A record asking for one more packed byte than the file holds must be refused, and so must a
    // file that does not exist.
    record.packedSize += 1;
    std::vector<uint8_t> contents;
    std::string error;
    EXPECT_FALSE(unpackArchiveEntry("DATA\\Objects.dat", record, contents, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(unpackArchiveEntry("DATA\\Missing.dat", directory->records[0], contents));
}

}  // namespace
