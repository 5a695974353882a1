#pragma once
// Network play's frames: a four-byte big-endian length, then the payload
// whose first byte is the message id. Integers inside payloads are
// big-endian too, through the codec of platform/bytes.h.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "rules/rules_state.h"

// The largest payload a frame may announce: the size of the receive buffer.
constexpr int32_t kMessageBufferSize = 6000;

// The bytes that go onto the connection for one payload.
std::vector<uint8_t> encodeFrame(std::span<const uint8_t> payload);

// Collects one connection's frames from the bytes it reads, however they are
// cut: a length prefix split over reads as well. Every whole frame is copied
// out, and the state reset, before it is handed on, so a handler that reads
// the connection again finds a clean state. A length outside 1 to 6000 is
// refused: the connection is not to be trusted further.
class FrameAssembler {
public:
    // Payload of one whole frame.
    using Deliver = std::function<void(std::vector<uint8_t> payload)>;
    // False, with the reason, when the bytes announce a refused length; the
    // frames before it have been handed on.
    bool feed(std::span<const uint8_t> bytes, const Deliver& deliver, std::string* why = nullptr);
    // Bytes of a frame begun but not whole.
    bool midFrame() const { return prefixFill_ > 0 || length_ > 0; }

private:
    uint8_t prefix_[4] = {};
    int32_t prefixFill_ = 0;
    int32_t length_ = 0;   // the frame being collected; 0 between frames
    std::vector<uint8_t> payload_;
};

// ---- Sockets and sending ----

// What the socket layer does for the network code; the program fills it
// with its sockets (tests with a recording fake). Connections are numbers
// the layer hands out; every call runs on the one GUI thread.
struct NetSocketCalls {
    // Puts the bytes onto the connection whole, in order, flushed: the count
    // taken, negative on failure.
    int32_t (*write)(int32_t connection, const uint8_t* bytes, int32_t length) = nullptr;
    // Whether the connection is still up: one that closed is not written to.
    // Without it every connection counts as up.
    bool (*isOpen)(int32_t connection) = nullptr;
    // The host's connections to its joiners, in the order they were accepted.
    std::vector<int32_t> (*joiners)() = nullptr;
    // A joiner's connection to its host; -1 while there is none.
    int32_t (*hostConnection)() = nullptr;
    // The name a connection goes by: its remote address looked up, else the
    // address as text.
    std::string (*peerName)(int32_t connection) = nullptr;
    // Closes one connection without reporting it lost: the caller handles
    // the loss itself.
    void (*close)(int32_t connection) = nullptr;
    // A joiner taking over as host: its client closed, the server listening.
    void (*becomeHost)() = nullptr;
    // A joiner connecting to a host by name or address: from the join
    // dialog, and to the machine that took over as host.
    void (*connectToHost)(const char* host) = nullptr;
    // The host playing on alone: the server closed with every connection.
    void (*closeServer)() = nullptr;
    // Reads now what has arrived on every joiner's connection, as its read
    // events would.
    void (*readArrived)() = nullptr;
};
extern NetSocketCalls netSockets;

// The name a connection goes by; empty without a socket layer.
std::string connectionName(int32_t connection);

struct LobbyMessage;

// What the launcher's setup dialogs do with lobby messages (ids below 30),
// decoded and checked.
struct NetLobbyCalls {
    void (*preGameMessage)(const LobbyMessage& message, int32_t connection) = nullptr;  // host
    void (*preGameMessage2)(const LobbyMessage& message) = nullptr;                     // joiner
    // A connection lost while the setup dialogs are open; `refused` names
    // what this machine refused of it, empty when it closed.
    void (*lostInLobby)(int32_t connection, const std::string& refused) = nullptr;
};
extern NetLobbyCalls netLobbyCalls;

// Texts inside messages hold at most this many bytes with their NUL.
constexpr int32_t kMessageTextSize = 200;
// Appends a message's text: cut to what a message holds, ended by its NUL.
void appendText(std::vector<uint8_t>& payload, std::string_view text);
// A message of its id and one such text.
std::vector<uint8_t> textMessage(uint8_t id, std::string_view text);
// Reads `count` such texts of a payload from `at` on, moving `at` behind
// them; false when one has no NUL within a message's text size. The texts
// go to `texts` when it is given; `tooLong` tells whether the text that
// failed ran on past that size rather than to the payload's end.
bool readMessageTexts(std::span<const uint8_t> payload, std::size_t& at, int32_t count,
                      std::vector<std::string>* texts = nullptr, bool* tooLong = nullptr);

// One frame on one connection, tried once more after 100 ms when it fails;
// the count the socket layer took, negative on failure.
int32_t sendMessage(int32_t connection, std::span<const uint8_t> payload);
// One message to every joiner of this host in connection order, or to every
// joiner but the one it came from.
void sendToEveryJoiner(std::span<const uint8_t> payload);
void sendToOtherJoiners(std::span<const uint8_t> payload, int32_t from);
// The game's start from the host to every joiner that named its players;
// a connection that never did is closed.
void sendGameStart(std::span<const uint8_t> payload);
// One message from a joiner to its host.
void sendToHost(std::span<const uint8_t> payload);
// In play: the host sends to every joiner, a joiner to the host, a game on
// one machine sends nothing.
void sendInGame(std::span<const uint8_t> payload);

// ---- Receiving ----

// The bytes a connection read: frames are collected per connection and each
// whole one is checked and handled. A frame that arrives while another is
// being handled (a handler that pumps events) waits until it is done.
void netBytesRead(int32_t connection, std::span<const uint8_t> bytes);
// This machine ran its turn start: the frames of play that waited for it
// are handled now.
void netTurnStarted();
// A connection that closed or failed: the machine behind it has left.
void netConnectionLost(int32_t connection);
// A host that took over has waited long enough for the joiners to come
// back: a connection that claimed no seat is closed, the seats of the
// machines that did not come back go to the computer, as when a joiner
// leaves, and play goes on.
void netRejoinTimeUp();
// This machine's game is loaded and its start reported: the frames that
// came since the game file went out or arrived are handled now, in their
// order, as the machines that were further on handled them.
void netGameLoaded();
// Forgets every connection's partial frame and the checks' memory: a new
// network game starts clean, its frames of play waiting for its loading.
void resetNetConnections();

// ---- The lobby ----

// The message ids of the lobby, before a game starts.
constexpr uint8_t kLobbyChat = 1;
constexpr uint8_t kLobbyClaimedNames = 2;
constexpr uint8_t kLobbyNamesChanged = 3;
constexpr uint8_t kLobbyMapData = 4;
constexpr uint8_t kLobbyHostCancelled = 5;
constexpr uint8_t kLobbyJoinerLeaves = 6;
constexpr uint8_t kLobbySeatTexts = 7;
constexpr uint8_t kLobbyLimitGrid = 8;
constexpr uint8_t kLobbyGoalChoice = 9;
constexpr uint8_t kLobbyYourName = 10;
constexpr uint8_t kLobbyReady = 11;
constexpr uint8_t kLobbyNotReady = 12;
constexpr uint8_t kLobbyGameStart = 14;
constexpr uint8_t kLobbyUnitList = 15;
constexpr uint8_t kLobbyFileChunk = 16;
constexpr uint8_t kLobbyFileAnnounced = 17;
constexpr uint8_t kLobbyEditedUnit = 18;
constexpr uint8_t kLobbyChosenIds = 19;

// A joiner claims at most this many names: one per name box of its dialog.
constexpr int32_t kMaxClaimedNames = 3;

// A seat's chosen units: at most this many entries in its unit list, and
// exactly this many ids in its chosen-entry ids.
constexpr int32_t kMaxChosenUnits = 99;

// One entry of a unit list: the design's checksum, then its
// `ChosenUnitEntry` text.
struct LobbyUnitEntry {
    int32_t checksum = 0;
    std::string entry;
};

// A lobby message decoded by its id's layout; each id fills its own fields.
struct LobbyMessage {
    uint8_t id = 0;
    // 1: the chat line; 10: the joiner's host name as the host sees it.
    std::string text;
    // 2, 3: the claimed names.
    std::vector<std::string> names;
    // 4: the map's name, players and size captions, and the map's
    // player-present flags of players 1 to 4.
    std::vector<std::string> mapTexts;
    uint8_t playerPresent[kMaxPlayers] = {};
    // 7: the texts of seats 1 to 4.
    std::vector<std::string> seatTexts;
    // 8: the limit grid, rows 1 to 5, each with players 1 to 4.
    std::vector<std::string> limitGrid;
    // 9: the selected item of the goal choice.
    int32_t goalChoice = 0;
    // 14: the computer seats and the host's own seats as bits (bit p for
    // player p), and the four `playerNames`.
    uint8_t computerSeats = 0;
    uint8_t hostSeats = 0;
    std::vector<std::string> playerNames;
    // 15, 19: the player index; -1 until a unit list's header is read.
    int32_t player = -1;
    // 15
    std::vector<LobbyUnitEntry> units;
    // 16: the chunk of the packed game file, inside the decoded payload.
    std::span<const uint8_t> chunk;
    // 17: the four seats' to-hit modifiers and the packed game file's total
    // size.
    int8_t playerToHitModifier[kMaxPlayers] = {};
    int32_t gameFileTotal = 0;
    // 18: the edited unit.
    UnitRecord unit{};
    // 19: the seat's `chosenUnitIds`.
    int32_t chosenUnitIds[kMaxChosenUnits] = {};
};

// Decodes a lobby payload by its id's layout: texts ended within a
// message's text size, at most three claimed names and 99 unit-list
// entries, a goal choice of its two items, nothing left over. False, with
// the reason, otherwise; a unit list's player is set once its header is
// whole, also when an entry then fails.
bool decodeLobbyMessage(std::span<const uint8_t> payload, LobbyMessage& message, std::string* why);
// A lobby message from a connection, decoded into `message` and checked
// against the lobby's state: only what comes to this side, unit lists,
// edited units and chosen ids after the game start and for the sender's
// seats, the game file's chunks after its announcement and within its
// total. False, with the reason, when it must be refused.
bool checkLobbyMessage(std::span<const uint8_t> payload, int32_t connection, LobbyMessage& message,
                       std::string* why);

// ---- In play ----

// The message ids of play.
constexpr uint8_t kMsgMove = 30;
constexpr uint8_t kMsgAmmoDump = 31;
constexpr uint8_t kMsgResupply = 32;
constexpr uint8_t kMsgPositions = 33;
constexpr uint8_t kMsgPhaseReport = 34;
constexpr uint8_t kMsgGoAhead = 35;
constexpr uint8_t kMsgTorsoTwist = 36;
constexpr uint8_t kMsgUnitDone = 37;
constexpr uint8_t kMsgMineDetonation = 38;
constexpr uint8_t kMsgAttacks = 39;
constexpr uint8_t kMsgRoundEnd = 40;
constexpr uint8_t kMsgChat = 41;
constexpr uint8_t kMsgHostLeaves = '2';
constexpr uint8_t kMsgJoinerLeaves = '3';

struct MinefieldRecord;
struct GameMessage;
void sendUnitMove(int32_t unused);
void sendAmmoDump(int32_t unitId, int32_t player, int32_t location, int32_t slot);
void sendResupply(int32_t player);
void sendPositions(int32_t player);
void sendTorsoTwist();
void sendMoved(int32_t unitId);
void sendMineExplosion(const MinefieldRecord* minefield);
void sendWeaponData();
void sendRoundEnd();
void sendChat(const char* text);

// Phase changes: every machine reports its seats' parts ended; the host
// switches when all are level and sends the go-ahead.
bool syncPlayers(int32_t messageId, int32_t answerId, int32_t flag);
void sendServerOk(int32_t messageId);

// Watches the go-aheads: called right after this machine sent one (host) or
// applied one (joiner), before the new phase starts there. Tests save the
// game at that point on every machine to compare them.
struct NetWatchCalls {
    void (*goAheadDone)() = nullptr;
};
extern NetWatchCalls netWatchCalls;

// Checks an in-game message from a connection against the layouts and the
// game state; false, with the reason, when it must be refused. Nothing is
// changed but the decoded message, when one is asked for.
bool checkGameMessage(std::span<const uint8_t> payload, int32_t connection, std::string* why,
                      GameMessage* decoded = nullptr);
// Decodes, checks and applies one in-game message from a connection; false,
// with the reason and nothing changed, when it must be refused.
bool receiveGameMessage(std::span<const uint8_t> payload, int32_t connection, std::string* why);

// A new connection once the game has started: only a host that took over
// takes one, while it still waits for machines to come back, whatever name
// the connection goes by. It is sent nothing of the game until it claims its
// seats by their names; then it gets this host's last go-ahead, as it may
// have missed it, and this phase's play messages again, as the departed host
// may not have passed them all on, and what it knows already it lets be.
// Who left it may have missed too: ahead of the go-ahead it hears whose
// seats the computer played by then, and among the phase's messages, where
// it fell, the word of each machine that left since.
bool acceptInGame(int32_t connection);
// A joiner connected to the host again after a hand-over claims its seats.
// Its messages of play and its report wait until it knows where the new host
// stands, from the answer to its claim alone, which follows the greeting
// every admitted machine gets: the new host's last go-ahead, which the
// joiner applies when it missed it, or a second greeting from a new host
// that never went ahead. Then the play messages of this phase it sent or
// had and a report the departed host never answered go to the new one; a
// go-ahead it missed drops them instead. A joiner that stands apart from
// the new host ends its play with a box that says why, and says goodbye.
void rejoinedHost();

// Leaving a game before it is decided: the host names its first joiner the
// new host, a joiner says goodbye.
void sendLeaving();
// A joiner leaves its host's game for good: what came from the host and is
// not handled yet is dropped, and the connection closed, with no hand-over.
void closeHostConnection();

// ---- E-mail turn files and the mail client's texts ----

// Phase control handed the turn on from previousMode: in an e-mail game the
// players at other machines who must act or see results get turn files,
// their mails are queued, and the game run ends when this machine waits.
void EMailStuff(int32_t previousMode);

// The turn file's path for a recipient: "eMail\" + the address up to its
// "@" (its first four characters without one) + "_" + the turn as three
// digits + "_" + the phase word + ".vzm". Characters other than letters,
// digits, '.', '_' and '-' become '_', so no address leads out of the eMail
// folder.
std::string turnFileName(const std::string& address, int32_t turn, const std::string& phaseWord);

// Names handed out in one game run: a name given before gets "_2", "_3",
// ... before its ".vzm", so no turn file of the run overwrites another.
class TurnFileNames {
public:
    std::string take(const std::string& name);

private:
    std::vector<std::string> taken_;
};

// One line of the attachment: up to 57 bytes in the standard base64
// alphabet, padded with "=" (76 characters for a full line).
std::string encodeBase64(std::span<const uint8_t> bytes);

// The "Date:" value of a mail sent at that many seconds since 1970, in UTC:
// "Sun, 13 Dec 2026 20:44:02 +0000".
std::string mailDate(int64_t seconds);
// The "Message-ID:" value of a mail: its time, the attachment's name and the
// sender's domain ("gorvantide" without one), unique as long as one sender
// mails one turn file once a second.
std::string mailMessageId(int64_t seconds, const std::string& attachmentName, const std::string& sender);
// Latin-1 text with line-feed line ends as quoted-printable lines ending in
// CR LF: '=' and the bytes outside printable ASCII as "=XX", a blank before
// a line end too, and no line longer than 76 characters.
std::string encodeQuotedPrintable(const std::string& text);

// ---- The mail client ----

// What the mail dialogue needs of the launcher: its client socket, its
// status label and cursor, and its closing after the last mail.
struct MailCalls {
    // Opens the connection to the mail server.
    void (*open)(const char* host, int32_t port) = nullptr;
    // Puts the block onto the connection whole: the count taken, negative on
    // failure.
    int32_t (*write)(const uint8_t* bytes, int32_t length) = nullptr;
    // Closes the connection without reporting its end.
    void (*close)() = nullptr;
    void (*showStatus)(const char* text) = nullptr;
    void (*busy)(bool on) = nullptr;
    // The last queued mail went out.
    void (*finished)() = nullptr;
    // A conversation failed and its box was closed; the queue is kept.
    void (*failed)() = nullptr;
};
extern MailCalls mailCalls;

// Starts the conversation for one mail from this machine's address: false,
// after the "Conversation error:" box, when an address cannot be sent or the
// turn file cannot be read.
bool startMail(const char* recipient, const char* path);
void mailConnected();
// The server's bytes: one dialogue step for each whole reply.
void mailBytesRead(std::string_view bytes);
// The connection failed, closed or fell silent: a failure, unless the server
// closed it after QUIT.
void mailConnectionEnded(const char* reason);

// The mail server's replies from what the socket reads, however it is cut:
// a reply is complete with its line "ddd " (after any "ddd-" lines), and its
// code is the one acted on.
class SmtpReplyReader {
public:
    // The codes of the replies made whole by these bytes, in order.
    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string line_;
};
