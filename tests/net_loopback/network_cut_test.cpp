// Network games in which a machine's network is gone at a moment of play,
// as when its cable is pulled or its router restarts: it sends no goodbye
// and no reset, and its peers hear nothing more from it. Each test plays in
// a network of its own, where a packet filter drops every packet from and
// to the machine's address; the filter of the computer the tests run on is
// never touched. Data left unanswered is first sent again after a second,
// as over a slow link, not after the loopback's fifth of a second: the
// doubling gaps of the resends then reach far past a break. Where the
// system makes no network for a test, the test says so and is skipped.

#include <gtest/gtest.h>
#include <net/if.h>
#include <signal.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "tests/net_loopback/loopback_fixture.h"

namespace {

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return bool(out);
}

// Moves this process, and so every machine it starts, into a network of its
// own with its loopback up and no filter: a network namespace as root, else
// one inside a user namespace where the system lets a user make it. Empty,
// or why there is none.
std::string ownNetwork() {
    if (::unshare(CLONE_NEWNET) != 0) {
        const std::string asRoot = std::strerror(errno);
        const uid_t user = ::geteuid();
        const gid_t group = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return "no network namespace (" + asRoot + ", as a user: " + std::strerror(errno) + ")";
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
            return "no user namespace of its own";
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0) ::close(fd);
    if (!up) return "the namespace's loopback stays down";
    if (std::system("ip route replace local 127.0.0.0/8 dev lo table local proto kernel scope host "
                    "src 127.0.0.1 rto_min 1000ms") != 0)
        return "the resends cannot be slowed";
    return {};
}

// A network gone for good is counted lost within a minute of its break.
constexpr double kCountedLostWithin = 60.0;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The go-aheads a machine saved, but for those into a move replay, which
// the machines hold differently until the replay.
int32_t comparableGoAheads(const fs::path& folder) {
    int32_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder / "sync"))
        count += entry.path().extension() == ".sav" &&
                         !entry.path().stem().string().ends_with("-" + std::to_string(kModeMoveReplay))
                     ? 1
                     : 0;
    return count;
}

// Three machines on the lake map, the host with the computer at seat 4 and
// the joiners at seats 2 and 3, and a network that can be cut.
class NetworkCut : public Loopback {
protected:
    void SetUp() override {
        const std::string why = ownNetwork();
        if (!why.empty()) GTEST_SKIP() << "no network of the test's own: " << why;
        ownNetworkMade = true;
    }
    // Drops every packet from and to the machine's address: on loopback
    // each passes the input hook.
    void cut(const std::string& address) {
        ASSERT_TRUE(ownNetworkMade);
        const std::string rules = "nft 'add table ip cut; add chain ip cut input { type filter hook input priority 0; }; "
                                  "add rule ip cut input ip saddr " + address + " drop; "
                                  "add rule ip cut input ip daddr " + address + " drop'";
        ASSERT_EQ(std::system(rules.c_str()), 0) << rules;
        cutAt = Clock::now();
    }
    void heal() {
        ASSERT_TRUE(ownNetworkMade);
        ASSERT_EQ(std::system("nft delete table ip cut"), 0);
    }
    // The three machines, which play the game to its end.
    void startMachines() {
        MachineSetup hosting{"host", machineAddress(2), "schlacht.map", 2, "4"};
        hosting.stopTurn = kLastTurnOfAnyGame;
        pids.push_back(startMachine(hosting));
        for (int32_t n : {3, 4}) pids.push_back(startMachine(lakeJoinerToTheEnd(machineAddress(n))));
    }
    // A moment of play: the host has rolled the second turn's initiative.
    void waitForTheSecondTurn() { waitForLog(0, "W\xfcrfle Initiative", 2); }
    // The game goes quiet: the program of the joiner at seat 3 stands still
    // in the second turn, as while its person thinks, its system still
    // answering; the others wait for it until nothing has moved for a while.
    void quietInTheSecondTurn() {
        waitForTheSecondTurn();
        ::kill(pids[2], SIGSTOP);
        std::this_thread::sleep_for(std::chrono::seconds(12));
    }
    void joinerGoesOn() { ::kill(pids[2], SIGCONT); }
    // The seconds from the cut until the machine logged the text.
    double secondsUntil(std::size_t machine, const std::string& text) {
        waitForLog(machine, text, 1);
        return secondsSince(cutAt);
    }

    bool ownNetworkMade = false;
    Clock::time_point cutAt;
    std::vector<pid_t> pids;
};

// A moment of play at which the host's network goes: the host's log line
// that marks it, and how often it has stood there by then.
struct CutMoment {
    const char* name;
    const char* hostLogs;
    int32_t count;
};

class HostCut : public NetworkCut, public ::testing::WithParamInterface<CutMoment> {};

// The host's network is gone at a moment of the first two turns: both
// joiners count it lost, the one at seat 2 takes over, the other connects to
// it, and both play on as one game to its end.
TEST_P(HostCut, TheJoinersHandOverWhenTheirHostsNetworkIsGone) {
    startMachines();
    waitForLog(0, GetParam().hostLogs, GetParam().count);
    cut(machineAddress(2));
    const double newHost = secondsUntil(1, "Ich werde neuer Server!");
    const double stayed = secondsUntil(2, "Ich bleibe Client!");
    std::printf("from the cut to the hand-over: %.1f s at the new host, %.1f s at the other joiner\n", newHost,
                stayed);
    ASSERT_FALSE(HasFailure()) << "the host's loss went unnoticed";
    switchOff(pids[0]);
    ASSERT_EQ(finished(pids[1]), 0) << out(1);
    ASSERT_EQ(finished(pids[2]), 0) << out(2);
    EXPECT_LT(std::max(newHost, stayed), kCountedLostWithin);
    oneEndOn({1, 2});
    for (std::size_t machine : {1u, 2u}) {
        EXPECT_EQ(playLog(machine).find("abgelehnt"), std::string::npos) << machine << ":\n" << logEnd(machine);
        EXPECT_EQ(playLog(machine).find("allein spielt"), std::string::npos) << machine << ":\n" << logEnd(machine);
    }
    EXPECT_GT(sameGameAtEachGoAhead({1, 2}), 15);
}

// The second turn's initiative rolled; the go-aheads into the weapon
// declarations, the weapon fire and the end of a turn just sent.
INSTANTIATE_TEST_SUITE_P(Moments, HostCut,
                         ::testing::Values(CutMoment{"turn_start", "W\xfcrfle Initiative", 2},
                                           CutMoment{"weapon_declarations", "und neue Phase (3)", 2},
                                           CutMoment{"weapon_fire", "und neue Phase (30)", 2},
                                           CutMoment{"end_of_turn", "und neue Phase (80)", 1}),
                         [](const ::testing::TestParamInfo<CutMoment>& info) { return std::string(info.param.name); });

// The network of the joiner at seat 3 is gone in the second turn: the host
// counts it lost, and the host and the other joiner play on as one game to
// its end, the computer playing the lost joiner's seat. What the
// cut-off machine does meanwhile is not judged.
TEST_F(NetworkCut, TheOthersPlayOnWhenAJoinersNetworkIsGone) {
    startMachines();
    waitForTheSecondTurn();
    cut(machineAddress(4));
    const double lost = secondsUntil(0, "Client hat disconnected");
    std::printf("from the cut until the host counts the joiner lost: %.1f s\n", lost);
    ASSERT_FALSE(HasFailure()) << "the joiner's loss went unnoticed";
    switchOff(pids[2]);
    ASSERT_EQ(finished(pids[0]), 0) << out(0);
    ASSERT_EQ(finished(pids[1]), 0) << out(1);
    EXPECT_LT(lost, kCountedLostWithin);
    oneEndOn({0, 1});
    EXPECT_EQ(playLog(0).find("allein spielt"), std::string::npos) << logEnd(0);
    EXPECT_EQ(playLog(1).find("disconnected"), std::string::npos) << logEnd(1);
    EXPECT_GT(sameGameAtEachGoAhead({0, 1}), 15);
}

// A break of the host's network that heals: where in the second turn it
// comes, how long it lasts, and whether the joiner at seat 3 stands still
// before it, going on this many seconds into the break (negative: it never
// stands still).
struct HealingBreak {
    const char* name;
    const char* hostLogs;
    int32_t count;
    int32_t seconds;
    int32_t joinerGoesOnAt;
};

class BreakThatHeals : public NetworkCut, public ::testing::WithParamInterface<HealingBreak> {};

// Nobody is counted lost, and the three machines play one game to its end.
TEST_P(BreakThatHeals, ChangesNothing) {
    const HealingBreak& at = GetParam();
    startMachines();
    if (at.joinerGoesOnAt >= 0) quietInTheSecondTurn();
    else waitForLog(0, at.hostLogs, at.count);
    cut(machineAddress(2));
    for (int32_t second = 1; second <= at.seconds; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (second == at.joinerGoesOnAt) joinerGoesOn();
    }
    heal();
    std::printf("healed after %.1f s\n", secondsSince(cutAt));
    if (at.joinerGoesOnAt > at.seconds) joinerGoesOn();
    for (std::size_t machine = 0; machine < 3; ++machine) {
        ASSERT_EQ(finished(pids[machine]), 0) << out(machine);
        EXPECT_EQ(playLog(machine).find("disconnected"), std::string::npos) << machine << ":\n" << logEnd(machine);
        EXPECT_EQ(playLog(machine).find("nichts geh\xf6rt"), std::string::npos) << machine << ":\n" << logEnd(machine);
        EXPECT_EQ(playLog(machine).find("abgelehnt"), std::string::npos) << machine << ":\n" << logEnd(machine);
    }
    oneEndOn({0, 1, 2});
    const int32_t goAheads = comparableGoAheads(folders[0]);
    EXPECT_GE(goAheads, 20);
    EXPECT_EQ(sameGameAtEachGoAhead({0, 1, 2}), goAheads);
}

// Ten seconds as the second turn begins; twenty in busy play, as the host
// has sent its go-ahead into the weapon fire and every machine's messages
// follow; twenty in a quiet game, the waiting joiner going on during the
// break (its messages sent into it three seconds in: their fourth resend
// still falls into the break, the fifth only some thirteen seconds after
// it) or after it.
INSTANTIATE_TEST_SUITE_P(
    Second, BreakThatHeals,
    ::testing::Values(HealingBreak{"ten_seconds_as_the_turn_begins", "W\xfcrfle Initiative", 2, 10, -1},
                      HealingBreak{"twenty_seconds_busy", "und neue Phase (30)", 2, 20, -1},
                      HealingBreak{"twenty_seconds_quiet_a_message_sent_into_it", "", 0, 20, 3},
                      HealingBreak{"twenty_seconds_quiet_throughout", "", 0, 20, 21}),
    [](const ::testing::TestParamInfo<HealingBreak>& info) { return std::string(info.param.name); });

// The host's network is gone for good while the game is quiet; the joiner
// that stood still goes on fifteen seconds into the break and sends what
// it has: every machine counts the others lost within the minute, and the
// joiners play on as one game to its end.
TEST_F(NetworkCut, EveryMachineNoticesABreakInAQuietGameWithinAMinute) {
    startMachines();
    quietInTheSecondTurn();
    cut(machineAddress(2));
    std::this_thread::sleep_for(std::chrono::seconds(15));
    joinerGoesOn();
    const double newHost = secondsUntil(1, "Ich werde neuer Server!");
    const double stayed = secondsUntil(2, "Ich bleibe Client!");
    const double host = secondsUntil(0, "Client hat disconnected");
    std::printf("from the cut to the notice: %.1f s at the new host, %.1f s at the other joiner, %.1f s at the "
                "host\n", newHost, stayed, host);
    ASSERT_FALSE(HasFailure()) << "a machine never noticed";
    switchOff(pids[0]);
    ASSERT_EQ(finished(pids[1]), 0) << out(1);
    ASSERT_EQ(finished(pids[2]), 0) << out(2);
    EXPECT_LT(std::max({newHost, stayed, host}), kCountedLostWithin);
    oneEndOn({1, 2});
    for (std::size_t machine : {1u, 2u})
        EXPECT_EQ(playLog(machine).find("allein spielt"), std::string::npos) << machine << ":\n" << logEnd(machine);
}

}  // namespace
