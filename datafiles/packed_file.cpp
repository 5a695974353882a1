/*
 * Reads and writes packed files: a zlib stream followed by a 4-byte trailer that holds the
 * unpacked length. The trailer's bytes are reordered and XORed with values worked out from one
 * byte of the stream, the byte at the caller's key index. To read, openPackedFile (from disk) or
 * openPackedMemory (from a block) hands the image to openPackedBytes. That function checks the
 * sizes, recovers the length, inflates to exactly that length, finds where the payload starts, and
 * puts the result in the next slot of packedBufferTable; it returns the slot index, or -1 with a
 * reason. To write, savePackedBuffer encodes a slot's contents with encodePackedFile, releases the
 * slot and writes the file atomically.
 */
#include "datafiles/datafiles_state.h"

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <utility>

#include <zlib.h>

#include "platform/files.h"

namespace {

// The longest file a valid packed file can be: the compression block of the
// longest contents and the trailer. Anything longer is not read at all.
constexpr std::size_t compressionRoom(std::size_t length) {
    // Allows 15% over the input plus 15 bytes; for example, 1000 bytes of contents get 1150 + 15 =
    // 1165 bytes of room for the compressed stream.
    return static_cast<std::size_t>(static_cast<double>(length) * 1.15) + 15;
}
// The extra 4 bytes are the length trailer; the reader rejects any image longer than this before
// allocating for it.
constexpr std::size_t kPackedFileLimit = compressionRoom(kPackedLengthLimit) + 4;
// Deflate never packs more than 1032 bytes into one, so a trailer claiming
// more than that of its stream is damaged and nothing is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Returns false so that bool readers can write `return noteError(...)`; error may be null, and
// then the text is dropped.
bool noteError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The int32_t form of noteError for functions that return a slot handle, where -1 means failure.
int32_t fail(std::string* error, std::string text) {
    noteError(error, std::move(text));
    return -1;
}

// The messages name the resolved path, not the one the caller passed. bytes is left resized but
// unfilled when the read fails.
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes, std::string* error) {
    const std::string resolved = resolvePathNoCase(path);
    // Opening at the end lets tellg give the length before anything is allocated.
    std::ifstream file(resolved, std::ios::binary | std::ios::ate);
    const std::streamoff length = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (length < 0) return noteError(error, "cannot open " + resolved);
    // The length is checked before resize, so an oversized file costs no allocation.
    if (static_cast<uint64_t>(length) > kPackedFileLimit) {
        return noteError(error, resolved + " is too long for a packed file");
    }
    try {
        bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return noteError(error, "no memory to read " + resolved);
    }
    // Goes back to the start, because the stream was opened positioned at its end.
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return noteError(error, "cannot read " + resolved);
    return true;
}

// Unpacks a packed file image into a new slot; the image stays the caller's.
int32_t openPackedBytes(std::span<const uint8_t> file, int32_t keyIndex, int32_t fixedLeadIn, uint8_t marker,
                        int32_t skipCount, std::string* error) {
    // Fails before any work when every slot is taken; slots are only added here, at index count.
    if (packedBufferTable.count >= kPackedBufferSlots) return fail(error, "all packed buffers are in use");
    if (keyIndex < 0) return fail(error, "negative key index");
    if (file.size() > kPackedFileLimit) return fail(error, "packed file too long");
    // The image must reach past the key byte and still leave 4 bytes for the trailer, so the key
    // byte always lies inside the stream part.
    if (file.size() < static_cast<std::size_t>(keyIndex) + 1 + 4) {
        return fail(error, "packed file too short for its key byte and length trailer");
    }

    // Everything before the last 4 bytes is the zlib stream.
    const std::size_t streamLength = file.size() - 4;
    const uint32_t length =
        unscrambleLength(std::span<const uint8_t, 4>(file.data() + streamLength, 4), file[keyIndex]);
    // A zero length, one over the contents limit, or one beyond 1032 times the stream size is
    // rejected before malloc. For example, a 10-byte stream can claim at most 10320 bytes.
    if (length == 0 || length > kPackedLengthLimit || length > streamLength * kMaxDeflateRatio) {
        return fail(error, "packed file trailer holds an impossible length " + std::to_string(length));
    }

    auto* data = static_cast<uint8_t*>(std::malloc(length));
    if (!data) return fail(error, "no memory for " + std::to_string(length) + " unpacked bytes");
    uLongf inflated = length;
    // The stream must inflate to exactly the trailer's length; a short result is treated like a
    // zlib error. The block is freed on each failure path here.
    if (uncompress(data, &inflated, file.data(), streamLength) != Z_OK || inflated != length) {
        std::free(data);
        return fail(error, "packed file does not unpack to the " + std::to_string(length) +
                               " bytes its trailer holds");
    }
    const int32_t payloadStart = findPayloadStart(std::span<const uint8_t>(data, length), fixedLeadIn, marker,
                                                  skipCount);
    if (payloadStart < 0) {
        std::free(data);
        return fail(error, "packed file has no marker and skip bytes in its first 1000 bytes");
    }
    // The handle is the current count, and the count then grows by one; the slot keeps the
    // malloc'd block, the payload offset and the length.
    const int32_t handle = packedBufferTable.count++;
    packedBufferTable.buffers[handle] = PackedBuffer{data, static_cast<uint32_t>(payloadStart), length, false};
    return handle;
}

}  // namespace

// The output bytes are length bytes 2, 0, 3 and 1, each XORed with the key plus its own constant.
// unscrambleLength undoes this exactly for the same key.
void scrambleLength(std::span<uint8_t, 4> destination, uint32_t length, uint8_t key) {
    auto byteOf = [length](int index) { return static_cast<uint8_t>(length >> (8 * index)); };
    destination[0] = static_cast<uint8_t>(byteOf(2) ^ static_cast<uint8_t>(key + 0x3B));
    destination[1] = static_cast<uint8_t>(byteOf(0) ^ static_cast<uint8_t>(key + 71));
    destination[2] = static_cast<uint8_t>(byteOf(3) ^ static_cast<uint8_t>(key + 0x15));
    destination[3] = static_cast<uint8_t>(byteOf(1) ^ static_cast<uint8_t>(key - 58));
}

// Undoes scrambleLength: each trailer byte is XORed with the same key-derived value and put back
// in its little-endian place.
uint32_t unscrambleLength(std::span<const uint8_t, 4> trailer, uint8_t key) {
    const uint32_t byte2 = trailer[0] ^ static_cast<uint8_t>(key + 0x3B);
    const uint32_t byte0 = trailer[1] ^ static_cast<uint8_t>(key + 71);
    const uint32_t byte3 = trailer[2] ^ static_cast<uint8_t>(key + 0x15);
    const uint32_t byte1 = trailer[3] ^ static_cast<uint8_t>(key - 58);
    return byte0 | (byte1 << 8) | (byte2 << 16) | (byte3 << 24);
}

// Returns an empty vector on a negative key index, contents over the limit, no memory, a
// compression failure, or a stream too short to hold the key byte.
std::vector<uint8_t> encodePackedFile(std::span<const uint8_t> contents, int32_t keyIndex) {
    if (keyIndex < 0 || contents.size() > kPackedLengthLimit) return {};
    std::vector<uint8_t> file;
    try {
        file.resize(compressionRoom(contents.size()) + 4);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Compresses at level 9 into the room before the trailer; streamLength comes back as the size
    // actually used.
    uLongf streamLength = file.size() - 4;
    if (compress2(file.data(), &streamLength, contents.data(), contents.size(), 9) != Z_OK) return {};
    // The key byte must lie in the stream itself, where the reader takes it from.
    if (streamLength <= static_cast<uLongf>(keyIndex)) return {};
    // The trailer goes right after the stream, keyed by the stream's own byte at keyIndex. It is
    // the same byte openPackedBytes reads back, since the trailer follows the stream directly.
    scrambleLength(std::span<uint8_t, 4>(file.data() + streamLength, 4), static_cast<uint32_t>(contents.size()),
                   file[static_cast<std::size_t>(keyIndex)]);
    // Trims the unused compression room, so the file ends with its trailer.
    file.resize(streamLength + 4);
    return file;
}

// Encodes the first position bytes of the slot and releases the slot on every path past the handle
// check, even when encoding fails or path is null.
bool savePackedBuffer(const char* path, int32_t handle, int32_t keyIndex) {
    if (handle < 0 || handle >= packedBufferTable.count) return false;
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    std::vector<uint8_t> file;
    if (buffer.position <= buffer.size) {
        file = encodePackedFile(std::span<const uint8_t>(buffer.data, buffer.position), keyIndex);
    }
    releasePackedBuffer(handle);
    return !file.empty() && path && writeFileAtomically(path, file);
}

int32_t openPackedFile(const char* path, int32_t keyIndex, int32_t fixedLeadIn, uint8_t marker,
                       int32_t skipCount, std::string* error) {
    if (!path) return fail(error, "no file name");
    // The slot check comes before the read, so a full table never costs reading the file.
    if (packedBufferTable.count >= kPackedBufferSlots) return fail(error, "all packed buffers are in use");
    std::vector<uint8_t> file;
    if (!readWholeFile(path, file, error)) return -1;
    return openPackedBytes(file, keyIndex, fixedLeadIn, marker, skipCount, error);
}

int32_t openPackedMemory(std::vector<uint8_t> block, uint32_t length, int32_t keyIndex, int32_t fixedLeadIn,
                         uint8_t marker, int32_t skipCount, std::string* error) {
    // Only the first length bytes of the block are unpacked; anything after them is ignored.
    if (length > block.size()) return fail(error, "received block shorter than its length");
    return openPackedBytes(std::span<const uint8_t>(block.data(), length), keyIndex, fixedLeadIn, marker,
                           skipCount, error);
}
