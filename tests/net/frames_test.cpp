// Frames of network play: big-endian integers, and reassembly from reads
// cut anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net.h"

namespace {

std::vector<uint8_t> payload(uint8_t id, std::size_t length) {
    std::vector<uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + 1);
    bytes[0] = id;
    return bytes;
}

TEST(Frames, IntegersAreBigEndianTwosComplement) {
    uint8_t bytes[4] = {};
    putBE32(bytes, 0x12345678);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(getInt32BE(bytes), 0x12345678);
    putBE32(bytes, -1000);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xff, 0xff, 0xfc, 0x18}));
    EXPECT_EQ(getInt32BE(bytes), -1000);
    EXPECT_EQ(encodeFrame(std::vector<uint8_t>{41, 'h', 0}), (std::vector<uint8_t>{0, 0, 0, 3, 41, 'h', 0}));
}

// Whole frames are handed on in order, however the reads cut them: two and
// a half frames in one read, a 3393-byte message in 1000-byte pieces, a
// prefix split over reads.
TEST(Frames, ReadsCutAnywhereGiveTheSameFrames) {
    const std::vector<std::vector<uint8_t>> sent = {payload(30, 3393), payload(41, 12), payload(39, 200),
                                                    payload(2, 1)};
    std::vector<uint8_t> stream;
    for (const auto& p : sent) {
        const std::vector<uint8_t> frame = encodeFrame(p);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(1000), stream.size()}) {
        FrameAssembler assembler;
        std::vector<std::vector<uint8_t>> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const std::size_t end = std::min(stream.size(), at + piece);
            ASSERT_TRUE(assembler.feed(std::span(stream).subspan(at, end - at),
                                       [&](std::vector<uint8_t> frame) { got.push_back(std::move(frame)); }));
        }
        EXPECT_EQ(got, sent) << "pieces of " << piece;
        EXPECT_FALSE(assembler.midFrame());
    }
}

// A length no message has is refused; the frames before it are whole.
TEST(Frames, AnImpossibleLengthIsRefused) {
    for (int32_t announced : {0, -5, kMessageBufferSize + 1}) {
        std::vector<uint8_t> stream = encodeFrame(payload(41, 5));
        uint8_t prefix[4];
        putBE32(prefix, announced);
        stream.insert(stream.end(), prefix, prefix + 4);
        stream.push_back(30);
        FrameAssembler assembler;
        int32_t frames = 0;
        std::string why;
        EXPECT_FALSE(assembler.feed(stream, [&](std::vector<uint8_t>) { ++frames; }, &why)) << announced;
        EXPECT_EQ(frames, 1);
        EXPECT_NE(why.find(std::to_string(announced)), std::string::npos);
    }
    // The largest allowed length is taken.
    FrameAssembler assembler;
    int32_t frames = 0;
    EXPECT_TRUE(assembler.feed(encodeFrame(payload(16, kMessageBufferSize)), [&](std::vector<uint8_t>) { ++frames; }));
    EXPECT_EQ(frames, 1);
}

// A handler that reads the connection again (a nested event pump) meets a
// clean state: the frame it was given is its own copy.
TEST(Frames, AHandlerFeedingTheAssemblerAgainFindsItClean) {
    FrameAssembler assembler;
    std::vector<std::vector<uint8_t>> got;
    const std::vector<uint8_t> second = encodeFrame(payload(33, 20));
    bool nested = false;
    FrameAssembler::Deliver deliver = [&](std::vector<uint8_t> frame) {
        got.push_back(frame);
        if (!nested) {
            nested = true;
            EXPECT_FALSE(assembler.midFrame());
            EXPECT_TRUE(assembler.feed(second, deliver));
        }
    };
    EXPECT_TRUE(assembler.feed(encodeFrame(payload(30, 50)), deliver));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], payload(30, 50));
    EXPECT_EQ(got[1], payload(33, 20));
}

}  // namespace
