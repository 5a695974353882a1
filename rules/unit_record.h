#pragma once
// The one record that describes a unit: its design and its whole play state.
// It is copied whole between the unit lists and stored whole in the unit
// database, saved games, unit files and unit-list files, so its 5092-byte
// layout is a file format. Slots that the layout reserves for pointers hold
// 32-bit handles (see the accessors below), never native pointers.

#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
struct ArrivalCondition;
struct PendingPilotingRolls;
struct ObjectPart;

// Unit kinds (field `kind`). Kinds 1 to 7 are the vehicles.
constexpr int32_t kUnitMech = 0;
constexpr int32_t kUnitTracked = 1;
constexpr int32_t kUnitWheeled = 2;
constexpr int32_t kUnitHover = 3;
constexpr int32_t kUnitVtol = 4;
constexpr int32_t kUnitShip = 5;
constexpr int32_t kUnitHydrofoil = 6;
constexpr int32_t kUnitSubmarine = 7;
constexpr int32_t kUnitBuilding = 8;
constexpr int32_t kUnitInfantryFirst = 9;  // three infantry kinds: 9, 10, 11
constexpr int32_t kUnitInfantryLast = 11;
constexpr int32_t kUnitBattleArmour = 12;
constexpr int32_t kUnitMineMarker = 13;

constexpr bool isVehicleKind(int32_t kind) { return kind >= kUnitTracked && kind <= kUnitSubmarine; }

// Mech locations: the index into structure, armour and critical slots.
constexpr int kLocRightArm = 0;
constexpr int kLocRightTorso = 1;
constexpr int kLocRightLeg = 2;
constexpr int kLocHead = 3;
constexpr int kLocCentreTorso = 4;
constexpr int kLocLeftArm = 5;
constexpr int kLocLeftTorso = 6;
constexpr int kLocLeftLeg = 7;
// Armour only: the rear faces of the torso.
constexpr int kLocCentreTorsoRear = 8;
constexpr int kLocLeftTorsoRear = 9;
constexpr int kLocRightTorsoRear = 10;

// Vehicle locations (entries 0 to 4 of structure and armour).
constexpr int kVehFront = 0;
constexpr int kVehLeft = 1;
constexpr int kVehRight = 2;
constexpr int kVehRear = 3;
constexpr int kVehTurret = 4;

constexpr int kLocationCount = 8;
constexpr int kArmourLocationCount = 11;
constexpr int kSlotsPerLocation = 12;

// Index k of the status marks (byte 16 + k).
constexpr int kMarkProne = 0;
constexpr int kMarkUnconscious = 1;   // pilot unconscious, or vehicle crew stunned
constexpr int kMarkRamming = 2;       // charge, or death from above in jump mode
constexpr int kMarkShutDown = 3;
constexpr int kMarkNarc = 4;
constexpr int kMarkEditorDesign = 5;
constexpr int kMarkDesignChanged = 6;
constexpr int kMarkMoveAccident = 7;  // no weapon attack this turn
constexpr int kMarkAmsUsed = 8;
constexpr int kMarkNetzbewegen = 9;   // `netzbewegen`
constexpr int kStatusMarkCount = 10;

// Critical slot state words beyond ammunition shot counts and club kinds.
constexpr int32_t kSlotIntact = 0;
constexpr int32_t kSlotRearMounted = 250;
constexpr int32_t kSlotOneShot = 251;
constexpr int32_t kSlotDestroyed = 256;
constexpr int32_t kSlotEngineSecondHit = 257;

// Targets of a declaration block: a unit id (0 or more) or one of these.
constexpr int32_t kTargetNone = -1;
constexpr int32_t kTargetBuilding = -2;
constexpr int32_t kTargetBuildingFire = -3;
constexpr int32_t kTargetClearWoods = -4;
constexpr int32_t kTargetWoodsFire = -5;
constexpr int32_t kTargetMinefield = -7;
constexpr int32_t kTargetHexFire = -8;
constexpr int32_t kTargetPickUpClubFirst = -10;  // -10 to -12
constexpr int32_t kTargetPickUpClubLast = -12;

// Movement mode this turn (`moveMode`).
constexpr int32_t kMoveNone = 0;
constexpr int32_t kMoveWalk = 1;
constexpr int32_t kMoveRun = 2;
constexpr int32_t kMoveJump = 3;
constexpr int32_t kMoveSkid = 4;

// Booster word: low bits count the uses, this bit marks it engaged this turn.
constexpr int16_t kBoosterUsesMask = 15;
constexpr int16_t kBoosterEngaged = 16;

constexpr int16_t kNoStartZone = -1;
constexpr int32_t kRamSlotReference = 1024;

struct CriticalSlot {
    int32_t item;   // equipment id, 0 = empty
    int32_t state;  // 0 intact, shots left for ammunition, kSlot... marks
};
static_assert(sizeof(CriticalSlot) == 8);

// One row of a declaration block.
struct DeclaredShot {
    int32_t item;          // weapon or attack id (159 punch ... 164 death from above)
    int32_t location;      // location code of the weapon
    int32_t toHit;
    int32_t shots;
    int32_t damage;
    int32_t heat;
    int32_t fireMode;      // 4 is inferno ammunition
    int32_t slotRef;       // location and slot of the weapon; 1024 for a ram
    int32_t seed;          // handed to the generator before the shot is resolved
    int32_t spare;
};
static_assert(sizeof(DeclaredShot) == 40);

constexpr int kShotsPerBlock = 42;

struct UnitRecord {
    int32_t x;                       // hex column
    int32_t y;                       // hex row
    int32_t level;                   // stored height level; world height = level x 0.5
    int32_t kind;
    uint8_t statusMarks[kStatusMarkCount];
    uint8_t shown;                   // seen by the viewing player
    uint8_t done;                    // nothing more to do this phase
    int32_t owner;                   // player 0 to 3
    int32_t facing;                  // hex direction 0 to 5
    int32_t torsoFacing;             // torso (mech) or turret (vehicle)
    int32_t walkPoints;              // walking movement points
    int32_t jumpPoints;
    int32_t heatSinks;               // dissipation points (a double sink counts 2)
    int32_t heat;
    int32_t pilotingSkill;
    int32_t gunnerySkill;
    int32_t techBase;                // 0 successor states 3025, 1 Inner Sphere 3050, 2 Clans
    char typeName[80];               // the key of the unit database
    char pilotName[80];
    int32_t damageThisPhase;
    int32_t pilotHits;               // 6 kills the pilot
    int32_t standUpAttempts;
    int32_t hexesMoved;              // the removal reason in a removed-units copy
    int32_t moveMode;                // kMove...
    int32_t tonnage;
    int32_t structure[kLocationCount];     // building: 0 CF, 1 height; mine marker: 0 kind, 1 setting
    int32_t maxStructure[kLocationCount];
    int32_t armour[kArmourLocationCount];
    int32_t maxArmour[kArmourLocationCount];
    CriticalSlot slots[kLocationCount][kSlotsPerLocation];
    int32_t ramSpare;                // kept with the ramming tag of saved games only
    int16_t sequenceState;           // animation sequencing; the skid states
    int16_t sequenceState2;          // second word of the hex-entry rules
    int32_t unitId;                  // the same in every copy of the unit
    uint8_t doubleHeatSinks;
    uint8_t padding1[3];
    int32_t target[2];               // per block: unit id, kTargetNone or a hex-target code
    int16_t hexTarget[2][2];         // per block: column, row
    int16_t sector[2];               // attack sector per block
    int16_t shotCount[2];            // declared shots per block
    int16_t savedShotCount[2];       // restored for the hit phases
    DeclaredShot shots[2][kShotsPerBlock];
    int16_t booster;                 // uses in the low bits, kBoosterEngaged
    uint8_t padding2[2];
    uint32_t arrivalsSlot;           // handle: list of ArrivalCondition nodes
    uint32_t pendingRollsSlot;       // handle: PendingPilotingRolls buffer
    int32_t unitSeed;                // per-unit random value
    int32_t soundWord;               // engine sound channel, or sample 30 while jumping
    uint32_t objectSlot;             // handle: the 3D object shared by all copies
    char modelName[200];
    char pictureName[200];
    int16_t startZone;               // kNoStartZone when not deployed by its player
    int16_t burnTurns;               // inferno fire
    int32_t animSlot;
    int32_t animStart;               // frame clock (ms)
    int32_t animDuration;            // ms
    int32_t animDurations[10];       // ms per animation slot of the model
    float worldPos[4];               // x, y, z, heading in degrees
    float animTarget[4];             // x, y, z, heading
    uint32_t nextSlot;               // handle: the following record of the same list
};

constexpr std::size_t kUnitRecordSize = 5092;

static_assert(sizeof(float) == 4);
static_assert(sizeof(UnitRecord) == kUnitRecordSize);
static_assert(offsetof(UnitRecord, x) == 0);
static_assert(offsetof(UnitRecord, y) == 4);
static_assert(offsetof(UnitRecord, level) == 8);
static_assert(offsetof(UnitRecord, kind) == 12);
static_assert(offsetof(UnitRecord, statusMarks) == 16);
static_assert(offsetof(UnitRecord, shown) == 26);
static_assert(offsetof(UnitRecord, done) == 27);
static_assert(offsetof(UnitRecord, owner) == 28);
static_assert(offsetof(UnitRecord, facing) == 32);
static_assert(offsetof(UnitRecord, torsoFacing) == 36);
static_assert(offsetof(UnitRecord, walkPoints) == 40);
static_assert(offsetof(UnitRecord, jumpPoints) == 44);
static_assert(offsetof(UnitRecord, heatSinks) == 48);
static_assert(offsetof(UnitRecord, heat) == 52);
static_assert(offsetof(UnitRecord, pilotingSkill) == 56);
static_assert(offsetof(UnitRecord, gunnerySkill) == 60);
static_assert(offsetof(UnitRecord, techBase) == 64);
static_assert(offsetof(UnitRecord, typeName) == 68);
static_assert(offsetof(UnitRecord, pilotName) == 148);
static_assert(offsetof(UnitRecord, damageThisPhase) == 228);
static_assert(offsetof(UnitRecord, pilotHits) == 232);
static_assert(offsetof(UnitRecord, standUpAttempts) == 236);
static_assert(offsetof(UnitRecord, hexesMoved) == 240);
static_assert(offsetof(UnitRecord, moveMode) == 244);
static_assert(offsetof(UnitRecord, tonnage) == 248);
static_assert(offsetof(UnitRecord, structure) == 252);
static_assert(offsetof(UnitRecord, maxStructure) == 284);
static_assert(offsetof(UnitRecord, armour) == 316);
static_assert(offsetof(UnitRecord, maxArmour) == 360);
static_assert(offsetof(UnitRecord, slots) == 404);
static_assert(offsetof(UnitRecord, ramSpare) == 1172);
static_assert(offsetof(UnitRecord, sequenceState) == 1176);
static_assert(offsetof(UnitRecord, sequenceState2) == 1178);
static_assert(offsetof(UnitRecord, unitId) == 1180);
static_assert(offsetof(UnitRecord, doubleHeatSinks) == 1184);
static_assert(offsetof(UnitRecord, target) == 1188);
static_assert(offsetof(UnitRecord, hexTarget) == 1196);
static_assert(offsetof(UnitRecord, sector) == 1204);
static_assert(offsetof(UnitRecord, shotCount) == 1208);
static_assert(offsetof(UnitRecord, savedShotCount) == 1212);
static_assert(offsetof(UnitRecord, shots) == 1216);
static_assert(offsetof(UnitRecord, shots) + sizeof(DeclaredShot) * kShotsPerBlock == 2896);
static_assert(offsetof(UnitRecord, booster) == 4576);
static_assert(offsetof(UnitRecord, arrivalsSlot) == 4580);
static_assert(offsetof(UnitRecord, pendingRollsSlot) == 4584);
static_assert(offsetof(UnitRecord, unitSeed) == 4588);
static_assert(offsetof(UnitRecord, soundWord) == 4592);
static_assert(offsetof(UnitRecord, objectSlot) == 4596);
static_assert(offsetof(UnitRecord, modelName) == 4600);
static_assert(offsetof(UnitRecord, pictureName) == 4800);
static_assert(offsetof(UnitRecord, startZone) == 5000);
static_assert(offsetof(UnitRecord, burnTurns) == 5002);
static_assert(offsetof(UnitRecord, animSlot) == 5004);
static_assert(offsetof(UnitRecord, animStart) == 5008);
static_assert(offsetof(UnitRecord, animDuration) == 5012);
static_assert(offsetof(UnitRecord, animDurations) == 5016);
static_assert(offsetof(UnitRecord, worldPos) == 5056);
static_assert(offsetof(UnitRecord, animTarget) == 5072);
static_assert(offsetof(UnitRecord, nextSlot) == 5088);

// Vehicles and buildings use the slot array as one flat run: slot i.
inline CriticalSlot& flatSlot(UnitRecord& unit, int i) {
    return unit.slots[i / kSlotsPerLocation][i % kSlotsPerLocation];
}
inline const CriticalSlot& flatSlot(const UnitRecord& unit, int i) {
    return unit.slots[i / kSlotsPerLocation][i % kSlotsPerLocation];
}

// A vehicle or building keeps the location of the item in flat slot i in the
// item word of flat slot i + 48.
constexpr int kVehicleLocationWordOffset = 48;
inline int32_t& vehicleSlotLocation(UnitRecord& unit, int i) {
    return flatSlot(unit, i + kVehicleLocationWordOffset).item;
}
inline int32_t vehicleSlotLocation(const UnitRecord& unit, int i) {
    return flatSlot(unit, i + kVehicleLocationWordOffset).item;
}

// Vehicle state words, inside the slot area from byte 1076 on (flat slot 84).
inline int32_t& vehicleIceEngine(UnitRecord& unit) { return unit.slots[7][0].item; }
inline int32_t& vehicleStunnedTurns(UnitRecord& unit) { return unit.slots[7][0].state; }
inline int32_t& vehicleJammedTurns(UnitRecord& unit) { return unit.slots[7][1].item; }
inline int32_t& vehicleJammedSlot(UnitRecord& unit) { return unit.slots[7][1].state; }
inline int32_t& vehicleTurretLocked(UnitRecord& unit) { return unit.slots[7][2].item; }
inline int32_t vehicleIceEngine(const UnitRecord& unit) { return unit.slots[7][0].item; }
inline int32_t vehicleStunnedTurns(const UnitRecord& unit) { return unit.slots[7][0].state; }
inline int32_t vehicleJammedTurns(const UnitRecord& unit) { return unit.slots[7][1].item; }
inline int32_t vehicleJammedSlot(const UnitRecord& unit) { return unit.slots[7][1].state; }
inline int32_t vehicleTurretLocked(const UnitRecord& unit) { return unit.slots[7][2].item; }

// The live objects behind the pointer slots. Copies of a record share them,
// as copies of the stored block do. Setting none stores 0. The `next` link
// uses the names the list helpers of rules/intrusive_list.h expect.
UnitRecord* listNext(const UnitRecord& unit);
void setListNext(UnitRecord& unit, UnitRecord* next);
ObjectPart* unitObject(const UnitRecord& unit);
void setUnitObject(UnitRecord& unit, ObjectPart* object);
PendingPilotingRolls* unitPendingRolls(const UnitRecord& unit);
void setUnitPendingRolls(UnitRecord& unit, PendingPilotingRolls* rolls);
ArrivalCondition* unitArrivals(const UnitRecord& unit);
void setUnitArrivals(UnitRecord& unit, ArrivalCondition* first);

// Forget a live object before it is freed, so that stale slots find none.
void forgetUnitObject(ObjectPart* object);
void forgetPendingRolls(PendingPilotingRolls* rolls);
void forgetArrivals(ArrivalCondition* first);

// Heap records: a zeroed record, and the release of one (which also forgets
// its own handle; the objects behind its slots are the caller's business).
UnitRecord* allocUnitRecord();
void freeUnitRecord(UnitRecord* unit);

// The stored form: every field little-endian in layout order; the pointer
// slots are written as 0 and read as none. A short span fails the reader.
void writeUnitRecord(ByteWriter& out, const UnitRecord& unit);
bool readUnitRecord(ByteReader& in, UnitRecord& unit);
// The two declaration blocks alone, as they stand in the record: what a move
// or an attack declaration carries to the other machines.
constexpr int32_t kDeclarationBlocksSize = 2 * kShotsPerBlock * 40;
using DeclarationBlocks = DeclaredShot[2][kShotsPerBlock];
void writeDeclarationBlocks(ByteWriter& out, const DeclarationBlocks& blocks);
bool readDeclarationBlocks(ByteReader& in, DeclarationBlocks& blocks);
