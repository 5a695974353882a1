// Every in-game message is decoded whole and checked against the game state
// before anything of it is applied or relayed: a peer's bytes name only its
// own seats, units that exist, hexes on the map and counts that fit.

#include <algorithm>
#include <cstring>

#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "platform/bytes.h"
#include "rules/game_modes.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

// The fixed lengths by id; 33, 35, 41, 50 and 51 are checked by their layout.
int32_t fixedLength(int32_t id) {
    switch (id) {
    // Move: id, player, seed, unit, step count, move mode, prone, booster = 17 bytes; then the
    // blocks; then club, target, x, y and three skipped bytes = 16.
    case kMsgMove: return 17 + kDeclarationBlocksSize + 16;
    case kMsgAmmoDump: return 14;
    case kMsgResupply: return 2;
    case kMsgPhaseReport: return 7;
    case kMsgTorsoTwist: return 11;
    case kMsgUnitDone: return 10;
    case kMsgMineDetonation: return 10;
    // Attacks: id, player, seed, unit, two targets and four hex words = 34, four sector bytes =
    // 38, the blocks, then the done byte.
    case kMsgAttacks: return 38 + kDeclarationBlocksSize + 1;
    case kMsgRoundEnd: return 6;
    default: return -1;
    }
}

// Stores the reason only when asked for one and always yields false, so a check can return
// fail(...) directly.
bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// A text from position `from` to the end of the payload, ended by its NUL
// within the message's text size.
bool readText(std::span<const uint8_t> payload, std::size_t from, std::string& text, std::string* why) {
    // Exactly one text, whose NUL must be the payload's last byte.
    std::vector<std::string> texts;
    bool tooLong = false;
    if (!readMessageTexts(payload, from, 1, &texts, &tooLong))
        return fail(why, tooLong ? "Text zu lang" : "Text ohne Ende");
    if (from != payload.size()) return fail(why, "Bytes hinter dem Text");
    text = texts[0];
    return true;
}

// Lengths are checked before this runs, so no read runs short; targets travel offset by
// kTargetOffset, removed here. The three trailing bytes, which the sender fills with level, facing
// and torso facing, are skipped.
void decodeMove(ByteReader& in, GameMessage& m) {
    m.seed = in.be32();
    m.unitId = in.be32();
    m.stepCount = int8_t(in.u8());
    m.moveMode = in.u8();
    m.prone = in.u8();
    m.booster = in.be32();
    // For a move, blocks[0] holds the steps: each step's toHit and shots fields are a hex's
    // coordinates, as checkUnitMessage reads them.
    readDeclarationBlocks(in, m.blocks);
    m.club = in.u8();
    m.target[0] = in.be32() - kTargetOffset;
    m.x = in.be32();
    m.y = in.be32();
    in.skip(3);
}

void decodeAttacks(ByteReader& in, GameMessage& m) {
    m.seed = in.be32();
    m.unitId = in.be32();
    m.target[0] = in.be32() - kTargetOffset;
    m.target[1] = in.be32() - kTargetOffset;
    for (int32_t& word : m.hexTarget) word = in.be32();
    // The first two words are sectors and the last two are shot counts, as the receiver stores
    // them.
    for (int8_t& word : m.sectorWords) word = int8_t(in.u8());
    readDeclarationBlocks(in, m.blocks);
    m.done = in.u8();
}

// Three header bytes (id, player, count), then 15 per unit: three words and three bytes. Two units
// give 3 + 30 = 33 bytes; the count is a single byte.
bool decodePositions(ByteReader& in, std::size_t length, GameMessage& m, std::string* why) {
    const int32_t count = in.u8();
    if (length != std::size_t(3 + 15 * count)) return fail(why, "Laenge passt nicht zur Zahl der Einheiten");
    m.positions.resize(std::size_t(count));
    for (UnitPosition& p : m.positions) {
        p.unitId = in.be32();
        p.x = in.be32();
        p.y = in.be32();
        p.level = int8_t(in.u8());
        p.facing = in.u8();
        p.torsoFacing = in.u8();
    }
    return true;
}

// The go-ahead has no player byte and no fixed length. Its 45 fixed bytes are id, pair count,
// seed, mode, player, the ending id, the player order and two seeds; each phase pair and unit
// value adds 8. Two pairs and three values give 45 + 16 + 24 = 85.
bool decodeGoAhead(ByteReader& in, std::size_t length, GameMessage& m, std::string* why) {
    const int32_t pairs = in.be32();
    if (pairs < 0 || pairs > kPhaseSeedListSize) return fail(why, "zu viele Phasen");
    // The pair count is bounded before any pair is read; a short payload stops the loop, and the
    // length check below rejects it.
    for (int32_t i = 0; i < pairs && in.ok(); ++i) m.phaseSeeds.push_back({in.be32(), in.be32()});
    m.zuffi = in.be32();
    m.mode = in.be32();
    m.aktPlr = in.be32();
    for (;;) {
        const int32_t id = in.be32();
        if (!in.ok()) return fail(why, "Einheitenliste ohne Ende");
        // The unit list has no count: it ends at the first id of kUnitValuesEnd or more.
        if (id >= kUnitValuesEnd) break;
        m.unitValues.push_back({id, in.be32()});
    }
    for (int32_t& player : m.playerOrder) player = in.be32();
    m.initiativeSeed = in.be32();
    m.endOfTurnSeed = in.be32();
    const std::size_t expected = 45 + 8 * m.phaseSeeds.size() + 8 * m.unitValues.size();
    if (!in.ok() || length != expected) return fail(why, "Laenge passt nicht");
    // The state it hands over indexes this machine's tables.
    auto player = [](int32_t p) { return p >= -1 && p < kMaxPlayers; };
    if (!player(m.aktPlr) || !std::all_of(std::begin(m.playerOrder), std::end(m.playerOrder), player))
        return fail(why, "kein solcher Spieler");
    // A mode at or above kModeMessageWindowOffset would carry an overlay, which the go-ahead may
    // not hand over.
    if (m.mode < 0 || m.mode >= kModeMessageWindowOffset) return fail(why, "keine solche Phase");
    return true;
}

// The seats a message may speak for: on the host, those the sending
// connection plays; on a joiner, those not played here.
bool seatsOfSender(uint8_t bits, int32_t connection) {
    // bits is a seat mask over the four low bits; empty or higher bits are refused. On the host
    // every bit must be a seat of that connection: if it plays seats 0 and 2 (mask 5), bits 4
    // passes and bits 2 fails. On a joiner no bit may be a seat played here.
    if (bits == 0 || bits > 15) return false;
    if (netRole.isServer) {
        return (bits & ~seatsOfConnection(connection)) == 0;
    }
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if ((bits >> p & 1) && seatState.localPlayers[p]) return false;
    }
    return true;
}

bool ownUnit(int32_t unitId, int32_t player) {
    const UnitRecord* unit = findUnitById(unitId, player);
    return unit && unit->owner == player;
}

// unitMessages is filled as moves, twists and attack declarations are applied and emptied with the
// next go-ahead, so each unit sends each of them once between go-aheads.
bool repeated(int32_t id, int32_t unitId) {
    const auto& seen = netCheckState.unitMessages;
    return std::find(seen.begin(), seen.end(), std::pair{id, unitId}) != seen.end();
}

// A target of kTargetNone or more needs no hex; otherwise the block's two hex words must lie on
// the map.
bool hexTargetOnMap(const GameMessage& m, int32_t block) {
    if (m.target[block] >= kTargetNone) return true;
    return isOnMap(m.hexTarget[2 * block], m.hexTarget[2 * block + 1]);
}

bool checkUnitMessage(const GameMessage& m, std::string* why) {
    const int32_t p = m.player;
    switch (m.id) {
    case kMsgMove: {
        if (!ownUnit(m.unitId, p)) return fail(why, "unbekannte Einheit");
        // The step count arrives as a signed byte, so negatives are refused along with counts
        // above kMoveStepsSize.
        if (m.stepCount < 0 || m.stepCount > kMoveStepsSize) return fail(why, "zu viele Schritte");
        for (int32_t i = 0; i < m.stepCount; ++i) {
            const DeclaredShot& step = m.blocks[0][i];
            if (!isOnMap(step.toHit, step.shots)) return fail(why, "Schritt neben der Karte");
        }
        break;
    }
    case kMsgAmmoDump:
        if (!ownUnit(m.unitId, p)) return fail(why, "unbekannte Einheit");
        // Location and slot index the unit's slot table when applied, so both are bounded here.
        if (m.location < 0 || m.location >= kLocationCount || m.slot < 0 || m.slot >= kSlotsPerLocation)
            return fail(why, "kein solcher Platz");
        break;
    case kMsgPositions:
        for (const UnitPosition& u : m.positions) {
            if (!ownUnit(u.unitId, p)) return fail(why, "unbekannte Einheit");
            if (!isOnMap(u.x, u.y)) return fail(why, "Feld neben der Karte");
        }
        break;
    case kMsgTorsoTwist:
        if (!ownUnit(m.unitId, p)) return fail(why, "unbekannte Einheit");
        break;
    case kMsgAttacks:
        if (!ownUnit(m.unitId, p)) return fail(why, "unbekannte Einheit");
        // Only the two shot-count words are counted shots; the two sector words are not bounded
        // here.
        for (int32_t block = 2; block < 4; ++block) {
            if (m.sectorWords[block] < 0 || m.sectorWords[block] > kShotsPerBlock) return fail(why, "zu viele Schuesse");
        }
        if (!hexTargetOnMap(m, 0) || !hexTargetOnMap(m, 1)) return fail(why, "Ziel neben der Karte");
        break;
    case kMsgMineDetonation:
        if (!isOnMap(m.x, m.y)) return fail(why, "Feld neben der Karte");
        break;
    default: break;
    }
    // The repeat check comes last, after the message has proven well formed for its unit.
    if ((m.id == kMsgMove || m.id == kMsgTorsoTwist || m.id == kMsgAttacks) && repeated(m.id, m.unitId))
        return fail(why, "zweimal in einer Phase");
    return true;
}

// The payload laid out as its id asks, texts NUL-terminated within 200
// bytes; false with the reason otherwise.
bool decodeGameMessage(std::span<const uint8_t> payload, GameMessage& m, std::string* why) {
    // Reset first so nothing from an earlier decode survives into this one.
    m = GameMessage{};
    if (payload.empty()) return fail(why, "leer");
    m.id = payload[0];
    const int32_t fixed = fixedLength(m.id);
    // Fixed-layout ids are checked for length before any read, so their decoding can no longer
    // fail.
    if (fixed >= 0 && payload.size() != std::size_t(fixed)) return fail(why, "falsche Laenge");
    ByteReader in(payload);
    in.u8();
    switch (m.id) {
    case kMsgMove:
        m.player = in.u8();
        decodeMove(in, m);
        return true;
    case kMsgAmmoDump:
        m.player = in.u8();
        m.unitId = in.be32();
        m.location = in.be32();
        m.slot = in.be32();
        return true;
    case kMsgResupply:
        m.player = in.u8();
        return true;
    case kMsgPositions:
        // Id, player and count must be there before decodePositions reads the count.
        if (payload.size() < 3) return fail(why, "falsche Laenge");
        m.player = in.u8();
        return decodePositions(in, payload.size(), m, why);
    case kMsgPhaseReport:
        m.player = in.u8();
        m.flag = in.u8();
        m.mode = in.be32();
        return true;
    case kMsgGoAhead: return decodeGoAhead(in, payload.size(), m, why);
    case kMsgTorsoTwist:
        m.player = in.u8();
        m.seed = in.be32();
        m.unitId = in.be32();
        m.torsoFacing = in.u8();
        return true;
    case kMsgUnitDone:
        m.player = in.u8();
        m.seed = in.be32();
        m.unitId = in.be32();
        return true;
    case kMsgMineDetonation:
        m.player = in.u8();
        m.x = in.be32();
        m.y = in.be32();
        return true;
    case kMsgAttacks:
        m.player = in.u8();
        decodeAttacks(in, m);
        return true;
    case kMsgRoundEnd:
        m.player = in.u8();
        m.seed = in.be32();
        return true;
    case kMsgChat:
    case kMsgHostLeaves: return readText(payload, 1, m.text, why);
    case kMsgJoinerLeaves:
        // A joiner says goodbye with the id alone; the host tells the others
        // the seats of the one who left, as bits.
        if (payload.size() > 2) return fail(why, "falsche Laenge");
        // One byte is a joiner's own goodbye, stored as -1; two bytes carry the seat bits the host
        // relays.
        m.player = payload.size() == 2 ? payload[1] : -1;
        return true;
    default: return fail(why, "unbekannte Nachricht");
    }
}

// The decoded message against the game state: its players are the sender's
// seats, its units and hexes exist, its counts fit, and it is not repeated.
bool checkDecodedMessage(const GameMessage& m, int32_t connection, std::string* why) {
    // Another connection from a seated machine's name speaks for nobody.
    if (netRole.isServer && seatsOfConnection(connection) == 0) return fail(why, "spielt keinen Platz");
    switch (m.id) {
    case kMsgGoAhead:
        if (netRole.isServer) return fail(why, "Freigabe an den Server");
        return true;
    case kMsgPhaseReport:
        if (!netRole.isServer) return fail(why, "Meldung an einen Client");
        // In a phase report the player field is a seat mask, not a single seat.
        if (!seatsOfSender(uint8_t(m.player), connection)) return fail(why, "fremde Spieler");
        // Each connection reports once; its entry stays until the next go-ahead empties the check
        // state.
        if (std::count(netCheckState.reportedConnections.begin(), netCheckState.reportedConnections.end(),
                       connection))
            return fail(why, "zweite Meldung vor der Freigabe");
        return true;
    case kMsgChat: return true;
    case kMsgHostLeaves:
        if (netRole.isServer) return fail(why, "Abschied des Servers an den Server");
        // Nobody is ever asked to connect to no name.
        if (m.text.empty()) return fail(why, "kein neuer Server");
        return true;
    case kMsgJoinerLeaves:
        // Sent to the host the goodbye carries no seats; sent by the host it must.
        if (netRole.isServer != (m.player < 0)) return fail(why, "Abschied in falscher Form");
        // The host hands this machine's own seats to nobody.
        if (!netRole.isServer && !seatsOfSender(uint8_t(m.player), connection)) return fail(why, "fremde Spieler");
        return true;
    default: break;
    }
    // Every other message names one seat, checked as a one-bit mask, before its units are checked.
    if (m.player < 0 || m.player >= kMaxPlayers || !seatsOfSender(uint8_t(1 << m.player), connection))
        return fail(why, "fremder Spieler");
    return checkUnitMessage(m, why);
}

}  // namespace

// Decodes, then checks against the game state; decoded, when given, receives the message and may
// be partly filled on failure.
bool checkGameMessage(std::span<const uint8_t> payload, int32_t connection, std::string* why,
                      GameMessage* decoded) {
    GameMessage own;
    GameMessage& message = decoded ? *decoded : own;
    return decodeGameMessage(payload, message, why) && checkDecodedMessage(message, connection, why);
}
