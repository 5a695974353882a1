#pragma once
// A small game for the network code's fuzz target and benchmark: a 10 x 10
// flat map and two 50 t mechs, one of the host's seat 0 and one of the
// joiner "alpha"'s seat 1, in all four unit lists; this machine is the host
// (the joiner on connection 1) or the joiner, the game file has gone out and
// every pause is skipped.

#include <cstdio>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

inline void makeSmallNetGame(bool host, const char* joinerName) {
    std::snprintf(logState.path, sizeof logState.path, "/dev/null");
    netCalls.syncPlayers = syncPlayers;
    netCalls.sendServerOk = sendServerOk;
    setSleepSource([](uint32_t) {});
    resetNetConnections();
    mapState.mapWidth = mapState.mapHeight = 10;
    for (int32_t x = 0; x < 10; ++x)
        for (int32_t y = 0; y < 10; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
    phaseState = PhaseState{};
    phaseState.playerCount = 2;
    phaseState.playerOrder[1] = 1;
    phaseState.GameMode = kModeMovement;
    interfaceState = InterfaceState{};
    seatState = SeatState{};
    seatState.netzMode = 1;
    netState = NetState{};
    netState.inGame = 1;
    netGameLoaded();
    netRole = NetRoleState{uint8_t(host ? 1 : 0), uint8_t(host ? 0 : 1)};
    std::snprintf(gameSetupNames.playerNames[0], kPlayerNameSize, "host: Anna");
    std::snprintf(gameSetupNames.playerNames[1], kPlayerNameSize, "%s: Bert", joinerName);
    seatState.localPlayers[host ? 0 : 1] = 1;
    netState.hostSeats = 1;
    if (host) netState.seatConnections[1] = 1;
    for (int32_t slot : {0, 1, 2}) newTextureBlock(slot, 256, 256);
    for (int32_t list = 0; list < kMaxPlayers; ++list) {
        for (int32_t owner = 0; owner < 2; ++owner) {
            UnitRecord* unit = allocUnitRecord();
            unit->unitId = 101 + 100 * owner;
            unit->owner = owner;
            unit->x = 2 + owner;
            unit->y = 3;
            unit->level = 6;
            unit->kind = kUnitMech;
            unit->walkPoints = 4;
            unit->tonnage = 50;
            setListNext(*unit, unitState.unitLists[list]);
            unitState.unitLists[list] = unit;
        }
    }
}

inline void endSmallNetGame() {
    releaseUnits();
    deleteAllButtons();
    clearScreenWindows();
    resetNetConnections();
}
