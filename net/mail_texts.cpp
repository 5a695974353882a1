// The texts of e-mail play: turn-file names, the mail's date, id and
// encodings, and the mail server's replies.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "net/net.h"

namespace {

bool keptInName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 57 bytes make 19 groups of three, which encode to 76 characters: one full attachment line.
constexpr std::size_t kBase64LineBytes = 57;
// Quoted-printable lines may be at most 76 characters long, counting the "=" of a soft break.
constexpr std::size_t kQuotedPrintableLine = 76;

// A part of a message id: what a file name keeps, dots only where asked.
std::string idPart(const std::string& text, bool dots) {
    // Each character is replaced in a copy. With dots false, "turn.vzm" becomes "turn_vzm".
    std::string part = text;
    for (char& c : part)
        if (!keptInName(c) || (c == '.' && !dots)) c = '_';
    return part;
}

}  // namespace

std::string turnFileName(const std::string& address, int32_t turn, const std::string& phaseWord) {
    const std::size_t at = address.find('@');
    std::string name = at == std::string::npos ? address.substr(0, 4) : address.substr(0, at);
    for (char& c : name)
        if (!keptInName(c)) c = '_';
    char number[16];
    // "%03d" pads to at least three digits, so turn 7 gives "_007_". Sixteen bytes hold any
    // int32_t with both underscores.
    std::snprintf(number, sizeof number, "_%03d_", turn);
    return "eMail\\" + name + number + phaseWord + ".vzm";
}

std::string TurnFileNames::take(const std::string& name) {
    std::string given = name;
    const std::size_t dot = name.rfind(".vzm");
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    // A repeated "a.vzm" becomes "a_2.vzm", then "a_3.vzm". A name without ".vzm" keeps its whole
    // text as the stem, so its repeats gain ".vzm". Every name given is remembered in taken_.
    for (int32_t n = 2; std::find(taken_.begin(), taken_.end(), given) != taken_.end(); ++n)
        given = stem + "_" + std::to_string(n) + ".vzm";
    taken_.push_back(given);
    return given;
}

std::string encodeBase64(std::span<const uint8_t> bytes) {
    // Bytes past 57 are dropped, so the caller must cut the data into lines first.
    bytes = bytes.first(std::min(bytes.size(), kBase64LineBytes));
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        // Up to three bytes are packed into 24 bits, and missing bytes count as zero. A final
        // single byte yields two characters and "==", and a final pair yields three characters and
        // "=".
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
            // '\r' is dropped, so both CR LF and a bare LF end a line. line_ carries a partial
            // line over to the next feed.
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

std::string mailDate(int64_t seconds) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    // When the conversion fails, the zeroed tm gives "Sun, 00 Jan 1900 00:00:00". The "% 7" and "%
    // 12" keep the name lookups inside their tables.
    if (!gmtime_r(&time, &utc)) utc = std::tm{};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday % 7], utc.tm_mday,
                  kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string mailMessageId(int64_t seconds, const std::string& attachmentName, const std::string& sender) {
    const std::size_t at = sender.find('@');
    // The fallback domain is used when there is no "@" or when "@" is the last character.
    const std::string domain = at == std::string::npos || at + 1 == sender.size() ? "gorvantide" : sender.substr(at + 1);
    return "<" + std::to_string(seconds) + "." + idPart(attachmentName, false) + "@" + idPart(domain, true) + ">";
}

std::string encodeQuotedPrintable(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\r\n";
            column = 0;
            continue;
        }
        // A blank or tab at a line's end, or at the text's end, is encoded, so "a \n" becomes
        // "a=20\r\n".
        const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\n';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
        std::string coded = plain ? std::string(1, char(c)) : std::string{'=', kHex[c >> 4], kHex[c & 15]};
        // A soft break ("=" at the line's end) keeps every line within 76.
        const std::size_t room = lineEnds ? kQuotedPrintableLine : kQuotedPrintableLine - 1;
        if (column + coded.size() > room) {
            out += "=\r\n";
            column = 0;
        }
        out += coded;
        column += coded.size();
    }
    return out;
}
