/*
 * Keeps the unit lists in unitState.unitLists, where one unit has a record in several lists under
 * the same unitId. Lookups find a record by id or by hex. updateUnitCopies pushes one record's
 * data into every other list's record of that id, keeping each copy's shown flag and nextSlot
 * link. CloneTheUnits frees lists 0, 2 and 3 and refills each with fresh copies of every record in
 * list 1. Removed units are kept as copies in removedUnits.
 */
#include <cstdlib>
#include <cstring>

#include "rules/hexmap.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

UnitListState unitState;

namespace {

bool validList(int32_t list) { return list >= 0 && list < kUnitListCount; }

bool standsAt(const UnitRecord& unit, int32_t column, int32_t row) { return unit.x == column && unit.y == row; }

}  // namespace

// The record is copied byte for byte, pointers included. Returns null when malloc fails; the
// source is then left untouched.
UnitRecord* cloneUnitRecord(const UnitRecord* source) {
    auto* copy = static_cast<UnitRecord*>(std::malloc(sizeof(UnitRecord)));
    if (copy) std::memcpy(copy, source, sizeof(UnitRecord));
    return copy;
}

void addRemovedUnit(const UnitRecord* unit, int32_t reason) {
    UnitRecord* copy = cloneUnitRecord(unit);
    if (!copy) return;
    // The removal reason is stored in the copy's hexesMoved field.
    copy->hexesMoved = reason;
    pushFront(unitState.removedUnits, copy);
}

void setUnitWorldPos(UnitRecord* unit) {
    // Odd columns sit half a row lower, and facing turns in 60-degree steps. animTarget is made
    // equal to the computed place.
    unit->worldPos[0] = static_cast<float>(unit->x) * kColumnSpacing;
    unit->worldPos[1] = static_cast<float>(unit->y) + ((unit->x & 1) ? 0.5f : 0.0f);
    unit->worldPos[2] = static_cast<float>(unit->level) * kLevelHeight;
    unit->worldPos[3] = static_cast<float>(unit->facing) * 60.0f;
    std::memcpy(unit->animTarget, unit->worldPos, sizeof(unit->animTarget));
}

void setUnitPlace(UnitRecord* unit, const MoveStart& place) {
    unit->x = place.x;
    unit->y = place.y;
    unit->level = place.level;
    unit->facing = place.facing;
    unit->torsoFacing = place.torsoFacing;
}

void copyUnitKeepShown(UnitRecord* destination, const UnitRecord* source) {
    // The whole record is overwritten except shown, which stays with the destination list.
    uint8_t shown = destination->shown;
    std::memcpy(destination, source, sizeof(UnitRecord));
    destination->shown = shown;
}

void updateUnitCopies(UnitRecord* unit) {
    if (!unit) return;
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        // The owner's own list is skipped, and so is a copy that is the unit itself.
        if (list == unit->owner) continue;
        setUnitWorldPos(unit);
        UnitRecord* copy = findUnitById(unit->unitId, list);
        if (!copy || copy == unit) continue;
        // nextSlot is restored so the copy stays linked in its own list.
        uint32_t next = copy->nextSlot;
        copyUnitKeepShown(copy, unit);
        copy->nextSlot = next;
    }
}

void setUnitSeed(int32_t unitId, int32_t value) {
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        if (UnitRecord* unit = findUnitById(unitId, list)) unit->unitSeed = value;
    }
}

bool CloneTheUnits() {
    // The order is fixed: the old copies are freed before list 1 is cloned. A 3D object is freed
    // only when list 1 has no record of that id.
    UnitRecord*& damaged = unitState.unitLists[1];
    // A unit that died in the damage list took only its own record with it;
    // its 3D object goes with its last copy, here.
    clearList(unitState.unitLists[0], [&](UnitRecord* unit) {
        if (!findUnitById(unit->unitId, 1)) {
            if (ObjectPart* object = unitObject(*unit)) {
                forgetUnitObject(object);
                if (renderCalls.freeObject) renderCalls.freeObject(object);
            }
        }
        freeUnitRecord(unit);
    });
    clearList(unitState.unitLists[2], freeUnitRecord);
    clearList(unitState.unitLists[3], freeUnitRecord);

    for (UnitRecord* unit : listNodes(damaged)) {
        for (int32_t list : {0, 2, 3}) {
            UnitRecord* copy = cloneUnitRecord(unit);
            // An allocation failure returns false at once, leaving the lists partly refilled.
            if (!copy) return false;
            pushFront(unitState.unitLists[list], copy);
        }
    }
    return true;
}

bool isUnitAtHex(int32_t column, int32_t row, const UnitRecord* skip) {
    // Only the acting player's list is searched; an aktPlr that is not a valid list gives false.
    if (!validList(phaseState.aktPlr)) return false;
    return findFirst(unitState.unitLists[phaseState.aktPlr], [&](const UnitRecord& unit) {
               return &unit != skip && standsAt(unit, column, row);
           }) != nullptr;
}

UnitRecord* findOtherUnitAtHex(int32_t column, int32_t row, int32_t list, int32_t level, const UnitRecord* skip) {
    if (!validList(list)) return nullptr;
    return findFirst(unitState.unitLists[list], [&](const UnitRecord& unit) {
        // A negative level matches any level, and skip lets a unit ignore its own record.
        return &unit != skip && standsAt(unit, column, row) && (level < 0 || unit.level == level);
    });
}

UnitRecord* findUnitAtHex(int32_t column, int32_t row, int32_t list, int32_t level) {
    return findOtherUnitAtHex(column, row, list, level, nullptr);
}

UnitRecord* findUnitAtHexList0(int32_t column, int32_t row) { return findUnitAtHex(column, row, 0, -1); }

UnitRecord* findUnitById(int32_t unitId, int32_t list) {
    if (!validList(list)) return nullptr;
    return findFirst(unitState.unitLists[list], [&](const UnitRecord& unit) { return unit.unitId == unitId; });
}

UnitRecord* findTargetUnit(int32_t unitId, int32_t list) {
    // Negative ids never match; they return null without searching.
    if (unitId < 0) return nullptr;
    return findUnitById(unitId, list);
}
