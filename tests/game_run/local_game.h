#pragma once
// A local game readied without the launcher's windows, for the whole-game
// tests and the benchmarks: what the launcher reads at its start, and a new
// game on a map with the seats the launcher would preselect.

// The log opened, the generator seeded and the first shared seed drawn, the
// archives and the unit database scanned, and the texts of the chosen
// language; a missing or damaged text table ends the program with the
// reader's reason.
void loadStartData();
// A new game on a map of the maps folder: its header read, the seats the
// launcher preselects played here, the settings of a first start (windowed,
// sound off, weapon fire shown), the game file composed with the map's own
// units. False, with a message box, when the map cannot be read or composed.
bool prepareLocalGame(const char* mapName);
