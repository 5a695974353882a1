#pragma once
// Bytes that come from or go to files and peers pass through these two
// classes, field by field and little-endian, so that no struct is ever copied
// to or from outside bytes as a block. Network play's words are big-endian:
// the two functions below are their one codec.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A 32-bit word in network order, most significant byte first.
void putBE32(uint8_t* destination, int32_t value);
int32_t getInt32BE(const uint8_t* source);

// Reads from a fixed span. A read past the end fails the reader for good:
// that read and every later one deliver zeros, and ok() stays false, so a
// parser may read a whole record and check once at the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t u8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    float f32();
    // Network order: most significant byte first.
    int32_t be32();
    // Fills out completely, or with zeros when fewer bytes remain.
    void read(std::span<uint8_t> out);
    void read(char* out, std::size_t count);
    void skip(std::size_t count);

    bool ok() const { return !failed_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    bool take(std::size_t count);

    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Appends to a growing block.
class ByteWriter {
public:
    void u8(uint8_t value);
    void i16(int16_t value);
    void u16(uint16_t value);
    void i32(int32_t value);
    void u32(uint32_t value);
    void f32(float value);
    void be32(int32_t value);
    void write(std::span<const uint8_t> bytes);
    void write(const char* bytes, std::size_t count);

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
