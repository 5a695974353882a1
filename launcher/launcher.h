#pragma once
// Services of the launcher that need no window: reading the header of a map,
// saved game or turn file, and walking over the sections it does not need.

#include <cstdint>
#include <string>

// Reads the header of the file at the path (relative to the working folder)
// into the game's state: title and briefing, the players the file defines,
// enemy rows, map size and terrain, limits, start zones; for saved games and
// turn files (".sav", ".vzm") names, passwords and the acting player. Walks
// the rest to prove the file complete. False when the file cannot be read,
// is cut short or holds impossible values, with why when asked.
bool loadMapData(const char* path, std::string* why = nullptr);
// The same over an open packed buffer positioned at the title line.
bool readMapHeader(int32_t handle, bool savedGame);

// Walkers over sections of a game file; true when the whole section could
// be skipped.
bool skipGoalList(int32_t handle);
bool skipUnitList(int32_t handle);
bool skipObjectSections(int32_t handle);
bool skipMineList(int32_t handle);
bool skipGameStateSection(int32_t handle);

// Composes the game file of a new game into gameFileBuffer from the selected
// map and the players' chosen units; false (the buffer released) when the
// map cannot be read, an edited copy is missing or a player's zones cannot
// take his units.
bool setupMap();
// Whether a hex may take one of the player's new units.
bool isInStartArea(int32_t player, int32_t x, int32_t y);

// The save-file dialog on the maps folder for ".sav" files: true with the
// chosen path.
bool SaveDialog1(std::string& path);
