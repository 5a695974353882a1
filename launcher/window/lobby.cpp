// The lobby of network play: the host and its joiners agree on seats,
// limits and goals, chat, exchange the chosen units with their design
// checksums, and the host sends the composed game file. Every message here
// comes decoded and checked by the network code.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/bytes.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "unitdesigner/construction.h"

namespace {

// A chat line, prefix included, is cut to this many characters.
constexpr int32_t kTextMax = 199;
// The packed game file is sent in pieces of at most this many bytes.
constexpr std::size_t kChunkSize = 4995;

std::string prefixOf(int32_t connection) {
    return connectionName(connection) + ": ";
}

// The lines of the host's list that a connection's joiner claimed.
std::vector<QListWidgetItem*> linesOf(QListWidget& list, int32_t connection) {
    std::vector<QListWidgetItem*> lines;
    for (int32_t i = 0; i < list.count(); ++i) {
        // Host-list lines store the connection that claimed them in kConnectionRole; lines without
        // that data never match.
        const QVariant claimedBy = list.item(i)->data(kConnectionRole);
        if (claimedBy.isValid() && claimedBy.toInt() == connection) lines.push_back(list.item(i));
    }
    return lines;
}

// The lines of a list whose text from the third character on begins with
// `prefix`.
std::vector<QListWidgetItem*> linesOf(QListWidget& list, const std::string& prefix) {
    std::vector<QListWidgetItem*> lines;
    for (int32_t i = 0; i < list.count(); ++i) {
        const std::string line = latin1Bytes(list.item(i)->text());
        // Lines shorter than two characters are skipped; the comparison starts after the mark and
        // space, so "X Red: ..." matches the prefix "Red".
        if (line.size() >= 2 && line.compare(2, prefix.size(), prefix) == 0) lines.push_back(list.item(i));
    }
    return lines;
}

void markLines(const std::vector<QListWidgetItem*>& lines, char mark) {
    for (QListWidgetItem* line : lines) {
        std::string shown = latin1Bytes(line->text());
        // The mark is the line's first character; lines coming from either linesOf have at least
        // two characters.
        shown[0] = mark;
        line->setText(latin1(shown));
    }
}

// The host's wait dialog closes once no network seat still waits for its
// unit list.
void closeWaitWhenAllListsCame() {
    TwaitForNetWorks& wait = *launcherWindows.waitForNetWorks;
    // Only a visible wait dialog is closed, so calls made while it is hidden change nothing.
    if (!wait.isVisible()) return;
    const TnewGameDlg& seats = *launcherWindows.newGameDlg;
    for (int32_t n = 1; n <= 4; ++n)
        if (seats.seatKind(n) == kSeatNetwork && netState.syncCounters[n - 1] == kUnitListAwaited) return;
    wait.done(1);
}

// A design that differs between the machines, or is missing on one, ends
// this machine; the others are told it is leaving, so they do not wait.
[[noreturn]] void designMismatch(const std::string& message) {
    // The host cancels for every joiner while a joiner only leaves; fatalError then ends this
    // machine.
    if (netRole.isServer) sendToEveryJoiner(std::vector<uint8_t>{kLobbyHostCancelled});
    else sendToHost(std::vector<uint8_t>{kLobbyJoinerLeaves});
    fatalError(kProgramTitle, message);
}

void receiveUnitList(const LobbyMessage& m) {
    const int32_t player = m.player;
    // The counter rises even for an empty list, and an empty list leaves the player's earlier
    // names in place.
    netState.syncCounters[player] += 1;
    if (!m.units.empty()) {
        std::vector<std::string>& names = launcherState.chosenUnitNames[player];
        names.clear();
        for (const LobbyUnitEntry& received : m.units) {
            std::string design, pilot;
            int32_t piloting = 0, gunnery = 0;
            // Each entry's design is loaded from the local database; a missing design or a
            // different checksum ends the program before the name is kept.
            splitUnitListName(received.entry.c_str(), design, pilot, piloting, gunnery);
            UnitRecord* unit = newUnitFromDatabase(design.c_str());
            const bool same = unit && unitChecksum(*unit) == received.checksum;
            if (unit) freeUnitRecord(unit);
            if (!same) designMismatch(std::string(interfaceTextOf(66)) + " " + received.entry);
            names.push_back(received.entry);
        }
    }
    TwaitForNetWorks& wait = *launcherWindows.waitForNetWorks;
    // The wait lines are marked only in movement mode and while the dialog is open.
    if (phaseState.GameMode == kModeMovement && wait.isVisible()) {
        markLines(linesOf(*wait.ListBox1, gameSetupNames.playerNames[player]), 'X');
        closeWaitWhenAllListsCame();
    }
}

// A joiner gone from the host's lobby: the lines and seats of its
// connection, whichever other joiners its machine has.
void joinerGone(int32_t connection) {
    TnewGameDlg& dialog = *launcherWindows.newGameDlg;
    // Deleting a QListWidgetItem removes it from its list.
    for (QListWidgetItem* line : linesOf(*dialog.ListBox1, connection)) delete line;
    for (int32_t n = 1; n <= 4; ++n)
        if (dialog.seatConnection(n) == connection) dialog.setSeatKind(n, kSeatAbsent);
    dialog.ListBox1->clearSelection();
    for (int32_t n = 1; n <= 4; ++n) dialog.SeatButton[n]->setEnabled(false);
    // OK follows what is left of the setup.
    dialog.updatePlayers(false);
    closeWaitWhenAllListsCame();
}

}  // namespace

void TForm1::preGameMessage(const LobbyMessage& m, int32_t connection) {
    TnewGameDlg& dialog = *launcherWindows.newGameDlg;
    const std::string prefix = prefixOf(connection);
    switch (m.id) {
    case kLobbyChat: {
        // The prefix is added before the cut, and the line is relayed to the other joiners but not
        // back to its sender.
        const std::string line = (prefix + m.text).substr(0, kTextMax);
        addLobbyLine(line);
        sendToOtherJoiners(textMessage(kLobbyChat, line), connection);
        return;
    }
    case kLobbyNamesChanged:
        // A changed name list first removes the connection's old lines, then adds the new ones as
        // below.
        for (QListWidgetItem* line : linesOf(*dialog.ListBox1, connection)) delete line;
        [[fallthrough]];
    case kLobbyClaimedNames:
        for (const std::string& name : m.names) {
            // New lines start marked 'O', meaning not ready, and carry the connection so they can
            // be found again.
            auto* line = new QListWidgetItem(latin1("O " + prefix + name));
            line->setData(kConnectionRole, connection);
            dialog.ListBox1->addItem(line);
        }
        return;
    case kLobbyJoinerLeaves: joinerGone(connection); return;
    case kLobbyReady:
    case kLobbyNotReady:
        // The ready message marks the connection's lines 'X' and the not-ready message marks them
        // 'O'.
        markLines(linesOf(*dialog.ListBox1, connection), m.id == kLobbyReady ? 'X' : 'O');
        dialog.updatePlayers(true);
        return;
    case kLobbyUnitList: receiveUnitList(m); return;
    case kLobbyEditedUnit: {
        // The received record is copied into a fresh record and put at the head of unit list 0.
        UnitRecord* unit = allocUnitRecord();
        *unit = m.unit;
        // Links of the sender's memory mean nothing here.
        setListNext(*unit, unitState.unitLists[0]);
        unitState.unitLists[0] = unit;
        return;
    }
    case kLobbyChosenIds:
        std::copy(std::begin(m.chosenUnitIds), std::end(m.chosenUnitIds), launcherState.chosenUnitIds[m.player]);
        return;
    default: return;
    }
}

void TForm1::preGameMessage2(const LobbyMessage& m) {
    TeinsteigenDlg& join = *launcherWindows.einsteigenDlg;
    switch (m.id) {
    case kLobbyChat: addLobbyLine(m.text); return;
    case kLobbyMapData:
        join.Label7->setText(latin1(m.mapTexts[0]));
        join.Label8->setText(latin1(m.mapTexts[1]));
        join.Label9->setText(latin1(m.mapTexts[2]));
        // playerOrder is overwritten with the host's presence flags.
        std::copy(std::begin(m.playerPresent), std::end(m.playerPresent), phaseState.playerOrder);
        return;
    case kLobbyHostCancelled:
        join.disconnecting(true);
        showMessageBox(kProgramTitle, interfaceTextOf(67));
        return;
    case kLobbySeatTexts:
        // The seat labels and local seats are reset before checkPlayer marks the seats this
        // machine holds.
        join.ListBox2->clear();
        // The host's newest word on the seats replaces what it said before.
        for (int32_t n = 1; n <= 3; ++n) join.SeatLabel[n]->setText(latin1(interfaceTextOf(517)));
        for (uint8_t& here : seatState.localPlayers) here = 0;
        for (int32_t p = 0; p < kMaxPlayers; ++p) checkPlayer(p, m.seatTexts[std::size_t(p)]);
        return;
    case kLobbyLimitGrid:
        for (int32_t r = 1; r <= 5; ++r)
            for (int32_t c = 1; c <= 4; ++c) join.setCell(r, c, m.limitGrid[std::size_t((r - 1) * 4 + c - 1)]);
        return;
    case kLobbyGoalChoice: join.RadioGroup5->setItemIndex(m.goalChoice); return;
    case kLobbyYourName:
        copyText(netState.ownAddress, sizeof netState.ownAddress, m.text);
        join.setWindowTitle(latin1(std::string(netState.ownAddress) + ": " + interfaceTextOf(68)));
        return;
    case kLobbyGameStart: {
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            // Bit p of computerSeats marks seat p as a computer seat, so 5 marks seats 0 and 2.
            seatState.computerPlayers[p] = m.computerSeats >> p & 1;
            copyText(gameSetupNames.playerNames[p], kPlayerNameSize, m.playerNames[std::size_t(p)]);
        }
        netState.hostSeats = m.hostSeats;
        netState.gameStartCame = 1;
        // The join dialog is closed first; local seats are then worked out from the labels
        // checkPlayer set.
        join.done(1);
        // Seated here: the seats the labels show.
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            const std::string seat = playerCaption(p + 1);
            seatState.localPlayers[p] = 0;
            for (int32_t n = 1; n <= 3; ++n)
                if (latin1Bytes(join.SeatLabel[n]->text()) == seat) seatState.localPlayers[p] = 1;
        }
        return;
    }
    case kLobbyFileAnnounced:
        std::copy(std::begin(m.playerToHitModifier), std::end(m.playerToHitModifier), seatState.playerToHitModifier);
        netState.gameFileTotal = m.gameFileTotal;
        netState.gameFileBlock.clear();
        // The buffer is emptied and reserved for the announced size before the chunks arrive.
        netState.gameFileBlock.reserve(std::size_t(netState.gameFileTotal) + 2);
        return;
    case kLobbyFileChunk: readMap(m.chunk); return;
    default: return;
    }
}

void TForm1::checkPlayer(int32_t player, const std::string& seatText) {
    TeinsteigenDlg& join = *launcherWindows.einsteigenDlg;
    // A seat text starting with this machine's own address and ": " names one of its players.
    const std::string mine = std::string(netState.ownAddress) + ": ";
    if (seatText.compare(0, mine.size(), mine) == 0) {
        const std::string name = seatText.substr(mine.size());
        for (int32_t n = 1; n <= 3; ++n) {
            // The rest of the text must equal one of the three name fields; the first match takes
            // that label and seat.
            if (latin1Bytes(join.Edit[n]->text()) != name) continue;
            join.SeatLabel[n]->setText(latin1(playerCaption(player + 1)));
            seatState.localPlayers[player] = 1;
            break;
        }
    }
    // Every seat gets a line in ListBox2, whoever holds it.
    join.ListBox2->addItem(latin1(playerCaption(player + 1) + ": " + seatText));
}

void TForm1::sendList(int32_t player) {
    std::vector<std::string>& names = launcherState.chosenUnitNames[player];
    // Edited units owned by the player go first, one message each, and the chosen ids follow only
    // when at least one unit was sent.
    if (!names.empty()) {
        bool sent = false;
        for (const UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) {
            if (unit->owner != player) continue;
            ByteWriter out;
            out.u8(kLobbyEditedUnit);
            writeUnitRecord(out, *unit);
            sendToHost(out.bytes());
            sent = true;
        }
        if (sent) {
            ByteWriter out;
            out.u8(kLobbyChosenIds);
            out.u8(uint8_t(player));
            for (int32_t id : launcherState.chosenUnitIds[player]) out.be32(id);
            sendToHost(out.bytes());
        }
    }
    ByteWriter out;
    out.u8(kLobbyUnitList);
    out.u8(uint8_t(player));
    // The count goes as one byte, followed by each entry's checksum and then its name ending in a
    // zero byte.
    out.u8(uint8_t(names.size()));
    for (const std::string& entry : names) {
        std::string design, pilot;
        int32_t piloting = 0, gunnery = 0;
        splitUnitListName(entry.c_str(), design, pilot, piloting, gunnery);
        UnitRecord* unit = newUnitFromDatabase(design.c_str());
        // A design missing from this machine ends the program before anything is sent.
        if (!unit) designMismatch(interfaceTextOf(5) + design + interfaceTextOf(6));
        out.be32(unitChecksum(*unit));
        freeUnitRecord(unit);
        out.write(entry.data(), entry.size());
        out.u8(0);
    }
    sendToHost(out.bytes());
    // The names are cleared only after the list has been sent.
    names.clear();
}

void TForm1::sendMap() {
    const int32_t handle = packedBufferTable.gameFileBuffer;
    // With no valid buffer handle nothing is sent and inGame stays unchanged.
    if (handle < 0 || handle >= packedBufferTable.count) return;
    // The composed file whole, its lead-in with it; the host reads its own
    // copy from the payload on.
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    const std::vector<uint8_t> block =
        encodePackedFile(std::span<const uint8_t>(buffer.data, buffer.size), kNetworkGameParams.keyIndex);
    if (block.empty()) {
        // The joiners would wait for ever: this machine stops hosting.
        sendToEveryJoiner(std::vector<uint8_t>{kLobbyHostCancelled});
        showMessageBox(kProgramTitle, "Error at packing the game for the joiners!");
        leaveHostRole();
        return;
    }
    ByteWriter announcement;
    announcement.u8(kLobbyFileAnnounced);
    // Each modifier is sent as a signed byte, so -3 travels as 253.
    for (int32_t modifier : seatState.playerToHitModifier) announcement.u8(uint8_t(int8_t(modifier)));
    // The announced total lets readMap recognise when the last chunk has arrived.
    announcement.be32(int32_t(block.size()));
    sendToEveryJoiner(announcement.bytes());
    // A 12000-byte block, for example, goes out as 4995, 4995 and 2010 bytes.
    for (std::size_t at = 0; at < block.size(); at += kChunkSize) {
        std::vector<uint8_t> chunk{kLobbyFileChunk};
        const std::size_t count = std::min(kChunkSize, block.size() - at);
        chunk.insert(chunk.end(), block.begin() + std::ptrdiff_t(at), block.begin() + std::ptrdiff_t(at + count));
        sendToEveryJoiner(chunk);
    }
    netState.inGame = 1;
}

void TForm1::readMap(std::span<const uint8_t> chunk) {
    NetState& net = netState;
    net.gameFileBlock.insert(net.gameFileBlock.end(), chunk.begin(), chunk.end());
    // Chunks pile up until the total is reached exactly; a block that overshoots it is never
    // opened.
    if (net.gameFileBlock.size() != std::size_t(net.gameFileTotal)) return;
    const PackedFileParams& p = kNetworkGameParams;
    std::string error;
    const uint32_t length = uint32_t(net.gameFileTotal);
    // The collected block is moved into the packed reader together with the network file
    // parameters.
    packedBufferTable.gameFileBuffer = openPackedMemory(std::move(net.gameFileBlock), length, p.keyIndex,
                                                        p.fixedLeadIn, p.marker, p.skipCount, &error);
    // After the move the block is reset and the total set to -1, so later chunks start from an
    // empty buffer.
    net.gameFileBlock = {};
    net.gameFileTotal = -1;
    TwaitForNetWorks& wait = *launcherWindows.waitForNetWorks;
    if (packedBufferTable.gameFileBuffer < 0) {
        logFormat("Spielstand vom Server unlesbar: %s\n", error.c_str());
        showMessageBox(kProgramTitle, "Error at reading the game from the host!");
        // A result of 2 tells the joiner's waiting code that the game did not arrive.
        wait.done(2);
        return;
    }
    net.inGame = 1;
    wait.done(1);
    setStartControlsEnabled(false);
}

void TForm1::lostInLobby(int32_t connection, const std::string& refused) {
    // On the host a lost connection is handled like a joiner leaving.
    if (netRole.isServer) {
        joinerGone(connection);
        return;
    }
    // The host gone: as if it had cancelled, unless this machine refused
    // what it sent.
    TeinsteigenDlg& join = *launcherWindows.einsteigenDlg;
    join.disconnecting(true);
    showMessageBox(kProgramTitle,
                   refused.empty() ? interfaceTextOf(67) : std::string(interfaceTextOf(573)) + " " + refused);
    TwaitForNetWorks& wait = *launcherWindows.waitForNetWorks;
    // The wait dialog is closed with 2 only when it is open, so the join path gives up its start.
    if (wait.isVisible()) wait.done(2);
}
