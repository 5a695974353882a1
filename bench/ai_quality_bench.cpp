// How well the computer plays: seeded duels of the computer against the
// scripted player of the game tests, the seats swapped every other game,
// each game a run of this program of its own without a window, in a copy
// of the game folder. The counters tell the games each side won; the goal
// is that the computer wins more than half. A game whose run ends without
// a result, or does not end within its time, fails the program with its
// seed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/play/play_calls.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "tests/game_run/child_game.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/local_game.h"
#include "tests/game_run/script_player.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kGames = 20;
constexpr int32_t kTurnLimit = 80;

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;

void scriptStep() {
    fakeClock += 35;
    if (phaseState.turnNumber > kTurnLimit) {
        gameMenuCommand(kCommandEndGame);
        return;
    }
    playHeadless(player->next());
}

// One game in this process: the computer on the seat, the script player on
// the other; prints the winners and the last turn.
int playOneGame(uint32_t seed, int32_t computerSeat) {
    static uint32_t startSeed = seed;
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return startSeed; });
    setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), text.c_str());
    });
    installPlayCalls();
    ScriptPlayer script(0);
    player = &script;
    gameLoopUpCalls.scriptStep = scriptStep;
    loadStartData();
    if (!prepareLocalGame("duell.map")) return 1;
    seatState.computerPlayers[computerSeat] = 1;
    runGame();
    const auto& w = goalState.winnerFlags;
    std::printf("winners %d%d%d%d turn %d\n", w[0], w[1], w[2], w[3], phaseState.turnNumber);
    return 0;
}

struct Tally {
    int32_t games = 0;
    int32_t computerWins = 0;
    int32_t scriptWins = 0;
    int32_t undecided = 0;
    int32_t failed = 0;   // runs that ended without a result
};

// All the games, or as many as GORV_QUALITY_GAMES says: the test run plays
// one, to see that a game still runs to its result.
int32_t gameCount() {
    const char* games = std::getenv("GORV_QUALITY_GAMES");
    return games ? std::clamp(std::atoi(games), 1, kGames) : kGames;
}

Tally playGames(const fs::path& program) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-ai-quality-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    Tally tally;
    const int32_t games = gameCount();
    for (int32_t game = 0; game < games; ++game) {
        const int32_t seat = game % 2;
        const uint32_t seed = 1000u + uint32_t(game) * 7919u;
        const fs::path out = folder / "game.out";
        std::ostringstream command;
        command << "cd '" << folder.string() << "' && GORV_QUALITY_GAME='" << seed << ' ' << seat << "' exec '"
                << program.string() << "' > '" << out.string() << "' 2>&1";
        const ChildGameEnd end = runChildGame(command.str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t at = text.find("winners ");
        ++tally.games;
        if (end.status != 0 || at == std::string::npos) {
            ++tally.failed;
            std::printf("game %d (GORV_QUALITY_GAME='%u %d'): %s:\n%s\n", game, seed, seat,
                        end.timedOut ? "did not end in time" : "no result", text.c_str());
            continue;
        }
        const std::string flags = text.substr(at + 8, 4);
        const bool computer = flags[std::size_t(seat)] == '1';
        const bool script = flags[std::size_t(1 - seat)] == '1';
        tally.computerWins += computer;
        tally.scriptWins += script && !computer;
        tally.undecided += !computer && !script;
        std::printf("game %d: computer on seat %d, %s", game, seat, text.substr(at).c_str());
    }
    fs::remove_all(folder);
    return tally;
}

Tally tally;

void BM_ComputerAgainstScriptedPlayer(benchmark::State& state) {
    if (tally.failed) state.SkipWithError("a game ended without a result");
    for (auto _ : state) benchmark::DoNotOptimize(tally.games);
    state.counters["games"] = tally.games;
    state.counters["computer_wins"] = tally.computerWins;
    state.counters["script_wins"] = tally.scriptWins;
    state.counters["undecided"] = tally.undecided;
    state.counters["failed"] = tally.failed;
    state.counters["win_rate"] = tally.games ? double(tally.computerWins) / tally.games : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* game = std::getenv("GORV_QUALITY_GAME")) {
        std::istringstream in(game);
        uint32_t seed = 0;
        int32_t seat = 0;
        in >> seed >> seat;
        return playOneGame(seed, seat);
    }
    tally = playGames(fs::read_symlink("/proc/self/exe"));
    benchmark::RegisterBenchmark("BM_ComputerAgainstScriptedPlayer", BM_ComputerAgainstScriptedPlayer)->Iterations(1);
    const bool failed = bench_ratio::runBenchmarks(argc, argv).failed;
    const double rate = tally.games ? double(tally.computerWins) / tally.games : 0.0;
    std::printf("goal computer win rate %.2f (goal > 0.5)%s\n", rate, rate > 0.5 ? "" : "  MISSED");
    return failed ? 1 : 0;
}
