#pragma once
// A game played by a child process, for the whole-game tests and the
// benchmarks, bounded in time: a game that never ends (a scripted player
// caught in a loop, a stall) is killed and fails with its seed instead of
// hanging the run while its log fills the disk.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

// A whole game takes a few seconds in the release build; the sanitizers and
// a loaded two-core machine make that a minute or two. The bound stays below
// the test run's limit for a benchmark program, so that the program itself
// reports the game that passed it.
constexpr std::chrono::seconds kChildGameLimit{300};

struct ChildGameEnd {
    int status = -1;        // the exit code; -1 when a signal or the bound ended it
    bool timedOut = false;  // it passed the bound and was killed
};

// Runs the shell command, which should `exec` the game so that the game is
// the shell's process, in a process group of its own; kills the group when
// it passes the limit. A child also dies with the program that started it,
// so that a test run's own limit leaves no game behind.
inline ChildGameEnd runChildGame(const std::string& command, std::chrono::seconds limit = kChildGameLimit) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ChildGameEnd end;
    if (pid < 0) return end;
    // Set here too, so that the group exists before the child has run.
    ::setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return end;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            end.timedOut = true;
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    return end;
}
