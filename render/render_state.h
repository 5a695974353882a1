#pragma once
// The renderer's shared state: the texture slots that every overlay panel is
// painted into, and the bitmap fonts the text painters draw with.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/datafiles.h"
#include "rules/hexmap.h"

constexpr int kWindowTextureCount = 1000;

// One texture slot. Memory row 0 is the first row handed to OpenGL; the
// painters treat it as the top of what they paint.
struct WindowTextur {
    // RGBA, width x height pixels, rows one after another without padding;
    // empty while the slot holds no picture.
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    // The part that is shown, counted from column 0 and memory row 0, so a
    // small panel can live in a large texture.
    int32_t usedWidth = 0;
    int32_t usedHeight = 0;
    // 1 while the pixels have changed since the last upload.
    uint8_t dirty = 0;
    // The GL texture the slot uploads into; 0 before its first upload.
    uint32_t glName = 0;
};

constexpr int kTerrainTextureCount = 1000;

struct TextureTable {
    WindowTextur windowTextures[kWindowTextureCount];
    // Pairs: 2k a 64 x 64 terrain or transition texture, 2k + 1 the same
    // with its hex border darkened.
    WindowTextur terrainTextures[kTerrainTextureCount];
    // Shadow masks a map needs past the slots the effect textures leave:
    // slot kWindowTextureCount + i is entry i.
    std::vector<WindowTextur> shadowOverflow;
};

extern TextureTable textureTable;

// The texture of a window slot, or of a shadow mask past the slots; none for
// any other number.
inline WindowTextur* slotTexture(int32_t slot) {
    if (slot >= 0 && slot < kWindowTextureCount) return &textureTable.windowTextures[slot];
    const std::size_t past = std::size_t(slot) - std::size_t(kWindowTextureCount);
    if (slot >= kWindowTextureCount && past < textureTable.shadowOverflow.size()) return &textureTable.shadowOverflow[past];
    return nullptr;
}

constexpr int kFontCount = 5;
constexpr int kGlyphCount = 130;
constexpr int kFirstGlyphCode = 32;
constexpr int kMaxGlyphWidth = 20;
constexpr int kMaxGlyphHeight = 32;

// Fonts cut from pictures of the texture archive: 130 glyphs for the
// character codes 32 to 161, all of one size.
struct BitmapFont {
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
    // Glyph g, column x, row y (row 0 the glyph's top): red, green, blue.
    // A pixel that is all 0 is transparent for the slot text painters.
    uint8_t glyphs[kGlyphCount][kMaxGlyphWidth][kMaxGlyphHeight][3] = {};
};

// 0 "font5" titles and normal button faces, 1 "font2" weapon cards,
// 2 "font3" body text, 3 "font5s" highlighted button faces, 4 "font4" the
// weapon list.
struct FontTable {
    BitmapFont fonts[kFontCount];
};

extern FontTable fontTable;

// ---- Terrain meshes ----

// One drawn hex: a fan of six faces around its centre (vertex 0; corners 1
// to 6), everything the renderer emits worked out in advance.
struct HexMesh {
    float vx[7], vy[7], vz[7];
    float texU0[7], texV0[7];          // terrain texture (unit 0)
    float texU[2][7], texV[2][7];      // units 1 and 2: the baked shadow
    float colour[7][4];                // grey brightness; the centre's red is -1 until smoothed
    int32_t flags;                     // bits 0-3 terrain kind; 16 a seen unit stands here; 32 marked
    int32_t texture;                   // the hex's transition texture when seen, else -1
    float markerHeight;                // where markers are drawn on the hex
    float cullHeight;                  // lowest height of the hex's geometry
    int32_t x, y;
    int32_t groundField;               // the hex's ground level (level + 6) when built
    int32_t shadowSlot[2];             // windowTextures slot of units 1 and 2; -1 none
    HexMesh* next;
};

constexpr int32_t kHexMeshGridRows = 300;   // hexMeshGrid index x * 300 + y
inline std::size_t hexMeshIndex(int32_t x, int32_t y) { return std::size_t(x) * kHexMeshGridRows + std::size_t(y); }
constexpr uint32_t kHexMeshSeenUnit = 16;
constexpr uint32_t kHexMeshMarked = 32;

struct TerrainMeshState {
    HexMesh* hexMeshes = nullptr;     // ground meshes, newest first
    HexMesh* waterMeshes = nullptr;   // water surfaces, newest first; flags hold a random angle
    HexMesh* hexMeshGrid[kHexGridColumns * kHexMeshGridRows] = {};
    // The meshes that carry kHexMeshMarked: the computer player clears the
    // marks many times a move, and a map has tens of thousands of meshes.
    std::vector<HexMesh*> markedMeshes;
    // Six face shades per hex, index (x * 301 + y) * 6 + face; kept from the
    // last build of the hex.
    float hexFaceShades[kHexGridColumns * kHexGridRows * 6] = {};
};
extern TerrainMeshState terrainMeshState;

// Baked shadows. An entry's texture is either the shadow of the objects of
// one hex (items, no pairs) or the combination of the shadows registered on
// a hex (pairs, no items). A pair is an entry and the position 0 to 7 at
// which its hex lies relative to the hex the shadow falls on.
struct ShadowItem {
    ObjectPart* model;
    float dx, dy, dz;   // from the hex centre at ground height
    float rotation;     // degrees about z
};

struct ShadowPair {
    int32_t entry = -1;
    int32_t position = 0;
};

constexpr int32_t kShadowPairs = 8;
// Where the hex at each position lies from the hex that casts the shadow:
// in columns (0.8660254 world units each) and in world rows.
constexpr float kShadowPositionColumn[kShadowPairs] = {0, 0, -1, -1, -1, -2, -2, -3};
constexpr float kShadowPositionRow[kShadowPairs] = {0, -1, 0.5f, -0.5f, -1.5f, -1, -2, -1.5f};
constexpr int32_t kShadowCacheSize = 1000;

struct ShadowCacheEntry {
    std::vector<ShadowItem> items;
    int32_t textureSlot = -1;
    int32_t pairCount = 0;
    ShadowPair pairs[kShadowPairs];
};

// The final shadow of each hex: the texture slot it was baked into (-1 for
// none) and the position of the hex in it.
struct HexShadowFinal {
    int32_t slot = -1;
    int32_t position = 0;
};
// Shadow textures are baked into slots from 919 downward; effect textures
// must stay below the lowest one.
constexpr int32_t kHighestShadowSlot = 919;
struct HexShadowState {
    ShadowCacheEntry shadowCache[kShadowCacheSize];
    int32_t shadowCacheCount = 0;
    // The lowest shadow slot taken; the next shadow goes one below it.
    int32_t nextShadowSlot = kHighestShadowSlot + 1;
    // Per hex (x * 300 + y): the shadows registered on it, free ones last.
    ShadowPair registered[kHexGridColumns * kHexMeshGridRows][kShadowPairs];
    HexShadowFinal finals[kHexGridColumns * kHexMeshGridRows];
};
extern HexShadowState hexShadowState;

// What the launcher sets up for the game window and its sound.
constexpr int32_t kMusicFileCount = 200;
constexpr int32_t kMusicNameSize = 200;
struct DisplaySettings {
    int32_t screenWidth = 800;   // the drawable in device pixels once the window is up
    int32_t screenHeight = 600;
    int32_t colorDepth = 16;     // asked for, then what the context granted
    int32_t zBufferDepth = 16;
    int32_t viewDistance = 40;   // hexes the camera sees, and the far plane
    uint8_t soundOff = 1;        // non-zero until the launcher has started the sound
    char musicFolder[kMusicNameSize] = {};
    char musicFiles[kMusicFileCount][kMusicNameSize] = {};
    int32_t musicFileCount = 0;
};
extern DisplaySettings displaySettings;

// Sound is on: the launcher started it.
inline bool soundOn() { return displaySettings.soundOff == 0; }

// What the game loop keeps for the frames it draws.
constexpr int32_t kChatHistoryLines = 10;
constexpr int32_t kChatLineSize = 52;
struct FrameState {
    int32_t lastStepClock = 0;          // ms clock of the last main-loop step; the markers pulse with it
    float selectedHexCentre[3] = {};    // world centre of the selected hex at its height
    uint8_t attackPossible = 0;         // the previewed target can be attacked
    uint8_t minimapShown = 0;
    float minimapPan[2] = {};
    float minimapZoom = 1.0f;
    uint8_t showFps = 0;
    char fpsText[8] = "000.000";        // "%7.3f" with blanks as '0'
    int32_t framesDrawn = 0;
    int32_t cursorX = 0;                // last cursor position in window pixels
    int32_t cursorY = 0;
    uint8_t shotInfoAtCursor = 0;       // slot 2 hangs at the cursor
    uint8_t panelOpen = 0;              // a panel or sub-menu replaces the bottom bar
    char chatHistory[kChatHistoryLines][kChatLineSize] = {};   // line 9 the newest
    // A declared target missing from the lists is logged once for each of
    // base modes 3 and 4, not on every frame.
    uint8_t missingTargetLogged[2] = {};
};
extern FrameState frameState;

// ---- Effect tables: filled by the weapon fire and the frame update, drawn
// by the scene ----

struct ShotRecord {
    int32_t start;    // frame clock (ms) at which the shot goes off
    int32_t item;     // weapon item id
    float from[3];
    float to[3];
};

// A jet of puffs: a flamer's flame or a jump jet.
struct FlameEmitter {
    int32_t life;     // puffs still to emit, 100 at the start
    int32_t start;    // frame clock (ms) of the last emission
    float position[3];
    float direction[3];
};

struct BeamRecord {
    float start[3];
    float end[3];
    float halfWidth;
    float alpha;
    float flickerStep;
    float minimumAlpha;
    float colour[3];
    int32_t endClock;
};

struct ProjectileRecord {
    float position[3];
    float target[3];
    float velocity[3];
    float size;
};

constexpr int32_t kMissileTrailPoints = 50;
struct MissileRecord {
    float target[3];
    float position[3];
    float speed;
    float tiltX, tiltY, heading;   // degrees
    float direction[3];
    int32_t nextCorrection;        // frame clock (ms) of the next course correction
    int32_t trailLength;
    float trailX[kMissileTrailPoints], trailY[kMissileTrailPoints], trailZ[kMissileTrailPoints];
    float trailAlpha[kMissileTrailPoints];
    uint8_t finished;
};

// A smoke puff of a flame or jump jet.
struct SparkSprite {
    float position[3];
    float velocity[3];
    float size;    // half width of the drawn square
    float alpha;
    float spare;
};

// A missile hit: u, v the corner of the current picture of the 4 x 4 sheet.
struct ExplosionRecord {
    float position[3];
    float size;
    float frame;
    float u, v;
};

constexpr int32_t kPendingShotCount = 49;
constexpr int32_t kFlameEmitterCount = 10;
constexpr int32_t kBeamCount = 30;
constexpr int32_t kProjectileCount = 30;
constexpr int32_t kMissileCount = 200;
constexpr int32_t kSparkPlaces = 500;
constexpr int32_t kExplosionCount = 100;

struct EffectState {
    ShotRecord pendingShots[kPendingShotCount];
    int32_t pendingShotCount = 0;
    FlameEmitter flameEmitters[kFlameEmitterCount];
    int32_t flameEmitterCount = 0;
    BeamRecord beams[kBeamCount];
    int32_t beamCount = 0;
    ProjectileRecord projectiles[kProjectileCount];
    int32_t projectileCount = 0;
    MissileRecord missiles[kMissileCount];
    int32_t missileCount = 0;
    SparkSprite sparks[kSparkPlaces];
    int32_t sparkCount = 0;
    ExplosionRecord explosions[kExplosionCount];
    int32_t explosionCount = 0;
};
extern EffectState effectState;

// The hexes a frame draws: rows firstRow to lastRow (none while lastRow is
// below firstRow), in row r the columns firstColumn[r] to lastColumn[r].
struct VisibleWindow {
    int32_t firstRow = 0;
    int32_t lastRow = -1;
    int32_t firstColumn[kHexMeshGridRows] = {};
    int32_t lastColumn[kHexMeshGridRows] = {};
};
extern VisibleWindow visibleWindow;

// What the per-frame update keeps of a scripted sequence, logged when the
// meshes are freed while one runs.
struct SequenceStats {
    int32_t sequenceStartClock = -1;  // frame clock (ms) at the sequence's start; -1 before it
    int32_t sequenceFrameCount = 0;
    float fpsMinimum = 1000.0f;
    float fpsMaximum = 0.0f;
};
extern SequenceStats sequenceStats;

// ---- 3D objects ----

constexpr int32_t kObjectChildSlots = 70;
constexpr int32_t kObjectAnimationSlots = 10;
constexpr std::size_t kObjectNameSize = 80;

struct ObjectTriangle {
    float corners[3][3];     // corners a, b, c: x, y, z
    float texCoords[3][3];   // u, v, w per corner
    float faceShade;
    float cornerBrightness[3];
    int32_t textureSlot;     // windowTextures slot
    int32_t smoothingKey;
};

// One vertex of a part's mesh under one smoothing key: the triangle corners
// that meet there and are smoothed together.
struct SmoothingEntry {
    std::vector<int32_t> triangles;
    std::vector<int32_t> corners;   // 0, 1 or 2, one per triangle
};

// A firing point of a unit model and the flag the weapon fire effects set
// when it has fired.
struct FiringPoint {
    SchiessDat point;
    uint8_t used = 0;
};

// One part of a loaded model; the root's parent is "welt". Below the root a
// pivot is the parent's pivot minus the part's own model-space position.
struct ObjectPart {
    char name[kObjectNameSize] = {};
    char parentName[kObjectNameSize] = {};
    float pivot[3] = {0, 0, 0};
    uint32_t displayList = 0;   // 0 until the part is first lit
    ObjectPart* children[kObjectChildSlots] = {};
    int32_t childCount = 0;
    std::vector<ObjectTriangle> triangles;
    std::vector<SmoothingEntry> smoothingEntries;
    Keyframe animations[kObjectAnimationSlots][kKeyframesPerAnimation] = {};
    std::vector<FiringPoint> firingPoints;   // the root's only
};

// The models every game loads at its start: the missile, the two level
// symbols and the three clubs a unit can carry.
struct FixedModels {
    ObjectPart* missileModel = nullptr;
    ObjectPart* lSymbolModel = nullptr;
    ObjectPart* mSymbolModel = nullptr;
    ObjectPart* clubModels[3] = {};
};
extern FixedModels fixedModels;

// ---- Effect textures ----

// Textures loaded by name, once per game each, into the slots from 100 up.
constexpr int32_t kFirstEffectSlot = 100;
constexpr int32_t kEffectCacheSize = 1000;

struct TextureCacheEntry {
    char name[200];
    int32_t slot;
    int32_t kind;
};

struct EffectTextureCache {
    TextureCacheEntry entries[kEffectCacheSize];
    int32_t count = 0;
};
extern EffectTextureCache effectTextureCache;

// ---- Terrain textures ----

// Record k names the pair at terrain index 2k: a terrain picture by its
// archive name, a transition by a key that begins with the byte 1.
constexpr int32_t kTerrainPairCount = kTerrainTextureCount / 2;
constexpr int32_t kTerrainTileSize = 64;

struct TerrainTextureCache {
    TextureCacheEntry entries[kTerrainPairCount];
    int32_t count = 0;
};
extern TerrainTextureCache terrainTextureCache;

// ---- Screen windows and buttons of the 2D overlay ----

// Positions on the view plane at distance 1 of the 45-degree camera: y grows
// upward, x to the left; the plane's half height is tan 22.5 degrees. The
// overlay is laid out for windows of 4:3 or wider: a narrower window shows
// the plane 4:3 wide and taller than that.
constexpr float kViewHalfHeight = 0.41421357f;
constexpr float kOverlayNarrowestAspect = 4.0f / 3.0f;

// A rectangle showing the used area of a slot: texture column 0 at x2, the
// used width at x1; memory row 0 at y1, the used height at y2.
struct ScreenWindow {
    float x1, x2, y1, y2;
    int32_t slot;
    float alpha;
    ScreenWindow* next;
};

// A clickable rectangle with two faces; flipAngle turns it about its
// horizontal centre line, showing the highlighted face from 90 to 270.
struct ScreenButton {
    float x1, x2;
    float centreY;
    float halfHeight;
    int32_t pixelX1, pixelX2;
    int32_t pixelY1, pixelY2;
    int32_t normalSlot;
    int32_t highlightSlot;
    int32_t flipAngle;
    int32_t commandId;
    ScreenButton* next;
};

struct ScreenLists {
    ScreenWindow* screenWindows = nullptr;   // drawn from the head, each over the ones before
    ScreenButton* screenButtons = nullptr;
};
extern ScreenLists screenLists;

// ---- Sound samples and music ----

constexpr int32_t kSampleSlotCount = 500;
constexpr int32_t kDelayedSoundCount = 200;
constexpr std::size_t kSampleSlotNameSize = 80;

struct SampleSlot {
    char name[kSampleSlotNameSize];
    uint32_t handle;    // the audio library's sample; 0 while the slot is free
    uint32_t channel;   // the slot's last play at a position; 0 when it failed
};

struct DelayedSound {
    int32_t slot;   // -1 while the entry is free
    int32_t due;    // frame clock (ms) from which it plays
    float x, y, z;
};

struct SoundState {
    SampleSlot samples[kSampleSlotCount] = {};
    DelayedSound delayed[kDelayedSoundCount] = {};
    uint32_t musicStream = 0;   // the title playing as a stream, or
    uint32_t musicModule = 0;   // as module music; at most one of them
};
extern SoundState soundState;
