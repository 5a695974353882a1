// Fire and smoke on hexes and burning units, and the particles that show them.

#include "rules/rules.h"
#include "rules/rules_calls.h"

ParticleState particleState;

// Woods, kind 5 and the buildings catch fire; open ground, rough, roads,
// rubble, water and the impassable kinds only burn with a duration.
const uint8_t flammableTerrain[16] = {0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

namespace {

constexpr int32_t kFireLoopSample = 29;
constexpr int32_t kHexFireParticles = 120;
constexpr int32_t kUnitFireParticles = 80;
constexpr int32_t kSmokeParticles = 60;
constexpr float kFireParticleSize = 0.2f;
constexpr float kSmokeParticleSize = 0.02f;
// A fire with a duration on a hex under water burns at the water surface.
constexpr float kWaterFireHeight = 2.5f;

bool fireRulesOn() { return seatState.optionFlags[kOptUseFireRules] != 0; }
bool smokeRulesOn() { return seatState.optionFlags[kOptUseSmokeRules] != 0; }

// One value 0 to 99 from the effect table, as a spread -0.5 to 0.49 around 0.
float tableSpread() { return static_cast<float>(nextTableRandom()) * 0.01f - 0.5f; }

// Room for a whole effect: an effect that does not fit adds nothing.
bool hasRoom(int32_t count, int32_t adding) { return count + adding < kMaxParticles; }

// A particle of the hex scattered about its centre, its height spread by
// zScale and raised by zOffset above the base height; x, y and z draw from
// the table in that order.
void scatterParticle(Particle& particle, int32_t column, int32_t row, const HexWorldPos& centre, float base,
                     float zScale, float zOffset, float size) {
    particle.x = tableSpread() * 0.8f + centre.x;
    particle.y = tableSpread() * 0.8f + centre.y;
    particle.z = tableSpread() * zScale + zOffset + base;
    particle.size = size;
    particle.originX = centre.x;
    particle.originY = centre.y;
    particle.originZ = base;
    particle.column = column;
    particle.row = row;
    particle.unitId = -1;
}

// Removes the matching particles, keeping the table dense: the last particle
// fills the freed place and is tested there in turn.
template <class Match>
void removeParticles(Particle* table, int32_t& count, Match match) {
    int32_t i = 0;
    while (i < count) {
        if (match(table[i])) {
            table[i] = table[count - 1];
            --count;
        } else {
            ++i;
        }
    }
}

bool burns(int32_t column, int32_t row) {
    return isOnMap(column, row) && (mapState.hexGrid[column][row].terrain & kTerrainBurning) != 0;
}

// Burning woods and buildings leave burnt ground; other ground that burns
// for a while keeps its look.
bool takesBurntTexture(int32_t kind) {
    return kind == terrainLightWoods || kind == terrainHeavyWoods || kind == terrainLightBuilding ||
           kind == terrainMediumBuilding || kind == terrainHeavyBuilding || kind == terrainHardenedBuilding;
}

void showBurntGround(int32_t column, int32_t row) {
    const int32_t burnt = renderCalls.loadTerrainTexture ? renderCalls.loadTerrainTexture("fire_gr") : -1;
    if (burnt < 0) return;
    HexCell& cell = mapState.hexGrid[column][row];
    cell.terrainTexture = burnt;
    // The hex shows its new ground even where no transition is made for it.
    cell.transitionTexture = burnt;
    for (int32_t x = column - 1; x <= column + 1; ++x) {
        for (int32_t y = row - 1; y <= row + 1; ++y) {
            if (isOnMap(x, y) && allNeighboursSameTexture(x, y))
                mapState.hexGrid[x][y].transitionTexture = mapState.hexGrid[x][y].terrainTexture;
        }
    }
    remakeTransitionsAround(column, row);
}

void addHexFireParticles(int32_t column, int32_t row, float hz) {
    ParticleState& p = particleState;
    if (!hasRoom(p.fireParticleCount, kHexFireParticles)) return;
    const HexWorldPos centre = hexCenterWorld(column, row, 0);
    for (int32_t i = 0; i < kHexFireParticles; ++i) {
        scatterParticle(p.fireParticles[p.fireParticleCount++], column, row, centre, hz, 0.5f, -0.25f,
                        kFireParticleSize);
    }
}

}  // namespace

void setHexOnFire(int32_t column, int32_t row, int32_t duration) {
    if (!fireRulesOn() || !isOnMap(column, row)) return;
    HexCell& cell = mapState.hexGrid[column][row];
    if (cell.terrain & kTerrainBurning) return;
    const int32_t kind = terrainKind(cell);
    if (duration < 1 && !flammableTerrain[kind]) return;

    const float hz = (duration >= 1 && cell.groundLevel < kWaterSurfaceLevel)
                         ? kWaterFireHeight
                         : static_cast<float>(cell.groundLevel) * kLevelHeight;
    const HexWorldPos centre = hexCenterWorld(column, row, 0);
    if (soundCalls.playSample3D) soundCalls.playSample3D(kFireLoopSample, centre.x, centre.y, hz);

    cell.terrain |= kTerrainBurning;
    cell.fireDuration = duration >= 1 ? duration : 0;
    addHexFireParticles(column, row, hz);

    const int32_t wind = mapState.windDirection;
    for (int32_t d : {wind, wind - 1, wind + 1}) {
        int32_t nx, ny;
        getNeighbourHex(column, row, d, nx, ny);
        addSmoke(nx, ny);
    }

    if (duration < 1 || takesBurntTexture(kind)) showBurntGround(column, row);
}

void addSmoke(int32_t column, int32_t row) {
    if (!smokeRulesOn() || !isOnMap(column, row)) return;
    HexCell& cell = mapState.hexGrid[column][row];
    if (cell.terrain & kTerrainSmoke) return;
    cell.terrain |= kTerrainSmoke;

    ParticleState& p = particleState;
    if (!hasRoom(p.smokeParticleCount, kSmokeParticles)) return;
    const HexWorldPos centre = hexCenterWorld(column, row, 0);
    const float ground = static_cast<float>(cell.groundLevel) * kLevelHeight;
    for (int32_t i = 0; i < kSmokeParticles; ++i) {
        scatterParticle(p.smokeParticles[p.smokeParticleCount++], column, row, centre, ground, 1.0f, 0.5f,
                        kSmokeParticleSize);
    }
}

void extinguishFire(int32_t column, int32_t row) {
    if (!isOnMap(column, row)) return;
    mapState.hexGrid[column][row].terrain &= ~kTerrainBurning;
    removeParticles(particleState.fireParticles, particleState.fireParticleCount, [&](const Particle& particle) {
        return particle.column == column && particle.row == row;
    });
    const int32_t wind = mapState.windDirection;
    for (int32_t d : {wind, wind - 1, wind + 1}) {
        int32_t nx, ny;
        getNeighbourHex(column, row, d, nx, ny);
        updateSmokeDownwind(nx, ny);
    }
}

void updateSmokeDownwind(int32_t column, int32_t row) {
    if (!isOnMap(column, row)) return;
    // The hexes whose smoke drifts here lie against the wind.
    const int32_t wind = mapState.windDirection;
    for (int32_t d : {wind + 2, wind + 3, wind + 4}) {
        int32_t nx, ny;
        getNeighbourHex(column, row, d, nx, ny);
        if (burns(nx, ny)) return;
    }
    mapState.hexGrid[column][row].terrain &= ~kTerrainSmoke;
    removeParticles(particleState.smokeParticles, particleState.smokeParticleCount, [&](const Particle& particle) {
        return particle.column == column && particle.row == row;
    });
}

void tryIgniteByWeapon(int32_t column, int32_t row, int32_t item) {
    int32_t bonus = 0;
    if (isOnMap(column, row)) {
        const int32_t kind = terrainKind(mapState.hexGrid[column][row]);
        if (kind >= terrainMediumBuilding && kind <= terrainHardenedBuilding) bonus = kind - terrainLightBuilding;
    }
    const bool flamer = item == 43 || item == 44 || item == 83 || item == 84 || item == 137 || item == 141;
    const bool energy = (item >= 16 && item <= 24) || (item >= 54 && item <= 60) || item == 138 || item == 140;
    const int32_t needed = bonus + (flamer ? 4 : energy ? 7 : 9);
    if (roll2d6() >= needed) setHexOnFire(column, row, 0);
}

void addExplosionSparks(const UnitRecord* unit) {
    ParticleState& p = particleState;
    if (!unit || !hasRoom(p.fireParticleCount, kUnitFireParticles)) return;
    const float ux = unit->worldPos[0];
    const float uy = unit->worldPos[1];
    // A mech burns at its torso, higher than a vehicle.
    const float base = unit->worldPos[2] + 0.25f + (unit->kind == kUnitMech ? 0.5f : 0.0f);
    for (int32_t i = 0; i < kUnitFireParticles; ++i) {
        Particle& particle = p.fireParticles[p.fireParticleCount++];
        particle.x = tableSpread() * 0.3f + ux;
        particle.y = tableSpread() * 0.3f + uy;
        particle.z = tableSpread() * 0.5f + base;
        particle.size = kFireParticleSize;
        particle.originX = ux;
        particle.originY = uy;
        particle.originZ = base;
        particle.column = kUnitParticleHex;
        particle.row = kUnitParticleHex;
        particle.unitId = unit->unitId;
    }
}

void removeUnitFireParticles(const UnitRecord* unit) {
    if (!unit) return;
    const int32_t unitId = unit->unitId;
    removeParticles(particleState.fireParticles, particleState.fireParticleCount,
                    [&](const Particle& particle) { return particle.unitId == unitId; });
}
