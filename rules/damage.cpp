/*
 * Applies weapon and physical damage to any kind of unit. machSchaden splits the damage into
 * groups of groupSize, and damageGroup sends each group by unit kind to the mech, vehicle,
 * emplacement, infantry or battle armour handler. Each handler rolls or picks where the group
 * lands and takes it from armour and then structure, adding report lines and critical rolls. A
 * true result means the unit left play; it ends the group loop at once and passes up to the
 * caller. Damage is also summed on the unit per phase, and a total of 20 or more queues one
 * piloting roll for a standing mech.
 */
#include "rules/damage_support.h"

namespace {

// Damage in one phase that asks a standing mech for a piloting roll; the
// counter is then parked far below so that the roll is queued only once.
constexpr int32_t kHeavyDamageThreshold = 20;
// After the roll is queued, the counter is set this low, so further damage in the same phase stays
// far below the threshold.
constexpr int32_t kHeavyDamageQueued = -30000;
// A group of this size applies the whole damage at once, without the group line.
constexpr int32_t kWholeDamageGroup = 1000;
// A vehicle's side is the direction code modulo 4, so code 6, a punch from side 2, hits side 2.
constexpr int32_t kVehicleSides = 4;

// Hit direction codes 0-3 roll the full table, 4-7 punch the upper body,
// 8-11 kick the legs. A code past the kicks still names its side.
int32_t clampDirection(int32_t direction) {
    // Negative codes become 0, and codes above 11 keep their side: 14 becomes 8 + 2 = 10.
    if (direction < 0) return 0;
    if (direction > 11) return 8 + direction % 4;
    return direction;
}

int32_t mechHitLocation(UnitRecord& unit, int32_t direction, ReportBuffer* report, bool& destroyed) {
    destroyed = false;
    if (direction <= 3) {
        const int32_t roll = roll2d6();
        // The columns of the hit table start at a roll of 2, so a roll of 7 reads column 5.
        const int32_t location = hitLocationTable[direction][roll - 2];
        // A roll of 2 hits the rolled location and also asks for critical hits. These land at the
        // same location or, with kOptRerollCriticalLocation on, at a freshly rolled one. The
        // location is returned even if the critical roll destroyed the unit, and the caller checks
        // destroyed first.
        if (roll == 2) {
            appendReport(report, interfaceText(320));
            int32_t critical = location;
            if (optionOn(kOptRerollCriticalLocation)) critical = hitLocationTable[direction][roll2d6() - 2];
            destroyed = rollCriticalHits(&unit, frontOfRear(critical), report);
        }
        return location;
    }
    if (direction <= 7) return punchLocationTable[direction - 4][rollDie() - 1];
    // Codes 9 and 11 kick a fixed leg. Codes 8 and 10 pick a leg with 1d6: 1 to 3 hits the right
    // leg, 4 to 6 the left.
    if (direction == 9) return kLocLeftLeg;
    if (direction == 11) return kLocRightLeg;
    return rollDie() <= 3 ? kLocRightLeg : kLocLeftLeg;
}

// Takes damage from structure and passes what is left on through damageTransferTable until it is
// used up. Example: structure 5 and damage 8 destroy the location, and the remaining 3 points move
// to the next location. Losing the head or centre torso, or a destroyLocation call that reports
// the unit lost, returns true.
bool damageMechStructure(UnitRecord& unit, int32_t location, int32_t damage, ReportBuffer* report) {
    while (damage > 0) {
        int32_t& structure = unit.structure[location];
        if (structure > damage) {
            structure -= damage;
            // With damage set to 0, the continue ends the loop, after the critical roll that
            // structure damage earns.
            damage = 0;
            appendReportf(report, "%s %s %s", interfaceText(326), nameText(144 + location), interfaceText(327));
            if (rollCriticalHits(&unit, location, report)) return true;
            continue;
        }
        damage -= structure;
        // A location already at 0 structure writes no loss or transfer line, but it still passes
        // the whole remaining damage on.
        const bool hadStructure = structure > 0;
        if (hadStructure) {
            const int32_t closing = isLocationGone(&unit, location) ? 324 : 325;
            appendReportf(report, "%s %s %s", interfaceText(312), nameText(144 + location), interfaceText(closing));
        }
        if (location == kLocHead || location == kLocCentreTorso) {
            // The head or centre torso at 0 structure ends the unit, with reason code 10 +
            // location.
            structure = 0;
            removeUnitFromPlay(&unit, 10 + location);
            appendReport(report, interfaceText(265));
            return true;
        }
        if (destroyLocation(&unit, location, report)) {
            appendReport(report, interfaceText(265));
            return true;
        }
        location = damageTransferTable[location];
        if (hadStructure) {
            appendReportf(report, "%s %s %s\f", interfaceText(267), nameText(144 + location), interfaceText(268));
        }
    }
    return false;
}

bool damageMech(UnitRecord& unit, int32_t damage, int32_t direction, ReportBuffer* report) {
    writeLog("Ziel ist Mech\n");
    bool destroyed = false;
    int32_t location = mechHitLocation(unit, direction, report, destroyed);
    if (destroyed) return true;

    appendDetail(report, "%s %s  %s:%d\f", interfaceText(321), nameText(270 + location), interfaceText(252), damage);
    // A head hit also wounds the pilot before any armour is touched, and a pilot hit that ends the
    // unit stops the damage here.
    if (location == kLocHead) {
        appendReport(report, interfaceText(322));
        if (pilotHit(&unit, 1, report)) return true;
    }

    int32_t& armour = unit.armour[location];
    // When armour takes all the damage, a unit below water surface level also checks for a hull
    // breach at that location.
    if (armour >= damage) {
        appendDetail(report, "%s %d, %s %d)\f", interfaceText(328), armour, interfaceText(329), armour - damage);
        armour -= damage;
        if (damage > 0 && unit.level < kWaterSurfaceLevel) {
            if (checkHullBreach(&unit, location, terrainKindUnder(unit), report)) return true;
        }
        endDetailLines(report);
        return false;
    }

    damage -= armour;
    armour = 0;
    // The armour may belong to a rear location, while the structure belongs to the front location
    // that frontOfRear names, so the rest of the damage goes there.
    if (!isLocationGone(&unit, frontOfRear(location))) appendDetail(report, "%s %d\f", interfaceText(323), damage);
    if (checkVehicleDestroyed(&unit, terrainKindUnder(unit), report)) return true;
    if (damageMechStructure(unit, frontOfRear(location), damage, report)) return true;
    endDetailLines(report);
    return false;
}

// The weapon a side hit tears off: the vehicle's heaviest. A vehicle with no
// weapon left loses nothing.
void destroyBestWeapon(UnitRecord& unit, ReportBuffer* report) {
    // findBestVehicleWeapon returns a negative slot when no weapon is left. Clearing both item and
    // state empties the slot.
    const int32_t slot = findBestVehicleWeapon(&unit);
    if (slot < 0) return;
    CriticalSlot& weapon = flatSlot(unit, slot);
    appendReportf(report, "%s (%s) %s\n", interfaceText(214), ItemDisplayName(weapon.item).text, interfaceText(290));
    weapon.item = 0;
    weapon.state = 0;
}

void slowDown(UnitRecord& unit) {
    if (unit.walkPoints > 0) unit.walkPoints -= 1;
}

constexpr int32_t kNoLocation = -1;

// A vehicle has a turret only when the turret's maximum structure is above 0.
bool hasTurret(const UnitRecord& unit) { return unit.maxStructure[kVehTurret] > 0; }

// Location of a VTOL hit by the 2d6 roll; kNoLocation when the group is lost.
int32_t vtolHitLocation(UnitRecord& unit, int32_t side, ReportBuffer* report, bool& destroyed) {
    const int32_t roll = roll2d6();
    switch (roll) {
        case 2:
            writeLog("Rotor krit.?\n");
            appendReport(report, interfaceText(320));
            // A roll of 2 rolls critical hits first; if the VTOL survives, it also takes the
            // roll-3 result.
            if ((destroyed = rollVehicleCriticals(&unit, report))) return kNoLocation;
            [[fallthrough]];
        case 3: {
            appendReport(report, interfaceText(335));
            // Walk points drop to 0, and a VTOL above the top level of its hex falls, with
            // einheitstuerzt's result deciding whether it is destroyed. No armour is damaged.
            unit.walkPoints = 0;
            const HexCell* hex = hexUnder(unit);
            if (hex && unit.level > hex->topLevel) {
                appendReport(report, interfaceText(336));
                destroyed = einheitstuerzt(&unit, report);
            }
            return kNoLocation;
        }
        case 4:
        case 5:
        case 10:
        case 11:
            appendReport(report, interfaceText(337));
            slowDown(unit);
            return kVehTurret;
        case 9:
            // A 9 from the left or right tears off a weapon instead of damaging armour; from the
            // front or rear, it hits the side.
            if (side == kVehLeft || side == kVehRight) {
                destroyBestWeapon(unit, report);
                return kNoLocation;
            }
            return side;
        case 12:
            appendReport(report, interfaceText(337));
            slowDown(unit);
            writeLog("Hubi krit. Rotor?\n");
            appendReport(report, interfaceText(334));
            destroyed = rollVehicleCriticals(&unit, report);
            return kVehTurret;
        default:
            return side;
    }
}

// Location of any other vehicle hit by the 2d6 roll.
int32_t groundVehicleHitLocation(UnitRecord& unit, int32_t side, ReportBuffer* report, bool& destroyed) {
    const int32_t roll = roll2d6();
    // Rolls that would hit the turret use this, so a vehicle without a turret takes them on the
    // side hit.
    const int32_t turretOrSide = hasTurret(unit) ? kVehTurret : side;
    switch (roll) {
        case 2:
            writeLog("Fahrzeug krit.?\n");
            appendReport(report, interfaceText(320));
            destroyed = rollVehicleCriticals(&unit, report);
            return side;
        case 3:
            appendReport(report, interfaceText(330));
            unit.walkPoints = 0;
            // A hover vehicle that is immobilized on water sinks and is removed with reason code
            // 21.
            if (unit.kind == kUnitHover && isWaterKind(terrainKindUnder(unit))) {
                appendReport(report, interfaceText(331));
                removeUnitFromPlay(&unit, 21);
                writeLog("Schweber sinkt -> machSchaden done\n");
                destroyed = true;
            }
            return side;
        case 4:
            appendReport(report, interfaceText(332));
            slowDown(unit);
            return side;
        case 5:
            if (unit.kind == kUnitHover) {
                appendReport(report, interfaceText(333));
                slowDown(unit);
            }
            return side;
        case 9:
            if (side == kVehLeft || side == kVehRight) {
                destroyBestWeapon(unit, report);
                return kNoLocation;
            }
            return turretOrSide;
        case 10:
            return turretOrSide;
        case 11:
            if (!hasTurret(unit)) return side;
            appendReport(report, interfaceText(216));
            // Locks the turret through vehicleTurretLocked, and the group then damages the turret.
            vehicleTurretLocked(unit) = 1;
            return kVehTurret;
        case 12:
            writeLog("Fahrzeug krit. Turm?\n");
            appendReport(report, interfaceText(334));
            destroyed = rollVehicleCriticals(&unit, report);
            return turretOrSide;
        default:
            return side;
    }
}

// The simplified table: the turret on 1 to 3, else the side hit, rolled until
// it names a location the vehicle has. A vehicle with neither takes the side.
int32_t simpleVehicleHitLocation(const UnitRecord& unit, int32_t side) {
    // The early return keeps the loop from running forever when neither location exists. Otherwise
    // the loop rerolls until a location with maximum structure above 0 comes up, so a vehicle
    // without a turret always takes the side.
    if (unit.maxStructure[kVehTurret] <= 0 && unit.maxStructure[side] <= 0) return side;
    int32_t location;
    do {
        location = rollDie() <= 3 ? kVehTurret : side;
    } while (unit.maxStructure[location] <= 0);
    return location;
}

bool damageVehicle(UnitRecord& unit, int32_t damage, int32_t direction, ReportBuffer* report) {
    writeLog("Ziel ist Fahrzeug\n");
    const int32_t side = direction % kVehicleSides;
    bool destroyed = false;
    int32_t location;
    if (optionOn(kOptSimpleVehicleDamage)) {
        location = simpleVehicleHitLocation(unit, side);
    } else if (unit.kind == kUnitVtol) {
        location = vtolHitLocation(unit, side, report, destroyed);
    } else {
        location = groundVehicleHitLocation(unit, side, report, destroyed);
    }
    if (destroyed) return true;

    // kNoLocation means the roll had an effect other than damage, and the group's damage is
    // dropped.
    if (location != kNoLocation) {
        logFormat("Trefferzone ist: %s\f", nameText(250 + location));
        appendDetail(report, "Trefferzone ist: %s\f", nameText(250 + location));
        int32_t& armour = unit.armour[location];
        int32_t& structure = unit.structure[location];
        // Damage beyond the armour goes to structure. Structure no greater than what is left
        // destroys the location and with it the vehicle, with reason code 30 + location.
        if (armour < damage) {
            damage -= armour;
            logFormat("Panzerung weg ! (war bei %d) verbleibender Schaden: %d\n", armour, damage);
            appendDetail(report, "%s %d\f", interfaceText(323), damage);
            armour = 0;
            if (checkVehicleDestroyed(&unit, terrainKindUnder(unit), report)) return true;
            if (structure <= damage) {
                appendReportf(report, "%s %s %s", interfaceText(312), nameText(153 + location), interfaceText(338));
                structure = 0;
                removeUnitFromPlay(&unit, 30 + location);
                writeLog("zone zerst\xf6rt -> Fahrzeug tot, machSchaden done\n");
                return true;
            }
            logFormat("geht auf innStr (erst %d, dann %d)\n", structure, structure - damage);
            structure -= damage;
            appendDetail(report, "%s %d\f", interfaceText(339), structure);
            appendReport(report, interfaceText(340));
            if (rollVehicleCriticals(&unit, report)) return true;
        } else {
            appendDetail(report, "%s %d, %s %d)\f", interfaceText(328), armour, interfaceText(329), armour - damage);
            logFormat("geht auf Panzerung (erst %d, dann %d)\n", armour, armour - damage);
            armour -= damage;
            // Unlike a mech, a vehicle checks for a hull breach after any armour damage, at any
            // level.
            if (damage > 0 && checkHullBreach(&unit, location, terrainKindUnder(unit), report)) return true;
        }
    }
    endDetailLines(report);
    return false;
}

// Emplacements roll 2d6 for each group, and a 2 or a 12 ends them outright, whatever the damage.
bool damageEmplacement(UnitRecord& unit, int32_t damage, ReportBuffer* report) {
    writeLog("Ziel ist Geb\xe4ude\n");
    const int32_t roll = roll2d6();
    const bool turret = unit.structure[kVehTurret] > 0;
    if (roll == 2) {
        appendReport(report, interfaceText(341));
        removeUnitFromPlay(&unit, 23);
        writeLog("alle Gesch\xfctze weg -> Geb\xe4ude tot, machSchaden done\n");
        return true;
    }
    if (roll == 12) {
        appendReport(report, interfaceText(342));
        removeUnitFromPlay(&unit, 22);
        writeLog("Mannschaft tot -> Geb\xe4ude tot, machSchaden done\n");
        return true;
    }
    // A 3 or 11 locks a working turret and deals no damage. Once the turret is locked, these rolls
    // fall through to the construction factor.
    if ((roll == 3 || roll == 11) && turret && vehicleTurretLocked(unit) == 0) {
        vehicleTurretLocked(unit) = 1;
        appendReport(report, interfaceText(343));
        writeLog("Turm blockiert\n");
        return false;
    }
    // A 4, 5, 9 or 10 with a turret hits the turret's armour, and damage beyond that armour
    // destroys the whole emplacement.
    if ((roll == 4 || roll == 5 || roll == 9 || roll == 10) && turret) {
        int32_t& armour = unit.armour[kVehTurret];
        if (armour < damage) {
            appendReport(report, interfaceText(344));
            armour = 0;
            removeUnitFromPlay(&unit, 24);
            writeLog("Turm wurde zerst\xf6rt, Geb\xe4ude vernichtet, machSchaden done\n");
            return true;
        }
        appendDetail(report, "%s %d, %s %d)\f", interfaceText(345), armour, interfaceText(329), armour - damage);
        logFormat("geht auf Panzerung (erst %d, dann %d)\n", armour, armour - damage);
        armour -= damage;
        return false;
    }
    // All other rolls reduce the construction factor held in structure[0]. Damage above it
    // destroys the emplacement, while damage equal to it leaves 0.
    int32_t& factor = unit.structure[0];
    if (factor < damage) {
        appendReport(report, interfaceText(346));
        factor = 0;
        removeUnitFromPlay(&unit, 25);
        writeLog("Geb\xe4ude vernichtet, machSchaden done\n");
        return true;
    }
    appendDetail(report, "%s %d, %s %d)\f", interfaceText(347), factor, interfaceText(329), factor - damage);
    logFormat("geht auf KF (erst %d, dann %d)\n", factor, factor - damage);
    factor -= damage;
    return false;
}

bool damageInfantry(UnitRecord& unit, int32_t damage, ReportBuffer* report) {
    // Infantry keeps its trooper count in armour[0]. Damage equal to or above the count removes
    // the platoon, as with 7 troopers and 7 damage.
    int32_t& troopers = unit.armour[0];
    if (troopers <= damage) {
        appendReport(report, interfaceText(348));
        troopers = 0;
        removeUnitFromPlay(&unit, 26);
        writeLog("Infanteriezug vernichtet, machSchaden done\n");
        return true;
    }
    appendDetail(report, "%s %d, %s %d)\f", interfaceText(349), troopers, interfaceText(329), troopers - damage);
    logFormat("geht auf Truppe (erst %d, dann %d)\n", troopers, troopers - damage);
    troopers -= damage;
    return false;
}

constexpr int32_t kBattleArmourTroopers = 5;

bool damageBattleArmour(UnitRecord& unit, int32_t damage, ReportBuffer* report) {
    const int32_t alive = countIntactLocations(&unit);
    // A unit with no trooper left counts as already lost.
    if (alive == 0) return true;
    // Chooses uniformly among troopers with structure above 0. With troopers 0, 2 and 4 alive and
    // pick 1, the loop counts past trooper 0, skips trooper 1 and stops at trooper 2.
    int32_t pick = gameRand() % alive;
    int32_t trooper = 0;
    for (; trooper < kBattleArmourTroopers; ++trooper) {
        if (unit.structure[trooper] > 0 && pick-- == 0) break;
    }
    int32_t& armour = unit.armour[trooper];
    if (armour >= damage) {
        appendDetail(report, "%s %d %s %d, %s %d)\f", interfaceText(350), trooper, interfaceText(353), armour,
                     interfaceText(329), armour - damage);
        armour -= damage;
        return false;
    }
    // Damage beyond a trooper's armour kills that trooper and is not carried over to another one;
    // the unit leaves play when no trooper remains.
    damage -= armour;
    appendDetail(report, "%s %d %s\n", interfaceText(350), trooper, interfaceText(351));
    armour = 0;
    if (damage > 0) {
        unit.structure[trooper] = 0;
        if (countIntactLocations(&unit) == 0) {
            appendReport(report, interfaceText(352));
            logFormat("Battle Armor Punkt %.79s vernichtet, machSchaden done\n", unit.typeName);
            removeUnitFromPlay(&unit, 27);
            return true;
        }
    }
    return false;
}

// Kinds that match none of these take no damage, and the call returns false.
bool damageGroup(UnitRecord& unit, int32_t damage, int32_t direction, ReportBuffer* report) {
    if (unit.kind == kUnitMech) return damageMech(unit, damage, direction, report);
    if (isVehicleKind(unit.kind)) return damageVehicle(unit, damage, direction, report);
    if (unit.kind == kUnitBuilding) return damageEmplacement(unit, damage, report);
    if (unit.kind >= kUnitInfantryFirst && unit.kind <= kUnitInfantryLast) return damageInfantry(unit, damage, report);
    if (unit.kind == kUnitBattleArmour) return damageBattleArmour(unit, damage, report);
    return false;
}

}  // namespace

bool machSchaden(UnitRecord* unit, int32_t damage, int32_t groupSize, int32_t direction, ReportBuffer* report) {
    if (!unit) {
        writeLog("Error !!! invalid target, machSchaden done\n");
        return true;
    }
    // A group size below 1 would never use the damage up.
    if (groupSize < 1) groupSize = 1;
    // The direction is clamped once, so every group uses the same table row.
    direction = clampDirection(direction);
    // The damage is counted in full before the loop, including damage that a destroyed unit never
    // absorbed.
    unit->damageThisPhase += damage;
    while (damage > 0) {
        // Example: 12 damage in groups of 5 gives groups of 5, 5 and 2, each rolling its own
        // location.
        const int32_t group = damage < groupSize ? damage : groupSize;
        if (groupSize < kWholeDamageGroup) {
            appendDetail(report, "%s: %d  %s: %d -> %s: %d\f", interfaceText(252), damage, interfaceText(318),
                         groupSize, interfaceText(319), group);
        }
        if (damageGroup(*unit, group, direction, report)) return true;
        // Subtracting the whole groupSize may go below 0, which only ends the loop.
        damage -= groupSize;
    }
    // This check runs after all the groups, and only when the unit survived them.
    if (isStandingMech(*unit) && unit->damageThisPhase >= kHeavyDamageThreshold) {
        addPilotingCheck(unit, 1, 354);
        unit->damageThisPhase = kHeavyDamageQueued;
    }
    return false;
}
