#pragma once
// Services of the 3D presentation that other subsystems call. What is here
// needs no GL: the terrain's heights and meshes, the scenery's draw lists and
// the part trees of 3D objects, which headless runs use as they are.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/vector_math.h"

struct HexMesh;
struct ObjectPart;
struct ObjectPayload;
struct ObjectPartRecord;
struct UnitRecord;
struct TexturePayload;
struct WindowTextur;
struct ShadowItem;
struct BuildingRecord;
struct ScreenWindow;
struct ScreenButton;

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

// ---- Baked shadows: the cache and the registrations ----

// Empties the cache and every hex's registrations and final shadow; the
// next shadow slot is 919 again.
void freeShadowCache();
// The hex at position 0 to 7 from hex (x, y), away from the light, and the
// world offset of that position.
void shadowPositionHex(int32_t x, int32_t y, int32_t position, int32_t& nx, int32_t& ny);
void shadowPositionOffset(int32_t position, float& dx, float& dy);
// The scenery of a hex's bucket, then the building, relative to the hex
// centre at ground height.
std::vector<ShadowItem> shadowItemsOfHex(int32_t x, int32_t y, const BuildingRecord* building);
// The cache entry baked for the same objects (same count, each object on an
// item of its own, within 0.1), or -1.
int32_t findHexShadowEntry(const std::vector<ShadowItem>& items);
// The shadows registered on a hex, and the combined entry baked for the same
// pairs, or -1.
int32_t registeredShadowCount(int32_t x, int32_t y);
int32_t findNeighbourShadowEntry(int32_t x, int32_t y);
// Registers the entry on hex (x, y) at the position when its texture shows
// shadow where the hex lies in it; a hex keeps at most eight.
void projectShadowOntoHex(int32_t x, int32_t y, int32_t entry, int32_t position);
// The same on the eight hexes the entry's shadow can fall on, on the map.
void registerHexShadow(int32_t x, int32_t y, int32_t entry);

// ---- Scenery draw lists ----

// Empties and refills the hex buckets, the always-drawn bucket and, with
// sorted, the list drawn far to near.
void rebuildSceneryBuckets(uint8_t sorted);
// Orders that list by the viewing player's camera distance, farthest first.
void sortSceneryByDistance();

// ---- Part trees of 3D objects ----

// The tree of a read object payload, its root the first part (whose parent
// must be "welt"); parts that link to no parent are dropped. materialSlots
// holds the texture slot of each material index. durations (7 ms values) are
// only raised or set; partBuilt hears of each part as it is converted. None
// on failure, with the message in errorText.
ObjectPart* buildObjectTree(const ObjectPayload& payload, const char* objectName, const char* archivePath,
                            const std::vector<int32_t>& materialSlots, int32_t durations[7], char* errorText,
                            int32_t errorTextSize,
                            const std::function<void(const ObjectPartRecord&)>& partBuilt = {});
// Loads an object of DATA\Objects.dat by kind and name with its textures
// (those of player colour 0 to 3 where it has variants), showing progress
// from progressFrom to progressTo on the loading screen unless progressFrom
// is at or below -0.9. None on failure, with the message in errorText.
ObjectPart* loadObject(const char* name, char* errorText, int32_t errorTextSize, int32_t playerColour,
                       int32_t objectKind, int32_t textureKind, int32_t durations[7], float progressFrom,
                       float progressTo);
// Frees a part and its whole subtree.
void freeObject(ObjectPart* part);
// Removes the first part of that name (without regard to case) below the
// root, depth first, with its subtree; true when one was removed.
bool deleteObjectPart(ObjectPart* tree, const char* name);
// Depth first from the tree's root: the first part named `from` (without
// regard to case) is renamed `to`; true when one was found.
bool renameObjectPart(ObjectPart* tree, const char* from, const char* to);
// The first part named "KeulePos" becomes "Keule" with a copy of the mesh of
// club model 0 to 2; true when one was found.
bool attachClubModel(ObjectPart* tree, int32_t club);

// ---- The view of a frame ----

// The game mode with one overlay offset (1600, 800, 400 or 200) taken off.
int32_t baseMode(int32_t gameMode);
// The angle in degrees of the pulsing and turning markers.
int32_t pulseAngle(int32_t lastStepClock);
struct ViewAngles {
    Vec3 direction;   // unit vector from the eye toward the target
    float yaw;        // degrees about z
    float tilt;       // degrees about x, 90 looking level
};
ViewAngles viewAngles(const float eye[3], const float target[3]);
// Fills visibleWindow with the hexes whose meshes lie near the eye or in the
// cone it looks along, within the view distance; and tests a hex against it.
void computeVisibleWindow(const float eye[3], const Vec3& direction);
bool inVisibleWindow(int32_t column, int32_t row);

// ---- Animation in the scene ----

// The keyframe (0 to 119, 33 ms each) of an animation started at start; 0
// while the start is still ahead of the clock.
int32_t animationFrame(int32_t frameClock, int32_t start);
// A unit's drawn x, y, z and heading: its start moved toward its target by
// the elapsed part of the animation's duration, beyond the target once the
// duration has passed; at the target when the duration is 0, at the start
// while the animation has not begun. Returns the keyframe.
int32_t unitPose(const UnitRecord& unit, int32_t frameClock, float pose[4]);

// ---- Model lighting ----

// The model light (1/sqrt 3 on each axis) turned into the frame of a model
// with a heading in degrees.
Vec3 modelLight(int32_t angle);
// Face shades from -0.2 (facing away) to 1.6 (facing the light), then the
// corner brightness: the mean over a smoothing entry clamped to 0 to 1.
void shadeTriangles(ObjectPart& part, float lightX, float lightY, float lightZ);
void smoothShading(ObjectPart& part);
// Both for a part and its whole subtree.
void lightObjectTree(ObjectPart& part, const Vec3& light);

// ---- Effect textures ----

// Reads the texture entry of DATA\Textures.dat with this kind and name; why
// it cannot, when asked.
bool readTextureEntry(const char* name, int32_t kind, TexturePayload& texture, std::string* why = nullptr);
// Its pixels as a slot holds them: RGBA, the picture's bottom row first,
// pure black transparent.
std::vector<uint8_t> slotPixels(const TexturePayload& texture);
// Puts a picture into a slot as wide and high as it is used, to be uploaded
// when next drawn.
void storePicture(WindowTextur& slot, std::vector<uint8_t> pixels, int32_t width, int32_t height);
// The slot of a texture of DATA\Textures.dat, loaded into the next effect
// slot the first time a game asks for it; -1 when it cannot be loaded or the
// effect slots would reach the baked shadows.
int32_t loadEffectTexture(const char* name, int32_t kind);
// The same for the textures every game loads first, whose slots are fixed: a
// texture that cannot be loaded keeps its slot, empty.
int32_t loadFixedEffectTexture(const char* name, int32_t kind);
// The twelve effect textures every game loads first, into slots 100 to 111
// ("CHROMIC2" to "explosion"); a missing one keeps its slot, empty, and is
// logged.
void loadFixedEffectTextures();

// ---- Screen windows and buttons ----

// The half width and half height of the view plane the overlay is drawn on,
// for the window's size.
void overlayHalfExtents(float& halfWidth, float& halfHeight);
// Window pixels of a view-plane point and back, for the window's size.
void viewToPixel(float x, float y, int32_t& px, int32_t& py);
void pixelToView(int32_t px, int32_t py, float& x, float& y);
// Windows: a new one at the head or at the end (alpha 1); the head or the
// last removed; all removed.
ScreenWindow* pushScreenWindow(float x1, float y1, float x2, float y2, int slot);
ScreenWindow* appendScreenWindow(float x1, float y1, float x2, float y2, int slot);
void popScreenWindow();
void removeLastScreenWindow();
void clearScreenWindows();
// Buttons: the rectangle left, top, right, bottom with its pixel rectangle
// stored, at the head; the first of an id found or removed; all removed.
void addScreenButton(float x1, float y1, float x2, float y2, int normalSlot, int highlightSlot, int commandId);
bool findScreenButton(int commandId);
void removeScreenButton(int commandId);
void deleteAllButtons();
// The face a button shows at its flip angle.
int32_t buttonFace(const ScreenButton& button);

// ---- Loading screen ----

// Rewrites the alpha of loading picture slot 998 or 999 for a progress from
// 0 to 1 (clamped): opaque from the left, a soft edge, transparent beyond.
void setLoadingRamp(float progress, int32_t slot);

// ---- Pictures of the texture archive ----

// A picture as width x height pixels, bottom row first, RGB or with alpha
// 255; empty, and why when asked, when it cannot be loaded.
std::vector<uint8_t> loadPicture(const char* name, int32_t kind, int32_t& width, int32_t& height, bool withAlpha,
                                 std::string* why = nullptr);
// A picture into a fixed slot, pure black transparent; false when it cannot
// be loaded.
bool loadPictureSlot(const char* name, int32_t kind, int32_t slot);
// Cuts font 0 to 4 from its picture; false, and why when asked, when the
// picture cannot be loaded or holds no cell.
bool makeFont(const char* name, int32_t font, std::string* why = nullptr);
// The five fonts of the game; a font that cannot be made ends the program.
void loadFonts();
// A unit picture copied upright into a buffer painted top row first; false
// (the buffer unchanged) when it cannot be loaded.
bool blitArchivePicture(const char* name, int32_t x, int32_t y, uint8_t* buffer, int32_t bufferWidth,
                        int32_t bufferHeight);

// ---- Status, report and wait windows ----

// What the panels and the game run need of the GL half: an upload at once, a
// whole frame, and a loading frame (the first loading picture, with second
// also the second; a caption or none). Empty: the slot stays dirty and is
// uploaded when drawn; no frame.
struct PresentationHooks {
    void (*uploadNow)(int32_t slot);
    void (*drawFrame)();
    void (*loadingScreen)(float progress, const char* caption, uint8_t second);
};
extern PresentationHooks presentationHooks;
// Turns all rows of a slot upside down, also those past its used height, and
// uploads it at once.
void flipAndUploadTexture(int32_t slot);

// The bottom bar of game buttons (menu, minimap, next unit; ending the turn
// and calling reinforcements when the acting player sits here).
void buildGameButtons();
// The acting player has a waiting unit that arrives only when called.
bool hasCallableReinforcement();
// Shows the current page of a status text (byte 0 a marker, then a title
// line and paragraphs) in slot 2 and leaves the rest in the text; adds 200
// to GameMode. Nothing for a text of markers only.
void showStatusWindow(char* text);
// The shot explanation in slot 2, hung at the cursor; empties it.
void showShotInfoWindow();
// Copies from the position up to a line feed or the end (cut to the line's
// size) and leaves the position there.
void copyTextLine(const char* text, char* line, std::size_t lineSize, std::size_t& position);
// Slot 14: the box that says the game waits for the other machines.
void showWaitBox();
// The bar of one location: structure left and lost, armour left and lost.
void drawDamageBar(float scale, int32_t x, int32_t y1, int32_t y2, const UnitRecord& unit, int32_t structure,
                   int32_t armour, int32_t slot);
// Every unit of the four lists in slots 0 and 1 and the log, then a frame.
void showUnitDebugList();
// Called once a frame; does nothing.
void idleHook();

// ---- Unit status sheet ----

// The record sheet of a mech or vehicle in the overlay; GameMode + 800, the
// panel open, the bottom bar removed. Other kinds show nothing.
void showUnitStatus(UnitRecord* unit);
// The line of one critical slot of a mech: the catalogue's item name, shots
// left in one column, an engine's hits; marked when it differs from the
// catalogue or is destroyed.
std::string criticalSlotLine(int32_t item, int32_t state, int32_t catalogueItem, bool& marked);
// One mech location: its 12 (or 6) slots against the catalogue design, its
// damage bars and its structure and armour.
void drawLocationPanel(int32_t slot, const UnitRecord& unit, const UnitRecord& catalogue, int32_t location,
                       bool twelve);

// ---- Sound samples and 3D sound ----

// Loads a sample of the sound archive into a slot (volume 100, a 3D one
// full up to 2 units and silent from 20); false with a line in error (200
// bytes) when it cannot.
bool loadSample(const char* name, char* error, int32_t slot, bool loop, bool placed, int32_t plays);
// The slot that holds the sample (names without regard to case), else the
// first free slot it is loaded into; -1 with a line in error.
int32_t getSample(const char* name, char* error, bool loop, bool placed, int32_t plays);
// Plays a slot at a world position; the channel, 0 while sound is off, for a
// slot outside 0 to 499 or when the play fails.
uint32_t playSample3D(int32_t slot, float x, float y, float z);
// Stops every play of a slot's sample.
void stopSample(int32_t slot);
// Plays the sample of a slot without a position (the click, the applause);
// nothing while sound is off.
void playSampleFlat(int32_t slot);
// A play at a frame clock to come; dropped when 200 wait.
void queueDelayedSound(int32_t slot, int32_t due, float x, float y, float z);
// Once a frame: the due delayed and ambient sounds.
void updateSounds(int32_t now);
// The listener at the viewing player's camera.
void updateListener();
// The engine sound or the footsteps of a unit that begins a move animation.
void unitMoveSound(UnitRecord* unit);
// Slots 0 to 38 from the static table; a missing sample ends the program.
void loadStaticSounds();
// The map's ambient sounds loaded and started.
void initStaticSounds();
// The samples of the scripted sequence, their slots into its records.
void loadDemoSounds();
// The sound entries of the rules' call tables.
void installSoundCalls();

// Everything of the presentation that does not depend on the map, once per
// game run: fonts, fixed pictures, effect textures, panel backgrounds, the
// archives' directories, static sounds and the fixed models.
void initGame();

// ---- Weapon choice panel ----

// Opens the panel of the attack options: list, card, class picture, heat
// scale and the declare and cancel buttons.
void openWeaponChoice();
// One card per option (at most 20) in slots 930 on.
void setWaffenWahlTexturen();
// Repaints title, list and heat scale and points the picture and card
// windows at the option under the cursor; or only the pointing.
void malWaffenWahlAll();
void malWaffenWahlTeil();
// The weapon class picture of an item: slots 950 to 966.
int32_t weaponPictureSlot(int32_t item);

// ---- Weapon fire effects ----

// The shots of a unit's declaration block 0 or 1 and its firing animation.
void startFiringAnimation(UnitRecord* unit, int32_t block);
// One waiting shot from the best firing point for the weapon and location.
void addShotFromFiringPoint(UnitRecord* unit, int32_t item, int32_t location, const float target[3]);
void clearFiringPointUse(ObjectPart* root);
// A shot whose moment came: its beam, projectiles, missiles or flame, and
// its report queued at the muzzle.
void spawnWeaponFireEffect(int32_t item, float fromX, float fromY, float fromZ, float toX, float toY, float toZ);

// ---- Sound start-up and music ----

// What the launcher gives the sound: the label that shows the music title
// (empty: none), and a device that renders only when asked (tests).
struct SoundHooks {
    void (*showMusicTitle)(const char* path) = nullptr;
    bool loopbackDevice = false;
};
extern SoundHooks soundHooks;
// Starts the audio library and empties the sample tables; false (after a
// message box) when it cannot.
bool initSound();
// Plays a music title as a stream or module music, the next one chosen when
// it ends; false (after a message box) when it cannot be played.
bool LoadMusi(const char* path);
// The end of a title, heard on the audio layer's thread.
void musicEnded();
// Fades the music out and frees every sample.
void freeMusi();
// Stops the title playing: its stream, else its module.
void stopMusicChannel();
// Releases the audio library.
void closeSound();

// ---- The render calls of the rules ----

// Fills the entries of renderCalls that need no GL: headless games, tests
// and the windowed game alike.
void installHeadlessRenderCalls();

// ---- Terrain textures ----

// The even terrain index of a 64 x 64 ground picture, loaded once per game
// with its bordered copy at index + 1; -1 when it cannot be loaded or the
// 500 pairs are taken.
int32_t loadTerrainTexture(const char* name);
// The texture of a hex of terrain index base whose neighbours (direction
// order, -1 off the map) with lower indexes bleed across the shared edges,
// baked once per combination; -1 when it cannot be made.
int32_t makeTransitionTexture(int32_t base, const int32_t neighbours[6]);
// Darkens the pixel in column x, picture row y from the top (RGBA, bottom
// row first in memory), and the hex outline of pair member index + 1.
void darkenHexBorder(uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height);
void makeBorderedTerrainCopy(int32_t index);
// The terrain index of a neighbour hex, -1 off the map; and the test of a
// hex's neighbours on the map that decides whether it needs a transition.
int32_t neighbourTexture(int32_t x, int32_t y, int32_t direction);
bool noLowerNeighbour(int32_t x, int32_t y);
// Gives every hex with a lower neighbour that allows it its transition.
void makeAllTransitions();
// How many pairs are loaded, and the name or key behind an even index (""
// for none).
int32_t terrainTextureCount();
const char* terrainTextureName(int32_t textureValue);
