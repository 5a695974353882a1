#pragma once
// The rules call services of subsystems that sit above them (render, sound,
// game loop, network, computer player, launcher, data files). Each such
// subsystem gets one table of functions here; the game fills the tables at
// start-up and tests fill them with recording fakes. An empty entry is skipped.

#include <cstdint>

struct ObjectPart;
struct UnitRecord;
struct HexMesh;
struct ScreenWindow;

struct RenderCalls {
    // Frees a 3D object's part tree (its display lists stay with the context).
    void (*freeObject)(ObjectPart* part);

    // Overlay painters over texture slots. The noise painters draw from the
    // shared generator, so their draws belong to the dice sequence.
    int (*fillTextureNoise)(int slot, int n);
    void (*fillTextureNoiseRect)(int slot, int x1, int y1, int x2, int y2, int n);
    void (*setTextureUsedSize)(int slot, int usedWidth, int usedHeight);
    void (*drawTextureFrame)(int slot);
    int (*drawTextureText)(const char* text, int x, int y, int font, int slot);
    // The width in pixels a line takes in a font. Empty: every line fits.
    int32_t (*textWidth)(const char* text, int32_t font);
    ScreenWindow* (*pushScreenWindow)(float x1, float y1, float x2, float y2, int slot);
    void (*deleteAllButtons)();

    // Recompiles the unit's model lighting for its facing.
    void (*relightUnitInPlace)(UnitRecord* unit);
    // Lights a freshly loaded unit model for its facing, making the display
    // lists its parts do not have yet.
    void (*relightUnit)(UnitRecord* unit);
    // Removes the first part of that name (without regard to case) below the
    // root, with its subtree; true when one was removed.
    bool (*deleteObjectPart)(ObjectPart* tree, const char* name);
    // Frees the drawn hex meshes; visibility builds them again.
    void (*freeAllHexes)();
    // Height of the ground or the water surface of a hex (0 without an entry).
    float (*surfaceHeight)(int32_t x, int32_t y);
    // Marks a hex on the drawn hex meshes (a line of sight being shown).
    void (*markHexMesh)(int32_t x, int32_t y);
    // Screen buttons: a view rectangle (left, top, right, bottom), the normal
    // and highlighted texture slots and the command id a click gives.
    void (*addScreenButton)(float x1, float y1, float x2, float y2, int normalSlot, int highlightSlot,
                            int commandId);
    // Removes the first button with this id; nothing when there is none.
    void (*removeScreenButton)(int commandId);
    // Terrain textures of hexes whose ground changes during play: the even
    // terrain index of a named texture, and the transition texture of a base
    // index and its six neighbours' indexes in direction order (-1 off the
    // map); both -1 on failure. Empty: -1, the hex keeps the texture it had.
    int32_t (*loadTerrainTexture)(const char* name);
    int32_t (*makeTransitionTexture)(int32_t base, const int32_t neighbours[6]);
    // Loads a 3D object of the object archive: the root part, or none with
    // the failure message in errorText (a buffer of errorTextSize bytes).
    // objectKind 0 unit, 1 building, 2 scenery; textureKind 0 unit textures,
    // 1 object textures; durations (7 ms values) are only raised or set.
    // Empty: no object, no message.
    ObjectPart* (*loadObject)(const char* name, char* errorText, int32_t errorTextSize, int32_t playerColour,
                              int32_t objectKind, int32_t textureKind, int32_t durations[7], float progressFrom,
                              float progressTo);
    // Lights a model for a heading in degrees, with new display lists when set.
    void (*relightModel)(ObjectPart* model, float angle, uint8_t newLists);
    // Refills the scenery draw lists from sceneryObjects; with sorted set the
    // objects with flag 4 or a seen unit go to the distance-sorted list.
    // Empty: the lists stay as the map objects left them.
    void (*rebuildSceneryBuckets)(uint8_t sorted);

    // Drawn terrain after a visibility pass: the mesh of one hex (seen or
    // not), then the shading smoothed over all new meshes. Both draw from the
    // shared generator. Empty: no meshes are built.
    void (*buildHexMesh)(int32_t x, int32_t y, uint8_t seen);
    void (*smoothHexShading)();
    // Orders the distance-sorted scenery from far to near for the viewing
    // player's camera. Empty: the list stays in its order.
    void (*sortSceneryByDistance)();
    // Removes every screen window. Empty: the windows stay.
    void (*clearScreenWindows)();
    // Noise into a run of slots, keeping their alpha, and their used size.
    void (*fillTextureNoiseRange)(int firstSlot, int lastSlot, int n, int usedWidth, int usedHeight);
    // Turns the used rows of a slot upside down (a button face).
    void (*flipTextureVertical)(int slot);

    // The loading screen at a progress from 0 to 1 with a line of text.
    // Empty: nothing is shown.
    void (*showLoadingScreen)(float progress, const char* text);
    // The loaded terrain textures: how many there are, and the name behind an
    // even terrain index (empty for none). Empty: none are loaded.
    int32_t (*terrainTextureCount)();
    const char* (*terrainTextureName)(int32_t textureValue);
    // Depth first, children in order: the first part named `from` (without
    // regard to case) is renamed `to`; true when one was found. Empty: false.
    bool (*renameObjectPart)(ObjectPart* tree, const char* from, const char* to);
    // Depth first: the first part named "KeulePos" is renamed "Keule" and
    // takes a copy of the mesh of club model 0 to 2; true when found. Empty: false.
    bool (*attachClubModel)(ObjectPart* tree, int32_t club);
};

struct SoundCalls {
    // Starts the engine sound or queues the footsteps of a unit that begins a
    // move animation. Empty: the unit moves silently.
    void (*unitMoveSound)(UnitRecord* unit);
    // Plays the sample of a slot at a world position; nothing while sound is
    // off. Empty: silence.
    void (*playSample3D)(int32_t slot, float x, float y, float z);
    // Loads the samples named by the scripted-sequence events of type 18 and
    // stores their slots in the events; nothing while sound is off. Empty: none.
    void (*loadDemoSounds)();
};

struct GameLoopCalls {
    // Selects a hex and shows what stands on it; no mesh means it is looked up.
    void (*selectHex)(int32_t column, int32_t row, HexMesh* mesh);
};

struct NetCalls {
    // Reports this machine ready for the phase change; true when all peers
    // are level (an empty entry counts as level).
    bool (*syncPlayers)(int32_t messageId, int32_t answerId, int32_t flag);
    // Host: sends the go-ahead with the recorded phase seeds and empties them.
    void (*sendServerOk)(int32_t messageId);
    // The game is loaded and its start reported: what the others sent
    // meanwhile is handled now.
    void (*gameLoaded)();
    // Writes the e-mail turn files after a player's part ended.
    void (*EMailStuff)(int32_t previousMode);
    // This machine ran its turn start: the others' play of the new turn,
    // held until now, is handled.
    void (*turnStarted)();
};

// One start rectangle of a player, corners inclusive.
struct StartZone {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct LauncherCalls {
    // The name of a player seat. Empty: the player's number, as the game
    // names a seat without a name.
    const char* (*playerName)(int32_t player);
    // Start zone `index` of the player's setup; none when he has no such
    // zone. Empty: none.
    const StartZone* (*startZone)(int32_t player, int32_t index);
};

struct DataFileCalls {
    // Entries of the language text tables; an empty entry gives "".
    const char* (*interfaceText)(int32_t number);
    const char* (*colourName)(int32_t player);
    // Entry of the item and location name table (300 entries).
    const char* (*itemName)(int32_t number);
    // Entry of the button label table (50 entries); an empty entry gives "".
    const char* (*buttonLabel)(int32_t number);
    // Club parts of a unit's 3D object: a broken club turns back into its
    // empty holder, a picked-up one takes club model 0 to 2. Empty: the model
    // stays as it is.
    bool (*renameClubPart)(ObjectPart* part);
    bool (*attachClub)(ObjectPart* part, int32_t club);
    // Unit factory: a new record of the design of that name (compared without
    // regard to case) with its play state reset, made by allocUnitRecord and
    // owned by the caller; none when the design is missing. Empty: none.
    UnitRecord* (*newUnitFromDatabase)(const char* name);
    // Gives the unit its 3D object by model name, the object of another copy
    // of the unit when there is one; false when it cannot be loaded. Empty:
    // false, the unit stays without a model.
    bool (*loadUnitModel)(UnitRecord* unit, const char* modelName, float progressFrom, float progressTo);
};

extern RenderCalls renderCalls;
extern SoundCalls soundCalls;
extern GameLoopCalls gameLoopCalls;
extern NetCalls netCalls;
extern LauncherCalls launcherCalls;
extern DataFileCalls dataFileCalls;
