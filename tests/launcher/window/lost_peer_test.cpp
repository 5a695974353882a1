// A machine whose network is gone says nothing: every connection of a
// network game, both ends, in the lobby and to a new host after a hand-over,
// has the system probe a silent peer and give up on data left unanswered,
// within half a minute but not within a short cut. The mail's connection on
// the same socket keeps its own limits.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <filesystem>
#include <string>

#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "platform/clock.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

constexpr quint16 kGamePort = 60422;

// What the system holds for a connection: whether it probes, after how many
// seconds of silence, how often and how many times, and the milliseconds
// after which unanswered data gives the connection up.
struct Limits {
    int keepAlive = 0, silent = 0, interval = 0, probes = 0;
    unsigned unanswered = 0;
};

Limits limitsOf(int fd) {
    Limits limits;
    auto read = [fd](int level, int option, auto& value) {
        socklen_t size = sizeof value;
        EXPECT_EQ(::getsockopt(fd, level, option, &value, &size), 0) << "option " << option;
    };
    read(SOL_SOCKET, SO_KEEPALIVE, limits.keepAlive);
    read(IPPROTO_TCP, TCP_KEEPIDLE, limits.silent);
    read(IPPROTO_TCP, TCP_KEEPINTVL, limits.interval);
    read(IPPROTO_TCP, TCP_KEEPCNT, limits.probes);
    read(IPPROTO_TCP, TCP_USER_TIMEOUT, limits.unanswered);
    return limits;
}

// The host's end of the connection that the client socket made from `port`:
// the socket layer keeps it to itself, so it is found among the process's
// descriptors.
int hostEnd(quint16 port) {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in local{}, remote{};
        socklen_t localSize = sizeof local, remoteSize = sizeof remote;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0)
            continue;
        if (ntohs(local.sin_port) == kGamePort && ntohs(remote.sin_port) == port) return fd;
    }
    return -1;
}

// A peer lost for good counts as lost within half a minute; one whose cut of
// ten seconds heals does not.
void expectGameLimits(const Limits& limits, const std::string& end) {
    SCOPED_TRACE(end);
    EXPECT_EQ(limits.keepAlive, 1);
    EXPECT_GT(limits.silent, 0);
    EXPECT_GT(limits.interval, 0);
    EXPECT_GT(limits.probes, 0);
    const int probed = limits.silent + limits.interval * limits.probes;
    EXPECT_GE(probed, 15);
    EXPECT_LE(probed, 30);
    EXPECT_GE(limits.unanswered, 15000u);
    EXPECT_LE(limits.unanswered, 30000u);
}

class LostPeer : public ::testing::Test {
protected:
    void SetUp() override {
        logFile = fs::temp_directory_path() / ("gorv-lost-peer-" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        seatState = SeatState{};
        netState = NetState{};
        netRole = NetRoleState{};
        NetSocketEvents events;
        events.connectedToHost = [this] { ++connections; };
        events.connectFailed = [](const std::string& reason) { ADD_FAILURE() << "no connection: " << reason; };
        installNetSockets(server, client, std::move(events));
        std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "127.0.0.1");
        ASSERT_TRUE(listenForJoiners()) << "the game port is taken";
    }
    void TearDown() override {
        netSockets.closeServer();
        client.abort();
        netSockets = NetSocketCalls{};
        seatState = SeatState{};
        netState = NetState{};
        resetNetConnections();
        fs::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
    }
    // Pumps the events until the client's connection is up, as `up` tells,
    // and the host holds its end; false when that never came.
    template <class Up>
    bool connectedBothEnds(Up up) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (up() && hostEnd(client.localPort()) >= 0) return true;
        }
        return false;
    }

    QTcpServer server;
    QTcpSocket client;
    int connections = 0;
    fs::path logFile;
};

TEST_F(LostPeer, EveryGameConnectionCountsASilentPeerLostWithinHalfAMinute) {
    // The connection of the lobby, then the one to a new host after a
    // hand-over, which the socket layer makes anew.
    for (const char* connection : {"the lobby's", "the new host's"}) {
        SCOPED_TRACE(connection);
        const int before = connections;
        netSockets.connectToHost("127.0.0.1");
        ASSERT_TRUE(connectedBothEnds([&] { return connections > before; }));
        expectGameLimits(limitsOf(int(client.socketDescriptor())), "the joiner's end");
        expectGameLimits(limitsOf(hostEnd(client.localPort())), "the host's end");
    }
}

TEST_F(LostPeer, TheMailConnectionKeepsTheSystemsLimits) {
    seatState.emailGame = 1;
    netSockets.connectToHost("127.0.0.1");
    ASSERT_TRUE(connectedBothEnds([this] { return client.state() == QAbstractSocket::ConnectedState; }));
    const Limits limits = limitsOf(int(client.socketDescriptor()));
    EXPECT_EQ(limits.keepAlive, 0);
    EXPECT_EQ(limits.unanswered, 0u);
}

}  // namespace
