#pragma once
// The start of the program Gorvantide3D: the calls of every subsystem
// installed, and the local game it starts until the launcher's window does.

#include <cstdint>

// The calls that need no window: the render and sound calls of a headless
// run, hex selection, the data files' texts and models, the launcher's seats
// and zones, the status bar option and the save dialog.
void installPlayCalls();
// Everything the program needs: Qt's message boxes and dialogs, the play
// calls, the GL render calls and the game window's table.
void installGameServices();
// What the program reads before it shows anything: the log opened, the
// generator seeded and the first shared seed drawn, the archives and the unit
// database scanned, and the texts of the chosen language, without which no
// button has a label: a missing or damaged text table ends the program with
// the reader's reason.
void loadStartData();
// Readies a new local game on a map of the maps folder: its header read,
// every player it defines seated here as a person, the start settings of a
// first run (windowed, sound off, weapon fire shown), the game file composed
// with the map's own units. False, with a message box, when the map cannot be
// read or composed.
bool prepareLocalGame(const char* mapName);
