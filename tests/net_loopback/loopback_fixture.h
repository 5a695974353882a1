#pragma once
// The loopback tests' fixture: each machine of a network game a process of
// its own (this test program, run as LoopbackMachine.Run) in a copy of the
// game folder, what it wrote, and whether the machines played one game.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/game_modes.h"
#include "tests/game_run/game_folder.h"

namespace fs = std::filesystem;

extern char** environ;

constexpr int kDialogTimeout = 120000;   // ms a lobby step may take
constexpr int kMachineLimit = 600000;    // ms a machine of a test may play
constexpr int kMailPort = 60426;
// A duel's machines stop at this turn's first go-ahead at the latest.
constexpr int32_t kLastDuelTurn = 25;
// A game played to its end that lasts this long is two units wearing each
// other down: its machines stop at this turn's first go-ahead.
constexpr int32_t kLastTurnOfAnyGame = 80;

// What a machine does, from the test that starts it: its role (host,
// joiner, or mail for an e-mail game's part), its address, and the file a
// host or mail machine starts (a map, or a turn file of its eMail folder);
// the host seats this many joiners from seat 2 on and gives these seats to
// the computer; quitTurn: the turn at whose start this machine's person
// saves and quits through the game menu (0: plays on; a negative turn: he
// closes the game's window as it begins).
struct MachineSetup {
    std::string role;
    std::string address;
    std::string map = "-";
    int32_t joiners = 1;
    std::string computerSeats = "-";
    int32_t quitTurn = 0;
    // An e-mail game's players' addresses, from seat 1 on, comma-separated.
    std::string mail = "-";
    // The turn at whose first go-ahead the machine is switched off, right
    // after saving it (0: plays on): every machine at the same point of the
    // game, none of them seeing another go.
    int32_t stopTurn = 0;
    // A file whose appearance this machine's first report to the host
    // waits for ("-": none).
    std::string reportAfter = "-";
    // The moment at which this machine ends without a goodbye, and the turn
    // from which on it is looked for (end_at_moment.h; "-": never).
    std::string endAt = "-";
    int32_t endTurn = 0;
    int32_t mailPort = kMailPort;   // where an e-mail game's mail server listens
    // A host seats its joiners from the last seat back, the first that came
    // at the highest.
    bool seatsBackwards = false;
    // The name a joiner's person claims ("-": the one the dialog offers).
    std::string playerName = "-";
    // A seat (from 1) whose units every machine takes out of the game as it
    // reports the game's start: its player is out from the first turn on,
    // and the machine playing it watches (0: none).
    int32_t goneSeat = 0;
};

// A joiner of the lake battle that plays it to its end.
inline MachineSetup lakeJoinerToTheEnd(const std::string& address) {
    MachineSetup joining{"joiner", address};
    joining.stopTurn = kLastTurnOfAnyGame;
    return joining;
}

// Machine n's address: 127.0.0.n, or 127.0.X.n while GORV_LOOPBACK_NET
// names X, so that runs from two build trees can play side by side.
inline std::string machineAddress(int32_t n) {
    const char* net = std::getenv("GORV_LOOPBACK_NET");
    return std::string("127.0.") + (net ? net : "0") + "." + std::to_string(n);
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved game's contents behind its lead-in; empty when it cannot be read.
inline std::vector<uint8_t> unpackedSave(const fs::path& path) {
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = openPackedFile(path.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    std::vector<uint8_t> bytes;
    if (handle < 0) return bytes;
    for (uint8_t byte = readPackedU8(handle); !packedReadFailed(handle); byte = readPackedU8(handle))
        bytes.push_back(byte);
    releasePackedBuffer(handle);
    return bytes;
}

inline std::string setupText(const MachineSetup& machine) {
    std::ostringstream text;
    text << machine.role << ' ' << machine.address << ' ' << machine.map << ' ' << machine.joiners << ' '
         << machine.computerSeats << ' ' << machine.quitTurn << ' ' << machine.mail << ' ' << machine.stopTurn << ' '
         << machine.reportAfter << ' ' << machine.endAt << ' ' << machine.endTurn << ' ' << machine.mailPort << ' '
         << machine.seatsBackwards << ' ' << machine.playerName << ' ' << machine.goneSeat;
    return text.str();
}
class Loopback : public ::testing::Test {
protected:
    // No machine outlives its test, whatever failed.
    void TearDown() override {
        for (Machine& machine : machines)
            if (!machine.ended) {
                ::kill(machine.pid, SIGKILL);
                ::waitpid(machine.pid, nullptr, 0);
            }
        if (!HasFailure())
            for (const fs::path& folder : folders) fs::remove_all(folder);
    }
    // A machine's process in a new copy of the game folder; its pid. The
    // host listens before anybody knocks; joiners come in order, each once
    // the one before is connected and has claimed its name.
    pid_t startMachine(const MachineSetup& machine) {
        const std::size_t folder = newFolder();
        const pid_t pid = runIn(folder, machine);
        const std::string ready = machine.role == "joiner" ? ": Connected to " : "host listens\n";
        for (int i = 0; i < 6000 && noMachineFailed(); ++i) {
            if (out(folder).find(ready) != std::string::npos) return pid;
            ::usleep(20 * 1000);
        }
        ADD_FAILURE() << "machine " << folder << " never got ready";
        return pid;
    }
    std::size_t newFolder() {
        const fs::path folder = fs::temp_directory_path() / ("gorv-loopback-" + std::to_string(::getpid()) + "-" +
                                                             std::to_string(folders.size()));
        copyGameFolder(GORV_GAME_DIR, folder);
        fs::create_directory(folder / "sync");
        folders.push_back(folder);
        return folders.size() - 1;
    }
    // A machine's process in one of the folders; its pid.
    pid_t runIn(std::size_t index, const MachineSetup& machine) {
        const fs::path& folder = folders[index];
        std::ostringstream command;
        // The shell becomes the machine, so its process id is the machine's.
        // The game window on the X server, Mesa drawing on the program's own
        // thread; its libraries keep what they allocate until exit.
        const char* display = machine.role == "window"
                                  ? "QT_QPA_PLATFORM=xcb LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
                                  : "QT_QPA_PLATFORM=offscreen";
        command << "cd '" << folder.string() << "' && " << display << " GORV_LOOPBACK='" << setupText(machine)
                << "' exec '" << fs::read_symlink("/proc/self/exe").string()
                << "' --gtest_filter=LoopbackMachine.Run > out.txt 2>&1";
        const std::string text = command.str();
        char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(text.c_str()),
                        nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
        machines.push_back({pid, index});
        return pid;
    }
    // The machine is to end itself, or what it does is not judged: its end
    // is not a failure.
    void endsItself(pid_t pid) {
        for (Machine& machine : machines)
            if (machine.pid == pid) machine.switchedOff = true;
    }
    // The machine is switched off by the test.
    void switchOff(pid_t pid) {
        endsItself(pid);
        ::kill(pid, SIGKILL);
    }
    // Notes every machine that has ended. One that failed ends the test's
    // waiting at once: the others are switched off, and false.
    bool noMachineFailed() {
        for (Machine& machine : machines) {
            int status = 0;
            if (machine.ended || ::waitpid(machine.pid, &status, WNOHANG) != machine.pid) continue;
            machine.ended = true;
            machine.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (machine.status == 0 || machine.switchedOff) continue;
            ADD_FAILURE() << "machine " << machine.folder << " failed (" << machine.status << "):\n" << out(machine.folder);
            for (Machine& other : machines)
                if (!other.ended) switchOff(other.pid);
            for (const Machine& other : machines)
                if (other.folder != machine.folder)
                    std::printf("\nmachine %zu said:\n%s\n", other.folder, out(other.folder).c_str());
            for (const Machine& any : machines)
                std::printf("\nthe end of machine %zu's log:\n%s\n", any.folder, logEnd(any.folder).c_str());
            return false;
        }
        return true;
    }
    // The machine's exit status once it has ended (-1 when killed), or -1
    // as soon as another machine failed or it played on for ten minutes
    // (every machine is then switched off, and what each wrote is shown).
    int finished(pid_t pid) {
        for (int i = 0;; ++i) {
            const bool othersFine = noMachineFailed();
            for (const Machine& machine : machines)
                if (machine.pid == pid && machine.ended) return machine.status;
            if (i == kMachineLimit / 20) {
                for (Machine& machine : machines) {
                    ADD_FAILURE() << "machine " << machine.folder << " after ten minutes:\n" << out(machine.folder);
                    if (!machine.ended) switchOff(machine.pid);
                }
            }
            if (!othersFine || i >= kMachineLimit / 20) {
                ::waitpid(pid, nullptr, 0);
                return -1;
            }
            ::usleep(20 * 1000);
        }
    }
    std::string out(std::size_t machine) const { return readText(folders[machine] / "out.txt"); }
    std::string log(std::size_t machine) const { return readText(folders[machine] / "log.txt"); }
    // The log's last lines, where a machine that stalled tells what it waited for.
    std::string logEnd(std::size_t machine) const {
        const std::string all = log(machine);
        std::size_t at = all.size();
        for (int32_t lines = 0; lines < 60 && at != 0 && at != std::string::npos; ++lines) at = all.rfind('\n', at - 1);
        return all.substr(at == std::string::npos ? 0 : at);
    }
    // The machine's game came to its end: a player won, or nobody was left
    // (two units can destroy each other in one phase; which end a game
    // reaches depends on when the others' messages came, the same on every
    // machine).
    bool gameEnded(std::size_t machine) const {
        const std::string winners = outLine(machine, "winners");
        return !winners.empty() &&
               (winners != "winners 0000" || log(machine).find("Spielende ohne Sieger") != std::string::npos);
    }
    // The machine's log of play: up to where it left the game, after which
    // the machines of an ended game go their ways.
    std::string playLog(std::size_t machine) const {
        const std::string all = log(machine);
        return all.substr(0, all.find("leaving Game-Main-Loop"));
    }
    // The machine stopped where nobody had been hurt for many turns, with
    // players left who could still fight.
    bool stoppedQuiet(std::size_t machine) const {
        const std::string order = outLine(machine, "order");
        return !outLine(machine, "quiet").empty() && std::count(order.begin(), order.end(), ' ') >= 2;
    }
    // The machines' games came to one end, or stopped where their players
    // could no longer hurt each other, or at the last turn where two units
    // still wear each other down: the same winners in the same turn on each.
    void oneEndOn(const std::vector<std::size_t>& machines) {
        const std::string lastTurn = "turn " + std::to_string(kLastTurnOfAnyGame);
        for (std::size_t machine : machines) {
            EXPECT_TRUE(gameEnded(machine) || stoppedQuiet(machine) || outLine(machine, "turn") == lastTurn)
                << machine << ":\n" << out(machine);
            EXPECT_EQ(outLine(machine, "winners"), outLine(machines.front(), "winners")) << machine;
            EXPECT_EQ(outLine(machine, "turn"), outLine(machines.front(), "turn")) << machine;
        }
        const std::size_t first = machines.front();
        std::printf("the end: %s, %s\n", outLine(first, "turn").c_str(),
                    (stoppedQuiet(first) ? outLine(first, "quiet") : outLine(first, "winners")).c_str());
    }
    // The duel came to its end, or its machine stopped quiet or at the last turn.
    bool duelOver(std::size_t machine) const {
        return gameEnded(machine) || stoppedQuiet(machine) ||
               outLine(machine, "turn") == "turn " + std::to_string(kLastDuelTurn);
    }
    // Both machines of a duel ended well, at the same end of one game.
    void oneDuelPlayed(pid_t host, pid_t joiner) {
        const int joinerStatus = finished(joiner);
        ASSERT_EQ(finished(host), 0) << out(0);
        ASSERT_EQ(joinerStatus, 0) << out(1);
        std::printf("host: %s, %s; joiner: %s, %s\n", outLine(0, "turn").c_str(), outLine(0, "winners").c_str(),
                    outLine(1, "turn").c_str(), outLine(1, "winners").c_str());
        EXPECT_TRUE(duelOver(0)) << out(0);
        EXPECT_EQ(outLine(0, "winners"), outLine(1, "winners"));
        EXPECT_EQ(outLine(0, "turn"), outLine(1, "turn"));
        // A duel may be won in its second turn, after nine go-aheads.
        EXPECT_GT(sameGameAtEachGoAhead({0, 1}), 3);
    }
    // Waits until the machine's log holds the text `count` times; not
    // beyond a machine's failure.
    void waitForLog(std::size_t machine, const std::string& text, int32_t count) {
        for (int i = 0; i < 6000 && noMachineFailed(); ++i) {
            const std::string all = log(machine);
            int32_t seen = 0;
            for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++seen;
            if (seen >= count) return;
            ::usleep(20 * 1000);
        }
        ADD_FAILURE() << "machine " << machine << " never logged " << text;
    }
    // A line of the machine's output beginning with the word; empty when none.
    std::string outLine(std::size_t machine, const std::string& word) const {
        const std::string text = out(machine);
        const std::size_t at = text.find("\n" + word + " ");
        if (at == std::string::npos) return {};
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }
    // The machines' saves at each go-ahead they all saw are the same game,
    // and so are their damage lists; the number of go-aheads compared. Not
    // compared: the go-ahead into the move replay. Until the replay the
    // machine whose person declared a move holds the path and mode as he
    // planned them, the others as the move's message brought them; the saves
    // after the replay show every machine played the same moves.
    // Go-aheads up to `after` are not compared either.
    int32_t sameGameAtEachGoAhead(const std::vector<std::size_t>& machines, int32_t after = 0) const {
        int32_t compared = 0;
        const std::string intoReplay = "-" + std::to_string(kModeMoveReplay);
        for (const auto& entry : fs::directory_iterator(folders[machines[0]] / "sync")) {
            const fs::path name = entry.path().filename();
            // A save still being written is not one yet; the damage list is
            // saved beside the game.
            if ((name.extension() != ".sav" && name.extension() != ".damage") ||
                name.stem().string().ends_with(intoReplay) || std::atoi(name.string().c_str()) <= after)
                continue;
            const std::vector<uint8_t> first = unpackedSave(entry.path());
            EXPECT_FALSE(first.empty()) << entry.path();
            bool everywhere = true;
            for (std::size_t i = 1; i < machines.size(); ++i) {
                const fs::path other = folders[machines[i]] / "sync" / name;
                if (!fs::exists(other)) {
                    everywhere = false;
                    continue;
                }
                const std::vector<uint8_t> bytes = unpackedSave(other);
                const auto differ = std::mismatch(first.begin(), first.end(), bytes.begin(), bytes.end());
                EXPECT_TRUE(differ.first == first.end() && differ.second == bytes.end())
                    << name << ": machines " << machines[0] << " and " << machines[i] << " differ from byte "
                    << (differ.first - first.begin()) << " of " << first.size() << " and " << bytes.size();
            }
            compared += everywhere && name.extension() == ".sav" ? 1 : 0;
        }
        return compared;
    }
    struct Machine {
        pid_t pid;
        std::size_t folder;
        bool ended = false;
        bool switchedOff = false;
        int status = -1;
    };
    std::vector<fs::path> folders;
    std::vector<Machine> machines;
};
