// The rules of a new game's setup that the new-game dialog and the start
// button apply: what the seat kinds make of the players, the message that
// starts the joiners' games, the players of an e-mail game, and the first
// reason why a setup cannot be played.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "net/net.h"
#include "net/net_state.h"
#include "rules/rules_state.h"

namespace {

// An e-mail seat shows "E-Mail: " and the address; the other seats show
// their kind alone ("Computer", "nicht vorhanden").
constexpr char kAddressAfter[] = ": ";
// Below this a player's army is too small to play.
constexpr int32_t kMinimumBattleValue = 140;

bool isPresent(int32_t kind) { return kind != kSeatAbsent; }

std::string seatNumber(int32_t seat) { return " " + std::to_string(seat) + " "; }

}  // namespace

SeatUse takeSeatKinds(const int32_t kinds[kMaxPlayers]) {
    SeatUse use;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const int32_t kind = kinds[p];
        seatState.computerPlayers[p] = kind == kSeatComputer;
        seatState.localPlayers[p] = kind == kSeatLocal || kind == kSeatEmail || kind == kSeatComputer;
        use.network = use.network || kind == kSeatNetwork;
        use.email = use.email || kind == kSeatEmail;
    }
    return use;
}

std::vector<uint8_t> gameStartMessage() {
    std::vector<uint8_t> start = {kLobbyGameStart, 0, 0};
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (seatState.localPlayers[p])
            copyText(gameSetupNames.playerNames[p], kPlayerNameSize, netState.ownAddress);
        start[1] |= uint8_t(seatState.computerPlayers[p] << p);
        start[2] |= uint8_t(seatState.localPlayers[p] << p);
    }
    for (const char* name : gameSetupNames.playerNames) appendText(start, name);
    return start;
}

void takeEmailSeats(const std::string (&seatTexts)[kMaxPlayers]) {
    seatState.emailGame = 1;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const std::string& seat = seatTexts[p];
        const std::size_t address = seat.find(kAddressAfter);
        copyText(gameSetupNames.playerNames[p], kPlayerNameSize,
                 address == std::string::npos ? "" : seat.substr(address + sizeof kAddressAfter - 1));
        seatState.localPlayers[p] = p == 0;
    }
    // The turn files go out under player 1's address.
    copyText(netState.ownAddress, sizeof netState.ownAddress, gameSetupNames.playerNames[0]);
}

std::string firstSetupProblem(const SeatSetup (&seats)[kMaxPlayers]) {
    for (int32_t n = 1; n <= kMaxPlayers; ++n) {
        const SeatSetup& seat = seats[n - 1];
        if (seat.kind != kSeatNetwork) continue;
        // A seat whose joiner is gone is not ready either.
        if (seat.joiner == JoinerState::gone) return interfaceTextOf(3) + seatNumber(n) + interfaceTextOf(520);
        if (seat.joiner != JoinerState::ready) return interfaceTextOf(3) + seatNumber(n) + interfaceTextOf(519);
    }
    int32_t present = 0;
    for (const SeatSetup& seat : seats) present += isPresent(seat.kind);
    if (present < 2) return interfaceTextOf(522);
    for (int32_t p = 1; p <= kMaxPlayers; ++p) {
        if (!isPresent(seats[p - 1].kind)) continue;
        bool enemy = false;
        for (int32_t q = 1; q <= kMaxPlayers; ++q)
            enemy = enemy || (isPresent(seats[q - 1].kind) && seatState.enemyMatrix[p - 1][q - 1]);
        if (!enemy) return interfaceTextOf(3) + seatNumber(p) + interfaceTextOf(521);
    }
    // The person at this machine plays seat 1 of an e-mail game, and the
    // turn files go out under his address; nobody else plays here.
    bool email = false;
    for (const SeatSetup& seat : seats) email = email || seat.kind == kSeatEmail;
    for (int32_t n = 1; n <= kMaxPlayers; ++n) {
        const SeatSetup& seat = seats[n - 1];
        const bool withoutAddress = email && (n == 1 ? seat.kind != kSeatEmail : seat.kind == kSeatLocal);
        if (seat.text == interfaceTextOf(514) || withoutAddress)
            return interfaceTextOf(523) + seatNumber(n) + interfaceTextOf(524);
    }
    for (int32_t n = 1; n <= kMaxPlayers; ++n)
        if (seats[n - 1].text == interfaceTextOf(513))
            return interfaceTextOf(3) + seatNumber(n) + interfaceTextOf(525);
    for (int32_t n = 1; n <= kMaxPlayers; ++n) {
        const SeatSetup& seat = seats[n - 1];
        if (!isPresent(seat.kind) || phaseState.playerOrder[n - 1]) continue;
        if (seat.maxBattleValue < kMinimumBattleValue)
            return interfaceTextOf(526) + seatNumber(n) + interfaceTextOf(527);
        if (seat.maxUnits < 1) return interfaceTextOf(528) + seatNumber(n) + interfaceTextOf(529);
        if (seat.maxTonnage < 1) return interfaceTextOf(530) + seatNumber(n) + interfaceTextOf(529);
    }
    return {};
}
