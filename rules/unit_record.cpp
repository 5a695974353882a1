/*
 * Links unit records to live objects through 32-bit handles held in one global set of slot tables,
 * allocates and frees heap records, and turns records and declaration blocks into bytes and back.
 * Each getter looks a handle up in its table, and each setter stores the handle that the table
 * gives for an object, so copies that carry the same handle reach the same object until it is
 * released. Writer and reader share one field walk in layout order. Reading fills a scratch record
 * and replaces the caller's record only when the stream reports success.
 */
#include "rules/unit_record.h"

#include <cstdlib>

#include "platform/bytes.h"
#include "rules/rules_state.h"

// This one set of tables sits behind the handle slots of every record and every copy of one. A
// handle written by one copy therefore resolves the same way in all the others.
UnitSlotTables unitSlotTables;

UnitRecord* listNext(const UnitRecord& unit) { return unitSlotTables.records.lookup(unit.nextSlot); }

void setListNext(UnitRecord& unit, UnitRecord* next) { unit.nextSlot = unitSlotTables.records.handleOf(next); }

ObjectPart* unitObject(const UnitRecord& unit) { return unitSlotTables.objects.lookup(unit.objectSlot); }

void setUnitObject(UnitRecord& unit, ObjectPart* object) { unit.objectSlot = unitSlotTables.objects.handleOf(object); }

PendingPilotingRolls* unitPendingRolls(const UnitRecord& unit) {
    return unitSlotTables.pendingRolls.lookup(unit.pendingRollsSlot);
}

void setUnitPendingRolls(UnitRecord& unit, PendingPilotingRolls* rolls) {
    unit.pendingRollsSlot = unitSlotTables.pendingRolls.handleOf(rolls);
}

ArrivalCondition* unitArrivals(const UnitRecord& unit) { return unitSlotTables.arrivals.lookup(unit.arrivalsSlot); }

void setUnitArrivals(UnitRecord& unit, ArrivalCondition* first) {
    unit.arrivalsSlot = unitSlotTables.arrivals.handleOf(first);
}

// These remove only the table entry, so stale handles find nothing. Freeing the object itself
// stays with the caller, as releasePendingRolls in unit removal shows.
void forgetUnitObject(ObjectPart* object) { unitSlotTables.objects.release(object); }

void forgetPendingRolls(PendingPilotingRolls* rolls) { unitSlotTables.pendingRolls.release(rolls); }

void forgetArrivals(ArrivalCondition* first) { unitSlotTables.arrivals.release(first); }

// calloc zeroes the record, so every handle slot starts at 0 (none) and every mark, count and name
// starts empty.
UnitRecord* allocUnitRecord() { return static_cast<UnitRecord*>(std::calloc(1, sizeof(UnitRecord))); }

void freeUnitRecord(UnitRecord* unit) {
    if (!unit) return;
    // The record's own handle is dropped before its memory goes. A nextSlot in another record that
    // still names it then finds no record.
    unitSlotTables.records.release(unit);
    // The interface never keeps a freed record: the lists are cloned anew at
    // phase changes, which on a host may come from a peer's report while a
    // unit is selected here.
    if (interfaceState.selectedUnit == unit) interfaceState.selectedUnit = nullptr;
    if (interfaceState.actingUnit == unit) interfaceState.actingUnit = nullptr;
    std::free(unit);
}

namespace {

// The overload is picked by the field's type, so each field writes exactly its own width: 4 bytes
// for int32 and float, 2 for int16, 1 for uint8. A char array is written at its declared length
// whatever string it holds, for example 80 bytes for typeName.
struct FieldWriter {
    ByteWriter& out;
    void operator()(int32_t value) { out.i32(value); }
    void operator()(int16_t value) { out.i16(value); }
    void operator()(uint8_t value) { out.u8(value); }
    void operator()(float value) { out.f32(value); }
    template <std::size_t N>
    void operator()(const char (&text)[N]) { out.write(text, N); }
    // A stored address means nothing to whoever reads it back.
    void pointerSlot(uint32_t) { out.u32(0); }
};

struct FieldReader {
    ByteReader& in;
    void operator()(int32_t& value) { value = in.i32(); }
    void operator()(int16_t& value) { value = in.i16(); }
    void operator()(uint8_t& value) { value = in.u8(); }
    void operator()(float& value) { value = in.f32(); }
    template <std::size_t N>
    void operator()(char (&text)[N]) { in.read(text, N); }
    // The 4 stored bytes are consumed so that the fields after the slot stay in step with the
    // stream. The slot itself becomes 0.
    void pointerSlot(uint32_t& slot) {
        in.u32();
        slot = 0;
    }
};

// The two declaration blocks: the recorded path during movement, the
// declared shots during attacks. Peers receive them as they stand here.
template <class Blocks, class Io>
void visitDeclarationBlocks(Blocks& blocks, Io& io) {
    // Each shot is ten int32 values, 40 bytes. Two blocks of 42 shots come to 3360 bytes, which is
    // kDeclarationBlocksSize.
    for (auto& block : blocks) {
        for (auto& shot : block) {
            io(shot.item);
            io(shot.location);
            io(shot.toHit);
            io(shot.shots);
            io(shot.damage);
            io(shot.heat);
            io(shot.fireMode);
            io(shot.slotRef);
            io(shot.seed);
            io(shot.spare);
        }
    }
}

// Every field in layout order; the writer and the reader share this walk so
// that they cannot disagree.
template <class Record, class Io>
void visitFields(Record& u, Io& io) {
    io(u.x);
    io(u.y);
    io(u.level);
    io(u.kind);
    for (auto& mark : u.statusMarks) io(mark);
    io(u.shown);
    io(u.done);
    io(u.owner);
    io(u.facing);
    io(u.torsoFacing);
    io(u.walkPoints);
    io(u.jumpPoints);
    io(u.heatSinks);
    io(u.heat);
    io(u.pilotingSkill);
    io(u.gunnerySkill);
    io(u.techBase);
    io(u.typeName);
    io(u.pilotName);
    io(u.damageThisPhase);
    io(u.pilotHits);
    io(u.standUpAttempts);
    io(u.hexesMoved);
    io(u.moveMode);
    io(u.tonnage);
    for (auto& v : u.structure) io(v);
    for (auto& v : u.maxStructure) io(v);
    for (auto& v : u.armour) io(v);
    for (auto& v : u.maxArmour) io(v);
    for (auto& location : u.slots) {
        for (auto& slot : location) {
            io(slot.item);
            io(slot.state);
        }
    }
    io(u.ramSpare);
    io(u.sequenceState);
    io(u.sequenceState2);
    io(u.unitId);
    io(u.doubleHeatSinks);
    // The explicit padding bytes are walked too, so the stream has no gaps. Its length equals
    // kUnitRecordSize, 5092 bytes.
    for (auto& pad : u.padding1) io(pad);
    for (auto& v : u.target) io(v);
    for (auto& hex : u.hexTarget) {
        io(hex[0]);
        io(hex[1]);
    }
    for (auto& v : u.sector) io(v);
    for (auto& v : u.shotCount) io(v);
    for (auto& v : u.savedShotCount) io(v);
    // This is the same walk the standalone block functions use, so the block bytes inside a record
    // match what writeDeclarationBlocks sends.
    visitDeclarationBlocks(u.shots, io);
    io(u.booster);
    for (auto& pad : u.padding2) io(pad);
    io.pointerSlot(u.arrivalsSlot);
    io.pointerSlot(u.pendingRollsSlot);
    io(u.unitSeed);
    io(u.soundWord);
    io.pointerSlot(u.objectSlot);
    io(u.modelName);
    io(u.pictureName);
    io(u.startZone);
    io(u.burnTurns);
    io(u.animSlot);
    io(u.animStart);
    io(u.animDuration);
    for (auto& v : u.animDurations) io(v);
    for (auto& v : u.worldPos) io(v);
    for (auto& v : u.animTarget) io(v);
    io.pointerSlot(u.nextSlot);
}

}  // namespace

void writeUnitRecord(ByteWriter& out, const UnitRecord& unit) {
    FieldWriter writer{out};
    visitFields(unit, writer);
}

// A failed read leaves unit unchanged. A successful read yields all four handle slots at 0, so the
// record has no next, object, rolls or arrivals until they are set.
bool readUnitRecord(ByteReader& in, UnitRecord& unit) {
    UnitRecord read{};
    FieldReader reader{in};
    visitFields(read, reader);
    if (!in.ok()) return false;
    unit = read;
    return true;
}

void writeDeclarationBlocks(ByteWriter& out, const DeclarationBlocks& blocks) {
    FieldWriter writer{out};
    visitDeclarationBlocks(blocks, writer);
}

// Unlike readUnitRecord, this reads straight into the caller's blocks with no scratch copy. After
// a false result their contents are not the previous ones.
bool readDeclarationBlocks(ByteReader& in, DeclarationBlocks& blocks) {
    FieldReader reader{in};
    visitDeclarationBlocks(blocks, reader);
    return in.ok();
}
