// The calls of the subsystems that a game run makes without a window.

#include <cstdio>
#include <string>

#include "ai/ai.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/play/play_calls.h"
#include "net/net.h"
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

// A number outside 0 to kMaxPlayers-1 gives an empty name instead of reading past playerNames.
const char* playerName(int32_t player) {
    return player >= 0 && player < kMaxPlayers ? gameSetupNames.playerNames[player] : "";
}

// Null when the player or index is out of range or the player has no zone array. Otherwise the
// result points into gameFileState's own zone array, so it reflects that array as it stands when
// the zone is read.
const StartZone* startZone(int32_t player, int32_t index) {
    if (player < 0 || player >= kMaxPlayers) return nullptr;
    const PlayerSetup& setup = gameFileState.playerSetup[player];
    if (index < 0 || index >= setup.startZoneCount || !setup.startZones) return nullptr;
    return &setup.startZones[index];
}

}  // namespace

// Fills the call tables with plain functions and small lambdas. The lambdas wrap interfaceTextOf,
// colourNameOf, itemNameOf and buttonLabelOf by number and read the status-bar option afresh at
// each call, so a changed flag takes effect without installing again.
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
    // The game loop's outgoing messages (moves, ammo dumps, resupply, positions, torso twists,
    // mines, weapon data, round ends and chat) and the net layer's callbacks go to the functions
    // of the same names. A headless run therefore exchanges its turns through them just as a
    // windowed one does.
    GameLoopUpCalls& up = gameLoopUpCalls;
    up.sendUnitMove = sendUnitMove;
    up.sendAmmoDump = sendAmmoDump;
    up.sendResupply = sendResupply;
    up.sendPositions = sendPositions;
    up.sendTorsoTwist = sendTorsoTwist;
    up.sendMoved = sendMoved;
    up.sendMineExplosion = sendMineExplosion;
    up.sendWeaponData = sendWeaponData;
    up.sendRoundEnd = sendRoundEnd;
    up.sendChat = sendChat;
    netCalls.syncPlayers = syncPlayers;
    netCalls.sendServerOk = sendServerOk;
    netCalls.gameLoaded = netGameLoaded;
    netCalls.turnStarted = netTurnStarted;
    netCalls.EMailStuff = EMailStuff;
}
