// Reads a mail server's replies from the input as the mail client would,
// cut where the input's first byte says: each reply's code is three
// characters, and the cut does not change what is read.

#include <string>
#include <vector>

#include "net/net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SmtpReplyReader whole, cut;
    const std::vector<std::string> once = whole.feed(text);
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size(); at += piece)
        for (const std::string& code : cut.feed(text.substr(at, piece))) pieces.push_back(code);
    if (once != pieces) __builtin_trap();
    for (const std::string& code : once)
        if (code.size() != 3) __builtin_trap();
    return 0;
}
