// The launcher's side of network connections: a host greets each joiner
// with its name, the map data and the limits; a joiner claims its names
// once connected; a joiner that could not reach its host is told why.

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

void TForm1::installNetwork() {
    NetSocketEvents events;
    events.accepted = [this](int32_t connection, const std::string& localName) {
        ServerSocketAccept(connection, localName);
        ServerSocketClientConnect(connection);
    };
    events.connectedToHost = [this] { ClientSocketConnect(); };
    events.connectFailed = [this](const std::string& reason) { ClientSocketError(reason); };
    installNetSockets(*ServerSocket, *ClientSocket, std::move(events));
    netLobbyCalls.preGameMessage = [](const LobbyMessage& message, int32_t connection) {
        launcherWindows.Form1->preGameMessage(message, connection);
    };
    netLobbyCalls.preGameMessage2 = [](const LobbyMessage& message) {
        launcherWindows.Form1->preGameMessage2(message);
    };
    netLobbyCalls.lostInLobby = [](int32_t connection, const std::string& refused) {
        launcherWindows.Form1->lostInLobby(connection, refused);
    };
}

void TForm1::ServerSocketAccept(int32_t connection, const std::string& localName) {
    netRole.isServer = 1;
    copyText(netState.ownAddress, sizeof netState.ownAddress, localName);
    if (launcherWindows.newGameDlg)
        launcherWindows.newGameDlg->setWindowTitle(latin1(localName + ": " + interfaceTextOf(62)));
    std::vector<uint8_t> name{kLobbyYourName};
    appendText(name, connectionName(connection));
    sendMessage(connection, name);
}

void TForm1::ServerSocketClientConnect(int32_t connection) {
    std::vector<uint8_t> map{kLobbyMapData};
    for (const QLabel* caption : {Label7, Label8, Label9}) appendText(map, latin1Bytes(caption->text()));
    for (int32_t p = 0; p < kMaxPlayers; ++p) map.push_back(phaseState.playerOrder[p] ? 1 : 0);
    sendMessage(connection, map);
    // To the newcomer alone: in play the others take no lobby messages.
    if (launcherWindows.newGameDlg) sendMessage(connection, launcherWindows.newGameDlg->cellValues());
}

void TForm1::ClientSocketConnect() {
    netRole.isClient = 1;
    if (netState.inGame) {
        // Back with the machine that took over as host, in the middle of
        // play: it claims its seats by the names the game holds.
        rejoinedHost();
        return;
    }
    TeinsteigenDlg& join = *launcherWindows.einsteigenDlg;
    sendToHost(join.claimedNames(kLobbyClaimedNames));
    join.OKBtn->setEnabled(join.anyNameTicked());
    showMessageBox(kProgramTitle, "Connected to " + connectionName(kHostConnectionNumber));
}

void TForm1::ClientSocketError(const std::string& reason) {
    launcherWindows.einsteigenDlg->disconnecting(true);
    showMessageBox(kProgramTitle, "No connection: " + reason);
}
