// The unit database DATA\UNITS.DAT: the scan that builds the unit directory
// with a summary row per design, and the unit factory that makes a fresh
// record of a named design. The scan inflates every design once so that the
// choosers can show tonnage and battle value without opening the file; the
// factory reads only the one entry it needs.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/name_order.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "rules/item_tables.h"
#include "unitdesigner/construction.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <vector>

// Builds a name-sorted directory of the designs in the unit database and makes unit records from
// its entries. dirUnitDatabase reads the whole file into memory. scanEntries then walks the
// entries one by one, inflating each design into a scratch record to fill its summary row.
// sortUnitDirectory reorders names, records and rows together, so one index keeps naming the same
// design. The factories look a name up in the global unitDirectory and inflate only that entry,
// either from the file again or from bytes already in memory, then clear the play state the stored
// record carries. writeUnitDatabaseEntry produces the entry layout that the scan reads back.
UnitDirectory unitDirectory;

namespace {

constexpr const char* kUnitDatabasePath = "DATA\\units.dat";

// Inflates one stored design into unit. The stream must fill the record
// exactly and end where its packed size says.
bool unpackUnitRecord(std::span<const uint8_t> packed, UnitRecord& unit, std::string* error) {
    // The buffer is exactly one record long, so a stream that would unpack to more stops with
    // Z_BUF_ERROR, which is reported as a size mismatch.
    std::vector<uint8_t> raw(kUnitDatabaseRecordSize);
    uLongf rawLength = raw.size();
    uLong packedLength = packed.size();
    // uncompress2 writes the number of bytes it produced into rawLength and the number of input
    // bytes it consumed into packedLength; the checks below compare both against what the entry
    // promised.
    const int result = uncompress2(raw.data(), &rawLength, packed.data(), &packedLength);
    if (result == Z_BUF_ERROR)
        return readError(error, "unit design does not unpack to %" PRIu32 " bytes", kUnitDatabaseRecordSize);
    if (result != Z_OK) return readError(error, "unit design holds no valid zlib stream (%d)", result);
    // A stream that ends early leaves rawLength short, for example 100 bytes of a full record, and
    // is refused here rather than parsed with a zero tail.
    if (rawLength != kUnitDatabaseRecordSize)
        return readError(error, "unit design unpacks to %lu bytes instead of %" PRIu32, rawLength,
                         kUnitDatabaseRecordSize);
    // Fewer consumed bytes than the span holds means there is trailing data after the stream's
    // end.
    if (packedLength != packed.size())
        return readError(error, "unit design has %zu bytes after its zlib stream", packed.size() - packedLength);
    ByteReader reader(raw);
    if (!readUnitRecord(reader, unit)) return readError(error, "unit design record is cut short");
    return true;
}

// Full bins for every slot from the first id on that holds ammunition. Ids in
// that range that hold none keep their slot word.
void fillAmmunition(UnitRecord& unit, int32_t firstId) {
    for (auto& location : unit.slots) {
        for (CriticalSlot& slot : location) {
            // Both bounds are inclusive: firstId through ammoLastId.
            if (slot.item < firstId || slot.item > ammoLastId) continue;
            // A shots-per-ton value of zero or less marks an item that is not ammunition, and its
            // state is left untouched.
            const int32_t shots = lookupShotsPerTon(slot.item);
            if (shots > 0) slot.state = shots;
        }
    }
}

// The current structure and armour become the maxima, so a stored design counts as undamaged.
void takeMaximaFromCurrent(UnitRecord& unit) {
    std::memcpy(unit.maxStructure, unit.structure, sizeof unit.structure);
    std::memcpy(unit.maxArmour, unit.armour, sizeof unit.armour);
}

// The summary pass leaves item 170 as stored; only the factory fills it.
constexpr int32_t kSummaryAmmoFirstId = 171;

// Clears the battle marks and per-battle counters a stored record may carry, so each unit made by
// the factory starts fresh.
void resetPlayState(UnitRecord& unit) {
    for (int mark : {kMarkProne, kMarkUnconscious, kMarkRamming, kMarkShutDown, kMarkNarc, kMarkMoveAccident})
        unit.statusMarks[mark] = 0;
    unit.burnTurns = 0;
    setUnitPendingRolls(unit, nullptr);
    setUnitArrivals(unit, nullptr);
    unit.soundWord = 0;
    // A vehicle without turret armour has no turret.
    if (unit.armour[kVehTurret] == 0) unit.structure[kVehTurret] = 0;
    // Maxima are taken after the turret step above, so a vehicle without a turret also records
    // zero turret structure as its maximum.
    takeMaximaFromCurrent(unit);
    // For a mine marker the structure words serve as field settings: structure[0] is the field
    // type and structure[1] its setting.
    if (unit.kind == kUnitMineMarker) {
        // The first four slots are the players' knowledge of the minefield.
        for (int player = 0; player < 4; ++player) unit.slots[0][player].item = 0;
        // A vibrabomb field is set to go off under 50 tons.
        constexpr int32_t kVibrabomb = 2;
        constexpr int32_t kVibrabombSetting = 50;
        if (unit.structure[0] == kVibrabomb) unit.structure[1] = kVibrabombSetting;
    }
    // The vehicle-only counters are reset only for vehicle kinds.
    if (isVehicleKind(unit.kind)) {
        vehicleStunnedTurns(unit) = 0;
        vehicleJammedTurns(unit) = 0;
        vehicleJammedSlot(unit) = 0;
        vehicleTurretLocked(unit) = 0;
    }
    // The factory fills every ammunition id from ammoFirstId on, unlike the summary pass, which
    // starts at kSummaryAmmoFirstId.
    fillAmmunition(unit, ammoFirstId);
}

// The name runs up to the first byte that unscrambles to NUL, or to an LF
// (dropping a CR before it), within kUnitDatabaseNameLimit bytes; a name
// without an end there is also too long for the directory.
bool readName(ByteReader& in, char (&name)[kUnitDirectoryNameSize], uint64_t entryStart, std::string* error) {
    // The directory name is zero-filled first, so a rejected name leaves no partial text behind.
    std::memset(name, 0, sizeof name);
    char line[kUnitDatabaseNameLimit + 1] = {};
    // line is one byte longer than the limit, so even a name that fills the limit stays terminated
    // for strlen.
    const bool ended =
        readScrambledLine(in, line, kUnitDatabaseNameLimit, kDesignNameKey.rotate, kDesignNameKey.xorByte);
    const std::size_t length = std::strlen(line);
    // A name must leave room for its terminator: at most kUnitDirectoryNameSize - 1 characters
    // fit.
    if (length >= kUnitDirectoryNameSize)
        return readError(error, "unit database entry at offset %" PRIu64 " has a name longer than %zu characters",
                         entryStart, kUnitDirectoryNameSize - 1);
    if (!ended)
        return readError(error, "unit database entry at offset %" PRIu64 " is cut short in its name", entryStart);
    std::memcpy(name, line, length);
    return true;
}

// Walks the entries back to back from offset 0. Each entry is a scrambled kind byte and tech-base
// byte, the scrambled name with its end, a 32-bit raw size, a 32-bit packed size and then the
// packed bytes. An entry written by writeUnitDatabaseEntry with the name Atlas at offset 0 has its
// packed data at 2 + 6 + 8 = 16. directory.count grows only once an entry is complete, so on
// failure it counts the entries before the bad one.
bool scanEntries(std::span<const uint8_t> database, UnitDirectory& directory, std::string* error) {
    directory.count = 0;
    // Offsets are stored in 32 bits, so a larger file is refused before any offset could be
    // truncated.
    if (database.size() > std::numeric_limits<uint32_t>::max())
        return readError(error, "unit database of %zu bytes is too large for 32-bit offsets", database.size());
    ByteReader in(database);
    // One scratch record is reused for every entry; only its tonnage and battle value are kept.
    UnitRecord scratch{};
    while (in.remaining() > 0) {
        const uint64_t entryStart = in.position();
        // The capacity check runs only when another entry follows, so a file of exactly
        // kUnitDirectoryMaxEntries designs is accepted.
        if (directory.count >= kUnitDirectoryMaxEntries)
            return readError(error, "unit database holds more than %d designs", kUnitDirectoryMaxEntries);
        const int32_t index = directory.count;
        UnitIndexRow row{};
        // The two header bytes are checked explicitly; the reads after the name rely on in.ok().
        if (in.remaining() < 2)
            return readError(error, "unit database entry at offset %" PRIu64 " is cut short", entryStart);
        row.kind = unscrambleByte(in.u8(), kUnitKindKey);
        row.techBase = unscrambleByte(in.u8(), kTechBaseKey);
        if (!readName(in, directory.names[index], entryStart, error)) return false;

        const uint32_t rawSize = in.u32();
        const uint32_t packedSize = in.u32();
        if (!in.ok())
            return readError(error, "unit database entry at offset %" PRIu64 " is cut short in its sizes", entryStart);
        const uint64_t dataOffset = in.position();
        // The record is stored before the size checks; a failing entry is never counted, because
        // count is raised only at the end of the loop.
        directory.records[index] = {static_cast<uint32_t>(dataOffset), rawSize, packedSize,
                                    static_cast<uint32_t>(entryStart)};
        if (rawSize != kUnitDatabaseRecordSize)
            return readError(error, "unit database entry \"%s\" claims %" PRIu32 " bytes instead of %" PRIu32,
                             directory.names[index], rawSize, kUnitDatabaseRecordSize);
        // Comparing against the bytes left keeps the subspan below inside the database.
        if (packedSize > in.remaining())
            return readError(error, "unit database entry \"%s\" claims %" PRIu32 " packed bytes, more than remain",
                             directory.names[index], packedSize);
        if (!unpackUnitRecord(database.subspan(dataOffset, packedSize), scratch, error)) {
            // The entry's name is put in front of the inflate error.
            if (error) *error = "unit database entry \"" + std::string(directory.names[index]) + "\": " + *error;
            return false;
        }
        in.skip(packedSize);

        // Applies the same maxima and ammunition steps as the factory, except that item 170 keeps
        // its stored state, so getKW sees filled bins.
        takeMaximaFromCurrent(scratch);
        fillAmmunition(scratch, kSummaryAmmoFirstId);
        row.tonnage = scratch.tonnage;
        row.kw = getKW(scratch);
        directory.rows[index] = row;
        ++directory.count;
    }
    return true;
}

// Opens the database for reading with its length; only a regular file is one.
std::FILE* openDatabase(uint64_t& length, std::string* error, bool* missing = nullptr) {
    // The path is matched without regard to case.
    const std::string path = resolvePathNoCase(kUnitDatabasePath);
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    // missing is set only for a path that does not exist; a directory or other non-regular file
    // also fails, but it does not count as missing.
    if (missing) *missing = type == std::filesystem::file_type::not_found;
    if (type != std::filesystem::file_type::regular) {
        readError(error, "cannot open %s", kUnitDatabasePath);
        return nullptr;
    }
    // Both filesystem calls take an error code, so their failures come back here instead of as
    // exceptions.
    length = std::filesystem::file_size(path, ec);
    std::FILE* file = ec ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) readError(error, "cannot open %s", kUnitDatabasePath);
    return file;
}

// The packed bytes of one entry, read straight from its place in the file.
// The directory may be older than the file: an entry that no longer lies
// inside it is not read (and nothing is allocated for it).
bool readPackedEntry(const ArchiveDirectoryRecord& record, std::vector<uint8_t>& packed, std::string* error) {
    uint64_t length = 0;
    std::FILE* file = openDatabase(length, error);
    if (!file) return false;
    // The end is computed in 64 bits, so dataOffset plus packedSize cannot wrap. An entry past the
    // current file length is refused before the buffer is resized.
    bool ok = uint64_t{record.dataOffset} + record.packedSize <= length &&
              std::fseek(file, static_cast<long>(record.dataOffset), SEEK_SET) == 0;
    if (ok) {
        packed.resize(record.packedSize);
        ok = std::fread(packed.data(), 1, packed.size(), file) == packed.size();
    }
    // The file is closed on every path once it has been opened.
    std::fclose(file);
    if (!ok) return readError(error, "cannot read the design at offset %" PRIu32 " of %s", record.entryStart,
                              kUnitDatabasePath);
    return true;
}

// Returns a record the caller owns, or null; on a failed inflate the allocation is released before
// returning.
UnitRecord* makeUnit(std::span<const uint8_t> packed, std::string* error) {
    UnitRecord* unit = allocUnitRecord();
    if (!unit) {
        readError(error, "no memory for a unit record");
        return nullptr;
    }
    if (!unpackUnitRecord(packed, *unit, error)) {
        freeUnitRecord(unit);
        return nullptr;
    }
    resetPlayState(*unit);
    return unit;
}

// Only the raw size is checked here; the offsets are checked against whichever source the bytes
// come from.
bool plausibleRecord(const ArchiveDirectoryRecord& record, std::string* error) {
    if (record.rawSize != kUnitDatabaseRecordSize)
        return readError(error, "unit directory entry claims %" PRIu32 " bytes instead of %" PRIu32, record.rawSize,
                         kUnitDatabaseRecordSize);
    return true;
}

}  // namespace

// Reads the whole database into bytes; missing is passed through to openDatabase.
bool readUnitDatabaseFile(std::vector<uint8_t>& bytes, std::string* error, bool* missing) {
    uint64_t length = 0;
    std::FILE* file = openDatabase(length, error, missing);
    if (!file) return false;
    bool ok = false;
    try {
        // resize can throw for a huge length; the handler closes the file before reporting the
        // error.
        bytes.resize(static_cast<std::size_t>(length));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return readError(error, "no memory to read %s", kUnitDatabasePath);
    }
    std::fclose(file);
    if (!ok) return readError(error, "cannot read %s", kUnitDatabasePath);
    return true;
}

// Sorting happens only after a complete scan; a failing scan leaves the directory unsorted,
// holding the entries read so far.
bool scanUnitDatabaseBytes(std::span<const uint8_t> database, UnitDirectory& directory, std::string* error) {
    if (!scanEntries(database, directory, error)) return false;
    sortUnitDirectory(directory);
    return true;
}

bool dirUnitDatabase(std::string* error) {
    // The global directory is emptied first, so a file that cannot be read leaves it with no
    // entries.
    unitDirectory.count = 0;
    std::vector<uint8_t> database;
    if (!readUnitDatabaseFile(database, error)) return false;
    return scanUnitDatabaseBytes(database, unitDirectory, error);
}

void sortUnitDirectory(UnitDirectory& directory) {
    const int32_t count = directory.count;
    // order[i] is the old index of the entry that moves to position i.
    const std::vector<int32_t> order = exchangeSortOrder(count, [&](int32_t i) { return directory.names[i]; });
    // All three arrays are copied before any is overwritten. With order {2, 0, 1}, slot 0 takes
    // old entry 2 first, and slot 1 then needs old entry 0, which only the copy still holds.
    const std::vector<std::array<char, kUnitDirectoryNameSize>> names = [&] {
        std::vector<std::array<char, kUnitDirectoryNameSize>> copy(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) std::memcpy(copy[i].data(), directory.names[i], kUnitDirectoryNameSize);
        return copy;
    }();
    const std::vector<ArchiveDirectoryRecord> records(directory.records, directory.records + count);
    const std::vector<UnitIndexRow> rows(directory.rows, directory.rows + count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = order[i];
        std::memcpy(directory.names[i], names[from].data(), kUnitDirectoryNameSize);
        directory.records[i] = records[from];
        directory.rows[i] = rows[from];
    }
}

void sortUnitDirectory() { sortUnitDirectory(unitDirectory); }

// A linear search that ignores case and returns the first matching index, or -1; a null name also
// gives -1.
int32_t findUnitDirectoryEntry(const UnitDirectory& directory, const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < directory.count; ++i) {
        if (compareNamesNoCase(directory.names[i], name) == 0) return i;
    }
    return -1;
}

// Opens and reads the file for each unit it makes; every error is dropped and gives null.
UnitRecord* newUnitFromDatabase(const char* name) {
    const int32_t index = findUnitDirectoryEntry(unitDirectory, name);
    if (index < 0) return nullptr;
    const ArchiveDirectoryRecord& record = unitDirectory.records[index];
    if (!plausibleRecord(record, nullptr)) return nullptr;
    std::vector<uint8_t> packed;
    if (!readPackedEntry(record, packed, nullptr)) return nullptr;
    return makeUnit(packed, nullptr);
}

// Makes each design at most once per store, keyed by its directory index, and hands out copies of
// it. The database file is read into the store on the first miss only. If that read fails the
// bytes stay empty, so this miss and every later one find no design. Each returned record is newly
// allocated and owned by the caller.
UnitRecord* newUnitFromDesignStore(UnitDesignStore& store, const char* name) {
    const int32_t index = findUnitDirectoryEntry(unitDirectory, name);
    if (index < 0) return nullptr;
    auto made = std::find_if(store.designs.begin(), store.designs.end(),
                             [&](const auto& design) { return design.first == index; });
    if (made == store.designs.end()) {
        if (!store.databaseRead) {
            store.databaseRead = true;
            if (!readUnitDatabaseFile(store.database, nullptr)) store.database.clear();
        }
        UnitRecord* design = newUnitFromDatabaseBytes(store.database, unitDirectory, index);
        if (!design) return nullptr;
        // The cached copy is held by value, so the temporary record can be freed at once.
        made = store.designs.insert(store.designs.end(), {index, *design});
        freeUnitRecord(design);
    }
    UnitRecord* unit = allocUnitRecord();
    // A failed allocation gives null.
    if (unit) *unit = made->second;
    return unit;
}

UnitRecord* newUnitFromDatabaseBytes(std::span<const uint8_t> database, const UnitDirectory& directory,
                                     int32_t index, std::string* error) {
    if (index < 0 || index >= directory.count) {
        readError(error, "no unit directory entry %d", index);
        return nullptr;
    }
    const ArchiveDirectoryRecord& record = directory.records[index];
    if (!plausibleRecord(record, error)) return nullptr;
    // The end is computed in 64 bits against the span passed in, so a directory built from a
    // longer file than these bytes cannot read past them.
    if (uint64_t{record.dataOffset} + record.packedSize > database.size()) {
        readError(error, "unit design at offset %" PRIu32 " runs past the end of the database", record.entryStart);
        return nullptr;
    }
    return makeUnit(database.subspan(record.dataOffset, record.packedSize), error);
}

// Appends one entry in the layout scanEntries reads; nothing is appended unless every check and
// the compression succeed.
bool writeUnitDatabaseEntry(const UnitRecord& unit, std::vector<uint8_t>& out, std::string* error) {
    // Kind and tech base are each stored as one scrambled byte.
    if (unit.kind < 0 || unit.kind > 255) return readError(error, "unit kind %d is not a byte", unit.kind);
    if (unit.techBase < 0 || unit.techBase > 255)
        return readError(error, "tech base %d is not a byte", unit.techBase);
    const void* end = std::memchr(unit.typeName, 0, sizeof unit.typeName);
    if (!end) return readError(error, "unit type name has no end within %zu bytes", sizeof unit.typeName);
    const std::size_t nameLength = static_cast<const char*>(end) - unit.typeName;
    // The reader ends a name at a line feed, so a name holding one would not read back whole.
    if (std::memchr(unit.typeName, '\n', nameLength))
        return readError(error, "unit type name \"%s\" holds a line feed", unit.typeName);

    ByteWriter record;
    writeUnitRecord(record, unit);
    // compressBound gives a buffer large enough for any input; compress2 at level 9 sets
    // packedLength to the size actually used.
    std::vector<uint8_t> packed(compressBound(record.bytes().size()));
    uLongf packedLength = packed.size();
    if (compress2(packed.data(), &packedLength, record.bytes().data(), record.bytes().size(), 9) != Z_OK)
        return readError(error, "cannot compress unit design \"%s\"", unit.typeName);

    ByteWriter entry;
    entry.u8(scrambleByte(static_cast<uint8_t>(unit.kind), kUnitKindKey));
    entry.u8(scrambleByte(static_cast<uint8_t>(unit.techBase), kTechBaseKey));
    char name[sizeof unit.typeName];
    // The terminator is copied and scrambled along with the name; the reader stops at the byte
    // that unscrambles to NUL.
    std::memcpy(name, unit.typeName, nameLength + 1);
    scrambleString(name, kDesignNameKey.rotate, kDesignNameKey.xorByte);
    entry.write(name, nameLength + 1);
    // The raw size is written as the fixed record size, the only value scanEntries accepts.
    entry.u32(kUnitDatabaseRecordSize);
    entry.u32(static_cast<uint32_t>(packedLength));
    entry.write(std::span<const uint8_t>(packed.data(), packedLength));
    out.insert(out.end(), entry.bytes().begin(), entry.bytes().end());
    return true;
}
