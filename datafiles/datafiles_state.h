#pragma once
// The game data files' shared state: archive directories, packed buffers, text tables.

#include <cstddef>
#include <cstdint>

#include "datafiles/datafiles.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

// ---- Archive directories ----

constexpr int32_t kArchiveMaxEntries = 5000;
constexpr std::size_t kArchiveNameSize = 200;  // textures and objects
constexpr std::size_t kSoundNameSize = 80;

// Three parallel arrays and a count; after a successful scan entries 0 to
// count - 1 are sorted by name without regard to case.
struct ArchiveDirectory {
    int32_t count;
    char names[kArchiveMaxEntries][kArchiveNameSize];
    int32_t kinds[kArchiveMaxEntries];
    ArchiveDirectoryRecord records[kArchiveMaxEntries];
};

// Sound entries carry no type byte, so their directory has no kinds.
struct SoundDirectory {
    int32_t count;
    char names[kArchiveMaxEntries][kSoundNameSize];
    ArchiveDirectoryRecord records[kArchiveMaxEntries];
};

struct ArchiveDirectories {
    ArchiveDirectory textureDirectory;
    ArchiveDirectory objectDirectory;
    SoundDirectory soundDirectory;
};
extern ArchiveDirectories archiveDirectories;

// ---- Unit database directory ----

constexpr int32_t kUnitDirectoryMaxEntries = 5000;
constexpr std::size_t kUnitDirectoryNameSize = 200;

// The summary of one design, so that the unit choosers never open the file.
struct UnitIndexRow {
    int32_t kind;
    int32_t techBase;
    int32_t tonnage;
    int32_t kw;  // battle value
};
static_assert(sizeof(UnitIndexRow) == 16);
static_assert(offsetof(UnitIndexRow, techBase) == 4);
static_assert(offsetof(UnitIndexRow, tonnage) == 8);
static_assert(offsetof(UnitIndexRow, kw) == 12);

// Three parallel arrays and a count; after a successful scan entries 0 to
// count - 1 are sorted by name without regard to case.
struct UnitDirectory {
    int32_t count;
    char names[kUnitDirectoryMaxEntries][kUnitDirectoryNameSize];
    ArchiveDirectoryRecord records[kUnitDirectoryMaxEntries];
    UnitIndexRow rows[kUnitDirectoryMaxEntries];
};
extern UnitDirectory unitDirectory;

// ---- What the launcher chose for the game ----

constexpr std::size_t kMapTitleSize = 35;
constexpr std::size_t kPlayerNameSize = 200;

// The launcher sets these (the map loader sets the names of a saved game);
// the results report reads them.
struct GameSetupNames {
    int32_t language;  // languageGerman or languageEnglish
    char mapTitle[kMapTitleSize];
    char playerNames[kMaxPlayers][kPlayerNameSize];
};
extern GameSetupNames gameSetupNames;

// ---- Language text tables ----

constexpr int32_t kItemNameCount = 300;
constexpr std::size_t kItemNameSize = 40;
constexpr int32_t kColourNameCount = 4;
constexpr std::size_t kColourNameSize = 10;
constexpr int32_t kButtonLabelCount = 50;
constexpr std::size_t kButtonLabelSize = 30;
constexpr int32_t kInterfaceTextCount = 600;
constexpr std::size_t kInterfaceTextSize = 80;

// Sections 5000 to 5003 of the language file, NUL-terminated Latin-1 texts.
struct TextTables {
    char itemNames[kItemNameCount][kItemNameSize];
    char colourNames[kColourNameCount][kColourNameSize];
    char buttonLabels[kButtonLabelCount][kButtonLabelSize];
    char interfaceTexts[kInterfaceTextCount][kInterfaceTextSize];
};
extern TextTables textTables;

// ---- Packed buffers ----

constexpr int32_t kPackedBufferSlots = 50;

// One in-memory packed file. The position never passes the size; for a
// created buffer the size is its capacity, for an opened one the unpacked
// length.
struct PackedBuffer {
    uint8_t* data;
    uint32_t position;
    uint32_t size;
    // Set for good when a read found fewer bytes than it wanted.
    bool readFailed;
};

// Slots 0 to count - 1 are in use; a handle is a slot index. Releasing a
// slot moves the later ones down, so users release in reverse order of
// creation.
struct PackedBufferTable {
    PackedBuffer buffers[kPackedBufferSlots];
    int32_t count;
    // The game file to be played: composed by the launcher, opened from a
    // saved game or turn file, or received from the host.
    int32_t gameFileBuffer;
};
extern PackedBufferTable packedBufferTable;

// ---- What a game file carries besides the rules' state ----

// Start rectangles and limits of one player; 999999 means unlimited.
struct PlayerSetup {
    int32_t startZoneCount;   // 0: the player may start on any hex
    StartZone* startZones;    // malloc'd, none when the count is 0
    int32_t maxUnits;
    int32_t maxTonnage;
    int32_t maxBattleValue;
};

constexpr int32_t kBriefingBlocks = 3;      // intro, comment, mission goals
constexpr int32_t kBriefingLines = 28;
constexpr std::size_t kBriefingLineSize = 55;
constexpr std::size_t kGameFileNameSize = 260;
constexpr std::size_t kPasswordSize = 200;
constexpr std::size_t kLoadErrorSize = 256;

// The game file being played and the parts of it that only the files keep.
struct GameFileState {
    // Its name decides whether the saved-game section is present.
    char currentFileName[kGameFileNameSize];
    // The briefing as the launcher kept it; a block ends at its first empty line.
    char briefing[kBriefingBlocks][kBriefingLines][kBriefingLineSize];
    // In the scrambled form the password dialog compares; empty: no password.
    char passwords[kMaxPlayers][kPasswordSize];
    PlayerSetup playerSetup[kMaxPlayers];
    int32_t pendingRecipient = -1;   // the player whose e-mail turn file is still to be written
    int32_t turnFilePlayer = -1;     // whose turn resumes when a turn file is loaded
    uint8_t turnFilesSent;
    // A saved game fixed the player order: none is collected at game start.
    uint8_t playerOrderFinal;
    // Why the last loadMap failed, for the log and the tests.
    char loadError[kLoadErrorSize];
};
extern GameFileState gameFileState;

// The map's ambient sounds; the sound subsystem starts them.
constexpr int32_t kMaxAmbientSounds = 200;
constexpr std::size_t kSampleNameSize = 80;
struct AmbientSound {
    int32_t x;
    int32_t y;
    int32_t minInterval;   // ms; 0 or less: a continuous loop
    int32_t maxInterval;   // ms
    int32_t slot;          // sample slot, set when the sounds are started
    char sampleName[kSampleNameSize];
    int32_t nextDue;       // frame clock (ms) of the next play; not stored in files
};
struct AmbientSoundState {
    AmbientSound sounds[kMaxAmbientSounds];
    int32_t count;
};
extern AmbientSoundState ambientSoundState;

// Scripted-sequence events of a demonstration map, kept as their 248 bytes.
constexpr std::size_t kSequenceEventSize = 248;
constexpr std::size_t kSequenceSampleNameOffset = 168;
// The kinds of event, the word at offset 4.
constexpr int32_t kSequenceShowAllHexes = 0;
constexpr int32_t kSequenceSetCamera = 1;
constexpr int32_t kSequencePicture = 2;
constexpr int32_t kSequenceFadeIn = 3;
constexpr int32_t kSequenceFadeOut = 4;
constexpr int32_t kSequenceCameraFlight = 5;   // eye and target together
constexpr int32_t kSequenceEyeFlight = 6;
constexpr int32_t kSequenceTargetFlight = 7;
constexpr int32_t kSequenceLeave = 8;
constexpr int32_t kSequenceFogOpening = 9;
constexpr int32_t kSequenceMusic = 10;
constexpr int32_t kSequenceOrbit = 11;
constexpr int32_t kSequenceBird = 12;
constexpr int32_t kSequenceUnitGlide = 13;     // onto the top level of the new hex
constexpr int32_t kSequenceUnitPlace = 14;
constexpr int32_t kSequenceUnitShot = 15;
constexpr int32_t kSequenceHexFire = 16;
constexpr int32_t kSequenceUnitGlideOnLevel = 17;   // keeping the unit's level
constexpr int32_t kSequenceSampleType = 18;
constexpr int32_t kSequenceStopSample = 19;
constexpr int32_t kSequenceUnitShown = 20;     // toggles whether the unit is drawn
struct SequenceEvent {
    uint8_t bytes[kSequenceEventSize];
};
struct SequenceState {
    SequenceEvent* events;   // malloc'd
    int32_t count;
};
extern SequenceState sequenceState;

// Rain or snow and its particles; the frame update moves them, the renderer draws them.
constexpr int32_t kMaxWeatherParticles = 10000;
constexpr int32_t weatherNone = 0;
constexpr int32_t weatherRain = 1;
constexpr int32_t weatherSnow = 2;
struct WeatherParticle {
    float x, y, z;
    float brightness;
    float velocity[3];
    int32_t respawnTime;   // frame clock (ms), snow only
};
struct WeatherState {
    int32_t kind;   // weatherNone, weatherRain or weatherSnow as the file says
    uint8_t active;
    uint8_t rain;   // else snow
    int32_t textureSlot;
    float particleSize;
    float upperOffset;
    float lowerOffset;
    float drift[2];
    float speedFactor;      // the turbulence of the flakes' drift
    float wind[3];          // the velocity the flakes drift back towards
    uint8_t halveShadowTextures;
    int32_t nrSnowFlakes;   // the settings' particle count
    int32_t particleCount;  // the particles set up for the map: nrSnowFlakes, at most kMaxWeatherParticles
    WeatherParticle particles[kMaxWeatherParticles];
};
extern WeatherState weatherState;
