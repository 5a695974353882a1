#pragma once
// The equipment and rule tables: constant data compiled into the program and
// never written. Equipment columns are indexed by item id less the first id
// the column covers; a reader stays inside that range or goes through the
// lookup functions, which carry the rules for ids a column does not cover.

#include <cstdint>

#include "rules/unit_record.h"

// ---- Item ids and key names ------------------------------------------------

// The equipment vocabulary of the unit text import and the designer, ids 0-233.
inline constexpr int32_t itemKeyNameCount = 234;
inline constexpr int32_t itemKeyNameSize = 80;
extern const char itemKeyNames[itemKeyNameCount][itemKeyNameSize];

// ---- Weapon and equipment columns ------------------------------------------

// Damage, heat, ranges and expected damage exist for ids 16-88.
inline constexpr int32_t weaponTableFirstId = 16;
inline constexpr int32_t weaponTableLastId = 88;
inline constexpr int32_t weaponTableCount = weaponTableLastId - weaponTableFirstId + 1;

// Damage per hit; for a missile launcher the damage of a full salvo.
extern const int32_t itemDamage[weaponTableCount];
extern const int32_t itemHeat[weaponTableCount];
// The computer player's estimate of the damage of one hit.
extern const int32_t expectedDamage[weaponTableCount];

// Rows of rangeTables, in hexes; a minimum of 0 means none.
enum RangeRow : int32_t { rangeMinimum = 0, rangeShort = 1, rangeMedium = 2, rangeLong = 3 };
extern const int32_t rangeTables[4][weaponTableCount];

// Critical slots of ids 0-100; 0 means the designer computes the count.
inline constexpr int32_t itemSlotsLastId = 100;
extern const int32_t itemSlots[itemSlotsLastId + 1];

// Weight in quarter tons of ids 11-92; 0 means the designer computes it.
inline constexpr int32_t itemWeightFirstId = 11;
inline constexpr int32_t itemWeightLastId = 92;
extern const int32_t itemWeight[itemWeightLastId - itemWeightFirstId + 1];

// Technology of ids 14-92: 0 base, 1 Inner Sphere advanced, 2 Clan, 3 any.
inline constexpr int32_t itemTechBaseFirstId = 14;
inline constexpr int32_t itemTechBaseLastId = 92;
extern const int32_t itemTechBase[itemTechBaseLastId - itemTechBaseFirstId + 1];
inline constexpr int32_t techBaseBasic = 0;
inline constexpr int32_t techBaseInnerSphere = 1;
inline constexpr int32_t techBaseClan = 2;
inline constexpr int32_t techBaseAny = 3;
// Ammunition tech value of bins the designer never offers.
inline constexpr int32_t techBaseNeverOffered = 4;

// Battle-value contribution of ids 0-98.
inline constexpr int32_t itemValueLastId = 98;
extern const int32_t itemValue[itemValueLastId + 1];

// ---- Ammunition --------------------------------------------------------------

inline constexpr int32_t ammoFirstId = 170;
inline constexpr int32_t ammoLastId = 249;
inline constexpr int32_t ammoCount = ammoLastId - ammoFirstId + 1;
inline constexpr bool isAmmoId(int32_t id) { return id >= ammoFirstId && id <= ammoLastId; }
inline constexpr int32_t innerSphereAmmoLastId = 194;
inline constexpr int32_t clanAmmoFirstId = 210;
inline constexpr int32_t clanAmmoLastId = 242;

// Shots in a full bin: the Inner Sphere run 170-194 and the Clan run 210-242.
struct AmmoShotsPerTonRuns {
    int32_t innerSphere[innerSphereAmmoLastId - ammoFirstId + 1];
    int32_t clan[clanAmmoLastId - clanAmmoFirstId + 1];
};
extern const AmmoShotsPerTonRuns ammoShotsPerTon;

// Damage per remaining shot when a bin explodes, ids 170-249.
extern const int32_t ammoExplosionDamage[ammoCount];
// Tech value of ids 170-249, coded as itemTechBase plus techBaseNeverOffered.
extern const int32_t ammoTechBase[ammoCount];

// A weapon's normal and alternative ammunition. Lookups take the first
// matching row.
struct AltAmmoRow {
    int32_t weapon;
    int32_t normal;
    int32_t alternative;
};
inline constexpr int32_t altAmmoRowCount = 17;
extern const AltAmmoRow altAmmoTable[altAmmoRowCount];

// ---- Hit locations, clusters, battle armour and infantry --------------------

// [direction 0 front, 1 left, 2 rear, 3 right][2d6 roll - 2] -> armour index.
extern const int32_t hitLocationTable[4][11];
// [direction][one die - 1] -> armour index of the upper body.
extern const int32_t punchLocationTable[4][6];
// Location receiving damage passed inward from a destroyed location 0-7.
extern const int32_t damageTransferTable[kLocationCount];

// [column][2d6 roll - 2]; the columns are launcher sizes 2, 4, 6, 5, 10, 15, 20.
extern const int32_t clusterHitsTable[7][11];
// [2d6 roll - 2][missile pairs - 1] -> missiles that hit.
extern const int32_t battleArmourMissileHits[11][5];
// [2d6 roll - 2][troopers - 1] -> troopers whose shots hit.
extern const int32_t battleArmourTrooperHits[11][5];

// Rows 0-3 are infantry weapon kinds 0-3, row 4 is kind 34.
inline constexpr int32_t infantryInfernoKind = 34;
// [row][range 0-6] -> to-hit modifier; infantryOutOfReach where it cannot reach.
extern const int32_t infantryRangeTable[5][7];
inline constexpr int32_t infantryOutOfReach = 100;
// [row][troopers - 1] -> damage, troopers 1-28.
inline constexpr int32_t infantryMaxTroopers = 28;
extern const int32_t infantryDamageTable[5][infantryMaxTroopers];

// ---- Construction -----------------------------------------------------------

// Engine weight in quarter tons for ratings 0-400, at index (rating + 4) / 5.
extern const int32_t engineWeightTable[81];
// [(tonnage - 10) / 5] of tonnages 10-100 -> centre torso, side torso, arm,
// leg; the head always has headStructure.
extern const int32_t structureTable[19][4];
inline constexpr int32_t headStructure = 3;
extern const int32_t locationSlots[kLocationCount];

// ---- Status bytes of a unit ----------------------------------------------------

// Code refers to the ten status bytes of a unit only through these; they are
// the status marks of the unit record under the names the tables give them.
namespace statusFlagIndex {
inline constexpr int32_t prone = kMarkProne;
inline constexpr int32_t stunned = kMarkUnconscious;
inline constexpr int32_t ramPending = kMarkRamming;
inline constexpr int32_t shutDown = kMarkShutDown;
inline constexpr int32_t narcMarked = kMarkNarc;
inline constexpr int32_t editorDesign = kMarkEditorDesign;
inline constexpr int32_t editorChanged = kMarkDesignChanged;
inline constexpr int32_t moveAccident = kMarkMoveAccident;
inline constexpr int32_t antiMissileUsed = kMarkAmsUsed;
inline constexpr int32_t netzbewegen = kMarkNetzbewegen;
inline constexpr int32_t count = kStatusMarkCount;
}  // namespace statusFlagIndex

// ---- Dice odds for the computer player ---------------------------------------

// Entry r - 2: the chance of rolling exactly r on 2d6.
extern const float dice2d6Odds[11];
// Entry n: the chance of rolling n or more on 2d6 (0 from 13 on).
extern const float dice2d6AtLeast[14];

// ---- Lookups -----------------------------------------------------------------

// Columns of ids 16-88; 0 for any other id.
int32_t lookupItemDamage(int32_t id);
int32_t lookupItemHeat(int32_t id);
int32_t lookupExpectedDamage(int32_t id);
int32_t lookupWeaponRange(int32_t id, RangeRow row);

enum class RangeBand { shortRange, mediumRange, longRange, outOfRange };
// Short up to the short value, medium up to medium, long up to long; ids
// without ranges are out of range.
RangeBand classifyRange(int32_t id, int32_t range);
// At or inside a weapon's minimum range (never when its minimum is 0).
bool isInsideMinimumRange(int32_t id, int32_t range);

// The table entry for ids 0-100, one slot for every id above 100.
int32_t lookupItemSlots(int32_t id);
// The table entry for ids 11-92; 2 for half-ton machine-gun bins (172, 212),
// 4 for every other id 170-249, 0 otherwise.
int32_t lookupItemWeight(int32_t id);
// itemTechBase for ids 14-92, ammoTechBase for 170-249, -1 for ids with no
// entry.
int32_t lookupItemTechBase(int32_t id);
// A design of tech base 0, 1 or 2 may carry an item of tech value 3, of its
// own tech base, or of 0 when its own is 1.
bool mayCarryTech(int32_t designTechBase, int32_t itemTech);
// The table entry for ids 0-98, 0 otherwise.
int32_t lookupItemValue(int32_t id);

// Shots of a full bin; 0 for ids that hold no ammunition.
int32_t lookupShotsPerTon(int32_t id);
// 0 for ids outside 170-249.
int32_t lookupAmmoExplosionDamage(int32_t id);
// The first row of altAmmoTable for the weapon, or nullptr.
const AltAmmoRow* findAltAmmoRow(int32_t weapon);

// These clamp their indexes into the table, so a count or range that runs
// past the table's edge reads its nearest row or column.
int32_t lookupClusterHits(int32_t column, int32_t roll);
int32_t lookupBattleArmourMissileHits(int32_t roll, int32_t pairs);
int32_t lookupBattleArmourTrooperHits(int32_t roll, int32_t troopers);
// Kind 34 reads row 4; any other kind is clamped to rows 0-3.
int32_t infantryTableRow(int32_t weaponKind);
int32_t lookupInfantryRange(int32_t weaponKind, int32_t range);
int32_t lookupInfantryDamage(int32_t weaponKind, int32_t troopers);
int32_t lookupEngineWeight(int32_t rating);
// Internal structure of mech location 0-7 at the tonnage; 0 for any other
// location code.
int32_t lookupStructure(int32_t tonnage, int32_t location);
