// The unit designer's side of DATA\UNITS.DAT: appending, replacing and
// removing designs, and the save decision of the editor. The file is always
// rebuilt whole in memory and put in place by one rename, so a failed or
// interrupted write leaves the previous database as it was; the directory is
// scanned again after every change so that it matches the file.

#include "unitdesigner/construction.h"

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kDatabasePath = "DATA\\UNITS.DAT";

// A missing database reads as empty; one that exists but cannot be read is a
// failure, so that it is never replaced by a file without its designs.
bool readDatabase(std::vector<uint8_t>& bytes) {
    bytes.clear();
    bool missing = false;
    if (readUnitDatabaseFile(bytes, nullptr, &missing)) return true;
    bytes.clear();
    return missing;
}

bool commitDatabase(const std::vector<uint8_t>& bytes) {
    if (!writeFileAtomically(kDatabasePath, bytes)) return false;
    dirUnitDatabase();
    return true;
}

// Rewrites the file without the entry at index, with the replacement in its
// place or, when moveToEnd is set, at the end of the file. A directory that no
// longer matches the file changes nothing.
bool rewriteEntry(int32_t index, const UnitRecord* replacement, bool moveToEnd = false) {
    if (index < 0 || index >= unitDirectory.count) return false;
    const ArchiveDirectoryRecord record = unitDirectory.records[index];
    std::vector<uint8_t> database;
    if (!readDatabase(database)) return false;
    const uint64_t entryEnd = uint64_t{record.dataOffset} + record.packedSize;
    if (record.entryStart >= record.dataOffset || entryEnd > database.size()) return false;

    std::vector<uint8_t> rewritten(database.begin(), database.begin() + record.entryStart);
    if (replacement && !moveToEnd && !writeUnitDatabaseEntry(*replacement, rewritten)) return false;
    rewritten.insert(rewritten.end(), database.begin() + static_cast<std::ptrdiff_t>(entryEnd), database.end());
    if (replacement && moveToEnd && !writeUnitDatabaseEntry(*replacement, rewritten)) return false;
    return commitDatabase(rewritten);
}

template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

bool appendUnitToDatabase(const UnitRecord& unit) {
    std::vector<uint8_t> database;
    if (!readDatabase(database)) return false;
    if (!writeUnitDatabaseEntry(unit, database)) return false;
    return commitDatabase(database);
}

bool replaceUnitInDatabase(int32_t index, const UnitRecord& unit) { return rewriteEntry(index, &unit); }

bool removeUnitFromDatabase(const char* name) {
    return rewriteEntry(findUnitDirectoryEntry(unitDirectory, name), nullptr);
}

bool reAppendUnitToDatabase(const UnitRecord& unit) {
    const int32_t index = findUnitDirectoryEntry(unitDirectory, fieldText(unit.typeName).c_str());
    if (index < 0) return appendUnitToDatabase(unit);
    return rewriteEntry(index, &unit, true);
}

bool isBuiltInUnit(const char* name) {
    UnitRecord* stored = newUnitFromDatabase(name);
    if (!stored) return false;
    const bool builtIn = stored->statusMarks[kMarkEditorDesign] == 0;
    freeUnitRecord(stored);
    return builtIn;
}

DesignSaveResult saveDesignToDatabase(UnitRecord& design, RenameAnswer (*askRename)()) {
    design.statusMarks[kMarkEditorDesign] = 1;
    const std::string name = fieldText(design.typeName);
    if (isBuiltInUnit(name.c_str())) {
        if (design.statusMarks[kMarkDesignChanged]) return DesignSaveResult::builtInChanged;
        // An unchanged design that came with the program is stored again as such.
        design.statusMarks[kMarkEditorDesign] = 0;
    }

    bool replace = false;
    if (findUnitDirectoryEntry(unitDirectory, name.c_str()) >= 0) {
        std::memset(design.pilotName, 0, sizeof design.pilotName);
        std::memcpy(design.pilotName, name.data(), std::min(name.size(), sizeof design.pilotName - 1));
        replace = true;
    } else {
        const std::string loadedAs = fieldText(design.pilotName);
        if (loadedAs != kNewDesignPilotName && !isBuiltInUnit(loadedAs.c_str())) {
            switch (askRename ? askRename() : RenameAnswer::cancel) {
                case RenameAnswer::keepBoth: break;
                case RenameAnswer::replaceOld: replace = true; break;
                case RenameAnswer::cancel: return DesignSaveResult::cancelled;
            }
        }
    }

    bool written = false;
    if (replace) {
        const int32_t index = findUnitDirectoryEntry(unitDirectory, fieldText(design.pilotName).c_str());
        if (index < 0) return DesignSaveResult::oldNameMissing;
        written = replaceUnitInDatabase(index, design);
    } else {
        written = appendUnitToDatabase(design);
    }
    return written ? DesignSaveResult::saved : DesignSaveResult::writeFailed;
}
