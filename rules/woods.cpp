// Woods thinned by attacks, and the terrain textures of hexes whose ground
// changes during play.

#include "platform/random.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// Texture numbers are compared directly, and off-map neighbours are ignored, so only a hex beside
// a lower-numbered texture gets a transition.
bool hasLowerNeighbour(int32_t column, int32_t row) {
    const int32_t own = mapState.hexGrid[column][row].terrainTexture;
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx, ny;
        getNeighbourHex(column, row, d, nx, ny);
        if (isOnMap(nx, ny) && mapState.hexGrid[nx][ny].terrainTexture < own) return true;
    }
    return false;
}

void remakeTransition(int32_t column, int32_t row) {
    HexCell& cell = mapState.hexGrid[column][row];
    int32_t neighbours[6];
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx, ny;
        getNeighbourHex(column, row, d, nx, ny);
        // An off-map neighbour is passed as -1.
        neighbours[d] = isOnMap(nx, ny) ? mapState.hexGrid[nx][ny].terrainTexture : -1;
    }
    const int32_t made =
        renderCalls.makeTransitionTexture ? renderCalls.makeTransitionTexture(cell.terrainTexture, neighbours) : -1;
    // No texture made: the hex keeps the one it is drawn with.
    if (made >= 0) cell.transitionTexture = made;
}

}  // namespace

void remakeTransitionsAround(int32_t column, int32_t row) {
    // Every hex in the block of column and row offsets from -1 to +1, the changed hex included, is
    // reconsidered, since a new texture changes its neighbours' transitions too.
    for (int32_t x = column - 1; x <= column + 1; ++x) {
        for (int32_t y = row - 1; y <= row + 1; ++y) {
            if (!isOnMap(x, y)) continue;
            // Hexes flagged kTerrainNoTransition keep their transition whatever lies around them.
            if ((mapState.hexGrid[x][y].terrain & kTerrainNoTransition) || !hasLowerNeighbour(x, y)) continue;
            remakeTransition(x, y);
        }
    }
}

void clearWoods(int32_t column, int32_t row) {
    if (!isOnMap(column, row)) return;
    // Each attack thins the woods one step, heavy to light and light to rough; any other terrain
    // is left unchanged.
    const int32_t kind = terrainKind(mapState.hexGrid[column][row]);
    if (kind == terrainLightWoods) {
        extinguishFire(column, row);
        removeSceneryAtHex(column, row);
        HexCell& cell = mapState.hexGrid[column][row];
        // Adding the difference of the two codes changes the woods kind while keeping the other
        // bits of the terrain value.
        cell.terrain += terrainRough - terrainLightWoods;
        const int32_t rough = renderCalls.loadTerrainTexture ? renderCalls.loadTerrainTexture("rough") : -1;
        // When the rough texture cannot be loaded, the terrain still turns rough but keeps its old
        // textures.
        if (rough >= 0) {
            cell.terrainTexture = rough;
            cell.transitionTexture = rough;
            remakeTransitionsAround(column, row);
        }
    } else if (kind == terrainHeavyWoods) {
        extinguishFire(column, row);
        removeSceneryAtHex(column, row);
        // Scenery is removed twice here but once for light woods.
        removeSceneryAtHex(column, row);
        // Heavy woods thinned to light keep their textures, so no transitions are remade.
        mapState.hexGrid[column][row].terrain -= terrainHeavyWoods - terrainLightWoods;
    }
}

void attackWoods(int32_t column, int32_t row, int32_t) {
    // The two dice are drawn on every machine although the attack always
    // clears: peers keep the same dice sequence.
    gameRand();
    gameRand();
    clearWoods(column, row);
}
