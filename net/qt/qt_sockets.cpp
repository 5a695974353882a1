#include "net/qt/qt_sockets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <vector>

#include "net/net.h"
#include "net/net_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

constexpr quint16 kGamePort = 60422;
constexpr int kLookupTimeout = 2000;   // a name not found by then is the address
constexpr int kConnectTimeout = 10000;

struct Joiner {
    QPointer<QTcpSocket> socket;
    std::string name;
};

struct SocketLayer {
    // The launcher owns both; a launcher closed leaves the table empty-handed.
    QPointer<QTcpServer> server;
    QPointer<QTcpSocket> client;
    NetSocketEvents events;
    std::map<int32_t, Joiner> joiners;   // by connection number, in the order accepted
    int32_t nextNumber = 1;
    std::string hostName;
    QTimer* connectTimer = nullptr;
};
SocketLayer layer;

// The name an address goes by: its reverse lookup within two seconds, else
// the address as text.
std::string nameOf(const QHostAddress& address) {
    const QString text = QHostAddress(address.toIPv4Address()).toString();
    QString found;
    QEventLoop wait;
    QTimer::singleShot(kLookupTimeout, &wait, &QEventLoop::quit);
    const int id = QHostInfo::lookupHost(text, &wait, [&](const QHostInfo& info) {
        if (info.error() == QHostInfo::NoError) found = info.hostName();
        wait.quit();
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    QHostInfo::abortHostLookup(id);
    return (found.isEmpty() ? text : found).toStdString();
}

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

void forgetJoiner(int32_t number) {
    auto found = layer.joiners.find(number);
    if (found == layer.joiners.end()) return;
    QTcpSocket* socket = found->second.socket;
    layer.joiners.erase(found);
    if (!socket) return;
    closeQuietly(socket);
    socket->deleteLater();
}

// A joiner whose write failed leaves, handled from the event loop as when
// its connection closes (not from inside the send that found it gone).
void loseLater(int32_t number) {
    QTimer::singleShot(0, QCoreApplication::instance(), [number] {
        if (!layer.joiners.count(number)) return;
        netConnectionLost(number);
        forgetJoiner(number);
    });
}

void acceptJoiner() {
    while (QTcpSocket* socket = layer.server->nextPendingConnection()) {
        const int32_t number = layer.nextNumber++;
        const std::string name = nameOf(socket->peerAddress());
        // Gone while its name was looked up: it never joined.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            logFormat("Verbindung von %s schon wieder getrennt\n", name.c_str());
            socket->deleteLater();
            continue;
        }
        layer.joiners[number] = Joiner{socket, name};
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, number] {
            const QByteArray bytes = socket->readAll();
            netBytesRead(number, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [number] {
            // Its machine leaves under the name it had, then it is forgotten.
            netConnectionLost(number);
            forgetJoiner(number);
        });
        if (!acceptInGame(number)) {
            logFormat("Verbindung von %s abgelehnt: spielt keinen Platz\n", name.c_str());
            forgetJoiner(number);
            continue;
        }
        if (layer.events.accepted) layer.events.accepted(number, nameOf(socket->localAddress()));
        // Bytes that came while the name was looked up.
        if (socket->bytesAvailable() > 0) Q_EMIT socket->readyRead();
    }
}

void connectClient(const char* host) {
    if (!layer.client) return;
    layer.hostName = host;
    // Begun from the event loop: a lost host is followed from inside the
    // socket's own error signal, after which the socket still tidies up the
    // old connection and would take the new one with it.
    QTimer::singleShot(0, layer.client, [] {
        QTcpSocket& client = *layer.client;
        closeQuietly(&client);
        if (netState.bindAddress[0]) client.bind(bindAddress());
        client.connectToHost(QString::fromLatin1(layer.hostName.c_str()), kGamePort, QIODevice::ReadWrite,
                             QAbstractSocket::IPv4Protocol);
        layer.connectTimer->start(kConnectTimeout);
    });
}

void connectFailed(const std::string& reason) {
    layer.connectTimer->stop();
    closeQuietly(layer.client);
    logFormat("keine Verbindung zu %s: %s\n", layer.hostName.c_str(), reason.c_str());
    if (layer.events.connectFailed) layer.events.connectFailed(reason);
}

void wireClient(QTcpSocket& client) {
    layer.connectTimer = new QTimer(&client);
    layer.connectTimer->setSingleShot(true);
    QObject::connect(layer.connectTimer, &QTimer::timeout, &client, [] { connectFailed("no answer in 10 s"); });
    QObject::connect(&client, &QTcpSocket::connected, &client, [] {
        if (seatState.emailGame) return;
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
        closeQuietly(&client);
        netConnectionLost(kHostConnectionNumber);
    });
}

}  // namespace

bool listenForJoiners() {
    if (!layer.server) return false;
    if (layer.server->isListening()) return true;
    return layer.server->listen(bindAddress(), kGamePort);
}

void installNetSockets(QTcpServer& server, QTcpSocket& client, NetSocketEvents events) {
    layer = SocketLayer{};
    layer.server = &server;
    layer.client = &client;
    layer.events = std::move(events);
    QObject::connect(&server, &QTcpServer::newConnection, &server, acceptJoiner);
    wireClient(client);
    NetSocketCalls& calls = netSockets;
    calls.write = [](int32_t connection, const uint8_t* bytes, int32_t length) -> int32_t {
        QTcpSocket* socket = nullptr;
        if (connection == kHostConnectionNumber) socket = layer.client;
        else if (auto found = layer.joiners.find(connection); found != layer.joiners.end()) socket = found->second.socket;
        const bool joiner = connection != kHostConnectionNumber;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            if (joiner && socket) loseLater(connection);
            return -1;
        }
        const qint64 taken = socket->write(reinterpret_cast<const char*>(bytes), length);
        socket->flush();
        if (taken < 0 && joiner) loseLater(connection);
        return int32_t(taken);
    };
    calls.joiners = [] {
        std::vector<int32_t> numbers;
        for (const auto& [number, joiner] : layer.joiners) numbers.push_back(number);
        return numbers;
    };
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
    };
    calls.connectToHost = connectClient;
    calls.closeServer = [] {
        while (!layer.joiners.empty()) forgetJoiner(layer.joiners.begin()->first);
        if (layer.server) layer.server->close();
    };
}
