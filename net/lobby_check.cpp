// Lobby messages are checked whole before the setup dialogs see them: the
// layouts of the lobby table, and what the sender may say at this point.

#include <algorithm>

#include "datafiles/datafiles.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "platform/bytes.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kMaxEntries = 99;
constexpr int32_t kMaxClaimedNames = 3;
constexpr std::size_t kChosenIdsLength = 2 + 4 * kMaxEntries;

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

bool textsFill(std::span<const uint8_t> payload, std::size_t from, int32_t count, std::size_t tail = 0,
               bool* tooLong = nullptr) {
    std::size_t at = from;
    return readMessageTexts(payload, at, count, nullptr, tooLong) && at + tail == payload.size();
}

// A chat line or a name: too long when it runs past what a message holds,
// else without its end.
bool textsEnded(std::span<const uint8_t> payload, std::size_t from, int32_t count, std::string* why,
                const char* tooLong, const char* unended) {
    bool runsOn = false;
    return textsFill(payload, from, count, 0, &runsOn) || fail(why, runsOn ? tooLong : unended);
}

bool senderSeat(int32_t player, int32_t connection) {
    if (player < 0 || player >= kMaxPlayers) return false;
    return seatsOfMachine(connectionName(connection)) >> player & 1;
}

bool checkUnitList(std::span<const uint8_t> payload, int32_t connection, std::string* why) {
    if (payload.size() < 3) return fail(why, "falsche Laenge");
    if (!senderSeat(payload[1], connection)) return fail(why, "fremder Spieler");
    const int32_t count = payload[2];
    if (count > kMaxEntries) return fail(why, "zu viele Einheiten");
    std::size_t at = 3;
    for (int32_t i = 0; i < count; ++i) {
        at += 4;
        if (at > payload.size() || !readMessageTexts(payload, at, 1)) return fail(why, "Eintrag ohne Ende");
    }
    return at == payload.size() || fail(why, "Bytes hinter der Liste");
}

bool checkHost(std::span<const uint8_t> payload, int32_t id, int32_t connection, std::string* why) {
    const std::size_t length = payload.size();
    switch (id) {
    case 1: return textsEnded(payload, 1, 1, why, "Text zu lang", "Text ohne Ende");
    case 2: case 3:
        if (length < 2 || payload[1] > kMaxClaimedNames) return fail(why, "zu viele Namen");
        return textsEnded(payload, 2, payload[1], why, "Name zu lang", "Namen ohne Ende");
    case 6: case 11: case 12: return length == 1 || fail(why, "falsche Laenge");
    case 15:
        if (!netState.gameStartSent) return fail(why, "vor dem Spielstart");
        return checkUnitList(payload, connection, why);
    case 18: {
        if (!netState.gameStartSent) return fail(why, "vor dem Spielstart");
        if (length != 1 + kUnitRecordSize) return fail(why, "falsche Laenge");
        ByteReader in(payload.subspan(1));
        UnitRecord unit{};
        if (!readUnitRecord(in, unit)) return fail(why, "Einheit unlesbar");
        return senderSeat(unit.owner, connection) || fail(why, "fremder Spieler");
    }
    case 19:
        if (!netState.gameStartSent) return fail(why, "vor dem Spielstart");
        if (length != kChosenIdsLength) return fail(why, "falsche Laenge");
        return senderSeat(payload[1], connection) || fail(why, "fremder Spieler");
    default: return fail(why, "keine Nachricht an den Server");
    }
}

bool checkJoiner(std::span<const uint8_t> payload, int32_t id, std::string* why) {
    const std::size_t length = payload.size();
    switch (id) {
    case 1: case 10: return textsEnded(payload, 1, 1, why, "Text zu lang", "Text ohne Ende");
    case 4: return textsFill(payload, 1, 3, 4) || fail(why, "Kartendaten unvollstaendig");
    case 5: return length == 1 || fail(why, "falsche Laenge");
    case 7: return textsFill(payload, 1, 4) || fail(why, "Plaetze unvollstaendig");
    case 8: return textsFill(payload, 1, 20) || fail(why, "Grenzen unvollstaendig");
    case 9: return (length == 2 && payload[1] <= 1) || fail(why, "keine solche Wahl");
    case 14: return (length >= 3 && textsFill(payload, 3, 4)) || fail(why, "Spielstart unvollstaendig");
    case 17: {
        if (!netState.gameStartCame) return fail(why, "vor dem Spielstart");
        if (length != 9) return fail(why, "falsche Laenge");
        const int32_t total = getInt32BE(&payload[5]);
        return (total > 0 && uint32_t(total) <= kPackedLengthLimit) || fail(why, "Spielstand zu gross");
    }
    case 16:
        if (netState.gameFileTotal < 0) return fail(why, "Spielstand nicht angekuendigt");
        if (length < 2 || netState.gameFileBlock.size() + length - 1 > std::size_t(netState.gameFileTotal))
            return fail(why, "mehr als angekuendigt");
        return true;
    default: return fail(why, "keine Nachricht an einen Client");
    }
}

}  // namespace

bool checkLobbyMessage(std::span<const uint8_t> payload, int32_t connection, std::string* why) {
    if (payload.empty()) return fail(why, "leer");
    const int32_t id = payload[0];
    return netRole.isServer ? checkHost(payload, id, connection, why) : checkJoiner(payload, id, why);
}
