#pragma once
// Services of the game data files that other subsystems call.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

// ---- Data archives: DATA\Textures.dat, DATA\Objects.dat, DATA\Sounds.dat ----

struct ArchiveDirectory;
struct SoundDirectory;
struct TextTables;
class ByteReader;

// Where one entry lies in its archive; offsets count from the file's start.
struct ArchiveDirectoryRecord {
    uint32_t dataOffset;
    uint32_t rawSize;
    uint32_t packedSize;
    uint32_t entryStart;
};
static_assert(sizeof(ArchiveDirectoryRecord) == 16);
static_assert(offsetof(ArchiveDirectoryRecord, dataOffset) == 0);
static_assert(offsetof(ArchiveDirectoryRecord, rawSize) == 4);
static_assert(offsetof(ArchiveDirectoryRecord, packedSize) == 8);
static_assert(offsetof(ArchiveDirectoryRecord, entryStart) == 12);

// The kind handed to writeArchiveEntry for an entry without a type byte.
constexpr int32_t kNoArchiveType = 255;

// Rebuild a directory from its archive below the working folder; false when
// the archive is missing (directory empty) or damaged (the entries before the
// damage stay, unsorted).
bool dirTextureDatabase();
bool dirObjectDatabase();
bool dirSoundDatabase();
void sortTextureDirectory();
void sortObjectDirectory();
void sortSoundDirectory();

// The same scans over an archive file or an archive image in memory.
bool scanArchiveFile(const char* path, ArchiveDirectory& directory, std::string* error = nullptr);
bool scanArchiveFile(const char* path, SoundDirectory& directory, std::string* error = nullptr);
bool scanArchiveBytes(std::span<const uint8_t> archive, ArchiveDirectory& directory,
                      std::string* error = nullptr);
bool scanArchiveBytes(std::span<const uint8_t> archive, SoundDirectory& directory,
                      std::string* error = nullptr);
void sortArchiveDirectory(ArchiveDirectory& directory);
void sortArchiveDirectory(SoundDirectory& directory);

// The first entry of the kind whose name matches without regard to case; -1 when none.
int32_t findArchiveEntry(const ArchiveDirectory& directory, int32_t kind, const char* name);
int32_t findArchiveEntry(const SoundDirectory& directory, const char* name);

// Inflates one entry into contents (rawSize bytes exactly).
bool unpackArchiveEntry(const char* archivePath, const ArchiveDirectoryRecord& record,
                        std::vector<uint8_t>& contents, std::string* error = nullptr);
bool unpackArchiveEntryBytes(std::span<const uint8_t> archive, const ArchiveDirectoryRecord& record,
                             std::vector<uint8_t>& contents, std::string* error = nullptr);

// Appends the bytes of one archive entry to out: the type byte (none for
// kNoArchiveType), the name and its NUL, raw and packed size, and the payload
// compressed at level 9. Names that a directory could not hold are refused.
bool writeArchiveEntry(int32_t type, const char* name, std::span<const uint8_t> payload,
                       std::vector<uint8_t>& out, std::string* error = nullptr);

// ---- Texture payloads: four planes, top row first ----

// Archive kinds of texture entries.
constexpr int32_t textureKindUnit = 0;
constexpr int32_t textureKindObject = 1;
constexpr int32_t textureKindGround = 2;
constexpr int32_t textureKindWeaponPicture = 3;
constexpr int32_t textureKindOther = 4;
constexpr int32_t textureKindUnitPicture = 5;
constexpr int32_t textureKindFont = 6;

struct TexturePayload {
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height bytes each; row 0 is the picture's top row.
    std::vector<uint8_t> blue;
    std::vector<uint8_t> green;
    std::vector<uint8_t> red;
    std::vector<uint8_t> alpha;
};

// The writers append to out and refuse what their reader would refuse.
bool readTexturePayload(std::span<const uint8_t> bytes, TexturePayload& texture,
                        std::string* error = nullptr);
bool writeTexturePayload(const TexturePayload& texture, std::vector<uint8_t>& out,
                         std::string* error = nullptr);

// ---- Object payloads: part trees, animations and firing points ----

// Archive kinds of object entries.
constexpr int32_t objectKindUnit = 0;
constexpr int32_t objectKindBuilding = 1;
constexpr int32_t objectKindScenery = 2;

// Payload levels.
constexpr uint8_t objectLevelPlain = 0;
constexpr uint8_t objectLevelUnit = 1;
constexpr uint8_t objectLevelAnimated = 2;
constexpr uint8_t objectLevelFiring = 3;

constexpr int32_t kKeyframesPerAnimation = 120;
constexpr int32_t kMillisecondsPerKeyframe = 33;
// The object loader keeps part names in 80-byte fields and at most 499 parts.
constexpr std::size_t kPartNameMax = 79;
constexpr std::size_t kMaxObjectParts = 499;
// Texture names are texture archive names; the tag byte counts against them.
constexpr std::size_t kObjectTextureNameMax = 199;
// Appendix slots the loader can place among its ten animation slots.
constexpr int32_t kMaxAppendixSlot = 8;
constexpr int32_t kWeaponTypeCount = 5;
constexpr int32_t kFiringLocationCount = 8;

struct Keyframe {
    float x, y, z;           // position offset
    float rotX, rotY, rotZ;  // rotation in degrees
};
static_assert(sizeof(Keyframe) == 24);
static_assert(offsetof(Keyframe, rotX) == 12);

struct ObjectVertex {
    float x, y, z;
};
static_assert(sizeof(ObjectVertex) == 12);

struct ObjectTextureVertex {
    float u, v, w;
};
static_assert(sizeof(ObjectTextureVertex) == 12);

struct ObjectFace {
    int32_t vertex[3];
    int32_t material;          // index into the texture names (first of a player-colour run)
    int32_t textureVertex[3];
    int32_t smoothing[4];      // used groups first, the rest -1
};
static_assert(sizeof(ObjectFace) == 44);
static_assert(offsetof(ObjectFace, material) == 12);
static_assert(offsetof(ObjectFace, textureVertex) == 16);
static_assert(offsetof(ObjectFace, smoothing) == 28);

// One firing point of a unit model.
struct SchiessDat {
    int32_t zeitpunkt;   // ms from the start of the firing animation
    int32_t waffentyp;   // 0 Laser/PPK, 1 AK/Gauss, 2 Flammer, 3 Raketen, 4 MG
    int32_t position;    // unit location 0 to 7
    float x, y, z;       // muzzle in model coordinates
};
static_assert(sizeof(SchiessDat) == 24);
static_assert(offsetof(SchiessDat, waffentyp) == 4);
static_assert(offsetof(SchiessDat, position) == 8);
static_assert(offsetof(SchiessDat, x) == 12);

// The firing-point weapon type a shot of the item is shown as: 0 energy, 1
// ballistic, 2 flamer, 3 missile, 4 every other item.
int32_t weaponClass(int32_t item);

// A texture name; tag 0 for a plain name, 1 to 4 for a player-colour variant.
struct ObjectTextureName {
    uint8_t tag = 0;
    std::string name;
};

struct ObjectPartRecord {
    std::string name;
    std::string parentName;  // "welt" at the top of the hierarchy
    float pivot[3] = {0, 0, 0};
    std::vector<ObjectVertex> vertices;
    std::vector<ObjectFace> faces;
    std::vector<ObjectTextureVertex> textureVertices;
    int32_t animationLength = 0;      // ms; 0 or less: no animation
    std::vector<Keyframe> animation;  // 120 frames when animationLength > 0, else empty
};

struct PartAnimation {
    std::string partName;
    int32_t slot = 0;
    std::vector<Keyframe> frames;  // 120 frames
};

struct ObjectPayload {
    uint8_t level = objectLevelPlain;
    std::vector<ObjectTextureName> textures;
    std::vector<ObjectPartRecord> parts;       // root first
    std::vector<PartAnimation> animations;     // levels 2 and 3
    std::vector<SchiessDat> firingPoints;      // level 3
};

bool readObjectPayload(std::span<const uint8_t> bytes, ObjectPayload& object,
                       std::string* error = nullptr);
bool writeObjectPayload(const ObjectPayload& object, std::vector<uint8_t>& out,
                        std::string* error = nullptr);
// Bytes a payload stores before its first part, and for one part.
std::size_t objectHeaderBytes(const ObjectPayload& object);
std::size_t objectPartBytes(const ObjectPartRecord& part);

// ---- Language text tables and font codes ----

constexpr int32_t languageGerman = 0;
constexpr int32_t languageEnglish = 1;

// Reads DATA\Texte_g.txt (German) or DATA\Texte_e.txt (English) into
// textTables. A missing or damaged file leaves the tables as they were.
bool loadTexts(int32_t language, std::string* error = nullptr);
// Reads a text file's bytes into tables; on damage the tables are unchanged.
bool parseTextTables(std::span<const uint8_t> text, TextTables& tables, std::string* error = nullptr);

// Entry n of a table: interface texts (600), item, location and type names
// (300), colour names, button labels; "" for a number out of range. The
// forms without tables read the loaded textTables.
const char* interfaceTextOf(const TextTables& tables, int32_t number);
const char* itemNameOf(const TextTables& tables, int32_t number);
const char* colourNameOf(const TextTables& tables, int32_t number);
const char* buttonLabelOf(const TextTables& tables, int32_t number);
const char* interfaceTextOf(int32_t number);
const char* itemNameOf(int32_t number);
const char* colourNameOf(int32_t number);
const char* buttonLabelOf(int32_t number);

// In-place conversions of NUL-terminated Latin-1 texts.
void toFontCodes(char* text);
void fromFontCodes(char* text);
// A copy of a text as people read it: the tables hold the fonts' codes once
// a game run converted them.
std::string withoutFontCodes(const char* text);
void bracketsToFontCodes(char* text);
void unescapeText(char* text);

// ---- Packed buffers and packed files ----
// Maps, saved games, e-mail turn files, unit lists, single-unit files and the
// game file sent to joiners are packed files: a zlib stream (level 9) of a
// random lead-in, a marker byte, skip bytes and the payload, then a scrambled
// 4-byte length trailer. In memory they live in packed buffers addressed by
// handle (a slot index of packedBufferTable; -1 means none).

// The parameters of one use of the packed file. Buffer size is the capacity a
// writer allocates; readers need the fixed lead-in, marker, skip count and key.
struct PackedFileParams {
    int32_t bufferSize;
    int32_t fixedLeadIn;
    int32_t randomLeadIn;
    uint8_t marker;
    int32_t skipCount;
    int32_t keyIndex;
};

// Maps are read with the saved-game parameters.
inline constexpr PackedFileParams kSavedGameParams{20971520, 17, 15, 35, 9, 21};
// The game file the launcher composes for a new game.
inline constexpr PackedFileParams kComposedGameParams{10485760, 17, 15, 35, 9, 21};
// The copy of the game file sent to joiners: its lead-in is already in the game buffer.
inline constexpr PackedFileParams kNetworkGameParams{0, 17, 0, 35, 9, 44};
inline constexpr PackedFileParams kUnitListParams{102400, 4, 12, 171, 3, 6};
inline constexpr PackedFileParams kUnitExportParams{10240, 12, 13, 109, 6, 9};

// The longest contents any packed file may unpack to: the largest buffer a
// writer creates. A trailer claiming more marks a damaged file.
constexpr uint32_t kPackedLengthLimit = 20971520;

// A new buffer of size bytes with its lead-in drawn from gameRand and its
// position at the payload start; -1 when all slots are taken, the size cannot
// hold the longest lead-in or the block cannot be allocated (no slot taken).
int32_t createPackedBuffer(int32_t size, int32_t fixedLeadIn, int32_t randomLeadIn, uint8_t marker,
                           int32_t skipCount);
// Writes the lead-in into the block and returns the payload start; -1, with
// nothing drawn, when the block cannot hold the longest lead-in.
int32_t fillLeadIn(std::span<uint8_t> block, int32_t fixedLeadIn, int32_t randomLeadIn, uint8_t marker,
                   int32_t skipCount);
// The index after the marker and the skip bytes: the first marker at or after
// start within the first 1000 bytes of the data; -1 when there is none or the
// skip bytes would run past the data.
int32_t findPayloadStart(std::span<const uint8_t> data, int32_t start, uint8_t marker, int32_t skipCount);
// Frees the buffer; the buffers with higher handles move down by one.
void releasePackedBuffer(int32_t handle);

// Packs bytes 0 to position - 1 of the buffer and writes them with
// writeFileAtomically. The buffer is released whether this succeeds or not.
bool savePackedBuffer(const char* path, int32_t handle, int32_t keyIndex);
// The file form of contents: the level-9 zlib stream and the trailer keyed
// with the stream's byte at keyIndex. Empty when compression fails or the
// stream is too short to hold its key byte. The save and the network copy of
// the game file both use it.
std::vector<uint8_t> encodePackedFile(std::span<const uint8_t> contents, int32_t keyIndex);
void scrambleLength(std::span<uint8_t, 4> destination, uint32_t length, uint8_t key);
uint32_t unscrambleLength(std::span<const uint8_t, 4> trailer, uint8_t key);

// Reads and unpacks a packed file into a new buffer positioned at its
// payload; -1 when the file is missing, damaged or all slots are taken, with
// the reason in error for the caller's report. A failed open takes no slot.
int32_t openPackedFile(const char* path, int32_t keyIndex, int32_t fixedLeadIn, uint8_t marker,
                       int32_t skipCount, std::string* error = nullptr);
// The same for the first length bytes of a received block, which this call
// takes over and frees whether it succeeds or not.
int32_t openPackedMemory(std::vector<uint8_t> block, uint32_t length, int32_t keyIndex, int32_t fixedLeadIn,
                         uint8_t marker, int32_t skipCount, std::string* error = nullptr);

// Typed writers: false, with nothing written, when the bytes do not fit below
// the buffer's size. Integers are little-endian; a line is the text and an LF.
bool writePackedU8(int32_t handle, uint8_t value);
bool writePackedU16(int32_t handle, uint16_t value);
bool writePackedU32(int32_t handle, uint32_t value);
bool writePackedBlock(int32_t handle, const void* source, std::size_t count);
bool writePackedLine(int32_t handle, const char* text);

// Typed readers. A read that does not fit in what remains delivers 0 (or
// nothing), leaves the position and marks the buffer failed for good, so a
// reader of a whole record may check packedReadFailed once at the end.
uint8_t readPackedU8(int32_t handle);
uint16_t readPackedU16(int32_t handle);
uint32_t readPackedU32(int32_t handle);
// False, with nothing copied, when fewer than count bytes remain.
bool readPackedBlock(int32_t handle, void* destination, std::size_t count);
// Copies the bytes up to the next LF into the destination with a NUL and
// moves past the LF. False when the data is exhausted, the last line has no
// LF, or the line does not fit (it is cut, and the position still moves past
// it); the destination always ends with a NUL.
bool readPackedLine(int32_t handle, char* destination, std::size_t destinationSize);
// A line of any length, read whole, so the fields after it stay in place.
bool readWholePackedLine(int32_t handle, std::string& line);
// Moves the position by n (back when negative); false, with the position
// stopped at the start or the end, when it would leave the data.
bool skipPacked(int32_t handle, int32_t n);
bool packedReadFailed(int32_t handle);
uint32_t packBufferPos(int32_t handle);
// The byte at the position, for block copies between two buffers; null for a
// handle not in use.
uint8_t* packedBufferPointer(int32_t handle);

// ---- Byte scrambling and file utilities ----

// Rotate left by rotate bits, then XOR with xorByte. Each key is used by
// every writer and reader of its field.
struct ScrambleKey {
    int32_t rotate;
    uint8_t xorByte;
};
inline constexpr ScrambleKey kUnitKindKey{0, 0x6D};
inline constexpr ScrambleKey kTechBaseKey{0, 0x9E};
inline constexpr ScrambleKey kDesignNameKey{6, 0x41};
inline constexpr ScrambleKey kPasswordKey{7, 0x5A};

// Rotation counts are taken modulo 8, so 0 and 8 leave the byte as it is.
uint8_t scrambleByte(uint8_t byte, int32_t rotate, uint8_t key);
uint8_t unscrambleByte(uint8_t byte, int32_t rotate, uint8_t key);
inline uint8_t scrambleByte(uint8_t byte, ScrambleKey key) { return scrambleByte(byte, key.rotate, key.xorByte); }
inline uint8_t unscrambleByte(uint8_t byte, ScrambleKey key) {
    return unscrambleByte(byte, key.rotate, key.xorByte);
}
// Scrambles the text and its terminating NUL in place.
void scrambleString(char* text, int32_t rotate, uint8_t key);
// Reads one byte at a time, unscrambling into the destination, up to an
// unscrambled NUL or LF (an LF and a CR before it end the text). False when
// min(limit, destination size) bytes bring no terminator or the bytes end
// first (the reader has then failed).
bool readScrambledLine(ByteReader& in, std::span<char> destination, std::size_t limit, int32_t rotate, uint8_t key);
// Copies count bytes between the current positions of two open files in
// pieces of at most kCopyPieceSize; false at the first short read or write.
constexpr std::size_t kCopyPieceSize = 100000;
bool copyFileBlock(std::FILE* from, std::FILE* to, int64_t count);
// How well two names fit: 1000 when equal without regard to case, else 2 x m
// for every occurrence in b of every substring of a of length m >= 2.
int32_t nameSimilarity(const char* a, const char* b);

// ---- Unit database DATA\UNITS.DAT and the unit factory ----
// A run of entries without a header: the unit kind and the tech base as one
// scrambled byte each, the scrambled design name with its NUL, u32 unpacked
// size (always 5092), u32 packed size, and the level-9 zlib stream of one
// UnitRecord.

struct UnitDirectory;
struct UnitRecord;

constexpr uint32_t kUnitDatabaseRecordSize = 5092;
// A stored name must end within this many bytes, its terminator included.
constexpr std::size_t kUnitDatabaseNameLimit = 299;

// The bytes of DATA\UNITS.DAT; false when it is no regular file or cannot be
// read, with missing (when given) telling whether it is not there at all.
bool readUnitDatabaseFile(std::vector<uint8_t>& bytes, std::string* error = nullptr, bool* missing = nullptr);
// Rebuild unitDirectory from DATA\UNITS.DAT; false when the file is missing
// (directory empty) or damaged (the designs before the damage stay, unsorted).
bool dirUnitDatabase(std::string* error = nullptr);
void sortUnitDirectory();
// The same scan over a database image in memory.
bool scanUnitDatabaseBytes(std::span<const uint8_t> database, UnitDirectory& directory,
                           std::string* error = nullptr);
void sortUnitDirectory(UnitDirectory& directory);
// The first design whose name matches without regard to case; -1 when none.
int32_t findUnitDirectoryEntry(const UnitDirectory& directory, const char* name);

// A new record (allocUnitRecord; the caller frees it with freeUnitRecord) of
// the design of that name in unitDirectory, read from DATA\UNITS.DAT with its
// play state reset; none when the name is absent or the entry is damaged.
UnitRecord* newUnitFromDatabase(const char* name);
// The same for entry index of a directory scanned from a database image.
UnitRecord* newUnitFromDatabaseBytes(std::span<const uint8_t> database, const UnitDirectory& directory,
                                     int32_t index, std::string* error = nullptr);

// The designs one load makes its units from: DATA\UNITS.DAT read at the first
// design asked for, each design inflated once, every further unit of a
// design a copy of it.
struct UnitDesignStore {
    bool databaseRead = false;
    std::vector<uint8_t> database;
    std::vector<std::pair<int32_t, UnitRecord>> designs;   // unitDirectory index, play state reset
};
// newUnitFromDatabase through the store.
UnitRecord* newUnitFromDesignStore(UnitDesignStore& store, const char* name);

// Appends one entry for the record to out. Refused: a kind or tech base that
// is no byte, a type name without its NUL or holding a line feed.
bool writeUnitDatabaseEntry(const UnitRecord& unit, std::vector<uint8_t>& out, std::string* error = nullptr);

// ---- Results report, survivor export and unit-list services ----

// The report of the finished game for people, as a Latin-1 text file.
bool writeResults(const char* path);
// Appends one unit block of the report, its texts taken from texts.
void writeUnitResult(std::string& report, const UnitRecord& unit, bool removed, const TextTables& texts);
// The winners' units of unit list 0, emplacements excluded, as a unit list
// file (*.unl); false, with no file written, when they do not fit.
bool exportSurvivors(const char* path);
// The records of a unit list file (*.unl), each a new record of its own
// that the caller takes over; a record that cannot be read ends the list,
// keeping those before it. opened: the file was there, held its count and
// no record with values no unit has (then no record is returned and why
// says what is wrong).
std::vector<UnitRecord*> readUnitListFile(const char* path, bool* opened = nullptr, std::string* why = nullptr);
// The same over the unpacked payload in an open buffer, which it releases.
std::vector<UnitRecord*> readUnitListRecords(int32_t handle, bool* opened, std::string* why);
// Bit q set when player q is an enemy of the player; bits 4 to 7 are 0.
uint8_t packEnemyMask(int32_t player);
// Takes a chosen-unit entry "[*][mod. ]design (pilot;P/G)" apart; false,
// with the outputs untouched, when the entry does not have that shape.
bool splitUnitListName(const char* entry, std::string& designName, std::string& pilotName, int32_t& piloting,
                       int32_t& gunnery);
// Where both records hold a variant of the same weapon's ammunition in the
// same slot, the target takes the source's variant.
void copyAmmoTypes(UnitRecord& target, const UnitRecord& source);

// ---- Game files: maps (maps\*.map), saved games (maps\*.sav), e-mail turn files (eMail\*.vzm) ----
// One layout for all: title, three briefing blocks, player mask, enemy rows,
// goal lists, size, the saved-game section (saved games and turn files
// only), terrain, limits, start zones, the master unit list, buildings,
// scenery, weather and tagged game-state entries to the end of the payload.
// Every list is read by inserting at the head and written in list order,
// so one load and save reverses it.

struct GoalRecord;
struct StartZone;
struct BuildingRecord;
struct SceneryObject;
struct MinefieldRecord;
struct AmbientSound;
struct ObjectPart;

// Ends a goal list, a unit entry and a building entry.
constexpr uint8_t kGameFileEndByte = 255;
// A line whose first byte is this ends a text block.
constexpr uint8_t kTextBlockEnd = 1;
// Maps have 1 to this many columns and rows.
constexpr int32_t kMaxMapSize = 300;
// A start-zone byte of this value asks the loader to pick the unit's zone.
constexpr uint8_t kPickStartZone = 255;
constexpr int32_t kUnlimited = 999999;
// A player's unit limit from its 16-bit field, which holds the limit + 1 in
// its low bits: no limit is written as 16960 and so comes back as no limit,
// and a save writes the same bytes again.
int32_t unitLimitFromFile(uint16_t stored);

// Tags of a unit entry; the data after each tag is fixed by the tag.
enum UnitTag : uint8_t {
    unitTagPilotName = 0,       // line
    unitTagPosition = 1,        // u16 x, u16 y, u8 level (255: the hex's ground)
    unitTagSkills = 2,          // u8 piloting + 10, u8 gunnery + 10
    unitTagOwner = 3,           // u8
    unitTagFacing = 4,          // u8 facing, u8 torso facing
    unitTagDone = 5,
    unitTagProne = 6,
    unitTagArmour = 7,          // u8 location 0-10, u8 value
    unitTagStructure = 8,       // u8 location 0-7, u8 value
    unitTagModel = 9,           // line
    unitTagUnconscious = 10,
    unitTagShutDown = 11,
    unitTagNarc = 12,
    unitTagHeat = 13,           // u8
    unitTagPilotHits = 14,      // u8
    unitTagSlots = 15,          // 768 bytes
    unitTagWalk = 16,           // u8
    unitTagJump = 17,           // u8
    unitTagHeatSinks = 18,      // u8
    unitTagTargets = 19,        // 2 x u16 + 1000, 4 x u16, 6 x u8
    unitTagDeclarations = 20,   // 3360 bytes
    unitTagStartZone = 28,      // u8, kPickStartZone: the loader picks
    unitTagRammingOld = 29,
    unitTagStandUps = 30,       // u8
    unitTagDamage = 31,         // u8
    unitTagMoved = 32,          // u8 hexes moved, u8 movement mode
    unitTagRamming = 33,        // u8
    unitTagBooster = 34,        // u8
    unitTagSeed = 35,           // u16
    unitTagRecord = 36,         // a whole 5092-byte record
    unitTagBurning = 37,        // u8
    unitTagOrders = 38,         // order list
    unitTagPilotingRolls = 39,  // u16 count, count x (u16 modifier, u16 reason)
};

// Tags of a building entry.
enum BuildingTag : uint8_t {
    buildingTagPosition = 0,    // u16 x, u16 y
    buildingTagHeight = 1,      // u8
    buildingTagCf = 2,          // u16
    buildingTagRotation = 3,    // u16
    buildingTagSpare = 4,       // u8
    buildingTagModel = 5,       // line
    buildingTagStartCf = 6,     // u16
    buildingTagPlayer = 7,      // u8 player whose byte is 0
};

// Tags of the game-state entries after the weather byte.
enum GameStateTag : uint8_t {
    stateTagGameMode = 0,         // u8
    stateTagZuffi = 1,            // u32
    stateTagPlayerOrder = 3,      // 4 x u8
    stateTagPlayerCount = 4,      // u8
    stateTagWind = 6,             // u8 0-5
    stateTagOptions = 7,          // 6 bytes of option bits
    stateTagHeatFactor = 8,       // u8, factor x 10
    stateTagPlayerLists = 9,      // unit lists 0, 2, 3 and 4 x u16 start unit counts
    stateTagToHit = 10,           // 4 x u8 modifier + 100
    stateTagActingPlayer = 11,    // u8
    stateTagIgnored = 12,         // 4 bytes
    stateTagComputerTurn = 14,    // u8 computer bits, u16 turn number
    stateTagPendingRecipient = 15,// u8
    stateTagSequence = 16,        // u16 count, count x 248 bytes
    stateTagAmbientSounds = 17,   // u8 count, entries
    stateTagMines = 18,           // mine list
    stateTagRemovedUnits = 19,    // u16 count, count x 5092 bytes
    stateTagFires = 20,           // u16 count, count x (u16 x, u16 y, u16 turns)
    stateTagWaitingUnits = 21,    // unit list
    stateTagSeeds = 22,           // u32 initiative, u32 end of turn
    stateTagFilesSent = 23,
    stateTagTurnFilePlayer = 24,  // u8
};

// True when the name ends in ".sav" or ".vzm" in any case: the file then
// holds the saved-game section.
bool isSavedGameFileName(const char* name);

// The pieces a map or saved-game writer puts together; each false as soon
// as a typed writer fails.
bool writeEndLine(int32_t handle);
// A goal: its kind byte and the parameters its kind carries.
bool writeGoal(int32_t handle, const GoalRecord& goal);
// Goals joined by their link bytes and closed by kGameFileEndByte.
bool writeGoalList(int32_t handle, const GoalRecord* goals, int32_t count);
bool writeStartZoneList(int32_t handle, const StartZone* zones, int32_t count);
// One unit entry with every tag a saved game writes.
bool writeUnitEntry(int32_t handle, const UnitRecord& unit);
// A unit list: the count, then the entries in list order.
bool writeUnitChain(int32_t handle, const UnitRecord* first);
bool writeBuildingEntry(int32_t handle, const BuildingRecord& building);
bool writeSceneryEntry(int32_t handle, const SceneryObject& object);
bool writeMinefieldEntry(int32_t handle, const MinefieldRecord& minefield);
bool writeAmbientSoundEntry(int32_t handle, const AmbientSound& sound);

// Loading: turns the game file in gameFileBuffer, positioned after the
// briefing, into the game state. False, with the reason in
// gameFileState.loadError, when the file is damaged or names a design the
// database lacks; the buffer is released on success.
bool loadMap();
bool readGoals();
// The parts of a game file the launcher reads too: the map's width and
// height (1 to kMaxMapSize each), the ground level (also the top level) and
// terrain word of every hex, and the players' limits of tonnage, units and
// battle value; false with the reason in gameFileState.loadError.
bool readMapSize(int32_t handle);
bool readHexLevelsAndTerrain(int32_t handle);
bool readLimits(int32_t handle);
bool readStartZones(int32_t handle, int32_t player);
bool readUnitList(int32_t list, bool showProgress, UnitDesignStore& designs);
bool readOrderList(int32_t handle, UnitRecord* unit);
bool loadUnitModel(UnitRecord* unit, const char* modelName, float progressFrom, float progressTo);
ObjectPart* hasUnitCopy(UnitRecord* unit);
bool loadBuildingModel(BuildingRecord* building, const char* modelName, float progressFrom, float progressTo);
bool loadMineModel(MinefieldRecord* minefield, const char* modelName, float progressFrom, float progressTo);
bool readMines();
void moveReinforcements();
void restoreHexFires();
bool renameClubPart(ObjectPart* part);
bool attachClub(ObjectPart* part, int32_t club);
// Frees everything a load fills: unit lists, waiting and removed units,
// buildings, scenery, minefields, start zones and scripted events.
void releaseGameFileState();
// Its two halves: the map's objects, start zones and events; and the units,
// which a finished game keeps for the salvage dialog.
void releaseMapObjects();
void releaseUnits();

// Saving the running game with its saved-game section.
bool saveGame(const char* path);
uint8_t getPlayerMask();
bool writeGoals(int32_t handle, int32_t player);
bool writeOrderList(int32_t handle, const UnitRecord& unit);
bool writeStartZones(int32_t handle, int32_t player);
bool writeUnitList(int32_t handle, int32_t list);
bool writeBuildings(int32_t handle);
bool writeScenery(int32_t handle);
bool writeAmbientSounds(int32_t handle);
bool writeMines(int32_t handle);
bool writeRemovedUnits(int32_t handle);
