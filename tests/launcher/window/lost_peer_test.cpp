// A machine whose network is gone says nothing: every connection of a
// network game, both ends, in the lobby and to a new host after a hand-over,
// has the system probe a silent peer, and the program counts a peer lost by
// how long it has heard nothing. A break of up to 20 s must never split a
// game, and a network gone for good must be counted lost within a minute,
// on a slow network as on the loopback. The mail's connection on the same
// socket keeps its own limits. A joiner tries a new host for half a minute.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "datafiles/datafiles_state.h"
#include "platform/clock.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

constexpr quint16 kGamePort = 60422;

// What the system holds for a connection: whether it probes, after how many
// seconds of silence and how often, and the milliseconds after which it
// gives up on a peer that answers nothing.
struct Limits {
    int keepAlive = 0, silent = 0, interval = 0;
    unsigned unanswered = 0;
    int noDelay = 0;   // each write goes out at once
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
    read(IPPROTO_TCP, TCP_USER_TIMEOUT, limits.unanswered);
    read(IPPROTO_TCP, TCP_NODELAY, limits.noDelay);
    return limits;
}

// The timing of one end of a connection cut at second 0 and healed at
// `heal`, as the system behaves: data first sent at `sent` and unanswered
// is sent again after `resend`, 3, 7, 15 ... times that; a connection with
// nothing to send is probed `silent` seconds after it last heard anything,
// then every `interval`; an answer takes `roundTrip`. The seconds the end
// has heard nothing when the first answer after the heal comes, counted
// from `heard`, the last time it heard something before the cut; and
// whether the system would have given up before then.
struct Recovery {
    double silence;
    bool systemGaveUp;
};

Recovery recoveryAfter(const Limits& limits, double heal, double resend, double roundTrip, double heard,
                       double sent, bool dataWaiting) {
    double through = 0;
    if (dataWaiting) {
        double gap = resend, at = sent + resend;
        while (at < heal) {
            gap *= 2;
            at += gap;
        }
        through = at;
    } else {
        through = heard + limits.silent;
        while (through < heal) through += limits.interval;
    }
    const double answered = through + roundTrip;
    const double giveUp = (dataWaiting ? sent : heard) + limits.unanswered / 1000.0;
    return {answered - heard, giveUp <= answered};
}

// Busy (data waiting at the cut, the last answer just before it), quiet
// throughout (only probes), and quiet with a message sent during the break,
// for first resends from the loopback's 0.2 s to a slow link's second,
// whenever the last answer before the cut came and the message went: no
// break of up to 20 s lets the silence reach the program's limit or the
// system give up; a break that never heals is counted lost within a minute
// of the cut; and every machine notices within a joiner's half minute of
// patience for the new host, who waits for it a minute from its own notice.
void expectGameLimits(const Limits& limits, const std::string& end) {
    SCOPED_TRACE(end);
    EXPECT_EQ(limits.keepAlive, 1);
    // A go-ahead written first to the machine that would take over leaves
    // first, not after the other joiners' copies.
    EXPECT_EQ(limits.noDelay, 1);
    ASSERT_GT(limits.silent, 0);
    ASSERT_GT(limits.interval, 0);
    constexpr double kBreak = 20, kStep = 0.1;
    double worst = 0;
    for (double resend : {0.2, 0.5, 1.0}) {
        const double roundTrip = resend;
        for (double heal = kStep; heal <= kBreak; heal += kStep) {
            // Busy: sent at the cut, or just before it with its answer lost.
            for (double sent : {-roundTrip, 0.0}) {
                const Recovery busy = recoveryAfter(limits, heal, resend, roundTrip, sent, sent, true);
                EXPECT_FALSE(busy.systemGaveUp) << "busy, break " << heal << " s, first resend " << resend << " s";
                worst = std::max(worst, busy.silence);
            }
            for (double heard = -limits.silent - roundTrip; heard <= 0; heard += kStep) {
                const Recovery quiet = recoveryAfter(limits, heal, resend, roundTrip, heard, 0, false);
                EXPECT_FALSE(quiet.systemGaveUp) << "quiet, break " << heal << " s";
                worst = std::max(worst, quiet.silence);
                for (double sent = 0; sent <= heal; sent += 4 * kStep) {
                    const Recovery told = recoveryAfter(limits, heal, resend, roundTrip, heard, sent, true);
                    EXPECT_FALSE(told.systemGaveUp)
                        << "message sent " << sent << " s into a break of " << heal << " s";
                    worst = std::max(worst, told.silence);
                }
            }
        }
    }
    std::printf("%s: at most %.1f s heard nothing before a break of up to 20 s healed; lost after %d s\n",
                end.c_str(), worst, kLostAfterSilence);
    EXPECT_LT(worst, double(kLostAfterSilence));
    const double lastNotice = kLostAfterSilence + kSilenceCheckMs / 1000.0;
    EXPECT_LE(lastNotice, 60.0);
    const double firstNotice = kLostAfterSilence - limits.silent - 1.0;
    EXPECT_LT(lastNotice - firstNotice, 30.0);
}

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
        netRole = NetRoleState{};
        phaseState = PhaseState{};
        gameSetupNames = GameSetupNames{};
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

    std::string readLog() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTcpServer server;
    QTcpSocket client;
    int connections = 0;
    fs::path logFile;
};

TEST_F(LostPeer, EveryGameConnectionRidesOutAShortBreakAndCountsALostPeerWithinAMinute) {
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

// A joiner whose host was lost tries the new host for half a minute, its
// last attempt cut short where it would run past that: here the new host
// refuses at first, then, 25 s on, lets connections hang unanswered.
TEST_F(LostPeer, AJoinerTriesANewHostForHalfAMinute) {
    netState.inGame = 1;
    netState.handedOver = 1;
    QElapsedTimer since;
    since.start();
    netSockets.connectToHost("127.0.0.3");
    auto pumpUntil = [](qint64 at, const QElapsedTimer& clock) {
        while (clock.elapsed() < at) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    pumpUntil(25000, since);
    // A listener whose queue of connections is full drops what comes next.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kGamePort);
    address.sin_addr.s_addr = htonl(0x7f000003);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    while (client.state() == QAbstractSocket::UnconnectedState && since.elapsed() < 29000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_NE(client.state(), QAbstractSocket::UnconnectedState) << "no attempt hangs";
    while (client.state() != QAbstractSocket::UnconnectedState && since.elapsed() < 45000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double gaveUp = since.elapsed() / 1000.0;
    pumpUntil(since.elapsed() + 1000, since);
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState) << "tried again";
    EXPECT_GE(gaveUp, 29.5);
    EXPECT_LT(gaveUp, 32.5);
    ::close(filler);
    ::close(listener);
}

// A leaving host reads what its joiners sent at once: what the system holds
// is taken, and a connection with nothing pending is left as it was, no
// error set on it.
TEST_F(LostPeer, ReadingWhatHasArrivedTakesItWithoutAnError) {
    netSockets.connectToHost("127.0.0.1");
    ASSERT_TRUE(connectedBothEnds([&] { return connections > 0 && !netSockets.joiners().empty(); }));
    const int fd = hostEnd(client.localPort());
    QTcpSocket* joiner = nullptr;
    for (QTcpSocket* socket : server.findChildren<QTcpSocket*>())
        if (int(socket->socketDescriptor()) == fd) joiner = socket;
    ASSERT_NE(joiner, nullptr);
    netSockets.readArrived();
    EXPECT_EQ(joiner->error(), QAbstractSocket::UnknownSocketError) << joiner->errorString().toStdString();
    // Half a frame: the network code holds it until the rest comes.
    const char bytes[] = {0, 0, 0, 9, 1, 2};
    ASSERT_EQ(::send(int(client.socketDescriptor()), bytes, sizeof bytes, 0), qint64(sizeof bytes));
    int held = 0;
    for (int tries = 0; tries < 100 && held < int(sizeof bytes); ++tries) {
        ::usleep(10000);
        ::ioctl(fd, FIONREAD, &held);
    }
    ASSERT_EQ(held, int(sizeof bytes));
    netSockets.readArrived();
    ::ioctl(fd, FIONREAD, &held);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(joiner->error(), QAbstractSocket::UnknownSocketError) << joiner->errorString().toStdString();
}

// A machine that reaches a new host in the last moments of its minute for
// the machines to come back, and whose claim to its seats comes only after
// the minute (sent late, or sent again), keeps its seats: the new host
// waits for the claim of a machine it has just admitted as long as a naming
// may take.
TEST_F(LostPeer, ANewHostWaitsForTheClaimOfAMachineAdmittedAsItsMinuteEnds) {
    // This machine took over at seat 1, its game loaded; the machine of
    // seat 2 is still to come.
    netGameLoaded();
    netState.inGame = 1;
    netState.handedOver = 1;
    netState.awaitingJoiners = 1;
    netRole.isServer = 1;
    seatState.localPlayers[0] = 1;
    seatState.netzMode = 1;
    phaseState.playerCount = 2;
    for (int32_t p = 0; p < 4; ++p) phaseState.playerOrder[p] = p;
    const char* names[4] = {"alpha: Bert", "beta: Cora", "", ""};
    for (int32_t p = 0; p < 4; ++p) std::snprintf(gameSetupNames.playerNames[p], kPlayerNameSize, "%s", names[p]);
    QElapsedTimer since;
    since.start();
    netSockets.becomeHost();
    // The events, sleeping between them, until the condition holds or the
    // clock reaches `at`.
    auto pumpUntil = [&since](qint64 at, auto done) {
        while (!done() && since.elapsed() < at) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
    };
    const auto never = [] { return false; };
    pumpUntil(kRejoinPatience - 1000, never);
    QTcpSocket beta;
    beta.connectToHost(QStringLiteral("127.0.0.1"), kGamePort);
    const qint64 limit = kRejoinPatience + 2 * kLookupTimeout;
    pumpUntil(limit, [] { return !netSockets.joiners().empty(); });
    ASSERT_FALSE(netSockets.joiners().empty()) << "never admitted";
    // After the minute, and soon after the admission.
    pumpUntil(std::max<qint64>(kRejoinPatience + 100, since.elapsed() + 100), never);
    const uint8_t claim[] = {kLobbyClaimedNames, 1, 'b', 'e', 't', 'a', ':', ' ', 'C', 'o', 'r', 'a', 0};
    const std::vector<uint8_t> frame = encodeFrame(claim);
    ASSERT_EQ(beta.write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size())), qint64(frame.size()));
    pumpUntil(limit + 1000, [] { return netState.awaitingJoiners == 0; });
    const std::string log = readLog();
    EXPECT_EQ(netState.awaitingJoiners, 0) << "the minute was never over";
    ASSERT_EQ(netSockets.joiners().size(), 1u) << log;
    EXPECT_EQ(netState.seatConnections[1], netSockets.joiners()[0]) << log;
    EXPECT_EQ(seatState.computerPlayers[1], 0);
    EXPECT_EQ(log.find("hat keinen Platz beansprucht"), std::string::npos) << log;
    EXPECT_EQ(beta.state(), QAbstractSocket::ConnectedState);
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
