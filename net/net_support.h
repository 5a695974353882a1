#pragma once
// Inside the network code: one in-game message decoded whole, so that it is
// checked before anything is applied or relayed, and the go-ahead both the
// host's phase change and a hand-over send.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/unit_record.h"

// Targets travel with this added, so none (-1) and every unit id are sent
// as non-negative numbers.
constexpr int32_t kTargetOffset = 1000;
// Ends the go-ahead's list of unit values.
constexpr int32_t kUnitValuesEnd = 999999;

struct UnitPosition {
    int32_t unitId;
    int32_t x;
    int32_t y;
    int32_t level;
    int32_t facing;
    int32_t torsoFacing;
};

struct UnitValue {
    int32_t unitId;
    int32_t value;
};

struct PhaseSeed {
    int32_t phase;
    int32_t seed;
};

struct GameMessage {
    int32_t id = 0;
    int32_t player = 0;   // the player byte; 34: the seat bits
    int32_t seed = 0;
    int32_t unitId = 0;
    // 30: the move; 36: torsoFacing; 38: x, y
    int32_t stepCount = 0;
    int32_t moveMode = 0;
    uint8_t prone = 0;
    int32_t booster = 0;
    uint8_t club = 0;
    int32_t torsoFacing = 0;
    int32_t x = 0;
    int32_t y = 0;
    // 31
    int32_t location = 0;
    int32_t slot = 0;
    // 33
    std::vector<UnitPosition> positions;
    // 34
    int32_t flag = 0;
    int32_t mode = 0;
    // 35
    std::vector<PhaseSeed> phaseSeeds;
    int32_t zuffi = 0;
    int32_t aktPlr = 0;
    std::vector<UnitValue> unitValues;
    int32_t playerOrder[4] = {};
    int32_t initiativeSeed = 0;
    int32_t endOfTurnSeed = 0;
    // 30 (target 0) and 39
    int32_t target[2] = {};
    int32_t hexTarget[4] = {};
    int8_t sectorWords[4] = {};
    uint8_t done = 0;
    DeclarationBlocks blocks = {};
    // 41, 50, 51: the text without its NUL
    std::string text;
};

// A fresh seed for a message that decides dice: drawn until it is not 1,
// handed to the generator and kept in Zuffi.
int32_t drawMessageSeed();
// The go-ahead from the current state with the recorded phase seeds, which
// it empties.
std::vector<uint8_t> encodeGoAhead(int32_t zuffi);
// The connections of the joiners, but one being handled as lost, by the
// lowest seat each plays, then in the order accepted.
std::vector<int32_t> joinerConnections();

// The phase may end: the host's own part is over, every joiner playing a
// seat has reported its part over, and the phase-end counters of the
// players in the order are equal and not zero.
bool everyoneReported();

// The seats whose names are headed by a machine's name and ": ", as bits.
uint8_t seatsOfMachine(const std::string& name);
// The machine of a seat: its name in front of ": " in the seat's name;
// empty when the name has none.
std::string machineOfSeat(int32_t seat);
// The seats a joiner's connection plays, as bits; none on a joiner.
uint8_t seatsOfConnection(int32_t connection);
// Whether a host that took over still waits for a machine to come back and
// play this seat: one of another machine that neither this machine, the
// computer nor a connection plays yet.
bool seatAwaited(int32_t seat);
bool anySeatAwaited();
// A joiner's claim when it comes back to a new host: lobby message 2 with
// the names of the seats it plays, as the game holds them ("machine:
// player"), so that the new host need not know this machine by the name
// the departed host gave it.
std::vector<uint8_t> seatClaim();
// A machine back with this new host claims its seats: the awaited seats it
// names become its connection's, whatever name the connection goes by here,
// and it gets this host's last go-ahead (its greeting where there is none)
// and this phase's play messages again, so that it plays the seats this host
// plays: ahead of the go-ahead the word of the seats that had gone to the
// computer by then, and among the phase's messages, where each fell, the
// word of each machine that left since. False when it gets none.
bool claimSeats(int32_t connection, const std::vector<std::string>& names);
// A machine left: its seats become computer seats, played here when this
// machine is the host.
void takeOverSeats(uint8_t seats);
// The word that a machine left came, or this host found it gone: those of
// its seats that the computer does not play yet go to it, and the word of
// them is kept where it fell among this phase's messages, for a machine
// that comes back to this one as host and may have missed it.
void seatsLeft(uint8_t seats);
// The host's own handling of a departed joiner (message 51 or a lost
// connection).
void joinerLeft(int32_t connection);
// A joiner's handling of its host leaving for newHost (message 50 or a lost
// connection).
void hostLeft(const std::string& departed, const std::string& newHost);
// The machine every joiner names new host when the host is gone without a
// word: the one heading the lowest seat that is no computer seat, not the
// host's, and not the lost host's own name.
std::string successorOf(const std::string& lostHost);

// None of the players of this machine's persons is left in the order: the
// machine only watches.
bool ownPlayersOut();

// The mode once the acting player's part of a phase is over; a phase-change
// window shown for it is taken down.
int32_t partOver(int32_t mode);

// The host leaves: what has arrived from its joiners is read now, and of it,
// and of all that comes later, only goodbyes are taken.
void readGoodbyes();

// A go-ahead this machine sends or applies, kept with the one before it.
void keepGoAhead(std::span<const uint8_t> payload);
// A go-ahead from the host a joiner came back to after a hand-over: true
// when the joiner missed it and applies it now, dropping what it held;
// false when it is the one the joiner applied last, which lets its held
// messages and report go, or when the two stand apart and play has ended
// here.
bool goAheadMissed(std::span<const uint8_t> payload);
// The new host's greeting (its "your name") came. The first on a connection
// greets the admission, before the claim is read, and says nothing; a second
// answers the claim in place of a go-ahead, as the new host never went
// ahead. A joiner that applied none either then gives it its own messages of
// this phase and its report; one that did stands apart, and play ends here
// with a box that says why.
void newHostGreeted();
