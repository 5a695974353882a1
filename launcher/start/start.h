#pragma once
// The start of the program Gorvantide3D: the calls of every subsystem
// installed.

// Everything the program needs: Qt's message boxes and dialogs, the play
// calls, the GL render calls and the game window's table.
void installGameServices();
