#pragma once
// Network play's frames: a four-byte big-endian length, then the payload
// whose first byte is the message id. Integers inside payloads are
// big-endian too.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The largest payload a frame may announce: the size of the receive buffer.
constexpr int32_t kMessageBufferSize = 6000;

void putBE32(uint8_t* destination, int32_t value);
int32_t getInt32BE(const uint8_t* source);

// The bytes that go onto the connection for one payload.
std::vector<uint8_t> encodeFrame(std::span<const uint8_t> payload);

// Collects one connection's frames from the bytes it reads, however they are
// cut: a length prefix split over reads as well. Every whole frame is copied
// out, and the state reset, before it is handed on, so a handler that reads
// the connection again finds a clean state. A length outside 1 to 6000 is
// refused: the connection is not to be trusted further.
class FrameAssembler {
public:
    // Payload of one whole frame.
    using Deliver = std::function<void(std::vector<uint8_t> payload)>;
    // False, with the reason, when the bytes announce a refused length; the
    // frames before it have been handed on.
    bool feed(std::span<const uint8_t> bytes, const Deliver& deliver, std::string* why = nullptr);
    // Bytes of a frame begun but not whole.
    bool midFrame() const { return prefixFill_ > 0 || length_ > 0; }

private:
    uint8_t prefix_[4] = {};
    int32_t prefixFill_ = 0;
    int32_t length_ = 0;   // the frame being collected; 0 between frames
    std::vector<uint8_t> payload_;
};
