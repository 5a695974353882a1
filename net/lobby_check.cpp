// Lobby messages are decoded whole by the layouts of the lobby table and
// checked against what the sender may say at this point, before the setup
// dialogs see them.

#include "datafiles/datafiles.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"

namespace {

constexpr int32_t kGoalChoices = 2;

bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// Texts from the reader's position on, the reader stepped past them; as
// readMessageTexts.
bool readTexts(ByteReader& in, std::span<const uint8_t> payload, int32_t count, std::vector<std::string>& texts,
               bool* tooLong = nullptr) {
    std::size_t at = in.position();
    if (!readMessageTexts(payload, at, count, &texts, tooLong)) return false;
    in.skip(at - in.position());
    return true;
}

// Texts that run to the payload's end, or to `tail` bytes before it.
bool textsFill(ByteReader& in, std::span<const uint8_t> payload, int32_t count, std::vector<std::string>& texts,
               std::size_t tail = 0, bool* tooLong = nullptr) {
    return readTexts(in, payload, count, texts, tooLong) && in.remaining() == tail;
}

// A chat line or names: too long when one runs past what a message holds,
// else without its end.
bool textsEnded(ByteReader& in, std::span<const uint8_t> payload, int32_t count, std::vector<std::string>& texts,
                std::string* why, const char* tooLong, const char* unended) {
    bool runsOn = false;
    return textsFill(in, payload, count, texts, 0, &runsOn) || fail(why, runsOn ? tooLong : unended);
}

bool decodeText(ByteReader& in, std::span<const uint8_t> payload, LobbyMessage& m, std::string* why) {
    std::vector<std::string> texts;
    if (!textsEnded(in, payload, 1, texts, why, "Text zu lang", "Text ohne Ende")) return false;
    m.text = texts[0];
    return true;
}

bool decodeUnitList(ByteReader& in, std::span<const uint8_t> payload, LobbyMessage& m, std::string* why) {
    if (payload.size() < 3) return fail(why, "falsche Laenge");
    m.player = in.u8();
    const int32_t count = in.u8();
    if (count > kMaxChosenUnits) return fail(why, "zu viele Einheiten");
    for (int32_t i = 0; i < count; ++i) {
        LobbyUnitEntry entry;
        entry.checksum = in.be32();
        std::vector<std::string> text;
        if (!in.ok() || !readTexts(in, payload, 1, text)) return fail(why, "Eintrag ohne Ende");
        entry.entry = text[0];
        m.units.push_back(std::move(entry));
    }
    return in.remaining() == 0 || fail(why, "Bytes hinter der Liste");
}

// Whether a message of this id comes to this side: to the host from its
// joiners, to a joiner from its host.
bool comesHere(int32_t id) {
    switch (id) {
    case kLobbyChat: return true;
    case kLobbyClaimedNames: case kLobbyNamesChanged: case kLobbyJoinerLeaves: case kLobbyReady:
    case kLobbyNotReady: case kLobbyUnitList: case kLobbyEditedUnit: case kLobbyChosenIds: return netRole.isServer;
    case kLobbyMapData: case kLobbyHostCancelled: case kLobbySeatTexts: case kLobbyLimitGrid:
    case kLobbyGoalChoice: case kLobbyYourName: case kLobbyGameStart: case kLobbyFileChunk:
    case kLobbyFileAnnounced: return !netRole.isServer;
    default: return false;
    }
}

// Why a message of this id may not come yet, whatever its bytes; nullptr
// when it may.
const char* tooEarly(int32_t id) {
    switch (id) {
    case kLobbyUnitList: case kLobbyEditedUnit: case kLobbyChosenIds:
        return netState.gameStartSent ? nullptr : "vor dem Spielstart";
    case kLobbyFileAnnounced: return netState.gameStartCame ? nullptr : "vor dem Spielstart";
    case kLobbyFileChunk: return netState.gameFileTotal < 0 ? "Spielstand nicht angekuendigt" : nullptr;
    default: return nullptr;
    }
}

// Whether the connection was given the player's seat; the name it goes by
// may be another machine's too.
bool senderSeat(int32_t player, int32_t connection) {
    if (player < 0 || player >= kMaxPlayers) return false;
    return seatsOfConnection(connection) >> player & 1;
}

}  // namespace

bool decodeLobbyMessage(std::span<const uint8_t> payload, LobbyMessage& m, std::string* why) {
    m = LobbyMessage{};
    if (payload.empty()) return fail(why, "leer");
    m.id = payload[0];
    const std::size_t length = payload.size();
    ByteReader in(payload);
    in.u8();
    switch (m.id) {
    case kLobbyChat:
    case kLobbyYourName: return decodeText(in, payload, m, why);
    case kLobbyClaimedNames:
    case kLobbyNamesChanged:
        if (length < 2 || payload[1] > kMaxClaimedNames) return fail(why, "zu viele Namen");
        return textsEnded(in, payload, in.u8(), m.names, why, "Name zu lang", "Namen ohne Ende");
    case kLobbyMapData:
        if (!textsFill(in, payload, 3, m.mapTexts, sizeof m.playerPresent)) return fail(why, "Kartendaten unvollstaendig");
        in.read(m.playerPresent);
        return true;
    case kLobbyHostCancelled:
    case kLobbyJoinerLeaves:
    case kLobbyReady:
    case kLobbyNotReady: return length == 1 || fail(why, "falsche Laenge");
    case kLobbySeatTexts: return textsFill(in, payload, kMaxPlayers, m.seatTexts) || fail(why, "Plaetze unvollstaendig");
    case kLobbyLimitGrid: return textsFill(in, payload, 20, m.limitGrid) || fail(why, "Grenzen unvollstaendig");
    case kLobbyGoalChoice:
        if (length != 2 || payload[1] >= kGoalChoices) return fail(why, "keine solche Wahl");
        m.goalChoice = in.u8();
        return true;
    case kLobbyGameStart:
        m.computerSeats = in.u8();
        m.hostSeats = in.u8();
        return (in.ok() && textsFill(in, payload, kMaxPlayers, m.playerNames)) || fail(why, "Spielstart unvollstaendig");
    case kLobbyUnitList: return decodeUnitList(in, payload, m, why);
    case kLobbyFileChunk:
        m.chunk = payload.subspan(1);
        return true;
    case kLobbyFileAnnounced:
        if (length != 1 + sizeof m.playerToHitModifier + 4) return fail(why, "falsche Laenge");
        for (int8_t& modifier : m.playerToHitModifier) modifier = int8_t(in.u8());
        m.gameFileTotal = in.be32();
        return true;
    case kLobbyEditedUnit:
        if (length != 1 + kUnitRecordSize) return fail(why, "falsche Laenge");
        return readUnitRecord(in, m.unit) || fail(why, "Einheit unlesbar");
    case kLobbyChosenIds:
        if (length != 2 + 4 * std::size_t(kMaxChosenUnits)) return fail(why, "falsche Laenge");
        m.player = in.u8();
        for (int32_t& id : m.chosenUnitIds) id = in.be32();
        return true;
    default: return fail(why, "unbekannte Nachricht");
    }
}

bool checkLobbyMessage(std::span<const uint8_t> payload, int32_t connection, LobbyMessage& m, std::string* why) {
    if (payload.empty()) return fail(why, "leer");
    const int32_t id = payload[0];
    if (!comesHere(id))
        return fail(why, netRole.isServer ? "keine Nachricht an den Server" : "keine Nachricht an einen Client");
    if (const char* early = tooEarly(id)) return fail(why, early);
    std::string fault;
    const bool decoded = decodeLobbyMessage(payload, m, &fault);
    // A unit list names another's seat before any fault of its entries.
    if (id == kLobbyUnitList && m.player >= 0 && !senderSeat(m.player, connection))
        return fail(why, "fremder Spieler");
    if (!decoded) return fail(why, fault);
    switch (id) {
    case kLobbyEditedUnit: return senderSeat(m.unit.owner, connection) || fail(why, "fremder Spieler");
    case kLobbyChosenIds: return senderSeat(m.player, connection) || fail(why, "fremder Spieler");
    case kLobbyFileAnnounced:
        return (m.gameFileTotal > 0 && uint32_t(m.gameFileTotal) <= kPackedLengthLimit) ||
               fail(why, "Spielstand zu gross");
    case kLobbyFileChunk:
        return (!m.chunk.empty() &&
                netState.gameFileBlock.size() + m.chunk.size() <= std::size_t(netState.gameFileTotal)) ||
               fail(why, "mehr als angekuendigt");
    default: return true;
    }
}
