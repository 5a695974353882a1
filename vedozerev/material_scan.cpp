// The material scan of a model file: every bitmap of every material and
// sub-material becomes a row of the material grid, with the textures of the
// texture archive proposed for it. Unit textures that change with the player
// are named in the model in their blue form; the scan proposes the green,
// red and yellow forms beside it when the archive holds them.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/ase_support.h"

#include "datafiles/datafiles_state.h"

#include <algorithm>
#include <cstdio>

MaterialTables materialTables;

namespace {

constexpr int32_t kFirstTextureColumn = 3;
constexpr std::size_t kScanGridRows = 50;

const char* const kGridHeadings[kMaterialGridColumns] = {
    "Mat.", "Sub.", "Bitmap", "Textur Spieler 0", "Textur Spieler 1", "Textur Spieler 2", "Textur Spieler 3",
};

struct ColourWords {
    const char* blau;
    const char* blue;
};
// Players 1 to 3.
const ColourWords kColourWords[3] = {{"gruen", "green"}, {"rot", "red"}, {"gelb", "yellow"}};

// Every occurrence of word, in any case, replaced by replacement as written.
std::string replaceNoCase(std::string_view text, std::string_view word, std::string_view replacement) {
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + word.size() <= text.size() && equalNoCase(text.substr(i, word.size()), word)) {
            result += replacement;
            i += word.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

bool textureExists(const ArchiveDirectory& textures, std::string_view name) {
    for (int32_t i = 0; i < textures.count; ++i)
        if (equalNoCase(textures.names[i], name)) return true;
    return false;
}

bool readNumber(const std::string& text, int32_t& value) { return std::sscanf(text.c_str(), "%d", &value) == 1; }

// The bitmap of a material or sub-material: the quoted path of its first
// "*BITMAP" line, or empty when its block closes first.
bool readBitmap(AseText& ase, std::string& bitmap) {
    std::string token;
    std::string line;
    if (!skipToEitherKey(ase, "*BITMAP", "}", token, line)) return false;
    bitmap.clear();
    if (token == "}") return true;
    trimBlanks(line);
    if (line.size() >= 2) bitmap = line.substr(1, line.size() - 2);
    return true;
}

bool readMaterial(AseText& ase, MaterialTables& tables) {
    std::string line;
    int32_t m = 0;
    if (!skipToKey(ase, "*MATERIAL", line) || !readNumber(line, m)) return false;
    if (m < 0 || m >= kMaxMaterials) {
        showEditorMessage(formatMessage("Materialnummer %d ist ung\xfcltig!", m));
        return false;
    }
    if (!skipToKey(ase, "*MATERIAL_CLASS", line)) return false;
    trimBlanks(line);
    std::string* bitmaps = tables.materialBitmaps[m];
    int32_t filled = 1;
    if (equalNoCase(line, "\"Multi-/Unterobjekt\"")) {
        int32_t subCount = 0;
        if (!skipToKey(ase, "*NUMSUBMTLS", line) || !readNumber(line, subCount)) return false;
        if (subCount > kMaxSubMaterials)
            showEditorMessage(formatMessage("Material %d hat zu viele SubMaterialien!", m));
        filled = std::clamp(subCount, 0, kMaxSubMaterials);
        for (int32_t s = 0; s < filled; ++s) {
            int32_t unused = 0;
            if (!skipToKey(ase, "*SUBMATERIAL", line) || !readNumber(line, unused)) return false;
            if (!readBitmap(ase, bitmaps[s])) return false;
        }
    } else if (!readBitmap(ase, bitmaps[0])) {
        return false;
    }
    for (int32_t s = filled; s < kMaxSubMaterials; ++s) bitmaps[s].clear();
    return true;
}

// One grid row per bitmap; entries without a bitmap lead to the row of the
// entry before them, so every number a face may name finds a row.
void numberGridRows(const ArchiveDirectory& textures, MaterialTables& tables) {
    int32_t row = 1;
    int32_t previous = 0;
    for (int32_t m = 0; m < tables.materialCount; ++m) {
        for (int32_t s = 0; s < kMaxSubMaterials; ++s) {
            const std::string& bitmap = tables.materialBitmaps[m][s];
            if (bitmap.empty()) {
                tables.materialTextureRows[m][s] = previous;
                continue;
            }
            tables.materialTextureRows[m][s] = row;
            previous = row;
            if (tables.grid.size() <= static_cast<std::size_t>(row)) tables.grid.resize(row + 1);
            auto& cells = tables.grid[row];
            cells[0] = std::to_string(m);
            cells[1] = std::to_string(s);
            cells[2] = bitmap;
            const std::string base = entryNameFromPath(bitmap);
            // A bitmap without texture leaves all four texture cells empty, so
            // no proposal of an earlier scan survives in them.
            const bool found = textureExists(textures, base);
            for (int32_t player = 0; player < 4; ++player) {
                std::string& cell = cells[kFirstTextureColumn + player];
                if (!found) {
                    cell.clear();
                    continue;
                }
                const std::string variant = playerColourName(base, player);
                cell = textureExists(textures, variant) ? variant : base;
            }
            ++row;
        }
    }
    tables.grid.resize(static_cast<std::size_t>(row));
}

}  // namespace

std::string playerColourName(std::string_view baseName, int32_t player) {
    if (player < 1 || player > 3) return std::string(baseName);
    const ColourWords& words = kColourWords[player - 1];
    return replaceNoCase(replaceNoCase(baseName, "blau", words.blau), "blue", words.blue);
}

bool lookForMaterialsInText(std::span<const uint8_t> bytes, const ArchiveDirectory& textures,
                            MaterialTables& tables) {
    AseText ase{bytes};
    std::string line;
    int32_t count = 0;
    if (!skipToKey(ase, "*MATERIAL_COUNT", line) || !readNumber(line, count) || count < 0) {
        refusedForLongLine(ase);
        return false;
    }
    if (count > kMaxMaterials) {
        showEditorMessage("Zu viele Materialien!");
        return false;
    }
    tables.materialCount = count;
    // Material numbers need not run from 0 up; a number the file skips must
    // not keep the bitmaps of the file scanned before.
    for (auto& bitmaps : tables.materialBitmaps)
        for (std::string& bitmap : bitmaps) bitmap.clear();
    tables.grid.resize(kScanGridRows);
    for (int32_t column = 0; column < kMaterialGridColumns; ++column) tables.grid[0][column] = kGridHeadings[column];
    for (int32_t i = 0; i < count; ++i) {
        if (!readMaterial(ase, tables)) {
            refusedForLongLine(ase);
            return false;
        }
    }
    numberGridRows(textures, tables);
    return true;
}

bool lookForMaterials(const char* path, const ArchiveDirectory& textures, MaterialTables& tables) {
    std::vector<uint8_t> bytes;
    if (!readAseFile(path, bytes)) return false;
    return lookForMaterialsInText(bytes, textures, tables);
}

bool setMaterialGridTexture(MaterialTables& tables, int32_t row, int32_t column, std::string_view textureName) {
    if (textureName.empty() || row < 1 || static_cast<std::size_t>(row) >= tables.grid.size()) return false;
    if (column < kFirstTextureColumn || column >= kMaterialGridColumns) return false;
    tables.grid[row][column] = textureName;
    return true;
}
