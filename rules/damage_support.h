#pragma once
// Small helpers shared by the damage, critical-hit and piloting rules: the
// language texts their report lines are made of, the detail lines that only
// the "complete own messages" option shows, and the hex a unit stands on.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/random.h"
#include "rules/phase_support.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Entry n of the item and location name table.
inline const char* nameText(int32_t number) {
    const char* text = dataFileCalls.itemName ? dataFileCalls.itemName(number) : nullptr;
    return text ? text : "";
}

// The display name of an item in a report: its name entry without the
// trailing blanks the table pads it with.
struct ItemDisplayName {
    char text[64];
    explicit ItemDisplayName(int32_t item) {
        std::snprintf(text, sizeof text, "%s", nameText(item));
        trimTrailingBlanks(text);
    }
};

inline bool detailLinesOn() { return optionOn(kOptShowCompleteOwnMessages); }

// A detail line of the damage report, written only with the option on.
[[gnu::format(printf, 2, 3)]] inline void appendDetail(ReportBuffer* report, const char* format, ...) {
    if (!detailLinesOn()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    appendReport(report, text);
}

// Detail reports close their run of form-fed lines with a real line break.
inline void endDetailLines(ReportBuffer* report) {
    if (!detailLinesOn() || !report) return;
    int32_t length = reportLength(report);
    if (length > 0) report->text[length - 1] = '\n';
}

inline bool isStandingMech(const UnitRecord& unit) {
    return unit.kind == kUnitMech && !unit.statusMarks[kMarkProne];
}

// The hex the unit stands on; none for a position off the map.
inline HexCell* hexUnder(const UnitRecord& unit) {
    if (!isOnMap(unit.x, unit.y)) return nullptr;
    return &mapState.hexGrid[unit.x][unit.y];
}

// Terrain kind of the unit's hex; open ground off the map.
inline int32_t terrainKindUnder(const UnitRecord& unit) {
    const HexCell* hex = hexUnder(unit);
    return hex ? terrainKind(*hex) : terrainOpen;
}

inline bool isWaterKind(int32_t kind) { return kind >= terrainShallowWater && kind <= terrainDeepWater; }

// One die of the shared generator.
inline int32_t rollDie() { return gameRand() % 6 + 1; }

// The critical slots of mech location l: 6 for the head and the legs.
inline int32_t slotsOfLocation(int32_t location) {
    return (location == kLocHead || location == kLocRightLeg || location == kLocLeftLeg) ? 6 : kSlotsPerLocation;
}

inline bool isMechLocation(int32_t location) { return location >= 0 && location < kLocationCount; }

// A rear armour index stands for the front location whose structure it guards.
inline int32_t frontOfRear(int32_t location) {
    switch (location) {
        case kLocCentreTorsoRear: return kLocCentreTorso;
        case kLocLeftTorsoRear: return kLocLeftTorso;
        case kLocRightTorsoRear: return kLocRightTorso;
        default: return location;
    }
}

// The unit's report header: its type name as a line of its own.
// A name read from a file may fill its field without a terminating NUL.
inline void addUnitHeaderLine(ReportBuffer* report, const UnitRecord& unit) {
    char name[sizeof unit.typeName];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof unit.typeName - 1), unit.typeName);
    addReportLine(report, name);
}

// Critical hits of a 2d6 roll: 12 three, 10 and 11 two, 8 and 9 one.
inline int32_t criticalHitCount(int32_t roll) {
    if (roll >= 12) return 3;
    if (roll >= 10) return 2;
    if (roll >= 8) return 1;
    return 0;
}

inline void appendHitCount(ReportBuffer* report, int32_t hits) {
    if (hits == 1) {
        appendReport(report, interfaceText(297));
    } else {
        appendReportf(report, "%d %s", hits, interfaceText(298));
    }
}
