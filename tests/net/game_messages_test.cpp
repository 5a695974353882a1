// The messages of play byte for byte as they leave a machine, and what the
// machine that receives them makes of them.

#include "tests/net/net_fixture.h"

namespace {

class Senders : public NetGame {
protected:
    void SetUp() override {
        NetGame::SetUp();
        beHost();
    }
    // What the first joiner was sent; every joiner gets the same.
    Bytes lastSent() {
        const auto& payloads = fakeSockets.sent[1];
        EXPECT_EQ(fakeSockets.sent[2], payloads);
        EXPECT_EQ(fakeSockets.sent[3], payloads);
        return payloads.empty() ? Bytes{} : payloads.back();
    }
};

TEST_F(Senders, MessagesWithoutSeedAreLaidOutByteForByte) {
    sendAmmoDump(301, 3, 2, 11);
    EXPECT_EQ(lastSent(), bytesOf({{31, 3}, be(301), be(2), be(11)}));
    sendResupply(2);
    EXPECT_EQ(lastSent(), (Bytes{32, 2}));
    MinefieldRecord field{};
    field.column = 4;
    field.row = 9;
    field.owner = 1;
    sendMineExplosion(&field);
    EXPECT_EQ(lastSent(), bytesOf({{38, 1}, be(4), be(9)}));
    sendChat("Hallo");
    EXPECT_EQ(lastSent(), (Bytes{41, 'H', 'a', 'l', 'l', 'o', 0}));
    // A longer line keeps what fits a message's text.
    sendChat(std::string(250, 'x').c_str());
    EXPECT_EQ(lastSent().size(), 201u);
    EXPECT_EQ(lastSent()[200], 0);

    // Positions: 15 bytes a unit of the player in his own list.
    UnitRecord* unit = findUnitById(unitIdOf(1), 1);
    unit->facing = 4;
    unit->torsoFacing = 5;
    sendPositions(1);
    EXPECT_EQ(lastSent(), bytesOf({{33, 1, 1}, be(201), be(3), be(3), {6, 4, 5}}));
}

TEST_F(Senders, SeededMessagesCarryAFreshSeedThatIsNeverOne) {
    phaseState.aktPlr = 2;
    gameSrand(77);
    sendRoundEnd();
    const int32_t next = gameRand();
    const int32_t seed = expectedSeed(77);
    EXPECT_EQ(lastSent(), bytesOf({{40, 2}, be(seed)}));
    EXPECT_EQ(seeds.Zuffi, seed);
    gameSrand(uint32_t(seed));
    EXPECT_EQ(next, gameRand()) << "the sender goes on from the seed it sent";

    const uint32_t start = startDrawingOne();
    gameSrand(start);
    sendMoved(301);
    const Bytes sent = lastSent();
    EXPECT_NE(getInt32BE(&sent[2]), 1);
    EXPECT_EQ(sent, bytesOf({{37, 2}, be(expectedSeed(start)), be(301)}));

    interfaceState.selectedUnit = findUnitById(unitIdOf(2), 2);
    interfaceState.selectedUnit->torsoFacing = 3;
    gameSrand(5);
    sendTorsoTwist();
    EXPECT_EQ(lastSent(), bytesOf({{36, 2}, be(expectedSeed(5)), be(301), {3}}));
}

TEST_F(Senders, MoveAndAttackMessagesHoldTheBlocksAtTheirOffsets) {
    phaseState.aktPlr = 0;
    UnitRecord* unit = findUnitById(unitIdOf(0), 0);
    unit->shotCount[0] = 2;
    unit->moveMode = kMoveRun;
    unit->statusMarks[kMarkProne] = 1;
    unit->booster = 3;
    unit->shots[0][0].item = 0x01020304;
    unit->shots[1][41].spare = -2;
    unit->statusMarks[kMarkRamming] = 1;
    unit->target[0] = 301;
    unit->level = 7;
    unit->facing = 4;
    unit->torsoFacing = 5;
    interfaceState.selectedUnit = unit;
    sendUnitMove(0);
    Bytes move = lastSent();
    ASSERT_EQ(move.size(), 3393u);
    EXPECT_EQ(Bytes(move.begin(), move.begin() + 2), (Bytes{30, 0}));
    EXPECT_EQ(getInt32BE(&move[6]), 101);
    EXPECT_EQ(Bytes(move.begin() + 10, move.begin() + 13), (Bytes{2, uint8_t(kMoveRun), 1}));
    EXPECT_EQ(getInt32BE(&move[13]), 3);
    EXPECT_EQ(Bytes(move.begin() + 17, move.begin() + 21), (Bytes{4, 3, 2, 1})) << "blocks stay little-endian";
    EXPECT_EQ(Bytes(move.begin() + 3373, move.begin() + 3377), (Bytes{0xfe, 0xff, 0xff, 0xff}));
    EXPECT_EQ(move[3377], 1);
    EXPECT_EQ(getInt32BE(&move[3378]), 1301);
    EXPECT_EQ(getInt32BE(&move[3382]), 2);
    EXPECT_EQ(getInt32BE(&move[3386]), 3);
    EXPECT_EQ(Bytes(move.begin() + 3390, move.end()), (Bytes{7, 4, 5}));

    unit->target[1] = kTargetNone;
    unit->hexTarget[0][0] = 8;
    unit->hexTarget[1][1] = 9;
    unit->sector[0] = 2;
    unit->sector[1] = -1;
    unit->shotCount[1] = 5;
    unit->done = 1;
    interfaceState.actingUnit = unit;
    sendWeaponData();
    Bytes attacks = lastSent();
    ASSERT_EQ(attacks.size(), 3399u);
    EXPECT_EQ(getInt32BE(&attacks[10]), 1301);
    EXPECT_EQ(getInt32BE(&attacks[14]), 999);
    EXPECT_EQ(getInt32BE(&attacks[18]), 8);
    EXPECT_EQ(getInt32BE(&attacks[30]), 9);
    EXPECT_EQ(Bytes(attacks.begin() + 34, attacks.begin() + 38), (Bytes{2, 0xff, 2, 5}));
    EXPECT_EQ(Bytes(attacks.begin() + 38, attacks.begin() + 42), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(attacks[3398], 1);
}

TEST_F(Senders, NothingGoesOutOfAGameOnOneMachine) {
    netRole.isServer = 0;
    sendResupply(1);
    sendChat("x");
    EXPECT_EQ(fakeSockets.writeCalls, 0);
}

// A write that fails is tried once more after 100 ms, then given up.
TEST_F(Senders, AFailedWriteIsTriedOnceMore) {
    fakeSockets.joiners = {1};
    fakeSockets.failingWrites = 1;
    sendResupply(1);
    EXPECT_EQ(fakeSockets.writeCalls, 2);
    EXPECT_EQ(fakeSockets.sleeps, (std::vector<uint32_t>{100}));
    EXPECT_EQ(fakeSockets.sent[1].size(), 1u);
    fakeSockets.failingWrites = 2;
    EXPECT_LT(sendMessage(1, Bytes{32, 1}), 0);
    EXPECT_EQ(fakeSockets.writeCalls, 4);
    EXPECT_NE(log().find("Immer noch Probleme beim Senden!!!\n"), std::string::npos);
}

// ---- Receiving ----

class Receivers : public NetGame {
protected:
    void SetUp() override {
        NetGame::SetUp();
        beJoiner();
    }
    void fromHost(const Bytes& payload) { receiveFrom(kHostConnection, payload); }
    static Bytes seeded(uint8_t id, int32_t player, int32_t seed) { return bytesOf({{id, uint8_t(player)}, be(seed)}); }
    bool refused() const { return !fakeSockets.closed.empty(); }
};

// A move sent by one machine arrives whole at another: path, mode, flags and
// target, with the sender's seed in the generator, kept for the replay of
// declared moves.
TEST_F(Receivers, AMoveArrivesAsItWasSent) {
    UnitRecord* unit = findUnitById(unitIdOf(0), 0);
    unit->shotCount[0] = 2;
    unit->moveMode = kMoveRun;
    unit->booster = 3;
    unit->shots[0][0] = DeclaredShot{10, 1, 3, 4, 0, 0, 0, 0, 99, 0};
    unit->shots[0][1] = DeclaredShot{0, 2, 3, 5, 0, 0, 0, 0, 98, 0};
    unit->statusMarks[kMarkRamming] = 1;
    unit->target[0] = 201;
    interfaceState.selectedUnit = unit;
    netRole = NetRoleState{1, 0};
    fakeSockets.joiners = {1};
    gameSrand(3);
    sendUnitMove(0);
    const Bytes move = fakeSockets.sent[1].back();
    const UnitRecord sent = *unit;
    *unit = UnitRecord{};
    unit->unitId = 101;
    unit->owner = 0;
    netRole = NetRoleState{0, 1};

    // This machine's player is entering a move of his own meanwhile.
    UnitRecord* own = findUnitById(unitIdOf(1), 1);
    interfaceState.selectedUnit = own;
    interfaceState.moveStepCount = 3;

    gameSrand(1234);
    fromHost(move);
    ASSERT_FALSE(refused());
    EXPECT_EQ(interfaceState.selectedUnit, own) << "a move for the replay leaves the selection alone";
    EXPECT_EQ(interfaceState.moveStepCount, 3);
    EXPECT_EQ(unit->shotCount[0], 2);
    EXPECT_EQ(unit->moveMode, kMoveRun);
    EXPECT_EQ(unit->booster, 3);
    EXPECT_EQ(unit->statusMarks[kMarkRamming], 1);
    EXPECT_EQ(unit->target[0], 201);
    EXPECT_EQ(std::memcmp(unit->shots, sent.shots, sizeof unit->shots), 0);
    EXPECT_EQ(seeds.Zuffi, expectedSeed(3));
    EXPECT_NE(log().find("War Ok...\n"), std::string::npos);
}

// The end of a player's part: every unit of the player done and the phase's
// mode mapped, unless a phase-change window waits here for a remote player.
// A part that ends beneath an overlay (a message window shown at the phase's
// start, the menu, the sheet) ends there: closing the overlay comes back to
// the part's end, not to a part that waits for a player who has finished.
TEST_F(Receivers, TheEndOfAPartMapsTheModeOrWaitsForTheWindow) {
    struct Case {
        int32_t mode;
        bool changeOnAttack;
        int32_t expectedMode;
        bool unitsDone;
    };
    for (const Case& c : {Case{kModeMovement, false, kModeMovementDone, true},
                          Case{kModeReaction, false, kModeReactionDone, true},
                          Case{kModeWeaponDeclaration, false, kModeWeaponDone, true},
                          Case{kModePhysicalDeclaration, false, kModePhysicalDone, true},
                          // Ended while the phase's window is still shown here.
                          Case{kModeWindowReaction, false, kModeReactionDone, true},
                          Case{kModeWindowWeaponDeclaration, false, kModeWeaponDone, true},
                          Case{kModeWindowWeaponFire, false, kModeWindowWeaponFire, false},
                          Case{kModeWindowWeaponFire, true, kModeWindowWeaponFire, true},
                          Case{kModeReaction + kModeMessageWindowOffset, false,
                               kModeReactionDone + kModeMessageWindowOffset, true},
                          Case{kModeMovement + kModeMenuOffset, false, kModeMovementDone + kModeMenuOffset, true},
                          Case{kModeWeaponDeclaration + kModeStatusSheetOffset, false,
                               kModeWeaponDone + kModeStatusSheetOffset, true}}) {
        SCOPED_TRACE(c.mode);
        for (UnitRecord* head : unitState.unitLists)
            for (UnitRecord* unit = head; unit; unit = listNext(*unit)) unit->done = 0;
        phaseState.GameMode = c.mode;
        seatState.optionFlags[kOptPlayerChangeOnAttack] = c.changeOnAttack;
        netCheckState = {};
        fromHost(seeded(40, 0, 4711));
        ASSERT_FALSE(refused());
        EXPECT_EQ(phaseState.GameMode, c.expectedMode);
        EXPECT_EQ(seeds.Zuffi, 4711);
        for (int32_t list = 0; list < 4; ++list) {
            EXPECT_EQ(findUnitById(unitIdOf(0), list)->done, c.unitsDone) << "list " << list;
            EXPECT_EQ(findUnitById(unitIdOf(1), list)->done, 0);
        }
    }
}

// Another machine's unit or part over while this machine's own player acts,
// or while it waits for the go-ahead: the own selection stays, and a waiting
// machine keeps the phase the go-ahead's change starts from.
TEST_F(Receivers, TheOthersEndsLeaveTheOwnPartAndTheReportedPhaseAlone) {
    UnitRecord* own = findUnitById(unitIdOf(1), 1);
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 1;
    interfaceState.selectedUnit = own;
    fromHost(bytesOf({{37, 0}, be(9), be(101)}));
    ASSERT_FALSE(refused());
    EXPECT_EQ(interfaceState.selectedUnit, own);
    EXPECT_EQ(findUnitById(101, 0)->done, 1);
    EXPECT_EQ(phaseState.GameMode, kModeMovementDone) << "who acts is asked anew";
    // The same beneath the message window of the phase's start.
    netCheckState = {};
    phaseState.GameMode = kModeMovement + kModeMessageWindowOffset;
    fromHost(bytesOf({{37, 0}, be(9), be(101)}));
    ASSERT_FALSE(refused());
    EXPECT_EQ(phaseState.GameMode, kModeMovementDone + kModeMessageWindowOffset);

    seatState.netzMode = 0;
    for (int32_t id : {37, 40}) {
        SCOPED_TRACE(id);
        netCheckState = {};
        phaseState.GameMode = kModeMovement;
        fromHost(id == 37 ? bytesOf({{37, 0}, be(9), be(101)}) : bytesOf({{40, 0}, be(9)}));
        ASSERT_FALSE(refused());
        EXPECT_EQ(phaseState.GameMode, kModeMovement);
    }
}

TEST_F(Receivers, AttacksCopyTheDeclarationsAndMayChangeThePlayer) {
    Bytes attacks = bytesOf({{39, 0}, be(9), be(101), be(1201), be(1000 + kTargetBuilding), be(0), be(0), be(4),
                             be(5), {1, 2, 3, 0}});
    attacks.resize(3399);
    attacks[38] = 0x2a;  // item of the first shot, little-endian
    attacks[3398] = 1;
    for (bool changeOnAttack : {false, true}) {
        SCOPED_TRACE(changeOnAttack);
        seatState.optionFlags[kOptPlayerChangeOnAttack] = changeOnAttack;
        phaseState.GameMode = kModeWeaponDeclaration;
        netCheckState = {};
        fromHost(attacks);
        ASSERT_FALSE(refused());
        EXPECT_EQ(phaseState.GameMode, changeOnAttack ? kModeWeaponDone : kModeWeaponDeclaration);
        for (int32_t list = 0; list < 4; ++list) {
            const UnitRecord* unit = findUnitById(101, list);
            EXPECT_EQ(unit->target[0], 201);
            EXPECT_EQ(unit->target[1], kTargetBuilding);
            EXPECT_EQ(unit->hexTarget[1][0], 4);
            EXPECT_EQ(unit->sector[0], 1);
            EXPECT_EQ(unit->shotCount[0], 3);
            EXPECT_EQ(unit->shots[0][0].item, 0x2a);
            EXPECT_EQ(unit->done, 1);
        }
    }
}

// The phase ends once every machine has played it out: the host goes
// ahead when its own part is over and every joiner playing a seat has
// reported, also one whose players have all left the order (its replays
// still run), and the counters of the players in the order are level and
// not zero.
TEST_F(Receivers, TheHostGoesAheadOnceEveryMachineReported) {
    beHost();
    phaseState.playerCount = 2;
    phaseState.playerOrder[0] = 1;
    phaseState.playerOrder[1] = 2;   // the host's player 0 and gamma's 3 are out
    for (int32_t p = 0; p < 4; ++p) seatState.localPlayers[p] = p == 0;
    // delta plays no seat and holds up nobody.
    fakeSockets.joiners.push_back(4);
    fakeSockets.names[4] = "delta";
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    EXPECT_FALSE(syncPlayers(34, 35, 1)) << "no joiner has reported";
    receiveFrom(1, bytesOf({{34, 2, 1}, be(kModeMovementDone)}));
    receiveFrom(2, bytesOf({{34, 4, 1}, be(kModeMovementDone)}));
    EXPECT_TRUE(sentWithId(1, 35).empty()) << "gamma still plays the phase out";
    receiveFrom(3, bytesOf({{34, 8, 1}, be(kModeMovementDone)}));
    EXPECT_EQ(sentWithId(1, 35).size(), 1u);

    // The joiners first, then the host's own part.
    fakeSockets.sent.clear();
    phaseState.GameMode = kModeMovementDone;
    seatState.netzMode = 0;
    for (int32_t joiner : {1, 2, 3}) receiveFrom(joiner, bytesOf({{34, uint8_t(1 << joiner), 1}, be(1)}));
    EXPECT_TRUE(sentWithId(1, 35).empty()) << "the host's part is not over";
    EXPECT_TRUE(syncPlayers(34, 35, 1));
    EXPECT_TRUE(fakeSockets.closed.empty());
}

// A twist in the twist phase ends the unit's part there, also beneath a
// message window; in a declaration (the computer player turns the torso to
// aim), with or without a window over it, it only turns the torso.
TEST_F(Receivers, ATorsoTwistEndsAUnitsPartOnlyInTheTwistPhase) {
    struct Case {
        int32_t mode;
        bool partEnds;
        int32_t modeAfter;
    };
    for (const Case c : {Case{kModeReaction, true, kModeReactionDone},
                         Case{kModeReaction + kModeMessageWindowOffset, true,
                              kModeReactionDone + kModeMessageWindowOffset},
                         Case{kModeWeaponDeclaration, false, kModeWeaponDeclaration},
                         Case{kModeWeaponDeclaration + kModeMenuOffset, false,
                              kModeWeaponDeclaration + kModeMenuOffset}}) {
        SCOPED_TRACE(c.mode);
        beJoiner();
        netCheckState = {};
        UnitRecord* unit = findUnitById(101, 0);
        unit->done = 0;
        phaseState.GameMode = c.mode;
        fromHost(bytesOf({{36, 0}, be(5), be(101), {4}}));
        ASSERT_FALSE(refused());
        EXPECT_EQ(unit->torsoFacing, 4);
        EXPECT_EQ(unit->done, c.partEnds ? 1 : 0);
        EXPECT_EQ(phaseState.GameMode, c.modeAfter);
    }
}

// The go-ahead replays the host's phase ends, each from its own seed, then
// takes the host's state; the unit values end at the terminator even when
// list 1 is empty.
TEST_F(Receivers, TheGoAheadReplaysEveryPhaseEndThenTakesTheState) {
    for (UnitRecord* unit = unitState.unitLists[1]; unit; unit = listNext(*unit)) unit->unitSeed = 0;
    seatState.netzMode = 0;
    phaseState.GameMode = kModeMovementDone;
    // Unit 201's records as the go-ahead leaves them, before this machine's
    // new phase begins (and ends at once, drawing new values: it has
    // nothing to do in it).
    static std::vector<int32_t> seedsAtGoAhead;
    seedsAtGoAhead.clear();
    netWatchCalls.goAheadDone = [] {
        for (int32_t list = 0; list < 4; ++list) seedsAtGoAhead.push_back(findUnitById(201, list)->unitSeed);
    };
    const Bytes goAhead = bytesOf({{35}, be(2), be(kModeMovement), be(11), be(kModeReaction), be(12), be(555),
                                   be(kModeWeaponDeclaration), be(1), be(201), be(77), be(999999), be(1), be(0),
                                   be(3), be(2), be(8), be(9)});
    ASSERT_EQ(goAhead.size(), 45u + 16 + 8);
    fromHost(goAhead);
    ASSERT_FALSE(refused());
    const std::string text = log();
    const auto first = text.find("hole Phase 1 mit Zuffi 11 nach\n");
    const auto second = text.find("hole Phase 2 mit Zuffi 12 nach\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(text.find("empfange Befehl 35, Zuffi 555    netzMode = 1    gameModeMode = 3    aktPlr = 1\n"),
              std::string::npos);
    EXPECT_EQ(phaseState.phaseSeedCount, 0);
    EXPECT_EQ(seedsAtGoAhead, (std::vector<int32_t>{77, 77, 77, 77}));
    EXPECT_EQ(std::vector<int32_t>(phaseState.playerOrder, phaseState.playerOrder + 4),
              (std::vector<int32_t>{1, 0, 3, 2}));
    EXPECT_EQ(seeds.initiativeSeed, 8);
    EXPECT_EQ(seeds.endOfTurnSeed, 9);

    // No pair and no unit value: the terminator alone.
    seatState.netzMode = 0;
    fromHost(bytesOf({{35}, be(0), be(556), be(kModeMovement), be(0), be(999999), be(0), be(1), be(2), be(3), be(0),
                      be(0)}));
    EXPECT_FALSE(refused());
    EXPECT_NE(log().find("empfange Befehl 35, Zuffi 556 "), std::string::npos);
}

// The go-ahead into the turn's end and the host's first move of the new
// turn come in one read: the move waits for this machine's turn start,
// which clears every unit's path of the old turn, and is kept for the
// replay as on the host.
TEST_F(Receivers, AMoveOfTheNextTurnWaitsForTheTurnStart) {
    phaseState.GameMode = kModePhysicalDone;
    seatState.netzMode = 0;
    const int32_t turn = phaseState.turnNumber;
    Bytes move(17 + kDeclarationBlocksSize + 16, 0);
    move[0] = kMsgMove;
    putBE32(&move[6], unitIdOf(0));
    move[10] = 1;        // one step, to column 3 of row 4
    move[11] = kMoveRun;
    move[17 + 8] = 3;    // the step's column and row, little-endian like the record
    move[17 + 12] = 4;
    Bytes read = encodeFrame(bytesOf({{35}, be(0), be(555), be(kModeEndOfTurn), be(-1), be(999999), be(0), be(1),
                                      be(2), be(3), be(8), be(9)}));
    append(read, encodeFrame(move));
    netBytesRead(kHostConnection, read);
    MainLoop();
    ASSERT_FALSE(refused());
    EXPECT_EQ(phaseState.turnNumber, turn + 1);
    const UnitRecord* unit = findUnitById(unitIdOf(0), 0);
    EXPECT_EQ(unit->shotCount[0], 1);
    EXPECT_EQ(unit->moveMode, kMoveRun);
}

TEST_F(Receivers, PositionsAmmunitionAndMinesChangeOnlyWhatTheyName) {
    fromHost(bytesOf({{33, 0, 1}, be(101), be(7), be(8), {5, 2, 3}}));
    for (int32_t list = 0; list < 4; ++list) {
        const UnitRecord* unit = findUnitById(101, list);
        EXPECT_EQ(unit->x, 7);
        EXPECT_EQ(unit->y, 8);
        EXPECT_EQ(unit->level, 5);
        EXPECT_EQ(unit->facing, 2);
        EXPECT_EQ(unit->torsoFacing, 3);
    }
    UnitRecord* unit = findUnitById(101, 0);
    unit->slots[3][11] = CriticalSlot{60, 4};
    unit->slots[3][10] = CriticalSlot{61, 4};
    fromHost(bytesOf({{31, 0}, be(101), be(3), be(11)}));
    EXPECT_EQ(unit->slots[3][11].item, 0);
    EXPECT_EQ(unit->slots[3][10].item, 61);

    MinefieldRecord* fields[2] = {};
    for (MinefieldRecord*& field : fields) {
        field = new MinefieldRecord{};
        field->column = 4;
        field->row = 5;
        field->owner = 0;
        field->kind = kMineCommand;
        field->next = minefieldState.minefields;
        minefieldState.minefields = field;
    }
    fromHost(bytesOf({{38, 0}, be(4), be(5)}));
    EXPECT_EQ(fields[0]->detonation + fields[1]->detonation, 1) << "one field a detonation";
    fromHost(bytesOf({{38, 0}, be(4), be(5)}));
    EXPECT_EQ(fields[0]->detonation + fields[1]->detonation, 2);
    minefieldState.minefields = nullptr;
    for (MinefieldRecord* field : fields) delete field;
    EXPECT_FALSE(refused());
}

}  // namespace
