// What a game run prepares of its presentation before any map is loaded.

#include <cstdio>
#include <new>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

// A picture and the fixed slot it is loaded into.
struct SlotPicture {
    int32_t slot;
    const char* name;
};

constexpr int32_t kPictureKind = textureKindOther;
// Some pictures are loaded into two slots, such as pfeil1 at 56 and 62, and only one of each pair
// appears in kTurnedArrows.
constexpr SlotPicture kArrows[] = {
    {56, "pfeil1"}, {57, "pfeil1s"}, {58, "pfeil2"}, {59, "pfeil2s"}, {60, "pfeil3"}, {61, "pfeil3s"},
    {62, "pfeil1"}, {63, "pfeil1s"}, {90, "pfeil4"}, {91, "pfeil4s"}, {92, "pfeil5"}, {93, "pfeil5s"},
    {94, "pfeil4"}, {95, "pfeil4s"}, {96, "pfeil5"}, {97, "pfeil5s"}, {98, "pfeil6"}, {99, "pfeil6s"},
};
// Arrow faces turned after loading: a picture shows upright as a normal face
// and must be turned to show upright as a highlighted one.
constexpr int32_t kTurnedArrows[] = {57, 59, 61, 62, 91, 93, 94, 96, 99};
// Loaded in this order into slots 950 to 966, one each for the 17 names.
constexpr const char* kWeaponPictures[] = {"ak",  "ksr", "llaser", "mlaser", "slaser", "ppk",
                                           "mg",  "narc", "nix",   "gauss",  "lsr",    "inf-strumgewehr",
                                           "inf-mg", "inf-flammer", "inf-lasergewehr", "inf-ksr", "schlag"};
struct FixedObject {
    const char* name;
    int32_t objectKind;
    int32_t textureKind;
};
// Must stay in the same order as the targets in loadFixedObjects.
constexpr FixedObject kFixedObjects[] = {
    {"missile", 0, textureKindUnit}, {"l-symbol", 0, textureKindUnit}, {"m-symbol", 0, textureKindUnit},
    {"keule1", 2, textureKindObject}, {"keule2", 2, textureKindObject}, {"keule3", 2, textureKindObject},
};

void loading(int32_t step, int32_t text = -1) {
    if (presentationHooks.loadingScreen)
        presentationHooks.loadingScreen(float(step) / 84.0f, text >= 0 ? interfaceTextOf(text) : nullptr, 0);
}

void convertTextTables() {
    TextTables& tables = textTables;
    // Each text is converted in place, and this runs only for the German language.
    for (auto& text : tables.itemNames) toFontCodes(text);
    for (auto& text : tables.colourNames) toFontCodes(text);
    for (auto& text : tables.buttonLabels) toFontCodes(text);
    for (auto& text : tables.interfaceTexts) toFontCodes(text);
}

void loadFixedPictures() {
    for (int32_t slot : {0, 1}) loadPictureSlot("status", kPictureKind, slot);
    for (const SlotPicture& arrow : kArrows) loadPictureSlot(arrow.name, kPictureKind, arrow.slot);
    // Must follow the loads, since loading a slot replaces its pixels.
    for (int32_t slot : kTurnedArrows) flipTextureVertical(slot);
    int32_t slot = 950;
    for (const char* name : kWeaponPictures) loadPictureSlot(name, textureKindWeaponPicture, slot++);
    for (int32_t level = -6; level <= 9; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "level%d", level);
        // level-6 goes to slot 980, level0 to 986 and level9 to 995.
        loadPictureSlot(name, kPictureKind, 980 + level + 6);
    }
}

void panelBackgrounds() {
    for (int32_t k = 0; k < 14; ++k) {
        loading(12 + k, 182);
        // Slot 15 keeps the block initGame gave it and is only refilled with noise.
        if (2 + k != 15) newTextureBlock(2 + k, 256, 256);
        setTextureUsedSize(2 + k, 256, 256);
        // Slots 2 to 15 are filled at loading steps 12 to 25.
        fillTextureNoise(2 + k, 40);
    }
    // Twenty 256 by 256 noise blocks at slots 930 to 949.
    for (int32_t slot = 930; slot <= 949; ++slot) {
        loading(slot - 908, 183);
        newTextureBlock(slot, 256, 256);
        fillTextureNoise(slot, 40);
    }
    for (int32_t k = 0; k < 40; ++k) {
        loading(42 + k, 184);
        try {
            // Only this loop catches a failed allocation and ends the program with a message.
            newTextureBlock(16 + k, 128, 32);
        } catch (const std::bad_alloc&) {
            fatalError("ERROR !!!", "Not enough memory for textures!");
        }
        // Slots 16 to 55, each 128 by 32, filled with brighter noise because n is 80 here.
        fillTextureNoise(16 + k, 80);
    }
    newTextureBlock(979, 256, 128);
    // Slot 979 is allocated but left zeroed, with a used height of 70.
    setTextureUsedSize(979, 256, 70);
}

void loadFixedObjects() {
    FixedModels& models = fixedModels;
    // Entry i receives the model built from kFixedObjects[i].
    ObjectPart** targets[] = {&models.missileModel, &models.lSymbolModel, &models.mSymbolModel,
                              &models.clubModels[0], &models.clubModels[1], &models.clubModels[2]};
    for (std::size_t i = 0; i < std::size(kFixedObjects); ++i) {
        const FixedObject& object = kFixedObjects[i];
        // Empty until loadObject writes a message into it.
        char error[300] = "";
        int32_t durations[7] = {};
        *targets[i] = loadObject(object.name, error, sizeof error, 0, object.objectKind, object.textureKind, durations,
                                 0.0f, 0.0f);
        // A fixed model that cannot be loaded ends the program.
        if (!*targets[i]) fatalError("ERROR!", error);
    }
}

}  // namespace

void initGame() {
    // The random table is filled before anything else draws from it.
    fillRandomTable();
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        char* name = gameSetupNames.playerNames[player];
        // An empty name becomes the player's number, so player 3 is named "3".
        if (!name[0]) std::snprintf(name, kPlayerNameSize, "%d", player);
    }
    if (gameSetupNames.language == languageGerman) convertTextTables();
    // The two loading pictures are loaded before the first loading() call, and the slot reset
    // below stops at 997 so they survive.
    loadPictureSlot("loading_a", kPictureKind, 998);
    loadPictureSlot("loading_b", kPictureKind, 999);
    loading(4);
    randomizeSeed();
    loading(5);
    // Empties every slot except the loading pictures, so earlier blocks are gone before the fonts
    // and pictures are loaded again.
    for (int32_t slot = 0; slot <= 997; ++slot) emptyTextureSlot(slot);
    freeAllHexes();
    effectTextureCache.count = 0;
    terrainTextureCache.count = 0;
    loading(6);
    loadFonts();
    // Slot 15 gets its block here, after the reset; panelBackgrounds relies on it.
    newTextureBlock(15, 256, 256);
    loading(7, 179);
    dirTextureDatabase();
    loading(8, 180);
    dirObjectDatabase();
    loading(9, 181);
    loadFixedPictures();
    loadFixedEffectTextures();
    panelBackgrounds();
    for (auto& line : frameState.chatHistory) line[0] = '\0';
    if (displaySettings.soundOff == 0) loadStaticSounds();
    loading(82, 185);
    sceneryState.sceneryObjects = nullptr;
    interfaceState.selectedHexColumn = -1;
    interfaceState.selectedHexRow = 0;
    std::fill(std::begin(frameState.selectedHexCentre), std::end(frameState.selectedHexCentre), 0.0f);
    // Only each player's entry for itself is cleared; every other entry is left alone.
    for (int32_t player = 0; player < kMaxPlayers; ++player) seatState.enemyMatrix[player][player] = 0;
    shotInfoState.shotInfoText[0] = '\0';
    frameState.shotInfoAtCursor = 0;
    // The fixed models are loaded last, once the archive directories have been read.
    loadFixedObjects();
}
