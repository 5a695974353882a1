// Pictures into DATA\Textures.dat through the resource editor's BMP import:
// a 24-bit colour BMP (8-bit grey for unit pictures) and, where the picture
// is not opaque everywhere, an 8-bit alpha BMP of the same size.

#include "content/tool/texture_content.h"

#include <QFontDatabase>
#include <QStringList>

#include <system_error>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "vedozerev/vedozerev.h"

namespace {

// Joined directly to the file name in loadDejaVuFont, so it must end with a slash.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
// The 14-byte file header and the 40-byte info header; together with the palette they give the
// offset of the pixel data.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// 256 palette entries of four bytes each: blue, green, red and a zero byte.
constexpr uint32_t kGreyPaletteSize = 256 * 4;

// A BMP of bottom-up rows, each padded to 4 bytes: 24-bit ones through the
// editor's writer; 8-bit files carry a grey palette so that other programs
// show them as the editor reads them.
std::vector<uint8_t> bmpFile(int width, int height, int bitsPerPixel, const std::vector<uint8_t>& topDownRows) {
    // For 24 bits this only reverses the row order and hands the rows to bmpFileBytes. topDownRows
    // must hold exactly width * 3 bytes per row, with no padding.
    if (bitsPerPixel == 24) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        std::vector<uint8_t> bottomUp;
        bottomUp.reserve(topDownRows.size());
        for (int row = height - 1; row >= 0; --row) {
            const auto first = topDownRows.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
            bottomUp.insert(bottomUp.end(), first, first + static_cast<std::ptrdiff_t>(rowBytes));
        }
        return bmpFileBytes(width, height, bottomUp);
    }
    // Only depths other than 24 reach this point. importPicture passes only 8 or 24, so from there
    // this point always writes an 8-bit file with a palette.
    const uint32_t bytesPerPixel = static_cast<uint32_t>(bitsPerPixel / 8);
    const uint32_t rowBytes = static_cast<uint32_t>(width) * bytesPerPixel;
    // Rounds each row up to a multiple of four bytes. At 8 bits a width of 5 gives rowBytes 5 and
    // stride 8, so three zero bytes follow each row in the loop below.
    const uint32_t stride = (rowBytes + 3) / 4 * 4;
    const uint32_t paletteSize = bitsPerPixel == 8 ? kGreyPaletteSize : 0;
    const uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + paletteSize;
    const uint32_t dataSize = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(dataOffset + dataSize);
    out.push_back('B');
    out.push_back('M');
    // The whole file size: headers, palette and padded rows. A 64 x 64 alpha map gives 14 + 40 +
    // 1024 + 4096 = 5174.
    putU32(out, dataOffset + dataSize);
    putU32(out, 0);
    putU32(out, dataOffset);
    putU32(out, kInfoHeaderSize);
    putU32(out, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up. That is why both row loops start at
    // height - 1.
    putU32(out, static_cast<uint32_t>(height));
    putU16(out, 1);
    putU16(out, static_cast<uint32_t>(bitsPerPixel));
    putU32(out, 0);  // uncompressed
    putU32(out, dataSize);
    putU32(out, 2835);  // 72 dots per inch
    putU32(out, 2835);
    // Colours used: all 256 when the grey palette is present, and 0 for no palette.
    putU32(out, paletteSize ? 256 : 0);
    putU32(out, 0);
    // Entry i holds grey i in each of blue, green and red, so a pixel byte of 128 shows as mid
    // grey.
    for (uint32_t grey = 0; grey < paletteSize / 4; ++grey) {
        for (int channel = 0; channel < 3; ++channel) out.push_back(static_cast<uint8_t>(grey));
        out.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row) {
        // Each row is taken from its top-down position, then padded to the stride with zeros.
        const auto first = topDownRows.begin() + static_cast<std::ptrdiff_t>(row) * rowBytes;
        out.insert(out.end(), first, first + rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return out;
}

bool writeBmp(const std::filesystem::path& path, int width, int height, int bitsPerPixel,
              const std::vector<uint8_t>& topDownRows) {
    const std::vector<uint8_t> bytes = bmpFile(width, height, bitsPerPixel, topDownRows);
    // If the write fails, the path is reported through contentError and false is returned, so
    // importPicture stops before the editor loads anything.
    if (writeFileAtomically(path.string(), bytes)) return true;
    contentError("cannot write " + path.string());
    return false;
}

// The texture directory index of the newest entry of this kind and name.
int32_t lastTextureEntry(int32_t kind, const std::string& name) {
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    // Searches from the end, so among duplicate names the entry added last wins. Returns -1 when
    // no entry matches both kind and name.
    for (int32_t index = directory.count - 1; index >= 0; --index)
        if (directory.kinds[index] == kind && name == directory.names[index]) return index;
    return -1;
}

}  // namespace

bool makeScratchFolder(const ContentBuild& build, const char* topic, std::filesystem::path& folder) {
    // The scratch folder sits beside the game directory under content_scratch/topic.
    folder = build.gameDir.parent_path() / "content_scratch" / topic;
    std::error_code error;
    // Whatever an earlier run left in the folder is removed first, so no old file gets imported.
    std::filesystem::remove_all(folder, error);
    // The same error_code is passed again. The standard calls clear it on success, so only a
    // failure to create the folder reaches the check below.
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    contentError("cannot make " + folder.string() + ": " + error.message());
    return false;
}

EditorConfirmationsMuted::EditorConfirmationsMuted() {
    // For this object's lifetime, message boxes showing kConfirmation are swallowed and every
    // other message becomes a content error. The replaced handler is kept in previous for the
    // destructor.
    previous = setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        if (text != kConfirmation) contentError(caption + ": " + text);
    });
}

// Puts back the handler that was active at construction. Nested instances therefore have to end in
// reverse order, as scoped objects do.
EditorConfirmationsMuted::~EditorConfirmationsMuted() { setMessageBoxHandler(previous); }

bool importPicture(const std::filesystem::path& scratch, const QImage& picture, const std::string& name,
                   int32_t kind) {
    // After conversion every pixel reads as ARGB, whatever the source format. A picture without
    // alpha reads 255 everywhere and so counts as opaque.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    std::vector<uint8_t> colour;
    std::vector<uint8_t> alpha;
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Unit pictures keep one byte per pixel, taken from red, to match the 8-bit grey file.
            // Other kinds push blue, green, red, the byte order of a 24-bit BMP row.
            if (kind == textureTypeUnitPicture) {
                colour.push_back(static_cast<uint8_t>(qRed(pixel)));
            } else {
                colour.push_back(static_cast<uint8_t>(qBlue(pixel)));
                colour.push_back(static_cast<uint8_t>(qGreen(pixel)));
                colour.push_back(static_cast<uint8_t>(qRed(pixel)));
            }
            alpha.push_back(static_cast<uint8_t>(qAlpha(pixel)));
            // A single pixel below 255 is enough to make the picture non-opaque.
            opaque = opaque && qAlpha(pixel) == 255;
        }
    }
    // Unit pictures and fonts are read without their alpha.
    const bool withAlphaMap = !opaque && kind != textureTypeUnitPicture && kind != textureTypeFont;
    const std::filesystem::path colourPath = scratch / (name + ".bmp");
    const std::filesystem::path alphaPath = scratch / (name + ".alpha.bmp");
    // Unit pictures are written at 8 bits from their one-byte-per-pixel buffer; every other kind
    // is written at 24 bits.
    if (!writeBmp(colourPath, width, height, kind == textureTypeUnitPicture ? 8 : 24, colour)) return false;
    if (withAlphaMap && !writeBmp(alphaPath, width, height, 8, alpha)) return false;

    const std::string colourFile = colourPath.string();
    // Each editor step runs only if the step before it succeeded. The colour file is loaded first,
    // then either the alpha file and the import with alpha, or the import without an alpha map.
    bool stored = loadBitmapFile(colourFile.c_str(), false, kind);
    if (stored && withAlphaMap) {
        stored = loadBitmapFile(alphaPath.string().c_str(), true, kind) &&
                 importTextureWithAlphaMap(colourFile.c_str(), kind);
    } else if (stored) {
        stored = importTextureWithoutAlphaMap(colourFile.c_str(), kind, "255");
    }
    // A font is looked up under the type storedTextureType gives for its kind, as the newest entry
    // with this name, and is then retyped to kind.
    if (stored && kind == textureTypeFont) stored = retypeTexture(lastTextureEntry(storedTextureType(kind), name), kind);
    // Any failed editor step, including the retype, ends in one error message naming the picture.
    if (!stored) contentError("the editor did not store the picture \"" + name + "\"");
    return stored;
}

QString loadDejaVuFont(const char* fileName) {
    const std::string path = std::string(kDejaVuFolder) + fileName;
    // addApplicationFont returns a negative id when the file cannot be added.
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    // A failed add skips the family lookup, so the empty list leads to the error below.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        contentError("cannot load the font " + path + " (package fonts-dejavu-core)");
        return {};
    }
    // The first family registered from the file is the name to use with QFont.
    return families.front();
}
