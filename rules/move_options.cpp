// Movement options: the steps a unit can take next from where its planned
// move has brought it, with their movement-point costs, and the movement
// points a unit has this turn.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "rules/command_ids.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Shared by the listings below: moveStart.level bounds jumps and hops, movePointsLeft prices the
// choice list and the prone buttons, and moveSteps holds the recorded steps that isStepBlocked
// checks.
MovementState movementState;
// Filled by collectChoiceListOptions; showStepButtons then reads choiceCount entries back through
// moveOptionOf.
ChoiceListState choiceListState;

namespace {

// The last code of a step into a building.
constexpr int32_t kStepIntoBuildingLast = 199;

// A VTOL flies no higher than this stored level; a submarine stays at least
// one level below the surface.
constexpr int32_t kVtolCeiling = 15;
// Level-up is offered only below this, so a submarine rises to level 5 at most.
constexpr int32_t kSubmarineCeiling = 5;

// A mech climbs or drops at most two levels per step, other ground units one.
constexpr int32_t kMechClimb = 2;

// findMoveOption lists as if the unit had this many points left.
constexpr int32_t kSearchPoints = 10;

// The attribute lets the compiler check the arguments against the format.
void logValues(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output longer than the 199 characters the line holds is cut off by vsnprintf before it goes to
// the log.
void logValues(const char* format, ...) {
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    writeLog(line);
}

// No bounds check: every caller tests isOnMap first or takes a hex that was already checked.
const HexCell& cellAt(int32_t x, int32_t y) { return mapState.hexGrid[x][y]; }

// Relies on every building kind lying between the light and the hardened building.
bool isBuildingKind(int32_t kind) { return kind >= terrainLightBuilding && kind <= terrainHardenedBuilding; }
bool isDeepWaterKind(int32_t kind) { return kind == terrainWater || kind == terrainDeepWater; }
bool isWoodsKind(int32_t kind) { return kind == terrainLightWoods || kind == terrainHeavyWoods; }

// Brings turns past either end back into 0 to 5: -1 % 6 is -1 in C++, so it becomes 5, and 7
// becomes 1.
int32_t normalFacing(int32_t facing) {
    facing %= 6;
    return facing < 0 ? facing + 6 : facing;
}

// Unknown unit kinds are closed; the mask strips flag bits such as the deck bit so that only the
// terrain kind indexes the table.
int32_t costFor(int32_t unitKind, int32_t terrain) {
    if (unitKind < 0 || unitKind >= kMoveCostUnitKinds) return kMoveCostClosed;
    return moveCostTable[unitKind][terrain & kTerrainKindMask];
}

// Gathers the options of one listing in order, each priced against the
// points left unless the limit is off.
class OptionList {
public:
    // Writes into the caller's array, which must hold kMaxMoveOptions entries; count_ starts at
    // zero for each listing.
    OptionList(MoveOption* out, int32_t points, bool limit) : out_(out), points_(points), limit_(limit) {}

    // A closed cost is never affordable, not even with the limit off. With 2 points, a cost of 3
    // fails when limited and passes when not.
    bool affordable(int32_t cost) const { return cost < kMoveCostClosed && (cost <= points_ || !limit_); }

    // Options past kMaxMoveOptions are dropped without notice. torsoFacing starts at 0 and is set
    // for all options at the end of collectMoveOptions.
    void add(int32_t code, int32_t cost, int32_t x, int32_t y, int32_t facing, int32_t level) {
        if (count_ < kMaxMoveOptions) out_[count_++] = MoveOption{code, cost, x, y, normalFacing(facing), level, 0};
    }
    void addIfAffordable(int32_t code, int32_t cost, int32_t x, int32_t y, int32_t facing, int32_t level) {
        if (affordable(cost)) add(code, cost, x, y, facing, level);
    }

    int32_t points() const { return points_; }
    bool limited() const { return limit_; }
    int32_t count() const { return count_; }
    MoveOption* options() const { return out_; }

private:
    MoveOption* out_;
    int32_t points_;
    bool limit_;
    int32_t count_ = 0;
};

// The neighbour in direction d when it is on the map and not an obstacle.
bool passableNeighbour(int32_t x, int32_t y, int32_t d, int32_t& nx, int32_t& ny) {
    getNeighbourHex(x, y, d, nx, ny);
    return isOnMap(nx, ny) && terrainKind(cellAt(nx, ny)) != terrainObstacle;
}

// A jump or a hop of jumping infantry may rise no more than the unit's jump
// points above the level where its move began.
bool withinJumpReach(const UnitRecord* unit, int32_t nx, int32_t ny) {
    // Measured from the level where the whole move began, not from the current level. A move begun
    // at level 2 with 3 jump points reaches top level 5 but not 6.
    return cellAt(nx, ny).topLevel - movementState.moveStart.level <= unit->jumpPoints;
}

// Fills the list for a mech. In jump mode each reachable neighbour costs 1 and there are no turns.
// A prone mech gets nothing outside jump mode.
void addMechOptions(const UnitRecord* unit, int32_t x, int32_t y, int32_t f, int32_t level, int32_t mode,
                    OptionList& list) {
    if (mode == kOptionsJump) {
        for (int32_t d = 0; d < 6; ++d) {
            int32_t nx = 0;
            int32_t ny = 0;
            if (passableNeighbour(x, y, d, nx, ny) && withinJumpReach(unit, nx, ny)) {
                list.add(kStepToNeighbour + d, 1, nx, ny, f, cellAt(nx, ny).topLevel);
            }
        }
        return;
    }
    if (unit->statusMarks[kMarkProne]) return;

    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nextLevel = 0;
    // The run flag passes through, so getStepTarget can refuse deep water to a running mech.
    const int32_t forwardCost = getStepTarget(unit, x, y, level, f, 1, mode == kOptionsRun, nx, ny, nextLevel);
    if (forwardCost < kMoveCostClosed) {
        const HexCell& target = cellAt(nx, ny);
        if (isBuildingKind(terrainKind(target))) {
            // One option per level of the building within two of the mech's:
            // inside, the climb adds to the hex cost; the roof costs one point
            // more than the climb onto it.
            const int32_t lowest = std::max(level - kMechClimb, target.groundLevel);
            const int32_t highest = std::min(level + kMechClimb, target.topLevel);
            for (int32_t v = lowest; v <= highest; ++v) {
                const int32_t cost = absInt(v - level) + (v < target.topLevel ? forwardCost : 1);
                if (cost <= list.points() || !list.limited()) list.add(kStepIntoBuilding + v, cost, nx, ny, f, v);
            }
        } else {
            list.addIfAffordable(kStepForward, forwardCost, nx, ny, f, nextLevel);
        }
    }
    // Backward steps exist only when walking; running and other modes have none.
    if (mode == kOptionsWalk) {
        const int32_t backCost = getStepTarget(unit, x, y, level, f, 0, 0, nx, ny, nextLevel);
        list.addIfAffordable(kStepBackward, backCost, nx, ny, f, nextLevel);
    }
    const HexCell& here = cellAt(x, y);
    // Moving between floors on the spot costs the mech's table cost for this building's terrain.
    if (isBuildingKind(terrainKind(here))) {
        const int32_t cost = costFor(kUnitMech, here.terrain);
        if (list.affordable(cost)) {
            if (here.groundLevel < level) list.add(kStepLevelDown, cost, x, y, f, level - 1);
            if (level < here.topLevel) list.add(kStepLevelUp, cost, x, y, f, level + 1);
        }
    }
    // Turns are added without a points check; collectMoveOptions has already refused fewer than
    // one point.
    list.add(kStepTurnRight, 1, x, y, f + 1, level);
    list.add(kStepTurnLeft, 1, x, y, f - 1, level);
}

void addVehicleOptions(const UnitRecord* unit, int32_t x, int32_t y, int32_t f, int32_t level, int32_t mode,
                       OptionList& list) {
    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nextLevel = 0;
    const int32_t forwardCost = getStepTarget(unit, x, y, level, f, 1, mode == kOptionsRun, nx, ny, nextLevel);
    list.addIfAffordable(kStepForward, forwardCost, nx, ny, f, nextLevel);
    if (mode == kOptionsWalk) {
        const int32_t backCost = getStepTarget(unit, x, y, level, f, 0, 0, nx, ny, nextLevel);
        list.addIfAffordable(kStepBackward, backCost, nx, ny, f, nextLevel);
    }
    list.add(kStepTurnRight, 1, x, y, f + 1, level);
    list.add(kStepTurnLeft, 1, x, y, f - 1, level);

    const HexCell& here = cellAt(x, y);
    // Only VTOLs and submarines change level on the spot, each at one point and each as far as the
    // hex top allows.
    if (unit->kind == kUnitVtol) {
        // Over woods a VTOL keeps two levels above the ground.
        const bool clearOfWoods = !isWoodsKind(terrainKind(here)) || level > here.groundLevel + 2;
        // Example: over woods with ground 1, a VTOL at level 3 may not descend, since 3 is not
        // above 1 + 2; at level 4 it may, if the top is below 4.
        if (here.topLevel < level && clearOfWoods) list.add(kStepLevelDown, 1, x, y, f, level - 1);
        if (level < kVtolCeiling) list.add(kStepLevelUp, 1, x, y, f, level + 1);
    } else if (unit->kind == kUnitSubmarine) {
        if (here.topLevel < level) list.add(kStepLevelDown, 1, x, y, f, level - 1);
        if (level < kSubmarineCeiling) list.add(kStepLevelUp, 1, x, y, f, level + 1);
    }
}

// Infantry inside a building climbs or descends its floors for one point.
void addBuildingLevelOptions(int32_t x, int32_t y, int32_t f, int32_t level, OptionList& list) {
    const HexCell& here = cellAt(x, y);
    if (!isBuildingKind(terrainKind(here))) return;
    // Levels are offered only with points left, or when the limit is off.
    if (list.points() <= 0 && list.limited()) return;
    if (here.groundLevel < level) list.add(kStepLevelDown, 1, x, y, f, level - 1);
    if (level < here.topLevel) list.add(kStepLevelUp, 1, x, y, f, level + 1);
}

// Foot infantry moves to any neighbour at the mech's costs, but into a
// building for one point, and climbs at most one level.
void addFootInfantryOptions(int32_t x, int32_t y, int32_t f, int32_t level, OptionList& list) {
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx = 0;
        int32_t ny = 0;
        if (!passableNeighbour(x, y, d, nx, ny)) continue;
        const HexCell& target = cellAt(nx, ny);
        const bool building = isBuildingKind(terrainKind(target));
        // Arriving in a building puts the unit on its ground floor, elsewhere on the hex top. The
        // climb test allows a ground level at most one away from the current level.
        const int32_t cost = building ? 1 : costFor(kUnitMech, target.terrain);
        const int32_t arrival = building ? target.groundLevel : target.topLevel;
        if (cost < kMoveCostClosed && absInt(target.groundLevel - level) < 2 &&
            (!list.limited() || cost <= list.points())) {
            list.add(kStepToNeighbour + d, cost, nx, ny, f, arrival);
        }
    }
    addBuildingLevelOptions(x, y, f, level, list);
}

// Jumping infantry and battle armour hop to any neighbour within jump reach.
void addJumpingInfantryOptions(const UnitRecord* unit, int32_t x, int32_t y, int32_t f, int32_t level,
                               OptionList& list) {
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx = 0;
        int32_t ny = 0;
        // This hop needs points left even when the limit is off.
        if (passableNeighbour(x, y, d, nx, ny) && list.points() > 0 && withinJumpReach(unit, nx, ny)) {
            list.add(kStepToNeighbour + d, 1, nx, ny, f, cellAt(nx, ny).topLevel);
        }
    }
    addBuildingLevelOptions(x, y, f, level, list);
}

// Maps the planning game mode to an option mode. The first two infantry kinds have no jump mode,
// so jump planning gives them kOptionsOther.
int32_t planningMode(const UnitRecord& unit) {
    switch (phaseState.GameMode) {
    case kModePlanWalk: return kOptionsWalk;
    case kModePlanRun: return kOptionsRun;
    case kModePlanJump:
        if (unit.kind == kUnitInfantryFirst || unit.kind == kUnitInfantryFirst + 1) return kOptionsOther;
        return kOptionsJump;
    default: return kOptionsOther;
    }
}

// A screen rectangle, the two slots and the command id, passed as they stand to addScreenButton.
struct MoveButton {
    float x1, y1, x2, y2;
    int normalSlot;
    int highlightSlot;
    int commandId;
};

// End-of-move and ram share one rectangle; buildMoveOptions shows at most one of them.
constexpr MoveButton kEndOfMoveButton{-0.256f, -0.2736f, -0.37f, -0.3f, 24, 25, kCommandEndOfMove};
constexpr MoveButton kRamButton{-0.256f, -0.2736f, -0.37f, -0.3f, 28, 29, kCommandRam};
constexpr MoveButton kForwardButton{-0.35f, -0.03f, -0.41f, -0.09f, 56, 57, kCommandForward};
constexpr MoveButton kTurnLeftButton{-0.29f, -0.08f, -0.35f, -0.14f, 60, 61, kCommandTurnLeft};
constexpr MoveButton kTurnRightButton{-0.41f, -0.08f, -0.47f, -0.14f, 58, 59, kCommandTurnRight};
constexpr MoveButton kBackwardButton{-0.35f, -0.12f, -0.41f, -0.18f, 62, 63, kCommandBackward};
constexpr MoveButton kLevelUpButton{-0.256f, -0.2236f, -0.37f, -0.25f, 20, 21, kCommandLevelUp};
constexpr MoveButton kLevelDownButton{-0.39f, -0.2236f, -0.504f, -0.25f, 22, 23, kCommandLevelDown};
// Stand-up and go-prone share one rectangle; showStepButtons shows at most one of them.
constexpr MoveButton kStandUpButton{-0.323f, -0.3236f, -0.437f, -0.35f, 16, 17, kCommandStandUp};
constexpr MoveButton kGoProneButton{-0.323f, -0.3236f, -0.437f, -0.35f, 18, 19, kCommandGoProne};

// The buttons of the movement bar, cleared before they are shown anew.
constexpr int kMoveButtonIds[] = {kCommandForward,    kCommandTurnLeft,     kCommandTurnRight, kCommandBackward,
                                   kCommandStandUp,    kCommandGoProne,      kCommandLevelUp,   kCommandLevelDown,
                                   kCommandEndOfMove,  kCommandRam,          kCommandStandUpRight,
                                   kCommandStandUpLeft, kCommandStandUpDone};

// Does nothing when no button hook is set.
void showButton(const MoveButton& button) {
    if (renderCalls.addScreenButton) {
        renderCalls.addScreenButton(button.x1, button.y1, button.x2, button.y2, button.normalSlot,
                                    button.highlightSlot, button.commandId);
    }
}

// The word order must match moveOptionOf, which reads the entry back.
void setMoveOption(ChoiceListEntry& entry, const MoveOption& option) {
    entry.words[0] = option.code;
    entry.words[1] = option.cost;
    entry.words[2] = option.x;
    entry.words[3] = option.y;
    entry.words[4] = option.facing;
    entry.words[5] = option.level;
    entry.words[6] = option.torsoFacing;
}

// Every into-building code up to 199 counts as forward, so all the level options of a building
// share one forward button.
bool isForwardCode(int32_t code) {
    return code == kStepForward || (code >= kStepIntoBuilding && code <= kStepIntoBuildingLast);
}

// The step buttons of the options, in list order.
void showStepButtons(const UnitRecord* unit) {
    const bool walkOnUnits = seatState.optionFlags[kOptWalkOnUnitField] != 0;
    const bool ramming = seatState.optionFlags[kOptDoRamming] != 0;
    bool forwardShown = false;
    for (int32_t i = 0; i < choiceListState.choiceCount; ++i) {
        const MoveOption option = moveOptionOf(choiceListState.choiceList[i]);
        // With walk-on-units on, no target counts as occupied.
        const bool occupied = !walkOnUnits && isUnitAtHex(option.x, option.y, unit);
        if (isForwardCode(option.code)) {
            // One forward button at most: it comes from the first forward option that is free or
            // can be rammed, and later ones are tried only while none has qualified.
            if (forwardShown) continue;
            if (!occupied || (ramming && canRamInto(unit, option.x, option.y, option.level))) {
                showButton(kForwardButton);
                forwardShown = true;
            }
        } else if (option.code == kStepTurnRight) {
            showButton(kTurnLeftButton);
        } else if (option.code == kStepTurnLeft) {
            showButton(kTurnRightButton);
        } else if (option.code == kStepLevelUp) {
            showButton(kLevelUpButton);
        } else if (option.code == kStepLevelDown) {
            showButton(kLevelDownButton);
        } else if (option.code == kStepBackward && !occupied) {
            showButton(kBackwardButton);
        }
    }
    // Standing up needs two points and going prone one, and both are offered to mechs only.
    if (unit->kind == kUnitMech) {
        const int32_t points = movementState.movePointsLeft;
        if (unit->statusMarks[kMarkProne]) {
            if (points >= 2) showButton(kStandUpButton);
        } else if (points >= 1) {
            showButton(kGoProneButton);
        }
    }
}

}  // namespace

MoveOption moveOptionOf(const ChoiceListEntry& entry) {
    return MoveOption{entry.words[0], entry.words[1], entry.words[2], entry.words[3],
                      entry.words[4], entry.words[5], entry.words[6]};
}

// Boosters double the base points and take precedence over running. Running multiplies by 1.5 and
// rounds halves up: 5 gives 8, and 4 gives 6.
int32_t getAllBPs(const UnitRecord* unit, uint8_t running) {
    writeLog("getAllBPs in\n");
    int32_t points = unit->walkPoints;
    logValues("GrundBPs: %d\n", points);
    if (unit->booster & kBoosterEngaged) {
        points = 2 * points;
    } else if (running) {
        points = static_cast<int32_t>(static_cast<float>(points) * 1.5f + 0.99f);
    }
    logValues("BPs mit Rennen: %d\n", points);
    // Only kinds below the infantry lose points to heat.
    if (unit->kind < kUnitInfantryFirst) {
        // Heat slows a unit down to one point at the least; it never gives
        // points to a unit that has none.
        const int32_t slowed = points - unit->heat / 5;
        // Example: 5 points and heat 12 give 5 - 2 = 3; heat 30 gives -1, which is raised to 1; 0
        // points stay at 0.
        points = std::max(slowed, std::min(points, 1));
    }
    logValues("BPs mit W\xe4rme (%d WP): %d\n", unit->heat, points);
    // Each stand-up attempt costs 2 points, with no floor, so the result can drop below zero.
    points -= 2 * unit->standUpAttempts;
    logValues("BPs mit Aufstehversuchen (%d mal): %d\n", unit->standUpAttempts, points);
    writeLog("getAllBPs done\n");
    return points;
}

// Jump points by unit kind; kinds not listed get 0.
int32_t getAllSPs(const UnitRecord* unit) {
    writeLog("getAllSPs in\n");
    int32_t points = 0;
    switch (unit->kind) {
    case kUnitMech: points = unit->jumpPoints; break;
    case kUnitInfantryFirst: points = 1; break;
    case kUnitInfantryFirst + 1:
    case kUnitInfantryLast:
        // The heavier weapon kinds slow the troopers' jump packs.
        points = unit->slots[0][0].item > 2 ? 2 : 3;
        break;
    case kUnitBattleArmour: points = 3; break;
    default: break;
    }
    writeLog("getAllSPs done\n");
    return points;
}

// Prices one step forward, or backward through facing + 3, and reports the hex and level it ends
// on. outLevel starts at the current level, and kMoveCostClosed means no step.
int32_t getStepTarget(const UnitRecord* unit, int32_t x, int32_t y, int32_t level, int32_t facing,
                      uint8_t forward, uint8_t running, int32_t& outX, int32_t& outY, int32_t& outLevel) {
    getNeighbourHex(x, y, forward ? facing : facing + 3, outX, outY);
    outLevel = level;
    if (!isOnMap(outX, outY) || !isOnMap(x, y)) return kMoveCostClosed;
    const HexCell& target = cellAt(outX, outY);
    const HexCell& here = cellAt(x, y);
    const int32_t k = terrainKind(target);
    if (k == terrainObstacle) return kMoveCostClosed;

    const int32_t kind = unit->kind;
    // A VTOL keeps its level and passes only above the target's top, and over woods only at least
    // two levels above the ground.
    if (kind == kUnitVtol) {
        const bool overWoodsTooLow = isWoodsKind(k) && level < target.groundLevel + 2;
        return target.topLevel < level && !overWoodsTooLow ? 1 : kMoveCostClosed;
    }
    if (kind == kUnitSubmarine) {
        // A submarine also keeps its level: above the target's top and below the water surface.
        return target.topLevel < level && level < kWaterSurfaceLevel ? 1 : kMoveCostClosed;
    }

    // Ground units arrive on the hex top unless a case below sets another level.
    outLevel = target.topLevel;
    const bool hereDeckAtLevel = (here.terrain & kTerrainDeck) && here.topLevel == level;
    const bool targetDeck = (target.terrain & kTerrainDeck) != 0;
    // Road onto a deck, or from a deck at its own level onto road or deck, costs 1 whatever the
    // heights.
    if ((terrainKind(here) == terrainRoad && targetDeck) || (hereDeckAtLevel && (k == terrainRoad || targetDeck))) {
        return 1;
    }
    const bool building = isBuildingKind(k);
    // A forward mech keeps the top level here, because addMechOptions lists the building's levels
    // itself. Others are put within the building: level 7 with ground 1 and top 4 gives 4, and
    // level 0 gives 1.
    if (building && (kind != kUnitMech || !forward)) {
        outLevel = std::min(std::max(level, target.groundLevel), target.topLevel);
    }
    // The climb is measured to the target's ground level, not its top.
    int32_t dz = absInt(target.groundLevel - level);
    const int32_t cost = costFor(kind, k);
    if (cost >= kMoveCostClosed) return kMoveCostClosed;

    switch (kind) {
    case kUnitMech:
        // A running mech may not enter water. Backward it may not change level, and forward each
        // level up to two adds a point: cost 2 with a climb of 1 gives 3, and a climb of 3 is
        // closed.
        if (running && isDeepWaterKind(k)) return kMoveCostClosed;
        if (!building) {
            if (!forward && dz > 0) return kMoveCostClosed;
            return dz <= kMechClimb ? cost + dz : kMoveCostClosed;
        }
        // Backing into a building needs the mech's level within the building's span.
        if (!forward && (level < target.groundLevel || level > target.topLevel)) return kMoveCostClosed;
        if (level + kMechClimb < target.groundLevel || target.topLevel < level - kMechClimb) return kMoveCostClosed;
        // Climbing inside is priced by the level options of the building.
        return cost;
    case kUnitTracked:
    case kUnitWheeled:
        // Tracked and wheeled units change at most one level, at two points per level: cost 1 with
        // a climb of 1 gives 3.
        return dz < 2 ? cost + 2 * dz : kMoveCostClosed;
    case kUnitHover:
        // Over water a hover unit arrives at the surface, and the climb is counted from there.
        if (isDeepWaterKind(k)) {
            outLevel = kWaterSurfaceLevel;
            dz = absInt(kWaterSurfaceLevel - level);
        }
        return dz < 2 ? cost + 2 * dz : kMoveCostClosed;
    case kUnitShip:
    case kUnitHydrofoil:
        // A boat stays on the surface: it keeps its level rather than sink
        // to the top of the hex it enters.
        outLevel = level;
        // Boats enter only where the ground lies below their level.
        return target.groundLevel < level ? 1 : kMoveCostClosed;
    default:
        // Remaining kinds pay the table cost with no climb rule.
        return cost;
    }
}

int32_t collectMoveOptions(const UnitRecord* unit, int32_t x, int32_t y, int32_t facing, int32_t level,
                           int32_t mode, int32_t points, uint8_t limitByPoints, MoveOption* out) {
    // Fewer than one point, or an off-map start, lists nothing even with the limit off.
    if (points < 1 || !isOnMap(x, y)) return 0;
    OptionList list(out, points, limitByPoints != 0);
    const int32_t kind = unit->kind;
    if (kind == kUnitMech) {
        addMechOptions(unit, x, y, facing, level, mode, list);
    } else if (isVehicleKind(kind)) {
        addVehicleOptions(unit, x, y, facing, level, mode, list);
    } else if (kind <= kUnitInfantryFirst + 1) {
        addFootInfantryOptions(x, y, facing, level, list);
    } else {
        addJumpingInfantryOptions(unit, x, y, facing, level, list);
    }
    // Keeps the torso's offset from the legs. Facing 2 with torso 3 gives a twist of 1, so an
    // option facing 5 gets torso 0 after wrapping.
    const int32_t twist = unit->torsoFacing - unit->facing;
    for (int32_t i = 0; i < list.count(); ++i) out[i].torsoFacing = normalFacing(out[i].facing + twist);
    return list.count();
}

bool canRamInto(const UnitRecord* unit, int32_t x, int32_t y, int32_t level) {
    // Buildings and VTOLs never ram, nor does a mech with any of the first four slots of either
    // leg destroyed.
    if (unit->kind >= kUnitBuilding || unit->kind == kUnitVtol) return false;
    if (unit->kind == kUnitMech) {
        for (int leg : {kLocRightLeg, kLocLeftLeg}) {
            for (int slot = 0; slot < 4; ++slot) {
                if (unit->slots[leg][slot].state == kSlotDestroyed) return false;
            }
        }
    }
    // Only the unit list at phaseState.aktPlr is searched; an index outside the lists, or an owner
    // outside the players, refuses the ram.
    const int32_t list = phaseState.aktPlr;
    if (list < 0 || list >= kUnitListCount || unit->owner < 0 || unit->owner >= kMaxPlayers) return false;
    for (const UnitRecord* other = unitState.unitLists[list]; other; other = listNext(*other)) {
        if (other->x != x || other->y != y || other->level != level) continue;
        if (other->kind >= kUnitBuilding || other->kind == kUnitVtol) continue;
        if (other->owner < 0 || other->owner >= kMaxPlayers) continue;
        // The target must be an enemy of the rammer's owner and have its done flag set.
        if (seatState.enemyMatrix[unit->owner][other->owner] && other->done) return true;
    }
    return false;
}

int32_t collectChoiceListOptions(const UnitRecord& unit, MoveOption (&options)[kMaxMoveOptions]) {
    // The points limit applies only once a step is recorded, so the first step of a move is listed
    // at any cost.
    const int32_t count = collectMoveOptions(&unit, unit.x, unit.y, unit.facing, unit.level, planningMode(unit),
                                             movementState.movePointsLeft, interfaceState.moveStepCount > 0, options);
    choiceListState.choiceCount = count;
    for (int32_t i = 0; i < count; ++i) setMoveOption(choiceListState.choiceList[i], options[i]);
    return count;
}

// Rebuilds the movement bar. Every movement button is removed first, even when no unit is
// selected, and then the options are collected and their buttons shown.
void buildMoveOptions() {
    const UnitRecord* unit = interfaceState.selectedUnit;
    if (renderCalls.removeScreenButton) {
        for (int id : kMoveButtonIds) renderCalls.removeScreenButton(id);
    }
    if (!unit) return;

    MoveOption options[kMaxMoveOptions];
    const int32_t stepsRecorded = interfaceState.moveStepCount;
    collectChoiceListOptions(*unit, options);

    bool stepButtons = true;
    if (stepsRecorded > 0) {
        // After the first step the move may end only on a hex without another unit; on an occupied
        // one only ramming is offered, and the step buttons stay hidden unless walk-on-units is
        // set.
        if (!isUnitAtHex(unit->x, unit->y, unit)) {
            showButton(kEndOfMoveButton);
        } else if (seatState.optionFlags[kOptDoRamming]) {
            // A move may not end on another unit: it can only go on, or ram.
            showButton(kRamButton);
            if (!seatState.optionFlags[kOptWalkOnUnitField]) stepButtons = false;
        }
    }
    if (stepButtons) showStepButtons(unit);
}

// Lists without the points limit, so cost never hides an option, and takes the first one whose
// code matches; false when none does.
bool findMoveOption(const UnitRecord* unit, int32_t mode, int32_t x, int32_t y, int32_t level, int32_t facing,
                    int32_t code, MoveOption& out) {
    MoveOption options[kMaxMoveOptions];
    const int32_t count = collectMoveOptions(unit, x, y, facing, level, mode, kSearchPoints, 0, options);
    for (int32_t i = 0; i < count; ++i) {
        if (options[i].code == code) {
            out = options[i];
            return true;
        }
    }
    return false;
}

// A step is blocked when another unit stands on its hex and level, unless walk-on-units is set and
// the move goes on. Steps outside the recorded ones, capped at kMoveStepsSize, are never blocked.
bool isStepBlocked(const UnitRecord* unit, int32_t step) {
    const int32_t count = std::min(interfaceState.moveStepCount, kMoveStepsSize);
    if (step < 0 || step >= count) return false;
    const MoveOption& here = movementState.moveSteps[step].option;
    if (!findOtherUnitAtHex(here.x, here.y, unit->owner, here.level, unit)) return false;
    if (!seatState.optionFlags[kOptWalkOnUnitField]) return true;
    // Passing through occupied hexes is allowed as long as the move ends in a
    // free one.
    for (int32_t later = step + 1; later < count; ++later) {
        const MoveOption& next = movementState.moveSteps[later].option;
        if (next.x != here.x || next.y != here.y || next.level != here.level) return isStepBlocked(unit, later);
    }
    return true;
}
