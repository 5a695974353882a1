#pragma once
// Buildings standing on hexes of the map, as separate records with a
// construction factor (CF). The map loader fills the list, saved games store
// it field by field, attacks, fire and minefields lower the CF.

#include <cstdint>

struct ObjectPart;

struct BuildingRecord {
    int32_t column;
    int32_t row;
    int32_t ground;            // the hex's stored ground level when the map was loaded
    char name[80];
    float worldPos[3];         // column x column spacing, row (+0.5 odd columns), ground x 0.5
    float rotation;            // degrees; saved as a 16-bit integer
    int32_t spareValue;        // kept in saved games, read by no rule
    uint8_t seen;              // the viewing player sees the building
    uint8_t unitInside;        // a unit of the viewed list stands in it below its top
    int32_t height;            // levels; the hex's top level is ground + height
    int32_t cf;                // current construction factor
    int32_t startCf;           // the CF at the start of the phase
    int32_t animStart;         // frame clock (ms) of the model's animation start
    int32_t animPeriod;        // ms
    uint8_t playerBytes[4];    // kept in saved games, read by no rule
    char modelName[200];
    ObjectPart* model;         // possibly shared with other buildings of the same model
    BuildingRecord* next;
};

inline BuildingRecord* listNext(const BuildingRecord& building) { return building.next; }
inline void setListNext(BuildingRecord& building, BuildingRecord* next) { building.next = next; }

// The buildings on the map, newest first.
struct BuildingState {
    BuildingRecord* buildings;
};
extern BuildingState buildingState;

// The first building of the list standing on the hex, or none.
BuildingRecord* findBuildingAtHex(int32_t column, int32_t row);
