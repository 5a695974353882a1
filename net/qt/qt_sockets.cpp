#include "net/qt/qt_sockets.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <vector>

#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

constexpr quint16 kGamePort = 60422;
constexpr int kConnectTimeout = 10000;
// A joiner may learn of a hand-over before the new host does: a refused
// connection to the new host is tried again until it listens.
constexpr int kHandOverRetry = 250;
// A returning machine sends its claim to its seats once, as soon as its
// connection is made, so the claim has mostly come by the time the
// connection is admitted; after that it is awaited as long as a naming may
// take.
constexpr int kClaimPatience = kLookupTimeout;
struct Joiner {
    QPointer<QTcpSocket> socket;
    std::string name;
    QElapsedTimer admitted;
};

// A connection whose names are still looked up: the peer's, and this
// machine's on it.
struct Naming {
    QPointer<QTcpSocket> socket;
    std::string remote;   // the address as text until its name is found
    std::string local;
    int32_t awaited = 2;  // lookups not yet answered
};

struct SocketLayer {
    // The launcher owns both; a launcher closed leaves the table empty-handed.
    QPointer<QTcpServer> server;
    QPointer<QTcpSocket> client;
    NetSocketEvents events;
    std::map<int32_t, Joiner> joiners;   // by connection number, in the order accepted
    std::map<int32_t, Naming> naming;    // numbered, not yet joiners
    int32_t nextNumber = 1;
    std::string hostName;
    QTimer* connectTimer = nullptr;
    QElapsedTimer connecting;   // since this host was first tried
    QPointer<QTimer> silenceTimer;
};
SocketLayer layer;

QString addressText(const QHostAddress& address) { return QHostAddress(address.toIPv4Address()).toString(); }

QHostAddress bindAddress() {
    return netState.bindAddress[0] ? QHostAddress(QString::fromLatin1(netState.bindAddress))
                                   : QHostAddress(QHostAddress::AnyIPv4);
}

void closeQuietly(QTcpSocket* socket) {
    if (!socket) return;
    const bool blocked = socket->blockSignals(true);
    socket->abort();
    socket->blockSignals(blocked);
}

// Every connection of a network game, never the mail's, which keeps its own
// limits: probed when silent, and given up by the system only long after
// this machine has judged it (qt_sockets.h). Each message goes onto the
// wire as it is written, not held back until the peer has answered the
// one before: a host writes its go-ahead first to the machine that would
// take over, which must not be the one to miss it when the host's network
// goes while another joiner has it.
void noticeLostPeer(QTcpSocket& socket) {
    const int fd = int(socket.socketDescriptor());
    const int on = 1;
    bool set = ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0;
    set = ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 && set;
    set = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kProbeIdleSeconds, sizeof kProbeIdleSeconds) == 0 && set;
    set = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kProbeGapSeconds, sizeof kProbeGapSeconds) == 0 && set;
    set = ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kSystemLimitMs, sizeof kSystemLimitMs) == 0 && set;
    if (!set)
        logFormat("Verbindung mit %s: Zeitgrenzen nicht gesetzt\n",
                  addressText(socket.peerAddress()).toStdString().c_str());
}

// Seconds since anything was last heard on the connection: data, or an
// acknowledgement, which answers to probes are too; -1 where the system
// does not tell.
int32_t silentSeconds(const QTcpSocket& socket) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return -1;
    return int32_t(std::min(info.tcpi_last_data_recv, info.tcpi_last_ack_recv) / 1000);
}

bool silentTooLong(const QTcpSocket* socket) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    const int32_t silent = silentSeconds(*socket);
    if (silent < kLostAfterSilence) return false;
    logFormat("Verbindung mit %s: seit %d s nichts geh\xf6rt\n",
              addressText(socket->peerAddress()).toStdString().c_str(), silent);
    return true;
}

void forgetJoiner(int32_t number) {
    auto found = layer.joiners.find(number);
    if (found == layer.joiners.end()) return;
    QTcpSocket* socket = found->second.socket;
    layer.joiners.erase(found);
    if (!socket) return;
    closeQuietly(socket);
    socket->deleteLater();
}

// Its machine leaves under the name it had, then it is forgotten.
void loseJoiner(int32_t number) {
    netConnectionLost(number);
    forgetJoiner(number);
}

void loseHost() {
    closeQuietly(layer.client);
    netConnectionLost(kHostConnectionNumber);
}

// The joiners' connection numbers in the order accepted: a copy, as
// handling one may forget others.
std::vector<int32_t> joinerNumbers() {
    std::vector<int32_t> numbers;
    for (const auto& [number, joiner] : layer.joiners) numbers.push_back(number);
    return numbers;
}

// A peer silent for too long is lost as if its connection had closed.
void checkSilence() {
    for (int32_t number : joinerNumbers()) {
        const auto found = layer.joiners.find(number);
        if (found != layer.joiners.end() && silentTooLong(found->second.socket)) loseJoiner(number);
    }
    if (!seatState.emailGame && silentTooLong(layer.client)) loseHost();
}

QTcpSocket* socketOf(int32_t connection) {
    if (connection == kHostConnectionNumber) return layer.client;
    const auto found = layer.joiners.find(connection);
    return found == layer.joiners.end() ? nullptr : found->second.socket.data();
}

void readJoiner(int32_t number) {
    const auto found = layer.joiners.find(number);
    if (found == layer.joiners.end() || !found->second.socket) return;
    const QByteArray bytes = found->second.socket->readAll();
    netBytesRead(number, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

// Both names known, or the time for them up: the connection joins under
// them, and what it sent meanwhile is read.
void joinNamed(int32_t number) {
    const auto found = layer.naming.find(number);
    if (found == layer.naming.end()) return;
    const Naming named = found->second;
    layer.naming.erase(found);
    QTcpSocket* socket = named.socket;
    if (!socket) return;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        logFormat("Verbindung von %s schon wieder getrennt\n", named.remote.c_str());
        socket->deleteLater();
        return;
    }
    layer.joiners[number] = Joiner{socket, named.remote, {}};
    layer.joiners[number].admitted.start();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [number] { readJoiner(number); });
    if (!acceptInGame(number)) {
        logFormat("Verbindung von %s abgelehnt: spielt keinen Platz\n", named.remote.c_str());
        forgetJoiner(number);
        return;
    }
    if (layer.events.accepted) layer.events.accepted(number, named.local);
    if (socket->bytesAvailable() > 0) readJoiner(number);
}

void nameFound(int32_t number, std::string Naming::*name, const QHostInfo& info) {
    const auto found = layer.naming.find(number);
    if (found == layer.naming.end()) return;
    Naming& naming = found->second;
    if (info.error() == QHostInfo::NoError && !info.hostName().isEmpty())
        naming.*name = info.hostName().toStdString();
    if (--naming.awaited == 0) joinNamed(number);
}

// Numbered at once; it joins once its names are known (the reverse lookups,
// else the addresses after two seconds), so the event loop runs on meanwhile.
void acceptJoiner() {
    while (QTcpSocket* socket = layer.server->nextPendingConnection()) {
        const int32_t number = layer.nextNumber++;
        noticeLostPeer(*socket);
        const QString remote = addressText(socket->peerAddress());
        const QString local = addressText(socket->localAddress());
        layer.naming[number] = Naming{socket, remote.toStdString(), local.toStdString()};
        // Handled from the event loop, never inside a send that found the
        // connection gone.
        QObject::connect(
            socket, &QTcpSocket::disconnected, socket,
            [number] {
                if (layer.joiners.count(number)) {
                    loseJoiner(number);
                } else if (layer.naming.count(number)) {
                    // Gone while its names were looked up: it never joined.
                    joinNamed(number);
                }
            },
            Qt::QueuedConnection);
        QHostInfo::lookupHost(remote, socket, [number](const QHostInfo& info) { nameFound(number, &Naming::remote, info); });
        QHostInfo::lookupHost(local, socket, [number](const QHostInfo& info) { nameFound(number, &Naming::local, info); });
        QTimer::singleShot(kLookupTimeout, socket, [number] { joinNamed(number); });
    }
}

// A connection whose claim to its seats may still come: one being named, or
// one admitted a moment ago that has claimed none yet.
bool claimMayCome(int32_t number) {
    if (layer.naming.count(number)) return true;
    const auto found = layer.joiners.find(number);
    return found != layer.joiners.end() && seatsOfConnection(number) == 0 &&
           !found->second.admitted.hasExpired(kClaimPatience);
}

// The minute for the joiners to come back is up. A machine that came in its
// last seconds is not given to the computer while its name is looked up or
// its claim is on its way: the time is up for good once each connection
// being named or admitted at that moment has claimed its seats, was
// refused, or has been admitted for as long as a naming may take.
void rejoinTimeUp(std::vector<int32_t> coming) {
    std::erase_if(coming, [](int32_t number) { return !claimMayCome(number); });
    if (!coming.empty()) {
        QTimer::singleShot(kHandOverRetry, layer.server, [coming] { rejoinTimeUp(coming); });
        return;
    }
    netRejoinTimeUp();
}

void tryHost() {
    // Begun from the event loop: a lost host is followed from inside the
    // socket's own error signal, after which the socket still tidies up the
    // old connection and would take the new one with it.
    QTimer::singleShot(0, layer.client, [] {
        QTcpSocket& client = *layer.client;
        closeQuietly(&client);
        if (netState.bindAddress[0]) client.bind(bindAddress());
        client.connectToHost(QString::fromLatin1(layer.hostName.c_str()), kGamePort, QIODevice::ReadWrite,
                             QAbstractSocket::IPv4Protocol);
        // The attempts to reach a new host end with the patience for it.
        const qint64 left = kHandOverPatience - layer.connecting.elapsed();
        const bool handOver = netState.inGame && netState.handedOver;
        layer.connectTimer->start(handOver ? int(std::clamp<qint64>(left, 0, kConnectTimeout)) : kConnectTimeout);
    });
}

void connectClient(const char* host) {
    if (!layer.client) return;
    layer.hostName = host;
    layer.connecting.start();
    tryHost();
}

void connectFailed(const std::string& reason) {
    layer.connectTimer->stop();
    closeQuietly(layer.client);
    logFormat("keine Verbindung zu %s: %s\n", layer.hostName.c_str(), reason.c_str());
    if (netState.inGame && netState.handedOver && layer.connecting.elapsed() < kHandOverPatience) {
        QTimer::singleShot(kHandOverRetry, layer.client, tryHost);
        return;
    }
    // In play the machine that was to take over is lost as well: it is
    // handed over from anew, as when a host is lost later.
    if (netState.inGame) {
        netConnectionLost(kHostConnectionNumber);
        return;
    }
    if (layer.events.connectFailed) layer.events.connectFailed(reason);
}

void wireClient(QTcpSocket& client) {
    layer.connectTimer = new QTimer(&client);
    layer.connectTimer->setSingleShot(true);
    QObject::connect(layer.connectTimer, &QTimer::timeout, &client, [] {
        connectFailed("no answer in " + std::to_string((layer.connectTimer->interval() + 999) / 1000) + " s");
    });
    QObject::connect(&client, &QTcpSocket::connected, &client, [&client] {
        if (seatState.emailGame) return;
        noticeLostPeer(client);
        layer.connectTimer->stop();
        if (layer.events.connectedToHost) layer.events.connectedToHost();
    });
    QObject::connect(&client, &QTcpSocket::readyRead, &client, [&client] {
        if (seatState.emailGame) return;
        const QByteArray bytes = client.readAll();
        netBytesRead(kHostConnectionNumber,
                     std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    });
    QObject::connect(&client, &QTcpSocket::errorOccurred, &client, [&client](QAbstractSocket::SocketError) {
        if (seatState.emailGame) return;
        if (layer.connectTimer->isActive()) {
            connectFailed(client.errorString().toStdString());
            return;
        }
        loseHost();
    });
}

}  // namespace

bool listenForJoiners() {
    if (!layer.server) return false;
    if (layer.server->isListening()) return true;
    return layer.server->listen(bindAddress(), kGamePort);
}

void installNetSockets(QTcpServer& server, QTcpSocket& client, NetSocketEvents events) {
    delete layer.silenceTimer;
    layer = SocketLayer{};
    layer.server = &server;
    layer.client = &client;
    layer.events = std::move(events);
    QObject::connect(&server, &QTcpServer::newConnection, &server, acceptJoiner);
    wireClient(client);
    layer.silenceTimer = new QTimer(&server);
    QObject::connect(layer.silenceTimer, &QTimer::timeout, &server, checkSilence);
    layer.silenceTimer->start(kSilenceCheckMs);
    NetSocketCalls& calls = netSockets;
    calls.write = [](int32_t connection, const uint8_t* bytes, int32_t length) -> int32_t {
        QTcpSocket* socket = socketOf(connection);
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) return -1;
        const qint64 taken = socket->write(reinterpret_cast<const char*>(bytes), length);
        socket->flush();
        return int32_t(taken);
    };
    calls.isOpen = [](int32_t connection) {
        const QTcpSocket* socket = socketOf(connection);
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    };
    calls.joiners = joinerNumbers;
    calls.hostConnection = [] {
        return layer.client && layer.client->state() == QAbstractSocket::ConnectedState ? kHostConnectionNumber : -1;
    };
    calls.peerName = [](int32_t connection) {
        if (connection == kHostConnectionNumber) return layer.hostName;
        const auto found = layer.joiners.find(connection);
        return found == layer.joiners.end() ? std::string() : found->second.name;
    };
    calls.close = [](int32_t connection) {
        if (connection == kHostConnectionNumber) closeQuietly(layer.client);
        else forgetJoiner(connection);
    };
    calls.becomeHost = [] {
        closeQuietly(layer.client);
        if (!listenForJoiners()) logFormat("Server: Port %d nicht frei\n", kGamePort);
        if (layer.server)
            QTimer::singleShot(kRejoinPatience, Qt::PreciseTimer, layer.server, [] {
                std::vector<int32_t> coming = joinerNumbers();
                for (const auto& [number, naming] : layer.naming) coming.push_back(number);
                rejoinTimeUp(coming);
            });
    };
    calls.connectToHost = connectClient;
    calls.readArrived = [] {
        for (int32_t number : joinerNumbers()) {
            readJoiner(number);
            // What the system holds but the socket has not fetched yet,
            // taken without waiting: the socket's buffer is empty now, so
            // the order stays.
            char bytes[4096];
            for (;;) {
                const auto found = layer.joiners.find(number);
                if (found == layer.joiners.end() || !found->second.socket) break;
                const ssize_t taken =
                    ::recv(int(found->second.socket->socketDescriptor()), bytes, sizeof bytes, MSG_DONTWAIT);
                if (taken <= 0) break;
                netBytesRead(number, std::span(reinterpret_cast<const uint8_t*>(bytes), std::size_t(taken)));
            }
        }
    };
    calls.closeServer = [] {
        while (!layer.joiners.empty()) forgetJoiner(layer.joiners.begin()->first);
        for (auto& [number, naming] : layer.naming)
            if (naming.socket) naming.socket->deleteLater();
        layer.naming.clear();
        if (layer.server) layer.server->close();
    };
}
