/*
 * Takes units off the unit lists, either from one list or from every list that holds a given id,
 * freeing each record it finds. Copies of one unit on different lists share a pending-rolls buffer
 * and a 3D object through their handles. The code collects these before freeing any record and
 * releases each one once. Removal from play first records the unit as removed, then drops it from
 * list 1.
 */
#include <cstdlib>

#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

bool anyListHolds(int32_t unitId) {
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        if (findUnitById(unitId, list)) return true;
    }
    return false;
}

// The queued piloting rolls are made on the damage list 1: they go with the
// unit's record there, or with its last record. Copies elsewhere then find
// none behind their slot.
void releasePendingRolls(PendingPilotingRolls* rolls) {
    if (!rolls) return;
    forgetPendingRolls(rolls);
    std::free(rolls);
}

// The record is unlinked before it is freed, so the list never points at freed memory.
void freeListRecord(int32_t list, UnitRecord* record) {
    unlinkNode(unitState.unitLists[list], record);
    freeUnitRecord(record);
}

void deleteFromAllLists(int32_t unitId, bool releaseModel, const char* missingLog) {
    if (unitId < 0) return;
    PendingPilotingRolls* rolls = nullptr;
    bool modelReleased = false;
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        UnitRecord* record = findUnitById(unitId, list);
        if (!record) {
            // A list that exists but lacks the id is logged. An empty list, with a null head, is
            // skipped without a log entry.
            if (unitState.unitLists[list]) writeLog(missingLog);
            continue;
        }
        // The rolls buffer is taken from the first record found and freed once after the loop. The
        // model is released from that first record only, so a shared object is not freed twice.
        if (!rolls) rolls = unitPendingRolls(*record);
        if (releaseModel && !modelReleased) {
            modelReleased = true;
            if (ObjectPart* object = unitObject(*record)) {
                forgetUnitObject(object);
                if (renderCalls.freeObject) renderCalls.freeObject(object);
            }
        }
        freeListRecord(list, record);
    }
    releasePendingRolls(rolls);
}

}  // namespace

void removeUnitFromPlay(UnitRecord* unit, int32_t reason) {
    if (!unit) return;
    // The removed copy is taken first, because removeUnit may free the very record passed in.
    addRemovedUnit(unit, reason);
    removeUnit(1, unit);
}

void removeUnit(int32_t list, const UnitRecord* unit) {
    if (!unit || list < 0 || list >= kUnitListCount || !unitState.unitLists[list]) return;
    // The id is copied before anything is freed, since unit may be the record that freeListRecord
    // releases.
    const int32_t unitId = unit->unitId;
    UnitRecord* record = findUnitById(unitId, list);
    if (!record) {
        writeLog(" -> not found, Error 1 !!!\n");
        return;
    }
    PendingPilotingRolls* rolls = unitPendingRolls(*record);
    freeListRecord(list, record);
    // The buffer goes with the list-1 record, or with the last record of the unit on any list.
    if (list == 1 || !anyListHolds(unitId)) releasePendingRolls(rolls);
}

void deleteUnitById(int32_t unitId) { deleteFromAllLists(unitId, true, " -> nicht gefunden, FEHLER 2 !!!\n"); }

void deleteUnitByIdKeepModel(int32_t unitId) {
    deleteFromAllLists(unitId, false, " -> nicht gefunden, FEHLER 2b !!!\n");
}
