// Combat reports: the record bytes of the two writers, header removal, the
// bound of a full buffer, and the hit-phase window that releases held headers.

#include "resolution_fixture.h"

namespace resolution_test {
namespace {

class CombatReports : public ResolutionWorld {
protected:
    // Tests write into player 0's report buffer unless they ask for another.
    ReportBuffer* buffer = &reportState.reportBuffers[0];
};

// addReportLine writes type byte 1, the text and a newline, so "Luchs" fills bytes 0 to 7.
// addReportPosLine writes type byte 2, an eight-character header of two four-wide numbers, the
// text and a newline: 7 + 1 + 8 + 9 + 1 = 26. Only the first writer sets reportChanged.
TEST_F(CombatReports, RecordsCarryTheirTypeByteAndALineBreak) {
    int32_t start = -1, end = -1;
    addReportLine(buffer, "Luchs", &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(reportState.reportChanged, 1);
    reportState.reportChanged = 0;
    addReportPosLine(buffer, 7, 12, "Baer BR-7", &start, &end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7 + 1 + 8 + 9 + 1);
    EXPECT_EQ(reportState.reportChanged, 0);
    EXPECT_EQ(report(0), std::string("\x01" "Luchs\n" "\x02" "   7  12Baer BR-7\n"));
}

// removeReportHeaderIfLast cuts the record from start to end only when nothing was written after
// it.
TEST_F(CombatReports, HeaderWithNothingAfterItLeavesTheBufferAsBefore) {
    addReportLine(buffer, "vorher");
    appendReport(buffer, "Text\f");
    const std::string before = report(0);
    int32_t start = 0, end = 0;
    addReportPosLine(buffer, 1, 2, "Kopf", &start, &end);
    removeReportHeaderIfLast(buffer, start, end);
    EXPECT_EQ(report(0), before);

    // A header that got lines stays.
    addReportLine(buffer, "Kopf", &start, &end);
    appendReportf(buffer, "%s %d\f", "Schaden", 5);
    removeReportHeaderIfLast(buffer, start, end);
    EXPECT_EQ(report(0), before + "\x01Kopf\nSchaden 5\f");
}

// Numbers wider than four characters are clamped so the header stays eight wide: 123456 becomes
// 9999 and -5000 becomes -999.
TEST_F(CombatReports, UnitIdsBeyondFourDigitsKeepTheHeaderEightDigitsWide) {
    addReportPosLine(buffer, 123456, -5000, "X");
    EXPECT_EQ(report(0), std::string("\x02" "9999-999X\n"));
}

// Each 150-character record costs 152 bytes. start and end begin unequal so the loop runs; it
// stops at the first record that did not fit, which leaves start equal to end.
TEST_F(CombatReports, FullBufferDropsWholeRecordsAndStaysTerminated) {
    const std::string line(150, 'x');
    int32_t start = 0, end = 1;
    int32_t records = 0;
    while (start != end && records < kReportBufferSize) {
        addReportLine(buffer, line.c_str(), &start, &end);
        ++records;
    }
    const int32_t full = reportLength(buffer);
    // The last attempt wrote nothing, so only records - 1 records are in the buffer.
    EXPECT_EQ(full, (records - 1) * 152);
    EXPECT_GE(full + 152, kReportBufferSize);
    EXPECT_EQ(start, full);
    // Each of these writers drops text that does not fit whole, so the length and the terminator
    // stay put.
    appendReport(buffer, line.c_str());
    appendReportf(buffer, "%s", line.c_str());
    addReportPosLine(buffer, 1, 2, line.c_str(), &start, &end);
    EXPECT_EQ(reportLength(buffer), full);
    EXPECT_EQ(buffer->text[full], 0);
    // Removing a header that never fitted changes nothing.
    const std::string before = report(0);
    removeReportHeaderIfLast(buffer, start, end);
    EXPECT_EQ(report(0), before);
    // Short text still fits into the rest.
    appendReport(buffer, "ok");
    EXPECT_EQ(reportLength(buffer), full + 2);
}

// Seats 2 and 3 are emptied while 0 and 1 keep their text; seat 2 is marked local but also a
// computer player. Indices 4 and -1 have no buffer.
TEST_F(CombatReports, RemoteAndComputerPlayersBuffersAreEmptied) {
    seatState.localPlayers[2] = 1;
    seatState.computerPlayers[2] = 1;
    for (int32_t p = 0; p < kMaxPlayers; ++p) addReportLine(reportBufferOf(p), "x");
    for (int32_t p = 0; p < kMaxPlayers; ++p) clearReportIfNotLocalHuman(p);
    EXPECT_EQ(report(0), "\x01x\n");
    EXPECT_EQ(report(1), "\x01x\n");
    EXPECT_EQ(report(2), "");
    EXPECT_EQ(report(3), "");
    EXPECT_EQ(reportBufferOf(4), nullptr);
    EXPECT_EQ(reportBufferOf(-1), nullptr);
}

class ShotInfo : public ResolutionWorld {
protected:
    // In mode 41 player 1 acts, and its mech 7 is the target of three declared shots from mechs 12
    // and 13 of player 0. The target owner's buffer holds two type-2 headers, one per attacker.
    void SetUp() override {
        ResolutionWorld::SetUp();
        phaseState.GameMode = 41;
        phaseState.aktPlr = 1;
        addMech(7, 1, 5, 5);
        attacker = addMech(12, 0, 5, 8);
        other = addMech(13, 0, 6, 8);
        declare(12, 0, 7, weaponShot(18, kLocRightArm, 4, 4, 5, 3, 1, 1));
        declare(12, 0, 7, weaponShot(18, kLocLeftArm, 4, 4, -1, 3, 1, 1));
        declare(13, 0, 7, weaponShot(16, kLocLeftArm, 4, 4, 3, 1, 1, 1));
        ReportBuffer* targetOwner = reportBufferOf(1);
        addReportPosLine(targetOwner, 7, 13, "Mech7");
        appendReport(targetOwner, "von 13\f");
        addReportPosLine(targetOwner, 7, 12, "Mech7");
        appendReport(targetOwner, "von 12\f");
    }

    UnitRecord* attacker = nullptr;
    UnitRecord* other = nullptr;
};

// Showing attacker 12 turns only its header into a type-1 record without the numbers and moves
// mode 41 to 44 without flagging a change. It also clears the attacker's first shot count, marks
// it done and opens five windows.
TEST_F(ShotInfo, HitPhaseReleasesOnlyTheHeadersOfTheShownAttacker) {
    interfaceState.actingUnit = attacker;
    showShotInfo();
    EXPECT_EQ(report(1), std::string("\x02" "   7  13Mech7\nvon 13\f" "\x01" "Mech7\nvon 12\f"));
    EXPECT_EQ(attacker->shotCount[0], 0);
    EXPECT_TRUE(attacker->done);
    EXPECT_EQ(phaseState.GameMode, 44);
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    EXPECT_EQ(countCalls("text(3,5,5,4:         T362   5)"), 1);
    EXPECT_EQ(countCalls("text(3,5,19,4:     T369)"), 1);
    EXPECT_EQ(countCalls("text(4,-1,-1,0:T375:   5)"), 1);
    EXPECT_EQ(countCallsStarting("window("), 5);
    EXPECT_EQ(countCallsStarting("noise(6"), 0);
}

// With player 0 acting and the target's owner seated here, nothing is shown. Mode 43 becomes 47
// with the change flag set, and the header for 12 stays held.
TEST_F(ShotInfo, BlockOfAnotherPlayersTargetIsNotShown) {
    phaseState.aktPlr = 0;
    seatState.localPlayers[1] = 1;
    phaseState.GameMode = 43;
    interfaceState.actingUnit = attacker;
    showShotInfo();
    EXPECT_EQ(countCallsStarting("window("), 0);
    EXPECT_EQ(phaseState.GameMode, 47);
    EXPECT_EQ(phaseState.gameModeChanged, 1);
    EXPECT_EQ(attacker->shotCount[0], 0);
    EXPECT_NE(report(1).find("\x02   7  12"), std::string::npos);
}

// Unit 54321 prints as 9999 in its header, yet that header is released like the others.
TEST_F(ShotInfo, HeldHeadersWithLongUnitIdsAreReleasedToo) {
    changeUnit(12, [](UnitRecord& u) { u.unitId = 54321; });
    addReportPosLine(reportBufferOf(1), 7, 54321, "Mech7");
    appendReport(reportBufferOf(1), "lang\f");
    interfaceState.actingUnit = attacker;
    showShotInfo();
    EXPECT_NE(report(1).find("\x01Mech7\nlang\f"), std::string::npos) << testing::PrintToString(report(1));
}

}  // namespace
}  // namespace resolution_test
