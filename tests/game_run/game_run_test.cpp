// Whole games on the duel map without a window: a scripted player plays
// several turns through the game's own input handling, saves, and leaves;
// the save is loaded in a fresh run of the program and played on; and the
// frame rate does not change what happens. Each run is a process of its own
// (a game run happens once per program start) in its own copy of the game
// folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/play/play_calls.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "tests/game_run/child_run.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/local_game.h"
#include "tests/game_run/script_player.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kStepLimit = 400000;

struct ChildRun {
    int32_t frameMs;
    int32_t saveTurn;
    std::string savePath;
    std::string loadPath;   // a saved game, a map of the maps folder, or empty: the duel map
    int32_t computerSeats = 0;   // a mask of players; -1: every seat the map defines
    int32_t seed = 20261212;
    int32_t turnLimit = 0;       // the game fails past this turn; 0: no limit
    // From this turn's movement phase on, the events end the game, as
    // another machine's word does in a network game; 0: never.
    int32_t endedTurn = 0;
};

uint32_t fakeClock = 100000;
int32_t frameMs = 35;
ScriptPlayer* player = nullptr;
std::string savePath;

int32_t envNumber(const char* name, int32_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// From this turn's movement phase on, a child run's events end its game;
// 0: never.
int32_t endedTurn = 0;

void endFromTheEvents() {
    if (phaseState.turnNumber < endedTurn || phaseState.GameMode != kModeMovement || !interfaceState.gameLoopActive)
        return;
    phaseState.GameMode = kModeGameOver;
    interfaceState.gameLoopActive = 0;
}

void scriptStep() {
    fakeClock += uint32_t(frameMs);
    static const int32_t turnLimit = envNumber("GORV_TURN_LIMIT", 0);
    if (endedTurn > 0 && phaseState.GameMode == kModeGameOver) {
        std::fprintf(stderr, "A step of the game after its end.\n");
        std::exit(5);
    }
    if (turnLimit > 0 && phaseState.turnNumber > turnLimit) {
        std::fprintf(stderr, "The game passed turn %d: turn %d, GameMode %d.\n", turnLimit, phaseState.turnNumber,
                     phaseState.GameMode);
        std::exit(4);
    }
    const ScriptInput input = player->next();
    static int32_t shownMode = -1;
    // The acting player as the game's start left it, before the first turn.
    if (phaseState.GameMode == 80 && shownMode != 80) std::fprintf(stderr, "acting at start %d\n", phaseState.aktPlr);
    if (phaseState.GameMode != shownMode || input.kind != ScriptInput::wait) {
        shownMode = phaseState.GameMode;
        std::fprintf(stderr, "mode %d input %d %d %d\n", shownMode, int(input.kind), input.a, input.b);
    }
    playHeadless(input);
    if (player->steps > kStepLimit) {
        std::fprintf(stderr, "The scripted game did not end: turn %d, GameMode %d.\n", phaseState.turnNumber,
                     phaseState.GameMode);
        std::exit(3);
    }
}

ChildRun childRun() {
    const char* text = std::getenv("GORV_SCRIPTED_RUN");
    std::istringstream in(text ? text : "");
    ChildRun run{};
    in >> run.frameMs >> run.saveTurn >> run.savePath;
    if (!(in >> run.loadPath)) run.loadPath.clear();
    return run;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run of the program in a process of its own; its log is kept under name.
// Its exit code, or -1 when it was killed, as when it passed its time.
int runChild(const fs::path& folder, const ChildRun& run, const std::string& name) {
    std::ostringstream command;
    command << "cd '" << folder.string() << "' && GORV_COMPUTER_SEATS=" << run.computerSeats
            << " GORV_START_SEED=" << run.seed << " GORV_TURN_LIMIT=" << run.turnLimit
            << " GORV_ENDED_TURN=" << run.endedTurn << " GORV_SCRIPTED_RUN='"
            << run.frameMs << ' ' << run.saveTurn << ' ' << run.savePath << ' ' << run.loadPath << "' exec '"
            << fs::read_symlink("/proc/self/exe").string()
            << "' --gtest_filter=ScriptedRun.Child > '" << name << ".out' 2>&1";
    return runTestGame(folder, command.str(), name, "seed " + std::to_string(run.seed));
}

// The unpacked payload of a saved game.
std::vector<uint8_t> unpacked(const fs::path& path) {
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = openPackedFile(path.string().c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    if (handle < 0) return {};
    std::vector<uint8_t> bytes(packedRemaining(handle));
    readPackedBlock(handle, bytes.data(), bytes.size());
    releasePackedBuffer(handle);
    return bytes;
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gorv-game-run-" + std::to_string(::getpid()));
        copyGameFolder(GORV_GAME_DIR, folder);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }
    // The log of a run has no error lines and passes its milestones in order.
    void expectCleanLog(const std::string& name, const std::vector<std::string>& milestones) {
        const std::string log = readText(folder / (name + ".log"));
        for (const char* bad : {"Fehler", "PROBLEME", "ERROR"})
            EXPECT_EQ(log.find(bad), std::string::npos) << name << " logs " << bad;
        std::size_t at = 0;
        for (const std::string& line : milestones) {
            const std::size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << name << " lacks, in order: " << line;
            if (found != std::string::npos) at = found;
        }
    }
    fs::path folder;
};

const std::vector<std::string> kRunMilestones = {"------------------- Starting Game -------------------",
                                                 "------------------- doing the Game -------------------",
                                                 "------------------- running Game-Main-Loop -------------------",
                                                 "MainLoop, GameMode == 51",
                                                 "starte Bewegung von Einheit",
                                                 "Einheit soll feuern",
                                                 "------------------- leaving Game-Main-Loop -------------------",
                                                 "freeAll done",
                                                 "Game terminate..."};

}  // namespace

// The body of a child run; skipped unless a parent test started it.
TEST(ScriptedRun, Child) {
    const ChildRun run = childRun();
    if (run.frameMs == 0) GTEST_SKIP() << "run by the game-run tests only";
    frameMs = run.frameMs;
    savePath = run.savePath;
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return uint32_t(envNumber("GORV_START_SEED", 20261212)); });
    setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), text.c_str());
    });
    installPlayCalls();
    gameLoopUpCalls.SaveDialog1 = [](std::string& path) {
        path = savePath;
        return true;
    };
    ScriptPlayer script(run.saveTurn);
    player = &script;
    gameLoopUpCalls.scriptStep = scriptStep;
    endedTurn = envNumber("GORV_ENDED_TURN", 0);
    if (endedTurn > 0) gameWindowCalls.pumpEvents = endFromTheEvents;
    loadStartData();
    const bool map = run.loadPath.size() > 4 && run.loadPath.compare(run.loadPath.size() - 4, 4, ".map") == 0;
    if (run.loadPath.empty() || map) {
        ASSERT_TRUE(prepareLocalGame(map ? run.loadPath.c_str() : "duell.map"));
    } else {
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", run.loadPath.c_str());
        ASSERT_TRUE(loadMapData(gameFileState.currentFileName));
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        seatState.optionFlags[kOptWindowed] = 1;
    }
    // Seats the computer plays: a mask of players, or -1 for every seat.
    const int32_t computerSeats = envNumber("GORV_COMPUTER_SEATS", 0);
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const bool seat = computerSeats == -1 ? seatState.localPlayers[p] != 0 : ((computerSeats >> p) & 1) != 0;
        if (!seat) continue;
        seatState.computerPlayers[p] = 1;
        seatState.localPlayers[p] = 1;
    }
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(script.saved(), run.saveTurn > 0);
    std::printf("turn %d\n", phaseState.turnNumber);
    const auto& winners = goalState.winnerFlags;
    std::printf("winners %d%d%d%d\n", winners[0], winners[1], winners[2], winners[3]);
}

// A child that ends gives its exit code; one that passes its bound is
// killed there.
TEST(ChildGame, AChildEndsByItselfOrIsKilledAtItsBound) {
    struct Case {
        const char* command;
        int status;
        bool timedOut;
    };
    for (const Case& c : {Case{"exit 3", 3, false}, Case{"exec sleep 600", -1, true}}) {
        const ChildGameEnd end = runChildGame(c.command, std::chrono::seconds(1));
        EXPECT_EQ(end.status, c.status) << c.command;
        EXPECT_EQ(end.timedOut, c.timedOut) << c.command;
    }
}

TEST_F(GameRun, ScriptedTurnsSaveAndGoOnInAFreshRunFromTheSave) {
    ASSERT_EQ(runChild(folder, {35, 3, "maps/turn3.sav", ""}, "first"), 0) << readText(folder / "first.out");
    expectCleanLog("first", kRunMilestones);
    ASSERT_TRUE(fs::exists(folder / "maps/turn3.sav"));

    ASSERT_EQ(runChild(folder, {35, 4, "maps/turn4.sav", "maps/turn3.sav"}, "again"), 0)
        << readText(folder / "again.out");
    expectCleanLog("again", {"------------------- doing the Game -------------------", "Einheit soll feuern",
                             "Game terminate..."});
    // The reloaded game starts in its saved turn and reaches the next one.
    const std::string again = readText(folder / "again.out");
    EXPECT_NE(again.find("turn 4"), std::string::npos) << again;
    EXPECT_FALSE(unpacked(folder / "maps/turn4.sav").empty());
}

TEST_F(GameRun, TenAndThirtyFiveMillisecondFramesPlayTheSameGame) {
    ASSERT_EQ(runChild(folder, {10, 3, "maps/fast.sav", ""}, "fast"), 0) << readText(folder / "fast.out");
    ASSERT_EQ(runChild(folder, {35, 3, "maps/slow.sav", ""}, "slow"), 0) << readText(folder / "slow.out");
    const std::vector<uint8_t> fast = unpacked(folder / "maps/fast.sav");
    ASSERT_FALSE(fast.empty());
    EXPECT_EQ(fast, unpacked(folder / "maps/slow.sav"));
}

TEST_F(GameRun, TwoPeopleAtOneMachinePlayTheDuelToItsEndScreen) {
    ASSERT_EQ(runChild(folder, {35, 0, "maps/unused.sav", ""}, "whole"), 0) << readText(folder / "whole.out");
    expectCleanLog("whole", {"------------------- running Game-Main-Loop -------------------",
                             "------------------- leaving Game-Main-Loop -------------------",
                             "------------------- go to Menu -------------------", "Game terminate..."});
    const std::string out = readText(folder / "whole.out");
    // The end screen was shown and clicked away; one of the two won.
    EXPECT_NE(out.find("mode 61"), std::string::npos);
    const std::size_t winners = out.find("winners ");
    ASSERT_NE(winners, std::string::npos);
    const std::string flags = out.substr(winners + 8, 4);
    EXPECT_TRUE(flags == "1000" || flags == "0100") << flags;
}

TEST_F(GameRun, TheDemoMapPlaysItsScriptedSequenceUntilItLeaves) {
    // Its briefing says it is only a demo: no pages, straight into the
    // sequence, which ends the game by itself.
    ASSERT_EQ(runChild(folder, {35, 0, "maps/unused.sav", "demo.map"}, "demo"), 0) << readText(folder / "demo.out");
    expectCleanLog("demo", {"------------------- doing the Game -------------------", "Zeit: ",
                            "------------------- leaving Game-Main-Loop -------------------", "Game terminate..."});
    const std::string out = readText(folder / "demo.out");
    EXPECT_NE(out.find("mode 48"), std::string::npos);
    EXPECT_EQ(out.find("mode 57"), std::string::npos);
}

TEST_F(GameRun, TheLargeMapIsPlayedForTwoTurnsAndSaved) {
    ASSERT_EQ(runChild(folder, {35, 2, "maps/tal2.sav", "flusstal.map"}, "tal"), 0) << readText(folder / "tal.out");
    expectCleanLog("tal",
                   {"------------------- running Game-Main-Loop -------------------", "starte Bewegung von Einheit",
                    "------------------- leaving Game-Main-Loop -------------------", "Game terminate..."});
    EXPECT_FALSE(unpacked(folder / "maps/tal2.sav").empty());
}

TEST_F(GameRun, ClosingTheWindowEndsTheGameAsTheQuitCommandDoes) {
    ASSERT_EQ(runChild(folder, {35, -2, "maps/unused.sav", ""}, "closed"), 0) << readText(folder / "closed.out");
    expectCleanLog("closed", {"------------------- running Game-Main-Loop -------------------",
                              "------------------- leaving Game-Main-Loop -------------------",
                              "------------------- leaving all the Game -------------------", "Game terminate..."});
    // No end screen: the briefing loop is not entered again.
    const std::string log = readText(folder / "closed.log");
    EXPECT_EQ(log.find("go to Menu"), log.rfind("go to Menu"));
    EXPECT_NE(readText(folder / "closed.out").find("turn 2"), std::string::npos);
}

// A game that the events end, as another machine's word ends it in a
// network game, takes no step after: its end screen comes, and the run ends.
TEST_F(GameRun, AGameTheEventsEndTakesNoStepMoreAndShowsItsEndScreen) {
    ChildRun run{35, 0, "maps/unused.sav", ""};
    run.endedTurn = 2;
    ASSERT_EQ(runChild(folder, run, "ended"), 0) << readText(folder / "ended.out");
    const std::string out = readText(folder / "ended.out");
    EXPECT_NE(out.find("mode 61 "), std::string::npos) << out;
    EXPECT_NE(out.find("turn 2"), std::string::npos) << out;
}

// The duel map with an empty unit list.
void writeMapWithoutUnits(const fs::path& folder) {
    const std::string source = (folder / "maps" / "duell.map").string();
    ASSERT_TRUE(loadMapData(source.c_str()));
    const uint32_t units = launcherState.mapSectionOffsets[4];
    const PackedFileParams& p = kSavedGameParams;
    const int32_t from = openPackedFile(source.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    ASSERT_GE(from, 0);
    const PackedBuffer& buffer = packedBufferTable.buffers[from];
    const uint32_t start = packBufferPos(from);
    skipPacked(from, int32_t(units - start));
    ASSERT_TRUE(skipUnitList(from));
    const uint32_t end = packBufferPos(from);
    const int32_t to = createPackedBuffer(int32_t(buffer.size) + 64, p.fixedLeadIn, p.randomLeadIn, p.marker,
                                          p.skipCount);
    writePackedBlock(to, buffer.data + start, units - start);
    writePackedU16(to, 0);
    writePackedBlock(to, buffer.data + end, buffer.size - end);
    ASSERT_TRUE(savePackedBuffer((folder / "maps" / "empty.map").string().c_str(), to, p.keyIndex));
    releasePackedBuffer(from);
}

TEST_F(GameRun, AMapWithoutUnitsStartsWithTheFirstPlayerActing) {
    writeMapWithoutUnits(folder);
    ASSERT_EQ(runChild(folder, {35, -1, "maps/unused.sav", "empty.map"}, "empty"), 0) << readText(folder / "empty.out");
    expectCleanLog("empty", {"------------------- running Game-Main-Loop -------------------", "Game terminate..."});
    EXPECT_NE(readText(folder / "empty.out").find("acting at start 0"), std::string::npos);
}

// Without its text table no button of the program has a label: a missing or
// damaged one ends the program at its start with the reason, exit code 1.
TEST_F(GameRun, AMissingOrDamagedTextTableEndsTheProgramWithTheReason) {
    struct Case {
        const char* what;
        const char* contents;   // nullptr: the file is gone
        const char* reason;
    };
    for (const Case& c : {Case{"missing", nullptr, "cannot open DATA.Texte_g.txt"},
                          Case{"damaged", ":5003\n\"offen\n", "DATA.Texte_g.txt: text line 2 holds no text"}}) {
        fs::remove(folder / "DATA" / "Texte_g.txt");
        if (c.contents) std::ofstream(folder / "DATA" / "Texte_g.txt", std::ios::binary) << c.contents;
        EXPECT_EXIT(
            {
                fs::current_path(folder);
                gameSetupNames.language = languageGerman;
                loadStartData();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), std::string("Error at loading texts!: ") + c.reason)
            << c.what;
    }
}

// ---- Games the computer plays ----

// The winners the child printed, as four digits.
std::string winnersOf(const std::string& out) {
    const std::size_t at = out.find("winners ");
    return at == std::string::npos ? "" : out.substr(at + 8, 4);
}

// Every seat of the map a computer seat: the game ends by the map's goals
// (or, on the demo map, by its own leave) within the stated turns.
struct ComputerMap {
    const char* map;
    int32_t turnLimit;
};

class ComputerGame : public GameRun, public ::testing::WithParamInterface<ComputerMap> {};

TEST_P(ComputerGame, EverySeatAComputerSeatPlaysTheMapToItsEnd) {
    const ComputerMap& c = GetParam();
    ChildRun run{35, 0, "maps/unused.sav", std::string(c.map) + ".map"};
    run.computerSeats = -1;
    run.turnLimit = c.turnLimit;
    ASSERT_EQ(runChild(folder, run, "computer"), 0) << readText(folder / "computer.out");
    const std::string log = readText(folder / "computer.log");
    for (const char* bad : {"PROBLEME", "ERROR"})
        EXPECT_EQ(log.find(bad), std::string::npos) << c.map << " logs " << bad;
    const std::string out = readText(folder / "computer.out");
    const std::string winners = winnersOf(out);
    if (std::string(c.map) == "demo") {
        EXPECT_NE(out.find("mode 48"), std::string::npos) << "the demo plays its sequence";
        return;
    }
    EXPECT_NE(log.find("moveComp done"), std::string::npos);
    EXPECT_NE(log.find("fireComp done"), std::string::npos);
    const bool noSideLeft = log.find("kein Spieler mehr im Spiel") != std::string::npos;
    EXPECT_TRUE(winners.find('1') != std::string::npos || noSideLeft) << c.map << " winners " << winners;
}

INSTANTIATE_TEST_SUITE_P(EveryMap, ComputerGame,
                         ::testing::Values(ComputerMap{"duell", 80}, ComputerMap{"festung", 30},
                                           ComputerMap{"schlacht", 80}, ComputerMap{"demo", 1},
                                           ComputerMap{"flusstal", 80}),
                         [](const ::testing::TestParamInfo<ComputerMap>& info) { return std::string(info.param.map); });

// The computer's choices read neither the clock nor the frames: from one
// seed a game is the same at any frame rate, and another seed plays another.
TEST_F(GameRun, ComputerGamesFromOneSeedAreTheSameAtAnyFrameRate) {
    for (const char* map : {"duell.map", "flusstal.map"}) {
        auto play = [&](int32_t frame, int32_t seed, const std::string& name) {
            ChildRun run{frame, 3, "maps/" + name + ".sav", map};
            run.computerSeats = -1;
            run.seed = seed;
            EXPECT_EQ(runChild(folder, run, name), 0) << readText(folder / (name + ".out"));
            return unpacked(folder / ("maps/" + name + ".sav"));
        };
        const std::vector<uint8_t> fast = play(10, 5, "fast");
        ASSERT_FALSE(fast.empty()) << map;
        EXPECT_EQ(fast, play(35, 5, "slow")) << map;
        EXPECT_NE(fast, play(10, 6, "other")) << map;
    }
}

TEST_F(GameRun, TheComputerPlaysTheDuelAgainstAPersonOnEitherSeat) {
    for (int32_t seat : {0, 1}) {
        const std::string name = "seat" + std::to_string(seat);
        ChildRun run{35, 0, "maps/unused.sav", ""};
        run.computerSeats = 1 << seat;
        run.turnLimit = 80;
        ASSERT_EQ(runChild(folder, run, name), 0) << readText(folder / (name + ".out"));
        const std::string out = readText(folder / (name + ".out"));
        EXPECT_NE(out.find("mode 61"), std::string::npos) << name << ": the end screen";
        const std::string winners = winnersOf(out);
        EXPECT_TRUE(winners == "1000" || winners == "0100") << name << " winners " << winners;
        expectCleanLog(name, {"moveComp done", "fireComp done", "------------------- go to Menu -------------------"});
    }
}

// From this seed the computer's Wolf jumps onto the hex the person's Keiler
// has entered, in turn 41: the Keiler's next move cannot end there, and the
// person leaves it; the game goes on to its end.
TEST_F(GameRun, AMoveThatCannotEndOnASharedHexIsLeftAndTheGameGoesOn) {
    ChildRun run{35, 0, "maps/unused.sav", ""};
    run.computerSeats = 1;
    run.seed = 32676;
    run.turnLimit = 80;
    ASSERT_EQ(runChild(folder, run, "shared"), 0) << readText(folder / "shared.out");
    const std::string winners = winnersOf(readText(folder / "shared.out"));
    EXPECT_TRUE(winners == "1000" || winners == "0100") << winners;
}

// The save keeps the computer seat: a fresh run goes on with the computer
// playing it.
TEST_F(GameRun, ASaveWithAComputerSeatGoesOnWithTheComputerPlaying) {
    ChildRun first{35, 3, "maps/computer3.sav", ""};
    first.computerSeats = 2;
    ASSERT_EQ(runChild(folder, first, "first"), 0) << readText(folder / "first.out");
    ASSERT_EQ(runChild(folder, {35, 4, "maps/computer4.sav", "maps/computer3.sav"}, "again"), 0)
        << readText(folder / "again.out");
    expectCleanLog("again", {"moveComp in", "moveComp done", "Game terminate..."});
    EXPECT_NE(readText(folder / "again.out").find("turn 4"), std::string::npos);
}
