// The rules of a new game's setup without the dialog: the players the seat
// kinds make, the game-start message byte for byte, an e-mail game's
// players, and the first reason why a setup cannot start.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "net/net.h"
#include "net/net_state.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

class GameSetup : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        seatState = SeatState{};
        netState = NetState{};
        for (char* name : gameSetupNames.playerNames) name[0] = '\0';
    }
    void TearDown() override {
        seatState = SeatState{};
        netState = NetState{};
        for (int32_t& order : phaseState.playerOrder) order = 0;
        fs::current_path(previous_);
    }
    fs::path previous_;
};

TEST_F(GameSetup, TheSeatKindsMakeThePlayersSeatedHere) {
    struct Case {
        int32_t kinds[kMaxPlayers];
        uint8_t local[kMaxPlayers], computer[kMaxPlayers];
        bool network, email;
    };
    const Case cases[] = {
        {{kSeatLocal, kSeatComputer, kSeatAbsent, kSeatAbsent}, {1, 1, 0, 0}, {0, 1, 0, 0}, false, false},
        {{kSeatLocal, kSeatNetwork, kSeatComputer, kSeatNetwork}, {1, 0, 1, 0}, {0, 0, 1, 0}, true, false},
        {{kSeatEmail, kSeatEmail, kSeatAbsent, kSeatLocal}, {1, 1, 0, 1}, {0, 0, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        const SeatUse use = takeSeatKinds(c.kinds);
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            EXPECT_EQ(seatState.localPlayers[p], c.local[p]) << "player " << p;
            EXPECT_EQ(seatState.computerPlayers[p], c.computer[p]) << "player " << p;
        }
        EXPECT_EQ(use.network, c.network);
        EXPECT_EQ(use.email, c.email);
    }
}

// The joiners learn the seats as two bit masks and every player's name; the
// host's own seats carry its address.
TEST_F(GameSetup, TheGameStartMessageCarriesTheSeatsAndNames) {
    const int32_t kinds[kMaxPlayers] = {kSeatLocal, kSeatNetwork, kSeatComputer, kSeatNetwork};
    takeSeatKinds(kinds);
    std::strcpy(netState.ownAddress, "Gastgeber");
    std::strcpy(gameSetupNames.playerNames[1], "Anna");
    std::strcpy(gameSetupNames.playerNames[3], "Bert");
    const std::string names("Gastgeber\0Anna\0Gastgeber\0Bert\0", 30);
    std::vector<uint8_t> expected = {kLobbyGameStart, 0x04, 0x05};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(gameStartMessage(), expected);
    EXPECT_STREQ(gameSetupNames.playerNames[0], "Gastgeber");
    EXPECT_STREQ(gameSetupNames.playerNames[2], "Gastgeber");
}

// An e-mail game names each player by his seat's address; player 1 alone
// plays here and sends the turn files. A seat without an address, absent
// or the computer's, has no name, in either language.
TEST_F(GameSetup, AnEmailGameNamesThePlayersByTheirAddresses) {
    const int32_t kinds[kMaxPlayers] = {kSeatEmail, kSeatEmail, kSeatAbsent, kSeatAbsent};
    takeSeatKinds(kinds);
    const std::string seats[kMaxPlayers] = {"E-Mail: anna@example.org", "E-mail: bert@example.org",
                                            "nicht vorhanden", "absent"};
    takeEmailSeats(seats);
    EXPECT_EQ(seatState.emailGame, 1);
    const char* names[kMaxPlayers] = {"anna@example.org", "bert@example.org", "", ""};
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        EXPECT_STREQ(gameSetupNames.playerNames[p], names[p]);
        EXPECT_EQ(seatState.localPlayers[p], p == 0 ? 1 : 0);
    }
    EXPECT_STREQ(netState.ownAddress, "anna@example.org");
}

// Each rule of a playable setup, in the order they are asked: the first
// that fails names the seat.
TEST_F(GameSetup, TheFirstProblemNamesTheSeat) {
    auto text = [](int32_t number) { return std::string(interfaceTextOf(number)); };
    const std::string local = text(512), network = text(513), email = text(514), computer = text(515),
                      absent = text(516);
    auto seat = [](int32_t kind, std::string shown, JoinerState joiner = JoinerState::gone) {
        return SeatSetup{kind, std::move(shown), joiner, 1000, 10, 500};
    };
    struct Case {
        const char* what;
        SeatSetup seats[kMaxPlayers];
        std::string problem;
    };
    std::vector<Case> cases = {
        {"playable",
         {seat(kSeatLocal, local), seat(kSeatComputer, computer), seat(kSeatAbsent, absent),
          seat(kSeatAbsent, absent)},
         ""},
        {"joiner gone",
         {seat(kSeatLocal, local), seat(kSeatNetwork, "Anna"), seat(kSeatAbsent, absent), seat(kSeatAbsent, absent)},
         text(3) + " 2 " + text(520)},
        {"joiner not ready",
         {seat(kSeatLocal, local), seat(kSeatNetwork, "Anna", JoinerState::waiting), seat(kSeatAbsent, absent),
          seat(kSeatAbsent, absent)},
         text(3) + " 2 " + text(519)},
        {"one player",
         {seat(kSeatLocal, local), seat(kSeatAbsent, absent), seat(kSeatAbsent, absent), seat(kSeatAbsent, absent)},
         text(522)},
        {"no enemy",
         {seat(kSeatLocal, local), seat(kSeatComputer, computer), seat(kSeatLocal, local), seat(kSeatAbsent, absent)},
         text(3) + " 3 " + text(521)},
        {"e-mail game played here",
         {seat(kSeatLocal, local), seat(kSeatEmail, email + ": b@c"), seat(kSeatAbsent, absent),
          seat(kSeatAbsent, absent)},
         text(523) + " 1 " + text(524)},
        {"e-mail seat without address",
         {seat(kSeatEmail, email + ": a@b"), seat(kSeatEmail, email), seat(kSeatAbsent, absent),
          seat(kSeatAbsent, absent)},
         text(523) + " 2 " + text(524)},
        {"network seat given to nobody",
         {seat(kSeatLocal, local), seat(kSeatNetwork, network, JoinerState::ready), seat(kSeatAbsent, absent),
          seat(kSeatAbsent, absent)},
         text(3) + " 2 " + text(525)},
    };
    // A player the file does not define needs limits to choose units in.
    const std::pair<int32_t SeatSetup::*, std::string> limits[] = {
        {&SeatSetup::maxBattleValue, text(526) + " 3 " + text(527)},
        {&SeatSetup::maxUnits, text(528) + " 3 " + text(529)},
        {&SeatSetup::maxTonnage, text(530) + " 3 " + text(529)}};
    for (const auto& [limit, problem] : limits) {
        Case c = {"limit", {seat(kSeatLocal, local), seat(kSeatComputer, computer), seat(kSeatLocal, local),
                            seat(kSeatAbsent, absent)}, problem};
        c.seats[2].*limit = limit == &SeatSetup::maxBattleValue ? 139 : 0;
        cases.push_back(c);
    }
    phaseState.playerOrder[0] = 1;
    phaseState.playerOrder[1] = 2;
    for (const Case& c : cases) {
        // Players 1 and 2 are enemies; player 3 is an enemy of nobody but
        // where the limits are asked for.
        std::memset(seatState.enemyMatrix, 0, sizeof seatState.enemyMatrix);
        seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
        if (c.what == std::string("limit")) seatState.enemyMatrix[2][0] = seatState.enemyMatrix[0][2] = 1;
        EXPECT_EQ(firstSetupProblem(c.seats), c.problem) << c.what;
    }
}

}  // namespace
