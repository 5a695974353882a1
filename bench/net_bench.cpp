// Times the network code on a small game. The codec: a move, an attack
// declaration and a go-ahead encoded from the game's state, collected from
// 1000-byte reads, decoded and checked, against writing and reading unit
// records of as many bytes. The relay: a joiner's move through the host to
// two other joiners over loopback sockets, decoded, checked, applied and
// passed on, against a host that forwards the same frames unread. Joiners
// closing together: 40 connections of the lobby closed at once against 10,
// each loss sending the seats to those still listed. A wait that gets no
// answer ends its benchmark with an error, never the run.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "net/qt/qt_sockets.h"
#include "platform/bytes.h"
#include "tests/net/pump_events.h"
#include "tests/net/small_net_game.h"

namespace {

constexpr std::size_t kReadSize = 1000;
constexpr quint16 kGamePort = 60422;
constexpr quint16 kForwardPort = 60423;
// Far more than a loopback frame or a joiner's two-second name lookup takes.
constexpr int kAnswerTime = 10000;

// The host's address: 127.0.0.1, or 127.0.X.1 while GORV_LOOPBACK_NET names
// X, as the loopback tests' machines, so that runs from two build trees do
// not take each other's port.
const std::string& hostAddress() {
    static const std::string address = [] {
        const char* net = std::getenv("GORV_LOOPBACK_NET");
        return std::string("127.0.") + (net ? net : "0") + ".1";
    }();
    return address;
}

// Runs the event loop until `done`; false when it was not within the
// answer time.
template <class Condition>
bool waitUntil(Condition done) {
    return pumpEventsUntil(done, kAnswerTime);
}

// The bytes a joiner of the small game sends: its move, its attack
// declaration, and the host's go-ahead.
std::vector<uint8_t> gameStream() {
    makeSmallNetGame(true, "localhost");
    std::vector<uint8_t> stream;
    static std::vector<uint8_t>* into = nullptr;
    into = &stream;
    netSockets = NetSocketCalls{};
    netSockets.joiners = [] { return std::vector<int32_t>{1}; };
    netSockets.write = [](int32_t, const uint8_t* bytes, int32_t length) {
        into->insert(into->end(), bytes, bytes + length);
        return length;
    };
    UnitRecord* unit = findUnitById(201, 1);
    unit->shotCount[0] = 3;
    for (int32_t i = 0; i < 3; ++i) unit->shots[0][i] = DeclaredShot{0, 0, 3 + i, 3, 0, 0, 0, 0, 17, 0};
    unit->target[0] = 101;
    interfaceState.selectedUnit = interfaceState.actingUnit = unit;
    phaseState.aktPlr = 1;
    sendUnitMove(0);
    sendWeaponData();
    sendServerOk(35);
    endSmallNetGame();
    return stream;
}

void BM_CodecStream(benchmark::State& state) {
    const std::vector<uint8_t> stream = gameStream();
    // Checked as the host checks what the joiner "localhost" sends.
    makeSmallNetGame(true, "localhost");
    netSockets.peerName = [](int32_t) { return std::string("localhost"); };
    std::size_t frames = 0;
    for (auto _ : state) {
        FrameAssembler assembler;
        for (std::size_t at = 0; at < stream.size(); at += kReadSize) {
            const std::size_t count = std::min(kReadSize, stream.size() - at);
            assembler.feed(std::span(stream).subspan(at, count), [&](std::vector<uint8_t> payload) {
                std::string why;
                benchmark::DoNotOptimize(checkGameMessage(payload, 1, &why));
                ++frames;
            });
        }
    }
    endSmallNetGame();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["frames"] = double(frames) / double(state.iterations());
}

// Unit records written and read back, as many bytes as the stream holds.
void BM_RecordBytes(benchmark::State& state) {
    const std::size_t bytes = gameStream().size();
    const std::size_t records = std::max<std::size_t>(1, bytes / kUnitRecordSize);
    UnitRecord unit{};
    unit.unitId = 101;
    for (auto _ : state) {
        for (std::size_t i = 0; i < records; ++i) {
            ByteWriter out;
            writeUnitRecord(out, unit);
            ByteReader in(out.bytes());
            UnitRecord back{};
            benchmark::DoNotOptimize(readUnitRecord(in, back));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(records * kUnitRecordSize));
}

// Three joiners on loopback, the first sending, the other two counting
// what arrives.
struct Joiners {
    std::unique_ptr<QTcpSocket> socket[3];
    std::size_t received[3] = {};

    // One after another, each once the host counts it among its `taken`
    // connections, so that the host numbers them in this order.
    bool connect(quint16 port, const std::function<std::size_t()>& taken) {
        for (int i = 0; i < 3; ++i) {
            socket[i] = std::make_unique<QTcpSocket>();
            socket[i]->connectToHost(QString::fromStdString(hostAddress()), port);
            if (!socket[i]->waitForConnected(kAnswerTime)) return false;
            QObject::connect(socket[i].get(), &QTcpSocket::readyRead, [this, i] { received[i] += socket[i]->readAll().size(); });
            if (!waitUntil([&] { return taken() == std::size_t(i + 1); })) return false;
        }
        return true;
    }
    // Sends the frame from the first and waits until both others have it;
    // false when they did not get it in time or a connection was closed.
    bool relay(const std::vector<uint8_t>& frame) {
        const std::size_t until1 = received[1] + frame.size(), until2 = received[2] + frame.size();
        socket[0]->write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size()));
        socket[0]->flush();
        const auto arrived = [&] { return received[1] >= until1 && received[2] >= until2; };
        const auto closed = [&] {
            return std::any_of(std::begin(socket), std::end(socket),
                               [](const auto& joiner) { return joiner->state() != QAbstractSocket::ConnectedState; });
        };
        waitUntil([&] { return arrived() || closed(); });
        return arrived();
    }
};

std::vector<uint8_t> moveFrame() {
    const std::vector<uint8_t> stream = gameStream();
    return std::vector<uint8_t>(stream.begin(), stream.begin() + 4 + getInt32BE(stream.data()));
}

// The game's start as the host makes it: each joiner plays a seat of its
// own, given to its connection, the first joiner the small game's seat 1.
void seatJoiners() {
    static const char* const players[] = {"Bert", "Cora", "Dirk"};
    const std::vector<int32_t> connections = netSockets.joiners();
    phaseState.playerCount = int32_t(connections.size()) + 1;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        const int32_t seat = int32_t(i) + 1;
        phaseState.playerOrder[seat] = seat;
        std::snprintf(gameSetupNames.playerNames[seat], kPlayerNameSize, "%s: %s",
                      netSockets.peerName(connections[i]).c_str(), players[i]);
        netState.seatConnections[seat] = connections[i];
    }
    netState.inGame = 1;
}

void BM_RelayedMove(benchmark::State& state) {
    const std::vector<uint8_t> frame = moveFrame();
    QTcpServer server;
    QTcpSocket unused;
    installNetSockets(server, unused, {});
    makeSmallNetGame(true, "localhost");
    // The joiners come in the lobby, before the game starts.
    netState.inGame = 0;
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "%s", hostAddress().c_str());
    if (!listenForJoiners()) {
        state.SkipWithError("the game port is taken");
        return;
    }
    Joiners joiners;
    if (!joiners.connect(kGamePort, [] { return netSockets.joiners().size(); })) {
        state.SkipWithError("no loopback connection");
        return;
    }
    seatJoiners();
    for (auto _ : state) {
        // The same move again: the checks' memory of this phase is reset.
        netCheckState = {};
        if (!joiners.relay(frame)) {
            state.SkipWithError("the host passed the move on to no joiner");
            break;
        }
    }
    netSockets.closeServer();
    endSmallNetGame();
}

void BM_ForwardedFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = moveFrame();
    QTcpServer server;
    if (!server.listen(QHostAddress(QString::fromStdString(hostAddress())), kForwardPort)) {
        state.SkipWithError("the port is taken");
        return;
    }
    std::vector<QTcpSocket*> accepted;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            accepted.push_back(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, [&accepted, socket] {
                const QByteArray bytes = socket->readAll();
                for (QTcpSocket* other : accepted)
                    if (other != socket) other->write(bytes);
            });
        }
    });
    Joiners joiners;
    if (!joiners.connect(kForwardPort, [&] { return accepted.size(); })) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        if (!joiners.relay(frame)) {
            state.SkipWithError("the frame was not forwarded");
            break;
        }
    }
}

// The host's lobby with `count` joiners over loopback, every one of which
// claimed a name; the timed part is from closing them all at once until the
// host has let every one go. Each loss sends the seat texts to every joiner
// still listed, as the new-game dialog does.
void BM_JoinersClosing(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    QTcpServer server;
    QTcpSocket unused;
    installNetSockets(server, unused, {});
    resetNetConnections();
    // The pauses are what the host may not take here.
    setSleepSource(nullptr);
    netState = NetState{};
    netRole.isServer = 1;
    std::snprintf(logState.path, sizeof logState.path, "/dev/null");
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "%s", hostAddress().c_str());
    netLobbyCalls.lostInLobby = [](int32_t, const std::string&) {
        std::vector<uint8_t> seats{kLobbySeatTexts};
        for (const char* seat : {"Lokal", "alpha: Anna", "Computer", "nicht vorhanden"}) appendText(seats, seat);
        sendToEveryJoiner(seats);
    };
    if (!listenForJoiners()) {
        state.SkipWithError("the game port is taken");
        return;
    }
    const std::vector<uint8_t> claim = encodeFrame(std::vector<uint8_t>{kLobbyClaimedNames, 1, 'A', 'n', 'n', 'a', 0});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<QTcpSocket>> joiners;
        for (int32_t i = 0; i < count; ++i) {
            joiners.push_back(std::make_unique<QTcpSocket>());
            joiners.back()->connectToHost(QString::fromStdString(hostAddress()), kGamePort);
            joiners.back()->write(reinterpret_cast<const char*>(claim.data()), qint64(claim.size()));
        }
        if (!waitUntil([&] { return netSockets.joiners().size() >= std::size_t(count); })) {
            state.SkipWithError("the host did not take every joiner in");
            break;
        }
        state.ResumeTiming();
        for (auto& joiner : joiners) joiner->abort();
        if (!waitUntil([] { return netSockets.joiners().empty(); })) {
            state.SkipWithError("the host did not let every joiner go");
            break;
        }
    }
    netSockets.closeServer();
    netLobbyCalls = NetLobbyCalls{};
    netRole = NetRoleState{};
}

}  // namespace

BENCHMARK(BM_CodecStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelayedMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForwardedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinersClosing)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    static int applicationArgc = 1;
    static QCoreApplication application(applicationArgc, argv);
    return bench_ratio::runWithRatios(argc, argv,
                                      {{"CodecStream", "RecordBytes", 3},
                                       {"RelayedMove", "ForwardedFrame", 2},
                                       {"JoinersClosing/40", "JoinersClosing/10", 5}});
}
