// The calls of the subsystems that a game run makes without a window, and
// the local game the program starts.

#include <cstdio>
#include <string>

#include "ai/ai.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/start/start.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

namespace {

// Out-of-range player numbers give an empty name instead of reading past playerNames.
const char* playerName(int32_t player) {
    return player >= 0 && player < kMaxPlayers ? gameSetupNames.playerNames[player] : "";
}

const StartZone* startZone(int32_t player, int32_t index) {
    if (player < 0 || player >= kMaxPlayers) return nullptr;
    const PlayerSetup& setup = gameFileState.playerSetup[player];
    if (index < 0 || index >= setup.startZoneCount || !setup.startZones) return nullptr;
    return &setup.startZones[index];
}

// The seats a new game preselects from the players the file defines.
void seatPlayers() {
    // A player counts as defined when his playerOrder entry is nonzero. With no defined player, or
    // player 1 alone, players 1 and 2 are seated here. With one other player alone, player 1 and
    // that player are seated; otherwise exactly the defined players. For example, only player 3
    // defined seats players 1 and 3.
    const PhaseState& phase = phaseState;
    int32_t defined = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) defined += phase.playerOrder[p] ? 1 : 0;
    SeatState& seats = seatState;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        bool local = phase.playerOrder[p] != 0;
        if (defined == 0 || (defined == 1 && phase.playerOrder[0])) local = p < 2;
        else if (defined == 1) local = p == 0 || phase.playerOrder[p];
        seats.localPlayers[p] = local ? 1 : 0;
        // Every computer seat is cleared, so the local game has only players seated here.
        seats.computerPlayers[p] = 0;
    }
}

}  // namespace

void installPlayCalls() {
    installHeadlessRenderCalls();
    installSoundCalls();
    gameLoopCalls.selectHex = selectHex;
    DataFileCalls& data = dataFileCalls;
    data.interfaceText = [](int32_t n) { return interfaceTextOf(n); };
    data.colourName = [](int32_t p) { return colourNameOf(p); };
    data.itemName = [](int32_t n) { return itemNameOf(n); };
    data.buttonLabel = [](int32_t n) { return buttonLabelOf(n); };
    data.renameClubPart = renameClubPart;
    data.attachClub = attachClub;
    data.newUnitFromDatabase = newUnitFromDatabase;
    data.loadUnitModel = loadUnitModel;
    launcherCalls.playerName = playerName;
    launcherCalls.startZone = startZone;
    launcherOptionCalls.statusBarTransparent = [] { return optionOn(kOptStatusBarTransparent); };
    gameLoopUpCalls.SaveDialog1 = SaveDialog1;
    gameLoopUpCalls.moveComp = moveComp;
    gameLoopUpCalls.fireComp = fireComp;
    gameLoopUpCalls.endCompPhase = endCompPhase;
}

void loadStartData() {
    // The seed is randomized before Zuffi is drawn from gameRand, so each run starts from a
    // different value.
    openLog();
    randomizeSeed();
    seeds.Zuffi = gameRand();
    dirTextureDatabase();
    dirObjectDatabase();
    dirSoundDatabase();
    dirUnitDatabase();
    std::string why;
    // The texts of the language in gameSetupNames are loaded after the four databases are listed.
    // A failure is fatal and shows the reason that loadTexts gave.
    if (!loadTexts(gameSetupNames.language, &why)) fatalError("Error at loading texts!", why);
}

bool prepareLocalGame(const char* mapName) {
    LauncherState& launcher = launcherState;
    // The path is "maps\\" followed by the name, cut to fit currentFileName. A name that is too
    // long therefore loads a shortened path.
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\%s", mapName);
    std::string why;
    // On failure the message box names the file and the reason, and nothing of the seats, options
    // or display is changed.
    if (!loadMapData(gameFileState.currentFileName, &why)) {
        const std::string file = gameFileState.currentFileName;
        showMessageBox("ERROR !!!", "Error at loading map " + file + "!\n" + file + ": " + why);
        return false;
    }
    // The seats come from the players that loadMapData has just read, so this call must follow the
    // load.
    seatPlayers();
    seatState.optionFlags[kOptWindowed] = 1;
    // Weapon fire is shown: without the options dialog a player could not
    // switch it on.
    seatState.optionFlags[kOptShowShotAnimations] = 1;
    DisplaySettings& display = displaySettings;
    // The local game runs with sound off and 32-bit colour and depth buffers.
    display.soundOff = 1;
    display.colorDepth = 32;
    display.zBufferDepth = 32;
    phaseState.GameMode = kModeBriefingStart;
    // Chosen units of any earlier game are cleared before setupMap composes the game file. Its
    // result decides whether the local game can start.
    for (auto& names : launcher.chosenUnitNames) names.clear();
    return setupMap();
}
