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
    }
    void TearDown() override {
        setMessageBoxHandler(previousBoxes);
        NetGame::TearDown();
    }
    static inline std::vector<std::string> boxes;
    MessageBoxHandler previousBoxes;
};

Bytes text(Bytes payload, const std::string& line) {
    payload.insert(payload.end(), line.begin(), line.end());
    payload.push_back(0);
    return payload;
}

// A go-ahead as a host sends it from this state, into the phase.
Bytes goAheadInto(int32_t mode, int32_t zuffi) {
    const int32_t before = phaseState.GameMode;
    phaseState.GameMode = mode;
    const Bytes payload = encodeGoAhead(zuffi);
    phaseState.GameMode = before;
    return payload;
}

// Where the joiner stands as it comes back (it applied go-aheads 0 and 1;
// waiting for the next, or playing the phase of 1), and which go-ahead the
// new host gives first: 0, 1, or 2, which the joiner never had.
struct Standing {
    const char* what;
    int32_t netzMode;
    int32_t given;
    bool applied;
    bool apart;
};

TEST_F(HostLost, AJoinerComingBackIsBroughtLevelOrToldWhyNot) {
    static int32_t applied = 0;
    const Standing cases[] = {
        {"level, waiting", 0, 1, false, false},
        {"level, playing", 1, 1, false, false},
        {"one go-ahead behind", 0, 2, true, false},
        {"one go-ahead ahead", 0, 0, false, true},
        {"playing a phase the new host never reached", 1, 2, false, true},
    };
    for (const Standing& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beJoiner();
        const Bytes goAheads[3] = {goAheadInto(kModeMovement, 10), goAheadInto(kModeReaction, 11),
                                   goAheadInto(kModeWeaponDeclaration, 12)};
        for (int32_t i = 0; i < 2; ++i) {
            seatState.netzMode = 0;
            receiveFrom(kHostConnection, goAheads[i]);
        }
        netWatchCalls.goAheadDone = [] { ++applied; };
        applied = 0;
        phaseState.GameMode = c.netzMode == 0 ? kModeReactionDone : kModeReaction;
        seatState.netzMode = c.netzMode;
        fakeSockets.sent.clear();
        netState.handedOver = 1;
        rejoinedHost();
        receiveFrom(kHostConnection, goAheads[c.given]);
        EXPECT_TRUE(fakeSockets.closed.empty()) << log();
        EXPECT_EQ(applied, c.applied ? 1 : 0);
        EXPECT_EQ(seatState.netzMode, c.applied ? 1 : c.netzMode);
        ASSERT_EQ(boxes.size(), c.apart ? 1u : 0u);
        if (c.apart) {
            EXPECT_EQ(phaseState.GameMode, kModeGameOver);
            EXPECT_EQ(interfaceState.gameLoopActive, 0);
            EXPECT_EQ(sentWithId(kHostConnection, 51).size(), 1u) << "the new host learns that this machine left";
            continue;
        }
        EXPECT_TRUE(fakeSockets.sent.empty()) << "nothing before the new host's greeting";
        receiveFrom(kHostConnection, text({10}, "alpha"));
        EXPECT_EQ(sentWithId(kHostConnection, 34).size(), seatState.netzMode == 0 ? 1u : 0u);
    }
}

// A joiner back with a new host plays on meanwhile, but its messages and its
// report wait for the new host's greeting, behind what it gives again: the
// new host cannot go ahead before it has them all.
TEST_F(HostLost, AJoinerComingBackWaitsForTheGreetingWithItsMessages) {
    beJoiner();
    const Bytes missed = goAheadInto(kModeReaction, 11);
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    netState.handedOver = 1;
    rejoinedHost();
    receiveFrom(kHostConnection, missed);
    ASSERT_EQ(seatState.netzMode, 1) << log();
    const Bytes twist = bytesOf({{36, 1}, be(5), be(201), {2}});
    sendInGame(twist);
    EXPECT_FALSE(syncPlayers(34, 35, 1));
    EXPECT_TRUE(fakeSockets.sent.empty());
    receiveFrom(kHostConnection, text({10}, "alpha"));
    ASSERT_EQ(fakeSockets.sent[kHostConnection].size(), 2u);
    EXPECT_EQ(fakeSockets.sent[kHostConnection][0], twist);
    EXPECT_EQ(fakeSockets.sent[kHostConnection][1][0], 34);
}

// The new host gives a joiner that comes back its last go-ahead before the
// messages of the phase.
TEST_F(HostLost, TheNewHostGivesItsLastGoAheadFirst) {
    beHost();
    sendServerOk(35);
    const Bytes twist = bytesOf({{36, 0}, be(6), be(101), {3}});
    sendInGame(twist);
    const Bytes goAhead = sentWithId(1, 35).at(0);
    fakeSockets.sent.clear();
    // This host took over, and beta comes back to it.
    netState.handedOver = 1;
    netState.seatConnections[2] = -1;
    EXPECT_TRUE(acceptInGame(2));
    ASSERT_EQ(fakeSockets.sent[2].size(), 1u);
    EXPECT_EQ(fakeSockets.sent[2][0], goAhead);
    // The phase's messages follow once it names its players.
    EXPECT_TRUE(claimSeats(2, {"Cora"}));
    ASSERT_EQ(fakeSockets.sent[2].size(), 2u);
    EXPECT_EQ(fakeSockets.sent[2][1], twist);
}

// A host that took over waits so long for the joiners to come back; then
// the seats of a machine that did not go to the computer, as when a joiner
// leaves: the others learn it, and play goes on. One that came back keeps
// its seat.
TEST_F(HostLost, SeatsWhoseMachineNeverCameBackGoToTheComputer) {
    beHost();
    netState.handedOver = 1;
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

// In play the new host's greeting brings the name this machine goes by; its
// map data and limits belong to the lobby, and their player flags would
// overwrite the order of the game being played.
TEST_F(HostLost, TheNewHostsGreetingLeavesTheGameAsItIs) {
    static std::vector<int32_t> handled;
    handled.clear();
    beJoiner();
    netLobbyCalls.preGameMessage2 = [](const LobbyMessage& message) { handled.push_back(message.id); };
    netState.handedOver = 1;
    receiveFrom(kHostConnection, text({10}, "alpha"));
    receiveFrom(kHostConnection, bytesOf({text(text(text({4}, "Am See"), "4"), "24x18"), {1, 1, 1, 1}}));
    Bytes grid{8};
    for (int32_t i = 0; i < 20; ++i) grid = text(grid, "0");
    receiveFrom(kHostConnection, grid);
    EXPECT_TRUE(fakeSockets.closed.empty()) << log();
    EXPECT_EQ(handled, std::vector<int32_t>{10});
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
