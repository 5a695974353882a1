// Frames of network play, and their reassembly from what a connection reads.

#include <algorithm>
#include <cstdio>

#include "net/net.h"

std::vector<uint8_t> encodeFrame(std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame(4 + payload.size());
    putBE32(frame.data(), int32_t(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    return frame;
}

// Feeding may split frames anywhere, so state carries across calls: prefixFill_ counts the prefix
// bytes gathered in prefix_, and a nonzero length_ means a payload of that size is being
// collected. Each finished payload goes to deliver, in order, possibly several per call. Returns
// true once all bytes are used, even mid-frame, and false with a reason when a prefix announces a
// rejected length.
bool FrameAssembler::feed(std::span<const uint8_t> bytes, const Deliver& deliver, std::string* why) {
    while (!bytes.empty()) {
        if (length_ == 0) {
            const std::size_t take = std::min<std::size_t>(bytes.size(), std::size_t(4 - prefixFill_));
            std::copy_n(bytes.begin(), take, prefix_ + prefixFill_);
            prefixFill_ += int32_t(take);
            bytes = bytes.subspan(take);
            // A partial prefix stays in prefix_ and is completed by the next call.
            if (prefixFill_ < 4) return true;
            const int32_t announced = getInt32BE(prefix_);
            prefixFill_ = 0;
            // Zero is refused because length_ == 0 is what marks "reading a prefix"; a zero-length
            // frame could not be told apart from it.
            if (announced < 1 || announced > kMessageBufferSize) {
                if (why) *why = "Laenge " + std::to_string(announced) + " abgelehnt";
                return false;
            }
            length_ = announced;
            payload_.clear();
            payload_.reserve(std::size_t(announced));
        }
        // Only what this frame still lacks is taken; any bytes past it stay in the span for the
        // next frame's prefix on the next pass.
        const std::size_t take = std::min<std::size_t>(bytes.size(), std::size_t(length_) - payload_.size());
        payload_.insert(payload_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
        bytes = bytes.subspan(take);
        if (payload_.size() < std::size_t(length_)) return true;
        std::vector<uint8_t> whole;
        // The swap hands the payload over and leaves payload_ empty, and length_ is reset before
        // deliver, so the assembler already awaits the next prefix when deliver runs.
        whole.swap(payload_);
        length_ = 0;
        deliver(std::move(whole));
    }
    return true;
}

void appendText(std::vector<uint8_t>& payload, std::string_view text) {
    // Cut to kMessageTextSize - 1 bytes so that, with its NUL, the text passes the limit
    // readMessageTexts enforces.
    text = text.substr(0, std::min<std::size_t>(text.size(), kMessageTextSize - 1));
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
}

std::vector<uint8_t> textMessage(uint8_t id, std::string_view text) {
    std::vector<uint8_t> payload{id};
    appendText(payload, text);
    return payload;
}

// Reads count NUL-ended texts from at, advancing at past each NUL, so at also advances for texts
// read before a failure. False when at runs past the payload, a NUL is missing, or a text has
// kMessageTextSize bytes or more before its NUL.
bool readMessageTexts(std::span<const uint8_t> payload, std::size_t& at, int32_t count,
                      std::vector<std::string>* texts, bool* tooLong) {
    if (tooLong) *tooLong = false;
    for (int32_t i = 0; i < count; ++i) {
        if (at >= payload.size()) return false;
        const auto begin = payload.begin() + std::ptrdiff_t(at);
        const auto end = std::find(begin, payload.end(), uint8_t(0));
        if (end == payload.end() || end - begin >= kMessageTextSize) {
            // Measured to the payload's end, so an unterminated run of at least kMessageTextSize
            // bytes also counts as too long.
            if (tooLong) *tooLong = payload.end() - begin >= kMessageTextSize;
            return false;
        }
        if (texts) texts->emplace_back(begin, end);
        at += std::size_t(end - begin) + 1;
    }
    return true;
}
