// What entering a hex costs each unit kind, and where a unit may be put.

#include "rules/rules.h"

// Rows: unit kinds 0 to 12; columns: terrain kinds 0 to 15.
const int32_t moveCostTable[kMoveCostUnitKinds][kTerrainKinds] = {
    {1, 2, 3, 2, 1, 1, 2, 3, 4, 5, 2, 1, 2, 4, 100, 100},                                 // mech
    {1, 2, 100, 2, 1, 1, 2, 3, 4, 5, 2, 1, 100, 100, 100, 100},                           // tracked
    {1, 100, 100, 100, 1, 1, 2, 3, 4, 5, 100, 1, 100, 100, 100, 100},                     // wheeled
    {1, 100, 100, 2, 1, 1, 2, 3, 4, 5, 2, 1, 1, 1, 100, 100},                             // hover
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100, 100},                                 // VTOL
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1, 1, 100, 100},         // ship
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1, 1, 1, 100, 100},           // hydrofoil
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1, 1, 100, 100},         // submarine
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},     // emplacement
    {1, 2, 3, 2, 1, 1, 1, 1, 1, 1, 2, 1, 100, 100, 100, 100},                             // infantry
    {1, 2, 3, 2, 1, 1, 1, 1, 1, 1, 2, 1, 100, 100, 100, 100},                             // infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100, 100},                                 // infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100, 100},                                 // battle armour
};

// Where a unit may be put by a push or the deployment drag. The infantry of
// kind 11 and battle armour, which move through water, may not be put into
// water of one level or deeper.
const uint8_t canEnterTable[kMoveCostUnitKinds][kTerrainKinds] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},   // mech
    {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},   // tracked
    {1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0},   // wheeled
    {1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},   // hover
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},   // VTOL
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},   // ship
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0},   // hydrofoil
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},   // submarine
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // emplacement
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},   // infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},   // infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},   // infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},   // battle armour
};
