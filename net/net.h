#pragma once
// Network play's frames: a four-byte big-endian length, then the payload
// whose first byte is the message id. Integers inside payloads are
// big-endian too.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

// ---- E-mail turn files and the mail client's texts ----

// The turn file's path for a recipient: "eMail\" + the address up to its
// "@" (its first four characters without one) + "_" + the turn as three
// digits + "_" + the phase word + ".vzm". Characters other than letters,
// digits, '.', '_' and '-' become '_', so no address leads out of the eMail
// folder.
std::string turnFileName(const std::string& address, int32_t turn, const std::string& phaseWord);

// Names handed out in one game run: a name given before gets "_2", "_3",
// ... before its ".vzm", so no turn file of the run overwrites another.
class TurnFileNames {
public:
    std::string take(const std::string& name);

private:
    std::vector<std::string> taken_;
};

// One line of the attachment: up to 57 bytes in the standard base64
// alphabet, padded with "=" (76 characters for a full line).
std::string encodeBase64(std::span<const uint8_t> bytes);

// The mail server's replies from what the socket reads, however it is cut:
// a reply is complete with its line "ddd " (after any "ddd-" lines), and its
// code is the one acted on.
class SmtpReplyReader {
public:
    // The codes of the replies made whole by these bytes, in order.
    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string line_;
};
