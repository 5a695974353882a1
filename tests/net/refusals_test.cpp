// What a machine refuses of its peers' bytes, what the host passes on to the
// other joiners, and frames that arrive while another is being handled.

#include "tests/net/net_fixture.h"

namespace {

Bytes move(int32_t player, int32_t unitId, int32_t steps, int32_t stepX) {
    Bytes payload = bytesOf({{30, uint8_t(player)}, be(5), be(unitId), {uint8_t(steps), 1, 0}, be(0)});
    payload.resize(3393);
    // Step 0's column and row in the first block.
    payload[17 + 8] = uint8_t(stepX);
    payload[17 + 12] = 3;
    putBE32(&payload[3378], 999);
    return payload;
}

Bytes attacks(int32_t player, int32_t unitId, int32_t target, int32_t hexX, int32_t shots) {
    Bytes payload = bytesOf({{39, uint8_t(player)}, be(5), be(unitId), be(target + 1000), be(999), be(hexX), be(2),
                             be(0), be(0), {0, 0, uint8_t(shots), 0}});
    payload.resize(3399);
    return payload;
}

// The id and what follows it, then one text, not cut to what a message holds.
Bytes text(Bytes payload, const std::string& line) {
    payload.insert(payload.end(), line.begin(), line.end());
    payload.push_back(0);
    return payload;
}

struct Refusal {
    const char* what;
    bool onHost;
    Bytes payload;
};

class Refusals : public NetGame {};

// Each of these is refused before anything of it is applied: one log line
// naming the peer, the connection closed, and the machine behind it gone.
TEST_F(Refusals, BadMessagesAreDroppedWithTheirLogLine) {
    Bytes truncatedMove = move(1, 201, 1, 4);
    truncatedMove.pop_back();
    Bytes goAheadTooLong = bytesOf({{35}, be(17)});
    for (int32_t i = 0; i < 17; ++i) append(goAheadTooLong, bytesOf({be(1), be(2)}));
    append(goAheadTooLong, bytesOf({be(3), be(1), be(0), be(999999), be(0), be(1), be(2), be(3), be(0), be(0)}));
    Bytes goAheadLengthOff = bytesOf({{35}, be(0), be(3), be(1), be(0), be(999999), be(0), be(1), be(2), be(3),
                                      be(0), be(0), {0}});
    const std::vector<Refusal> cases = {
        {"empty text", true, {41}},
        {"unknown id", true, {45, 1}},
        {"truncated move", true, truncatedMove},
        {"move of another's seat", true, move(2, 301, 1, 4)},
        {"move of a unit not in the list", true, move(1, 999, 1, 4)},
        {"move of another player's unit", true, move(1, 101, 1, 4)},
        {"move with 31 steps", true, move(1, 201, 31, 4)},
        {"step off the map", true, move(1, 201, 1, 10)},
        {"ammunition of location 8", true, bytesOf({{31, 1}, be(201), be(8), be(0)})},
        {"ammunition of slot 12", true, bytesOf({{31, 1}, be(201), be(0), be(12)})},
        {"positions with a count too high", true, bytesOf({{33, 1, 2}, be(201), be(1), be(1), {6, 0, 0}})},
        {"position off the map", true, bytesOf({{33, 1, 1}, be(201), be(-1), be(1), {6, 0, 0}})},
        {"hex target off the map", true, attacks(1, 201, kTargetBuilding, 12, 0)},
        {"43 shots", true, attacks(1, 201, 301, 0, 43)},
        {"mine off the map", true, bytesOf({{38, 1}, be(3), be(10)})},
        {"report for another's seat", true, bytesOf({{34, 3, 1}, be(1)})},
        {"go-ahead to the host", true, bytesOf({{35}, be(0), be(3), be(1), be(0), be(999999), be(0), be(1), be(2),
                                                be(3), be(0), be(0)})},
        {"text without its end", true, Bytes{41, 'a', 'b'}},
        {"text of 200 bytes", true, text({41}, std::string(200, 'a'))},
        {"joiner's goodbye with a name", true, text({51}, "beta")},
        {"report on a joiner", false, bytesOf({{34, 1, 1}, be(1)})},
        {"host speaking for the joiner's seat", false, bytesOf({{40, 1}, be(5)})},
        {"go-ahead of 17 pairs", false, goAheadTooLong},
        {"go-ahead one byte long", false, goAheadLengthOff},
        {"go-ahead without terminator", false, bytesOf({{35}, be(0), be(3), be(1), be(0), be(201), be(0)})},
        {"go-ahead naming player 4", false, bytesOf({{35}, be(0), be(3), be(1), be(4), be(999999), be(0), be(1),
                                                    be(2), be(3), be(0), be(0)})},
        {"go-ahead into mode 200", false, bytesOf({{35}, be(0), be(3), be(200), be(0), be(999999), be(0), be(1),
                                                  be(2), be(3), be(0), be(0)})},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.onHost) beHost();
        else beJoiner();
        seatState.computerPlayers[1] = 0;
        const int32_t from = c.onHost ? 1 : kHostConnection;
        const std::string peer = c.onHost ? "alpha" : "host";
        receiveFrom(from, c.payload);
        EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{from});
        EXPECT_NE(log().find(" von " + peer + " abgelehnt: "), std::string::npos) << log();
        if (c.onHost) {
            EXPECT_EQ(seatState.computerPlayers[1], 1) << "alpha's seat goes to the computer";
            EXPECT_EQ(std::count(fakeSockets.sent[2].begin(), fakeSockets.sent[2].end(), c.payload), 0)
                << "nothing refused is relayed";
        } else {
            EXPECT_EQ(fakeSockets.becameHost, 1) << "alpha heads the lowest seat left and takes over";
        }
        EXPECT_EQ(findUnitById(201, 1)->x, 3);
    }
}

TEST_F(Refusals, RepeatsWithinAPhaseAndMessagesOutOfTheirTimeAreRefused) {
    beHost();
    receiveFrom(1, bytesOf({{36, 1}, be(5), be(201), {2}}));
    EXPECT_TRUE(fakeSockets.closed.empty());
    receiveFrom(1, bytesOf({{36, 1}, be(6), be(201), {3}}));
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{1});
    EXPECT_EQ(findUnitById(201, 1)->torsoFacing, 2);

    // A second report from one machine before the go-ahead.
    receiveFrom(2, bytesOf({{34, 4, 1}, be(1)}));
    receiveFrom(2, bytesOf({{34, 4, 1}, be(1)}));
    EXPECT_EQ(fakeSockets.closed, (std::vector<int32_t>{1, 2}));

    // Play before the game file, and the lobby once play has begun.
    netState.inGame = 0;
    receiveFrom(3, bytesOf({{40, 3}, be(5)}));
    EXPECT_EQ(fakeSockets.closed.back(), 3);
    netState.inGame = 1;
    fakeSockets.closed.clear();
    receiveFrom(3, Bytes{14, 0});
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{3});
    // Lobby chat during play is let be.
    receiveFrom(4, text({1}, "hallo"));
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{3});

    // A length nobody sends.
    netBytesRead(4, Bytes{0, 0, 0x17, 0x71, 30});
    EXPECT_EQ(fakeSockets.closed.back(), 4);
}

// The host passes what one joiner decided on to every other joiner, once,
// never back to the sender; reports and go-aheads stay between host and
// joiner; chat goes out with the sender's name in front.
TEST_F(Refusals, TheHostRelaysToTheOtherJoinersOnly) {
    beHost();
    const std::vector<Bytes> relayed = {
        move(1, 201, 1, 4),
        bytesOf({{31, 1}, be(201), be(0), be(0)}),
        Bytes{32, 1},
        bytesOf({{33, 1, 1}, be(201), be(4), be(4), {6, 0, 0}}),
        bytesOf({{36, 1}, be(5), be(201), {2}}),
        bytesOf({{37, 1}, be(5), be(201)}),
        bytesOf({{38, 1}, be(4), be(4)}),
        attacks(1, 201, 301, 0, 2),
        bytesOf({{40, 1}, be(5)}),
    };
    for (const Bytes& payload : relayed) {
        SCOPED_TRACE(int(payload[0]));
        fakeSockets.sent.clear();
        receiveFrom(1, payload);
        ASSERT_TRUE(fakeSockets.closed.empty()) << log();
        EXPECT_EQ(fakeSockets.sent[2], std::vector<Bytes>{payload});
        EXPECT_EQ(fakeSockets.sent[3], std::vector<Bytes>{payload});
        EXPECT_TRUE(fakeSockets.sent[1].empty());
    }
    fakeSockets.sent.clear();
    receiveFrom(1, bytesOf({{34, 2, 1}, be(1)}));
    EXPECT_TRUE(fakeSockets.sent.empty());
    receiveFrom(1, text({41}, "hallo"));
    EXPECT_EQ(fakeSockets.sent[2], std::vector<Bytes>{text({41}, "alpha: hallo")});
    EXPECT_EQ(fakeSockets.sent[3], std::vector<Bytes>{text({41}, "alpha: hallo")});
    EXPECT_TRUE(fakeSockets.sent[1].empty());
    // A line of 199 characters stays within a message's text with the name.
    fakeSockets.sent.clear();
    receiveFrom(1, text({41}, std::string(199, 'x')));
    EXPECT_EQ(fakeSockets.sent[2].at(0).size(), 201u);
}

// A handler that pumps events reads the connection again: the frames that
// come meanwhile wait until it is done, and each is handled once.
TEST_F(Refusals, FramesArrivingInsideAHandlerWaitTheirTurn) {
    netState.inGame = 0;
    netRole.isServer = 1;
    static std::vector<int32_t> order;
    order.clear();
    netLobbyCalls.preGameMessage = [](const LobbyMessage& message, int32_t connection) {
        order.push_back(message.text[0] - '0');
        if (message.text == "1") {
            receiveFrom(connection, Bytes{1, '3', 0});
            order.push_back(-1);
        }
    };
    Bytes stream = encodeFrame(Bytes{1, '1', 0});
    append(stream, encodeFrame(Bytes{1, '2', 0}));
    netBytesRead(1, stream);
    EXPECT_EQ(order, (std::vector<int32_t>{1, -1, 2, 3}));
}

// The game file is in, but the game is still being loaded and the briefing
// shown: no units yet. What comes meanwhile waits, in its order, until the
// game is loaded and its start reported, and is then handled in the state
// in which the machines that were further on handled it, waiting for the
// first go-ahead. Before, a joiner refused a unit its host had passed on,
// and dropped its host.
TEST_F(Refusals, PlayThatComesWhileTheGameLoadsWaitsForIt) {
    const Bytes twist = bytesOf({{36, 2}, be(5), be(301), {4}});
    const Bytes betaReport = bytesOf({{34, 4, 1}, be(kModeEndOfTurn)});
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "joiner");
        TearDown();
        SetUp();
        if (host) beHost();
        else beJoiner();
        // The host's seat and beta's play.
        phaseState.playerCount = 2;
        phaseState.playerOrder[1] = 2;
        phaseState.GameMode = kModeEndOfTurn;
        fakeSockets.joiners = host ? std::vector<int32_t>{2} : std::vector<int32_t>{};
        resetNetConnections();
        std::vector<UnitRecord*> loaded;
        for (UnitRecord*& head : unitState.unitLists) loaded.push_back(std::exchange(head, nullptr));
        const int32_t from = host ? 2 : kHostConnection;
        receiveFrom(from, twist);
        if (host) receiveFrom(from, betaReport);
        EXPECT_TRUE(fakeSockets.closed.empty()) << log();
        EXPECT_TRUE(fakeSockets.sent.empty());

        std::copy(loaded.begin(), loaded.end(), unitState.unitLists);
        EXPECT_FALSE(syncPlayers(34, 35, 0));
        netGameLoaded();
        EXPECT_TRUE(fakeSockets.closed.empty()) << log();
        EXPECT_EQ(findUnitById(301, 2)->torsoFacing, 4);
        if (host) EXPECT_EQ(sentWithId(2, 35).size(), 1u) << "beta's report counts";
        else EXPECT_EQ(fakeSockets.sent[kHostConnection], std::vector<Bytes>{bytesOf({{34, 2, 0}, be(kModeEndOfTurn)})});
    }
}

// Anyone may come to the lobby; from the game's start on, while the players
// choose their units and the game file is still to go out, and then in
// play, a newcomer is refused, as it would see the game: only a host that
// took over and still awaits machines lets one in, to claim its seats.
TEST_F(Refusals, NoStrangerComesInOnceTheGameHasStarted) {
    struct Arrival {
        const char* what;
        bool started;
        bool inGame;
        bool awaiting;
        bool accepted;
    };
    const Arrival cases[] = {
        {"the lobby", false, false, false, true},
        {"the players choosing their units", true, false, false, false},
        {"play", true, true, false, false},
        {"a new host's minute", true, true, true, true},
    };
    for (const Arrival& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beHost();
        netState.gameStartSent = c.started ? 1 : 0;
        netState.inGame = c.inGame ? 1 : 0;
        if (c.awaiting) {
            netState.handedOver = netState.awaitingJoiners = 1;
            netState.seatConnections[2] = -1;
        }
        EXPECT_EQ(acceptInGame(9), c.accepted);
        EXPECT_TRUE(fakeSockets.sent.empty());
    }
}

class HandOver : public NetGame {};

// The only joiner leaves: its seat becomes a computer seat played here, the
// host finds every seat local and closes its server.
TEST_F(HandOver, TheHostLeftAloneTakesTheSeatAndPlaysOn) {
    beHost();
    phaseState.playerCount = 2;
    fakeSockets.joiners = {1};
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 0;
    netRole.isServer = 1;
    receiveFrom(1, Bytes{51});
    EXPECT_EQ(seatState.computerPlayers[1], 1);
    EXPECT_EQ(seatState.localPlayers[1], 1);
    EXPECT_EQ(fakeSockets.serverClosed, 1);
    EXPECT_EQ(netRole.isServer, 0);
    EXPECT_NE(log().find("Server schliesst Socket, da er allein spielt...\n"), std::string::npos);
}

// With two joiners left, the host tells the other ones whose seat the
// computer plays now, as seat bits, with a chat line.
TEST_F(HandOver, TheOtherJoinersLearnWhoLeft) {
    beHost();
    netConnectionLost(2);
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    EXPECT_EQ(seatState.localPlayers[2], 1);
    EXPECT_EQ(sentWithId(1, 51), (std::vector<Bytes>{Bytes{51, 4}}));
    EXPECT_EQ(sentWithId(3, 51), (std::vector<Bytes>{Bytes{51, 4}}));
    EXPECT_EQ(sentWithId(1, 41).size(), 1u);
    EXPECT_EQ(fakeSockets.serverClosed, 0);

    // A joiner applying it makes the seat a computer seat, not its own.
    TearDown();
    SetUp();
    beJoiner();
    receiveFrom(kHostConnection, Bytes{51, 4});
    EXPECT_TRUE(fakeSockets.closed.empty()) << log();
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    EXPECT_EQ(seatState.localPlayers[2], 0);
}

// The last machine the phase waited for is lost: its leaving ends the
// phase, as its report would have.
TEST_F(HandOver, AJoinerLostLastLetsThePhaseEnd) {
    beHost();
    phaseState.playerCount = 4;
    for (int32_t p = 0; p < 4; ++p) phaseState.playerOrder[p] = p;
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    EXPECT_FALSE(syncPlayers(34, 35, 1));
    receiveFrom(1, bytesOf({{34, 2, 1}, be(kModeMovementDone)}));
    receiveFrom(3, bytesOf({{34, 8, 1}, be(kModeMovementDone)}));
    EXPECT_TRUE(sentWithId(1, 35).empty()) << "beta still plays the phase out";
    netConnectionLost(2);
    EXPECT_EQ(sentWithId(1, 35).size(), 1u);
    EXPECT_EQ(sentWithId(3, 35).size(), 1u);
    EXPECT_TRUE(sentWithId(2, 35).empty());
}

// A machine that came back and is lost again: the host plays its seat
// already, so the computer is not let act for it a second time.
TEST_F(HandOver, ASeatIsActedForOnlyWhenItIsTakenOver) {
    beHost();
    phaseState.playerCount = 4;
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 2;
    seatState.netzMode = 1;
    netConnectionLost(2);
    EXPECT_EQ(interfaceState.computerMayAct, 1);
    interfaceState.computerMayAct = 0;
    netConnectionLost(2);
    EXPECT_EQ(interfaceState.computerMayAct, 0);
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    EXPECT_EQ(seatState.localPlayers[2], 1);
}

// The host took over a departed joiner's seat, then left too: the new
// host plays that seat as well, so no seat is left without a machine.
TEST_F(HandOver, SeatsTheHostTookOverGoWithItWhenItLeaves) {
    beJoiner();
    phaseState.playerCount = 4;
    receiveFrom(kHostConnection, Bytes{51, 4});
    EXPECT_EQ(seatState.localPlayers[2], 0);
    netConnectionLost(kHostConnection);
    EXPECT_EQ(netRole.isServer, 1);
    for (int32_t seat : {0, 1, 2}) EXPECT_EQ(seatState.localPlayers[seat], 1) << seat;
    EXPECT_EQ(seatState.localPlayers[3], 0);
}

// The host gone without a word: every joiner names the same successor, the
// machine of the lowest seat that is neither the host's nor a computer's.
// That machine becomes host; the others reconnect to it.
TEST_F(HandOver, ALostHostIsFollowedByTheSameJoinerOnEveryMachine) {
    for (const char* self : {"alpha", "beta"}) {
        SCOPED_TRACE(self);
        TearDown();
        SetUp();
        beJoiner();
        const bool newHost = std::string(self) == "beta";
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "%s", self);
        seatState.localPlayers[1] = !newHost;
        seatState.localPlayers[2] = newHost;
        seatState.computerPlayers[1] = 1;  // alpha's seat went to the computer before
        netConnectionLost(kHostConnection);
        EXPECT_EQ(netRole.isServer, newHost);
        EXPECT_EQ(fakeSockets.becameHost, newHost ? 1 : 0);
        EXPECT_EQ(fakeSockets.connectedTo, newHost ? "" : "beta");
        EXPECT_EQ(seatState.computerPlayers[0], 1) << "the host's seat goes to the computer";
        EXPECT_EQ(seatState.localPlayers[0], newHost ? 1 : 0);
    }
}

// A host leaving names its first joiner; the first joiner, waiting for a
// go-ahead, becomes host and goes ahead once every seat has reported: its own
// at once, the reconnecting joiner's when that one reports again.
TEST_F(HandOver, ANewHostGoesAheadOnceEverySeatReported) {
    beHost();
    phaseState.playerCount = 3;
    fakeSockets.joiners = {1, 2};
    sendLeaving();
    EXPECT_EQ(sentWithId(1, 50), std::vector<Bytes>{text({50}, "alpha")});
    EXPECT_EQ(sentWithId(2, 50), std::vector<Bytes>{text({50}, "alpha")});

    TearDown();
    SetUp();
    beJoiner();
    phaseState.playerCount = 3;
    gameSetupNames.playerNames[3][0] = '\0';   // a seat nobody plays
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    receiveFrom(kHostConnection, text({50}, "alpha"));
    EXPECT_EQ(netRole.isServer, 1);
    EXPECT_EQ(fakeSockets.becameHost, 1);
    EXPECT_EQ(seatState.localPlayers[0], 1);
    EXPECT_EQ(seatState.netzMode, 0) << "beta has not reported to the new host yet";
    fakeSockets.joiners = {2};
    fakeSockets.names[2] = "beta";
    receiveFrom(2, text({2, 1}, "beta: Cora"));
    receiveFrom(2, bytesOf({{34, 4, 1}, be(kModeMovementDone)}));
    EXPECT_EQ(seatState.netzMode, 1);
    ASSERT_EQ(sentWithId(2, 35).size(), 1u);
    const Bytes goAhead = sentWithId(2, 35)[0];
    EXPECT_EQ(goAhead.size(), 45u + 8 * 4 + 8 * getInt32BE(&goAhead[1]));
}

// The go-ahead a machine sends as it takes over draws its seed until it is
// not 1; the go-ahead after the reports takes its one draw, 1 too. Both go
// ahead from a deployment that waited, so the seed is the next draw.
TEST_F(HandOver, TheGoAheadOnTakingOverNeverCarriesTheSeedOne) {
    const uint32_t start = startDrawingOne();
    struct Case {
        const char* what;
        bool takeOver;
        int32_t zuffi;
    };
    for (const Case& c : {Case{"taking over", true, expectedSeed(start)}, Case{"after the reports", false, 1}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int32_t joiner = 1;
        // Alpha takes over, or stays the host.
        if (c.takeOver) {
            beJoiner();
        } else {
            beHost();
            fakeSockets.joiners = {joiner};
        }
        phaseState.playerCount = 2;
        // Seats nobody plays.
        gameSetupNames.playerNames[2][0] = gameSetupNames.playerNames[3][0] = '\0';
        phaseState.GameMode = kModeDeploymentPending;
        seatState.netzMode = 0;
        if (c.takeOver) {
            gameSrand(start);
            receiveFrom(kHostConnection, text({50}, "alpha"));
        } else {
            EXPECT_FALSE(syncPlayers(34, 35, 1));
            gameSrand(start);
            receiveFrom(joiner, bytesOf({{34, 2, 1}, be(kModeDeploymentPending)}));
        }
        if (!c.takeOver) ASSERT_EQ(sentWithId(joiner, 35).size(), 1u) << log();
        const Bytes goAhead = netState.lastGoAhead;
        ASSERT_FALSE(goAhead.empty()) << log();
        EXPECT_EQ(getInt32BE(&goAhead[5 + 8 * getInt32BE(&goAhead[1])]), c.zuffi);
        EXPECT_EQ(seeds.Zuffi, c.zuffi);
    }
}

// Messages the departed host may not have passed on are given again after
// a hand-over: a joiner coming back gives the messages of the phase it sent
// or had once the new host has answered its claim, and gets the new host's;
// what a machine knows already it lets be, and the new host still passes it
// on to the others.
TEST_F(HandOver, APhasesMessagesAreGivenAgainOnAReconnection) {
    beJoiner();
    const Bytes fromAlpha = bytesOf({{36, 1}, be(5), be(201), {2}});
    const Bytes fromHost = bytesOf({{36, 0}, be(6), be(101), {3}});
    sendInGame(fromAlpha);
    receiveFrom(kHostConnection, fromHost);
    netState.handedOver = 1;
    fakeSockets.sent.clear();
    rejoinedHost();
    EXPECT_EQ(fakeSockets.sent[kHostConnection], std::vector<Bytes>{text({2, 1}, "alpha: Bert")})
        << "nothing but its claim before the new host said where it stands";
    // Greeted on admission, then again in answer to its claim: the new host
    // never went ahead either.
    receiveFrom(kHostConnection, text({10}, "alpha"));
    EXPECT_TRUE(sentWithId(kHostConnection, 36).empty()) << "the greeting on admission says nothing";
    receiveFrom(kHostConnection, text({10}, "alpha"));
    EXPECT_EQ(sentWithId(kHostConnection, 36), (std::vector<Bytes>{fromAlpha, fromHost}));
    EXPECT_EQ(sentWithId(kHostConnection, 34).size(), 0u) << "its part is not over";

    // Alpha as the new host: beta comes back, names its player, gets the
    // phase again and gives its own, which gamma, back already, had from the
    // departed host.
    netRole.isServer = 1;
    netRole.isClient = 0;
    netState.awaitingJoiners = 1;
    netState.seatConnections[3] = 3;
    fakeSockets.joiners = {2, 3};
    fakeSockets.names = {{2, "beta"}, {3, "gamma"}};
    fakeSockets.sent.clear();
    EXPECT_TRUE(acceptInGame(2));
    EXPECT_TRUE(sentWithId(2, 36).empty()) << "nothing before it names its player";
    receiveFrom(2, text({2, 1}, "beta: Cora"));
    EXPECT_EQ(sentWithId(2, 36), (std::vector<Bytes>{fromAlpha, fromHost}));
    const Bytes fromBeta = bytesOf({{36, 2}, be(7), be(301), {4}});
    receiveFrom(2, fromBeta);
    receiveFrom(2, fromBeta);
    EXPECT_TRUE(fakeSockets.closed.empty()) << "a known message is let be";
    EXPECT_EQ(findUnitById(301, 2)->torsoFacing, 4);
    EXPECT_EQ(sentWithId(3, 36), (std::vector<Bytes>{fromBeta, fromBeta}));
    EXPECT_TRUE(acceptInGame(9)) << "seats are still awaited: its claim decides";
    receiveFrom(9, text({2, 1}, "delta: Emil"));
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{9}) << "a machine without a seat";
}

}  // namespace

namespace {

// Lobby messages are checked as strictly: a refused one closes the
// connection and counts as that machine leaving the lobby.
TEST_F(Refusals, BadLobbyMessagesAreDropped) {
    static std::vector<int32_t> lost;
    Bytes hundredEntries{15, 1, 100};
    for (int32_t i = 0; i < 100; ++i) append(hundredEntries, Bytes{0, 0, 0, 1, 'W', 0});
    Bytes editedOfSeat0(1 + kUnitRecordSize, 0);
    editedOfSeat0[0] = 18;
    const std::vector<Refusal> cases = {
        {"four names", true, Bytes{2, 4, 'a', 0, 'b', 0, 'c', 0, 'd', 0}},
        {"a name without its end", true, Bytes{2, 1, 'a'}},
        {"a unit list before the game start", true, Bytes{15, 1, 0}},
        {"a unit list of another's seat", true, Bytes{15, 2, 0}},
        {"a hundred entries", true, hundredEntries},
        {"chosen ids cut short", true, Bytes{19, 1, 0}},
        {"an edited unit of another's seat", true, editedOfSeat0},
        {"a game start sent to the host", true, Bytes{14, 0, 0, 0, 0, 0, 0}},
        {"a chunk before the announcement", false, Bytes{16, 1, 2, 3}},
        {"an announcement before the game start", false, bytesOf({{17, 0, 0, 0, 0}, be(100)})},
        {"an announcement too large", false, bytesOf({{17, 0, 0, 0, 0}, be(int32_t(kPackedLengthLimit) + 1)})},
        {"a goal choice of 2", false, Bytes{9, 2}},
        {"map data without the flags", false, Bytes{4, 'a', 0, 'b', 0, 'c', 0, 1, 1}},
        {"a ready sent to a joiner", false, Bytes{11}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        netState.inGame = 0;
        lost.clear();
        netLobbyCalls.lostInLobby = [](int32_t connection, const std::string&) { lost.push_back(connection); };
        netLobbyCalls.preGameMessage = [](const LobbyMessage&, int32_t) { ADD_FAILURE() << "handled"; };
        netLobbyCalls.preGameMessage2 = [](const LobbyMessage&) { ADD_FAILURE() << "handled"; };
        if (c.onHost) beHost();
        else beJoiner();
        const bool afterStart = std::string(c.what) != "a unit list before the game start";
        netState.gameStartSent = afterStart;
        netState.gameStartCame = std::string(c.what) != "an announcement before the game start";
        const int32_t from = c.onHost ? 1 : kHostConnection;
        receiveFrom(from, c.payload);
        EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{from});
        EXPECT_EQ(lost, std::vector<int32_t>{from});
        EXPECT_NE(log().find(" abgelehnt: "), std::string::npos);
    }

    // The game file within its announced total is taken.
    TearDown();
    SetUp();
    beJoiner();
    netState.inGame = 0;
    static int32_t handled = 0;
    handled = 0;
    netLobbyCalls.preGameMessage2 = [](const LobbyMessage&) { ++handled; };
    netState.gameFileTotal = 3;
    receiveFrom(kHostConnection, Bytes{16, 1, 2, 3});
    EXPECT_TRUE(fakeSockets.closed.empty());
    EXPECT_EQ(handled, 1);
}

}  // namespace

namespace {

// The log names why a message was refused: a text running past what a
// message holds is too long, not without its end. A lobby message that may
// not come to this side, or not yet, is refused for that whatever its bytes,
// and a unit list of another's seat for that before any fault of its
// entries.
TEST_F(Refusals, TheLogNamesTheReason) {
    struct Reason {
        const char* what;
        bool onHost;
        Bytes payload;
        const char* logged;
        bool started = true;     // the game start sent (host) or come (joiner)
        int32_t fileTotal = -1;  // the game file announced
    };
    Bytes chosenIdsOfSeat2(2 + 4 * 99, 0);
    chosenIdsOfSeat2[0] = 19;
    chosenIdsOfSeat2[1] = 2;
    Bytes editedOfSeat0(1 + kUnitRecordSize, 0);
    editedOfSeat0[0] = 18;
    const std::vector<Reason> cases = {
        {"a chat of 300 characters", true, text({1}, std::string(300, 'c')), "abgelehnt: Text zu lang\n"},
        {"a chat of 5998 characters", true, text({1}, std::string(5998, 'c')), "abgelehnt: Text zu lang\n"},
        {"a chat to a joiner of 300 characters", false, text({1}, std::string(300, 'c')), "abgelehnt: Text zu lang\n"},
        {"a chat without its end", true, Bytes{1, 'c', 'c'}, "abgelehnt: Text ohne Ende\n"},
        {"a name of 200 characters", true, text({2, 1}, std::string(200, 'n')), "abgelehnt: Name zu lang\n"},
        {"a name of 300 characters", true, text({2, 1}, std::string(300, 'n')), "abgelehnt: Name zu lang\n"},
        {"a name without its end", true, Bytes{2, 1, 'n', 'n'}, "abgelehnt: Namen ohne Ende\n"},
        {"a move in the lobby", true, move(1, 201, 1, 4), "abgelehnt: vor dem Spielstart\n"},
        {"a chat in play of 300 characters", true, text({41}, std::string(300, 'c')), "abgelehnt: Text zu lang\n"},
        {"a game start to the host", true, Bytes{14, 0, 0}, "abgelehnt: keine Nachricht an den Server\n"},
        {"a cut name to the host", true, Bytes{10, 'x'}, "abgelehnt: keine Nachricht an den Server\n"},
        {"id 13 to the host", true, Bytes{13}, "abgelehnt: keine Nachricht an den Server\n"},
        {"a ready to a joiner", false, Bytes{11}, "abgelehnt: keine Nachricht an einen Client\n"},
        {"claimed names to a joiner", false, Bytes{2, 0}, "abgelehnt: keine Nachricht an einen Client\n"},
        {"a cut unit list before the start", true, Bytes{15}, "abgelehnt: vor dem Spielstart\n", false},
        {"an edited unit before the start", true, editedOfSeat0, "abgelehnt: vor dem Spielstart\n", false},
        {"chosen ids before the start", true, Bytes{19}, "abgelehnt: vor dem Spielstart\n", false},
        {"an announcement before the start", false, Bytes{17}, "abgelehnt: vor dem Spielstart\n", false},
        {"a chunk before the announcement", false, Bytes{16, 1}, "abgelehnt: Spielstand nicht angekuendigt\n"},
        {"an empty chunk", false, Bytes{16}, "abgelehnt: mehr als angekuendigt\n", true, 3},
        {"a chunk past the total", false, Bytes{16, 1, 2, 3, 4}, "abgelehnt: mehr als angekuendigt\n", true, 3},
        {"a unit list of another's seat", true, Bytes{15, 2, 0}, "abgelehnt: fremder Spieler\n"},
        {"a cut unit list of another's seat", true, Bytes{15, 2, 1, 0, 0}, "abgelehnt: fremder Spieler\n"},
        {"a unit list of no seat", true, Bytes{15, 9, 0}, "abgelehnt: fremder Spieler\n"},
        {"a unit list without its header", true, Bytes{15, 2}, "abgelehnt: falsche Laenge\n"},
        {"an edited unit of another's seat", true, editedOfSeat0, "abgelehnt: fremder Spieler\n"},
        {"chosen ids of another's seat", true, chosenIdsOfSeat2, "abgelehnt: fremder Spieler\n"},
        {"cut chosen ids of another's seat", true, Bytes{19, 2, 0}, "abgelehnt: falsche Laenge\n"},
        {"an empty announcement", false, bytesOf({{17, 0, 0, 0, 0}, be(0)}), "abgelehnt: Spielstand zu gross\n"},
        {"an announcement too large", false, bytesOf({{17, 0, 0, 0, 0}, be(int32_t(kPackedLengthLimit) + 1)}),
         "abgelehnt: Spielstand zu gross\n"},
    };
    for (const Reason& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        netState.inGame = c.payload[0] == 41;
        if (c.onHost) beHost();
        else beJoiner();
        netState.gameStartSent = c.started;
        netState.gameStartCame = c.started;
        netState.gameFileTotal = c.fileTotal;
        receiveFrom(c.onHost ? 1 : kHostConnection, c.payload);
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
    }
}

// A connection that ends in the middle of a frame leaves a line saying so;
// one that ends between frames does not.
TEST_F(Refusals, AConnectionEndingInAFrameIsLogged) {
    beHost();
    netState.inGame = 0;
    netBytesRead(1, Bytes{0, 0, 0, 9, 1, 'h'});
    netBytesRead(2, encodeFrame(text({1}, "hallo")));
    netConnectionLost(2);
    EXPECT_EQ(log().find("mitten in einer Nachricht"), std::string::npos);
    netConnectionLost(1);
    EXPECT_NE(log().find("Verbindung mit alpha mitten in einer Nachricht getrennt\n"), std::string::npos) << log();
}

}  // namespace
