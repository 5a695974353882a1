#include "rules/item_tables.h"

const AmmoShotsPerTonRuns ammoShotsPerTon = {
    // Inner Sphere, ids 170-194
    {
         12, 200, 100,  45,  20,  20,  10,  10,   5,   8,  // 170-179
         24,  12,   8,   6,   6,  50,  50,  25,  15,  20,  // 180-189
         50,  24,  12,   8,   6,  // 190-194
    },
    // Clan, ids 210-242
    {
         24, 200, 100,  45,  45,  20,  20,  10,  10,   5,  // 210-219
          5,   8,  24,  12,   8,   6,   6,  50,  50,  25,  // 220-229
         25,  15,  15,  20,  50,  24,  12,   8,   6,  45,  // 230-239
         20,  10,   5,  // 240-242
    },
};

// Ids 170-249; 195-209 and 243-249 hold no ammunition.
const int32_t ammoExplosionDamage[ammoCount] = {
      2,   2,   2,   5,   5,   5,   5,   5,   5,   0,  // 170-179
      5,  10,  15,  20,   2,   4,   4,   8,  12,   4,  // 180-189
      4,   5,  10,  15,  20,   0,   0,   0,   0,   0,  // 190-199
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 200-209
      2,   2,   2,   5,   5,   5,   5,   5,   5,   5,  // 210-219
      5,   0,   5,  10,  15,  20,   2,   4,   4,   8,  // 220-229
      8,  12,  12,   4,   4,   5,  10,  15,  20,   5,  // 230-239
      5,   5,   5,   0,   0,   0,   0,   0,   0,   0,  // 240-249
};

const int32_t ammoTechBase[ammoCount] = {
      1,   0,   0,   0,   0,   1,   0,   1,   0,   1,  // 170-179
      0,   0,   0,   0,   1,   0,   1,   0,   0,   0,  // 180-189
      4,   4,   4,   4,   4,   4,   4,   4,   4,   4,  // 190-199
      4,   4,   4,   4,   4,   4,   4,   4,   4,   4,  // 200-209
      2,   2,   2,   2,   2,   2,   2,   2,   2,   2,  // 210-219
      2,   2,   2,   2,   2,   2,   2,   2,   2,   2,  // 220-229
      2,   2,   2,   2,   4,   4,   4,   4,   4,   4,  // 230-239
      4,   4,   4,   4,   4,   4,   4,   4,   4,   4,  // 240-249
};

// LB-X cannons: cluster ammunition, alternative solid slug. LRMs: alternative
// minefield missiles. SRM-2 and Streak SRM-2, Clan ones included: alternative
// inferno missiles of id 190.
const AltAmmoRow altAmmoTable[altAmmoRowCount] = {
    {31, 177, 176},  // ISLBXAC10: ISLBXAC10 CL Ammo; solid slug 176
    {34, 180, 191},  // ISLRM5: ISLRM5 Ammo; minefield 191
    {35, 181, 192},  // ISLRM10: ISLRM10 Ammo; minefield 192
    {36, 182, 193},  // ISLRM15: ISLRM15 Ammo; minefield 193
    {37, 183, 194},  // ISLRM20: ISLRM20 Ammo; minefield 194
    {39, 185, 190},  // ISSRM2: ISSRM2 Ammo; inferno 190
    {40, 186, 190},  // ISStreakSRM2: ISStreakSRM2 Ammo; inferno 190
    {63, 213, 239},  // CLLBXAC2: CLLBXAC2 CL Ammo; solid slug 239
    {65, 215, 240},  // CLLBXAC5: CLLBXAC5 CL Ammo; solid slug 240
    {67, 217, 241},  // CLLBXAC10: CLLBXAC10 CL Ammo; solid slug 241
    {69, 219, 242},  // CLLBXAC20: CLLBXAC20 CL Ammo; solid slug 242
    {72, 222, 235},  // CLLRM5: CLLRM5 Ammo; minefield 235
    {73, 223, 236},  // CLLRM10: CLLRM10 Ammo; minefield 236
    {74, 224, 237},  // CLLRM15: CLLRM15 Ammo; minefield 237
    {75, 225, 238},  // CLLRM20: CLLRM20 Ammo; minefield 238
    {77, 227, 190},  // CLSRM2: CLSRM2 Ammo; inferno 190
    {78, 228, 190},  // CLStreakSRM2: CLStreakSRM2 Ammo; inferno 190
};

int32_t lookupShotsPerTon(int32_t id) {
    if (id >= ammoFirstId && id <= innerSphereAmmoLastId) return ammoShotsPerTon.innerSphere[id - ammoFirstId];
    if (id >= clanAmmoFirstId && id <= clanAmmoLastId) return ammoShotsPerTon.clan[id - clanAmmoFirstId];
    return 0;
}

int32_t lookupAmmoExplosionDamage(int32_t id) {
    return id >= ammoFirstId && id <= ammoLastId ? ammoExplosionDamage[id - ammoFirstId] : 0;
}

const AltAmmoRow* findAltAmmoRow(int32_t weapon) {
    for (const AltAmmoRow& row : altAmmoTable) {
        if (row.weapon == weapon) return &row;
    }
    return nullptr;
}
