// Payloads of network messages put together by the tests: big-endian words
// and runs of bytes joined in order.

#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "net/net.h"

using Bytes = std::vector<uint8_t>;

inline Bytes be(int32_t value) {
    uint8_t bytes[4];
    putBE32(bytes, value);
    return {bytes, bytes + 4};
}

inline Bytes bytesOf(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
