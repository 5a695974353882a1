/*
 * Takes whole locations out of play and handles what follows from it. Destroying a mech location
 * clears its slots and lowers heat sink capacity and jump points. It removes the unit when an
 * essential item was there, takes the arm along with a side torso, and makes the mech fall or
 * leave play when it loses a leg. ammoExplosion adds up Gauss and ammunition damage and pushes it
 * through structure, moving to the next location along damageTransferTable unless Clan tech or
 * CASE holds it. For units below the water surface, armourless locations in water, and breach
 * rolls of 10 or more, destroy the location or sink the unit.
 */
#include "rules/damage_support.h"

namespace {

// Item ids that are compared with slot.item; each heat sink slot costs one point of capacity.
constexpr int32_t kHeatSink = 14;
constexpr int32_t kInnerSphereDoubleHeatSink = 15;
constexpr int32_t kClanDoubleHeatSink = 89;
constexpr int32_t kJumpJet = 100;
// Ids up to this one stay in their slot when the location is destroyed; higher ids are cleared.
constexpr int32_t kLastActuator = 13;
constexpr int32_t kInnerSphereGauss = 33;
constexpr int32_t kClanGauss = 71;
constexpr int32_t kCase = 49;
// Added for each Gauss rifle whatever ammunition is left.
constexpr int32_t kGaussExplosionDamage = 20;
// Lowest 2d6 total that breaches: 10, 11 or 12, which is 6 of 36 outcomes.
constexpr int32_t kBreachRoll = 10;

bool isEssential(int32_t item) { return item >= 1 && item <= 5; }

// Slots of one double heat sink: the first lowers the capacity by 2, the
// rest of the same sink must not count again.
int32_t doubleHeatSinkSlots(int32_t item) { return item == kInnerSphereDoubleHeatSink ? 3 : 2; }

// With the item gone, later scans such as hasCase and the ammo pass no longer find it.
void clearSlot(CriticalSlot& slot) {
    slot.item = 0;
    slot.state = kSlotDestroyed;
}

// Clears a multi-slot item from slot `first` on, never past its location.
void clearSlotsInLocation(UnitRecord& unit, int32_t location, int32_t first, int32_t count) {
    // A seven-slot Gauss found two slots before the end of the location clears only those two
    // slots.
    for (int32_t s = first; s < first + count && s < kSlotsPerLocation; ++s) clearSlot(unit.slots[location][s]);
}

// Only the item id is checked, not the state, so a CASE counts until its item is cleared.
bool hasCase(const UnitRecord& unit, int32_t location) {
    for (const CriticalSlot& slot : unit.slots[location]) {
        if (slot.item == kCase) return true;
    }
    return false;
}

// The inverse of frontOfRear; other locations map to themselves, so leftover damage lands on their
// own armour entry.
int32_t rearOf(int32_t location) {
    switch (location) {
        case kLocCentreTorso: return kLocCentreTorsoRear;
        case kLocLeftTorso: return kLocLeftTorsoRear;
        case kLocRightTorso: return kLocRightTorsoRear;
        default: return location;
    }
}

// Returns false when the unit has no object or the render call is not set.
bool loseLimbPart(UnitRecord& unit, const char* part) {
    ObjectPart* object = unitObject(unit);
    return object && renderCalls.deleteObjectPart && renderCalls.deleteObjectPart(object, part);
}

// A standing mech in shallow water exposes only its legs and returns without the second check.
// Deep water, or lying prone in shallow water, exposes every location. Stops at the first
// destroyLocation that reports the unit gone.
bool mechUnderWaterBreaches(UnitRecord& unit, int32_t terrain, ReportBuffer* report) {
    if (isStandingMech(unit) && terrain == terrainWater) {
        for (int32_t leg : {kLocRightLeg, kLocLeftLeg}) {
            // Locations that still have armour, or are already gone, are skipped, so a breach is
            // reported once.
            if (unit.armour[leg] != 0 || isLocationGone(&unit, leg)) continue;
            addUnitHeaderLine(report, unit);
            appendReport(report, interfaceText(leg == kLocRightLeg ? 310 : 311));
            if (destroyLocation(&unit, leg, report)) return true;
        }
        return false;
    }
    if (terrain == terrainDeepWater || (unit.statusMarks[kMarkProne] && terrain == terrainWater)) {
        for (int32_t location = 0; location < kLocationCount; ++location) {
            if (unit.armour[location] != 0 || isLocationGone(&unit, location)) continue;
            addUnitHeaderLine(report, unit);
            appendReportf(report, "%s %s %s\f", interfaceText(312), nameText(270 + location), interfaceText(313));
            if (destroyLocation(&unit, location, report)) return true;
        }
    }
    return false;
}

// The first armourless facing found sinks the vehicle. Tracked, wheeled and VTOL units sink in any
// water even with all armour intact.
bool vehicleUnderWaterSinks(UnitRecord& unit, int32_t terrain, ReportBuffer* report) {
    if (terrain != terrainWater && terrain != terrainDeepWater) return false;
    for (int32_t location = kVehFront; location <= kVehRear; ++location) {
        if (unit.armour[location] != 0) continue;
        addUnitHeaderLine(report, unit);
        appendReportf(report, "%s %s %s\f", interfaceText(312), nameText(250 + location), interfaceText(313));
        appendReport(report, interfaceText(314));
        removeUnitFromPlay(&unit, 20);
        return true;
    }
    if (unit.kind == kUnitTracked || unit.kind == kUnitWheeled || unit.kind == kUnitVtol) {
        appendReport(report, interfaceText(314));
        removeUnitFromPlay(&unit, 21);
        return true;
    }
    return false;
}

}  // namespace

// The head and legs check 6 slots; every checked slot must be at or past kSlotDestroyed. Non-mechs
// and bad indices never count as gone.
bool isLocationGone(const UnitRecord* unit, int32_t location) {
    if (!unit || unit->kind != kUnitMech || !isMechLocation(location)) return false;
    for (int32_t s = 0; s < slotsOfLocation(location); ++s) {
        if (unit->slots[location][s].state < kSlotDestroyed) return false;
    }
    return true;
}

// Only locations 0 to 4 count, by positive structure; a null unit gives 0.
int32_t countIntactLocations(const UnitRecord* unit) {
    if (!unit) return 0;
    int32_t count = 0;
    for (int32_t location = 0; location <= 4; ++location) count += unit->structure[location] > 0 ? 1 : 0;
    return count;
}

bool destroyLocation(UnitRecord* unit, int32_t location, ReportBuffer* report) {
    if (!unit || !isMechLocation(location)) return false;
    bool essential = false;
    // Consecutive slots of one double sink cost 2 only once. An Inner Sphere sink costs 2 in its
    // first slot and sets the counter to 2, which the next two slots use up; a fourth such slot
    // starts a new sink. Any other item resets the counter.
    int32_t doubleSinkSlotsLeft = 0;
    // The loop covers every array slot, not just slotsOfLocation.
    for (CriticalSlot& slot : unit->slots[location]) {
        const int32_t item = slot.item;
        if (item == kHeatSink) unit->heatSinks -= 1;
        if (item == kInnerSphereDoubleHeatSink || item == kClanDoubleHeatSink) {
            if (doubleSinkSlotsLeft == 0) {
                unit->heatSinks -= 2;
                doubleSinkSlotsLeft = doubleHeatSinkSlots(item) - 1;
            } else {
                doubleSinkSlotsLeft -= 1;
            }
        } else {
            doubleSinkSlotsLeft = 0;
        }
        if (item == kJumpJet) unit->jumpPoints -= 1;
        if (isEssential(item)) essential = true;
        if (item > kLastActuator) slot.item = 0;
        slot.state = kSlotDestroyed;
    }
    // Zeroed before the cascades, so the leg test and countIntactLocations see the loss.
    unit->armour[location] = 0;
    unit->structure[location] = 0;
    if (essential) {
        removeUnitFromPlay(unit, 10 + location);
        return true;
    }

    switch (location) {
        case kLocRightArm:
            loseLimbPart(*unit, "arm r");
            return false;
        case kLocLeftArm:
            loseLimbPart(*unit, "arm l");
            return false;
        // The rear armour goes with the torso, and the arm's result becomes this result.
        case kLocRightTorso:
            unit->armour[kLocRightTorsoRear] = 0;
            return destroyLocation(unit, kLocRightArm, report);
        case kLocLeftTorso:
            unit->armour[kLocLeftTorsoRear] = 0;
            return destroyLocation(unit, kLocLeftArm, report);
        case kLocRightLeg:
        case kLocLeftLeg: {
            loseLimbPart(*unit, location == kLocRightLeg ? "oberschenkel r" : "oberschenkel l");
            unit->walkPoints = 1;
            const int32_t otherLeg = location == kLocRightLeg ? kLocLeftLeg : kLocRightLeg;
            // A leg with no structure left means both legs are gone, and the unit leaves play.
            if (unit->structure[otherLeg] == 0) {
                appendReport(report, interfaceText(261));
                removeUnitFromPlay(unit, 1);
                return true;
            }
            // A mech that is already prone does not fall again.
            if (!isStandingMech(*unit)) return false;
            unit->statusMarks[kMarkProne] = 1;
            appendReport(report, interfaceText(262));
            return einheitstuerzt(unit, report);
        }
        default:
            return false;
    }
}

bool ammoExplosion(UnitRecord* unit, int32_t location, ReportBuffer* report) {
    if (!unit || !isMechLocation(location)) return false;
    // First pass: a slot holding 5 shots of ammo worth d per shot, plus one Gauss rifle, gives 5d
    // + 20.
    int32_t damage = 0;
    for (int32_t s = 0; s < kSlotsPerLocation; ++s) {
        CriticalSlot& slot = unit->slots[location][s];
        if (slot.item == kInnerSphereGauss) {
            clearSlotsInLocation(*unit, location, s, 7);
            damage += kGaussExplosionDamage;
        } else if (slot.item == kClanGauss) {
            clearSlotsInLocation(*unit, location, s, 6);
            damage += kGaussExplosionDamage;
        } else if (slot.item >= ammoFirstId) {
            // A state outside the shot counts (a file's damage) holds no shots.
            const int32_t shots = slot.state > 0 && slot.state < kSlotDestroyed ? slot.state : 0;
            damage += shots * lookupAmmoExplosionDamage(slot.item);
            clearSlot(slot);
        }
    }
    appendReportf(report, "-%s: %d\n", interfaceText(263), damage);

    // hasCase runs before destroyLocation clears the CASE item, which is why it is tested at the
    // top of each pass.
    bool caseInForce = false;
    while (damage > 0) {
        if (unit->techBase == techBaseClan || hasCase(*unit, location)) caseInForce = true;
        int32_t& structure = unit->structure[location];
        // With 12 structure and 8 damage, 4 structure is left and the explosion ends with a
        // critical hit roll.
        if (structure >= damage) {
            structure -= damage;
            damage = 0;
            appendReport(report, interfaceText(269));
            if (rollCriticalHits(unit, location, report)) return true;
            break;
        }
        // With 5 structure and 20 damage, 15 carries on.
        damage -= structure;
        appendReport(report, interfaceText(264));
        // Losing the head or the centre torso ends the unit here, without destroyLocation's
        // cascades.
        if (location == kLocHead || location == kLocCentreTorso) {
            structure = 0;
            removeUnitFromPlay(unit, 10 + location);
            appendReport(report, interfaceText(265));
            return true;
        }
        if (destroyLocation(unit, location, report)) {
            appendReport(report, interfaceText(265));
            return true;
        }
        // Without CASE the rest moves to the transfer location and the loop repeats there.
        if (!caseInForce) {
            location = damageTransferTable[location];
            appendReportf(report, "%s %s %s\n", interfaceText(267), nameText(144 + location), interfaceText(268));
            continue;
        }
        appendReport(report, interfaceText(266));
        // With CASE, 15 damage against 10 rear armour leaves 0, and the explosion stops.
        int32_t& rear = unit->armour[rearOf(location)];
        rear = rear > damage ? rear - damage : 0;
        damage = 0;
    }

    // Reached only while the unit is still in play; the pilot takes 2 hits.
    appendReport(report, interfaceText(270));
    return pilotHit(unit, 2, report);
}

// Only units below the surface are checked. Infantry kinds up to battle armour leave play in any
// terrain.
bool checkVehicleDestroyed(UnitRecord* unit, int32_t terrain, ReportBuffer* report) {
    if (!unit || unit->level >= kWaterSurfaceLevel) return false;
    if (unit->kind == kUnitMech) return mechUnderWaterBreaches(*unit, terrain, report);
    if (isVehicleKind(unit->kind)) return vehicleUnderWaterSinks(*unit, terrain, report);
    if (unit->kind >= kUnitInfantryFirst && unit->kind <= kUnitBattleArmour) {
        appendReport(report, interfaceText(314));
        removeUnitFromPlay(unit, 21);
        return true;
    }
    return false;
}

bool checkHullBreach(UnitRecord* unit, int32_t location, int32_t terrain, ReportBuffer* report) {
    if (!unit || unit->level >= kWaterSurfaceLevel) return false;
    // The dice are rolled before exposure is known, so each call draws from the generator.
    const int32_t roll = roll2d6();
    bool exposed = false;
    int32_t name = 0;
    if (unit->kind == kUnitMech) {
        // Rear armour indices become their front location, so the breach destroys that location's
        // structure.
        location = frontOfRear(location);
        if (isStandingMech(*unit) && terrain == terrainWater) {
            exposed = location == kLocRightLeg || location == kLocLeftLeg;
        } else {
            exposed = terrain == terrainDeepWater || (unit->statusMarks[kMarkProne] && terrain == terrainWater);
        }
        exposed = exposed && isMechLocation(location);
        name = 270 + location;
    } else if (isVehicleKind(unit->kind)) {
        exposed = (terrain == terrainWater || terrain == terrainDeepWater) && location >= kVehFront &&
                  location <= kVehRear;
        name = 250 + location;
    }
    if (!exposed) return false;

    appendReportf(report, "%s %s %s %d -> ", interfaceText(312), nameText(name), interfaceText(315), roll);
    // Below 10 nothing happens; otherwise a vehicle sinks and a mech loses the location.
    if (roll < kBreachRoll) {
        appendReport(report, interfaceText(317));
        return false;
    }
    appendReport(report, interfaceText(316));
    if (unit->kind != kUnitMech) {
        appendReport(report, interfaceText(314));
        removeUnitFromPlay(unit, 20);
        return true;
    }
    return destroyLocation(unit, location, report);
}
