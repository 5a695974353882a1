// The import commands of the "Objekttexturen" tab: one picture with its alpha
// map or with one constant alpha, a whole folder of pictures, and retyping an
// entry in place (which is how a font, imported as type 0, becomes type 6).

#include "vedozerev/vedozerev.h"
#include "vedozerev/bmp_support.h"

#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"

#include <charconv>
#include <filesystem>

namespace {

// Each picture's log gets this line plus the file name; the OK or Fehler line follows only if the
// bitmap loaded.
const char* const kLogProcessing = "bearbeite ";
const char* const kLogStored = "OK\n";
const char* const kLogNotStored = "Fehler!!!\n";

// The shown type must lie between textureTypeUnit and textureTypeAll.
bool shownTypeValid(int32_t shownType) { return shownType >= textureTypeUnit && shownType <= textureTypeAll; }

bool storePayload(const std::vector<uint8_t>& payload, const char* sourcePath, int32_t shownType) {
    // The shown type is mapped through storedTextureType, so a font is stored with the unit type.
    return appendArchiveEntry(kTextureArchive, payload, sourcePath, storedTextureType(shownType));
}

bool confirmAndRescan() {
    showMessageBox(kEditorCaption, kConfirmation);
    rescanTextureArchive();
    return true;
}

}  // namespace

// Surrounding bytes up to space are trimmed, and one '+' is dropped when a digit follows, since
// from_chars rejects it. The whole rest must be a decimal integer, which is then clamped. For
// example, " +40 " gives 40, "-5" gives 0, "300" gives 255, and "", "abc" or an overflowing number
// give 255.
int32_t parseConstantAlpha(std::string_view text) {
    constexpr int32_t kNoNumber = 255;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return kNoNumber;
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

int32_t storedTextureType(int32_t shownType) {
    return shownType == textureTypeFont ? textureTypeUnit : shownType;
}

bool importTextureWithAlphaMap(const char* sourcePath, int32_t shownType) {
    std::vector<uint8_t> payload;
    // The payload comes from the bitmaps already loaded into the editor's state; only the path
    // used for the entry name is passed in.
    if (!shownTypeValid(shownType) || !buildTexturePayloadWithAlphaMap(payload)) return false;
    // The confirmation and rescan happen only after the entry was appended.
    return storePayload(payload, sourcePath, shownType) && confirmAndRescan();
}

bool importTextureWithoutAlphaMap(const char* sourcePath, int32_t shownType, std::string_view alphaText) {
    std::vector<uint8_t> payload;
    if (!shownTypeValid(shownType) ||
        !buildTexturePayload(static_cast<uint8_t>(parseConstantAlpha(alphaText)), payload))
        return false;
    return storePayload(payload, sourcePath, shownType) && confirmAndRescan();
}

int32_t importTextureDirectory(const std::string& folder, int32_t shownType, std::string_view alphaText) {
    clearLog(folder);
    if (!shownTypeValid(shownType)) return 0;
    // Each picture's outcome goes into the log, not into a box of its own.
    struct Quiet {
        // The no-op handler is in force for the whole loop, and the destructor restores the
        // previous handler on every way out of this function.
        MessageBoxHandler loud = setMessageBoxHandler([](const std::string&, const std::string&) {});
        ~Quiet() { setMessageBoxHandler(loud); }
    } quiet;
    // The alpha text is parsed once and used for every picture.
    const uint8_t alpha = static_cast<uint8_t>(parseConstantAlpha(alphaText));
    int32_t stored = 0;
    for (const std::filesystem::path& file : bmpFilesIn(folder)) {
        appendLogLine((kLogProcessing + file.filename().string() + "\n").c_str(), folder);
        const std::string path = file.string();
        // A picture that fails to load gets no result line and is not counted.
        if (!loadBitmapFile(path.c_str(), false, shownType)) continue;
        std::vector<uint8_t> payload;
        const bool ok = buildTexturePayload(alpha, payload) && storePayload(payload, path.c_str(), shownType);
        appendLogLine(ok ? kLogStored : kLogNotStored, folder);
        if (ok) ++stored;
    }
    // The archive is rescanned once, even when nothing was stored.
    rescanTextureArchive();
    return stored;
}

bool retypeTexture(int32_t directoryIndex, int32_t type) {
    ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    // Retyping allows textureTypeUnit up to textureTypeFont.
    if (directoryIndex < 0 || directoryIndex >= directory.count || type < textureTypeUnit || type > textureTypeFont)
        return false;
    if (!retypeArchiveEntry(kTextureArchive, directory.records[directoryIndex], type)) return false;
    // The cached kind is updated only after the archive entry was retyped, so the list shows the
    // new type without a rescan.
    directory.kinds[directoryIndex] = type;
    return true;
}
