// Services on unit records for the launcher, the record sheets and the
// network: the unit list of survivors (*.unl) that the next battle can start
// from, the parts of a chosen-unit entry, the transfer of chosen ammunition
// variants, and the per-unit random value of every copy of a unit.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "platform/bytes.h"
#include "rules/intrusive_list.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A unit survives when its owner is a valid player index whose winner flag the goal state has set,
// and it is not a building. The owner is range-checked first, so winnerFlags is never indexed with
// a negative or too large owner.
bool survives(const UnitRecord& unit) {
    return unit.owner >= 0 && unit.owner < kMaxPlayers && goalState.winnerFlags[unit.owner] &&
           unit.kind != kUnitBuilding;
}

// unitListRecordFault refuses any record above this tonnage.
constexpr int32_t kMaxUnitListTonnage = 300;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when the fixed char field holds a zero byte within its N bytes, so a string read from it
// ends inside the field.
template <std::size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

// What keeps a record of a unit list out of a battle: a kind no list holds
// (the writer leaves emplacements out), a tonnage or battle value no design
// has, a name that runs past its field.
std::string unitListRecordFault(const UnitRecord& unit) {
    // The result is a short phrase that readUnitListRecords appends to "unit N of the list has";
    // the empty string means the record passes.
    if (unit.kind < kUnitMech || unit.kind > kUnitMineMarker || unit.kind == kUnitBuilding)
        return "kind " + std::to_string(unit.kind);
    if (unit.tonnage < 0 || unit.tonnage > kMaxUnitListTonnage) return "a tonnage of " + std::to_string(unit.tonnage);
    // getKW derives the battle value from the record, and it must lie in 0..kUnlimited.
    const int32_t battleValue = getKW(unit);
    if (battleValue < 0 || battleValue > kUnlimited) return "a battle value of " + std::to_string(battleValue);
    if (!ended(unit.typeName) || !ended(unit.pilotName) || !ended(unit.modelName) || !ended(unit.pictureName))
        return "a name without its end";
    return "";
}

// For each row of altAmmoTable, the target takes the source's item when both items are that row's
// normal or alternative item. For example, a target holding row.normal and a source holding
// row.alternative leaves the target with row.alternative. Items of different rows, or of no row,
// stay as they are.
void takeChosenVariant(CriticalSlot& target, const CriticalSlot& source) {
    for (const AltAmmoRow& row : altAmmoTable) {
        auto isVariant = [&row](int32_t item) { return item == row.normal || item == row.alternative; };
        if (isVariant(target.item) && isVariant(source.item)) target.item = source.item;
    }
}

}  // namespace

// Survivors of list 0 are counted first because the count precedes the records. The second pass
// uses the same survives test, so the count matches the records written.
bool exportSurvivors(const char* path) {
    const PackedFileParams& params = kUnitListParams;
    const int32_t handle =
        createPackedBuffer(params.bufferSize, params.fixedLeadIn, params.randomLeadIn, params.marker, params.skipCount);
    if (handle < 0) return false;
    uint32_t count = 0;
    for (const UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit))
        if (survives(*unit)) ++count;
    // fits turns false at the first failed write, which ends the loop.
    bool fits = writePackedU32(handle, count);
    for (const UnitRecord* unit = unitState.unitLists[0]; fits && unit; unit = listNext(*unit)) {
        if (!survives(*unit)) continue;
        ByteWriter record;
        writeUnitRecord(record, *unit);
        fits = writePackedBlock(handle, record.bytes().data(), record.bytes().size());
    }
    // A failed write or a null path releases the buffer here; otherwise the handle goes to
    // savePackedBuffer.
    if (!fits || !path) {
        releasePackedBuffer(handle);
        return false;
    }
    return savePackedBuffer(path, handle, params.keyIndex);
}

// opened and why may be null. A failed open sets opened to false, passes the opener's message to
// why and returns no records.
std::vector<UnitRecord*> readUnitListFile(const char* path, bool* opened, std::string* why) {
    const PackedFileParams& params = kUnitListParams;
    std::string error;
    const int32_t handle =
        openPackedFile(path, params.keyIndex, params.fixedLeadIn, params.marker, params.skipCount, &error);
    if (handle < 0) {
        if (opened) *opened = false;
        if (why) *why = error;
        return {};
    }
    // readUnitListRecords releases the handle.
    return readUnitListRecords(handle, opened, why);
}

// Reads a 4-byte count, then up to that many records of kUnitRecordSize bytes each. A short file,
// a failed allocation or a failed decode stops the reading but keeps the records read so far, with
// opened still true. The caller frees each returned record with freeUnitRecord.
std::vector<UnitRecord*> readUnitListRecords(int32_t handle, bool* opened, std::string* why) {
    std::vector<UnitRecord*> records;
    const bool counted = packedRemaining(handle) >= 4;
    const uint32_t count = counted ? readPackedU32(handle) : 0;
    if (opened) *opened = counted;
    if (!counted && why) *why = "the unit list holds no count";
    std::vector<uint8_t> bytes(kUnitRecordSize);
    for (uint32_t i = 0; i < count && packedRemaining(handle) >= kUnitRecordSize; ++i) {
        if (!readPackedBlock(handle, bytes.data(), bytes.size())) break;
        UnitRecord* unit = allocUnitRecord();
        ByteReader in(bytes);
        if (!unit || !readUnitRecord(in, *unit)) {
            if (unit) freeUnitRecord(unit);
            break;
        }
        unit->nextSlot = 0;
        records.push_back(unit);
        const std::string fault = unitListRecordFault(*unit);
        if (fault.empty()) continue;
        // Counting from 1, a third record of 400 tons gives "unit 3 of the list has a tonnage of
        // 400".
        if (why) *why = "unit " + std::to_string(i + 1) + " of the list has " + fault;
        if (opened) *opened = false;
        // One faulty record refuses the whole list, so every record pushed so far, this one
        // included, is freed.
        for (UnitRecord* record : records) freeUnitRecord(record);
        records.clear();
        break;
    }
    // This release is reached after every break as well.
    releasePackedBuffer(handle);
    return records;
}

// The outputs are written only on success. For example, "mod. Wolf (Anna;4/5)" has 20 characters,
// with ')' at 19, '/' at 17 and ';' at 15. The last '(' before index 15 is at 10, so the design is
// "mod. Wolf" with the prefix cut to "Wolf", the pilot is "Anna", piloting is 4 and gunnery is 5.
bool splitUnitListName(const char* entry, std::string& designName, std::string& pilotName, int32_t& piloting,
                       int32_t& gunnery) {
    if (!entry) return false;
    std::string_view rest(entry);
    if (!rest.empty() && rest.front() == '*') rest.remove_prefix(1);
    // The tail is ";P/G)" and the pilot name follows a '(' that has at least
    // one character (the blank of " (") before it.
    const std::size_t length = rest.size();
    // ";P/G)" plus '(' and the one character before it give the minimum of 7.
    if (length < 7) return false;
    if (rest[length - 1] != ')' || rest[length - 3] != '/' || rest[length - 5] != ';') return false;
    // Each rating is one digit, so it lies in 0..9.
    if (!isDigit(rest[length - 2]) || !isDigit(rest[length - 4])) return false;
    const std::size_t open = rest.substr(0, length - 5).rfind('(');
    if (open == std::string_view::npos || open < 1) return false;

    std::string_view design = rest.substr(0, open - 1);
    constexpr std::string_view kEditedCopy = "mod. ";
    if (design.substr(0, kEditedCopy.size()) == kEditedCopy) design.remove_prefix(kEditedCopy.size());
    designName = design;
    pilotName = rest.substr(open + 1, length - 5 - (open + 1));
    piloting = rest[length - 4] - '0';
    gunnery = rest[length - 2] - '0';
    return true;
}

// Slots are paired by position, so the source is expected to have the target's slot layout. Mechs
// walk the fixed location-by-slot grid; other kinds use the target's flat slot count.
void copyAmmoTypes(UnitRecord& target, const UnitRecord& source) {
    if (target.kind == kUnitMech) {
        for (int l = 0; l < kLocationCount; ++l)
            for (int s = 0; s < kSlotsPerLocation; ++s) takeChosenVariant(target.slots[l][s], source.slots[l][s]);
        return;
    }
    const int32_t slots = flatSlotCount(target);
    for (int32_t i = 0; i < slots; ++i) takeChosenVariant(flatSlot(target, i), flatSlot(source, i));
}
