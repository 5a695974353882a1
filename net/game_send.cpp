// The senders of play: what one machine decides goes to the others as one
// message. Messages that decide dice carry a fresh seed that both ends hand
// to the generator at the same point.

#include <cstring>

#include "gameloop/gameloop.h"
#include "net/net.h"
#include "net/net_support.h"
#include "platform/bytes.h"
#include "platform/random.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

// Each message built here begins with its id and a player byte.
ByteWriter begin(uint8_t id, int32_t player) {
    ByteWriter out;
    out.u8(id);
    out.u8(uint8_t(player));
    return out;
}

void send(const ByteWriter& out) { sendInGame(out.bytes()); }

}  // namespace

// Draws a seed, reseeds the generator with it and keeps it in seeds.Zuffi, the same steps the
// receiver takes with the seed it reads, so both generators continue alike. A draw of 1 is drawn
// again, so the seed is never 1.
int32_t drawMessageSeed() {
    int32_t seed = gameRand();
    while (seed == 1) seed = gameRand();
    gameSrand(uint32_t(seed));
    seeds.Zuffi = seed;
    return seed;
}

// Nothing is sent without a selected unit.
void sendUnitMove(int32_t) {
    const UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) return;
    ByteWriter out = begin(kMsgMove, phaseState.aktPlr);
    out.be32(drawMessageSeed());
    out.be32(unit->unitId);
    out.u8(uint8_t(unit->shotCount[0]));
    out.u8(uint8_t(unit->moveMode));
    out.u8(unit->statusMarks[kMarkProne]);
    out.be32(unit->booster);
    writeDeclarationBlocks(out, unit->shots);
    out.u8(unit->statusMarks[kMarkRamming]);
    // The offset is added here and removed by the decoder.
    out.be32(unit->target[0] + kTargetOffset);
    out.be32(unit->x);
    out.be32(unit->y);
    // Level, facing and torso facing fill the three trailing bytes, which the decoder skips.
    out.u8(uint8_t(unit->level));
    out.u8(uint8_t(unit->facing));
    out.u8(uint8_t(unit->torsoFacing));
    send(out);
}

void sendAmmoDump(int32_t unitId, int32_t player, int32_t location, int32_t slot) {
    ByteWriter out = begin(kMsgAmmoDump, player);
    out.be32(unitId);
    out.be32(location);
    out.be32(slot);
    send(out);
}

void sendResupply(int32_t player) { send(begin(kMsgResupply, player)); }

// Units are gathered first because their count byte precedes them; only units in the player's list
// and owned by that player go out, 15 bytes each, as the decoder expects.
void sendPositions(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return;
    std::vector<const UnitRecord*> units;
    for (const UnitRecord* unit = unitState.unitLists[player]; unit; unit = listNext(*unit)) {
        if (unit->owner == player) units.push_back(unit);
    }
    ByteWriter out = begin(kMsgPositions, player);
    out.u8(uint8_t(units.size()));
    for (const UnitRecord* unit : units) {
        out.be32(unit->unitId);
        out.be32(unit->x);
        out.be32(unit->y);
        out.u8(uint8_t(unit->level));
        out.u8(uint8_t(unit->facing));
        out.u8(uint8_t(unit->torsoFacing));
    }
    send(out);
}

void sendTorsoTwist() {
    const UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) return;
    ByteWriter out = begin(kMsgTorsoTwist, phaseState.aktPlr);
    out.be32(drawMessageSeed());
    out.be32(unit->unitId);
    out.u8(uint8_t(unit->torsoFacing));
    send(out);
}

void sendMoved(int32_t unitId) {
    ByteWriter out = begin(kMsgUnitDone, phaseState.aktPlr);
    out.be32(drawMessageSeed());
    out.be32(unitId);
    send(out);
}

void sendMineExplosion(const MinefieldRecord* minefield) {
    if (!minefield) return;
    // The minefield's owner is the player, and the receiver finds the field by this column and
    // row.
    ByteWriter out = begin(kMsgMineDetonation, minefield->owner);
    out.be32(minefield->column);
    out.be32(minefield->row);
    send(out);
}

// Attacks come from the acting unit, not the selected one.
void sendWeaponData() {
    const UnitRecord* unit = interfaceState.actingUnit;
    if (!unit) return;
    ByteWriter out = begin(kMsgAttacks, phaseState.aktPlr);
    out.be32(drawMessageSeed());
    out.be32(unit->unitId);
    out.be32(unit->target[0] + kTargetOffset);
    out.be32(unit->target[1] + kTargetOffset);
    for (const auto& hex : unit->hexTarget) {
        out.be32(hex[0]);
        out.be32(hex[1]);
    }
    // Sectors, then shot counts: the receiver reads these four bytes back as sector words 0 to 3.
    for (int16_t word : unit->sector) out.u8(uint8_t(word));
    for (int16_t word : unit->shotCount) out.u8(uint8_t(word));
    writeDeclarationBlocks(out, unit->shots);
    out.u8(unit->done);
    send(out);
}

void sendRoundEnd() {
    ByteWriter out = begin(kMsgRoundEnd, phaseState.aktPlr);
    out.be32(drawMessageSeed());
    send(out);
}

// Chat has no player byte; the host prefixes the sending connection's name when it relays the
// text.
void sendChat(const char* text) { sendInGame(textMessage(kMsgChat, text)); }
