/*
 * Checks the packed file format end to end. A buffer made with a use's parameters is saved as a
 * zlib stream of its lead-in and payload, followed by a four-byte trailer that holds that length
 * scrambled with the file byte at keyIndex. openPackedFile and openPackedMemory reverse this: they
 * unpack, check the length, find the payload after the marker and return a slot placed at the
 * payload. Each test gets its own temporary folder and an empty buffer table. Results are
 * cross-checked with zlib's uncompress and the scramble functions, independent of the reader.
 */
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include "datafiles/datafiles_state.h"
#include "platform/random.h"

namespace fs = std::filesystem;

namespace {

// Lead-ins after gameSrand(1234), worked out by hand from the generator's sequence.
const std::vector<uint8_t> savedGameLeadIn1234 = {0xCD, 0xEE, 0x8A, 0xBE, 0xE7, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F,
                                                  0x15, 0x5A, 0xDA, 0xBA, 0xF0, 0x11, 0x26, 0x08, 0xD6, 0xAE, 0x23,
                                                  0x72, 0x9B, 0xCF, 0x20, 0x67, 0x0E, 0x1F, 0x9D, 0x85};
const std::vector<uint8_t> unitListLeadIn1234 = {0xCD, 0xEE, 0x8A, 0xBE, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F,
                                                 0x15, 0x5A, 0xDA, 0xBA, 0xF0, 0xAB, 0x11, 0x13, 0x26};
const std::vector<uint8_t> unitExportLeadIn1234 = {0xCD, 0xEE, 0x8A, 0xBE, 0xE7, 0xBC, 0x88, 0x4D, 0x13, 0xA3,
                                                   0x7F, 0x15, 0xDA, 0xBA, 0xF0, 0x11, 0x13, 0x26, 0x08, 0xD6,
                                                   0xAE, 0x6D, 0x72, 0x9B, 0xCF, 0x20, 0x67, 0x0E};

// Record size used for the single-unit and unit-list payloads built below.
constexpr std::size_t kUnitRecordSize = 5092;

std::vector<uint8_t> unitRecordBytes(uint8_t seed) {
    std::vector<uint8_t> record(kUnitRecordSize);
    // The index term changes every byte, and i >> 8 adds one more every 256 bytes, so records from
    // different seeds differ and a misplaced byte shows.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return record;
}

// Reads the whole file as raw bytes.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Inflates a file's stream with zlib alone, as a check independent of the reader.
std::vector<uint8_t> inflateStream(const std::vector<uint8_t>& file, uint32_t length) {
    std::vector<uint8_t> contents(length);
    uLongf inflated = length;
    // The stream is everything but the last four trailer bytes. The result counts only if zlib
    // succeeds and yields exactly length bytes; otherwise it is empty.
    if (uncompress(contents.data(), &inflated, file.data(), file.size() - 4) != Z_OK || inflated != length) return {};
    return contents;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PackedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        releaseAll();
        // The process id and test name keep concurrent runs and separate tests from sharing files;
        // removing the folder first clears leftovers of an earlier run.
        folder = fs::temp_directory_path() /
                 ("packed_file_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        releaseAll();
        fs::remove_all(folder);
    }
    static void releaseAll() {
        while (packedBufferTable.count > 0) releasePackedBuffer(packedBufferTable.count - 1);
    }
    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

// A buffer created with a use's parameters after gameSrand(1234), holding the payload.
int32_t createHolding(const PackedFileParams& p, const std::vector<uint8_t>& payload) {
    // Seed 1234 makes the lead-in match the *LeadIn1234 tables above.
    gameSrand(1234);
    const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
    // Returns -1 when the payload does not fit after the lead-in.
    if (handle >= 0 && !writePackedBlock(handle, payload.data(), payload.size())) return -1;
    return handle;
}

struct UseCase {
    const char* use;
    PackedFileParams params;
    std::vector<uint8_t> leadIn;
    std::vector<uint8_t> payload;
};

std::vector<UseCase> useCases() {
    std::vector<uint8_t> gameFile;
    // Game file payload: three text lines, then five binary bytes.
    for (const char* line : {"Titel\n", "Briefing\n", "\x01\n"}) gameFile.insert(gameFile.end(), line, line + std::strlen(line));
    gameFile.insert(gameFile.end(), {0x0F, 0x00, 0x34, 0x12, 0xFF});
    // Unit list payload: a count of 2 in four little-endian bytes, followed by two records.
    std::vector<uint8_t> unitList = {2, 0, 0, 0};
    unitList = concat(concat(unitList, unitRecordBytes(1)), unitRecordBytes(2));
    // Saved and composed game files share one lead-in table because both draw the same bytes at
    // seed 1234.
    return {
        {"saved game", kSavedGameParams, savedGameLeadIn1234, gameFile},
        {"composed game file", kComposedGameParams, savedGameLeadIn1234, gameFile},
        {"unit list", kUnitListParams, unitListLeadIn1234, unitList},
        {"single unit", kUnitExportParams, unitExportLeadIn1234, unitRecordBytes(9)},
    };
}

TEST_F(PackedFileTest, TrailerScramblesTheLengthWithTheKeyByte) {
    struct Case {
        uint32_t length;
        uint8_t key;
        std::array<uint8_t, 4> trailer;
    };
    const Case cases[] = {
        {0x12345678, 0x10, {0x7F, 0x2F, 0x37, 0x80}},
        {3000, 0xF0, {0x2B, 0x8F, 0x05, 0xBD}},  // key sums wrap around
        {5122, 0x00, {0x3B, 0x45, 0x15, 0xD2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::array<uint8_t, 4> trailer{};
        // Both directions are checked: scrambling gives the expected bytes, and unscrambling them
        // restores the length.
        scrambleLength(trailer, c.length, c.key);
        EXPECT_EQ(trailer, c.trailer);
        EXPECT_EQ(unscrambleLength(c.trailer, c.key), c.length);
    }
}

TEST_F(PackedFileTest, EveryUseSavesLeadInPayloadAndTrailerAndReadsBack) {
    for (const UseCase& c : useCases()) {
        SCOPED_TRACE(c.use);
        const PackedFileParams& p = c.params;
        const std::string path = pathOf("file.bin");
        const int32_t handle = createHolding(p, c.payload);
        ASSERT_EQ(handle, 0);
        // Saving releases the slot, so the table is empty afterwards.
        ASSERT_TRUE(savePackedBuffer(path.c_str(), handle, p.keyIndex));
        EXPECT_EQ(packedBufferTable.count, 0);

        const std::vector<uint8_t> file = readFile(path);
        // The file must extend past keyIndex and hold a trailer, or the key byte read below would
        // not exist.
        ASSERT_GT(file.size(), static_cast<std::size_t>(p.keyIndex) + 4);
        const std::vector<uint8_t> contents = concat(c.leadIn, c.payload);
        std::array<uint8_t, 4> trailer{};
        // The key is the file byte at keyIndex, so the expected trailer can only be worked out
        // after compression.
        scrambleLength(trailer, static_cast<uint32_t>(contents.size()), file[p.keyIndex]);
        EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), file.end() - 4));
        EXPECT_EQ(inflateStream(file, static_cast<uint32_t>(contents.size())), contents);
        // The stream is zlib's level-9 stream of the contents.
        EXPECT_EQ(file[0], 0x78);
        EXPECT_EQ(file[1], 0xDA);

        // The open takes keyIndex, fixed lead-in length, marker and skip count in this order; the
        // same order applies to the literal arguments in later tests.
        const int32_t opened = openPackedFile(path.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        ASSERT_EQ(opened, 0);
        // The position lands just past the lead-in, and the size is the unpacked length.
        EXPECT_EQ(packBufferPos(opened), c.leadIn.size());
        EXPECT_EQ(packedBufferTable.buffers[opened].size, contents.size());
        std::vector<uint8_t> payload(c.payload.size());
        EXPECT_TRUE(readPackedBlock(opened, payload.data(), payload.size()));
        EXPECT_EQ(payload, c.payload);
        releasePackedBuffer(opened);
    }
}

TEST_F(PackedFileTest, BufferSavedRightAfterCreationHasAnEmptyPayload) {
    const std::string path = pathOf("empty.unl");
    const int32_t handle = createHolding(kUnitListParams, {});
    ASSERT_TRUE(savePackedBuffer(path.c_str(), handle, kUnitListParams.keyIndex));
    const int32_t opened = openPackedFile(path.c_str(), 6, 4, 171, 3);
    ASSERT_EQ(opened, 0);
    // Position equals size: the payload is empty, and the lead-in alone was saved and found.
    EXPECT_EQ(packBufferPos(opened), packedBufferTable.buffers[opened].size);
    EXPECT_EQ(packBufferPos(opened), unitListLeadIn1234.size());
}

TEST_F(PackedFileTest, SavingWritesThePositionNotTheCapacity) {
    const std::string path = pathOf("big.sav");
    // 31 lead-in bytes plus 2969 payload bytes make the position exactly 3000.
    const int32_t handle = createHolding(kSavedGameParams, std::vector<uint8_t>(3000 - savedGameLeadIn1234.size(), 0x41));
    ASSERT_EQ(packBufferPos(handle), 3000u);
    ASSERT_TRUE(savePackedBuffer(path.c_str(), handle, 21));
    const std::vector<uint8_t> file = readFile(path);
    // The trailer and the stream both hold 3000 bytes, the position, not the buffer's capacity.
    EXPECT_EQ(unscrambleLength(std::span<const uint8_t, 4>(file.data() + file.size() - 4, 4), file[21]), 3000u);
    EXPECT_EQ(inflateStream(file, 3000).size(), 3000u);
}

TEST_F(PackedFileTest, FullBufferOfTheMostPackableBytesReadsBack) {
    const std::string path = pathOf("full.sav");
    const int32_t handle = createHolding(kSavedGameParams, {});
    PackedBuffer& buffer = packedBufferTable.buffers[handle];
    // Zero bytes up to the full capacity compress to a short stream; the reader must still restore
    // all bufferSize bytes.
    std::memset(buffer.data + buffer.position, 0, buffer.size - buffer.position);
    buffer.position = buffer.size;
    ASSERT_TRUE(savePackedBuffer(path.c_str(), handle, 21));
    const int32_t opened = openPackedFile(path.c_str(), 21, 17, 35, 9);
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(packedBufferTable.buffers[opened].size, static_cast<uint32_t>(kSavedGameParams.bufferSize));
    // Skipping every byte after the lead-in succeeds only if the opened size equals the full
    // capacity.
    EXPECT_TRUE(skipPacked(opened, kSavedGameParams.bufferSize - static_cast<int32_t>(savedGameLeadIn1234.size())));
}

TEST_F(PackedFileTest, FileNamesMatchWithoutRegardToCase) {
    fs::create_directories(folder / "Maps");
    const int32_t handle = createHolding(kUnitExportParams, unitRecordBytes(3));
    ASSERT_TRUE(savePackedBuffer((folder / "Maps/Luchs.KUE").c_str(), handle, 9));
    // Differs from the saved name in case and uses a backslash separator, yet must resolve to the
    // same file.
    const std::string asNamed = folder.string() + "/maps\\luchs.kue";
    const int32_t opened = openPackedFile(asNamed.c_str(), 9, 12, 109, 6);
    ASSERT_EQ(opened, 0);
    std::vector<uint8_t> record(kUnitRecordSize);
    EXPECT_TRUE(readPackedBlock(opened, record.data(), record.size()));
    EXPECT_EQ(record, unitRecordBytes(3));
    releasePackedBuffer(opened);

    // Saving under another case replaces that file instead of adding a second one.
    ASSERT_TRUE(savePackedBuffer(asNamed.c_str(), createHolding(kUnitExportParams, unitRecordBytes(4)), 9));
    // Exactly one entry remains in Maps.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Maps"), fs::directory_iterator()), 1);
}

// A file-size limit makes the write itself fail after the old file was
// there: the old file must survive whole.
TEST_F(PackedFileTest, FailedSaveLeavesTheOldFileAndReleasesTheBuffer) {
    const std::string path = pathOf("game.sav");
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    writeFile(path, old);

    // 200000 random bytes barely compress, so the stream is far larger than the 4096-byte limit
    // and the write fails partway.
    std::vector<uint8_t> noise(200000);
    gameSrand(5);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(gameRand());
    const int32_t handle = createHolding(kSavedGameParams, noise);
    ASSERT_EQ(handle, 0);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would end the process once the limit is passed; ignoring it turns the overrun into a
    // failed write.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = savePackedBuffer(path.c_str(), handle, 21);
    // Limit and handler are restored before any assertion so that later tests run with normal
    // limits.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(packedBufferTable.count, 0);
    EXPECT_EQ(readFile(path), old);
    // Only the old file remains; no partial or extra file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(PackedFileTest, SaveFailsWithoutAFolderOrAKeyByteAndReleasesAnyway) {
    // The missing folder makes the save fail, and the buffer is still released.
    EXPECT_FALSE(savePackedBuffer(pathOf("missing/x.sav").c_str(), createHolding(kSavedGameParams, {}), 21));
    EXPECT_EQ(packedBufferTable.count, 0);
    // A few bytes compress to a stream far shorter than 1000 bytes: no key byte there.
    EXPECT_FALSE(savePackedBuffer(pathOf("x.unl").c_str(), createHolding(kUnitListParams, {1, 2}), 1000));
    EXPECT_EQ(packedBufferTable.count, 0);
    EXPECT_FALSE(fs::exists(pathOf("x.unl")));
    // Handle 0 is no longer in use, so the save fails.
    EXPECT_FALSE(savePackedBuffer(pathOf("x.unl").c_str(), 0, 6));
}

TEST_F(PackedFileTest, NetworkCopyOfTheGameFileOpensFromMemory) {
    // The launcher composes the game file, cuts the size to it and rewinds.
    const std::vector<uint8_t> payload = {'M', 'a', 'p', '\n', 0x01, '\n', 7, 0, 9};
    const int32_t game = createHolding(kComposedGameParams, payload);
    PackedBuffer& buffer = packedBufferTable.buffers[game];
    buffer.size = buffer.position;
    buffer.position = static_cast<uint32_t>(savedGameLeadIn1234.size());

    // The span runs from the data start up to the cut size, so the lead-in is encoded along with
    // the payload; 44 is the key index, which openPackedMemory gets below.
    std::vector<uint8_t> block = encodePackedFile(std::span<const uint8_t>(buffer.data, buffer.size), 44);
    ASSERT_FALSE(block.empty());
    const std::vector<uint8_t> contents = concat(savedGameLeadIn1234, payload);
    EXPECT_EQ(unscrambleLength(std::span<const uint8_t, 4>(block.data() + block.size() - 4, 4), block[44]),
              contents.size());
    EXPECT_EQ(inflateStream(block, static_cast<uint32_t>(contents.size())), contents);
    releasePackedBuffer(game);

    // The receive block is two bytes longer than what was sent.
    const uint32_t length = static_cast<uint32_t>(block.size());
    block.resize(block.size() + 2);
    // length is the size that was sent, so the two spare bytes are ignored; the block is moved
    // into the call.
    const int32_t received = openPackedMemory(std::move(block), length, 44, 17, 35, 9);
    ASSERT_EQ(received, 0);
    EXPECT_EQ(packBufferPos(received), savedGameLeadIn1234.size());
    char line[200];
    EXPECT_TRUE(readPackedLine(received, line, sizeof line));
    EXPECT_STREQ(line, "Map");
}

std::vector<uint8_t> packedFile(const std::vector<uint8_t>& contents, int32_t keyIndex) {
    return encodePackedFile(contents, keyIndex);
}

TEST_F(PackedFileTest, DamagedInputIsRejectedAndTakesNoSlot) {
    const std::vector<uint8_t> contents = concat(savedGameLeadIn1234, {1, 2, 3, 4});
    const std::vector<uint8_t> good = packedFile(contents, 21);
    // At least 26 bytes: stream bytes 0 to 21 so the key byte at index 21 exists, plus 4 trailer
    // bytes. The 25-byte case below is rejected as too short.
    ASSERT_GE(good.size(), 26u);

    // Rewrites only the trailer to claim another length, keeping the stream and its key byte.
    auto withTrailer = [&](uint32_t length) {
        std::vector<uint8_t> file = good;
        scrambleLength(std::span<uint8_t, 4>(file.data() + file.size() - 4, 4), length, file[21]);
        return file;
    };
    std::vector<uint8_t> flipped = good;
    // Changing bits in the middle of the compressed data keeps it from unpacking.
    flipped[good.size() / 2] ^= 0x5A;
    // Bytes that do not pack well, so that the streams hold their key byte.
    auto noise = [](std::size_t count) {
        std::vector<uint8_t> bytes(count);
        gameSrand(77);
        for (uint8_t& byte : bytes) {
            // Redraws any 35, the marker, so the only markers are the ones placed below.
            do byte = static_cast<uint8_t>(gameRand());
            while (byte == 35);
        }
        return bytes;
    };
    const std::vector<uint8_t> noMarker = noise(60);
    std::vector<uint8_t> lateMarker = noise(1200);
    // Index 1100 lies past the first 1000 bytes that the marker search covers.
    lateMarker[1100] = 35;
    std::vector<uint8_t> skipPastEnd = noise(40);
    skipPastEnd[37] = 35;  // only two of the nine skip bytes follow

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // The "one short" and "one long" rows fail because uncompress must produce exactly the
    // trailer's length. The cut stream is 20 + 4 = 24 bytes, below the 26 needed.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"too short for key byte and trailer", std::vector<uint8_t>(good.begin(), good.begin() + 25), "too short"},
        {"trailer only", std::vector<uint8_t>(good.end() - 4, good.end()), "too short"},
        {"length zero", withTrailer(0), "impossible length 0"},
        {"length beyond any buffer", withTrailer(kPackedLengthLimit + 1), "impossible length 20971521"},
        {"length far beyond what the stream can hold", withTrailer(1000000), "impossible length 1000000"},
        {"length one short", withTrailer(static_cast<uint32_t>(contents.size() - 1)), "does not unpack"},
        {"length one long", withTrailer(static_cast<uint32_t>(contents.size() + 1)), "does not unpack"},
        {"stream damaged", flipped, "does not unpack"},
        {"cut stream",
         concat(std::vector<uint8_t>(good.begin(), good.begin() + 20), std::vector<uint8_t>(good.end() - 4, good.end())),
         "too short"},
        {"no marker", packedFile(noMarker, 21), "no marker"},
        {"marker only beyond the first 1000 bytes", packedFile(lateMarker, 21), "no marker"},
        {"skip bytes beyond the contents", packedFile(skipPastEnd, 21), "no marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Both entry points must reject each case with the same reason and leave the table empty.
        EXPECT_EQ(openPackedMemory(c.file, static_cast<uint32_t>(c.file.size()), 21, 17, 35, 9, &error), -1);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(packedBufferTable.count, 0);
        writeFile(folder / "damaged.sav", c.file);
        error.clear();
        EXPECT_EQ(openPackedFile(pathOf("damaged.sav").c_str(), 21, 17, 35, 9, &error), -1);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(packedBufferTable.count, 0);
    }
    std::string error;
    EXPECT_EQ(openPackedFile(pathOf("absent.sav").c_str(), 21, 17, 35, 9, &error), -1);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // A folder cannot be opened as a packed file.
    EXPECT_EQ(openPackedFile(folder.c_str(), 21, 17, 35, 9), -1);
    // A length one past the real data is rejected.
    EXPECT_EQ(openPackedMemory(good, static_cast<uint32_t>(good.size() + 1), 21, 17, 35, 9), -1);
    // The unchanged bytes open into slot 0, so every rejection above came from its damage.
    EXPECT_EQ(openPackedMemory(good, static_cast<uint32_t>(good.size()), 21, 17, 35, 9), 0);
}

TEST_F(PackedFileTest, OpenFailsWhenAllSlotsAreTaken) {
    const std::vector<uint8_t> good = packedFile(concat(unitListLeadIn1234, {5}), 6);
    writeFile(folder / "list.unl", good);
    for (int32_t i = 0; i < kPackedBufferSlots; ++i) ASSERT_EQ(createPackedBuffer(16, 0, 1, 0, 0), i);
    // With every slot taken, both open paths fail and the count stays full.
    EXPECT_EQ(openPackedMemory(good, static_cast<uint32_t>(good.size()), 6, 4, 171, 3), -1);
    EXPECT_EQ(openPackedFile(pathOf("list.unl").c_str(), 6, 4, 171, 3), -1);
    EXPECT_EQ(packedBufferTable.count, kPackedBufferSlots);
    // Releasing one slot frees the top index, which the next open takes.
    releasePackedBuffer(0);
    EXPECT_EQ(openPackedFile(pathOf("list.unl").c_str(), 6, 4, 171, 3), kPackedBufferSlots - 1);
    // The single payload byte 5 is the first read after the lead-in.
    EXPECT_EQ(readPackedU8(kPackedBufferSlots - 1), 5);
}

}  // namespace
