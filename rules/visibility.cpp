// What the viewing player sees: the hexes in sight of his units, the enemy
// units in their line of sight or in the area of an active probe (unless
// they carry ECM), and the buildings, minefields and scenery on seen hexes.
// The drawn terrain is rebuilt from the result.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rules/buildings.h"
#include "rules/command_ids.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/phase_support.h"
#include "rules/slot_queries.h"

VisibilityState visibilityState;

namespace {

constexpr int kOptNonVisibleHexFull = 4;
constexpr int kOptDrawNonVisibleUnits = 7;

// A unit looks this many columns and rows around itself.
constexpr int32_t kSightReach = 27;
constexpr int32_t kProbeRadius = 6;

constexpr int32_t kItemActiveProbe = 46;
constexpr int32_t kItemActiveProbeClan = 86;
constexpr int32_t kItemEcm = 47;
constexpr int32_t kItemEcmClan = 91;

constexpr int kWaitSlot = 13;
constexpr int kWaitWidth = 256;
// The banner's frame takes two pixels at either side.
constexpr int kWaitRoom = kWaitWidth - 4;
constexpr int kWaitFont = 2;
constexpr int32_t kTextWaitingFor = 415;

constexpr int kLeaveButtonSlot = 48;
constexpr int kLeaveButtonHighlightSlot = 49;
constexpr int kLastBottomBarSlot = 55;
constexpr int32_t kLabelLeaveGame = 35;
constexpr int kCentred = -1;

// The seen maps hold 300 rows per column; a hex beyond them is never seen.
bool onSeenMaps(int32_t column, int32_t row) {
    return column >= 0 && column < kHexGridColumns && row >= 0 && row < kSeenMapRows;
}

int32_t seenIndex(int32_t column, int32_t row) { return column * kSeenMapRows + row; }

bool hexSeen(int32_t column, int32_t row) {
    return onSeenMaps(column, row) && visibilityState.seenHexMap[seenIndex(column, row)] != 0;
}

void setHexSeen(int32_t column, int32_t row, uint8_t seen) {
    if (onSeenMaps(column, row)) visibilityState.seenHexMap[seenIndex(column, row)] = seen;
}

void setUnitSeen(int32_t column, int32_t row, uint8_t seen) {
    if (onSeenMaps(column, row)) visibilityState.seenUnitMap[seenIndex(column, row)] = seen;
}

void showUnit(UnitRecord& unit) {
    unit.shown = 1;
    setHexSeen(unit.x, unit.y, 1);
    setUnitSeen(unit.x, unit.y, 1);
}

void hideUnit(UnitRecord& unit) {
    unit.shown = 0;
    setHexSeen(unit.x, unit.y, 0);
    setUnitSeen(unit.x, unit.y, 0);
}

int32_t eyeHeight(const UnitRecord& unit) {
    int32_t eye = unit.level + 1;
    if (unit.kind == kUnitMech) eye += 1;
    if (unit.kind == kUnitBuilding) eye += unit.structure[1] - 1;
    return eye;
}

bool seatedHuman(int32_t player) { return isLocalPlayer(player) && !isComputerPlayer(player); }

// While attacks are resolved everybody looks at list 0; otherwise the
// viewer looks at his own list.
int32_t viewedListIndex() {
    return isResolutionMode(phaseState.GameMode) ? 0 : phaseState.viewPlr;
}

UnitRecord* listHead(int32_t list) { return isPlayerIndex(list) ? unitState.unitLists[list] : nullptr; }

bool itemInSlots(const UnitRecord& unit, int32_t first, int32_t second) {
    int32_t slots = kLocationCount * kSlotsPerLocation;
    if (isVehicleKind(unit.kind)) {
        slots = flatSlotCountForTonnage(unit.tonnage);
    } else if (unit.kind >= kUnitBuilding) {
        slots = kBuildingFlatSlots;
    }
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t item = flatSlot(unit, i).item;
        if (item == first || item == second) return true;
    }
    return false;
}

struct RowSpan {
    int32_t first;
    int32_t last;
};

// The rows of column x + i or x - i that lie in the probe area around
// (x, y), clipped to the map. Columns of the other parity sit half a hex
// lower, so the span loses a row at the top or at the bottom.
RowSpan probeRows(int32_t x, int32_t y, int32_t i) {
    int32_t first = y - kProbeRadius + i / 2;
    int32_t last = y + kProbeRadius - i / 2;
    const bool oddColumn = (x & 1) != 0;
    const bool oddTarget = ((x + i) & 1) != 0;
    if (oddColumn && !oddTarget) ++first;
    if (!oddColumn && oddTarget) --last;
    return {std::max(first, 0), std::min(last, mapState.mapHeight - 1)};
}

bool columnOnMap(int32_t column) { return column >= 0 && column < mapState.mapWidth; }

void markBuildingsSeen() {
    for (BuildingRecord* building : listNodes(buildingState.buildings)) building->seen = 1;
}

void markBuildingSeen(BuildingRecord& building, int32_t list) {
    building.seen = 1;
    setHexSeen(building.column, building.row, 1);
    building.unitInside = isUnitInsideBuilding(list, &building);
}

// An enemy unit: shown when an own unit sees it, or finds it with an active
// probe; ECM hides it from the probe, also when another unit saw it before.
void judgeOtherUnit(UnitRecord& unit, UnitRecord* list) {
    unit.shown = 0;
    const bool showAll = optionOn(kOptDrawNonVisibleUnits);
    for (const UnitRecord* own : listNodes(list)) {
        if (own->owner != phaseState.viewPlr) continue;
        if (showAll || hasLineOfSight(own->x, own->y, eyeHeight(*own), unit.x, unit.y, eyeHeight(unit), 1, 1)) {
            showUnit(unit);
        } else if (findActiveProbe(own) && isInProbeArea(own, &unit)) {
            if (findEcm(&unit)) {
                hideUnit(unit);
            } else {
                showUnit(unit);
            }
        }
    }
}

void judgeBuildings(int32_t listIndex, UnitRecord* list) {
    const bool showAll = optionOn(kOptDrawNonVisibleUnits);
    for (BuildingRecord* building : listNodes(buildingState.buildings)) {
        if (hexSeen(building->column, building->row)) {
            building->seen = 1;
            building->unitInside = isUnitInsideBuilding(listIndex, building);
            continue;
        }
        building->seen = 0;
        const int32_t top = building->ground + building->height;
        for (const UnitRecord* own : listNodes(list)) {
            if (own->owner != phaseState.viewPlr || own->kind == kUnitMineMarker) continue;
            if (showAll ||
                hasLineOfSight(own->x, own->y, eyeHeight(*own), building->column, building->row, top, 1, 1)) {
                markBuildingSeen(*building, listIndex);
                break;
            }
        }
    }
}

void computeSight() {
    if (seatedHuman(phaseState.aktPlr)) {
        phaseState.viewPlr = phaseState.aktPlr;
    } else {
        writeLog("calc visibility\n");
    }
    std::memset(visibilityState.seenHexMap, optionOn(kOptNonVisibleHexFull) ? 1 : 0,
                sizeof visibilityState.seenHexMap);
    std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
    writeLog("calc units visibility\n");

    const int32_t listIndex = viewedListIndex();
    UnitRecord* list = listHead(listIndex);
    for (UnitRecord* unit : listNodes(list)) {
        setUnitWorldPos(unit);
        if (unit->owner != phaseState.viewPlr) {
            judgeOtherUnit(*unit, list);
            continue;
        }
        if (findActiveProbe(unit)) markProbeArea(unit);
        markVisibleHexes(unit->x, unit->y, eyeHeight(*unit));
        showUnit(*unit);
    }

    const int32_t viewer = phaseState.viewPlr;
    for (MinefieldRecord* minefield : listNodes(minefieldState.minefields)) {
        minefield->shown = hexSeen(minefield->column, minefield->row) && isPlayerIndex(viewer) &&
                           minefield->known[viewer] != 0;
    }
    judgeBuildings(listIndex, list);
}

// In deployment every machine shows the whole map and only its own units.
void showDeployment() {
    if (seatedHuman(phaseState.aktPlr)) phaseState.viewPlr = phaseState.aktPlr;
    std::memset(visibilityState.seenHexMap, 1, sizeof visibilityState.seenHexMap);
    for (UnitRecord* unit : listNodes(listHead(phaseState.viewPlr))) unit->shown = unit->owner == phaseState.viewPlr;
    markBuildingsSeen();
}

const char* playerName(int32_t player) {
    static char number[12];
    const char* name = launcherCalls.playerName ? launcherCalls.playerName(player) : nullptr;
    if (name) return name;
    std::snprintf(number, sizeof number, "%d", player);
    return number;
}

// The banner's line: a name too long for it is shortened to end in "...",
// so that the request to wait is read whole.
std::string waitingLine(std::string name, const std::string& request) {
    const auto fits = [](const std::string& line) {
        return !renderCalls.textWidth || renderCalls.textWidth(line.c_str(), kWaitFont) <= kWaitRoom;
    };
    std::string line = name + " " + request;
    while (!fits(line) && !name.empty()) {
        name.pop_back();
        line = name + "... " + request;
    }
    return line;
}

// A player seated here sees his own screen; anyone else sees whom the game
// waits for.
void showWhoActs() {
    if (isLocalPlayer(phaseState.aktPlr)) {
        writeLog("lokaler Plr-> kille alle Windows\n");
        if (renderCalls.clearScreenWindows) renderCalls.clearScreenWindows();
        return;
    }
    showWaitingBanner();
}

// Column by column, as the seen map is laid out: the meshes draw from the
// shared generator, so every machine must build them in the same order.
void rebuildDrawnHexes() {
    writeLog("do new hex-list\n");
    if (renderCalls.buildHexMesh) {
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            for (int32_t y = 0; y < mapState.mapHeight; ++y) {
                renderCalls.buildHexMesh(x, y, hexSeen(x, y) ? 1 : 0);
            }
        }
    }
    if (renderCalls.smoothHexShading) renderCalls.smoothHexShading();
    updateSceneryVisibility();
    if (renderCalls.rebuildSceneryBuckets) renderCalls.rebuildSceneryBuckets(1);
    if (renderCalls.sortSceneryByDistance) renderCalls.sortSceneryByDistance();
}

void addLeaveButton() {
    if (renderCalls.deleteAllButtons) renderCalls.deleteAllButtons();
    if (renderCalls.fillTextureNoiseRange) {
        renderCalls.fillTextureNoiseRange(kLeaveButtonSlot, kLastBottomBarSlot, 80, 130, 19);
    }
    const char* label = dataFileCalls.buttonLabel ? dataFileCalls.buttonLabel(kLabelLeaveGame) : nullptr;
    if (!label) label = "";
    if (renderCalls.drawTextureText) {
        renderCalls.drawTextureText(label, kCentred, kCentred, 0, kLeaveButtonSlot);
        renderCalls.drawTextureText(label, kCentred, kCentred, 3, kLeaveButtonHighlightSlot);
    }
    if (renderCalls.flipTextureVertical) renderCalls.flipTextureVertical(kLeaveButtonSlot);
    if (renderCalls.addScreenButton) {
        renderCalls.addScreenButton(0.52f, -0.373f, 0.335f, -0.4f, kLeaveButtonSlot, kLeaveButtonHighlightSlot,
                                    kCommandMenuQuit);
    }
}

}  // namespace

void showWaitingBanner() {
    if (isLocalPlayer(phaseState.aktPlr)) return;
    if (renderCalls.setTextureUsedSize) renderCalls.setTextureUsedSize(kWaitSlot, kWaitWidth, 26);
    if (renderCalls.fillTextureNoise) renderCalls.fillTextureNoise(kWaitSlot, 20);
    if (renderCalls.drawTextureFrame) renderCalls.drawTextureFrame(kWaitSlot);
    const char* name = playerName(phaseState.aktPlr);
    const char* request = interfaceText(kTextWaitingFor);
    const std::string line = waitingLine(name, request);
    if (renderCalls.drawTextureText) renderCalls.drawTextureText(line.c_str(), kCentred, kCentred, kWaitFont, kWaitSlot);
    logFormat("%s %s\n", name, request);
    if (renderCalls.pushScreenWindow) renderCalls.pushScreenWindow(-0.215f, 0.4f, 0.215f, 0.35f, kWaitSlot);
}

void calcVisibility() {
    if (renderCalls.freeAllHexes) renderCalls.freeAllHexes();
    const int32_t mode = phaseState.GameMode;
    // With a message window, menu or sheet open the seen marks stay as they are.
    if (mode == kModeDeployment) {
        showDeployment();
    } else if (mode < kModeMessageWindowOffset) {
        computeSight();
    }
    showWhoActs();
    rebuildDrawnHexes();
}

void markVisibleHexes(int32_t column, int32_t row, int32_t eyeHeight) {
    setHexSeen(column, row, 1);
    const int32_t firstColumn = std::max(column - kSightReach, 0);
    const int32_t lastColumn = std::min(column + kSightReach, mapState.mapWidth - 1);
    const int32_t firstRow = std::max(row - kSightReach, 0);
    const int32_t lastRow = std::min(row + kSightReach, mapState.mapHeight - 1);
    for (int32_t x = firstColumn; x <= lastColumn; ++x) {
        for (int32_t y = firstRow; y <= lastRow; ++y) {
            if (hexSeen(x, y)) continue;
            // A water hex is seen by its surface: its bottom lies below it,
            // and no sight passes the surface.
            const int32_t target = std::max(mapState.hexGrid[x][y].groundLevel, kWaterSurfaceLevel) + 1;
            if (hasLineOfSight(column, row, eyeHeight, x, y, target, 0, 1)) setHexSeen(x, y, 1);
        }
    }
}

void resetVisibility() {
    phaseState.aktPlr = 0;
    phaseState.viewPlr = 0;
    std::memset(visibilityState.seenHexMap, 1, sizeof visibilityState.seenHexMap);
    for (UnitRecord* unit : listNodes(unitState.unitLists[0])) unit->shown = 0;
    markBuildingsSeen();
    if (renderCalls.freeAllHexes) renderCalls.freeAllHexes();
    rebuildDrawnHexes();
    addLeaveButton();
}

void updateSceneryVisibility() {
    for (SceneryObject* object : listNodes(sceneryState.sceneryObjects)) {
        int32_t column = 0;
        int32_t row = 0;
        worldToHex(object->x, object->y, column, row);
        const bool onMap = isOnMap(column, row) && onSeenMaps(column, row);
        object->seen = onMap && hexSeen(column, row);
        object->unitSeen = onMap ? visibilityState.seenUnitMap[seenIndex(column, row)] : 0;
    }
}

void showEntryZone(int32_t player, int32_t zoneIndex) {
    const StartZone* zone = launcherCalls.startZone ? launcherCalls.startZone(player, zoneIndex) : nullptr;
    if (!zone || !renderCalls.markHexMesh) return;
    // Zones are read from files unchecked: only their part on the map.
    const int32_t x1 = std::max(zone->x1, 0), x2 = std::min(zone->x2, mapState.mapWidth - 1);
    const int32_t y1 = std::max(zone->y1, 0), y2 = std::min(zone->y2, mapState.mapHeight - 1);
    for (int32_t x = x1; x <= x2; ++x) {
        for (int32_t y = y1; y <= y2; ++y) renderCalls.markHexMesh(x, y);
    }
}

bool isUnitInsideBuilding(int32_t list, const BuildingRecord* building) {
    if (!building) return false;
    const int32_t top = building->ground + building->height;
    return findFirst(listHead(list), [&](const UnitRecord& unit) {
               return unit.x == building->column && unit.y == building->row && unit.level < top;
           }) != nullptr;
}

bool findActiveProbe(const UnitRecord* unit) { return itemInSlots(*unit, kItemActiveProbe, kItemActiveProbeClan); }

bool findEcm(const UnitRecord* unit) { return itemInSlots(*unit, kItemEcm, kItemEcmClan); }

void markProbeArea(const UnitRecord* unit) {
    for (int32_t i = 0; i <= kProbeRadius; ++i) {
        const RowSpan rows = probeRows(unit->x, unit->y, i);
        for (int32_t column : {unit->x + i, unit->x - i}) {
            if (!columnOnMap(column)) continue;
            for (int32_t y = rows.first; y <= rows.last; ++y) setHexSeen(column, y, 1);
        }
    }
}

bool isInProbeArea(const UnitRecord* viewer, const UnitRecord* unit) {
    const int32_t i = absInt(unit->x - viewer->x);
    if (i > kProbeRadius || !columnOnMap(unit->x)) return false;
    const RowSpan rows = probeRows(viewer->x, viewer->y, i);
    return unit->y >= rows.first && unit->y <= rows.last;
}
