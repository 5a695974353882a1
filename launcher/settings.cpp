// Settings.Dat: the launcher's switches, values and control states as raw
// little-endian fields in a fixed order, without header or version.

#include <algorithm>

#include "launcher/launcher.h"
#include "platform/bytes.h"
#include "platform/files.h"

namespace {

// A stored text: its length, then its characters. A negative length or one
// that runs past the end makes the file short here; a longer text than the
// game keeps is cut to its first characters.
bool readText(ByteReader& in, std::string& text) {
    const int32_t length = in.i32();
    if (!in.ok() || length < 0 || std::size_t(length) > in.remaining()) return false;
    const std::size_t kept = std::min<std::size_t>(std::size_t(length), kSettingsTextMax);
    text.assign(kept, '\0');
    in.read(text.data(), kept);
    in.skip(std::size_t(length) - kept);
    // A terminator inside the characters ends the text, as the game reads it.
    text.resize(std::min(text.size(), text.find('\0')));
    return in.ok();
}

void writeText(ByteWriter& out, const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), kSettingsTextMax);
    out.i32(int32_t(length));
    out.write(text.data(), length);
}

}  // namespace

SettingsFile readSettingsFile(std::span<const uint8_t> bytes) {
    SettingsFile file;
    file.fieldsRead = 0;
    ByteReader in(bytes);
    // Each field counts once it was read whole; the first short one ends
    // the reading, and it and the fields after it keep their values.
    bool going = true;
    auto field = [&](auto read) {
        going = going && read();
        if (going) ++file.fieldsRead;
    };
    auto number = [&](int32_t& target) {
        field([&] {
            const int32_t value = in.i32();
            if (in.ok()) target = value;
            return in.ok();
        });
    };
    auto text = [&](std::string& target) {
        field([&] {
            std::string value;
            if (!readText(in, value)) return false;
            target = value;
            return true;
        });
    };
    field([&] {
        uint8_t flags[kOptionFlagCount];
        in.read(std::span<uint8_t>(flags));
        if (in.ok()) std::copy(std::begin(flags), std::end(flags), file.optionFlags);
        return in.ok();
    });
    number(file.viewDistance);
    number(file.nrSnowFlakes);
    text(file.smtpServer);
    text(file.musicFolder);
    number(file.language);
    number(file.resolutionItem);
    number(file.colourDepthItem);
    number(file.depthBufferItem);
    number(file.windowed);
    text(file.currentMapFile);
    return file;
}

std::vector<uint8_t> writeSettingsFile(const SettingsFile& file) {
    ByteWriter out;
    out.write(std::span<const uint8_t>(file.optionFlags));
    out.i32(file.viewDistance);
    out.i32(file.nrSnowFlakes);
    writeText(out, file.smtpServer);
    writeText(out, file.musicFolder);
    out.i32(file.language);
    out.i32(file.resolutionItem);
    out.i32(file.colourDepthItem);
    out.i32(file.depthBufferItem);
    out.i32(file.windowed);
    writeText(out, file.currentMapFile);
    return out.bytes();
}

bool saveSettingsFile(const SettingsFile& file) {
    return writeFileAtomically(kSettingsFileName, writeSettingsFile(file));
}

bool loadSettingsFile(SettingsFile& file) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(kSettingsFileName, bytes)) return false;
    file = readSettingsFile(bytes);
    return true;
}
