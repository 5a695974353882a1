#pragma once
// Services of the game loop.

#include <cstdint>
#include <string>

#include "platform/window_messages.h"
#include "rules/command_ids.h"

struct UnitRecord;
struct ObjectPart;
struct HexMesh;
struct MinefieldRecord;
struct BuildingRecord;
struct SceneryObject;

// ---- What the program fills: GL, window and event work ----

// Empty entries are the null renderer: nothing is drawn, nothing is hit, no
// event arrives; the game runs headless with the same draws of the
// generator as in its window. Frames and loading screens are drawn through
// the renderer's own presentation hooks.
struct GameWindowCalls {
    // Opens the game window with its context; false when it cannot.
    bool (*createWindow)() = nullptr;
    // Hides the window and restores the desktop; and deletes window and context.
    void (*destroyDisplay)() = nullptr;
    void (*releaseWindow)() = nullptr;
    // The perspective of the game window (45 degrees, near 0.5, far 60.5).
    void (*setProjection)() = nullptr;
    void (*uploadAllTextures)() = nullptr;
    void (*initMultitexture)() = nullptr;
    void (*renderTitleScreen)() = nullptr;
    void (*blankScreen)() = nullptr;
    void (*relightAllObjects)() = nullptr;
    void (*buildHexShadows)() = nullptr;
    // Deletes the GL names of the window texture slots.
    void (*deleteTextureNames)() = nullptr;
    void (*setFog)(float start, float end) = nullptr;
    // One depth value of the last frame at a window pixel (row 0 at the
    // bottom); 1.0 where nothing was drawn.
    float (*readDepth)(int32_t x, int32_t y) = nullptr;
    // Hands every waiting window event to gameWndProc.
    void (*pumpEvents)() = nullptr;
    // The window hidden with the cursor shown (a dialog), or shown again.
    void (*showWindow)(bool shown) = nullptr;
    // The system cursor put at a screen position.
    void (*setCursorPos)(int32_t x, int32_t y) = nullptr;
};
extern GameWindowCalls gameWindowCalls;

// ---- Calls up to subsystems built above the game loop ----

// Empty entries do nothing: a game on one machine sends nothing, and no seat
// is played by the computer until its player is there.
struct GameLoopUpCalls {
    // The computer player's turn parts.
    void (*moveComp)() = nullptr;
    void (*fireComp)() = nullptr;
    void (*endCompPhase)() = nullptr;
    // In-game messages to the other machines.
    void (*sendUnitMove)(int32_t unused) = nullptr;
    void (*sendAmmoDump)(int32_t unitId, int32_t player, int32_t location, int32_t slot) = nullptr;
    void (*sendResupply)(int32_t player) = nullptr;
    void (*sendPositions)(int32_t player) = nullptr;
    void (*sendTorsoTwist)() = nullptr;
    void (*sendMoved)(int32_t unitId) = nullptr;
    void (*sendMineExplosion)(const MinefieldRecord* minefield) = nullptr;
    void (*sendWeaponData)() = nullptr;
    void (*sendRoundEnd)() = nullptr;
    void (*sendChat)(const char* text) = nullptr;
    // The launcher's save dialog: true with the chosen path.
    bool (*SaveDialog1)(std::string& path) = nullptr;
    // The salvage dialog after a game with a winner.
    void (*TsalvageDlg)() = nullptr;
    // Called once per main-loop and briefing step (tests script the player
    // with it).
    void (*scriptStep)() = nullptr;
};
extern GameLoopUpCalls gameLoopUpCalls;

// ---- Game run ----

// The window procedure of the game window.
int32_t gameWndProc(WindowMessage message, int32_t wParam, int32_t lParam);

// Plays one whole game from the composed or chosen game file; 0 when over.
int32_t runGame();
void initBriefing();
bool loadBriefing(const char* path);
void startMap();
void collectPlayerOrder();
void setProjection();
void menuFrame();
void showEndScreen();
void freeAll();
void freeAllUnits();

// One main-loop step and the per-frame update it runs.
void MainLoop();
void gameFrame(float frameTime);

// ---- Commands ----

void doCommand(int32_t id);
// The bottom bar (100 to 104) and the game menu (120 to 123).
void gameMenuCommand(int32_t id);
void confirmMovement(uint8_t ram, uint8_t jump);
bool startMovement(UnitRecord* unit);
// A recorded move played at once, here or as a peer's: a booster fall that
// destroys the unit ends the walk before it starts.
void playMoveAtOnce(UnitRecord* unit);
void openGameMenu();
void showHelpWindow(int32_t n);
void showHelpText(int32_t slot, int32_t& y, int32_t n, bool placeholder);
void drawMiniMap();
void putMiniMapPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
void saveFromDialog(bool clearInfoSlots);

// ---- Selection and attack menu ----

void selectHex(int32_t x, int32_t y, HexMesh* mesh);
bool showUnitButtons(UnitRecord* unit);
bool hasDumpableAmmo(const UnitRecord* unit);
void nextUnitOnHex();
bool buildAttackMenu(UnitRecord* unit, int32_t x, int32_t y, bool show);
void applyAttackChoice(int32_t kind, int32_t second);
void drawChoiceMenu(const char* title);
void addAttackMenuButtons(bool okOnly);
void resetAttackMenuButtons();
// Slots 0 and 1 repainted with their inset background.
void clearInfoSlots();

// ---- Keys and mouse ----

void gameKey(int32_t key);
void gameMouse();
void introMouse();
void pickHexAtCursor(int32_t x, int32_t y);
void pickTargetAtCursor(int32_t x, int32_t y);
// The hex as the target the acting unit would attack (or, in deployment,
// where it is put); no mesh means it is looked up.
void previewTarget(int32_t column, int32_t row, HexMesh* mesh);
// Whether the seat is a human playing at this machine.
bool isLocalHuman(int32_t player);

// ---- Per-frame parts ----

void stepResolution();
void stepMoveReplay();
void stepWalk();
void stepJump();
void stepSequence();
void stepCamera();
void animateButtons(bool inGame, float frameTime);

// One frame's step of the effects and the precipitation: puffs, fire and
// hex smoke, projectiles, beams, explosions and missiles move, age and go;
// flakes drift and are recycled around the eye; due shots become effects.
// now is the frame clock and frameTime the milliseconds since the last frame.
void stepEffects(int32_t now, float frameTime);

// ---- Camera ----

// Manual moves of the viewing player's camera; each cancels a flight and
// keeps the eye above the ground: a turn about the vertical through the
// target, a tilt (never to a vertical view), a zoom (the eye 2 to 40 from the
// target), pans along and across the view (the target at most 5 hexes off
// the map).
void orbitCamera(float degrees);
void tiltCamera(float degrees);
void zoomCamera(float distance);
void panCameraForward(float distance);
void panCameraSideways(float distance);
// Flights of the viewing player's camera: to a unit, to show an attack from
// hex A to hex B, or between two units.
void focusCameraOnUnit(const UnitRecord& unit);
void flyCameraToShot(int32_t ax, int32_t ay, int32_t aLevel, int32_t bx, int32_t by);
void flyCameraToUnits(const UnitRecord& a, const UnitRecord& b);
// A frame of the flight: both points speed up to half-way and slow down
// after, at most 10 units a second.
void stepCameraFlight(float frameTime);
// Every player's camera above the middle of the map, the view given to the
// first human player sitting here.
void initPlayerCameras();
// The mini-map's camera marker put where the camera looks.
void moveMiniMapMarker();

// ---- Chat ----

// Slot 15: the chat line being typed with its cursor, sent to its texture.
void drawChatLine();
// Edit the chat line: a character inserted (only while it holds fewer than
// 49) or the one at the position deleted.
void insertChatChar(int32_t position, char character);
void deleteChatChar(int32_t position);
// A sent or received chat text into the ten-line history, wrapped into as
// many lines as it needs, and slot 979 repainted.
void addChatHistory(const char* text);

// ---- Info windows ----

// Slots 0 and 1 for the selected unit: name, picture, pilot and values, then
// its damage and equipment; another player's unit shows less.
void drawUnitInfo(const UnitRecord& unit);
// Slots 0 and 1 for a hex: level, terrain, its building and a minefield the
// viewing player knows.
void drawHexInfo(int32_t x, int32_t y);
// A unit's damage from 0 (none) to 7.
int32_t getDamageLevel(const UnitRecord& unit);
