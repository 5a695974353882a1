// A host lost without a goodbye: a joiner that comes back to the machine
// that took over is brought level by that host's last go-ahead, or play ends
// with a box that says why; a seat taken over in a phase where the computer
// never acts ends its part on every machine; the new host's greeting leaves
// the game in play as it is.

#include "net/net_support.h"
#include "platform/messagebox.h"
#include "tests/net/net_fixture.h"

namespace {

class HostLost : public NetGame {
protected:
    void SetUp() override {
        NetGame::SetUp();
        boxes.clear();
        previousBoxes = setMessageBoxHandler([](const std::string&, const std::string& text) { boxes.push_back(text); });
        // The boxes' words come from the interface texts of the game's
        // language, and so do those of the log line of a seat taken over.
        for (int32_t number : kTexts)
            std::snprintf(textTables.interfaceTexts[number], kInterfaceTextSize, "text %d", number);
    }
    void TearDown() override {
        setMessageBoxHandler(previousBoxes);
        for (int32_t number : kTexts) textTables.interfaceTexts[number][0] = '\0';
        NetGame::TearDown();
    }
    static constexpr int32_t kTextStandApart = 578;
    static constexpr int32_t kTextNoOneLeft = 579;
    static constexpr int32_t kTexts[] = {kTextStandApart, kTextNoOneLeft, 3, 65};
    // Beta, at seat 2, takes over from a host that left while alpha's units
    // are gone: alpha plays no seat of the order and watches.
    void betaTakesOverWhileAlphaWatches();
    static void greetOnAdmission();
    static inline std::vector<std::string> boxes;
    MessageBoxHandler previousBoxes;
};

Bytes text(Bytes payload, const std::string& line) {
    payload.insert(payload.end(), line.begin(), line.end());
    payload.push_back(0);
    return payload;
}

void HostLost::betaTakesOverWhileAlphaWatches() {
    beJoiner();
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "beta");
    seatState.localPlayers[1] = 0;
    seatState.localPlayers[2] = 1;
    seatState.computerPlayers[3] = 1;
    netState.hostSeats = 0b1001;
    phaseState.playerCount = 3;
    phaseState.playerOrder[0] = 0;
    phaseState.playerOrder[1] = 2;
    phaseState.playerOrder[2] = 3;
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    receiveFrom(kHostConnection, text({kMsgHostLeaves}, "beta"));
}

// A go-ahead as a host sends it from this state, into the phase.
Bytes goAheadInto(int32_t mode, int32_t zuffi) {
    const int32_t before = phaseState.GameMode;
    phaseState.GameMode = mode;
    const Bytes payload = encodeGoAhead(zuffi);
    phaseState.GameMode = before;
    return payload;
}

// What a new host sends every machine it admits, before it reads the claim:
// its "your name", the map data and the limits.
void HostLost::greetOnAdmission() {
    receiveFrom(kHostConnection, text({kLobbyYourName}, "alpha"));
    receiveFrom(kHostConnection, bytesOf({text(text(text({kLobbyMapData}, "Am See"), "4"), "24x18"), {1, 1, 1, 1}}));
    Bytes grid{kLobbyLimitGrid};
    for (int32_t i = 0; i < 20; ++i) grid = text(grid, "0");
    receiveFrom(kHostConnection, grid);
}

// Where the joiner stands as it comes back (it applied the first `had` of
// the go-aheads 0 to 2; waiting for the next, or playing the phase of the
// last), and how the new host answers its claim: with go-ahead `given`, or,
// at -1, never having gone ahead, with a second greeting.
struct Standing {
    const char* what;
    int32_t had;
    int32_t netzMode;
    int32_t given;
    bool applied;
    bool apart;
};

TEST_F(HostLost, AJoinerComingBackIsBroughtLevelOrToldWhyNot) {
    static int32_t applied = 0;
    const Standing cases[] = {
        {"level, waiting", 2, 0, 1, false, false},
        {"level, playing", 2, 1, 1, false, false},
        {"one go-ahead behind", 2, 0, 2, true, false},
        {"one go-ahead ahead", 2, 0, 0, false, true},
        {"playing a phase the new host never reached", 2, 1, 2, false, true},
        {"at the game's start, the new host went ahead", 0, 0, 0, true, false},
        {"both at the game's start", 0, 0, -1, false, false},
        {"playing the first phase, the new host at the game's start", 1, 1, -1, false, true},
        {"its part of the first phase over, the new host at the game's start", 1, 0, -1, false, true},
    };
    for (const Standing& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        const int32_t phases[3] = {kModeMovement, kModeReaction, kModeWeaponDeclaration};
        Bytes goAheads[3];
        for (int32_t i = 0; i < 3; ++i) goAheads[i] = goAheadInto(phases[i], 10 + i);
        for (int32_t i = 0; i < c.had; ++i) {
            seatState.netzMode = 0;
            receiveFrom(kHostConnection, goAheads[i]);
        }
        netWatchCalls.goAheadDone = [] { ++applied; };
        applied = 0;
        if (c.had > 0) phaseState.GameMode = c.netzMode == 0 ? partOver(phases[c.had - 1]) : phases[c.had - 1];
        seatState.netzMode = c.netzMode;
        // Its report of the part it ended went to the host that was lost.
        if (c.netzMode == 0) EXPECT_FALSE(syncPlayers(kMsgPhaseReport, kMsgGoAhead, c.had == 0 ? 0 : 1));
        fakeSockets.sent.clear();
        netState.handedOver = 1;
        // A button of the phase it plays, as a person would press it.
        addScreenButton(0, 0, 1, 1, 0, 1, 7);
        rejoinedHost();
        greetOnAdmission();
        EXPECT_EQ(fakeSockets.sent[kHostConnection].size(), 1u) << "its claim alone, before the answer";
        EXPECT_TRUE(boxes.empty());
        // The answer, and a message of the new host's phase behind it.
        const Bytes hostsTwist = bytesOf({{kMsgTorsoTwist, 0}, be(6), be(101), {3}});
        const Bytes answer = c.given < 0 ? text({kLobbyYourName}, "alpha") : goAheads[c.given];
        netBytesRead(kHostConnection, bytesOf({encodeFrame(answer), encodeFrame(hostsTwist)}));
        EXPECT_EQ(applied, c.applied ? 1 : 0);
        EXPECT_EQ(seatState.netzMode, c.applied ? 1 : c.netzMode);
        ASSERT_EQ(boxes.size(), c.apart ? 1u : 0u) << log();
        if (c.apart) {
            EXPECT_EQ(boxes[0], "text 578") << "the words of the game's language";
            EXPECT_EQ(phaseState.GameMode, kModeGameOver);
            EXPECT_EQ(interfaceState.gameLoopActive, 0);
            EXPECT_EQ(sentWithId(kHostConnection, kMsgJoinerLeaves).size(), 1u)
                << "the new host learns that this machine left";
            EXPECT_TRUE(sentWithId(kHostConnection, kMsgPhaseReport).empty());
            EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{kHostConnection}) << "and hears no more of its game";
            EXPECT_EQ(findUnitById(101, 0)->torsoFacing, 0) << "nor applies what it had of it";
            EXPECT_FALSE(findScreenButton(7)) << "nothing pressed acts on the ended game";
            continue;
        }
        EXPECT_TRUE(fakeSockets.closed.empty()) << log();
        // The answer said where the new host stands: the report it owes
        // goes out, and a later greeting adds nothing.
        const std::size_t reports = seatState.netzMode == 0 ? 1u : 0u;
        EXPECT_EQ(sentWithId(kHostConnection, kMsgPhaseReport).size(), reports);
        receiveFrom(kHostConnection, text({kLobbyYourName}, "alpha"));
        EXPECT_EQ(sentWithId(kHostConnection, kMsgPhaseReport).size(), reports);
        EXPECT_TRUE(boxes.empty());
    }
}

// A joiner back with a new host plays on meanwhile, but its messages and its
// report wait until the new host has said where it stands, behind what it
// gives again: the new host cannot go ahead before it has them all. Having
// applied a go-ahead, it waits for the new host's last, whatever greeting
// comes first.
TEST_F(HostLost, AJoinerComingBackWaitsForTheNewHostsGoAheadWithItsMessages) {
    beJoiner();
    const Bytes last = goAheadInto(kModeMovement, 11);
    seatState.netzMode = 0;
    receiveFrom(kHostConnection, last);
    ASSERT_EQ(seatState.netzMode, 1) << log();
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    netState.handedOver = 1;
    fakeSockets.sent.clear();
    rejoinedHost();
    const Bytes twist = bytesOf({{36, 1}, be(5), be(201), {2}});
    sendInGame(twist);
    EXPECT_FALSE(syncPlayers(34, 35, 1));
    greetOnAdmission();
    EXPECT_EQ(fakeSockets.sent[kHostConnection].size(), 1u) << "its claim alone";
    receiveFrom(kHostConnection, last);
    ASSERT_EQ(fakeSockets.sent[kHostConnection].size(), 3u) << log();
    EXPECT_EQ(fakeSockets.sent[kHostConnection][1], twist);
    EXPECT_EQ(fakeSockets.sent[kHostConnection][2][0], 34);
    EXPECT_EQ(seatState.netzMode, 0) << "the go-ahead it had is not applied again";
}

// A machine that missed the go-ahead applies it; what it held belongs to the
// phase the new host has left, and what the new phase brings goes out as it
// comes.
TEST_F(HostLost, AJoinerThatMissedTheGoAheadPlaysOnAtOnce) {
    beJoiner();
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    netState.handedOver = 1;
    rejoinedHost();
    greetOnAdmission();
    receiveFrom(kHostConnection, goAheadInto(kModeReaction, 11));
    ASSERT_EQ(seatState.netzMode, 1) << log();
    const Bytes twist = bytesOf({{36, 1}, be(5), be(201), {2}});
    sendInGame(twist);
    EXPECT_EQ(fakeSockets.sent[kHostConnection].back(), twist);
    EXPECT_TRUE(sentWithId(kHostConnection, 34).empty());
}

// A host that took over waits so long for the joiners to come back; then
// the seats of a machine that did not go to the computer, as when a joiner
// leaves: the others learn it, and play goes on. One that came back keeps
// its seat.
TEST_F(HostLost, SeatsWhoseMachineNeverCameBackGoToTheComputer) {
    beHost();
    tookOver();
    netState.seatConnections[2] = -1;
    phaseState.GameMode = kModeMovement;
    netRejoinTimeUp();
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    EXPECT_EQ(seatState.localPlayers[2], 1);
    EXPECT_NE(log().find("beta ist nicht zur\xfc" "ckgekommen\n"), std::string::npos) << log();
    for (int32_t joiner : {1, 3}) {
        EXPECT_EQ(sentWithId(joiner, kMsgJoinerLeaves), std::vector<Bytes>{Bytes({kMsgJoinerLeaves, 0b0100})});
        EXPECT_EQ(sentWithId(joiner, kMsgChat).size(), 1u);
    }
    for (int32_t seat : {1, 3}) EXPECT_EQ(seatState.computerPlayers[seat], 0) << seat;

    fakeSockets.sent.clear();
    netRejoinTimeUp();
    EXPECT_TRUE(fakeSockets.sent.empty()) << "nobody else is missing";
}

// In play the new host's greeting only says that it is ready: the name it
// knows this machine by may not be the one the game's seats carry, which
// this machine keeps; its map data and limits belong to the lobby, and their
// player flags would overwrite the order of the game being played.
TEST_F(HostLost, TheNewHostsGreetingLeavesTheGameAsItIs) {
    static std::vector<int32_t> handled;
    handled.clear();
    beJoiner();
    netLobbyCalls.preGameMessage2 = [](const LobbyMessage& message) { handled.push_back(message.id); };
    netState.handedOver = 1;
    receiveFrom(kHostConnection, text({10}, "192.168.1.3"));
    EXPECT_STREQ(netState.ownAddress, "alpha");
    receiveFrom(kHostConnection, bytesOf({text(text(text({4}, "Am See"), "4"), "24x18"), {1, 1, 1, 1}}));
    Bytes grid{8};
    for (int32_t i = 0; i < 20; ++i) grid = text(grid, "0");
    receiveFrom(kHostConnection, grid);
    EXPECT_TRUE(fakeSockets.closed.empty()) << log();
    EXPECT_TRUE(handled.empty());
}

// A seat taken over in the twist or physical declaration phase, where the
// computer never acts: on the machine that takes over and on one that stays
// a joiner, the seat's units are done, and its part is over if it was
// playing one, whenever the machine learns of the loss.
struct TakenInPhase {
    const char* what;
    const char* self;
    int32_t mode;
    int32_t acting;
    int32_t modeAfter;
};

TEST_F(HostLost, ASeatTakenWhereTheComputerNeverActsEndsItsPart) {
    const TakenInPhase cases[] = {
        {"new host, the seat twisting", "alpha", kModeReaction, 0, kModeReactionDone},
        {"new host, its window shown", "alpha", kModeWindowReaction, 0, kModeReactionDone},
        {"new host, another seat twisting", "alpha", kModeReaction, 2, kModeReaction},
        {"joiner, the seat twisting", "beta", kModeReaction, 0, kModeReactionDone},
        {"joiner, the seat declaring", "beta", kModePhysicalDeclaration, 0, kModePhysicalDone},
        {"joiner, another seat declaring", "beta", kModeWindowPhysicalDeclaration, 3,
         kModeWindowPhysicalDeclaration},
    };
    for (const TakenInPhase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "%s", c.self);
        phaseState.GameMode = c.mode;
        phaseState.aktPlr = c.acting;
        netConnectionLost(kHostConnection);
        for (UnitRecord* head : unitState.unitLists)
            for (UnitRecord* unit = head; unit; unit = listNext(*unit))
                if (unit->owner == 0) EXPECT_EQ(unit->done, 1) << "unit of seat 0 in a list";
        EXPECT_EQ(phaseState.GameMode, c.modeAfter);
        EXPECT_EQ(sentWithId(kHostConnection, 40).size(), 0u) << "no machine is told: each ends it";
    }
}

}  // namespace

namespace {

Bytes claim(const std::string& name) { return text({kLobbyClaimedNames, 1}, name); }

// The new host's own look-up names a machine that comes back otherwise than
// the departed host did (a slow name server, a name one machine alone
// knows): it claims its seats by the names the game holds, is seated, and
// plays on; should it go again, the others learn it by the name its seat
// carries. A claim of no awaited seat closes the connection.
TEST_F(HostLost, AMachineComesBackByItsSeatsWhateverNameTheNewHostKnowsItBy) {
    beJoiner();
    phaseState.playerCount = 3;
    gameSetupNames.playerNames[3][0] = '\0';   // a seat nobody plays
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    netConnectionLost(kHostConnection);
    ASSERT_EQ(netRole.isServer, 1) << log();
    const int32_t beta = 5, stranger = 8;
    fakeSockets.joiners = {beta, stranger};
    fakeSockets.names[beta] = "192.168.1.4";
    fakeSockets.names[stranger] = "beta";
    EXPECT_TRUE(acceptInGame(beta));
    EXPECT_TRUE(acceptInGame(stranger));
    receiveFrom(stranger, claim("Cora"));
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{stranger}) << "a claim of no awaited seat";
    fakeSockets.joiners = {beta};
    receiveFrom(beta, claim("beta: Cora"));
    EXPECT_EQ(netState.seatConnections[2], beta) << log();
    receiveFrom(beta, bytesOf({{kMsgPhaseReport, 4, 1}, be(kModeMovementDone)}));
    EXPECT_EQ(sentWithId(beta, kMsgGoAhead).size(), 1u) << log();
    phaseState.GameMode = kModeReaction;
    phaseState.aktPlr = 2;
    receiveFrom(beta, bytesOf({{kMsgTorsoTwist, 2}, be(7), be(301), {4}}));
    EXPECT_EQ(findUnitById(301, 2)->torsoFacing, 4);
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{stranger}) << log();
    EXPECT_EQ(seatState.computerPlayers[2], 0);
    // Should it go again, a machine back at the departed host's seat learns it.
    fakeSockets.joiners = {beta, 9};
    netState.seatConnections[0] = 9;
    netConnectionLost(beta);
    EXPECT_EQ(sentWithId(9, kMsgChat), std::vector<Bytes>{text({kMsgChat}, "beta " + std::string(interfaceTextOf(63)))});
}

// A connection that comes to a new host is sent nothing of the game until
// its claim seats it: then the host's last go-ahead, as it may have missed
// it, and the phase's messages. One that claims no seat in the minute is no
// machine of the game: it is closed with a log line before the others learn
// who did not come back.
TEST_F(HostLost, NothingOfTheGameGoesToAConnectionBeforeItsClaimSeatsIt) {
    beHost();
    sendServerOk(35);
    const Bytes twist = bytesOf({{36, 0}, be(6), be(101), {3}});
    sendInGame(twist);
    const Bytes goAhead = sentWithId(1, 35).at(0);
    fakeSockets.sent.clear();
    // This host took over; beta and gamma have still to come back, and a
    // stranger comes that never claims.
    tookOver();
    netState.seatConnections[2] = netState.seatConnections[3] = -1;
    const int32_t stranger = 9;
    fakeSockets.joiners = {1, 2, stranger};
    fakeSockets.names[stranger] = "delta";
    for (int32_t connection : {2, stranger}) EXPECT_TRUE(acceptInGame(connection)) << connection;
    // Alpha, seated, plays on meanwhile: its move goes to nobody unseated.
    const Bytes alphasTwist = bytesOf({{36, 1}, be(7), be(201), {2}});
    receiveFrom(1, alphasTwist);
    EXPECT_TRUE(fakeSockets.sent.empty()) << "nothing before a claim";
    receiveFrom(2, claim("beta: Cora"));
    EXPECT_EQ(fakeSockets.sent[2], (std::vector<Bytes>{goAhead, twist, alphasTwist}));
    netRejoinTimeUp();
    EXPECT_EQ(fakeSockets.closed, std::vector<int32_t>{stranger});
    EXPECT_NE(log().find("Verbindung von delta geschlossen: hat keinen Platz beansprucht\n"), std::string::npos)
        << log();
    EXPECT_TRUE(fakeSockets.sent[stranger].empty()) << "not even who did not come back";
    EXPECT_EQ(sentWithId(1, kMsgJoinerLeaves), std::vector<Bytes>{Bytes({kMsgJoinerLeaves, 0b1000})});
    EXPECT_EQ(fakeSockets.joiners, (std::vector<int32_t>{1, 2}));
}

// A machine that claims its seats after another came back and left again
// in the new host's minute learns who left with the answer to its claim,
// where it fell among the phase's messages: the seats the computer plays
// now. The chat line that told the others is not given again.
TEST_F(HostLost, AMachineThatClaimsLateLearnsWhoLeftMeanwhile) {
    beHost();
    tookOver();
    phaseState.GameMode = kModeMovement;
    sendServerOk(kMsgGoAhead);
    const Bytes goAhead = netState.lastGoAhead;
    for (int32_t& connection : netState.seatConnections) connection = -1;
    receiveFrom(1, claim("alpha: Bert"));
    receiveFrom(2, claim("beta: Cora"));
    const Bytes alphasTwist = bytesOf({{kMsgTorsoTwist, 1}, be(7), be(201), {2}});
    receiveFrom(1, alphasTwist);
    fakeSockets.sent.clear();
    netConnectionLost(2);
    const Bytes gone = text({kMsgChat}, "beta " + std::string(interfaceTextOf(63)));
    const Bytes leaves{kMsgJoinerLeaves, 0b0100};
    EXPECT_EQ(fakeSockets.sent[1], (std::vector<Bytes>{gone, leaves})) << log();
    receiveFrom(3, claim("gamma: Dirk"));
    EXPECT_EQ(fakeSockets.sent[3], (std::vector<Bytes>{goAhead, alphasTwist, leaves})) << log();
}

// Where the departure of gamma (seat 3) fell for alpha, which learnt of it
// from the host before it took over: in the phase of the last go-ahead, in
// an earlier one, or before any go-ahead.
struct DepartureHeard {
    const char* what;
    bool goAheadBefore;
    bool goAheadAfter;
};

// Alpha takes over from a host lost after telling it, and not beta, that
// gamma left. Beta's claim is answered so that beta plays the seats alpha
// plays: the word of gamma's seat comes where alpha learnt it, ahead of the
// go-ahead that followed it, or among the phase's messages.
TEST_F(HostLost, AMachineBackWithANewHostLearnsWhoLeftBeforeTheHandOver) {
    const DepartureHeard cases[] = {
        {"in the phase of the last go-ahead", true, false},
        {"before the last go-ahead", false, true},
        {"before any go-ahead", false, false},
    };
    const Bytes leaves{kMsgJoinerLeaves, 0b1000};
    for (const DepartureHeard& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        phaseState.GameMode = kModeMovementDone;
        const Bytes goAhead = goAheadInto(kModeReaction, 11);
        seatState.netzMode = 0;
        if (c.goAheadBefore) receiveFrom(kHostConnection, goAhead);
        const Bytes alphasTwist = bytesOf({{kMsgTorsoTwist, 1}, be(7), be(201), {2}});
        if (c.goAheadBefore) sendInGame(alphasTwist);
        receiveFrom(kHostConnection, text({kMsgChat}, "gamma " + std::string(interfaceTextOf(63))));
        receiveFrom(kHostConnection, leaves);
        ASSERT_EQ(seatState.computerPlayers[3], 1) << log();
        if (c.goAheadAfter) {
            seatState.netzMode = 0;
            receiveFrom(kHostConnection, goAhead);
        }
        seatState.netzMode = 1;
        netConnectionLost(kHostConnection);
        ASSERT_EQ(netRole.isServer, 1) << log();
        const int32_t beta = 5;
        fakeSockets.joiners = {beta};
        fakeSockets.names[beta] = "beta";
        fakeSockets.sent.clear();
        receiveFrom(beta, claim("beta: Cora"));
        std::vector<Bytes> answer;
        if (c.goAheadBefore) answer = {goAhead, alphasTwist, leaves};
        else if (c.goAheadAfter) answer = {leaves, goAhead};
        else answer = {text({kLobbyYourName}, "beta"), leaves};
        EXPECT_EQ(fakeSockets.sent[beta], answer) << log();
    }
}

// The returning side: beta, back with alpha after the host was lost, plays
// the seats alpha plays, whether it had missed gamma's departure in the
// phase, missed it with the go-ahead after it, or knew it. A seat it knew as
// the computer's stays as it is, and it gives the new host no word of a
// departure: that would be taken for beta's own goodbye.
struct DepartureMissed {
    const char* what;
    bool knew;
    bool goAheadMissed;
};

TEST_F(HostLost, AMachineBackWithANewHostPlaysTheSeatsItPlays) {
    static int32_t computerAtGoAhead = -1;
    const DepartureMissed cases[] = {
        {"missed in the phase", false, false},
        {"missed with the go-ahead after it", false, true},
        {"knew it", true, false},
    };
    const Bytes leaves{kMsgJoinerLeaves, 0b1000};
    const std::string takenLine = "text 3 4 text 65\n";
    for (const DepartureMissed& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "beta");
        seatState.localPlayers[1] = 0;
        seatState.localPlayers[2] = 1;
        phaseState.GameMode = kModeMovementDone;
        seatState.netzMode = 0;
        const Bytes first = goAheadInto(kModeMovement, 10), next = goAheadInto(kModeReaction, 11);
        receiveFrom(kHostConnection, first);
        phaseState.GameMode = kModeMovement;
        if (c.knew) receiveFrom(kHostConnection, leaves);
        if (c.goAheadMissed) {
            phaseState.GameMode = kModeMovementDone;
            EXPECT_FALSE(syncPlayers(kMsgPhaseReport, kMsgGoAhead, 1));
        }
        netConnectionLost(kHostConnection);
        ASSERT_EQ(fakeSockets.connectedTo, "alpha") << log();
        netWatchCalls.goAheadDone = [] { computerAtGoAhead = seatState.computerPlayers[3]; };
        computerAtGoAhead = -1;
        fakeSockets.sent.clear();
        const std::size_t logBefore = log().size();
        rejoinedHost();
        const Bytes betasTwist = bytesOf({{kMsgTorsoTwist, 2}, be(5), be(301), {2}});
        if (!c.goAheadMissed) sendInGame(betasTwist);
        greetOnAdmission();
        if (c.goAheadMissed) {
            receiveFrom(kHostConnection, leaves);
            receiveFrom(kHostConnection, next);
            EXPECT_EQ(computerAtGoAhead, 1) << "the go-ahead's phase starts with the seat the computer's";
        } else {
            receiveFrom(kHostConnection, first);
            receiveFrom(kHostConnection, leaves);
            EXPECT_EQ(sentWithId(kHostConnection, kMsgTorsoTwist), std::vector<Bytes>{betasTwist});
        }
        EXPECT_EQ(seatState.computerPlayers[3], 1) << log();
        EXPECT_EQ(netState.hostSeats & 0b1000, 0b1000);
        EXPECT_TRUE(sentWithId(kHostConnection, kMsgJoinerLeaves).empty());
        EXPECT_TRUE(fakeSockets.closed.empty()) << log();
        const std::string back = log().substr(logBefore);
        std::size_t taken = 0;
        for (std::size_t at = back.find(takenLine); at != std::string::npos; at = back.find(takenLine, at + 1)) ++taken;
        EXPECT_EQ(taken, c.knew ? 0u : 1u) << back;
    }
}

// A new host whose only machine still to come is a watcher's, which never
// does: the watcher's seats are in no order, so none goes to the computer,
// and the host goes ahead once the minute is up.
TEST_F(HostLost, ANewHostAwaitingOnlyAWatcherGoesAheadWhenTheMinuteIsUp) {
    betaTakesOverWhileAlphaWatches();
    ASSERT_EQ(netRole.isServer, 1) << log();
    ASSERT_EQ(seatState.netzMode, 0) << "alpha is awaited";
    netRejoinTimeUp();
    EXPECT_EQ(seatState.netzMode, 1) << log();
    EXPECT_FALSE(netState.lastGoAhead.empty()) << "it went ahead";
    EXPECT_NE(log().find("fertisch!\n"), std::string::npos);
    EXPECT_EQ(seatState.computerPlayers[1], 0);
    EXPECT_TRUE(boxes.empty());
}

// A returning joiner claims its seats with the names the game holds, not
// with the bare names of its join dialog.
TEST_F(HostLost, AJoinerComingBackClaimsItsSeatsByTheirNames) {
    beJoiner();
    seatState.localPlayers[3] = 1;
    netState.handedOver = 1;
    rejoinedHost();
    EXPECT_EQ(fakeSockets.sent[kHostConnection],
              std::vector<Bytes>{bytesOf({text(text({kLobbyClaimedNames, 2}, "alpha: Bert"), "gamma: Dirk")})});
}

// A joiner whose players have no units left watches: the host serves it to
// the game's end, also when every other joiner has left, and closes its
// server once no machine playing a seat is left. A host that took over waits
// for a watcher as for any joiner before it goes ahead. A machine whose
// players are all out, left alone, ends its game with a word why.
TEST_F(HostLost, AWatcherStaysInTheOneGame) {
    // Alpha's player is out: the order holds the host's seat and beta's.
    beHost();
    phaseState.playerCount = 2;
    phaseState.playerOrder[1] = 2;
    fakeSockets.joiners = {1, 2};
    receiveFrom(2, Bytes{kMsgJoinerLeaves});
    EXPECT_EQ(seatState.computerPlayers[2], 1);
    EXPECT_EQ(fakeSockets.serverClosed, 0) << "alpha still watches";
    EXPECT_EQ(netRole.isServer, 1);
    sendRoundEnd();
    EXPECT_EQ(sentWithId(1, kMsgRoundEnd).size(), 1u) << "the watcher sees the game";
    netConnectionLost(1);
    EXPECT_EQ(fakeSockets.serverClosed, 1) << log();
    EXPECT_TRUE(boxes.empty()) << "the host's player plays on";
    EXPECT_NE(phaseState.GameMode, kModeGameOver);

    // Beta takes over from a lost host while alpha's units are gone: it
    // waits for alpha's report before it goes ahead.
    TearDown();
    SetUp();
    betaTakesOverWhileAlphaWatches();
    ASSERT_EQ(netRole.isServer, 1) << log();
    EXPECT_EQ(seatState.netzMode, 0) << "alpha still plays out the phase";
    EXPECT_EQ(fakeSockets.serverClosed, 0);
    fakeSockets.joiners = {1};
    fakeSockets.names[1] = "alpha";
    EXPECT_TRUE(acceptInGame(1));
    receiveFrom(1, claim("alpha: Bert"));
    EXPECT_EQ(seatState.netzMode, 0);
    receiveFrom(1, bytesOf({{kMsgPhaseReport, 2, 1}, be(kModeMovementDone)}));
    EXPECT_EQ(seatState.netzMode, 1) << log();
    EXPECT_EQ(sentWithId(1, kMsgGoAhead).size(), 1u);
    EXPECT_EQ(fakeSockets.serverClosed, 0) << "alpha watches on";
    EXPECT_TRUE(boxes.empty());

    // Alpha, all its players out, loses its host and nobody else is left.
    TearDown();
    SetUp();
    beJoiner();
    seatState.computerPlayers[2] = seatState.computerPlayers[3] = 1;
    netState.hostSeats = 0b1101;
    phaseState.playerCount = 2;
    phaseState.playerOrder[1] = 2;
    phaseState.GameMode = kModeMovement;
    netConnectionLost(kHostConnection);
    EXPECT_EQ(fakeSockets.serverClosed, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"text 579"});
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
    EXPECT_NE(log().find("kein eigener Spieler ist mehr im Spiel: Spiel beendet\n"), std::string::npos) << log();
}

// A machine that leaves once the game has come to its end, with a goodbye or
// without, while this one shows the end or its end screen: the others are at
// the same end, so nobody takes its seats or over from it, and no box tells
// of a game that ended already.
TEST_F(HostLost, AMachineLeavingAfterTheEndChangesNothing) {
    struct Leaving {
        const char* what;
        int32_t mode;
        bool host;      // the host leaves this joiner, or a joiner this host
        bool goodbye;
    };
    const Leaving cases[] = {
        {"a joiner's goodbye at the end", kModeGameOver, false, true},
        {"a joiner lost at the end screen", kModeEndScreen, false, false},
        {"a joiner's goodbye at the end screen", kModeEndScreen, false, true},
        {"the host's goodbye naming this joiner at the end", kModeGameOver, true, true},
        {"the host lost at the end screen", kModeEndScreen, true, false},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Nobody is left in the order: the game ended without a winner.
        c.host ? beJoiner() : beHost();
        phaseState.playerCount = 0;
        phaseState.GameMode = c.mode;
        const int32_t from = c.host ? kHostConnection : 1;
        if (!c.goodbye) netConnectionLost(from);
        else if (c.host) receiveFrom(from, text({kMsgHostLeaves}, "alpha"));
        else receiveFrom(from, Bytes{kMsgJoinerLeaves});
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(phaseState.GameMode, c.mode);
        EXPECT_EQ(netRole.isServer, c.host ? 0 : 1) << "nobody takes over";
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat) EXPECT_EQ(seatState.computerPlayers[seat], 0) << seat;
        EXPECT_TRUE(fakeSockets.sent.empty()) << "nothing goes to the others";
        EXPECT_NE(log().find("Spiel ist schon zu Ende\n"), std::string::npos) << log();
    }
}

// The host leaving reads what has come first: a joiner that has said goodbye
// meanwhile is not named to take over. What else came it lets be: the one
// that takes over gives the phase's messages again.
TEST_F(HostLost, TheHostNamesNoJoinerThatHasSaidGoodbye) {
    beHost();
    netSockets.readArrived = [] {
        receiveFrom(2, Bytes{kMsgMove, 2, 0});
        receiveFrom(1, Bytes{kMsgJoinerLeaves});
    };
    sendLeaving();
    EXPECT_TRUE(fakeSockets.closed.empty()) << log();
    EXPECT_TRUE(sentWithId(3, kMsgMove).empty());
    for (int32_t joiner : {2, 3})
        EXPECT_EQ(sentWithId(joiner, kMsgHostLeaves), std::vector<Bytes>{text({kMsgHostLeaves}, "beta")}) << joiner;
}

// A host that took over names its successor as the seats name it, which is
// how every joiner knows itself, whatever the host's look-up calls it.
TEST_F(HostLost, ANewHostLeavingNamesItsSuccessorByItsSeat) {
    beHost();
    fakeSockets.names[1] = "192.168.1.3";
    sendLeaving();
    EXPECT_EQ(sentWithId(2, kMsgHostLeaves), std::vector<Bytes>{text({kMsgHostLeaves}, "alpha")});
}

}  // namespace
