#pragma once
// Services of the resource editor core: writing archive entries, importing
// pictures, sounds and models. The editor window and the content build call them.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/datafiles.h"

// ---- Paths, log and confirmation ----

// The three archives, named below baseDirectory.
inline constexpr const char* kTextureArchive = "DATA\\Textures.dat";
inline constexpr const char* kObjectArchive = "DATA\\Objects.dat";
inline constexpr const char* kSoundArchive = "DATA\\Sounds.dat";

// Caption of the editor's plain message boxes and the confirmation that ends
// every command that wrote a file.
inline constexpr const char* kEditorCaption = "Vedozerev";
inline constexpr const char* kConfirmation = "Allet klar Mann!";

// Sets baseDirectory to the working directory at start-up, ending in a
// separator, so that the archives stay where they were however the file
// dialogs move the working directory later.
void composeBaseDirectory();
// The file path of an archive (or of tmp.tmp) named below baseDirectory.
std::string editorArchivePath(const char* archive);
// Whether entries of the archive start with a type byte: all but the sounds'.
bool archiveHasTypeByte(const char* archive);

// The entry name of a file path: without its folder (up to the last '\', '/'
// or ':') and without its extension (from the last '.' of the rest on).
std::string entryNameFromPath(std::string_view path);

// The directory import's log, "log.txt" in the given folder (the working
// directory when empty). appendLogLine writes the text unchanged.
void clearLog(std::string_view folder = {});
bool appendLogLine(const char* text, std::string_view folder = {});

// Rebuild the editor's directories from the archives below baseDirectory.
bool rescanTextureArchive();
bool rescanObjectArchive();
bool rescanSoundArchive();

// ---- Archive entries: append, remove, rename, replace, retype ----

// Appends one entry to the archive below baseDirectory (created when missing
// and its folder exists), named entryNameFromPath(sourcePath); type 0 to 254,
// or kNoArchiveType for an entry without type byte. False, with the archive
// as it was, when the name does not fit the directory's slot, the archive
// already holds as many entries as a directory can list, or any write fails.
bool appendArchiveEntry(const char* archive, std::span<const uint8_t> payload, const char* sourcePath,
                        int32_t type);
// The same entry written at the current position of a file the caller has
// open for writing, under the name exactly as given.
bool appendArchiveEntryToHandle(std::FILE* file, std::span<const uint8_t> payload, const char* name,
                                int32_t type);

// The rewrites through tmp.tmp for the entry a directory record describes. A
// record that no longer describes an entry of the archive, or any failed read
// or write, leaves the archive untouched and returns false.
bool removeArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry);
// The entry keeps its type byte and data; newName is stored as given.
bool renameArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry, const char* newName);
// Puts a new payload in the entry's place under its stored type and name,
// byte for byte.
bool replaceArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry,
                         std::span<const uint8_t> payload);
// Writes a new type byte at the entry's start, in place.
bool retypeArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry, int32_t type);

// ---- Texture pictures and their import (tab "Objekttexturen") ----

// The type byte of a texture entry; the same numbers index the "Textur-Typ"
// and "Zeige" groups, whose index 7 shows every texture.
enum TextureType : int32_t {
    textureTypeUnit = 0,
    textureTypeObject = 1,
    textureTypeGround = 2,
    textureTypeWeaponPicture = 3,
    textureTypeOther = 4,
    textureTypeUnitPicture = 5,
    textureTypeFont = 6,
    textureTypeAll = 7,
};

// Loads a BMP as the working colour picture, or as the working alpha map,
// by the loading rule of the texture type (alpha maps by the general rule).
// A picture that cannot be read, of a wrong signature, compression or bit
// depth, of a size outside the rule or cut short is refused with a message
// box naming the file and the reason. The working texture changes only when
// the load succeeds. The browse handler
// Button1Click calls it for Button18 (colour) and Button20 (alpha map).
bool loadBitmapFile(const char* path, bool alphaMap, int32_t textureType);
// The same over the bytes of a BMP file; path names it in the messages.
bool loadBitmapBytes(std::span<const uint8_t> file, const char* path, bool alphaMap, int32_t textureType);
// The TexturePayload of the working colour picture with one alpha for every
// pixel, or with the working alpha map; false when there is no colour picture
// or no alpha map of its size.
bool buildTexturePayload(uint8_t constantAlpha, std::vector<uint8_t>& payload);
bool buildTexturePayloadWithAlphaMap(std::vector<uint8_t>& payload);
// The alpha field's text as a number 0 to 255; 255 when it is no number.
int32_t parseConstantAlpha(std::string_view text);
// The type an import stores for the shown type: fonts are stored as 0.
int32_t storedTextureType(int32_t shownType);

// The import commands (Button19Click, Button16Click, Button21Click). The
// single imports name the entry after sourcePath and, on success, show the
// confirmation and rescan the texture archive; the window then refreshes its
// texture list. The directory import empties the log in the folder, imports
// every *.bmp file of the folder with the constant alpha, logs each file and
// its outcome, rescans the archive and returns how many pictures it stored.
bool importTextureWithAlphaMap(const char* sourcePath, int32_t shownType);
bool importTextureWithoutAlphaMap(const char* sourcePath, int32_t shownType, std::string_view alphaText);
int32_t importTextureDirectory(const std::string& folder, int32_t shownType, std::string_view alphaText);

// Retyping the texture at a directory index (RadioGroup1Click): the archive
// and the directory both take the new type.
bool retypeTexture(int32_t directoryIndex, int32_t type);

// ---- Texture viewer, previews and export (ListBox1Click, drawBitmap2, Button17Click) ----

// Unpacks the texture at a directory index into the working texture, colour
// and alpha map, turned back into rows bottom row first. False, with the
// working texture as it was, when the entry cannot be read or its payload
// does not match its own header.
bool viewTexture(int32_t directoryIndex);
// The pixels of a preview, red, green, blue, rows from the top: the colour
// picture (alphaView false), or the alpha preview: the picture blended over
// previewBackground by its alpha map, or the alpha map as grey when no
// picture is loaded. Empty when there is nothing to show.
std::vector<uint8_t> previewPixels(bool alphaView, int32_t& width, int32_t& height);
// A 24-bit BMP file of rows bottom row first, each pixel blue, green, red,
// tightly packed; the file pads each row to 4 bytes.
std::vector<uint8_t> bmpFileBytes(int32_t width, int32_t height, std::span<const uint8_t> rows);
// The working colour picture as a BMP file, written through a temporary file.
bool writeBmpFile(const char* path);

// ---- Terrain tiles (tab "Kartentexturen") ----

// Tile pixel (x, y): x from the left, y from the top, 0 to 63.
struct TilePoint {
    int32_t x, y;
};
// The sides of the hexagon, as bits of a side mask.
enum TileSide : int32_t {
    tileSideTop = 1,
    tileSideUpperLeft = 2,
    tileSideLowerLeft = 4,
    tileSideBottom = 8,
    tileSideLowerRight = 16,
    tileSideUpperRight = 32,
};
// The pixels of the chosen sides in the order of their bits (a pixel of two
// chosen sides comes twice), and the 186 pixels of the hexagon's border.
std::vector<TilePoint> tileSidePixels(int32_t sideMask);
std::vector<TilePoint> tileBorderPixels();

// Loads a 24-bit 64 x 64 BMP into bitmap 1 or 2; its bytes before the pixels
// become the tile header. Another size shows the path and "Unmögliche
// Größe!"; any other kind of file, or a header whose pixel offset is below 54
// or leaves no room for the pixels, fails silently.
bool loadTileBitmap(const char* path, bool bitmap1);
bool loadTileBitmapBytes(std::span<const uint8_t> file, const char* path, bool bitmap1);
void setTilePixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
// Each byte to byte x 0.85, rounded.
void darkenTilePixel(int32_t x, int32_t y);
// Bitmap 2's pixel (x2, y2) to bitmap 1's (x1, y1); and within bitmap 1.
void copyBorderPixel(int32_t x2, int32_t y2, int32_t x1, int32_t y1);
void copyTilePixel(int32_t xs, int32_t ys, int32_t xd, int32_t yd);
// Blends bitmap 2 into bitmap 1 along the chosen sides: pure within 1.5
// pixels, nothing from 20 pixels on.
void makeTransitionTile(int32_t sideMask);
// The pixels of a tile preview, red, green, blue, 64 rows from the top.
std::vector<uint8_t> tilePreviewPixels(bool bitmap1);

// The tab's commands; each does nothing (false) while the tile it needs is
// not loaded. "innen löschen", "Rand markieren", one button of "Copy
// Anschluss" (the side it fills), "Fortlaufend":
bool clearTileInside();
bool markTileBorder();
bool copyNeighbourSide(int32_t side);
bool makeTileSeamless();
// "Speichern": the tile header and bitmap 1, through a temporary file; shows
// the confirmation.
bool saveTile(const char* path);
// "Übergänge": for masks 1 to 63 bitmap 1 loaded again from its file, blended
// with bitmap 2 and written into the folder as "%s_zu_%s%02d.bmp"; drawn is
// called after each tile. Shows the confirmation after the last.
bool writeTransitionTiles(const std::string& folder, const char* bitmap1Path, const char* bitmap2Path,
                          const std::function<void()>& drawn);
// "Rand für Verzeichnis": every *.bmp of the folder, listed before the first
// is written, with its border darkened into a copy named with "_r" before its
// extension; shows the confirmation. Returns the copies written.
int32_t markBorderOfFolder(const std::string& folder, const std::function<void()>& drawn);

// ---- Sounds (tab "Sounds") ----

// Stores the file byte for byte as a sound entry named after it
// (Button42Click); on success shows the confirmation and rescans the sounds.
bool addSoundFile(const char* path);
// Removes the sound at a directory index (Button43Click) and rescans.
bool deleteSound(int32_t directoryIndex);

// ---- ASE text: tokenizer (every ASE reader of the editor) ----

// Long commands report their steps as texts for a progress label; an empty
// callback is skipped.
using ProgressCallback = std::function<void(const std::string& text)>;

// An ASE export read line by line from its bytes.
struct AseText {
    std::span<const uint8_t> bytes;
    std::size_t position = 0;
    std::size_t linesRead = 0;
    std::size_t overlongLine = 0;   // the number of a line that brought no end in time, or 0
};
// Bytes one line may take, its line end included.
constexpr std::size_t kAseLineLimit = 199;

// The whole file at path; false when it cannot be read.
bool readAseFile(const char* path, std::vector<uint8_t>& bytes);
// One line up to a line feed (a carriage return before it is dropped) or a 0
// byte. False at the end of the text, on a last line without line end, or
// when kAseLineLimit bytes bring no line end.
bool readAseLine(AseText& text, std::string& line);
// True, after telling the user, when reading stopped at a line too long.
bool refusedForLongLine(const AseText& text);
// Removes leading and trailing blanks and tabs.
void trimBlanks(std::string& text);
// The token is the first run of characters after leading blanks and tabs; the
// line keeps the rest from the separator on, or becomes the token when the
// token runs to the end of the line.
void splitFirstToken(std::string& line, std::string& token);
// Reads lines until one whose first token equals the key without regard to
// case; line then holds the rest of it. False when the text ends first.
bool skipToKey(AseText& text, const char* key, std::string& line);
// The same for two keys; token tells which one was met.
bool skipToEitherKey(AseText& text, const char* key1, const char* key2, std::string& token, std::string& line);

// ---- Material scan (Button22Click "Durchsuchen", Button26Click "Textur zuweisen") ----

struct MaterialTables;
// Reads the material block of the ASE file into the tables and the material
// grid and proposes textures of the texture directory for every bitmap,
// with the player-colour variants of unit textures. False when the file
// cannot be read or its material block is damaged.
bool lookForMaterials(const char* path, const ArchiveDirectory& textures, MaterialTables& tables);
bool lookForMaterialsInText(std::span<const uint8_t> ase, const ArchiveDirectory& textures, MaterialTables& tables);
// The name of a player-0 texture for players 1 to 3 ("blau"/"blue" replaced).
std::string playerColourName(std::string_view baseName, int32_t player);
// Writes a texture name into a texture cell (columns 3 to 6 of a bitmap
// row); false for any other cell or an empty name.
bool setMaterialGridTexture(MaterialTables& tables, int32_t row, int32_t column, std::string_view textureName);

// ---- ASE nodes, meshes and animation tracks ----

// The header of one "*GEOMOBJECT" block.
struct AseNode {
    std::string name;
    std::string parentName;  // "welt" for a root
    bool root = false;
    float position[3] = {0, 0, 0};
    float rotationBase[3] = {0, 0, 0};  // degrees
};

struct AseMesh {
    std::vector<ObjectVertex> vertices;
    std::vector<ObjectFace> faces;  // material holds the sub-material number
    std::vector<ObjectTextureVertex> textureVertices;
};

struct AseKeyframes {
    Keyframe frames[kKeyframesPerAnimation] = {};
    int32_t lastKeyFrame = 0;
};

// The node header steps; on failure message holds the German text that the
// importer shows, with the node's name.
bool readNodeNames(AseText& text, AseNode& node, std::string& message);
bool readNodeTransform(AseText& text, AseNode& node, std::string& message);
// After the mesh (model import) or the transform (animation import): the
// animation, if the node has one before its material reference, and the
// material number when wanted.
bool readNodeAnimationAndMaterial(AseText& text, const AseNode& node, const float pivot[3], bool invertRotation,
                                  bool wantMaterial, AseKeyframes& keyframes, bool& animated,
                                  int32_t& material, std::string& message);

bool readMeshCounts(AseText& text, int32_t& vertexCount, int32_t& faceCount);
bool readTVertexCount(AseText& text, int32_t& textureVertexCount);
// Reads the mesh with positions relative to the pivot. False at any damage,
// also when a face names a vertex, texture vertex or sub-material the mesh
// cannot have.
bool readMesh(AseText& text, const float pivot[3], AseMesh& mesh);
// Reads the tracks of a "*TM_ANIMATION" block whose key line was just read.
bool readAnimationTracks(AseText& text, AseKeyframes& keyframes, const float pivot[3], const float rotationBase[3],
                         bool invertRotation);
// out = Rx(a) Ry(b) Rz(c) (x, y, z), angles in degrees.
void rotateVertex(float out[3], float x, float y, float z, float a, float b, float c);

// ---- Model import (Button27Click for scenery and buildings, Button30Click for units) ----

struct ModelImportOptions {
    bool basisverschiebung = false;  // root animations relative to the root's position
    bool invertRotation = true;
};

// The ObjectPayload of the ASE model for an entry of objectKind (unit,
// building or scenery), with the textures of the material grid. On damage
// the node message is shown and the result is false.
bool buildModelPayload(std::span<const uint8_t> ase, int32_t objectKind, const MaterialTables& tables,
                       const ModelImportOptions& options, const ProgressCallback& progress,
                       std::vector<uint8_t>& payload);
// Builds the payload of the model file and appends it to DATA\Objects.dat,
// named after the file; on success shows the confirmation and rescans the
// object archive, and the window refreshes its object lists.
bool importModel(const char* modelPath, int32_t objectKind, const MaterialTables& tables,
                 const ModelImportOptions& options, const ProgressCallback& progress);

// ---- Firing points (group "Feuern": Button45Click, Button46Click, Button47Click, Button48Click) ----

// The items of the groups "Waffentyp" and "Position".
extern const char* const kWeaponTypeCaptions[kWeaponTypeCount];
extern const char* const kLocationCaptions[kFiringLocationCount];
// The six texts of grid row k + 1 for record k: weapon type, location, time, X, Y, Z.
std::array<std::string, 6> firingPointTexts(const SchiessDat& point);
// Adds a record from the field texts and the two group indexes; a text that
// is no number shows the conversion message and adds nothing.
bool addFiringPoint(std::string_view timeText, int32_t weaponType, int32_t location, std::string_view xText,
                    std::string_view yText, std::string_view zText);
// Deletes the record of the selected grid row; the last record fills the gap.
bool deleteFiringPoint(int32_t selectedRow);
// Writes the table into the unit object at a directory index (level 3, its
// animations kept) / fetches the table of one.
bool assignFiringPoints(int32_t objectIndex, const ProgressCallback& progress);
bool fetchFiringPoints(int32_t objectIndex, const ProgressCallback& progress);

// ---- Unit animations (Button34Click for Button34 to Button37) ----

enum class AnimationMotion { warten, einFeldVorwaerts, dreiFelderVorwaerts, feuern };

// Stores the animation of every animated mesh of the ASE text for the part
// of its name and the motion's slots, replacing an earlier animation of the
// same part and slot. On damage the node message is shown and the result
// is false.
bool addUnitAnimations(ObjectPayload& object, std::span<const uint8_t> ase, AnimationMotion motion,
                       bool invertRotation);
// Imports the animation file into the unit object at a directory index,
// rewriting its entry in place; empties the firing-point table.
bool importUnitAnimation(int32_t objectIndex, const char* animationPath, AnimationMotion motion,
                         bool invertRotation, const ProgressCallback& progress);
