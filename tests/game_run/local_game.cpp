/*
 * Readies a local game without the launcher's windows, in two calls. loadStartData seeds the
 * generator, scans the databases and loads the texts. prepareLocalGame then reads a map, decides
 * which seats are played here and applies fixed display settings before setupMap composes the
 * game.
 */
#include "tests/game_run/local_game.h"

#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

void loadStartData() {
    openLog();
    randomizeSeed();
    // The shared seed is drawn only after randomizeSeed, so it follows the fresh seed.
    seeds.Zuffi = gameRand();
    dirTextureDatabase();
    dirObjectDatabase();
    dirSoundDatabase();
    dirUnitDatabase();
    std::string why;
    if (!loadTexts(gameSetupNames.language, &why)) fatalError("Error at loading texts!", why);
}

bool prepareLocalGame(const char* mapName) {
    // snprintf cuts a long map name to the buffer's size instead of overrunning it.
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\%s", mapName);
    std::string why;
    if (!loadMapData(gameFileState.currentFileName, &why)) {
        const std::string file = gameFileState.currentFileName;
        showMessageBox("ERROR !!!", "Error at loading map " + file + "!\n" + file + ": " + why);
        return false;
    }
    int32_t present[kMaxPlayers], kinds[kMaxPlayers];
    // A seat counts as present when its playerOrder entry is nonzero.
    for (int32_t p = 0; p < kMaxPlayers; ++p) present[p] = phaseState.playerOrder[p] != 0;
    preselectSeats(present, kinds);
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        seatState.localPlayers[p] = kinds[p] == kSeatLocal ? 1 : 0;
        // Computer seats are all cleared, so every seat not preselected as local is left unplayed
        // here.
        seatState.computerPlayers[p] = 0;
    }
    seatState.optionFlags[kOptWindowed] = 1;
    seatState.optionFlags[kOptShowShotAnimations] = 1;
    DisplaySettings& display = displaySettings;
    display.soundOff = 1;
    display.colorDepth = 32;
    display.zBufferDepth = 32;
    phaseState.GameMode = kModeBriefingStart;
    // With no chosen unit names left, setupMap composes the game with the map's own units.
    for (auto& names : launcherState.chosenUnitNames) names.clear();
    return setupMap();
}
