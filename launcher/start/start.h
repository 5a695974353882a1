#pragma once
// The start of the program Gorvantide3D: the calls of every subsystem
// installed.

#include <cstdint>

// The calls that need no window: the render and sound calls of a headless
// run, hex selection, the data files' texts and models, the launcher's seats
// and zones, the status bar option and the save dialog.
void installPlayCalls();
// Everything the program needs: Qt's message boxes and dialogs, the play
// calls, the GL render calls and the game window's table.
void installGameServices();
