// The terrain's hex meshes: heights of the ground and the water surface, one
// fan of six faces per hex shaded from a fixed light with a little jitter and
// smoothed across neighbours, a flat water surface over hexes below level 0,
// and the coordinates of a hex in its baked shadow texture. No GL here: the
// renderer only emits what these meshes hold.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

// Builds the terrain as one mesh per hex in a linked list headed by hexMeshes, with water meshes
// in their own list and a grid that maps a hex to its mesh. buildHexMesh is called once per hex.
// It sets each corner from the mean height of the hexes meeting there, stores six face shades in
// hexFaceShades and adds water where the ground lies low. smoothHexShading reads the face shades
// of neighbouring hexes, so its result is right only after those neighbours are built.
// markedMeshes points into the lists, and freeAllHexes empties it along with the meshes and the
// grid entries.
TerrainMeshState terrainMeshState;
HexShadowState hexShadowState;
SequenceStats sequenceStats;

namespace {

// The hex is regular with its flat sides 1 apart. Its corners lie 1/sqrt(3) from the centre; the
// four outer ones sit at x ±0.5/sqrt(3) and y ±0.5.
constexpr float kHalfCorner = 0.28867513f;
constexpr float kCorner = 0.57735026f;
// Heights are half a ground level. Ground level 5 (2.5) lies under the surface at 2.75, and level
// 6 (3.0) lies above it.
constexpr float kWaterSurface = 2.75f;
constexpr float kSqrt3 = 1.7320508f;

// Corner k (1 to 6) relative to the centre.
constexpr float kCornerX[7] = {0, -kHalfCorner, kHalfCorner, kCorner, kHalfCorner, -kHalfCorner, -kCorner};
constexpr float kCornerY[7] = {0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0};

// The terrain texture inside its square tile, pulled in from the edges.
constexpr float kTexU[7] = {0.5f, 0.2545f, 0.7473f, 0.9886f, 0.7473f, 0.2533f, 0.0122f};
constexpr float kTexV[7] = {0.5f, 0.0073f, 0.0073f, 0.4918f, 0.9763f, 0.9763f, 0.4918f};
constexpr float kWaterTexU[7] = {0.5f, 0.25f, 0.75f, 1.0f, 0.75f, 0.25f, 0.0f};
constexpr float kWaterTexV[7] = {0.5f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f};

// The vertices of a hex in a shadow texture baked for it, and where that
// texture falls for the neighbours at positions 0 to 7.
constexpr float kShadowU[7] = {511.5f, 436, 227, 303, 587, 796, 720};
constexpr float kShadowV[7] = {170, 325, 212, 57, 15, 128, 283};

struct Hex {
    int32_t x, y;
};

// The two hexes besides (x, y) that meet at corner k (1 to 6).
void cornerNeighbours(int32_t x, int32_t y, int32_t k, Hex (&hexes)[2]) {
    // Odd columns are offset by half a hex in y. For x 3, corner 3 meets (4, y) and (4, y + 1);
    // for x 2, it meets (3, y - 1) and (3, y).
    const int32_t o = x & 1;
    switch (k) {
        case 1: hexes[0] = {x, y - 1}, hexes[1] = {x - 1, y + o - 1}; break;
        case 2: hexes[0] = {x, y - 1}, hexes[1] = {x + 1, y + o - 1}; break;
        case 3: hexes[0] = {x + 1, y + o - 1}, hexes[1] = {x + 1, y + o}; break;
        case 4: hexes[0] = {x + 1, y + o}, hexes[1] = {x, y + 1}; break;
        case 5: hexes[0] = {x, y + 1}, hexes[1] = {x - 1, y + o}; break;
        default: hexes[0] = {x - 1, y + o - 1}, hexes[1] = {x - 1, y + o}; break;
    }
}

// The faces of corner k: the hex's own two, then two of each neighbour.
struct CornerFaces {
    int32_t own[2];
    int32_t first[2];
    int32_t second[2];
};
constexpr CornerFaces kCornerFaces[7] = {
    {},
    {{5, 0}, {3, 4}, {1, 2}},
    {{0, 1}, {2, 3}, {4, 5}},
    {{1, 2}, {3, 4}, {5, 0}},
    {{2, 3}, {4, 5}, {0, 1}},
    {{3, 4}, {5, 0}, {1, 2}},
    {{4, 5}, {2, 3}, {0, 1}},
};

// Six shades per grid cell, at index column times kHexGridRows plus row. The returned reference
// lets callers both read and write a shade.
float& faceShade(int32_t x, int32_t y, int32_t face) {
    return terrainMeshState.hexFaceShades[(std::size_t(x) * kHexGridRows + std::size_t(y)) * 6 + std::size_t(face)];
}

// A position off the map reads the nearest edge cell, so edge corners average in copies of edge
// heights. An empty map reads cell (0, 0).
const HexCell& clampedCell(int32_t x, int32_t y) {
    const int32_t cx = std::clamp(x, 0, std::max(mapState.mapWidth - 1, 0));
    const int32_t cy = std::clamp(y, 0, std::max(mapState.mapHeight - 1, 0));
    return mapState.hexGrid[cx][cy];
}

HexMesh* newMesh() {
    // The mesh is value-initialised, so its arrays, links and flags start at zero.
    auto* mesh = new (std::nothrow) HexMesh{};
    if (!mesh) fatalError("ERROR !!!", "Not enough memory for hexes !!!");
    return mesh;
}

// Deletes every node and leaves the head null.
void freeList(HexMesh*& head) {
    while (head) {
        HexMesh* next = head->next;
        delete head;
        head = next;
    }
}

}  // namespace

float groundHeight(int32_t x, int32_t y) { return static_cast<float>(clampedCell(x, y).groundLevel) * 0.5f; }

float surfaceHeight(int32_t x, int32_t y) { return std::max(groundHeight(x, y), kWaterSurface); }

float topSurfaceHeight(int32_t x, int32_t y) {
    return std::max(static_cast<float>(clampedCell(x, y).topLevel) * 0.5f, kWaterSurface);
}

// h scales the height by 1/7.5. Kinds not listed leave the three outputs as they were.
void minimapHexColour(int32_t x, int32_t y, int32_t kind, float& red, float& green, float& blue) {
    const float h = groundHeight(x, y) * 0.13333333f;
    auto grey = [&](float value) { red = green = blue = value; };
    switch (kind) {
        case 0: red = 0, green = h, blue = 0; break;
        case 1: red = 0, green = 0.625f * h, blue = 0; break;
        case 2: red = 0, green = 0.5f * h, blue = 0; break;
        case 3: case 6: case 7: case 8: case 9: case 10: grey(0.5f * h); break;
        case 4: case 5: grey(0.6666667f * h); break;
        case 11: case 12: case 13: red = 0, green = 0, blue = 2.0f * h + 0.3f; break;
        case 14: grey(0.3333333f * h); break;
        case 15: grey(0.4f * h + 0.3f); break;
        default: break;
    }
}

// The shade comes from the angle between the face normal and the direction (1, 1, 1): 1.5 times
// the cosine of that angle, minus 0.05, plus 0 or 0.2. A flat face, whose normal points up with
// these corner orders, gets 1.5/sqrt(3) - 0.05, about 0.816.
float hexFaceShade(const float p0[3], const float p1[3], const float p2[3]) {
    const float a[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const float b[3] = {p0[0] - p2[0], p0[1] - p2[1], p0[2] - p2[2]};
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The jitter draws from the generator the dice use.
    const float jitter = 0.2f * static_cast<float>(gameRand() % 2);
    return (kSqrt3 / length) * (n[0] + n[1] + n[2]) * 0.5f - 0.05f + jitter;
}

// Places the vertices in the baked shadow texture, shifted by 313 and 169.5 texels per unit of
// kShadowPositionColumn[p] and by 360 and -197 per unit of kShadowPositionRow[p], then divided by
// 1024. Only layer 0 and shadowSlot[0] change.
void hexTexCoords(HexMesh& mesh, int32_t slot, int32_t position) {
    const int32_t p = std::clamp(position, 0, 7);
    for (int32_t k = 0; k < 7; ++k) {
        mesh.texU[0][k] = (kShadowU[k] - 313.0f * kShadowPositionColumn[p] + 360.0f * kShadowPositionRow[p]) / 1024.0f;
        mesh.texV[0][k] = (kShadowV[k] - 169.5f * kShadowPositionColumn[p] - 197.0f * kShadowPositionRow[p]) / 1024.0f;
    }
    mesh.shadowSlot[0] = slot;
}

void buildHexMesh(int32_t x, int32_t y, uint8_t seen) {
    // Rows past the mesh grid get no mesh. With kOptNonVisibleHexNone set, unseen hexes get none
    // either.
    if (!isOnMap(x, y) || y >= kHexMeshGridRows) return;
    if (optionOn(kOptNonVisibleHexNone) && seen == 0) return;
    HexMesh* mesh = newMesh();
    TerrainMeshState& state = terrainMeshState;
    const HexCell& cell = mapState.hexGrid[x][y];
    mesh->x = x;
    mesh->y = y;
    mesh->groundField = cell.groundLevel;
    // New meshes are linked in at the front of the list.
    mesh->next = state.hexMeshes;
    state.hexMeshes = mesh;
    mesh->texture = seen ? cell.transitionTexture : -1;
    state.hexMeshGrid[hexMeshIndex(x, y)] = mesh;

    const HexWorldPos centreXY = hexCenterWorld(x, y, 0);
    const float cx = centreXY.x;
    const float cy = centreXY.y;
    const float centre = groundHeight(x, y);
    float means[7] = {};
    // Corner k sits at the mean height of the three hexes meeting there. means keeps these heights
    // for the water mesh.
    for (int32_t k = 0; k < 7; ++k) {
        mesh->vx[k] = cx + kCornerX[k];
        mesh->vy[k] = cy + kCornerY[k];
        if (k == 0) {
            mesh->vz[0] = centre;
            continue;
        }
        Hex others[2];
        cornerNeighbours(x, y, k, others);
        const float heights[3] = {centre, groundHeight(others[0].x, others[0].y), groundHeight(others[1].x, others[1].y)};
        const float mean = (heights[0] + heights[1] + heights[2]) * (1.0f / 3.0f);
        means[k] = mean;
        const bool aboveWater = heights[0] > kWaterSurface || heights[1] > kWaterSurface || heights[2] > kWaterSurface;
        // A shore corner sits at the water surface.
        mesh->vz[k] = mean < kWaterSurface && aboveWater ? kWaterSurface : mean;
    }

    // The marker sits a fifth of the way from the centre up to the highest corner: centre 3 and
    // highest corner 4 give 3.2. When no corner is higher, it sits 0.01 above the centre.
    float highest = 0.0f;
    for (int32_t k = 1; k < 7; ++k) highest = std::max(highest, mesh->vz[k]);
    mesh->markerHeight = centre < highest ? centre + (highest - centre) * 0.2f : centre + 0.01f;

    // Face f is the triangle of the centre, corner f + 1 and corner f + 2, with face 5 closing
    // back on corner 1.
    for (int32_t face = 0; face < 6; ++face) {
        const int32_t a = face + 1;
        const int32_t b = face + 2 > 6 ? 1 : face + 2;
        const float p0[3] = {mesh->vx[0], mesh->vy[0], mesh->vz[0]};
        const float p1[3] = {mesh->vx[a], mesh->vy[a], mesh->vz[a]};
        const float p2[3] = {mesh->vx[b], mesh->vy[b], mesh->vz[b]};
        faceShade(x, y, face) = hexFaceShade(p0, p1, p2);
    }
    // A negative first colour marks the mesh as not yet smoothed; smoothHexShading fills only
    // meshes marked this way.
    mesh->colour[0][0] = -1.0f;

    for (int32_t k = 0; k < 7; ++k) {
        // All three texture layers start on the terrain tile. A baked shadow then replaces layer
        // 0.
        mesh->texU0[k] = mesh->texU[0][k] = mesh->texU[1][k] = kTexU[k];
        mesh->texV0[k] = mesh->texV[0][k] = mesh->texV[1][k] = kTexV[k];
    }
    mesh->shadowSlot[0] = mesh->shadowSlot[1] = -1;
    const HexShadowFinal& shadow = hexShadowState.finals[hexMeshIndex(x, y)];
    if (shadow.slot >= 0) hexTexCoords(*mesh, shadow.slot, shadow.position);

    // The low four terrain bits go into flags, plus the seen unit bit when the seen map has this
    // hex.
    mesh->flags = cell.terrain & 15;
    if (visibilityState.seenUnitMap[std::size_t(x) * kSeenMapRows + std::size_t(y)]) mesh->flags |= kHexMeshSeenUnit;

    mesh->cullHeight = kWaterSurface;
    // Ground level 6 and up lies above the surface and gets no water; cullHeight stays at 2.75 for
    // those hexes.
    if (cell.groundLevel >= 6) return;
    // Unseen hexes get water only when kOptWaterOnNonVisibleHex is set.
    if (seen == 0 && !optionOn(kOptWaterOnNonVisibleHex)) return;
    mesh->cullHeight = centre;
    HexMesh* water = newMesh();
    water->x = x;
    water->y = y;
    water->next = state.waterMeshes;
    state.waterMeshes = water;
    for (int32_t k = 0; k < 7; ++k) {
        water->vx[k] = mesh->vx[k];
        water->vy[k] = mesh->vy[k];
        // Where a corner's mean lies above the surface, the water corner sits 0.001 over it.
        // Everywhere else it sits at 2.751, just above the 2.75 shore corners of the ground.
        water->vz[k] = k == 0 ? kWaterSurface : (means[k] >= kWaterSurface ? means[k] + 0.001f : 2.751f);
        water->texU0[k] = kWaterTexU[k];
        water->texV0[k] = kWaterTexV[k];
    }
    water->shadowSlot[0] = water->shadowSlot[1] = -1;
    water->texture = -1;
    // Here flags holds a random value from 0 to 359, drawn from the same generator as the face
    // jitter.
    water->flags = gameRand() % 360;
}

// Gives each unsmoothed mesh one grey per vertex. The centre gets the mean of its six faces. Each
// corner gets the mean of its own two faces there plus the two faces of each on-map neighbour
// meeting there, so corners at the map edge average 2 or 4 values. Values are clamped to 0 to 1.
// Meshes already smoothed are skipped, so a second call touches only meshes built since the first.
void smoothHexShading() {
    for (HexMesh* mesh = terrainMeshState.hexMeshes; mesh; mesh = mesh->next) {
        if (mesh->colour[0][0] >= 0.0f) continue;
        const int32_t x = mesh->x;
        const int32_t y = mesh->y;
        float values[7];
        float sum = 0.0f;
        for (int32_t face = 0; face < 6; ++face) sum += faceShade(x, y, face);
        values[0] = sum * (1.0f / 6.0f);
        for (int32_t k = 1; k < 7; ++k) {
            const CornerFaces& faces = kCornerFaces[k];
            Hex others[2];
            cornerNeighbours(x, y, k, others);
            float total = faceShade(x, y, faces.own[0]) + faceShade(x, y, faces.own[1]);
            int32_t count = 2;
            const int32_t* theirs[2] = {faces.first, faces.second};
            for (int32_t n = 0; n < 2; ++n) {
                if (!isOnMap(others[n].x, others[n].y)) continue;
                total += faceShade(others[n].x, others[n].y, theirs[n][0]) + faceShade(others[n].x, others[n].y, theirs[n][1]);
                count += 2;
            }
            values[k] = total / static_cast<float>(count);
        }
        for (int32_t k = 0; k < 7; ++k) {
            const float value = std::clamp(values[k], 0.0f, 1.0f);
            mesh->colour[k][0] = mesh->colour[k][1] = mesh->colour[k][2] = value;
        }
    }
}

void markHexMesh(int32_t x, int32_t y) {
    // Start zones and lines come from files: a hex off the map has no mesh.
    if (!isOnMap(x, y) || y >= kHexMeshGridRows) return;
    // The flag keeps each mesh in markedMeshes only once, however often it is marked.
    HexMesh* mesh = terrainMeshState.hexMeshGrid[hexMeshIndex(x, y)];
    if (!mesh || (mesh->flags & kHexMeshMarked)) return;
    mesh->flags |= kHexMeshMarked;
    terrainMeshState.markedMeshes.push_back(mesh);
}

// Only the meshes listed in markedMeshes lose the flag.
void clearHexMarks() {
    for (HexMesh* mesh : terrainMeshState.markedMeshes) mesh->flags &= ~int32_t(kHexMeshMarked);
    terrainMeshState.markedMeshes.clear();
}

// In a scripted sequence, the run time, frame count and minimum, maximum and mean frame rate are
// logged first: 500 frames over 10000 ms give a mean of 50.
void freeAllHexes() {
    if (phaseState.GameMode == kModeScriptedSequence) {
        const SequenceStats& stats = sequenceStats;
        const float milliseconds = static_cast<float>(interfaceState.frameClock - stats.sequenceStartClock);
        const float average = milliseconds > 0 ? static_cast<float>(stats.sequenceFrameCount) / milliseconds * 1000.0f : 0.0f;
        char line[200];
        std::snprintf(line, sizeof line, "Zeit: %0.3f s   Frames: %d   minFPS: %0.3f   maxFPS: %0.3f   avFPS: %0.3f\n",
                      milliseconds * 0.001, stats.sequenceFrameCount, stats.fpsMinimum, stats.fpsMaximum, average);
        writeLog(line);
    }
    TerrainMeshState& state = terrainMeshState;
    freeList(state.hexMeshes);
    freeList(state.waterMeshes);
    // markedMeshes holds pointers into the freed lists, so it is emptied with them.
    state.markedMeshes.clear();
    // Grid entries are reset only within the map size, clamped to the grid.
    const int32_t width = std::clamp(mapState.mapWidth, 0, kHexGridColumns);
    const int32_t height = std::clamp(mapState.mapHeight, 0, kHexMeshGridRows);
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) state.hexMeshGrid[hexMeshIndex(x, y)] = nullptr;
}
