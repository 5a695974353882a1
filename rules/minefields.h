#pragma once
// Minefields lying on single hexes: laid by mine-laying attacks, placed as
// mine marker units during deployment, or loaded with a saved game. Saved
// games store the records field by field.

#include <cstdint>

struct ObjectPart;

// Minefield kinds.
constexpr int32_t kMineConventional = 0;
constexpr int32_t kMineCommand = 1;    // goes off when its owner orders it
constexpr int32_t kMineVibrabomb = 2;  // goes off when a heavy enough mech comes near

// A conventional minefield thickened by further mines deals at most this much.
constexpr int32_t kMaxMineDensity = 20;

// The database design whose model, kind (structure entry 0) and setting
// (structure entry 1) a newly laid minefield takes.
constexpr const char* kMineDesignName = "Minen - Standart";

struct MinefieldRecord {
    int32_t column;
    int32_t row;
    int32_t kind;           // kMine...
    int32_t setting;        // vibrabomb trigger weight in tons
    int32_t owner;          // the player who laid it
    int32_t time;           // frame clock (ms) at which its model's animation started
    int32_t density;        // damage of a conventional field
    uint8_t known[4];       // byte p: player p knows the minefield
    uint8_t detonation;     // its owner has ordered the detonation
    uint8_t shown;          // the viewing player knows it and sees its hex
    float worldPos[3];      // hex centre at the hex's top level
    ObjectPart* model;      // freed with the record
    char modelName[200];
    MinefieldRecord* next;
};

inline MinefieldRecord* listNext(const MinefieldRecord& minefield) { return minefield.next; }
inline void setListNext(MinefieldRecord& minefield, MinefieldRecord* next) { minefield.next = next; }

// The minefields on the map, newest first.
struct MinefieldState {
    MinefieldRecord* minefields;
};
extern MinefieldState minefieldState;
