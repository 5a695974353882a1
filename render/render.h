#pragma once
// Services of the 3D presentation that other subsystems call. What is here
// needs no GL: the terrain's heights and meshes and the scenery's draw
// lists, which headless runs use as they are.

#include <cstdint>

struct HexMesh;

// ---- Terrain heights and hex meshes ----

// Heights in world units of hex (x, y), the indexes clamped to the map: its
// ground, the ground or the water surface (2.75), the top of what stands on
// it or the surface.
float groundHeight(int32_t x, int32_t y);
float surfaceHeight(int32_t x, int32_t y);
float topSurfaceHeight(int32_t x, int32_t y);
// The minimap's colour of a hex of the terrain kind; other kinds leave the
// outputs as they are.
void minimapHexColour(int32_t x, int32_t y, int32_t kind, float& red, float& green, float& blue);
// The shade of one face (centre, corner, next corner), with a jitter drawn
// from the generator the dice use.
float hexFaceShade(const float p0[3], const float p1[3], const float p2[3]);
// Builds the ground mesh of a hex and, below level 0, its water surface.
void buildHexMesh(int32_t x, int32_t y, uint8_t seen);
// Vertex brightness of every mesh built since the last smoothing.
void smoothHexShading();
// Texture-unit-1 coordinates of the mesh in a shadow texture baked for the
// hex at position 0 to 7 of it, and the texture's slot.
void hexTexCoords(HexMesh& mesh, int32_t slot, int32_t position);
void markHexMesh(int32_t x, int32_t y);
void clearHexMarks();
void freeAllHexes();

// ---- Scenery draw lists ----

// Empties and refills the hex buckets, the always-drawn bucket and, with
// sorted, the list drawn far to near.
void rebuildSceneryBuckets(uint8_t sorted);
// Orders that list by the viewing player's camera distance, farthest first.
void sortSceneryByDistance();
