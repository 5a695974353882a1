/*
 * Resolves critical hits on mechs. rollCriticalHits rolls 2d6 and turns the roll into a number of
 * hits, or blows off a head or limb on a 12. It sends each hit to a randomly chosen usable slot
 * through killBauteil, which applies the effect by item id and writes it to the report. A true
 * return from any of these means the unit is out of play, and callers stop processing it. A slot's
 * state advances with each hit, and isSlotUsable decides from the item and state whether the slot
 * can still be hit.
 */
#include "rules/damage_support.h"

namespace {

constexpr int32_t kCockpit = 1;
constexpr int32_t kEngine = 2;
constexpr int32_t kGyro = 3;
constexpr int32_t kSensors = 4;
constexpr int32_t kLifeSupport = 5;
// In killBauteil, the ids above kHip up to kFootActuator share one rule, and so do kShoulder
// through kHandActuator.
constexpr int32_t kHip = 6;
constexpr int32_t kFootActuator = 9;
constexpr int32_t kShoulder = 10;
constexpr int32_t kHandActuator = 13;
constexpr int32_t kHeatSink = 14;
constexpr int32_t kInnerSphereDoubleHeatSink = 15;
constexpr int32_t kClanDoubleHeatSink = 89;
constexpr int32_t kJumpJet = 100;
constexpr int32_t kInnerSphereGauss = 33;
constexpr int32_t kClanGauss = 71;
constexpr int32_t kCase = 49;
constexpr int32_t kFerroFibrous = 98;
constexpr int32_t kEndoSteel = 99;
// Items whose loss is reported as spent without an explosion.
constexpr int32_t kHarmlessItemA = 178;
constexpr int32_t kHarmlessItemB = 199;

constexpr int32_t kSeveredLimbFlags = 2;   // the scenery object may share its model
constexpr const char* kSeveredLimbModel = "Arm";

// Engine, gyro and sensor hits are recorded on every slot holding the item, in every location, so
// the next hit finds the same state whichever slot is rolled.
void setStateEverywhere(UnitRecord& unit, int32_t item, int32_t state) {
    for (auto& location : unit.slots) {
        for (CriticalSlot& slot : location) {
            if (slot.item == item) slot.state = state;
        }
    }
}

// A limb blown off lies on the map as a scenery object a mech may pick up as
// a club; one marker per hex.
void dropSeveredLimb(UnitRecord& unit) {
    // The terrain flag marks the hex, so a second limb lost there adds no scenery. A unit with no
    // hex under it drops nothing.
    HexCell* hex = hexUnder(unit);
    if (!hex || (hex->terrain & kTerrainSeveredLimb)) return;
    hex->terrain |= kTerrainSeveredLimb;
    addScenery(unit.worldPos[0], unit.worldPos[1], unit.worldPos[2], unit.worldPos[3], kSeveredLimbFlags,
               kSeveredLimbModel);
}

bool blowOffLocation(UnitRecord& unit, int32_t location, ReportBuffer* report) {
    // A head blown off ends the unit at once: the first head slot is marked destroyed, and the
    // unit leaves play with reason code 5.
    if (location == kLocHead) {
        appendReport(report, interfaceText(294));
        unit.slots[kLocHead][0].item = kSlotDestroyed;
        removeUnitFromPlay(&unit, 5);
        return true;
    }
    const bool arm = location == kLocRightArm || location == kLocLeftArm;
    appendReport(report, interfaceText(arm ? 295 : 296));
    dropSeveredLimb(unit);
    // The report line ends with the destruction text when losing the limb ends the unit, and
    // otherwise with a newline.
    if (destroyLocation(&unit, location, report)) {
        appendReportf(report, ", %s", interfaceText(265));
        return true;
    }
    appendReport(report, "\n");
    return false;
}

// Torso locations are never blown off; a roll of 12 there is handled as a normal count of hits.
bool isTorso(int32_t location) {
    return location == kLocRightTorso || location == kLocCentreTorso || location == kLocLeftTorso;
}

void destroyAllSlotsOfEquipment(UnitRecord& unit, int32_t location, int32_t first, int32_t item) {
    // With a known slot size, exactly that many slots from first are cleared, capped at the end of
    // the location; a three-slot item at slot 4 clears slots 4 to 6. With size 0, slots are
    // cleared for as long as they still hold the item. Clearing the item id makes each slot
    // unusable for later hits.
    const int32_t size = lookupItemSlots(item);
    for (int32_t s = first; s < kSlotsPerLocation; ++s) {
        CriticalSlot& slot = unit.slots[location][s];
        if (size == 0 && slot.item != item) break;
        if (size != 0 && s >= first + size) break;
        slot.item = 0;
        slot.state = kSlotDestroyed;
    }
}

void loseEquipment(UnitRecord& unit, int32_t location, int32_t slot, int32_t item, ReportBuffer* report) {
    appendReportf(report, "  -%s %s -> %s", interfaceText(288), ItemDisplayName(item).text, interfaceText(290));
    destroyAllSlotsOfEquipment(unit, location, slot, item);
    // A single heat sink lowers the count by 1 and either double type by 2. A jump jet costs one
    // jump point, and the report shows the points left.
    if (item == kHeatSink) unit.heatSinks -= 1;
    if (item == kInnerSphereDoubleHeatSink || item == kClanDoubleHeatSink) unit.heatSinks -= 2;
    if (item == kJumpJet) {
        unit.jumpPoints -= 1;
        appendReportf(report, " (%d %s)", unit.jumpPoints, interfaceText(291));
    }
    if (item == kHeatSink || item == kInnerSphereDoubleHeatSink || item == kClanDoubleHeatSink) {
        appendReportf(report, " (-%d %s)", unit.heatSinks, interfaceText(292));
    }
    appendReport(report, "\n");
}

}  // namespace

// Empty slots and the ids kCase, kFerroFibrous and kEndoSteel are never hit. An engine slot stays
// hittable through two states past kSlotDestroyed, gyro and sensors through one, and everything
// else only below kSlotDestroyed.
bool isSlotUsable(int32_t item, int32_t state) {
    if (item == 0 || item == kCase || item == kFerroFibrous || item == kEndoSteel) return false;
    if (item == kEngine) return state < kSlotDestroyed + 2;
    if (item == kGyro || item == kSensors) return state < kSlotDestroyed + 1;
    return state < kSlotDestroyed;
}

bool hasUsableSlot(const UnitRecord* unit, int32_t location) {
    if (!unit || !isMechLocation(location)) return false;
    for (const CriticalSlot& slot : unit->slots[location]) {
        if (isSlotUsable(slot.item, slot.state)) return true;
    }
    return false;
}

// Fills slots with the indices of the usable slots in index order and returns their count. The
// caller's array needs room for kSlotsPerLocation entries.
int32_t listUsableSlots(const UnitRecord* unit, int32_t location, int32_t slots[kSlotsPerLocation]) {
    if (!unit || !isMechLocation(location)) return 0;
    int32_t count = 0;
    for (int32_t s = 0; s < slotsOfLocation(location); ++s) {
        const CriticalSlot& slot = unit->slots[location][s];
        if (isSlotUsable(slot.item, slot.state)) slots[count++] = s;
    }
    return count;
}

// A null unit returns true, so callers stop as if it were destroyed. A location that
// isMechLocation rejects after the frontOfRear mapping returns false with nothing written.
bool rollCriticalHits(UnitRecord* unit, int32_t location, ReportBuffer* report) {
    if (!unit) return true;
    location = frontOfRear(location);
    if (!isMechLocation(location)) return false;
    const int32_t roll = roll2d6();
    appendReportf(report, "%s: %d -> ", interfaceText(258), roll);
    const int32_t hits = criticalHitCount(roll);
    if (hits == 0) {
        appendReport(report, interfaceText(293));
        return false;
    }
    if (roll == 12 && !isTorso(location)) return blowOffLocation(*unit, location, report);

    appendHitCount(report, hits);
    // The usable list is rebuilt for each hit because the previous hit may have cleared or
    // advanced slots. When none are left, the remaining hits are reported as lost and the unit
    // survives.
    for (int32_t hit = 0; hit < hits; ++hit) {
        int32_t usable[kSlotsPerLocation];
        const int32_t count = hasUsableSlot(unit, location) ? listUsableSlots(unit, location, usable) : 0;
        if (count == 0) {
            appendReport(report, interfaceText(299));
            return false;
        }
        // Each usable slot is equally likely, so an item holding several usable slots is hit more
        // often than a single-slot item.
        const int32_t slot = usable[gameRand() % count];
        if (killBauteil(unit, location, unit->slots[location][slot].item, report)) return true;
    }
    return false;
}

// Finds the first usable slot holding item in location; if there is none, it logs and returns
// false without changing anything. Apart from a null unit, only a cockpit hit, a final engine,
// gyro or sensor hit, or an ammunition explosion can return true.
bool killBauteil(UnitRecord* unit, int32_t location, int32_t item, ReportBuffer* report) {
    if (!unit) return true;
    int32_t found = -1;
    if (isMechLocation(location)) {
        for (int32_t s = 0; s < kSlotsPerLocation && found < 0; ++s) {
            const CriticalSlot& slot = unit->slots[location][s];
            if (slot.item == item && isSlotUsable(slot.item, slot.state)) found = s;
        }
    }
    if (found < 0) {
        writeLog("Bauteil nicht gefunden !!! Etwas ist schief gelaufen !!!\nkillBauteil done\n");
        return false;
    }
    CriticalSlot& slot = unit->slots[location][found];

    if (item == kCockpit) {
        appendReport(report, interfaceText(271));
        slot.item = 0;
        removeUnitFromPlay(unit, 3);
        return true;
    }
    if (item == kEngine) {
        if (slot.state == kSlotEngineSecondHit) {
            appendReport(report, interfaceText(272));
            removeUnitFromPlay(unit, 2);
            return true;
        }
        // Engine states advance one per hit: intact becomes kSlotDestroyed, a damaged state goes
        // up by one, and every engine slot takes the new state. A hit on a slot at
        // kSlotEngineSecondHit ends the unit instead.
        const int32_t state = slot.state == kSlotIntact ? kSlotDestroyed : slot.state + 1;
        setStateEverywhere(*unit, kEngine, state);
        appendReportf(report, "  -%d. %s\n", state - 255, interfaceText(273));
        return false;
    }
    if (item == kGyro || item == kSensors) {
        if (slot.state == kSlotDestroyed) {
            appendReport(report, interfaceText(item == kGyro ? 274 : 275));
            // A gyro or sensor already at kSlotDestroyed has been hit before, so the slot moves
            // one state further and the unit leaves play.
            slot.state = kSlotDestroyed + 1;
            removeUnitFromPlay(unit, 4);
            return true;
        }
        setStateEverywhere(*unit, item, kSlotDestroyed);
        if (item == kGyro) {
            appendReport(report, interfaceText(276));
            if (isStandingMech(*unit)) addPilotingCheck(unit, 103, 277);
        } else {
            appendReport(report, interfaceText(280));
        }
        return false;
    }
    if (item == kHip) {
        slot.state = kSlotDestroyed;
        // Halved, rounding up: 5 walk points become 3, and 4 become 2. With slot 0 of both legs
        // destroyed, the unit cannot walk at all.
        unit->walkPoints = (unit->walkPoints + 1) / 2;
        if (unit->slots[kLocRightLeg][0].state >= kSlotDestroyed && unit->slots[kLocLeftLeg][0].state >= kSlotDestroyed)
            unit->walkPoints = 0;
        appendReportf(report, "  -%s (%d BP)\n", interfaceText(281), unit->walkPoints);
        if (isStandingMech(*unit)) addPilotingCheck(unit, 102, 282);
        return false;
    }
    if (item > kHip && item <= kFootActuator) {
        slot.state = kSlotDestroyed;
        // Each hit here costs one walk point, never going below 0, and a standing mech must then
        // make a piloting roll.
        if (unit->walkPoints > 0) unit->walkPoints -= 1;
        appendReportf(report, "  -%s (%d BP)\n", interfaceText(283), unit->walkPoints);
        if (isStandingMech(*unit)) addPilotingCheck(unit, 101, 284);
        return false;
    }
    if (item == kLifeSupport || (item >= kShoulder && item <= kHandActuator)) {
        slot.state = kSlotDestroyed;
        appendReport(report, interfaceText(item == kLifeSupport ? 285 : 286));
        return false;
    }
    if (item == kHarmlessItemA || item == kHarmlessItemB) {
        slot.item = 0;
        slot.state = kSlotDestroyed;
        appendReport(report, interfaceText(287));
        return false;
    }
    // Ammunition ids from ammoFirstId on and both Gauss types explode, and the explosion's result
    // decides whether the unit survives.
    if (item >= ammoFirstId || item == kInnerSphereGauss || item == kClanGauss) {
        appendReportf(report, "  -%s %s -> %s\n", interfaceText(288), ItemDisplayName(item).text, interfaceText(289));
        return ammoExplosion(unit, location, report);
    }
    loseEquipment(*unit, location, found, item, report);
    return false;
}
