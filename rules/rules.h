#pragma once
// Services of the rules engine that other subsystems call.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "rules/item_tables.h"
#include "rules/rules_state.h"
#include "rules/hexmap.h"
#include "rules/slot_queries.h"

// Unit lists and unit lookups. Every lookup walks the list from its head and
// returns the first match.
UnitRecord* cloneUnitRecord(const UnitRecord* source);
void addRemovedUnit(const UnitRecord* unit, int32_t reason);
void setUnitWorldPos(UnitRecord* unit);
// Puts the unit at the hex, level and facings, leaving its drawn place to the caller.
void setUnitPlace(UnitRecord* unit, const MoveStart& place);
void copyUnitKeepShown(UnitRecord* destination, const UnitRecord* source);
void updateUnitCopies(UnitRecord* unit);
bool CloneTheUnits();
bool isUnitAtHex(int32_t column, int32_t row, const UnitRecord* skip);
UnitRecord* findUnitAtHex(int32_t column, int32_t row, int32_t list, int32_t level);
UnitRecord* findOtherUnitAtHex(int32_t column, int32_t row, int32_t list, int32_t level, const UnitRecord* skip);
UnitRecord* findUnitAtHexList0(int32_t column, int32_t row);
UnitRecord* findUnitById(int32_t unitId, int32_t list);
// The per-unit random value into every list's record of the unit.
void setUnitSeed(int32_t unitId, int32_t value);
UnitRecord* findTargetUnit(int32_t unitId, int32_t list);

// The program log, log.txt in the working folder.
void openLog();
void writeLog(const char* text);
// Formats one log entry; the log cuts what does not fit its line.
[[gnu::format(printf, 1, 2)]] inline void logFormat(const char* format, ...) {
    char text[5000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    writeLog(text);
}

// Dice and the effect table.
int roll2d6();
void fillRandomTable();
int32_t nextTableRandom();

// Line reading and character search for the text file readers.
bool readLine(std::FILE* file, char* buffer, int maximum);
int findNthChar(const char* text, char character, int n, int start);
// Cuts the text, in place, after its last character that is neither a blank
// nor a tab.
void trimTrailingBlanks(char* text);

// Phase control: the order of phases and players, the synchronisation of the
// unit lists at a phase end and the phase-change window.
int32_t endPhase(int32_t phase);
int32_t getNextPlayer(int32_t phase);
int32_t nextPhaseWithPlayer();
void syncUnitLists();
void zeigePhaseWechselFenster();
void restoreDeclaredShots(int32_t player);

// Active units: which units still have to act in the phase that starts.
void setAllAktiveUnitsOn(int32_t phase);
bool findActiveUnitOfPlayer(int32_t player, int32_t phase);
int32_t countActiveUnits(int32_t player, int32_t phase);
void goToFirstAktiveUnit();
void goToNextAktiveUnit();

// Turn start: initiative and the start of each player's part.
void rollInitiative();
void startUpPlayer();
void startUpPlayerServer();
void startUpPlayerClient();
void setupAllUnits();
void setupAllUnits2();

// End of turn, on the damage list 1: ordered minefield detonations, heat,
// shutdown, ammunition explosions, burning units and fire, under
// endOfTurnSeed. The roll functions return true when the unit was destroyed.
void doEndeStuff();
bool checkForStillegung(UnitRecord* unit, int32_t avoid, ReportBuffer* report);
bool checkForMunExplo(UnitRecord* unit, int32_t avoid, ReportBuffer* report);
bool checkForMunExploInferno(UnitRecord* unit, int32_t avoid, ReportBuffer* report);
// The piloting rolls queued in the attack phases, made when phases 30 and 32
// end, on every machine from the shared seed Zuffi.
void checkPendingPilotingRolls();

// Visibility and sensors: what the viewing player sees, in visibilityState
// and in the shown and seen marks of units, buildings, minefields and
// scenery. Heights are stored levels.
struct BuildingRecord;
void calcVisibility();
// When the acting player is not seated at this machine, the banner of whom
// the game waits for, logged and shown as a screen window.
void showWaitingBanner();
void markVisibleHexes(int32_t column, int32_t row, int32_t eyeHeight);
void resetVisibility();
void updateSceneryVisibility();
void showEntryZone(int32_t player, int32_t zoneIndex);
bool isUnitInsideBuilding(int32_t list, const BuildingRecord* building);
bool findActiveProbe(const UnitRecord* unit);
bool findEcm(const UnitRecord* unit);
void markProbeArea(const UnitRecord* unit);
bool isInProbeArea(const UnitRecord* viewer, const UnitRecord* unit);

// Goals and reinforcements. Every count runs over unit list 1 and leaves the
// mine markers out.
bool hasEnemyUnits(int32_t player);
bool unitExists(int32_t unitId);
int32_t countUnitsInArea(int32_t player, int32_t firstColumn, int32_t firstRow, int32_t lastColumn,
                         int32_t lastRow);
int32_t countPlayerUnits(int32_t player);
void removePlayerUnits(int32_t player);
bool checkForGoals2(const ArrivalCondition* conditions, int32_t player);
void checkForGoals();
// Frees the unit's arrival conditions and clears its pointer slot.
void freeUnitOrders(UnitRecord* unit);
void holeNachschub(int32_t player);
void checkForLaterUnits();

// Fire, smoke and woods. Every change stays inside the map: a hex or
// neighbour off the map is neither read nor written.
struct BuildingRecord;
struct MinefieldRecord;
extern const uint8_t flammableTerrain[16];   // by terrain kind: a fire without duration may start
void setHexOnFire(int32_t column, int32_t row, int32_t duration);
void addSmoke(int32_t column, int32_t row);
void extinguishFire(int32_t column, int32_t row);
void updateSmokeDownwind(int32_t column, int32_t row);
void clearWoods(int32_t column, int32_t row);
void attackWoods(int32_t column, int32_t row, int32_t item);
void tryIgniteByWeapon(int32_t column, int32_t row, int32_t item);
void addExplosionSparks(const UnitRecord* unit);
void removeUnitFireParticles(const UnitRecord* unit);
// A hex changed its terrain texture: every hex of the 3 x 3 block around it
// that has a neighbour with a lower texture and allows transitions gets its
// transition texture made anew.
void remakeTransitionsAround(int32_t column, int32_t row);

// Map objects: scenery objects, buildings and minefields with their models.
// Scenery model names are compared without regard to case, as the object
// archive finds its models.
void worldToHex(float x, float y, int32_t& column, int32_t& row);
void addScenery(float x, float y, float z, float rotation, int32_t flags, const char* modelName);
bool loadSceneryModel(SceneryObject* object, const char* modelName, float progressFrom, float progressTo);
ObjectPart* findSceneryModel(const char* modelName, int32_t& animationPeriod);
bool isSceneryModelShared(const SceneryObject* object);
bool isBuildingModelShared(const BuildingRecord* building);
void removeScenery(SceneryObject* object);
void removeBuilding(BuildingRecord* building);
void removeMine(MinefieldRecord* minefield);
void removeSceneryAtHex(int32_t column, int32_t row);
void removeSceneryByName(int32_t column, int32_t row, const char* name);

// Buildings: damage to the construction factor, the load of the units
// standing in them, and the collapse that damages and drops those units.
void damageBuilding(BuildingRecord* building, int32_t points, int32_t check);
void checkBuildingLoad(BuildingRecord* building);
void collapseBuilding(BuildingRecord* building);
void damageUnitsInCollapse(int32_t column, int32_t row, int32_t cf, int32_t top);
void applyBuildingDamage();
void damageInfantryInBuilding(int32_t column, int32_t row, int32_t list, int32_t damage, int32_t reporter,
                              int32_t ownList);

// Minefields (rules/minefields.h). A missing mine design or mine model is
// logged and play goes on: the field is laid all the same, conventional when
// the design is missing, without a model when the model is.
MinefieldRecord* findMinefield(int32_t column, int32_t row);
// A hex can hold several fields: the first on it that meets the condition,
// or none, and how many on it meet the condition.
using MinefieldCondition = std::function<bool(const MinefieldRecord&)>;
MinefieldRecord* findMinefield(int32_t column, int32_t row, const MinefieldCondition& condition);
int32_t countMinefields(int32_t column, int32_t row, const MinefieldCondition& condition);
void layMinefield(int32_t column, int32_t row, int32_t owner, int32_t density);
bool mineAttack(UnitRecord* unit, ReportBuffer* report);
void createMinefieldsFromMarkers();

// Line of sight. Heights are stored levels (level + 6).
int32_t traceHexLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool hasLineOfSight(int32_t x1, int32_t y1, int32_t h1, int32_t x2, int32_t y2, int32_t h2,
                    uint8_t countTargetHex, uint8_t groundTarget);
int32_t checkLineOfSight(int32_t x1, int32_t y1, int32_t h1, int32_t x2, int32_t y2, int32_t h2,
                         uint8_t markHexes, int32_t& bearing, int32_t& range, uint8_t targetMayBeInside);

// Movement options: the steps a unit can take next while its move is planned.
// moveCostTable: movement points to enter a terrain kind, 100 = closed;
// canEnterTable: 1 where a unit kind may be put into a terrain kind.
constexpr int32_t kMoveCostClosed = 100;
constexpr int32_t kMoveCostUnitKinds = 13;
constexpr int32_t kTerrainKinds = 16;
extern const int32_t moveCostTable[kMoveCostUnitKinds][kTerrainKinds];
extern const uint8_t canEnterTable[kMoveCostUnitKinds][kTerrainKinds];
// Modes of collectMoveOptions.
constexpr int32_t kOptionsWalk = 0;
constexpr int32_t kOptionsRun = 1;
constexpr int32_t kOptionsJump = 2;
constexpr int32_t kOptionsOther = 3;
// The most options one call can write: five building levels, back, down, up
// and two turns for a mech; six neighbours and two levels otherwise.
constexpr int32_t kMaxMoveOptions = 10;
int32_t getAllBPs(const UnitRecord* unit, uint8_t running);
int32_t getAllSPs(const UnitRecord* unit);
int32_t collectMoveOptions(const UnitRecord* unit, int32_t x, int32_t y, int32_t facing, int32_t level,
                           int32_t mode, int32_t points, uint8_t limitByPoints, MoveOption* out);
int32_t getStepTarget(const UnitRecord* unit, int32_t x, int32_t y, int32_t level, int32_t facing,
                      uint8_t forward, uint8_t running, int32_t& outX, int32_t& outY, int32_t& outLevel);
bool canRamInto(const UnitRecord* unit, int32_t x, int32_t y, int32_t level);
void buildMoveOptions();
// The options of a unit in the plan mode being played (walk, run or jump),
// written into the choice list as the move panel lists them; their count.
int32_t collectChoiceListOptions(const UnitRecord& unit, MoveOption (&options)[kMaxMoveOptions]);
bool findMoveOption(const UnitRecord* unit, int32_t mode, int32_t x, int32_t y, int32_t level, int32_t facing,
                    int32_t code, MoveOption& out);
bool isStepBlocked(const UnitRecord* unit, int32_t step);
MoveOption moveOptionOf(const ChoiceListEntry& entry);

// Moving a unit: planning a move step by step on selectedUnit with undo, and
// playing the recorded steps back. A move holds at most kMoveStepsSize steps
// and kPathPointsSize path points; a step that would not fit is not taken.
void doMoveOption(int32_t code, uint8_t record, uint8_t limit);
void goProne(uint8_t record);
void undoMoveStep();
void drawMoveArrows();
void doMoveStep(int32_t previousSlot, const MoveStep* step);
void tryStandUp();
bool chargeUnit(UnitRecord* unit, int32_t previousX, int32_t previousY, int32_t direction, ReportBuffer* report);

// Entering a hex: everything that happens to a unit arriving in a hex; true
// when the move must stop because the unit was destroyed, removed or stopped.
bool enterHex(int32_t previousX, int32_t previousY, int32_t previousLevel, int32_t stepCode, UnitRecord* unit,
              ReportBuffer* report);

// Displacement: pushing units one hex on, like a row of dominoes. The list
// flag works on unit list 1 (attack resolution), otherwise on the active
// player's list and the pushed unit's own list (movement).
bool canDisplace(const UnitRecord* unit, int32_t x, int32_t y, int32_t direction, int32_t level, uint8_t list1);
void displaceUnit(UnitRecord* unit, int32_t x, int32_t y, int32_t direction, int32_t level, uint8_t noRoll,
                  uint8_t inPlace, uint8_t list1);
void displaceAround(UnitRecord* unit);
bool isAdjacentHex(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Attack options: the list builders fill attackOptions with what a unit can
// fire now; the to-hit functions then turn the rows into attacks on a target.
void listWeaponOptions(UnitRecord* unit);
void attackSector(int32_t bearing, int32_t facing);
void attackSectorMech(int32_t bearing, int32_t torsoFacing);
void listPhysicalAttacks(UnitRecord* unit);
bool canPickUpClub(const UnitRecord* unit);
bool canReachAdjacentHex(const UnitRecord* unit, int32_t direction, int32_t reachKind);
void listClearWoodsOptions(UnitRecord* unit);
void listHexFireOptions(UnitRecord* unit);
void listMinefieldOptions(UnitRecord* unit);
void listInfernoOptions(UnitRecord* unit);

// To-hit numbers, with one explanation line per modifier in shotInfoText.
void appendShotInfo(const char* text);
int32_t computeToHit(UnitRecord* attacker, UnitRecord* target, int32_t primary);
int32_t computePhysicalToHit(UnitRecord* attacker, UnitRecord* target, int32_t& sector);
int32_t computeHexToHit(UnitRecord* attacker, int32_t x, int32_t y, int32_t primary, int32_t hexKind);

// Piloting rolls and falls. Every function that takes a report appends its
// lines there; a null report is skipped. Functions returning bool return true
// when the unit was destroyed and taken out of play: the caller then stops
// working on it, since its list-1 record is freed.
extern const int32_t consciousnessTable[6];   // by pilot hits 0-5
extern const int32_t boosterRollTable[5];     // by booster uses in a row
constexpr int32_t kPilotingShutdownCode = 256;  // rollPiloting: +3, shut-down mark ignored
int32_t getPilotingTarget(const UnitRecord* unit, uint8_t ignoreShutdown);
bool rollPiloting(UnitRecord* unit, int32_t modifier, ReportBuffer* report);
void addPilotingCheck(UnitRecord* unit, int32_t modifier, int32_t reason);
// Frees the unit's queued piloting rolls and clears its pointer slot.
void freePendingPilotingRolls(UnitRecord* unit);
bool pilotHit(UnitRecord* unit, int32_t hits, ReportBuffer* report);
bool einheitstuerzt(UnitRecord* unit, ReportBuffer* report);
bool checkFallAfterDamage(UnitRecord* unit);

// Damage by hit location, and taking units out of the lists.
bool machSchaden(UnitRecord* unit, int32_t damage, int32_t groupSize, int32_t direction, ReportBuffer* report);
bool destroyLocation(UnitRecord* unit, int32_t location, ReportBuffer* report);
bool ammoExplosion(UnitRecord* unit, int32_t location, ReportBuffer* report);
bool isLocationGone(const UnitRecord* unit, int32_t location);
int32_t countIntactLocations(const UnitRecord* unit);
bool checkVehicleDestroyed(UnitRecord* unit, int32_t terrainKind, ReportBuffer* report);
bool checkHullBreach(UnitRecord* unit, int32_t location, int32_t terrainKind, ReportBuffer* report);
// Copies the unit into removedUnits with the reason, then frees its list-1 record.
void removeUnitFromPlay(UnitRecord* unit, int32_t reason);
void removeUnit(int32_t list, const UnitRecord* unit);
void deleteUnitById(int32_t unitId);
void deleteUnitByIdKeepModel(int32_t unitId);

// Critical hits.
bool isSlotUsable(int32_t item, int32_t state);
bool hasUsableSlot(const UnitRecord* unit, int32_t location);
int32_t listUsableSlots(const UnitRecord* unit, int32_t location, int32_t slots[kSlotsPerLocation]);
bool rollCriticalHits(UnitRecord* unit, int32_t location, ReportBuffer* report);
bool killBauteil(UnitRecord* unit, int32_t location, int32_t item, ReportBuffer* report);
int32_t findBestVehicleWeapon(const UnitRecord* unit);
bool rollVehicleCriticals(UnitRecord* unit, ReportBuffer* report);

// Combat reports: the per-player buffers of reportState. Every writer is
// bounded by the buffer: a record or text that does not fit whole is dropped.
// A null buffer is skipped.
ReportBuffer* reportBufferOf(int32_t player);   // null for a player outside 0-3
int32_t reportLength(const ReportBuffer* buffer);
void addReportLine(ReportBuffer* buffer, const char* text, int32_t* start = nullptr,
                   int32_t* end = nullptr);
void addReportPosLine(ReportBuffer* buffer, int32_t first, int32_t second, const char* text,
                      int32_t* start = nullptr, int32_t* end = nullptr);
// Appends text to the last record.
void appendReport(ReportBuffer* buffer, const char* text);
void appendReportf(ReportBuffer* buffer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Removes a header that nothing followed: the buffer still ends at `end`.
void removeReportHeaderIfLast(ReportBuffer* buffer, int32_t start, int32_t end);
// Empties the buffer of a player who is computer-controlled or not seated here.
void clearReportIfNotLocalHuman(int32_t player);
void showShotInfo();

// Weapon fire and hex attack resolution.
void resolveWeaponFire();
void resolveHexAttack(int32_t kind);
int32_t getMissilesPerLauncher(int32_t item);
int32_t clusterColumn(int32_t missiles);
bool hasArtemisFeed(const UnitRecord* unit, int32_t launcher, int32_t location, int32_t slotRef);
void removeItemCount(UnitRecord* unit, int32_t item, int32_t count);
bool isOneShotWeapon(const UnitRecord* unit, int32_t row);
bool dropOneShotWeapon(const UnitRecord* actingUnit, int32_t block, int32_t shot,
                       UnitRecord* attackerCopy);
