// The join and wait dialogs of network play through their named controls:
// connecting, claiming names, ready and not ready, leaving, the chat, and a
// picture of each in both languages; the host's lobby as joiners come, claim
// names, change them and go.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The recording socket table: what went out on each connection, the host's
// joiners with the names of their machines, the connections whose peer
// closed, the pauses asked for.
struct Sent {
    // Each written payload, with the frame's first four bytes dropped, kept per connection in the
    // order it was written.
    std::map<int32_t, std::vector<Bytes>> frames;
    // Connections handed to netSockets.close, in call order; the tests compare it with the
    // connection that was left.
    std::vector<int32_t> closed;
    std::vector<std::string> connects;
    // What netSockets.joiners returns. It starts as connections 1 and 2, close removes an entry,
    // and HostLobby replaces the list.
    std::vector<int32_t> joiners{1, 2};
    // Looked up with operator[], so a connection without an entry answers an empty machine name.
    std::map<int32_t, std::string> names;
    // Connections whose peer closed: writes to them fail with -1 and isOpen answers false.
    std::set<int32_t> down;
    // Total milliseconds the code under test asked to sleep. The sleep source only adds them up,
    // so a test can require that the host never paused.
    uint32_t slept = 0;
};
// Reset in each SetUp. It sits at file scope so the capture-free lambdas installed as socket calls
// can reach it.
Sent sent;

// Drops the first four bytes of a written frame and keeps the payload. For example, a 5-byte frame
// carrying message 11 becomes {11}.
Bytes payloadOf(const uint8_t* bytes, int32_t length) { return Bytes(bytes + 4, bytes + length); }

class NetworkDialogs : public ::testing::Test {
protected:
    // The connection number hostConnection answers while netRole.isClient is set; otherwise it
    // answers -1.
    static constexpr int32_t kHost = 7;

    // Moves into the game folder before loading the German texts. It then replaces every socket,
    // sleep and message-box call with a recorder, so no real network or dialog box is involved.
    void SetUp() override {
        home = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        seatState = SeatState{};
        netState = NetState{};
        netRole = NetRoleState{};
        sent = Sent{};
        netSockets.write = [](int32_t connection, const uint8_t* bytes, int32_t length) {
            // A connection marked down records nothing and fails the write, as a closed socket
            // would.
            if (sent.down.count(connection)) return -1;
            sent.frames[connection].push_back(payloadOf(bytes, length));
            return length;
        };
        netSockets.isOpen = [](int32_t connection) { return !sent.down.count(connection); };
        netSockets.hostConnection = [] { return netRole.isClient ? kHost : -1; };
        netSockets.joiners = [] { return sent.joiners; };
        netSockets.peerName = [](int32_t connection) { return sent.names[connection]; };
        // A closed connection is forgotten, as by the socket layer.
        netSockets.close = [](int32_t connection) {
            sent.closed.push_back(connection);
            std::erase(sent.joiners, connection);
        };
        netSockets.connectToHost = [](const char* host) { sent.connects.push_back(host); };
        // Pauses become counted milliseconds instead of real waits.
        setSleepSource([](uint32_t milliseconds) { sent.slept += milliseconds; });
        // Only the box text is kept. told is cleared right after, so each test starts with no
        // boxes.
        setMessageBoxHandler([](const std::string&, const std::string& text) { told.push_back(text); });
        told.clear();
        // The process id keeps the log apart from other test processes. logState.path sends the
        // program's log lines to this file.
        logFile = fs::temp_directory_path() / ("gorv-lobby-" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        resetNetConnections();
    }
    // Returns every shared table to its default and the log to log.txt, so the next test starts
    // clean.
    void TearDown() override {
        resetNetConnections();
        netSockets = NetSocketCalls{};
        netLobbyCalls = NetLobbyCalls{};
        netRole = NetRoleState{};
        launcherWindows = LauncherWindows{};
        setSleepSource(nullptr);
        setMessageBoxHandler(nullptr);
        fs::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        fs::current_path(home);
    }
    // Saved under the folder the tests started in, not the game folder SetUp moved to.
    void picture(QWidget& window, const std::string& name) {
        window.grab().save(QString::fromStdString((home / (name + ".png")).string()));
    }
    std::string log() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path home;
    fs::path logFile;
    // Static inline so the capture-free message-box lambda can append to it.
    static inline std::vector<std::string> told;
};

TEST_F(NetworkDialogs, TheJoinDialogConnectsClaimsNamesAndSaysWhenItIsReady) {
    TeinsteigenDlg dialog;
    dialog.FormCreate();
    // OK and the disconnect button stay off until a connect has been asked for.
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.Button2->isEnabled());

    // Both host fields empty: nothing happens.
    dialog.Edit4->clear();
    dialog.Button1->click();
    // No connect is recorded and the connect button stays on.
    EXPECT_TRUE(sent.connects.empty());
    EXPECT_TRUE(dialog.Button1->isEnabled());
    dialog.Edit5->setText(QStringLiteral("127.0.0.2"));
    dialog.Button1->click();
    // The connect goes to the second field when the first is empty.
    EXPECT_EQ(sent.connects, std::vector<std::string>{"127.0.0.2"});
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_TRUE(dialog.Button2->isEnabled());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());

    // Connected: each box change sends the ticked names, cut so that the
    // host's line "name of this machine: name" fits a player's name.
    netRole.isClient = 1;
    // A 190-character machine name leaves little room for a player's name in the host's line.
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "%s", std::string(190, 'h').c_str());
    dialog.Edit[1]->setText(QStringLiteral("Anna"));
    dialog.Edit[2]->setText(QStringLiteral("Bertholdine"));
    dialog.CheckBox[2]->click();
    EXPECT_TRUE(dialog.Edit[2]->isEnabled());
    // One frame only: setting the edit texts sent nothing, the tick sent every ticked name.
    // Message 3 carries a count of 2, "Anna" whole and "Bertholdine" cut to the 7 letters
    // "Berthol", each zero-terminated.
    ASSERT_EQ(sent.frames[kHost].size(), 1u);
    EXPECT_EQ(sent.frames[kHost][0], (Bytes{3, 2, 'A', 'n', 'n', 'a', 0, 'B', 'e', 'r', 't', 'h', 'o', 'l', 0}));
    // Every box unticked: OK goes off although connected.
    dialog.CheckBox[1]->click();
    dialog.CheckBox[2]->click();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    // With no box ticked, message 3 goes out with a count of 0.
    EXPECT_EQ(sent.frames[kHost].back(), (Bytes{3, 0}));
    EXPECT_EQ(latin1Bytes(dialog.SeatLabel[2]->text()), interfaceTextOf(517));
    // Seat 1 is ticked again so that OK can be pressed below.
    dialog.CheckBox[1]->click();

    // Ready, then not ready: 11, then 12, and the dialog stays open.
    sent.frames.clear();
    // Shown, so the visibility checks on the panel and the dialog mean something.
    dialog.show();
    dialog.OKBtn->click();
    EXPECT_TRUE(dialog.Panel1->isVisible());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    dialog.CancelBtn->click();
    EXPECT_FALSE(dialog.Panel1->isVisible());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(sent.frames[kHost], (std::vector<Bytes>{{11}, {12}}));
    EXPECT_TRUE(dialog.isVisible());
    // A result of 0: pressing Cancel while ready only withdrew the ready state.
    EXPECT_EQ(dialog.result(), 0);

    // Chat: the text alone to the host, the line in the dialog's list.
    launcherWindows.einsteigenDlg = &dialog;
    dialog.Edit6->setText(QStringLiteral("hallo"));
    // Key code 13 (Enter) sends the line.
    dialog.Edit6KeyPress(13);
    launcherWindows.einsteigenDlg = nullptr;
    // A joiner's message 1 is the bare text, zero-terminated, with no machine-name prefix.
    EXPECT_EQ(sent.frames[kHost].back(), (Bytes{1, 'h', 'a', 'l', 'l', 'o', 0}));
    EXPECT_EQ(dialog.ListBox1->count(), 1);
    EXPECT_TRUE(dialog.Edit6->text().isEmpty());

    // Cancel while not ready closes the dialog.
    dialog.CancelBtn->click();
    // Not ready any more, so Cancel closes with result 2.
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(NetworkDialogs, DisconnectingClearsWhatTheHostHadShown) {
    TeinsteigenDlg dialog;
    dialog.FormCreate();
    // The host fields as FormCreate leaves them lead to a connect to localhost.
    dialog.Button1->click();
    EXPECT_EQ(sent.connects, std::vector<std::string>{"localhost"});
    netRole.isClient = 1;
    dialog.Label7->setText(QStringLiteral("Name: Duell im Tal"));
    dialog.SeatLabel[1]->setText(QStringLiteral("Spieler 2"));
    dialog.ListBox2->addItem(QStringLiteral("Spieler 1: host: Anna"));
    // Rows 1 to 5 and columns 1 to 4 are filled so that it shows which rows the disconnect clears.
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 4; ++c) dialog.setCell(r, c, "7");
    // The disconnect button tells the host 6, closes its connection and drops the client role.
    dialog.Button2->click();
    EXPECT_EQ(sent.frames[kHost], std::vector<Bytes>{{6}});
    EXPECT_EQ(sent.closed, std::vector<int32_t>{kHost});
    EXPECT_EQ(netRole.isClient, 0);
    EXPECT_EQ(latin1Bytes(dialog.Label7->text()), interfaceTextOf(16));
    EXPECT_EQ(latin1Bytes(dialog.SeatLabel[1]->text()), interfaceTextOf(517));
    EXPECT_EQ(dialog.ListBox2->count(), 0);
    for (int32_t c = 1; c <= 4; ++c) {
        for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(dialog.cell(r, c), "");
        // Rows 1 to 3 are cleared; row 4 keeps what it held.
        EXPECT_EQ(dialog.cell(4, c), "7");
    }
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());

    // A host that cancelled is not told.
    sent.frames.clear();
    netRole.isClient = 1;
    // Passing true means the host itself cancelled, so no 6 is sent back to it.
    dialog.disconnecting(true);
    EXPECT_TRUE(sent.frames[kHost].empty());
}

TEST_F(NetworkDialogs, TheWaitDialogMarksThePhaseAndCarriesTheChat) {
    TwaitForNetWorks dialog;
    dialog.FormCreate();
    launcherWindows.waitForNetWorks = &dialog;
    phaseState.GameMode = 0;
    dialog.show();
    // Showing the wait dialog sets GameMode from 0 to 1.
    EXPECT_EQ(phaseState.GameMode, 1);
    netRole.isServer = 1;
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
    dialog.Edit1->setText(QStringLiteral("los"));
    dialog.Edit1KeyPress(13);
    // The host prefixes its own machine name and sends the line to every joiner.
    const Bytes line{1, 'h', 'o', 's', 't', ':', ' ', 'l', 'o', 's', 0};
    EXPECT_EQ(sent.frames[1], std::vector<Bytes>{line});
    EXPECT_EQ(sent.frames[2], std::vector<Bytes>{line});
    // As a joiner (isClient set), the text goes alone to kHost.
    netRole = NetRoleState{0, 1};
    dialog.Edit1->setText(QStringLiteral("gleich"));
    dialog.Edit1KeyPress(13);
    EXPECT_EQ(sent.frames[kHost], (std::vector<Bytes>{{1, 'g', 'l', 'e', 'i', 'c', 'h', 0}}));
    // Both lines, the host's and the joiner's, appear in the dialog's own list.
    EXPECT_EQ(dialog.ListBox2->count(), 2);
    launcherWindows.waitForNetWorks = nullptr;
}

// Both dialogs as a joiner sees them during the lobby, in both languages.
TEST_F(NetworkDialogs, PicturesInBothLanguages) {
    // The texts are loaded before the dialogs are built, so their captions come in that language.
    // The pictures are join_de, wait_de, join_en and wait_en.
    for (const auto& [language, suffix] : {std::pair{languageGerman, "de"}, {languageEnglish, "en"}}) {
        ASSERT_TRUE(loadTexts(language));
        TeinsteigenDlg join;
        join.FormCreate();
        join.setWindowTitle(latin1(std::string("alpha: ") + interfaceTextOf(68)));
        join.Label7->setText(latin1(std::string(interfaceTextOf(16)) + "Duell im Tal"));
        join.Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": 1, 2"));
        join.Label9->setText(latin1(std::string(interfaceTextOf(18)) + "24 x 16"));
        join.SeatLabel[1]->setText(latin1(std::string(interfaceTextOf(3)) + " 2"));
        join.ListBox2->addItem(latin1(std::string(interfaceTextOf(3)) + " 1: host: Anna"));
        join.ListBox2->addItem(latin1(std::string(interfaceTextOf(3)) + " 2: alpha: Spieler 1"));
        join.ListBox1->addItem(QStringLiteral("host: Willkommen!"));
        for (int32_t c = 1; c <= 2; ++c)
            for (int32_t r = 1; r <= 3; ++r) join.setCell(r, c, r == 3 ? "4" : "8000");
        join.Panel1->show();
        picture(join, std::string("join_") + suffix);

        TwaitForNetWorks wait;
        wait.FormCreate();
        wait.ListBox1->addItem(QStringLiteral("X host: Anna"));
        wait.ListBox1->addItem(QStringLiteral("O alpha: Spieler 1"));
        wait.ListBox2->addItem(QStringLiteral("host: Willkommen!"));
        picture(wait, std::string("wait_") + suffix);
    }
}

}  // namespace

namespace {

// Payload: message id, number of names, then each name followed by a zero byte. For example,
// claimed(2, {"Anna"}) is {2, 1, 'A', 'n', 'n', 'a', 0}.
Bytes claimed(uint8_t id, std::initializer_list<std::string> names) {
    Bytes payload{id, uint8_t(names.size())};
    for (const std::string& name : names) {
        payload.insert(payload.end(), name.begin(), name.end());
        payload.push_back(0);
    }
    return payload;
}

// The host's new-game dialog, its wait dialog and the launcher, with the
// lobby calls as the launcher installs them. Joiners 1 and 3 are on the
// machine alpha, joiner 2 on beta.
class HostLobby : public NetworkDialogs {
protected:
    // Routes lobby messages and losses to the launcher form, as the launcher does. Seat 1 is local
    // and seats 2 to 4 absent. Every player is the enemy of every other, and joiners 1 and 3 share
    // the machine name alpha.
    void SetUp() override {
        NetworkDialogs::SetUp();
        for (int32_t p = 0; p < kMaxPlayers; ++p) phaseState.playerOrder[p] = 0;
        dialog.FormCreate();
        wait.FormCreate();
        launcherWindows.Form1 = &form;
        launcherWindows.newGameDlg = &dialog;
        launcherWindows.waitForNetWorks = &wait;
        netLobbyCalls.preGameMessage = [](const LobbyMessage& message, int32_t connection) {
            launcherWindows.Form1->preGameMessage(message, connection);
        };
        netLobbyCalls.lostInLobby = [](int32_t connection, const std::string& refused) {
            launcherWindows.Form1->lostInLobby(connection, refused);
        };
        netRole.isServer = 1;
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
        sent.joiners = {1, 2, 3};
        sent.names = {{1, "alpha"}, {2, "beta"}, {3, "alpha"}};
        for (int32_t n = 1; n <= 4; ++n) dialog.setSeatKind(n, n == 1 ? kSeatLocal : kSeatAbsent);
        for (int32_t p = 0; p < kMaxPlayers; ++p)
            for (int32_t q = 0; q < kMaxPlayers; ++q) seatState.enemyMatrix[p][q] = p != q;
    }
    // Feeds one encoded frame to the network code as if it had been read from that connection.
    static void from(int32_t connection, const Bytes& payload) { netBytesRead(connection, encodeFrame(payload)); }
    // The peer closed: the socket layer reports it once and forgets it.
    static void closes(int32_t connection) {
        // Marked down first, so writes to it fail while the loss is handled.
        sent.down.insert(connection);
        // A connection that is no longer listed is ignored, so a second close of the same
        // connection reports nothing.
        if (std::find(sent.joiners.begin(), sent.joiners.end(), connection) == sent.joiners.end()) return;
        // The loss is reported while the connection is still listed, and only then removed.
        netConnectionLost(connection);
        std::erase(sent.joiners, connection);
    }
    // The host's name list as Latin-1 bytes. O marks a line not ready, X a ready one.
    std::vector<std::string> lines() const {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < dialog.ListBox1->count(); ++i) shown.push_back(latin1Bytes(dialog.ListBox1->item(i)->text()));
        return shown;
    }
    // Selects the one line that matches exactly and presses that seat's button; fails if the line
    // is not there exactly once.
    void seat(int32_t seat, const std::string& line) {
        const auto found = dialog.ListBox1->findItems(latin1(line), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line;
        dialog.ListBox1->setCurrentItem(found.front());
        dialog.SeatButton[seat]->click();
    }
    // A network seat shows its text; any other seat shows its kind as a number, matching the
    // absent and local strings.
    std::vector<std::string> seats() const {
        std::vector<std::string> shown;
        for (int32_t n = 1; n <= 4; ++n)
            shown.push_back(dialog.seatKind(n) == kSeatNetwork ? dialog.seatText(n) : std::to_string(dialog.seatKind(n)));
        return shown;
    }
    const std::string absent = std::to_string(kSeatAbsent);
    const std::string local = std::to_string(kSeatLocal);

    TForm1 form;
    TnewGameDlg dialog;
    TwaitForNetWorks wait;
};

// A second connection from a joiner's machine, or one that never said a
// word, marks and goes without taking that joiner's lines or seat along.
TEST_F(HostLobby, AConnectionTakesOnlyItsOwnLinesAndSeats) {
    // The first claim, message 2, adds a not-ready line for alpha's name.
    from(1, claimed(2, {"Anna"}));
    seat(2, "O alpha: Anna");
    // Message 11 marks connection 1 ready and turns its line to X.
    from(1, Bytes{11});
    from(3, claimed(2, {"Bert"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"X alpha: Anna", "O alpha: Bert"}));
    // Ready or not is each connection's word on its own lines.
    from(3, Bytes{11});
    from(1, Bytes{12});
    EXPECT_EQ(lines(), (std::vector<std::string>{"O alpha: Anna", "X alpha: Bert"}));
    from(1, Bytes{11});

    closes(3);
    // Connection 3 takes only Bert's line; Anna's line and seat, claimed over connection 1,
    // remain.
    EXPECT_EQ(lines(), std::vector<std::string>{"X alpha: Anna"});
    EXPECT_EQ(seats(), (std::vector<std::string>{local, "alpha: Anna", absent, absent}));
    // Connection 4 is a second alpha connection that never claimed a name; its close changes
    // nothing shown.
    sent.joiners.push_back(4);
    sent.names[4] = "alpha";
    closes(4);
    EXPECT_EQ(lines(), std::vector<std::string>{"X alpha: Anna"});
    EXPECT_EQ(seats(), (std::vector<std::string>{local, "alpha: Anna", absent, absent}));
    // Connection 1 said ready again before these closes, so OK stays on.
    EXPECT_TRUE(dialog.OKBtn->isEnabled()) << "the joiner is still ready";

    // Once the connection that claimed Anna closes, her line and seat 2 are gone.
    closes(1);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(seats(), (std::vector<std::string>{local, absent, absent, absent}));
}

// Changed names replace every line of that joiner, and only of that joiner,
// by one not-ready line per name.
TEST_F(HostLobby, ChangedNamesReplaceTheJoinersLines) {
    struct Change {
        const char* what;
        std::vector<std::pair<int32_t, Bytes>> steps;
        std::vector<std::string> shown;
    };
    const std::vector<Change> cases = {
        {"two names by one",
         {{1, claimed(2, {"Anna", "Bert"})}, {2, claimed(2, {"Cora"})}, {1, claimed(3, {"Dora"})}},
         {"O beta: Cora", "O alpha: Dora"}},
        {"a ready joiner",
         {{1, claimed(2, {"Anna"})}, {1, Bytes{11}}, {1, claimed(3, {"Anna", "Bert"})}},
         {"O alpha: Anna", "O alpha: Bert"}},
        {"no name left", {{1, claimed(2, {"Anna"})}, {2, claimed(2, {"Cora"})}, {1, claimed(3, {})}}, {"O beta: Cora"}},
        {"another joiner of the same machine",
         {{1, claimed(2, {"Anna"})}, {3, claimed(2, {"Bert"})}, {3, claimed(3, {"Erik"})}},
         {"O alpha: Anna", "O alpha: Erik"}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the list is cleared between cases; each case starts with a first claim (message 2)
        // on the connections it uses.
        dialog.ListBox1->clear();
        // Message 3 carries changed names. In "a ready joiner", the ready Anna comes back as not
        // ready.
        for (const auto& [connection, payload] : c.steps) from(connection, payload);
        EXPECT_EQ(lines(), c.shown);
    }
}

// A joiner that leaves takes its lines and seats; the others learn the seats
// that are left.
TEST_F(HostLobby, AJoinerLeavingTakesItsLinesAndSeats) {
    struct Leaving {
        const char* what;
        int32_t leaver;
        std::vector<std::string> shown;
        std::vector<std::string> seated;
    };
    const std::vector<Leaving> cases = {
        {"alpha with two seats", 1, {"O beta: Cora", "O alpha: Erik"}, {local, absent, absent, "beta: Cora"}},
        {"beta", 2, {"O alpha: Anna", "O alpha: Bert", "O alpha: Erik"},
         {local, "alpha: Anna", "alpha: Bert", absent}},
        {"alpha's second connection", 3, {"O alpha: Anna", "O alpha: Bert", "O beta: Cora"},
         {local, "alpha: Anna", "alpha: Bert", "beta: Cora"}},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.ListBox1->clear();
        // Seats 2 to 4 are made absent again, so each case seats from the same start.
        for (int32_t n = 2; n <= 4; ++n) dialog.setSeatKind(n, kSeatAbsent);
        from(1, claimed(2, {"Anna", "Bert"}));
        from(2, claimed(2, {"Cora"}));
        from(3, claimed(2, {"Erik"}));
        seat(2, "O alpha: Anna");
        seat(3, "O alpha: Bert");
        seat(4, "O beta: Cora");
        // A row is selected before the leave, to check that the leave clears the selection.
        dialog.ListBox1->setCurrentRow(0);
        // Cleared so that only what the leave caused is recorded.
        sent.frames.clear();
        // Message 6 is a joiner's own leave, not a closed socket.
        from(c.leaver, Bytes{6});
        EXPECT_EQ(lines(), c.shown);
        EXPECT_EQ(seats(), c.seated);
        EXPECT_TRUE(dialog.ListBox1->selectedItems().isEmpty());
        // With the selection gone, every seat button is off.
        for (int32_t n = 1; n <= 4; ++n) EXPECT_FALSE(dialog.SeatButton[n]->isEnabled());
        ASSERT_FALSE(sent.frames[2].empty());
        // The last frame the host wrote to connection 2 carries the remaining seat texts.
        EXPECT_EQ(sent.frames[2].back()[0], kLobbySeatTexts);
    }
}

// Forty joiners whose connections close at once: each closed connection is
// found closed once, the host never pauses for one, and the next joiner is
// answered at once.
TEST_F(HostLobby, JoinersClosingTogetherDoNotHoldTheHostUp) {
    constexpr int32_t kJoiners = 40;
    sent.joiners.clear();
    for (int32_t c = 1; c <= kJoiners; ++c) {
        sent.joiners.push_back(c);
        sent.names[c] = "machine" + std::to_string(c);
        from(c, claimed(2, {"Spieler"}));
    }
    ASSERT_EQ(dialog.ListBox1->count(), kJoiners);
    // Every connection is marked down before the first close is handled, so handling each loss
    // meets writes to the others failing.
    for (int32_t c = 1; c <= kJoiners; ++c) sent.down.insert(c);
    for (int32_t c = 1; c <= kJoiners; ++c) closes(c);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(sent.joiners.empty());
    const std::string written = log();
    int32_t failed = 0;
    for (std::size_t at = written.find("Probleme beim Senden"); at != std::string::npos;
         at = written.find("Probleme beim Senden", at + 1))
        ++failed;
    // Counted failures may not exceed the 40 connections, so repeated failed writes do not pile up
    // in the log.
    EXPECT_LE(failed, kJoiners);
    // Zero milliseconds: the host never waited on a dead connection.
    EXPECT_EQ(sent.slept, 0u);

    sent.joiners = {kJoiners + 1};
    sent.names[kJoiners + 1] = "newcomer";
    sent.frames.clear();
    // A newcomer is accepted, then connected.
    form.ServerSocketAccept(kJoiners + 1, "host");
    form.ServerSocketClientConnect(kJoiners + 1);
    std::vector<int32_t> answered;
    for (const Bytes& frame : sent.frames[kJoiners + 1]) answered.push_back(frame[0]);
    // Its answers come without a pause and in this order: its name, the map data, the limit grid.
    EXPECT_EQ(answered, (std::vector<int32_t>{kLobbyYourName, kLobbyMapData, kLobbyLimitGrid}));
    EXPECT_EQ(sent.slept, 0u);
}

// A joiner's join and wait dialogs and the launcher, with the lobby calls
// as the launcher installs them.
class JoinerLobby : public NetworkDialogs {
protected:
    void SetUp() override {
        NetworkDialogs::SetUp();
        join.FormCreate();
        wait.FormCreate();
        launcherWindows.Form1 = &form;
        launcherWindows.einsteigenDlg = &join;
        launcherWindows.waitForNetWorks = &wait;
        // Routes the host's lobby messages and losses to the launcher form, as the launcher does.
        netLobbyCalls.preGameMessage2 = [](const LobbyMessage& message) {
            launcherWindows.Form1->preGameMessage2(message);
        };
        netLobbyCalls.lostInLobby = [](int32_t connection, const std::string& refused) {
            launcherWindows.Form1->lostInLobby(connection, refused);
        };
        sent.names[kHost] = "host";
    }

    TForm1 form;
    TeinsteigenDlg join;
    TwaitForNetWorks wait;
};

// A joiner that refuses its host's message says so, with the reason, in the
// language of the interface; a host that cancels is told as before.
TEST_F(JoinerLobby, RefusingTheHostsMessageSaysWhy) {
    for (int32_t language : {languageGerman, languageEnglish}) {
        ASSERT_TRUE(loadTexts(language));
        // Each pair is a payload from the host and the box text expected. Message 9 with a value
        // the joiner refuses shows text 573 plus the reason; message 5 shows text 67.
        for (const auto& [payload, box] : std::vector<std::pair<Bytes, std::string>>{
                 {Bytes{9, 7}, std::string(interfaceTextOf(573)) + " keine solche Wahl"},
                 {Bytes{5}, interfaceTextOf(67)}}) {
            // Each payload starts from a fresh connection table with the client role set, so the
            // role is seen dropped each time.
            resetNetConnections();
            netRole = NetRoleState{0, 1};
            told.clear();
            netBytesRead(kHost, encodeFrame(payload));
            EXPECT_EQ(told, std::vector<std::string>{box});
            EXPECT_EQ(netRole.isClient, 0);
        }
    }
    // The log line is expected in German after both languages have run.
    EXPECT_NE(log().find("Client: Nachricht 9 von host abgelehnt: keine solche Wahl\n"), std::string::npos) << log();
}

}  // namespace

namespace {

// A joiner's connection is taken without an event loop of its own while its
// name is looked up; the frame it sent at once is handled after the accept,
// under the name looked up.
TEST_F(NetworkDialogs, AJoinerIsAcceptedWithoutWaitingInsideTheAccept) {
    // Static so the capture-free event lambdas can record into it.
    static std::vector<std::string> seen;
    seen.clear();
    QTcpServer server;
    QTcpSocket unused;
    NetSocketEvents events;
    events.accepted = [](int32_t connection, const std::string&) {
        seen.push_back("accepted " + std::to_string(connection) + " " + connectionName(connection));
    };
    // Real Qt sockets, so the accept and the name lookup run as in play.
    installNetSockets(server, unused, std::move(events));
    netLobbyCalls.preGameMessage = [](const LobbyMessage& message, int32_t connection) {
        seen.push_back("message " + std::to_string(message.id) + " from " + std::to_string(connection) + " " +
                       connectionName(connection));
    };
    netRole.isServer = 1;
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "127.0.0.1");
    ASSERT_TRUE(listenForJoiners()) << "the game port is taken";

    QTcpSocket joiner;
    // The joiner connects to the game port and sends its claim at once, before the host has
    // finished accepting.
    joiner.connectToHost(QStringLiteral("127.0.0.1"), 60422);
    const Bytes frame = encodeFrame(Bytes{2, 1, 'A', 'n', 'n', 'a', 0});
    joiner.write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size()));
    // Every turn of the event loop notes how deeply loops are nested.
    int deepest = 0;
    QTimer turn;
    // A zero-interval timer runs once per turn of the event loop, so the deepest nesting reached
    // is recorded.
    QObject::connect(&turn, &QTimer::timeout, [&deepest] { deepest = std::max(deepest, QThread::currentThread()->loopLevel()); });
    turn.start(0);
    QEventLoop loop;
    QTimer giveUp;
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The wait ends after 10 s at the latest, or as soon as both the accept and the message are
    // recorded.
    giveUp.start(10000);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&loop] {
        if (seen.size() >= 2) loop.quit();
    });
    check.start(5);
    loop.exec();
    turn.stop();
    netSockets.closeServer();

    ASSERT_EQ(seen.size(), 2u);
    // The name the accept recorded; the message must carry the same one.
    const std::string name = seen[0].substr(std::string("accepted 1 ").size());
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"accepted 1 " + name, "message 2 from 1 " + name}));
    // Level 1 is the loop.exec above; anything deeper means an event loop ran inside the accept.
    EXPECT_EQ(deepest, 1) << "an event loop ran inside the accept";
}

// After a hand-over the remaining joiner may try the new host before that
// one listens: it tries again until the new host answers.
TEST_F(NetworkDialogs, AfterAHandOverTheJoinerTriesTheNewHostUntilItListens) {
    static bool connected = false;
    connected = false;
    QTcpServer unused;
    QTcpSocket client;
    NetSocketEvents events;
    events.connectedToHost = [] { connected = true; };
    // Giving up on the connect fails the test: the joiner has to keep trying.
    events.connectFailed = [](const std::string& reason) { ADD_FAILURE() << "given up: " << reason; };
    installNetSockets(unused, client, std::move(events));
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "127.0.0.1");
    // In a game after a hand-over, a refused connect is tried again instead of ending.
    netState.inGame = 1;
    netState.handedOver = 1;
    QTcpServer newHost;
    // The new host starts listening only after 1 s, so the first attempt is refused.
    QTimer::singleShot(1000, &newHost, [&newHost] { newHost.listen(QHostAddress(QStringLiteral("127.0.0.2")), 60422); });
    netSockets.connectToHost("127.0.0.2");
    QElapsedTimer waited;
    waited.start();
    while (!connected && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The shared state is reset before the checks, so a failed expectation leaves no hand-over
    // state to the next test.
    netState.inGame = 0;
    netState.handedOver = 0;
    netState.bindAddress[0] = 0;
    EXPECT_TRUE(newHost.isListening()) << "the game port is taken";
    EXPECT_TRUE(connected);
    // The logged refusal shows that a try was made before the new host listened.
    EXPECT_NE(log().find("keine Verbindung zu 127.0.0.2"), std::string::npos) << "the first try came too late";
}

}  // namespace
