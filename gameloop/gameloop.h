#pragma once
// Services of the game loop.

#include <cstdint>

struct UnitRecord;

// One frame's step of the effects and the precipitation: puffs, fire and
// hex smoke, projectiles, beams, explosions and missiles move, age and go;
// flakes drift and are recycled around the eye; due shots become effects.
// now is the frame clock and frameTime the milliseconds since the last frame.
void stepEffects(int32_t now, int32_t frameTime);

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
void stepCameraFlight(int32_t frameTime);
// Every player's camera above the middle of the map, the view given to the
// first human player sitting here.
void initPlayerCameras();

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
