// Seats belong to the connections they were given to, not to the names
// those connections go by: another connection from a seated joiner's
// address (a household behind one router, a second program on the joiner's
// machine) speaks for no seat, holds up nothing and takes nothing with it.

#include "net/net_support.h"
#include "tests/net/net_fixture.h"

namespace {

// Alpha's unit, moved one step east by its seat 1.
Bytes alphasMove() {
    Bytes payload = bytesOf({{kMsgMove, 1}, be(5), be(201), {1, 1, 0}, be(0)});
    payload.resize(17 + kDeclarationBlocksSize + 16);
    payload[17 + 8] = 4;
    payload[17 + 12] = 3;
    putBE32(&payload[17 + kDeclarationBlocksSize + 1], 999);   // no target
    return payload;
}

Bytes withText(Bytes payload, const std::string& text) {
    appendText(payload, text);
    return payload;
}

class Seats : public NetGame {
protected:
    // Another machine behind alpha's address, on a connection of its own.
    static constexpr int32_t kAlphasNeighbour = 4;

    static void beHostBesideAlphasNeighbour() {
        beHost();
        fakeSockets.joiners.push_back(kAlphasNeighbour);
        fakeSockets.names[kAlphasNeighbour] = "alpha";
    }
    // Alpha still plays its seat as it did, and nobody was told otherwise.
    void expectAlphaStillPlays() {
        EXPECT_EQ(seatState.computerPlayers[1], 0);
        EXPECT_EQ(seatState.localPlayers[1], 0);
        for (int32_t joiner : {1, 2, 3}) {
            EXPECT_TRUE(sentWithId(joiner, kMsgJoinerLeaves).empty()) << joiner;
            EXPECT_TRUE(sentWithId(joiner, kMsgChat).empty()) << joiner;
        }
        EXPECT_EQ(log().find("Client hat disconnected"), std::string::npos);
    }
};

// Whatever the neighbour says in play, even in alpha's name, is refused with
// its log line and changes nothing: alpha's unit stays, nothing is passed
// on, alpha keeps its seat and its connection, and its move still counts.
TEST_F(Seats, AConnectionAtNoSeatIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        Bytes payload;
    };
    const std::vector<Case> cases = {
        {"a move for alpha's seat", alphasMove()},
        {"a torso twist for alpha's seat", bytesOf({{kMsgTorsoTwist, 1}, be(5), be(201), {2}})},
        {"alpha's seat's end of part", bytesOf({{kMsgRoundEnd, 1}, be(5)})},
        {"a report for alpha's seat", bytesOf({{kMsgPhaseReport, 2, 1}, be(kModeMovementDone)})},
        {"a chat line", withText({kMsgChat}, "hallo")},
        {"a goodbye", Bytes{kMsgJoinerLeaves}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beHostBesideAlphasNeighbour();
        phaseState.GameMode = kModeMovement;
        phaseState.aktPlr = 1;
        receiveFrom(kAlphasNeighbour, c.payload);
        EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{kAlphasNeighbour});
        EXPECT_NE(log().find("Nachricht " + std::to_string(c.payload[0]) + " von alpha abgelehnt: spielt keinen Platz\n"),
                  std::string::npos)
            << log();
        const UnitRecord* unit = findUnitById(201, 1);
        EXPECT_EQ(unit->x, 3);
        EXPECT_EQ(unit->torsoFacing, 0);
        EXPECT_EQ(unit->done, 0);
        for (int32_t joiner : {1, 2, 3}) EXPECT_TRUE(fakeSockets.sent[joiner].empty()) << joiner;
        expectAlphaStillPlays();

        receiveFrom(1, alphasMove());
        EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{kAlphasNeighbour}) << log();
        EXPECT_EQ(sentWithId(2, kMsgMove), std::vector<Bytes>{alphasMove()});
    }
}

// The neighbour's connection closes: alpha's seat stays alpha's. Alpha's
// own connection closing hands only alpha's seat to the computer, also when
// another seated machine goes by alpha's name.
TEST_F(Seats, AConnectionTakesOnlyItsOwnSeatsWithIt) {
    beHostBesideAlphasNeighbour();
    netConnectionLost(kAlphasNeighbour);
    expectAlphaStillPlays();

    fakeSockets.names[2] = "alpha";
    std::snprintf(gameSetupNames.playerNames[2], kPlayerNameSize, "alpha: Cora");
    netConnectionLost(1);
    EXPECT_EQ(seatState.computerPlayers[1], 1);
    EXPECT_EQ(seatState.localPlayers[1], 1);
    EXPECT_EQ(seatState.computerPlayers[2], 0) << "the other machine behind alpha's address plays on";
    EXPECT_EQ(sentWithId(2, kMsgJoinerLeaves), (std::vector<Bytes>{Bytes{kMsgJoinerLeaves, 2}}));
    EXPECT_EQ(sentWithId(3, kMsgJoinerLeaves), (std::vector<Bytes>{Bytes{kMsgJoinerLeaves, 2}}));

    // A joiner told so takes over only the seats named, never its own.
    TearDown();
    SetUp();
    beJoiner();
    std::snprintf(gameSetupNames.playerNames[2], kPlayerNameSize, "alpha: Cora");
    receiveFrom(kHostConnection, Bytes{kMsgJoinerLeaves, 4});
    EXPECT_EQ(seatState.computerPlayers[1], 0);
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    receiveFrom(kHostConnection, Bytes{kMsgJoinerLeaves, 2});
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{kHostConnection});
    EXPECT_NE(log().find("Nachricht 51 von host abgelehnt: fremde Spieler\n"), std::string::npos) << log();
    EXPECT_EQ(seatState.computerPlayers[1], 0);
}

// The neighbour never reports: the phase ends when the machines that play
// seats have reported, at the game's start as at every phase's end.
TEST_F(Seats, ASilentConnectionHoldsUpNoGoAhead) {
    for (const int32_t mode : {int32_t(kModeDeploymentPending), int32_t(kModeMovementDone)}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        beHostBesideAlphasNeighbour();
        phaseState.playerCount = 2;
        fakeSockets.joiners = {1, kAlphasNeighbour};
        phaseState.GameMode = mode;
        seatState.netzMode = 0;
        EXPECT_FALSE(syncPlayers(kMsgPhaseReport, kMsgGoAhead, mode == kModeMovementDone));
        receiveFrom(1, bytesOf({{kMsgPhaseReport, 2, 1}, be(mode)}));
        EXPECT_EQ(sentWithId(1, kMsgGoAhead).size(), 1u) << log();
        EXPECT_EQ(seatState.netzMode, 1);
    }
}

// In the lobby too, a seat's units come from the connection given the seat.
TEST_F(Seats, TheLobbyTakesASeatsUnitsOnlyFromItsConnection) {
    Bytes editedOfSeat1(1 + kUnitRecordSize, 0);
    editedOfSeat1[0] = kLobbyEditedUnit;
    editedOfSeat1[1 + offsetof(UnitRecord, owner)] = 1;   // little-endian, as the record
    Bytes chosenOfSeat1(2 + 4 * kMaxChosenUnits, 0);
    chosenOfSeat1[0] = kLobbyChosenIds;
    chosenOfSeat1[1] = 1;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"a unit list", Bytes{kLobbyUnitList, 1, 0}},
        {"an edited unit", editedOfSeat1},
        {"chosen ids", chosenOfSeat1},
    };
    for (const auto& [what, payload] : cases) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        static std::vector<int32_t> handled;
        handled.clear();
        netLobbyCalls.preGameMessage = [](const LobbyMessage&, int32_t connection) { handled.push_back(connection); };
        netLobbyCalls.lostInLobby = [](int32_t, const std::string&) {};
        netState.inGame = 0;
        beHostBesideAlphasNeighbour();
        netState.gameStartSent = 1;
        receiveFrom(kAlphasNeighbour, payload);
        EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{kAlphasNeighbour});
        EXPECT_NE(log().find("von alpha abgelehnt: fremder Spieler\n"), std::string::npos) << log();
        receiveFrom(1, payload);
        EXPECT_EQ(handled, std::vector<int32_t>{1});
    }
}

// In play no connection comes to the host that started the game: every seat
// is held. A host that took over lets in whoever comes while it waits for
// the machines that played with it; one back claims its seats by their
// names and holds them, and only then gets the phase again; another
// connection, by its name or any other, holds nothing.
TEST_F(Seats, AfterAHandOverAMachineHoldsTheSeatsItNames) {
    beHost();
    fakeSockets.names[kAlphasNeighbour] = "alpha";
    EXPECT_FALSE(acceptInGame(kAlphasNeighbour));
    EXPECT_FALSE(acceptInGame(1)) << "even a connection of a seated name";

    TearDown();
    SetUp();
    beJoiner();
    phaseState.playerCount = 3;
    phaseState.GameMode = kModeMovement;
    const Bytes twist = bytesOf({{kMsgTorsoTwist, 1}, be(5), be(201), {2}});
    sendInGame(twist);
    receiveFrom(kHostConnection, withText({kMsgHostLeaves}, "alpha"));
    ASSERT_EQ(netRole.isServer, 1);
    const int32_t beta = 5, betasNeighbour = 6;
    fakeSockets.joiners = {beta, betasNeighbour};
    fakeSockets.names[beta] = fakeSockets.names[betasNeighbour] = "beta";
    fakeSockets.names[9] = "delta";
    EXPECT_TRUE(acceptInGame(beta));
    EXPECT_TRUE(acceptInGame(betasNeighbour));
    EXPECT_TRUE(acceptInGame(9)) << "a name that heads no seat: its claim decides";

    receiveFrom(betasNeighbour, bytesOf({{kMsgTorsoTwist, 2}, be(7), be(301), {4}}));
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{betasNeighbour});
    EXPECT_EQ(findUnitById(301, 2)->torsoFacing, 0);
    EXPECT_EQ(seatState.computerPlayers[2], 0);

    fakeSockets.joiners = {beta};
    EXPECT_TRUE(sentWithId(beta, kMsgTorsoTwist).empty());
    receiveFrom(beta, withText({kLobbyClaimedNames, 1}, "beta: Cora"));
    EXPECT_EQ(sentWithId(beta, kMsgTorsoTwist), std::vector<Bytes>{twist});
    receiveFrom(beta, bytesOf({{kMsgTorsoTwist, 2}, be(7), be(301), {4}}));
    EXPECT_EQ(findUnitById(301, 2)->torsoFacing, 4);

    // A second claim of the seat, from beta's address, holds nothing.
    const int32_t later = 7;
    fakeSockets.joiners = {beta, later};
    fakeSockets.names[later] = "beta";
    EXPECT_TRUE(acceptInGame(later)) << "gamma's seat is still awaited";
    receiveFrom(later, withText({kLobbyClaimedNames, 1}, "beta: Cora"));
    EXPECT_EQ(fakeSockets.closed, (std::vector<int32_t>{betasNeighbour, later}));
    EXPECT_NE(log().find("Nachricht 2 von beta abgelehnt: spielt keinen Platz\n"), std::string::npos) << log();
    EXPECT_EQ(seatState.computerPlayers[2], 0);
    EXPECT_EQ(log().find("Client hat disconnected"), std::string::npos);
}

// A lobby connection that never said which players it brings, by a frame
// cut short or by nothing at all, holds no seat: it is closed when the game
// starts, with its log line, and sees nothing of the game.
TEST_F(Seats, AConnectionThatNeverNamedItselfIsClosedAtTheGameStart) {
    netLobbyCalls.preGameMessage = [](const LobbyMessage&, int32_t) {};
    netLobbyCalls.lostInLobby = [](int32_t, const std::string&) { ADD_FAILURE() << "a joiner left the lobby"; };
    netState.inGame = 0;
    beHostBesideAlphasNeighbour();
    const int32_t silent = 5;
    fakeSockets.joiners.push_back(silent);
    fakeSockets.names[silent] = "delta";
    receiveFrom(1, withText({kLobbyClaimedNames, 1}, "Bert"));
    receiveFrom(2, withText({kLobbyClaimedNames, 1}, "Cora"));
    receiveFrom(3, withText({kLobbyClaimedNames, 1}, "Dirk"));
    netBytesRead(kAlphasNeighbour, Bytes{0, 0});
    const Bytes start = bytesOf({{kLobbyGameStart, 0, 1}, Bytes(4, 0)});
    sendGameStart(start);
    for (int32_t joiner : {1, 2, 3}) EXPECT_EQ(fakeSockets.sent[joiner], std::vector<Bytes>{start}) << joiner;
    for (int32_t stranger : {kAlphasNeighbour, silent}) EXPECT_TRUE(fakeSockets.sent[stranger].empty()) << stranger;
    EXPECT_EQ(fakeSockets.closed, (std::vector<int32_t>{kAlphasNeighbour, silent}));
    for (const char* name : {"alpha", "delta"})
        EXPECT_NE(log().find(std::string("Verbindung von ") + name +
                             " geschlossen: hat sich bis zum Spielstart nicht genannt\n"),
                  std::string::npos)
            << log();
}

// A machine left with no other to follow when its host is gone, or told to
// follow a host of no name, takes over itself; it never looks for a host of
// no name. Here alpha's machine goes by the host's own name.
TEST_F(Seats, AJoinerNeverConnectsToAHostOfNoName) {
    for (const bool goodbye : {false, true}) {
        SCOPED_TRACE(goodbye ? "a goodbye naming nobody" : "the host lost");
        TearDown();
        SetUp();
        beJoiner();
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
        std::snprintf(gameSetupNames.playerNames[1], kPlayerNameSize, "host: Bert");
        seatState.computerPlayers[2] = seatState.computerPlayers[3] = 1;
        phaseState.playerCount = 4;
        fakeSockets.connectedTo = "(nobody)";
        if (goodbye) receiveFrom(kHostConnection, withText({kMsgHostLeaves}, ""));
        else netConnectionLost(kHostConnection);
        EXPECT_EQ(fakeSockets.connectedTo, "(nobody)");
        EXPECT_EQ(fakeSockets.becameHost, 1);
        EXPECT_EQ(seatState.localPlayers[0], 1) << "the host's seat is played here";
    }
}

// The joiner at the lowest seat takes over, whether the host leaves or is
// lost; it is sent everything first, so when the host is lost between two
// sends, the others hold nothing it lacks. Joiners came in another order.
TEST_F(Seats, TheJoinerAtTheLowestSeatHearsFirstAndTakesOver) {
    beHost();
    fakeSockets.joiners = {9, 3, 2, 1};
    fakeSockets.names[9] = "delta";
    EXPECT_EQ(joinerConnections(), (std::vector<int32_t>{1, 2, 3, 9}));
    EXPECT_EQ(successorOf("host"), "alpha");
    netState.seatConnections[1] = -1;
    seatState.computerPlayers[1] = 1;
    EXPECT_EQ(joinerConnections(), (std::vector<int32_t>{2, 3, 9, 1}));
    EXPECT_EQ(successorOf("host"), "beta");
    sendLeaving();
    EXPECT_EQ(sentWithId(1, kMsgHostLeaves), std::vector<Bytes>{withText({kMsgHostLeaves}, "beta")});
    EXPECT_EQ(sentWithId(9, kMsgHostLeaves), std::vector<Bytes>{withText({kMsgHostLeaves}, "beta")});

    fakeSockets.sent.clear();
    fakeSockets.joiners = {9};
    sendLeaving();
    EXPECT_TRUE(fakeSockets.sent.empty());
}

// Two programs on one machine go by one name: of the two, the one at the
// lower seat takes over, and the other connects to it by that name, its own
// seats still its own. So whether the host leaves or is lost.
TEST_F(Seats, OfTwoProgramsByOneNameTheLowerSeatTakesOver) {
    struct Case {
        const char* what;
        bool goodbye;
        int32_t ownSeat;
    };
    const Case cases[] = {
        {"the host lost, this program at the lower seat", false, 1},
        {"the host lost, this program at the higher seat", false, 2},
        {"the host leaves, this program at the lower seat", true, 1},
        {"the host leaves, this program at the higher seat", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        std::snprintf(gameSetupNames.playerNames[2], kPlayerNameSize, "alpha: Cora");
        seatState.localPlayers[1] = c.ownSeat == 1;
        seatState.localPlayers[2] = c.ownSeat == 2;
        phaseState.playerCount = 4;
        fakeSockets.connectedTo = "(nobody)";
        if (c.goodbye) receiveFrom(kHostConnection, withText({kMsgHostLeaves}, "alpha"));
        else netConnectionLost(kHostConnection);
        const bool takesOver = c.ownSeat == 1;
        EXPECT_EQ(fakeSockets.becameHost, takesOver ? 1 : 0);
        EXPECT_EQ(fakeSockets.connectedTo, takesOver ? "(nobody)" : "alpha");
        EXPECT_EQ(seatState.localPlayers[c.ownSeat], 1);
        EXPECT_EQ(seatState.computerPlayers[c.ownSeat], 0);
        if (!takesOver) EXPECT_EQ(netState.hostSeats, 0b0011) << "the lost host's seat and the other program's";
    }
}

}  // namespace
