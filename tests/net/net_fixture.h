#pragma once
// A small network game for the tests: a 10 x 10 flat map, one mech for each
// of the four players in all four unit lists, and a socket layer that keeps
// every frame it is given, per connection, instead of sending it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/game_modes.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/net/frame_bytes.h"

struct FakeSockets {
    std::map<int32_t, std::vector<std::vector<uint8_t>>> sent;  // payloads per connection
    std::vector<int32_t> joiners;
    int32_t host = -1;
    std::map<int32_t, std::string> names;
    std::vector<int32_t> closed;
    int32_t failingWrites = 0;
    int32_t writeCalls = 0;
    int32_t serverClosed = 0;
    int32_t becameHost = 0;
    std::string connectedTo;
    std::vector<uint32_t> sleeps;
};
inline FakeSockets fakeSockets;

// The payloads one connection was sent with the given id.
inline std::vector<std::vector<uint8_t>> sentWithId(int32_t connection, uint8_t id) {
    std::vector<std::vector<uint8_t>> found;
    for (const auto& payload : fakeSockets.sent[connection]) {
        if (payload[0] == id) found.push_back(payload);
    }
    return found;
}

inline void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The seed a sender draws after the generator was given `start`.
inline int32_t expectedSeed(uint32_t start) {
    gameSrand(start);
    int32_t seed = gameRand();
    while (seed == 1) seed = gameRand();
    return seed;
}

// A start whose first draw is 1.
inline uint32_t startDrawingOne() {
    for (uint32_t start = 0;; ++start) {
        gameSrand(start);
        if (gameRand() == 1) return start;
    }
}

// The frame for a payload, as a peer puts it onto the connection.
inline void receiveFrom(int32_t connection, const std::vector<uint8_t>& payload) {
    const std::vector<uint8_t> frame = encodeFrame(payload);
    netBytesRead(connection, frame);
}

class NetGame : public ::testing::Test {
protected:
    static constexpr int32_t kHostConnection = 7;

    void SetUp() override {
        logFile = std::filesystem::temp_directory_path() / ("gorv-net-" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        fakeSockets = FakeSockets{};
        netSockets.write = [](int32_t connection, const uint8_t* bytes, int32_t length) {
            ++fakeSockets.writeCalls;
            if (fakeSockets.failingWrites > 0) {
                --fakeSockets.failingWrites;
                return -1;
            }
            EXPECT_EQ(getInt32BE(bytes), length - 4) << "a frame goes out whole with its length";
            fakeSockets.sent[connection].emplace_back(bytes + 4, bytes + length);
            return length;
        };
        netSockets.joiners = [] { return fakeSockets.joiners; };
        netSockets.hostConnection = [] { return fakeSockets.host; };
        netSockets.peerName = [](int32_t connection) { return fakeSockets.names[connection]; };
        // A closed connection has no name any more, and is no joiner, as
        // with real sockets.
        netSockets.close = [](int32_t connection) {
            fakeSockets.closed.push_back(connection);
            fakeSockets.names.erase(connection);
            std::erase(fakeSockets.joiners, connection);
        };
        netSockets.becomeHost = [] { ++fakeSockets.becameHost; };
        netSockets.connectToHost = [](const char* host) { fakeSockets.connectedTo = host; };
        netSockets.closeServer = [] { ++fakeSockets.serverClosed; };
        setSleepSource([](uint32_t ms) { fakeSockets.sleeps.push_back(ms); });
        resetNetConnections();
        netCalls.syncPlayers = syncPlayers;
        netCalls.sendServerOk = sendServerOk;
        netCalls.turnStarted = netTurnStarted;

        mapState.mapWidth = mapState.mapHeight = 10;
        for (int32_t x = 0; x < 10; ++x)
            for (int32_t y = 0; y < 10; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        phaseState = PhaseState{};
        phaseState.playerCount = 4;
        for (int32_t p = 0; p < 4; ++p) phaseState.playerOrder[p] = p;
        interfaceState = InterfaceState{};
        seatState = SeatState{};
        seatState.netzMode = 1;
        netState = NetState{};
        netState.inGame = 1;
        netGameLoaded();
        netRole = NetRoleState{};
        for (int32_t slot : {0, 1, 2}) newTextureBlock(slot, 256, 256);
        for (int32_t list = 0; list < 4; ++list) {
            for (int32_t owner = 0; owner < 4; ++owner) addUnit(list, unitIdOf(owner), owner, 2 + owner, 3);
        }
    }
    void TearDown() override {
        releaseUnits();
        deleteAllButtons();
        clearScreenWindows();
        resetNetConnections();
        netSockets = NetSocketCalls{};
        netLobbyCalls = NetLobbyCalls{};
        netWatchCalls = NetWatchCalls{};
        netCalls = NetCalls{};
        setSleepSource(nullptr);
        netRole = NetRoleState{};
        netState = NetState{};
        std::filesystem::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        mapState.mapWidth = mapState.mapHeight = 0;
    }

    static int32_t unitIdOf(int32_t owner) { return 101 + 100 * owner; }

    static UnitRecord* addUnit(int32_t list, int32_t id, int32_t owner, int32_t x, int32_t y) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = id;
        unit->owner = owner;
        unit->x = x;
        unit->y = y;
        unit->level = 6;
        unit->kind = kUnitMech;
        unit->walkPoints = 4;
        unit->tonnage = 50;
        std::snprintf(unit->typeName, sizeof unit->typeName, "Wolf");
        setListNext(*unit, unitState.unitLists[list]);
        unitState.unitLists[list] = unit;
        return unit;
    }

    // The host with three joiners, alpha, beta and gamma on connections 1 to
    // 3, each playing the seat after the host's seat 0.
    static void beHost() {
        netRole.isServer = 1;
        fakeSockets.joiners = {1, 2, 3};
        fakeSockets.names = {{1, "alpha"}, {2, "beta"}, {3, "gamma"}};
        for (int32_t p = 0; p < 4; ++p) netState.seatConnections[p] = p == 0 ? -1 : p;
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
        const char* names[4] = {"host: Anna", "alpha: Bert", "beta: Cora", "gamma: Dirk"};
        for (int32_t p = 0; p < 4; ++p) std::snprintf(gameSetupNames.playerNames[p], kPlayerNameSize, "%s", names[p]);
        seatState.localPlayers[0] = 1;
        netState.hostSeats = 1;
    }

    // The joiner alpha (seat 1) connected to the host on connection 7.
    static void beJoiner() {
        beHost();
        netRole.isServer = 0;
        netRole.isClient = 1;
        fakeSockets.joiners.clear();
        fakeSockets.host = kHostConnection;
        fakeSockets.names = {{kHostConnection, "host"}};
        for (int32_t& connection : netState.seatConnections) connection = -1;
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "alpha");
        seatState.localPlayers[0] = 0;
        seatState.localPlayers[1] = 1;
    }

    // This host took over from one that left, and waits for the others to
    // come back.
    static void tookOver() {
        netState.handedOver = 1;
        netState.awaitingJoiners = 1;
    }

    std::string log() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path logFile;
};
