#pragma once
// Small helpers shared by moving a unit, entering a hex and displacement:
// safe reads of the map, the road-and-deck connection, and whether a unit is
// still in play after a rule that may have removed it.

#include "rules/damage_support.h"
#include "rules/rules.h"

// Skid state words (sequenceState) of a unit under way.
constexpr int16_t kSkidNone = 0;
constexpr int16_t kSkidOnRoad = 1;
constexpr int16_t kSkidRollDue = 2;
constexpr int16_t kSkidding = 3;
constexpr int16_t kControlUnderWay = 11;
constexpr int16_t kControlRollDue = 12;

// Every hex off the map reads as this empty cell: nothing stands, burns or
// blocks there, and nothing is ever written to it.
inline const HexCell& hexOrEmpty(int32_t x, int32_t y) {
    static const HexCell offMap{};
    return isOnMap(x, y) ? mapState.hexGrid[x][y] : offMap;
}

inline int32_t kindAt(int32_t x, int32_t y) { return terrainKind(hexOrEmpty(x, y)); }

inline bool isBuildingTerrain(int32_t kind) {
    return kind >= terrainLightBuilding && kind <= terrainHardenedBuilding;
}

inline bool isDeepWaterTerrain(int32_t kind) { return kind == terrainWater || kind == terrainDeepWater; }

inline bool isRoadHex(int32_t x, int32_t y) { return kindAt(x, y) == terrainRoad; }

// Road to deck, deck (at its top, the level given) to road, or deck to deck:
// such a step keeps the unit on the surface it travels on.
inline bool isRoadDeckConnection(int32_t x, int32_t y, int32_t level, int32_t toX, int32_t toY) {
    const bool onDeck = hasLevelFlag(x, y) && hexOrEmpty(x, y).topLevel == level;
    if (isRoadHex(x, y) && hasLevelFlag(toX, toY)) return true;
    return onDeck && (isRoadHex(toX, toY) || hasLevelFlag(toX, toY));
}

// Cost of entering a terrain kind; kMoveCostClosed for kinds outside the table.
inline int32_t moveCostOf(int32_t unitKind, int32_t terrain) {
    if (unitKind < 0 || unitKind >= kMoveCostUnitKinds || terrain < 0 || terrain >= kTerrainKinds) {
        return kMoveCostClosed;
    }
    return moveCostTable[unitKind][terrain];
}

inline bool canBePutInto(int32_t unitKind, int32_t terrain) {
    if (unitKind < 0 || unitKind >= kMoveCostUnitKinds || terrain < 0 || terrain >= kTerrainKinds) return false;
    return canEnterTable[unitKind][terrain] != 0;
}

// A removed unit loses its record in the damage list 1 first: while list 1
// holds the id the unit is in play.
inline bool stillInPlay(int32_t unitId) { return findUnitById(unitId, 1) != nullptr; }

// The unit being moved is gone: the playback then deletes its copies. Only
// that unit's loss clears the selection, not the loss of a unit it pushed.
inline void dropSelectionOf(int32_t unitId) {
    const UnitRecord* selected = interfaceState.selectedUnit;
    if (selected && selected->unitId == unitId) interfaceState.selectedUnit = nullptr;
}

// The unit's type name as a report header, unless a line was already added
// since the report window last looked.
inline void addHeaderLineIfNew(ReportBuffer* report, const UnitRecord& unit) {
    if (!reportState.reportChanged) addUnitHeaderLine(report, unit);
}

inline int32_t normalFacing(int32_t facing) { return ((facing % 6) + 6) % 6; }

// Repaints the movement lines of the unit status window: points left, level
// and the terrain of the unit's hex.
void repaintMoveLines(const UnitRecord& unit);
// Starts the camera flight from the viewing player's eye to the unit.
void flyCameraToUnit(const UnitRecord& unit);
