// The results report: a text file for people that lists the players, the map,
// every unit on the map and every removed unit with its state, each slot
// compared with the unit's design in the database. Its texts come from the
// language tables; German ones are read back from the game window's font
// codes into Latin-1 letters on a copy, so the game's own tables keep the
// codes its bitmap fonts draw.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "rules/intrusive_list.h"
#include "rules/item_tables.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

GameSetupNames gameSetupNames;

namespace {

// Measures the text with a copy of the argument list first, then formats straight into the string.
// Nothing is appended when the text is empty or formatting fails.
[[gnu::format(printf, 2, 3)]] void appendFormat(std::string& out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        const std::size_t start = out.size();
        // One extra byte gives vsnprintf room for its terminating NUL, which the following resize
        // then drops again.
        out.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
        out.resize(start + static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

// Texts of records and tables that came from files need not end within
// their field.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field with no NUL gives all N bytes rather than running past the
    // field.
    return std::string(field, strnlen(field, N));
}

template <std::size_t Count, std::size_t Size>
std::string tableEntry(const char (&table)[Count][Size], int32_t index) {
    // A negative or out-of-range index gives an empty text instead of reading outside the table.
    if (index < 0 || static_cast<std::size_t>(index) >= Count) return {};
    return fieldText(table[index]);
}

// Binds the tables the report writes from, so the helpers look names up in the converted copy and
// not in the game's own tables.
struct ReportTexts {
    const TextTables& tables;

    std::string name(int32_t n) const { return itemNameOf(tables, n); }
    std::string colour(int32_t player) const { return colourNameOf(tables, player); }
};

std::string playerName(int32_t player) { return tableEntry(gameSetupNames.playerNames, player); }

// Why a unit left the map, by the reason code its removed copy carries.
std::string removalReason(int32_t code, const ReportTexts& texts) {
    // Builds a two-part text in which the item name sits at nameBase plus the code. For example,
    // code 12 names item 272 and code 31 names item 261.
    auto lost = [&](int32_t nameBase) {
        return std::string(interfaceTextOf(texts.tables, 321)) + " " + texts.name(nameBase + code) + ": " +
               interfaceTextOf(texts.tables, 325) + "\n";
    };
    switch (code) {
        case 0: return interfaceTextOf(texts.tables, 256);
        case 1: return std::string(interfaceTextOf(texts.tables, 261)) + interfaceTextOf(texts.tables, 265);
        case 2: return interfaceTextOf(texts.tables, 272);
        case 3: return interfaceTextOf(texts.tables, 271);
        case 4: return interfaceTextOf(texts.tables, 274);
        case 5: return interfaceTextOf(texts.tables, 294);
        case 6: return interfaceTextOf(texts.tables, 303);
        case 7: return interfaceTextOf(texts.tables, 304);
        case 8: return interfaceTextOf(texts.tables, 305);
        case 9: return interfaceTextOf(texts.tables, 306);
        case 20:
        case 21: return interfaceTextOf(texts.tables, 314);
        case 22: return interfaceTextOf(texts.tables, 342);
        case 23: return interfaceTextOf(texts.tables, 341);
        case 24: return interfaceTextOf(texts.tables, 344);
        case 25: return interfaceTextOf(texts.tables, 346);
        case 26: return interfaceTextOf(texts.tables, 348);
        case 27: return interfaceTextOf(texts.tables, 352);
        case 28: return interfaceTextOf(texts.tables, 385);
        case 29: return std::string(interfaceTextOf(texts.tables, 401)) + " " + interfaceTextOf(texts.tables, 403);
        default: break;
    }
    // Codes 10 to 19 and 30 to 39 are not listed in the switch and reach here; any other code
    // gives an empty reason.
    if (code >= 10 && code <= 19) return lost(260);
    if (code >= 30 && code <= 39) return lost(230);
    return {};
}

// One slot as the design names it; changed is set where the unit differs.
std::string slotText(const CriticalSlot& slot, const CriticalSlot& designSlot, const ReportTexts& texts,
                     bool& changed) {
    // changed starts as whether the item differs from the design, and the low-item case below can
    // also set it.
    changed = slot.item != designSlot.item;
    const std::string designName = texts.name(designSlot.item);
    // Ammunition slots show the design's name and the slot's state number.
    if (slot.item >= ammoFirstId && slot.item <= ammoLastId) return designName + " " + std::to_string(slot.state);
    // Cockpit, engine, gyro and sensors count their hits from 256 on.
    constexpr int32_t kFirstActuator = 6;
    // For a design item below 6 with a positive state, the state is shown less 255: a state of 257
    // prints as 2, and the slot is marked changed.
    if (slot.item != 0 && designSlot.item < kFirstActuator && slot.state > 0) {
        changed = true;
        return designName + " " + std::to_string(slot.state - 255);
    }
    return designName;
}

void appendMechSlots(std::string& out, const UnitRecord& unit, const UnitRecord& design, int location, int first,
                     const ReportTexts& texts) {
    // Writes six slots starting at first; changed slots are put in parentheses.
    for (int s = first; s < first + 6; ++s) {
        bool changed = false;
        const std::string text = slotText(unit.slots[location][s], design.slots[location][s], texts, changed);
        out += changed ? "(" + text + "), " : text + ", ";
    }
    out += "\n";
}

void appendMechBody(std::string& out, const UnitRecord& unit, const UnitRecord& design, const ReportTexts& texts) {
    // Each location shows its name, then either "destroyed" or its structure and armour; the three
    // torsos also show their rear armour after a slash.
    for (int l = 0; l < kLocationCount; ++l) {
        appendFormat(out, "%s   ", texts.name(144 + l).c_str());
        // A destroyed location is recognised by the state of its first slot, and its slots are not
        // listed.
        if (unit.slots[l][0].state == kSlotDestroyed) {
            out += "destroyed\n";
            continue;
        }
        appendFormat(out, "iS:%2d   a:%2d", unit.structure[l], unit.armour[l]);
        switch (l) {
            case kLocRightTorso: appendFormat(out, "/%2d  ", unit.armour[kLocRightTorsoRear]); break;
            case kLocCentreTorso: appendFormat(out, "/%2d  ", unit.armour[kLocCentreTorsoRear]); break;
            case kLocLeftTorso: appendFormat(out, "/%2d  ", unit.armour[kLocLeftTorsoRear]); break;
            default: out += "     "; break;
        }
        appendMechSlots(out, unit, design, l, 0, texts);
        // Both legs and the head list only slots 0 to 5; the other locations add a second,
        // indented line of slots 6 to 11.
        if (l == kLocRightLeg || l == kLocHead || l == kLocLeftLeg) continue;
        out += std::string(22, ' ');
        appendMechSlots(out, unit, design, l, 6, texts);
    }
}

void appendVehicleBody(std::string& out, const UnitRecord& unit, const UnitRecord& design,
                       const ReportTexts& texts) {
    constexpr int32_t kVehicleLocationNames = 153;
    // Lists structure and armour for each vehicle location from front to turret, then one line per
    // slot.
    for (int location = kVehFront; location <= kVehTurret; ++location) {
        appendFormat(out, "%s   iS:%2d   a:%2d\n", texts.name(kVehicleLocationNames + location).c_str(),
                     unit.structure[location], unit.armour[location]);
    }
    const int32_t slots = flatSlotCount(unit);
    for (int32_t i = 0; i < slots; ++i) {
        bool changed = false;
        const std::string text = slotText(flatSlot(unit, i), flatSlot(design, i), texts, changed);
        // The location is taken from the design's slot, not the unit's.
        const int32_t mounted = vehicleSlotLocation(design, i);
        // A location word outside the table names no location.
        const std::string where =
            mounted >= 0 && mounted < kItemNameCount - kVehicleLocationNames
                ? texts.name(kVehicleLocationNames + mounted)
                : std::string();
        // A changed slot is in parentheses and followed by a comma, while an unchanged one is
        // followed by two spaces.
        appendFormat(out, changed ? "(%s), %s\n" : "%s  %s\n", text.c_str(), where.c_str());
    }
}

// The tables the report writes from: German ones as Latin-1 letters.
std::unique_ptr<TextTables> reportTables() {
    // Works on a heap copy of textTables, so converting German texts never touches the tables the
    // game draws with.
    auto tables = std::make_unique<TextTables>(textTables);
    // Non-German tables are returned as copied.
    if (gameSetupNames.language != languageGerman) return tables;
    auto convert = [](auto& table) {
        for (auto& entry : table) {
            // Forces a NUL into the last byte so that fromFontCodes, which runs to a NUL, stays
            // within each entry.
            entry[sizeof entry - 1] = '\0';
            fromFontCodes(entry);
        }
    };
    convert(tables->itemNames);
    convert(tables->colourNames);
    convert(tables->buttonLabels);
    convert(tables->interfaceTexts);
    return tables;
}

}  // namespace

// Appends one unit's block to report: its header, an optional removal reason, and its body by
// kind.
void writeUnitResult(std::string& report, const UnitRecord& unit, bool removed, const TextTables& tables) {
    const ReportTexts texts{tables};
    constexpr int32_t kKindNames = 101;
    const std::string typeName = fieldText(unit.typeName);
    // The kind is bounds-checked so that the offset of 101 stays inside the item-name table;
    // otherwise the kind name is left empty.
    const std::string kindName =
        unit.kind >= 0 && unit.kind < kItemNameCount - kKindNames ? texts.name(kKindNames + unit.kind) : "";
    // The unit's design is looked up by type name. When none is found, the unit itself stands in
    // as its design, so no slot differs from it by item.
    UnitRecord* stored = newUnitFromDatabase(typeName.c_str());
    const UnitRecord& design = stored ? *stored : unit;

    appendFormat(report, "%s%s (%s)        %s: %s (%d/%d)        %s: %s (%s)\n", interfaceTextOf(tables, 16),
                 typeName.c_str(), kindName.c_str(), interfaceTextOf(tables, 209), fieldText(unit.pilotName).c_str(),
                 unit.pilotingSkill, unit.gunnerySkill, interfaceTextOf(tables, 3), playerName(unit.owner).c_str(),
                 texts.colour(unit.owner).c_str());
    // Interface texts are written as they stand: a '%' in a language file is
    // a character of the text, not a conversion.
    if (removed) report += "removed because: " + removalReason(unit.hexesMoved, texts);
    // Kinds that are neither a mech nor a vehicle get only the header line.
    if (unit.kind == kUnitMech) appendMechBody(report, unit, design, texts);
    else if (isVehicleKind(unit.kind)) appendVehicleBody(report, unit, design, texts);
    report += "\n\n";
    // The design record from the database is handed back after use, on every path.
    freeUnitRecord(stored);
}

bool writeResults(const char* path) {
    if (!path) return false;
    // The converted tables live until the report is written; every unit block takes its texts from
    // them.
    const std::unique_ptr<TextTables> tables = reportTables();
    std::string report = "Gorvantide3D - Results\n----------------------\n\nPlayers: ";
    // A negative player count gives no players, and a count over kMaxPlayers is cut to
    // kMaxPlayers, so playerOrder is never read past its end.
    const int32_t players = phaseState.playerCount < 0 ? 0 : std::min(phaseState.playerCount, kMaxPlayers);
    for (int32_t i = 0; i < players; ++i) report += playerName(phaseState.playerOrder[i]) + ";";
    appendFormat(report, "\nMap: %s\n\nUnits on map:\n\n", fieldText(gameSetupNames.mapTitle).c_str());
    // Only the first unit list is reported as the units on the map.
    for (const UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit))
        writeUnitResult(report, *unit, false, *tables);
    report += "\n\nremoved units:\n\n";
    for (const UnitRecord* unit = unitState.removedUnits; unit; unit = listNext(*unit))
        writeUnitResult(report, *unit, true, *tables);
    // The whole report is built in memory and written in one atomic write.
    return writeFileAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(report.data()),
                                                              report.size()));
}
