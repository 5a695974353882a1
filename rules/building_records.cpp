/*
 * Holds the shared building list and returns the first building standing at a given hex, or none.
 */
#include "rules/buildings.h"

#include "rules/intrusive_list.h"

BuildingState buildingState;

BuildingRecord* findBuildingAtHex(int32_t column, int32_t row) {
    return findFirst(buildingState.buildings, [&](const BuildingRecord& building) {
        return building.column == column && building.row == row;
    });
}
