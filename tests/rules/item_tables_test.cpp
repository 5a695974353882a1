/*
 * Checks the static item tables against fixed expectations: the key-name array, the weapon and
 * equipment columns, the ammunition runs and the alternative-ammunition rows, together with the
 * lookup functions in front of them. Raw arrays are indexed with the offset each column starts at
 * (id minus weaponTableFirstId, itemWeightFirstId, itemTechBaseFirstId or ammoFirstId), or
 * straight by id for itemSlots and itemValue. The lookup functions take the plain item id and are
 * also tested outside every column, where they fall back to defaults such as 0, 1 or -1. The tests
 * share no mutable state, so they can run in any order.
 */
#include "rules/item_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Copies the name up to its first NUL, so trailing blanks are kept and compared; id must lie in
// 0..233 because itemKeyNames is indexed without a check.
std::string keyName(int32_t id) {
    return std::string(itemKeyNames[id]);
}

// ---- Key names ---------------------------------------------------------------

TEST(ItemKeyNames, HoldsTwoHundredThirtyFourNulTerminatedNames) {
    // 234 rows of 80 bytes; if the array's shape changes, the build fails here before any loop
    // runs.
    static_assert(sizeof(itemKeyNames) / sizeof(itemKeyNames[0]) == 234);
    static_assert(sizeof(itemKeyNames[0]) == 80);
    for (int32_t id = 0; id < itemKeyNameCount; ++id) {
        // memchr searches only the row's own bytes, so a row filled to the end with no terminator
        // gives nullptr and stops the test for that id.
        const char* end = static_cast<const char*>(std::memchr(itemKeyNames[id], 0, itemKeyNameSize));
        ASSERT_NE(end, nullptr) << id;
        // Every byte after the first NUL must be zero as well, so no leftover characters hide
        // behind the terminator.
        for (const char* p = end; p < itemKeyNames[id] + itemKeyNameSize; ++p) ASSERT_EQ(*p, 0) << id;
    }
}

// Sample ids taken from the structure, weapon, equipment, attack and ammunition ranges; trailing
// blanks and empty strings are part of the expected spelling, e.g. 43 and 83 are spelled alike,
// and 93 and 97 are sixteen blanks.
TEST(ItemKeyNames, SpellingOfSampleIdsIsExact) {
    struct Case {
        int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {0, "-Empty-"},
        {2, "Fusion Engine"},
        {7, "Upper Leg Actuator"},
        {13, "Hand Actuator"},
        {15, "ISDouble Heat Sink"},
        {16, "ISSmallLaser"},
        {26, "ISMachine Gun"},
        {43, "Flammer(Fahrz.) "},
        {48, "K3-Slave        "},
        {51, "Triple Strength Myomer"},
        {62, "CLMG"},
        {83, "Flammer(Fahrz.) "},
        {87, "CLTargeting Computer"},
        {92, "CLAntiPersonnelPod"},
        {93, "                "},
        {97, "                "},
        {98, "Ferro-Fibrous"},
        {99, "Endo-Steel"},
        {100, "Jump Jet"},
        {101, ""},
        {169, ""},
        {170, "ISAMS Ammo"},
        {171, "ISMG Ammo (200)"},
        {177, "ISLBXAC10 CL Ammo"},
        {189, "Mun. Flammer "},
        {190, " -"},
        {209, " -"},
        {210, "CLAMS Ammo"},
        {219, "CLLBXAC20 CL Ammo"},
        {232, "CLStreakSRM6 Ammo"},
        {233, "Mun. Flammer "},
    };
    for (const Case& c : cases) EXPECT_EQ(keyName(c.id), c.name) << c.id;
}

TEST(ItemKeyNames, BlankPaddedNamesKeepTheirLength) {
    // strlen counts the padding directly: 43, 48 and 95 are 16 characters, and 189 is 13
    // characters including its final blank.
    EXPECT_EQ(std::strlen(itemKeyNames[43]), 16u);
    EXPECT_EQ(std::strlen(itemKeyNames[48]), 16u);
    EXPECT_EQ(std::strlen(itemKeyNames[95]), 16u);
    EXPECT_EQ(std::strlen(itemKeyNames[189]), 13u);
}

// Ids 101..169 have empty names and ids 190..209 are " -"; the lookup and tech tests below use
// these same ranges for the attack and spare ids.
TEST(ItemKeyNames, AttackIdsAreUnnamedAndSpareAmmunitionIdsAreDashes) {
    for (int32_t id = 101; id <= 169; ++id) EXPECT_EQ(keyName(id), "") << id;
    for (int32_t id = 190; id <= 209; ++id) EXPECT_EQ(keyName(id), " -") << id;
}

// ---- Weapon and equipment columns ----------------------------------------------

struct WeaponRow {
    // One field per column; damage, heat, the four ranges and expected damage are indexed by id -
    // weaponTableFirstId, slots and value straight by id, and weight and tech by their own first
    // ids.
    int32_t id;
    int32_t damage, heat, slots, weight, tech, minimum, shortR, mediumR, longR, expected, value;
};

// The sample ids run from 16 to 88, a span of 73 that matches the weapon column size asserted
// below; rows such as 48, 53, 87 and 88 lie inside that span with zero damage and zero ranges.
const WeaponRow weaponRows[] = {
    {16, 3, 1, 1, 2, 0, 0, 1, 2, 3, 3, 8},
    {18, 5, 3, 1, 4, 0, 0, 3, 6, 9, 5, 31},
    {23, 10, 10, 3, 28, 0, 3, 6, 12, 18, 10, 110},
    {27, 2, 1, 1, 24, 0, 4, 8, 16, 24, 2, 24},
    {31, 10, 2, 6, 44, 1, 0, 6, 12, 18, 5, 123},
    {33, 15, 1, 7, 60, 1, 2, 7, 15, 22, 15, 228},
    {37, 20, 6, 5, 40, 0, 6, 7, 14, 21, 10, 117},
    {38, 0, 0, 2, 12, 1, 0, 3, 6, 9, 0, 50},
    {43, 2, 3, 1, 2, 0, 0, 1, 2, 3, 2, 4},
    {44, 2, 3, 1, 4, 0, 0, 1, 2, 3, 2, 4},
    {48, 0, 0, 1, 4, 1, 0, 0, 0, 0, 0, 0},
    {50, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
    {52, 10, 0, 0, 0, 3, 0, 0, 0, 0, 10, 0},
    {53, 0, 0, 2, 12, 3, 0, 0, 0, 0, 0, 0},
    {58, 10, 12, 1, 16, 2, 0, 8, 15, 25, 10, 166},
    {62, 2, 0, 1, 1, 2, 0, 1, 2, 3, 2, 2},
    {63, 2, 1, 3, 20, 2, 4, 10, 20, 30, 1, 42},
    {70, 20, 7, 8, 48, 2, 2, 4, 8, 12, 20, 329},
    {72, 5, 2, 1, 4, 2, 4, 7, 14, 21, 3, 46},
    {75, 20, 6, 4, 20, 2, 0, 7, 14, 21, 10, 183},
    {83, 2, 3, 1, 2, 2, 0, 1, 2, 3, 2, 4},
    {87, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
    {88, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
};

TEST(WeaponTable, SampleRowsMatchInEveryColumn) {
    for (const WeaponRow& r : weaponRows) {
        // One index serves every column that starts at weaponTableFirstId, which includes all four
        // bands of rangeTables.
        const int32_t w = r.id - weaponTableFirstId;
        EXPECT_EQ(itemDamage[w], r.damage) << r.id;
        EXPECT_EQ(itemHeat[w], r.heat) << r.id;
        EXPECT_EQ(itemSlots[r.id], r.slots) << r.id;
        // Weight and tech columns start at other ids than the weapon columns, so each is shifted
        // by its own first id.
        EXPECT_EQ(itemWeight[r.id - itemWeightFirstId], r.weight) << r.id;
        EXPECT_EQ(itemTechBase[r.id - itemTechBaseFirstId], r.tech) << r.id;
        EXPECT_EQ(rangeTables[rangeMinimum][w], r.minimum) << r.id;
        EXPECT_EQ(rangeTables[rangeShort][w], r.shortR) << r.id;
        EXPECT_EQ(rangeTables[rangeMedium][w], r.mediumR) << r.id;
        EXPECT_EQ(rangeTables[rangeLong][w], r.longR) << r.id;
        EXPECT_EQ(expectedDamage[w], r.expected) << r.id;
        EXPECT_EQ(itemValue[r.id], r.value) << r.id;
        // The lookup wrappers are checked against the same row, so they and the raw columns cannot
        // drift apart.
        EXPECT_EQ(lookupItemDamage(r.id), r.damage) << r.id;
        EXPECT_EQ(lookupItemHeat(r.id), r.heat) << r.id;
        EXPECT_EQ(lookupExpectedDamage(r.id), r.expected) << r.id;
        EXPECT_EQ(lookupWeaponRange(r.id, rangeLong), r.longR) << r.id;
    }
}

TEST(WeaponTable, ColumnsHaveTheirCoveredSizes) {
    // The sizes are written as spans where a column starts late: 92 - 11 + 1 = 82 weights and 92 -
    // 14 + 1 = 79 tech bases, while itemSlots holds 101 entries and itemValue 99.
    static_assert(sizeof(itemDamage) / sizeof(int32_t) == 73);
    static_assert(sizeof(itemHeat) / sizeof(int32_t) == 73);
    static_assert(sizeof(expectedDamage) / sizeof(int32_t) == 73);
    static_assert(sizeof(rangeTables) / sizeof(int32_t) == 4 * 73);
    static_assert(sizeof(itemSlots) / sizeof(int32_t) == 101);
    static_assert(sizeof(itemWeight) / sizeof(int32_t) == 92 - 11 + 1);
    static_assert(sizeof(itemTechBase) / sizeof(int32_t) == 92 - 14 + 1);
    static_assert(sizeof(itemValue) / sizeof(int32_t) == 99);
}

// Ids 89..92 lie past the ranged columns, so damage, heat and expected damage fall back to 0 and
// classifyRange gives outOfRange even at range 0, while slots, weight, tech and value still come
// from their longer columns.
TEST(WeaponTable, EquipmentBeyondTheRangedIdsHasSlotsWeightTechAndValueOnly) {
    struct Case {
        int32_t id, slots, weight, tech, value;
    };
    const Case cases[] = {{89, 2, 4, 2, 0}, {90, 1, 4, 2, 0}, {91, 1, 4, 2, 60}, {92, 1, 2, 2, 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(lookupItemSlots(c.id), c.slots) << c.id;
        EXPECT_EQ(lookupItemWeight(c.id), c.weight) << c.id;
        EXPECT_EQ(lookupItemTechBase(c.id), c.tech) << c.id;
        EXPECT_EQ(lookupItemValue(c.id), c.value) << c.id;
        EXPECT_EQ(lookupItemDamage(c.id), 0) << c.id;
        EXPECT_EQ(lookupItemHeat(c.id), 0) << c.id;
        EXPECT_EQ(lookupExpectedDamage(c.id), 0) << c.id;
        EXPECT_EQ(classifyRange(c.id, 0), RangeBand::outOfRange) << c.id;
    }
}

// Raw slot counts for structure and spare ids, e.g. id 3 takes 4 slots, 15 takes 3, and 93 and 97
// take none; weight at 11 and 13 is 0 though both lie inside the weight column.
TEST(WeaponTable, StructureAndSpareIdsFollowTheSmallTable) {
    struct Case {
        int32_t id, slots;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 4}, {4, 1}, {5, 1}, {10, 1}, {11, 1}, {13, 1},
                          {14, 1}, {15, 3}, {93, 0}, {97, 0}, {98, 1}, {99, 1}, {100, 1}};
    for (const Case& c : cases) EXPECT_EQ(itemSlots[c.id], c.slots) << c.id;
    EXPECT_EQ(itemWeight[11 - itemWeightFirstId], 0);
    EXPECT_EQ(itemWeight[13 - itemWeightFirstId], 0);
    EXPECT_EQ(itemWeight[14 - itemWeightFirstId], 4);
    EXPECT_EQ(itemWeight[15 - itemWeightFirstId], 4);
    EXPECT_EQ(itemTechBase[14 - itemTechBaseFirstId], techBaseBasic);
    EXPECT_EQ(itemTechBase[15 - itemTechBaseFirstId], techBaseInnerSphere);
    // Values of ids 0..15 and 93..98 are all zero.
    for (int32_t id = 0; id <= 15; ++id) EXPECT_EQ(itemValue[id], 0) << id;
    for (int32_t id = 93; id <= 98; ++id) EXPECT_EQ(itemValue[id], 0) << id;
}

TEST(WeaponTable, OnlyTheComputedItemsHaveNoSlotCount) {
    // The sword has a table size, so the designer's computed rule never applies to it.
    std::vector<int32_t> zero;
    // Scans every id up to itemSlotsLastId and collects those with a zero slot count; the list
    // must match these eleven ids exactly.
    for (int32_t id = 0; id <= itemSlotsLastId; ++id) {
        if (itemSlots[id] == 0) zero.push_back(id);
    }
    EXPECT_EQ(zero, (std::vector<int32_t>{0, 2, 50, 52, 87, 88, 93, 94, 95, 96, 97}));
    // Id 53 gets 2 slots and 12 weight from the tables, the same figures its weaponRows entry
    // holds.
    EXPECT_EQ(lookupItemSlots(53), 2);
    EXPECT_EQ(lookupItemWeight(53), 12);
    // The other zero-slot ids in the ranged span also weigh nothing.
    for (int32_t id : {50, 52, 87, 88}) EXPECT_EQ(lookupItemWeight(id), 0) << id;
}

TEST(WeaponTable, RangesAreOrderedForEveryRangedId) {
    // For every id in the ranged block short <= medium <= long, and the minimum lies below short;
    // with s == 0 the bound becomes 1, so a row with all ranges 0 passes with minimum 0.
    for (int32_t id = weaponTableFirstId; id <= weaponTableLastId; ++id) {
        const int32_t s = lookupWeaponRange(id, rangeShort);
        const int32_t m = lookupWeaponRange(id, rangeMedium);
        const int32_t l = lookupWeaponRange(id, rangeLong);
        EXPECT_LE(s, m) << id;
        EXPECT_LE(m, l) << id;
        EXPECT_LT(lookupWeaponRange(id, rangeMinimum), s > 0 ? s : 1) << id;
    }
}

TEST(WeaponTable, LrmMinimumRanges) {
    // Ids 34..37 have minimum 6 and ids 72..74 minimum 4, while 75 has none, so it is never
    // inside; 74 at range 4 shows that a range equal to the minimum still counts as inside.
    for (int32_t id : {34, 35, 36, 37}) EXPECT_EQ(lookupWeaponRange(id, rangeMinimum), 6) << id;
    for (int32_t id : {72, 73, 74}) EXPECT_EQ(lookupWeaponRange(id, rangeMinimum), 4) << id;
    EXPECT_EQ(lookupWeaponRange(75, rangeMinimum), 0);
    EXPECT_FALSE(isInsideMinimumRange(75, 1));
    EXPECT_TRUE(isInsideMinimumRange(74, 4));
}

TEST(RangeLookups, BandsOfAMediumLaserAndAPpc) {
    struct Case {
        int32_t id, range;
        RangeBand band;
        bool insideMinimum;
    };
    // Band edges are inclusive: id 18 has short 3, medium 6, long 9, so range 3 is short, 4
    // medium, 7 long and 10 out, and range 0 is still short; id 23 is inside its minimum at 1..3
    // while its band stays short, long reaches 18 and 19 is out; ids 15 and 89 lie outside the
    // ranged block.
    const Case cases[] = {
        {18, 0, RangeBand::shortRange, false},  {18, 3, RangeBand::shortRange, false},
        {18, 4, RangeBand::mediumRange, false}, {18, 6, RangeBand::mediumRange, false},
        {18, 7, RangeBand::longRange, false},   {18, 9, RangeBand::longRange, false},
        {18, 10, RangeBand::outOfRange, false}, {23, 1, RangeBand::shortRange, true},
        {23, 3, RangeBand::shortRange, true},   {23, 4, RangeBand::shortRange, false},
        {23, 18, RangeBand::longRange, false},  {23, 19, RangeBand::outOfRange, false},
        {15, 1, RangeBand::outOfRange, false},  {89, 1, RangeBand::outOfRange, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyRange(c.id, c.range), c.band) << c.id << " at " << c.range;
        EXPECT_EQ(isInsideMinimumRange(c.id, c.range), c.insideMinimum) << c.id << " at " << c.range;
    }
}

TEST(ItemLookups, SlotsWeightTechAndValueOutsideTheirColumns) {
    struct Case {
        int32_t id, slots, weight, tech, value;
    };
    // Defaults outside the columns: -1 gives slots 0, weight 0, tech -1; ids 101..169 and 250 give
    // one slot beyond itemSlots; ammunition ids 170..249 weigh 2 or 4 with the tech from the
    // ammunition table, e.g. spare 190 and 200 give 4.
    const Case cases[] = {
        {-1, 0, 0, -1, 0},   {0, 0, 0, -1, 0},    {10, 1, 0, -1, 0},   {11, 1, 0, -1, 0},
        {14, 1, 4, 0, 0},    {62, 1, 1, 2, 2},    {93, 0, 0, -1, 0},   {100, 1, 0, -1, 0},
        {101, 1, 0, -1, 0},  {159, 1, 0, -1, 0},  {169, 1, 0, -1, 0},  {170, 1, 4, 1, 0},
        {171, 1, 4, 0, 0},   {172, 1, 2, 0, 0},   {190, 1, 4, 4, 0},   {200, 1, 4, 4, 0},
        {212, 1, 2, 2, 0},   {233, 1, 4, 2, 0},   {234, 1, 4, 4, 0},   {249, 1, 4, 4, 0},
        {250, 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookupItemSlots(c.id), c.slots) << c.id;
        EXPECT_EQ(lookupItemWeight(c.id), c.weight) << c.id;
        EXPECT_EQ(lookupItemTechBase(c.id), c.tech) << c.id;
        EXPECT_EQ(lookupItemValue(c.id), c.value) << c.id;
    }
}

TEST(ItemLookups, DesignTechBaseDecidesWhatItMayCarry) {
    struct Case {
        int32_t design, item;
        bool allowed;
    };
    // Design 0 accepts items of tech 0 and 3, design 1 accepts 0, 1 and 3, design 2 accepts 2 and
    // 3; tech 4, the tech of the spare ammunition bins, is refused by every design.
    const Case cases[] = {
        {0, 0, true},  {0, 1, false}, {0, 2, false}, {0, 3, true}, {0, 4, false},
        {1, 0, true},  {1, 1, true},  {1, 2, false}, {1, 3, true}, {1, 4, false},
        {2, 0, false}, {2, 1, false}, {2, 2, true},  {2, 3, true}, {2, 4, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mayCarryTech(c.design, c.item), c.allowed) << c.design << "/" << c.item;
}

// ---- Ammunition ----------------------------------------------------------------

TEST(AmmoTable, SampleRows) {
    struct Case {
        int32_t id;
        const char* name;
        int32_t shots, explosion, tech;
    };
    // Name, shots per ton, explosion damage and tech of each sample bin are checked together
    // through the id-based lookups.
    const Case cases[] = {
        {170, "ISAMS Ammo", 12, 2, 1},        {171, "ISMG Ammo (200)", 200, 2, 0},
        {172, "ISMG Ammo (100)", 100, 2, 0},  {177, "ISLBXAC10 CL Ammo", 10, 5, 1},
        {179, "ISGauss Ammo", 8, 0, 1},       {183, "ISLRM20 Ammo", 6, 20, 0},
        {188, "ISSRM6 Ammo", 15, 12, 0},      {189, "Mun. Flammer ", 20, 4, 0},
        {190, " -", 50, 4, 4},                {194, " -", 6, 20, 4},
        {210, "CLAMS Ammo", 24, 2, 2},        {213, "CLLBXAC2 CL Ammo", 45, 5, 2},
        {221, "CLGauss Ammo", 8, 0, 2},       {226, "CLNarc Pods", 6, 2, 2},
        {232, "CLStreakSRM6 Ammo", 15, 12, 2}, {233, "Mun. Flammer ", 20, 4, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(c.id), c.name) << c.id;
        EXPECT_EQ(lookupShotsPerTon(c.id), c.shots) << c.id;
        EXPECT_EQ(lookupAmmoExplosionDamage(c.id), c.explosion) << c.id;
        EXPECT_EQ(lookupItemTechBase(c.id), c.tech) << c.id;
    }
    // The raw runs start at id 170 and id 210, so innerSphere[24] is id 194 and clan[32] is id
    // 242, the last entries of the 25- and 33-entry runs.
    EXPECT_EQ(ammoShotsPerTon.innerSphere[0], 12);
    EXPECT_EQ(ammoShotsPerTon.innerSphere[194 - 170], 6);
    EXPECT_EQ(ammoShotsPerTon.clan[0], 24);
    EXPECT_EQ(ammoShotsPerTon.clan[242 - 210], 5);
}

TEST(AmmoTable, UnnamedClanBinsHaveFigures) {
    struct Case {
        int32_t id, shots, explosion;
    };
    // Ids 234..242 have figures but lie past the 234 key names, so only their figures can be
    // checked.
    const Case cases[] = {{234, 50, 4}, {235, 24, 5}, {238, 6, 20}, {239, 45, 5}, {240, 20, 5}, {242, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(lookupShotsPerTon(c.id), c.shots) << c.id;
        EXPECT_EQ(lookupAmmoExplosionDamage(c.id), c.explosion) << c.id;
    }
}

TEST(AmmoTable, RunsHaveTheirSizes) {
    // Shots per ton come in two runs of 25 and 33, while explosion damage and tech cover the whole
    // ammunition block in single 80-entry arrays.
    static_assert(sizeof(ammoShotsPerTon.innerSphere) / sizeof(int32_t) == 25);
    static_assert(sizeof(ammoShotsPerTon.clan) / sizeof(int32_t) == 33);
    static_assert(sizeof(ammoExplosionDamage) / sizeof(int32_t) == 80);
    static_assert(sizeof(ammoTechBase) / sizeof(int32_t) == 80);
}

TEST(AmmoTable, IdsBetweenAndAfterTheRunsHoldNoAmmunition) {
    // A reader that fills every bin from 171 to 249 must not read past either run.
    for (int32_t id = 195; id <= 209; ++id) {
        EXPECT_EQ(lookupShotsPerTon(id), 0) << id;
        EXPECT_EQ(lookupAmmoExplosionDamage(id), 0) << id;
    }
    for (int32_t id = 243; id <= 249; ++id) {
        EXPECT_EQ(lookupShotsPerTon(id), 0) << id;
        EXPECT_EQ(lookupAmmoExplosionDamage(id), 0) << id;
    }
    // Ids outside the ammunition block, on either side, also give 0 in both lookups.
    for (int32_t id : {-5, 0, 169, 250, 1000}) {
        EXPECT_EQ(lookupShotsPerTon(id), 0) << id;
        EXPECT_EQ(lookupAmmoExplosionDamage(id), 0) << id;
    }
}

TEST(AmmoTable, NeverOfferedTechCoversExactlyTheSpareAndAlternativeIds) {
    for (int32_t id = ammoFirstId; id <= ammoLastId; ++id) {
        // Spare ids are 190..209 and everything from 234 on; exactly these carry
        // techBaseNeverOffered, and no design 0..2 may carry them.
        const bool spare = (id >= 190 && id <= 209) || id >= 234;
        EXPECT_EQ(ammoTechBase[id - ammoFirstId] == techBaseNeverOffered, spare) << id;
        if (!spare) continue;
        for (int32_t design = 0; design <= 2; ++design) {
            EXPECT_FALSE(mayCarryTech(design, ammoTechBase[id - ammoFirstId])) << id;
        }
    }
}

// ---- Alternative ammunition ------------------------------------------------------

TEST(AltAmmoTable, RowsNameTheirWeaponsAndBins) {
    struct Case {
        const char* weapon;
        const char* normal;
        int32_t weaponId, normalId, alternativeId;
    };
    const Case cases[] = {
        {"ISLBXAC10", "ISLBXAC10 CL Ammo", 31, 177, 176},  {"ISLRM5", "ISLRM5 Ammo", 34, 180, 191},
        {"ISLRM10", "ISLRM10 Ammo", 35, 181, 192},         {"ISLRM15", "ISLRM15 Ammo", 36, 182, 193},
        {"ISLRM20", "ISLRM20 Ammo", 37, 183, 194},         {"ISSRM2", "ISSRM2 Ammo", 39, 185, 190},
        {"ISStreakSRM2", "ISStreakSRM2 Ammo", 40, 186, 190}, {"CLLBXAC2", "CLLBXAC2 CL Ammo", 63, 213, 239},
        {"CLLBXAC5", "CLLBXAC5 CL Ammo", 65, 215, 240},    {"CLLBXAC10", "CLLBXAC10 CL Ammo", 67, 217, 241},
        {"CLLBXAC20", "CLLBXAC20 CL Ammo", 69, 219, 242},  {"CLLRM5", "CLLRM5 Ammo", 72, 222, 235},
        {"CLLRM10", "CLLRM10 Ammo", 73, 223, 236},         {"CLLRM15", "CLLRM15 Ammo", 74, 224, 237},
        {"CLLRM20", "CLLRM20 Ammo", 75, 225, 238},         {"CLSRM2", "CLSRM2 Ammo", 77, 227, 190},
        {"CLStreakSRM2", "CLStreakSRM2 Ammo", 78, 228, 190},
    };
    // The count must match first, so the cases and altAmmoTable line up index for index.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(altAmmoRowCount));
    for (int32_t i = 0; i < altAmmoRowCount; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(altAmmoTable[i].weapon, c.weaponId) << i;
        EXPECT_EQ(altAmmoTable[i].normal, c.normalId) << i;
        EXPECT_EQ(altAmmoTable[i].alternative, c.alternativeId) << i;
        EXPECT_EQ(keyName(c.weaponId), c.weapon) << i;
        EXPECT_EQ(keyName(c.normalId), c.normal) << i;
        // findAltAmmoRow must return the address of the table row itself, not a copy.
        EXPECT_EQ(findAltAmmoRow(c.weaponId), &altAmmoTable[i]) << i;
    }
}

TEST(AltAmmoTable, LbxNormalAmmunitionIsClusterAndTheAlternativeIsTheSlug) {
    // Row 31 pairs the normal bin 177, named "ISLBXAC10 CL Ammo", with the alternative 176, named
    // "ISAC10 Ammo"; both hold the same shots per ton, so swapping bins keeps the count.
    const AltAmmoRow* row = findAltAmmoRow(31);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(keyName(row->normal), "ISLBXAC10 CL Ammo");
    EXPECT_EQ(keyName(row->alternative), "ISAC10 Ammo");
    EXPECT_EQ(lookupShotsPerTon(row->normal), lookupShotsPerTon(row->alternative));
    // The rows for weapons 63, 65, 67 and 69 point at alternative bins with never-offered tech and
    // the same shots per ton as their normal bins.
    for (int32_t weapon : {63, 65, 67, 69}) {
        row = findAltAmmoRow(weapon);
        ASSERT_NE(row, nullptr) << weapon;
        EXPECT_EQ(lookupShotsPerTon(row->normal), lookupShotsPerTon(row->alternative)) << weapon;
        EXPECT_EQ(lookupItemTechBase(row->alternative), techBaseNeverOffered) << weapon;
    }
}

TEST(AltAmmoTable, InfernoBin190ServesBothSrm2Families) {
    // Bin 190 is the alternative of all four weapons 39, 40, 77 and 78.
    for (int32_t weapon : {39, 40, 77, 78}) {
        const AltAmmoRow* row = findAltAmmoRow(weapon);
        ASSERT_NE(row, nullptr) << weapon;
        EXPECT_EQ(row->alternative, 190) << weapon;
    }
    // Bin 234 appears in no row, neither as normal nor as alternative.
    for (const AltAmmoRow& row : altAmmoTable) {
        EXPECT_NE(row.normal, 234);
        EXPECT_NE(row.alternative, 234);
    }
}

TEST(AltAmmoTable, WeaponsWithoutAlternativeHaveNoRow) {
    // Weapons without a row give nullptr, as do the non-weapon ids 0 and 143 and the bin id 190.
    for (int32_t weapon : {0, 18, 30, 38, 41, 42, 64, 76, 79, 143, 190}) {
        EXPECT_EQ(findAltAmmoRow(weapon), nullptr) << weapon;
    }
}

}  // namespace
