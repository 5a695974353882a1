/*
 * Pins down the file image of UnitRecord and the handle slots it uses in place of raw pointers.
 * writeUnitRecord emits the record as a 5092-byte little-endian block that matches the in-memory
 * bytes, except for four pointer slots written as zero. readUnitRecord takes the block back and
 * leaves those slots empty; on short input it fails without touching the target. Object,
 * pending-roll, arrival and next-record links are stored as handles resolved through slot tables,
 * so copies of a record share the live object, and a forgotten or freed target stops resolving.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "rules/rules.h"

namespace {

// Assembles four bytes low first; the top byte is widened before the shift so bit 31 is never set
// through a signed int.
uint32_t readLe32(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (uint32_t(bytes[offset + 3]) << 24);
}

// Two bytes low first, for the 16-bit fields.
uint16_t readLe16(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Every byte of the record differs from its neighbours, so a field written at
// the wrong place or in the wrong order shows.
UnitRecord patternedRecord() {
    UnitRecord unit;
    auto* raw = reinterpret_cast<uint8_t*>(&unit);
    for (std::size_t i = 0; i < sizeof unit; ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
    // The handle slots are zeroed so the pattern forms no handles and the record matches one read
    // back, whose slots come out empty.
    unit.arrivalsSlot = 0;
    unit.pendingRollsSlot = 0;
    unit.objectSlot = 0;
    unit.nextSlot = 0;
    return unit;
}

// Pointer slots never carry meaning into a file.
constexpr std::size_t kPointerSlots[] = {4580, 4584, 4596, 5088};

}  // namespace

TEST(UnitRecordLayout, NamedFieldsLandAtTheirOffsets) {
    UnitRecord unit{};
    // Values are chosen so their bytes or sign show in the block: level -2 reads back as
    // 0xFFFFFFFE, and the name checks include the terminating zero byte.
    unit.x = 0x01020304;
    unit.level = -2;
    unit.kind = kUnitHover;
    unit.statusMarks[kMarkNetzbewegen] = 0xA9;
    unit.shown = 0x5A;
    unit.done = 0xA5;
    unit.torsoFacing = 5;
    std::strcpy(unit.typeName, "Titan Prime");
    std::strcpy(unit.pilotName, "J\xfcrgen");  // Latin-1 u-umlaut stays one byte
    unit.hexesMoved = 29;
    unit.structure[kLocCentreTorso] = 31;
    unit.armour[kLocRightTorsoRear] = 12;
    unit.maxArmour[kLocHead] = 9;
    // The test expects slots to hold 12 entries of 8 bytes per location from offset 404, so slot 4
    // of location 4 lands at 404 + 96*4 + 8*4 = 820, and kSlotDestroyed reads back as 256 in the
    // following word.
    unit.slots[kLocCentreTorso][4] = {15, kSlotDestroyed};
    // flatSlot treats the same table as one run of 8-byte slots, so flat slot 24 sits at 404 + 192
    // = 596; its vehicle location is a word in a second run that starts at 788.
    flatSlot(unit, 24) = {44, 7};
    vehicleSlotLocation(unit, 24) = kVehTurret;
    // The vehicle state words are expected at 1076 and 1092, past both runs.
    vehicleIceEngine(unit) = 1;
    vehicleTurretLocked(unit) = 1;
    unit.ramSpare = 0x11223344;
    unit.sequenceState = 11;
    unit.sequenceState2 = -3;
    unit.unitId = 1005;
    unit.doubleHeatSinks = 1;
    // kTargetWoodsFire is expected as the signed word -5, which reads as 0xFFFFFFFB.
    unit.target[0] = kTargetWoodsFire;
    unit.target[1] = 1007;
    unit.hexTarget[1][0] = 300;
    unit.hexTarget[1][1] = 17;
    unit.sector[1] = 2;
    unit.shotCount[0] = 3;
    unit.savedShotCount[1] = 4;
    // Two rows of 42 entries of 40 bytes start at 1216: row 0 ends at 1216 + 42*40 = 2896, where
    // row 1 begins, and row 1 ends at 4576. Each last spare word is the four bytes before those
    // ends.
    unit.shots[0][0].item = 159;
    unit.shots[0][41].spare = 0x0BADF00D;
    unit.shots[1][0].seed = 12345;
    unit.shots[1][41].spare = 0x7EEDBEEF;
    // The flag combined with the count 2 is expected to read back as 18.
    unit.booster = kBoosterEngaged | 2;
    unit.unitSeed = 0x55667788;
    unit.soundWord = 30;
    std::strcpy(unit.modelName, "titan");
    std::strcpy(unit.pictureName, "titan_pic");
    // kNoStartZone is expected as 65535 in a 16-bit field.
    unit.startZone = kNoStartZone;
    unit.burnTurns = 2;
    // animDurations starts at 5016, so entry 9 lies 36 bytes in.
    unit.animDurations[9] = 500;
    unit.worldPos[3] = 300.0f;
    unit.animTarget[0] = 1.5f;

    ByteWriter out;
    writeUnitRecord(out, unit);
    const std::vector<uint8_t>& b = out.bytes();
    // Later tests compare against sizeof unit, so the record itself is expected to be 5092 bytes.
    ASSERT_EQ(b.size(), 5092u);

    EXPECT_EQ(readLe32(b, 0), 0x01020304u);
    EXPECT_EQ(readLe32(b, 8), 0xFFFFFFFEu);
    EXPECT_EQ(readLe32(b, 12), 3u);
    EXPECT_EQ(b[25], 0xA9);
    EXPECT_EQ(b[26], 0x5A);
    EXPECT_EQ(b[27], 0xA5);
    EXPECT_EQ(readLe32(b, 36), 5u);
    EXPECT_EQ(std::memcmp(&b[68], "Titan Prime", 12), 0);
    EXPECT_EQ(std::memcmp(&b[148], "J\xfcrgen", 7), 0);
    EXPECT_EQ(readLe32(b, 240), 29u);
    EXPECT_EQ(readLe32(b, 252 + 4 * 4), 31u);
    EXPECT_EQ(readLe32(b, 316 + 4 * 10), 12u);
    EXPECT_EQ(readLe32(b, 360 + 4 * 3), 9u);
    EXPECT_EQ(readLe32(b, 404 + 96 * 4 + 8 * 4), 15u);
    EXPECT_EQ(readLe32(b, 404 + 96 * 4 + 8 * 4 + 4), 256u);
    EXPECT_EQ(readLe32(b, 404 + 8 * 24), 44u);
    EXPECT_EQ(readLe32(b, 788 + 8 * 24), 4u);
    EXPECT_EQ(readLe32(b, 1076), 1u);
    EXPECT_EQ(readLe32(b, 1092), 1u);
    EXPECT_EQ(readLe32(b, 1172), 0x11223344u);
    EXPECT_EQ(readLe16(b, 1176), 11u);
    EXPECT_EQ(readLe16(b, 1178), 0xFFFDu);
    EXPECT_EQ(readLe32(b, 1180), 1005u);
    EXPECT_EQ(b[1184], 1);
    EXPECT_EQ(readLe32(b, 1188), 0xFFFFFFFBu);
    EXPECT_EQ(readLe32(b, 1192), 1007u);
    EXPECT_EQ(readLe16(b, 1200), 300u);
    EXPECT_EQ(readLe16(b, 1202), 17u);
    EXPECT_EQ(readLe16(b, 1206), 2u);
    EXPECT_EQ(readLe16(b, 1208), 3u);
    EXPECT_EQ(readLe16(b, 1214), 4u);
    EXPECT_EQ(readLe32(b, 1216), 159u);
    EXPECT_EQ(readLe32(b, 2896 - 4), 0x0BADF00Du);
    EXPECT_EQ(readLe32(b, 2896 + 32), 12345u);
    EXPECT_EQ(readLe32(b, 4576 - 4), 0x7EEDBEEFu);
    EXPECT_EQ(readLe16(b, 4576), 18u);
    EXPECT_EQ(readLe32(b, 4588), 0x55667788u);
    EXPECT_EQ(readLe32(b, 4592), 30u);
    EXPECT_EQ(std::memcmp(&b[4600], "titan", 6), 0);
    EXPECT_EQ(std::memcmp(&b[4800], "titan_pic", 10), 0);
    EXPECT_EQ(readLe16(b, 5000), 65535u);
    EXPECT_EQ(readLe16(b, 5002), 2u);
    EXPECT_EQ(readLe32(b, 5016 + 36), 500u);
    EXPECT_EQ(readLe32(b, 5068), 0x43960000u);  // 300.0f
    EXPECT_EQ(readLe32(b, 5072), 0x3FC00000u);  // 1.5f
}

TEST(UnitRecordLayout, WrittenBytesAreTheBlockWithPointerSlotsZeroed) {
    UnitRecord unit = patternedRecord();
    // Live objects behind the slots must not leak into the bytes.
    UnitRecord other{};
    // Only the address of this int is registered; nothing reads through it.
    int fakeObject = 0;
    // Both links now hold live handles in the record, which the writer must replace with zeros.
    setListNext(unit, &other);
    setUnitObject(unit, reinterpret_cast<ObjectPart*>(&fakeObject));

    ByteWriter out;
    writeUnitRecord(out, unit);
    std::vector<uint8_t> expected(reinterpret_cast<const uint8_t*>(&unit),
                                  reinterpret_cast<const uint8_t*>(&unit) + sizeof unit);
    // The expected image is the in-memory bytes with each four-byte pointer slot cleared.
    for (std::size_t offset : kPointerSlots) std::memset(&expected[offset], 0, 4);
    EXPECT_EQ(out.bytes(), expected);

    // Gives back the slot entries taken for other and fakeObject, since both die with this frame.
    unitSlotTables.records.release(&other);
    forgetUnitObject(reinterpret_cast<ObjectPart*>(&fakeObject));
}

TEST(UnitRecordLayout, ReadBackKeepsEveryByteAndDropsStoredPointers) {
    UnitRecord unit = patternedRecord();
    ByteWriter out;
    writeUnitRecord(out, unit);
    std::vector<uint8_t> bytes = out.bytes();
    // Garbage in the slot bytes must not turn into handles on read.
    for (std::size_t offset : kPointerSlots) std::memset(&bytes[offset], 0x77, 4);

    UnitRecord read{};
    ByteReader in(bytes);
    ASSERT_TRUE(readUnitRecord(in, read));
    // The read consumes exactly one record.
    EXPECT_EQ(in.remaining(), 0u);
    // Full byte equality holds because patternedRecord zeroed the slots, and the read also leaves
    // them at zero.
    EXPECT_EQ(std::memcmp(&read, &unit, sizeof unit), 0);
    EXPECT_EQ(listNext(read), nullptr);
    EXPECT_EQ(unitObject(read), nullptr);
    EXPECT_EQ(unitPendingRolls(read), nullptr);
    EXPECT_EQ(unitArrivals(read), nullptr);
}

TEST(UnitRecordLayout, ShortInputFailsAndLeavesTheRecordAlone) {
    ByteWriter out;
    writeUnitRecord(out, patternedRecord());
    std::vector<uint8_t> bytes = out.bytes();
    // One byte short of a full record.
    bytes.pop_back();

    UnitRecord target{};
    target.unitId = 42;
    ByteReader in(bytes);
    EXPECT_FALSE(readUnitRecord(in, target));
    EXPECT_FALSE(in.ok());
    // The failed read flags the reader and writes nothing into the target, which keeps its id 42.
    EXPECT_EQ(target.unitId, 42);
}

TEST(UnitRecordSlots, CopiesShareTheLiveObjectsAndForgottenObjectsAreGone) {
    UnitRecord unit{};
    int object = 0, rolls = 0, arrivals = 0;
    setUnitObject(unit, reinterpret_cast<ObjectPart*>(&object));
    setUnitPendingRolls(unit, reinterpret_cast<PendingPilotingRolls*>(&rolls));
    setUnitArrivals(unit, reinterpret_cast<ArrivalCondition*>(&arrivals));

    // A plain struct copy copies the handles, so both records resolve to the same three objects.
    UnitRecord copy = unit;
    EXPECT_EQ(unitObject(copy), reinterpret_cast<ObjectPart*>(&object));
    EXPECT_EQ(unitPendingRolls(copy), reinterpret_cast<PendingPilotingRolls*>(&rolls));
    EXPECT_EQ(unitArrivals(copy), reinterpret_cast<ArrivalCondition*>(&arrivals));

    // Forgetting an object voids its handle in every record that holds it, original and copy
    // alike.
    forgetUnitObject(reinterpret_cast<ObjectPart*>(&object));
    forgetPendingRolls(reinterpret_cast<PendingPilotingRolls*>(&rolls));
    forgetArrivals(reinterpret_cast<ArrivalCondition*>(&arrivals));
    EXPECT_EQ(unitObject(copy), nullptr);
    EXPECT_EQ(unitPendingRolls(unit), nullptr);
    EXPECT_EQ(unitArrivals(unit), nullptr);

    // A new object, even at the same address, never answers to the old handle.
    uint32_t stale = unit.objectSlot;
    setUnitObject(unit, reinterpret_cast<ObjectPart*>(&object));
    // Registering the same address again yields a new handle value, so a stale handle kept
    // anywhere cannot reach the new object.
    EXPECT_NE(unit.objectSlot, stale);
    forgetUnitObject(reinterpret_cast<ObjectPart*>(&object));

    setUnitObject(unit, nullptr);
    // A null object clears the slot to handle 0.
    EXPECT_EQ(unit.objectSlot, 0u);
}

TEST(UnitRecordSlots, FreedRecordIsNoLongerANextRecord) {
    UnitRecord head{};
    UnitRecord* next = allocUnitRecord();
    ASSERT_NE(next, nullptr);
    setListNext(head, next);
    EXPECT_EQ(listNext(head), next);
    // Freeing the record voids the next-record handle, so head no longer leads anywhere.
    freeUnitRecord(next);
    EXPECT_EQ(listNext(head), nullptr);
}

TEST(UnitRecordSlots, VehicleOfHundredTonsKeepsItsStateWordsClearOfItsSlots) {
    UnitRecord unit{};
    unit.tonnage = 100;
    // A 100-ton vehicle uses 100/5 + 5 = 25 slots. The flat slots end at 404 + 25*8 = 604 and the
    // locations at 788 + 25*8 = 988, both short of the state words at 1076 and 1092.
    int slotCount = unit.tonnage / 5 + 5;
    for (int i = 0; i < slotCount; ++i) {
        flatSlot(unit, i) = {i + 1, i + 1};
        vehicleSlotLocation(unit, i) = kVehRear;
    }
    // Every state word stays zero after all 25 slots and locations are written.
    EXPECT_EQ(vehicleIceEngine(unit), 0);
    EXPECT_EQ(vehicleStunnedTurns(unit), 0);
    EXPECT_EQ(vehicleJammedTurns(unit), 0);
    EXPECT_EQ(vehicleJammedSlot(unit), 0);
    EXPECT_EQ(vehicleTurretLocked(unit), 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&vehicleIceEngine(unit)) - reinterpret_cast<uint8_t*>(&unit), 1076);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&vehicleTurretLocked(unit)) - reinterpret_cast<uint8_t*>(&unit), 1092);
}
