/*
 * Keeps a fixed table of byte buffers addressed by handle; each buffer is allocated with a random
 * lead-in ahead of its contents and is read or written at one shared position. createPackedBuffer
 * fills the lead-in through fillLeadIn and leaves the position just past it. The write functions
 * copy bytes at the position and advance it, refusing any write that would pass the size. The read
 * functions take values through a ByteReader or by direct copy; a short read sets readFailed,
 * which no function here clears, and packedReadFailed reports it. findPayloadStart finds where the
 * payload begins in bytes laid out by fillLeadIn.
 */
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/random.h"

// The table starts with no buffers and a count of 0; handles are indices below that count.
PackedBufferTable packedBufferTable{{}, 0, -1};

namespace {

// The marker is searched for only this far into the contents.
constexpr uint32_t kMarkerSearchEnd = 1000;

// Every public function goes through this, so a handle that is negative or at or past the count is
// turned away before any slot is touched.
PackedBuffer* bufferOf(int32_t handle) {
    if (handle < 0 || handle >= packedBufferTable.count) return nullptr;
    return &packedBufferTable.buffers[handle];
}

// Guards against a position set past the size through direct field access.
uint32_t remaining(const PackedBuffer& buffer) {
    return buffer.position < buffer.size ? buffer.size - buffer.position : 0;
}

// A reader over the bytes from the position on.
ByteReader readerAt(const PackedBuffer& buffer) {
    // The position is clamped to the size so that data + at never points past the allocation.
    const uint32_t at = std::min(buffer.position, buffer.size);
    return ByteReader(std::span<const uint8_t>(buffer.data + at, remaining(buffer)));
}

// Takes over the reader's progress, or marks the buffer failed and leaves its
// position when the reader ran short.
bool finishRead(PackedBuffer& buffer, const ByteReader& reader) {
    if (!reader.ok()) {
        buffer.readFailed = true;
        return false;
    }
    // The reader's position counts from the span's start, which is the buffer's position, so
    // adding it moves the buffer on by exactly the bytes taken.
    buffer.position += static_cast<uint32_t>(reader.position());
    return true;
}

bool writeBytes(int32_t handle, const uint8_t* bytes, std::size_t count) {
    PackedBuffer* buffer = bufferOf(handle);
    // A write that does not fit entirely is refused whole: no byte is copied and the position
    // stays where it was.
    if (!buffer || count > remaining(*buffer)) return false;
    if (count > 0) std::memcpy(buffer->data + buffer->position, bytes, count);
    buffer->position += static_cast<uint32_t>(count);
    return true;
}

}  // namespace

int32_t fillLeadIn(std::span<uint8_t> block, int32_t fixedLeadIn, int32_t randomLeadIn, uint8_t marker,
                   int32_t skipCount) {
    // randomLeadIn must be at least 1 because it is the divisor of the random count below.
    if (fixedLeadIn < 0 || randomLeadIn < 1 || skipCount < 0) return -1;
    // The longest lead-in: the fixed bytes, R - 1 random bytes, the marker and the skip bytes.
    const int64_t longest = int64_t{fixedLeadIn} + randomLeadIn + skipCount;
    // Checking the longest case first means none of the writes below can run past the block.
    if (longest > static_cast<int64_t>(block.size())) return -1;

    std::size_t at = 0;
    // The fixed bytes are not kept from matching the marker, so a search that must find this
    // marker starts at fixedLeadIn.
    for (int32_t i = 0; i < fixedLeadIn; ++i) block[at++] = static_cast<uint8_t>(gameRand());
    const int32_t randomCount = gameRand() % randomLeadIn;
    for (int32_t i = 0; i < randomCount; ++i) {
        uint8_t byte;
        do {
            byte = static_cast<uint8_t>(gameRand());
        } while (byte == marker);
        block[at++] = byte;
    }
    block[at++] = marker;
    for (int32_t i = 0; i < skipCount; ++i) block[at++] = static_cast<uint8_t>(gameRand());
    // The returned index is the first byte after the skip bytes, where the payload starts.
    return static_cast<int32_t>(at);
}

int32_t findPayloadStart(std::span<const uint8_t> data, int32_t start, uint8_t marker, int32_t skipCount) {
    if (start < 0 || skipCount < 0) return -1;
    // Only the first kMarkerSearchEnd bytes are searched, so a lead-in whose marker lies further
    // in is not found.
    const std::size_t end = std::min<std::size_t>(data.size(), kMarkerSearchEnd);
    for (std::size_t i = static_cast<std::size_t>(start); i < end; ++i) {
        if (data[i] != marker) continue;
        // With the marker at 5 and skipCount 2, the payload starts at 8.
        const std::size_t payloadStart = i + 1 + static_cast<std::size_t>(skipCount);
        // The first marker found decides the result; a payload start past the data gives -1 rather
        // than a later marker.
        return payloadStart <= data.size() ? static_cast<int32_t>(payloadStart) : -1;
    }
    return -1;
}

int32_t createPackedBuffer(int32_t size, int32_t fixedLeadIn, int32_t randomLeadIn, uint8_t marker,
                           int32_t skipCount) {
    if (packedBufferTable.count >= kPackedBufferSlots || size <= 0) return -1;
    // The same bound fillLeadIn checks, tested before any memory is allocated.
    if (int64_t{fixedLeadIn} + randomLeadIn + skipCount > size) return -1;
    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (!data) return -1;
    const int32_t payloadStart =
        fillLeadIn(std::span<uint8_t>(data, static_cast<std::size_t>(size)), fixedLeadIn, randomLeadIn, marker,
                   skipCount);
    if (payloadStart < 0) {
        std::free(data);
        return -1;
    }
    // Handles are handed out in order, so a new buffer always takes the slot just after the last
    // one in use.
    const int32_t handle = packedBufferTable.count++;
    packedBufferTable.buffers[handle] =
        PackedBuffer{data, static_cast<uint32_t>(payloadStart), static_cast<uint32_t>(size), false};
    return handle;
}

void releasePackedBuffer(int32_t handle) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return;
    std::free(buffer->data);
    PackedBuffer* slots = packedBufferTable.buffers;
    // Later slots move down by one to keep the table dense, so every buffer after the released one
    // is now reached by a handle one lower.
    std::move(slots + handle + 1, slots + packedBufferTable.count, slots + handle);
    --packedBufferTable.count;
    // The freed last slot is cleared so that it holds no pointer to memory already in use
    // elsewhere.
    slots[packedBufferTable.count] = PackedBuffer{nullptr, 0, 0, false};
}

bool writePackedU8(int32_t handle, uint8_t value) { return writeBytes(handle, &value, 1); }

bool writePackedU16(int32_t handle, uint16_t value) {
    // The bytes are stored low byte first, whatever the host's byte order.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return writeBytes(handle, bytes, sizeof bytes);
}

bool writePackedU32(int32_t handle, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return writeBytes(handle, bytes, sizeof bytes);
}

bool writePackedBlock(int32_t handle, const void* source, std::size_t count) {
    if (!source && count > 0) return false;
    return writeBytes(handle, static_cast<const uint8_t*>(source), count);
}

bool writePackedLine(int32_t handle, const char* text) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer || !text) return false;
    const std::size_t length = std::strlen(text);
    // The test is >= because the line needs one more byte for its line feed; text and line feed
    // are then written together or not at all.
    if (length >= remaining(*buffer)) return false;
    writeBytes(handle, reinterpret_cast<const uint8_t*>(text), length);
    return writePackedU8(handle, '\n');
}

uint8_t readPackedU8(int32_t handle) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return 0;
    ByteReader reader = readerAt(*buffer);
    const uint8_t value = reader.u8();
    // A failed read gives 0, which a stored 0 also gives; only packedReadFailed tells the two
    // apart.
    return finishRead(*buffer, reader) ? value : 0;
}

uint16_t readPackedU16(int32_t handle) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return 0;
    ByteReader reader = readerAt(*buffer);
    const uint16_t value = reader.u16();
    return finishRead(*buffer, reader) ? value : 0;
}

uint32_t readPackedU32(int32_t handle) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return 0;
    ByteReader reader = readerAt(*buffer);
    const uint32_t value = reader.u32();
    return finishRead(*buffer, reader) ? value : 0;
}

bool readPackedBlock(int32_t handle, void* destination, std::size_t count) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return false;
    // A null destination with a nonzero count is counted as a failed read, just as running short
    // is.
    if (count > remaining(*buffer) || (!destination && count > 0)) {
        buffer->readFailed = true;
        return false;
    }
    if (count > 0) std::memcpy(destination, buffer->data + buffer->position, count);
    buffer->position += static_cast<uint32_t>(count);
    return true;
}

bool readWholePackedLine(int32_t handle, std::string& line) {
    line.clear();
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return false;
    if (buffer->position >= buffer->size) {
        buffer->readFailed = true;
        return false;
    }
    // Only this line is looked at: a file of many short lines reads in
    // linear time.
    const uint8_t* begin = buffer->data + buffer->position;
    const uint8_t* end = buffer->data + buffer->size;
    const uint8_t* lineFeed = std::find(begin, end, uint8_t{'\n'});
    // The text ends at a zero byte inside the line, as a C string does.
    line.assign(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(std::find(begin, lineFeed, uint8_t{0})));
    // A last line without a line feed is still handed back in line, but the call fails and the
    // position moves to the end.
    if (lineFeed == end) {
        buffer->position = buffer->size;
        buffer->readFailed = true;
        return false;
    }
    buffer->position += static_cast<uint32_t>(lineFeed - begin + 1);
    return true;
}

bool readPackedLine(int32_t handle, char* destination, std::size_t destinationSize) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer || !destination || destinationSize == 0) {
        if (buffer) buffer->readFailed = true;
        return false;
    }
    destination[0] = '\0';
    if (buffer->position >= buffer->size) {
        buffer->readFailed = true;
        return false;
    }
    const uint8_t* begin = buffer->data + buffer->position;
    const uint8_t* end = buffer->data + buffer->size;
    const uint8_t* lineFeed = std::find(begin, end, uint8_t{'\n'});
    const std::size_t lineLength = static_cast<std::size_t>(lineFeed - begin);
    // One byte of the destination is kept for the terminating zero, so a line longer than
    // destinationSize - 1 is cut.
    const std::size_t copied = std::min(lineLength, destinationSize - 1);
    std::memcpy(destination, begin, copied);
    destination[copied] = '\0';

    if (lineFeed == end) {
        buffer->position = buffer->size;
        buffer->readFailed = true;
        return false;
    }
    buffer->position += static_cast<uint32_t>(lineLength + 1);
    // A cut line still moves the position past its line feed, so the next read starts on the
    // following line even though this one reports failure.
    if (copied < lineLength) {
        buffer->readFailed = true;
        return false;
    }
    return true;
}

bool skipPacked(int32_t handle, int32_t n) {
    PackedBuffer* buffer = bufferOf(handle);
    if (!buffer) return false;
    const int64_t target = int64_t{buffer->position} + n;
    if (target < 0 || target > int64_t{buffer->size}) {
        // For example, position 10, size 20 and n -15 give a target of -5: the position is clamped
        // to 0 and the skip fails.
        buffer->position = target < 0 ? 0 : buffer->size;
        buffer->readFailed = true;
        return false;
    }
    buffer->position = static_cast<uint32_t>(target);
    return true;
}

bool packedReadFailed(int32_t handle) {
    const PackedBuffer* buffer = bufferOf(handle);
    // An invalid handle counts as failed, so a caller testing this after a run of reads also
    // catches a bad handle.
    return !buffer || buffer->readFailed;
}

uint32_t packBufferPos(int32_t handle) {
    const PackedBuffer* buffer = bufferOf(handle);
    return buffer ? buffer->position : 0;
}

uint8_t* packedBufferPointer(int32_t handle) {
    PackedBuffer* buffer = bufferOf(handle);
    // A position equal to the size gives the end pointer, past which nothing may be read or
    // written.
    if (!buffer || buffer->position > buffer->size) return nullptr;
    return buffer->data + buffer->position;
}
