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
// Readies a new local game on a map of the maps folder: its header read,
// every player it defines seated here as a person, the start settings of a
// first run (windowed, sound off), the game file composed with the map's own
// units. False, with a message box, when the map cannot be read or composed.
bool prepareLocalGame(const char* mapName);
