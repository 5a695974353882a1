// The texts of e-mail play: turn-file names, the attachment's base64 lines
// and the mail server's replies.

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "net/net.h"

namespace {

bool keptInName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBase64LineBytes = 57;

}  // namespace

std::string turnFileName(const std::string& address, int32_t turn, const std::string& phaseWord) {
    const std::size_t at = address.find('@');
    std::string name = at == std::string::npos ? address.substr(0, 4) : address.substr(0, at);
    for (char& c : name)
        if (!keptInName(c)) c = '_';
    char number[16];
    std::snprintf(number, sizeof number, "_%03d_", turn);
    return "eMail\\" + name + number + phaseWord + ".vzm";
}

std::string TurnFileNames::take(const std::string& name) {
    std::string given = name;
    const std::size_t dot = name.rfind(".vzm");
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    for (int32_t n = 2; std::find(taken_.begin(), taken_.end(), given) != taken_.end(); ++n)
        given = stem + "_" + std::to_string(n) + ".vzm";
    taken_.push_back(given);
    return given;
}

std::string encodeBase64(std::span<const uint8_t> bytes) {
    bytes = bytes.first(std::min(bytes.size(), kBase64LineBytes));
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (left > 2 ? uint32_t(bytes[i + 2]) : 0);
        line += kBase64[(group >> 18) & 63];
        line += kBase64[(group >> 12) & 63];
        line += left > 1 ? kBase64[(group >> 6) & 63] : '=';
        line += left > 2 ? kBase64[group & 63] : '=';
    }
    return line;
}

std::vector<std::string> SmtpReplyReader::feed(std::string_view bytes) {
    std::vector<std::string> codes;
    for (const char c : bytes) {
        if (c != '\n') {
            if (c != '\r') line_ += c;
            continue;
        }
        // "ddd-" continues the reply; "ddd " or a bare code ends it.
        const bool ends = line_.size() >= 3 && (line_.size() == 3 || line_[3] != '-');
        if (ends) codes.push_back(line_.substr(0, 3));
        line_.clear();
    }
    return codes;
}
