/*
 * Encodes and decodes the fixed-width fields of outside data. ByteReader walks a span with a
 * cursor and checks each read through take before touching any byte, while ByteWriter only appends
 * to its vector. Multi-byte fields are little-endian, except be32, which both classes route
 * through the two big-endian helpers. Floats travel as the bit pattern of a 32-bit integer.
 */
#include "platform/bytes.h"

#include <bit>
#include <cstring>

// Byte i takes bits 31 to 24 first, so 0x01020304 becomes the bytes 01 02 03 04.
void putBE32(uint8_t* destination, int32_t value) {
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i) destination[i] = uint8_t(bits >> (24 - 8 * i));
}

int32_t getInt32BE(const uint8_t* source) {
    uint32_t bits = 0;
    // Each byte shifts the total left by eight, so 01 02 03 04 reads back as 0x01020304; the final
    // cast restores the negative values that putBE32 wrote.
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | source[i];
    return int32_t(bits);
}

// Checks without advancing; callers move position_ themselves after reading. Once failed_ is set,
// every later call fails, even one for zero bytes.
bool ByteReader::take(std::size_t count) {
    if (failed_ || count > remaining()) {
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return bytes_[position_++];
}

uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    // Low byte first: the bytes 34 12 give 0x1234.
    uint16_t value = static_cast<uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

int16_t ByteReader::i16() { return static_cast<int16_t>(u16()); }

uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    uint32_t value = 0;
    // Walks from the highest-addressed byte down, so 78 56 34 12 builds 0x12345678.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[position_ + i];
    position_ += 4;
    return value;
}

int32_t ByteReader::i32() { return static_cast<int32_t>(u32()); }

int32_t ByteReader::be32() {
    if (!take(4)) return 0;
    const int32_t value = getInt32BE(bytes_.data() + position_);
    position_ += 4;
    return value;
}

// A failed read yields the bits 0, which is 0.0f.
float ByteReader::f32() { return std::bit_cast<float>(u32()); }

void ByteReader::read(std::span<uint8_t> out) {
    // An empty span returns before take, so it cannot fail the reader.
    if (out.empty()) return;
    if (!take(out.size())) {
        // Zeroing keeps the rule that a failed read delivers zeros rather than leaving out as it
        // was.
        std::memset(out.data(), 0, out.size());
        return;
    }
    std::memcpy(out.data(), bytes_.data() + position_, out.size());
    position_ += out.size();
}

void ByteReader::read(char* out, std::size_t count) {
    read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(out), count));
}

void ByteReader::skip(std::size_t count) {
    // On failure position_ stays where it is; the failed flag alone records the overrun.
    if (take(count)) position_ += count;
}

void ByteWriter::u8(uint8_t value) { bytes_.push_back(value); }

void ByteWriter::u16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::i16(int16_t value) { u16(static_cast<uint16_t>(value)); }

void ByteWriter::u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::i32(int32_t value) { u32(static_cast<uint32_t>(value)); }

void ByteWriter::be32(int32_t value) {
    uint8_t bytes[4];
    // Shares putBE32 with the free codec, so writing and reading agree on byte order.
    putBE32(bytes, value);
    write(bytes);
}

void ByteWriter::f32(float value) { u32(std::bit_cast<uint32_t>(value)); }

void ByteWriter::write(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void ByteWriter::write(const char* bytes, std::size_t count) {
    write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes), count));
}
