/*
 * Tests copyFileBlock and nameSimilarity. The copy tests run on memory files opened with
 * fopencookie, whose read and write callbacks log the size of each write request. Each test checks
 * how a copy is split into pieces, where the source is left afterwards, and how a short read or
 * write stops the copy. Streams are unbuffered, so the logged sizes are the requests copyFileBlock
 * made and not stdio's regrouping of them. nameSimilarity is checked against a table of name pairs
 * and against saturation on long repeated names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "datafiles/datafiles.h"

namespace {

// A memory file that records the size of every write request.
struct RecordingFile {
    // The file's contents: reads take bytes from position onward, and writes append to the end.
    std::vector<uint8_t> bytes;
    std::size_t position = 0;
    // Total size the file may reach. Once reached, writes store nothing and fail.
    std::size_t writeLimit = SIZE_MAX;
    std::vector<std::size_t> writes;
};

ssize_t recordRead(void* cookie, char* out, std::size_t size) {
    auto* file = static_cast<RecordingFile*>(cookie);
    // Clamps the read to what is left, so a read at the end returns 0, which stdio takes as end of
    // file.
    const std::size_t count = std::min(size, file->bytes.size() - file->position);
    std::copy_n(file->bytes.begin() + static_cast<std::ptrdiff_t>(file->position), count, out);
    file->position += count;
    return static_cast<ssize_t>(count);
}

ssize_t recordWrite(void* cookie, const char* in, std::size_t size) {
    auto* file = static_cast<RecordingFile*>(cookie);
    file->writes.push_back(size);
    // With writeLimit 10 and an empty file, a 1000-byte request stores 10 and returns 10. The next
    // request fits 0 and gets -1.
    const std::size_t count = std::min(size, file->writeLimit - file->bytes.size());
    file->bytes.insert(file->bytes.end(), in, in + count);
    return count == 0 ? -1 : static_cast<ssize_t>(count);
}

// Unbuffered, so every request reaches the recording functions as made.
std::FILE* openRecording(RecordingFile& file, const char* mode) {
    std::FILE* stream = fopencookie(&file, mode, cookie_io_functions_t{recordRead, recordWrite, nullptr, nullptr});
    // Without _IONBF, stdio would collect writes in its own buffer, and the logged sizes would be
    // the buffer's, not copyFileBlock's.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

TEST(CopyFileBlock, WritesLargeFilesInPiecesOfAtMost100000Bytes) {
    RecordingFile source;
    // Ten bytes more than the copy takes, with a varied pattern, so an overrun or a misplaced
    // piece would show in the compared bytes.
    for (int i = 0; i < 250010; ++i) source.bytes.push_back(static_cast<uint8_t>(i * 31 + (i >> 9)));
    RecordingFile target;
    std::FILE* from = openRecording(source, "r");
    std::FILE* to = openRecording(target, "w");
    EXPECT_TRUE(copyFileBlock(from, to, 250000));
    std::fclose(from);
    std::fclose(to);
    // The source is left right after the copied bytes.
    EXPECT_EQ(source.position, 250000u);
    // 250000 bytes in pieces of at most 100000 gives 100000 + 100000 + 50000.
    EXPECT_EQ(target.writes, (std::vector<std::size_t>{100000, 100000, 50000}));
    EXPECT_EQ(target.bytes, std::vector<uint8_t>(source.bytes.begin(), source.bytes.begin() + 250000));
}

TEST(CopyFileBlock, FailsAtTheFirstShortReadOrWrite) {
    RecordingFile shortSource;
    shortSource.bytes.assign(150000, 7);
    RecordingFile target;
    std::FILE* from = openRecording(shortSource, "r");
    std::FILE* to = openRecording(target, "w");
    // With 150000 source bytes and 200000 asked for, the first 100000-byte piece is read and
    // written. The second read returns only 50000, so no second write is made.
    EXPECT_FALSE(copyFileBlock(from, to, 200000));
    std::fclose(from);
    std::fclose(to);
    EXPECT_EQ(target.writes.size(), 1u);

    RecordingFile source;
    source.bytes.assign(1000, 3);
    RecordingFile full;
    // The first write can store only 10 of its bytes, so it is short.
    full.writeLimit = 10;
    from = openRecording(source, "r");
    to = openRecording(full, "w");
    EXPECT_FALSE(copyFileBlock(from, to, 1000));
    std::fclose(from);
    std::fclose(to);
}

TEST(CopyFileBlock, NothingToCopyIsDoneAtOnce) {
    // A count of zero or below must succeed without touching the streams, which is why null
    // streams are acceptable here.
    EXPECT_TRUE(copyFileBlock(nullptr, nullptr, 0));
    EXPECT_TRUE(copyFileBlock(nullptr, nullptr, -5));
}

TEST(NameSimilarity, ScoresSharedSubstrings) {
    struct Case {
        const char* a;
        const char* b;
        int32_t score;
    };
    // Names equal apart from case score 1000, even when both are empty. One letter in common
    // scores nothing, and an empty name against a non-empty one scores 0.
    const Case cases[] = {
        {"ab", "xabx", 4},
        {"abc", "ABC", 1000},
        {"aa", "aaa", 8},      // two overlapping occurrences of AA
        {"abc", "xabcx", 4 + 4 + 6},
        {"Falke", "falke2", 2 * (2 * 4 + 3 * 3 + 4 * 2 + 5 * 1)},
        {"a", "a b", 0},       // single letters never count
        {"xyz", "abc", 0},
        {"", "", 1000},
        {"", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(nameSimilarity(c.a, c.b), c.score);
    }
}

TEST(NameSimilarity, LongRepeatedNamesDoNotOverflow) {
    const std::string a(400, 'a');
    const std::string b(401, 'a');
    // The summed score of two long runs of the same letter would pass the int32 range, so the
    // result is expected to stop at INT32_MAX.
    EXPECT_EQ(nameSimilarity(a.c_str(), b.c_str()), INT32_MAX);
}

}  // namespace
