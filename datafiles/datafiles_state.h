#pragma once
// The game data files' shared state: archive directories, packed buffers, text tables.

#include <cstddef>
#include <cstdint>

#include "datafiles/datafiles.h"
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
