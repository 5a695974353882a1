#pragma once
// A map as its source file in content/maps describes it: the readable form
// the maps stage parses and the map writer turns into maps\NAME.map.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rules/rules_calls.h"
#include "rules/rules_state.h"

struct MapTerrainKey {
    std::string texture;  // a kind-2 texture of DATA\Textures.dat
    int32_t terrain = 0;  // the terrain word: kind and flag bits
    int32_t level = 0;    // ground level; the file stores level + 6
};

struct MapUnit {
    int32_t id = 0;
    std::string design;  // as DATA\UNITS.DAT spells it
    int32_t owner = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t facing = 0;
    std::string pilot;        // empty: the loader's default pilot
    int32_t piloting = 3;
    int32_t gunnery = 4;
    int32_t startZone = -1;   // -1: placed; kPickStartZone: the loader picks
    std::vector<GoalRecord> arrival;  // a reinforcement's arrival conditions
};

struct MapBuilding {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    std::string model;
    int32_t height = 2;
    int32_t cf = 50;
    int32_t rotation = 0;
};

struct MapScenery {
    std::string model;
    float x = 0;  // world position
    float y = 0;
    float z = 0;
    float rotation = 0;
    int32_t flags = 0;
};

struct MapMinefield {
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 0;
    int32_t setting = 0;
    int32_t owner = 0;
    int32_t density = 0;
    std::array<bool, 4> known{};
};

struct MapSound {
    int32_t x = 0;
    int32_t y = 0;
    std::string sample;
    int32_t minInterval = 0;
    int32_t maxInterval = 0;
};

// One scripted-sequence event: the integer fields time, kind, a to g, the
// floats f0 to f12 and the name, as the 248-byte record holds them.
struct MapEvent {
    int32_t time = 0;
    int32_t kind = 0;
    std::array<int32_t, 7> ints{};
    std::array<float, 13> floats{};
    std::string name;
};

struct MapSource {
    std::string title;
    std::array<std::vector<std::string>, 3> briefing;  // intro, comment, mission goals
    std::array<bool, 4> players{};
    std::array<std::array<bool, 4>, 4> enemies{};
    std::array<std::vector<GoalRecord>, 4> goals;
    int32_t width = 0;
    int32_t height = 0;
    std::map<char, MapTerrainKey> keys;
    std::vector<std::string> rows;  // height rows of width key characters
    std::vector<std::string> treeModels;
    std::array<std::array<int32_t, 3>, 4> limits;  // tonnage, units, battle value
    std::array<std::vector<StartZone>, 4> zones;
    std::vector<MapUnit> units;
    std::vector<MapBuilding> buildings;
    std::vector<MapScenery> scenery;  // placed ones; the trees of woods hexes come on top
    int32_t weather = 0;
    int32_t wind = 0;
    std::vector<MapSound> sounds;
    std::vector<MapMinefield> minefields;
    std::vector<MapEvent> events;
};

// Reads a map source; false with the file, line and reason in error.
bool parseMapSource(const std::filesystem::path& file, MapSource& map, std::string& error);

// The trees of the woods hexes followed by the placed scenery, every
// position in world units. Clearing takes one tree from light woods, which
// become rough, and two from heavy woods, which become light: so light woods
// carry one tree and heavy woods three, and a cleared hex looks like one
// that was cleared from the start.
std::vector<MapScenery> mapScenery(const MapSource& map);

// Writes the map file: the game-file layout of a map, without the saved-game
// section, packed with a fixed lead-in seed so that every build gives the
// same bytes. False with the reason in error.
bool writeMapFile(const MapSource& map, const std::filesystem::path& file, std::string& error);
