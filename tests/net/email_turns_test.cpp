// E-mail turn files: which are written when the turn passes, under which
// names, what the queue then holds, and when the game run ends.

#include "gameloop/gameloop_state.h"
#include "platform/messagebox.h"
#include "rules/intrusive_list.h"
#include "rules/rules_calls.h"
#include "tests/net/net_fixture.h"

namespace {

namespace fs = std::filesystem;

class EmailTurns : public NetGame {
protected:
    void SetUp() override {
        NetGame::SetUp();
        folder = fs::temp_directory_path() / ("gorv-email-turns-" + std::to_string(::getpid()));
        fs::create_directories(folder / "eMail");
        previousFolder = fs::current_path();
        fs::current_path(folder);
        seatState.netzMode = -1;
        seatState.emailGame = 1;
        seatState.localPlayers[0] = 1;
        phaseState.playerCount = 3;
        phaseState.turnNumber = 7;
        const char* addresses[3] = {"anna@example.org", "seat3@example.org", "playerone"};
        for (int32_t p = 0; p < 3; ++p)
            std::snprintf(gameSetupNames.playerNames[p], kPlayerNameSize, "%s", addresses[p]);
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\duell.map");
        gameFileState.pendingRecipient = -1;
        gameFileState.turnFilePlayer = -1;
        gameFileState.turnFilesSent = 0;
        interfaceState.gameLoopActive = 1;
        gameRunState.gameRunActive = 1;
        setMessageBoxHandler([](const std::string&, const std::string& text) { boxes.push_back(text); });
        boxes.clear();
        // The map's terrain textures, as the renderer would have them loaded.
        renderCalls.terrainTextureCount = [] { return 4; };
        renderCalls.terrainTextureName = [](int32_t) { return "gras"; };
    }
    void TearDown() override {
        renderCalls.terrainTextureCount = nullptr;
        renderCalls.terrainTextureName = nullptr;
        setMessageBoxHandler(nullptr);
        fs::current_path(previousFolder);
        fs::remove_all(folder);
        NetGame::TearDown();
    }
    std::vector<std::string> queued() const {
        std::vector<std::string> entries;
        for (int32_t i = 0; i < netState.mailQueueCount; ++i)
            entries.push_back(std::string(netState.mailQueue[i].recipient) + " " + netState.mailQueue[i].path);
        return entries;
    }
    bool runEnded() const { return !interfaceState.gameLoopActive && !gameRunState.gameRunActive; }
    static bool written(const std::string& path) {
        std::string name = path;
        std::replace(name.begin(), name.end(), '\\', '/');
        return fs::exists(name);
    }

    // Every person's machine of the order at a resolution plays it from its
    // own file, the first remote person's writing the file it owes the seat
    // `owed` as its run starts, to the game's end at the next turn's
    // initiative, which leaves `left` in the order: the end files queued for
    // each seat over all of them. Addresses, units and the computer's seats
    // are the caller's.
    std::vector<int32_t> endFilesFromEveryMachine(const std::vector<int32_t>& order, int32_t owed,
                                                  const std::vector<int32_t>& left) {
        const auto computer = [](int32_t seat) { return seatState.computerPlayers[seat] != 0; };
        const int32_t owing = *std::find_if(order.begin(), order.end(),
                                            [&](int32_t seat) { return seat != owed && !computer(seat); });
        // The end's files are the new turn's, with no phase word; a second
        // of one address gets "_2".
        const std::string end = "_008_", owedWord = "_007_" + std::string(interfaceTextOf(424)) + ".vzm";
        std::vector<int32_t> endFiles(kMaxPlayers, 0);
        for (int32_t machine : order) {
            if (computer(machine)) continue;
            netState = NetState{};
            fs::remove_all("eMail");
            fs::create_directories("eMail");
            for (int32_t seat = 0; seat < kMaxPlayers; ++seat) seatState.localPlayers[seat] = seat == machine;
            phaseState.playerCount = int32_t(order.size());
            std::copy(order.begin(), order.end(), phaseState.playerOrder);
            phaseState.turnNumber = 7;
            phaseState.GameMode = kModePhysicalFire;
            phaseState.aktPlr = order[0];
            gameFileState.turnFilesSent = 1;
            gameFileState.pendingRecipient = machine == owing ? owed : -1;
            interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
            EMailStuff(kModePhysicalFire);
            EXPECT_FALSE(runEnded()) << machine;
            phaseState.turnNumber = 8;
            phaseState.playerCount = int32_t(left.size());
            std::copy(left.begin(), left.end(), phaseState.playerOrder);
            phaseState.GameMode = kModeGameOver;
            phaseState.aktPlr = -1;
            interfaceState.gameLoopActive = 0;
            EMailStuff(kModeTurnStart);
            for (int32_t i = 0; i < netState.mailQueueCount; ++i) {
                const std::string path = netState.mailQueue[i].path;
                if (path.find(end) != std::string::npos) ++endFiles[netState.mailQueue[i].seat];
            }
            // The owed file still goes: it brings its person to the end.
            const auto owedFile = [&](const MailQueueEntry& entry) {
                return entry.seat == owed && std::string(entry.path).ends_with(owedWord);
            };
            EXPECT_EQ(std::any_of(netState.mailQueue, netState.mailQueue + netState.mailQueueCount, owedFile),
                      machine == owing)
                << machine;
        }
        return endFiles;
    }

    static inline std::vector<std::string> boxes;
    fs::path folder;
    fs::path previousFolder;
};

// Into the weapon fire of three persons: a file for each of the two remote
// seats, the first owing this machine's seat the results; the run ends.
TEST_F(EmailTurns, TheSwitchIntoFireWritesAFileForEveryRemoteSeat) {
    phaseState.GameMode = kModeWeaponFire;
    phaseState.aktPlr = 0;
    EMailStuff(kModeWeaponDeclaration);
    ASSERT_EQ(queued().size(), 2u) << boxes.size();
    const std::string word = interfaceTextOf(417);
    EXPECT_EQ(queued()[0], "seat3@example.org eMail\\seat3_007_" + word + ".vzm");
    EXPECT_EQ(queued()[1], "playerone eMail\\play_007_" + word + ".vzm");
    for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(written(netState.mailQueue[i].path));
    EXPECT_TRUE(runEnded());
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_EQ(gameFileState.turnFilePlayer, -1);
    EXPECT_EQ(gameFileState.turnFilesSent, 1);
}

// The owed file is written from the resolution's state, under the
// recipient's name; this machine plays on with its own Zuffi.
TEST_F(EmailTurns, TheOwedFileIsWrittenAndTheRunGoesOn) {
    phaseState.GameMode = kModeWeaponHits;
    phaseState.aktPlr = 0;
    gameFileState.pendingRecipient = 1;
    seeds.Zuffi = 500;
    EMailStuff(kModeWeaponFire);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0], "seat3@example.org eMail\\seat3_007_" + std::string(interfaceTextOf(418)) + ".vzm");
    EXPECT_EQ(seeds.Zuffi, 500);
    EXPECT_EQ(gameFileState.pendingRecipient, -1);
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_FALSE(runEnded());
}

// A remote player's part: his file, then the run ends; not after the hit
// phase into the physical declarations, nor on one machine.
TEST_F(EmailTurns, ARemotePlayersPartGetsHisFile) {
    phaseState.GameMode = kModeWeaponDeclaration;
    phaseState.aktPlr = 1;
    EMailStuff(kModeReaction);
    EXPECT_EQ(queued(), std::vector<std::string>{"seat3@example.org eMail\\seat3_007_" +
                                                 std::string(interfaceTextOf(421)) + ".vzm"});
    EXPECT_TRUE(runEnded());

    // A second seat of the same address keeps the first seat's file.
    std::snprintf(gameSetupNames.playerNames[2], kPlayerNameSize, "seat3@example.org");
    phaseState.aktPlr = 2;
    interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
    EMailStuff(kModeReaction);
    ASSERT_EQ(queued().size(), 2u);
    EXPECT_EQ(queued()[1], "seat3@example.org eMail\\seat3_007_" + std::string(interfaceTextOf(421)) + "_2.vzm");
    EXPECT_TRUE(written(netState.mailQueue[0].path));
    EXPECT_TRUE(written(netState.mailQueue[1].path));

    netState.mailQueueCount = 0;
    seatState.emailGame = 0;
    interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
    EMailStuff(kModeReaction);
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(runEnded());
}

// A remote player's part after a resolution: while every machine has played
// it from its own file and no person has acted since, his machine has come
// to the same part and goes on from it, so he gets no second file; once a
// person here acted, he gets his file, a new turn's first player too. Each
// case is a run: the parts it passes (the first as the run starts from its
// file), and whether seat 1 then gets a file.
TEST_F(EmailTurns, APartAfterAResolutionIsMailedUnlessEveryMachineCameThere) {
    struct Part {
        int32_t previous, mode, acting;
        bool newTurn = false;
    };
    struct Case {
        const char* what;
        std::vector<Part> parts;
        int32_t phaseWord;   // the interface text of seat 1's file; 0: no file
    };
    seatState.computerPlayers[2] = 1;
    const std::vector<Case> cases = {
        {"the physical declarations right after the weapon fire", {{kModeWeaponFire, kModePhysicalDeclaration, 1}}, 0},
        {"the physical declarations after the hit phase", {{kModeWeaponHits, kModePhysicalDeclaration, 1}}, 0},
        {"the reaction after the move replay", {{kModeMoveReplay, kModeReaction, 1}}, 0},
        {"a new turn right after the physical fire", {{kModeMovement, kModeMovement, 1, true}}, 0},
        {"a new turn after the computer moved first",
         {{kModeMovement, kModeMovement, 2, true}, {kModeMovement, kModeMovement, 1}},
         0},
        {"a new turn after this machine's person declared",
         {{kModePhysicalDeclaration, kModePhysicalDeclaration, 0}, {kModeMovement, kModeMovement, 1, true}},
         419},
        {"the physical declarations after this machine's person's",
         {{kModeWeaponFire, kModePhysicalDeclaration, 0}, {kModePhysicalDeclaration, kModePhysicalDeclaration, 1}},
         422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        netState.mailQueueCount = 0;
        interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
        // As every file of a resolution and every file after one carries it.
        gameFileState.turnFilesSent = 1;
        for (const Part& part : c.parts) {
            phaseState.GameMode = part.mode;
            phaseState.aktPlr = part.acting;
            phaseState.initiativeRolled = part.newTurn ? 1 : 0;
            EMailStuff(part.previous);
        }
        std::vector<std::string> seat1;
        if (c.phaseWord)
            seat1.push_back("seat3@example.org eMail\\seat3_007_" + std::string(interfaceTextOf(c.phaseWord)) + ".vzm");
        EXPECT_EQ(queued(), seat1);
        EXPECT_TRUE(runEnded());
    }
    seatState.computerPlayers[2] = 0;
}

// After the move replay the owed file and the file of the player's next
// part would both carry him on from the replay: only the later one stays,
// on disk and in the queue, whoever acts first. Another seat's file stays.
TEST_F(EmailTurns, APlayersLaterFileOfTheRunReplacesHisEarlierOne) {
    struct Step {
        int32_t previous, mode, acting;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;   // after the owed file of the replay
        std::vector<std::string> queued;
    };
    const std::string replay = interfaceTextOf(416), reaction = interfaceTextOf(420), weapons = interfaceTextOf(421);
    const std::vector<Case> cases = {
        {"anna reacts first", {{kModeMoveReplay, kModeReaction, 0}}, {"anna@example.org eMail\\anna_007_" + reaction + ".vzm"}},
        {"anna after this machine's part",
         {{kModeMoveReplay, kModeReaction, 1}, {kModeReaction, kModeWeaponDeclaration, 0}},
         {"anna@example.org eMail\\anna_007_" + weapons + ".vzm"}},
        {"another seat's part",
         {{kModeMoveReplay, kModeReaction, 2}},
         {"anna@example.org eMail\\anna_007_" + replay + ".vzm", "playerone eMail\\play_007_" + reaction + ".vzm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (MailQueueEntry& entry : netState.mailQueue) entry = MailQueueEntry{};
        netState.mailQueueCount = 0;
        fs::remove_all("eMail");
        fs::create_directories("eMail");
        seatState.localPlayers[0] = 0;
        seatState.localPlayers[1] = 1;
        interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
        phaseState.GameMode = kModeMoveReplay;
        phaseState.aktPlr = 1;
        gameFileState.pendingRecipient = 0;
        EMailStuff(kModeMoveReplay);
        ASSERT_EQ(queued(), std::vector<std::string>{"anna@example.org eMail\\anna_007_" + replay + ".vzm"});
        for (const Step& step : c.steps) {
            phaseState.GameMode = step.mode;
            phaseState.aktPlr = step.acting;
            EMailStuff(step.previous);
        }
        EXPECT_EQ(queued(), c.queued);
        EXPECT_TRUE(runEnded());
        std::vector<std::string> onDisk;
        for (const auto& file : fs::directory_iterator("eMail")) onDisk.push_back("eMail\\" + file.path().filename().string());
        std::sort(onDisk.begin(), onDisk.end());
        std::vector<std::string> paths;
        for (int32_t i = 0; i < netState.mailQueueCount; ++i) paths.push_back(netState.mailQueue[i].path);
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(onDisk, paths);
    }
}

// A computer seat is played by whichever machine runs the game when its
// part comes: no file goes to it, and the files at the switch into fire go
// to the remote person alone, owing this machine's person the results.
TEST_F(EmailTurns, AComputerSeatGetsNoTurnFile) {
    seatState.computerPlayers[1] = 1;
    phaseState.GameMode = kModeWeaponDeclaration;
    phaseState.aktPlr = 1;
    EMailStuff(kModeReaction);
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(runEnded());

    phaseState.GameMode = kModeWeaponFire;
    phaseState.aktPlr = 0;
    EMailStuff(kModeWeaponDeclaration);
    EXPECT_EQ(queued(), std::vector<std::string>{"playerone eMail\\play_007_" + std::string(interfaceTextOf(417)) + ".vzm"});
    EXPECT_TRUE(runEnded());
    seatState.computerPlayers[1] = 0;
}

// Into a resolution that no person at another machine plays: nobody is
// left to get a file (the others are the computer's or out of the game), so
// nothing is written and this machine plays on, as a game on one machine
// would, with its own seed.
TEST_F(EmailTurns, ASwitchIntoAResolutionThatNobodyElsePlaysGoesOn) {
    struct Case {
        const char* what;
        std::vector<int32_t> order;
        int32_t computerSeat;   // -1 none
    };
    const std::vector<Case> cases = {
        {"this machine's person alone in the order", {0}, -1},
        {"this machine's person and the computer", {2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        netState.mailQueueCount = 0;
        interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
        phaseState.playerCount = int32_t(c.order.size());
        std::copy(c.order.begin(), c.order.end(), phaseState.playerOrder);
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat) seatState.computerPlayers[seat] = seat == c.computerSeat;
        phaseState.GameMode = kModeMoveReplay;
        phaseState.aktPlr = c.order[0];
        seeds.Zuffi = 500;
        EMailStuff(kModeMovement);
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(interfaceState.gameLoopActive, 1);
        EXPECT_EQ(gameRunState.gameRunActive, 1);
        EXPECT_EQ(seeds.Zuffi, 500);
        EXPECT_EQ(gameFileState.turnFilesSent, 0);
        EXPECT_EQ(phaseState.aktPlr, c.order[0]);
    }
    for (uint8_t& computer : seatState.computerPlayers) computer = 0;
}

// The game ended at this machine: every person whose machine does not come
// to the same end gets a file of the ended game, under his name with no
// phase word; the run goes on to the end screen. Anna plays here; seat 3
// (dora) had units but is out of the order. While the flag stands every
// machine that had a file of the last resolution played it to this end:
// left are the seat still owed its file and the persons out of the order
// at that resolution, told by the machine that owed a file of it alone (it
// kept that order as it wrote the file). A person is his address: one who
// came to the end at one seat gets none for another.
TEST_F(EmailTurns, TheEndGoesToEveryPersonWhoseMachineDidNotComeToIt) {
    struct Case {
        const char* what;
        int32_t previous;
        bool flag;
        std::vector<int32_t> order;
        int32_t owed;
        int32_t computerSeat;   // -1 none
        int32_t absentSeat;     // a seat without units at the start, -1 none
        std::vector<std::string> recipients;
        bool wroteTheOwedFile = false;
        const char* doraAddress = "dora@example.org";
    };
    const std::string seat3 = "seat3@example.org eMail\\seat3_007_.vzm", playerone = "playerone eMail\\play_007_.vzm",
                      dora = "dora@example.org eMail\\dora_007_.vzm";
    const std::vector<Case> cases = {
        {"a person acted here since the last files", kModePhysicalDeclaration, false, {1, 0, 2}, -1, -1, -1,
         {seat3, playerone, dora}},
        {"the computer's seat and a seat nobody plays get none", kModePhysicalDeclaration, false, {1, 0, 2}, -1, 2, 3,
         {seat3}},
        {"anna plays dora's seat too", kModePhysicalDeclaration, false, {1, 0, 2}, -1, -1, -1, {seat3, playerone},
         false, "anna@example.org"},
        {"every machine played the resolution, this one wrote the owed file", kModePhysicalFire, true, {1, 0, 2}, -1,
         -1, -1, {dora}, true},
        {"every machine played the resolution, dora's address seat3's, who played it", kModePhysicalFire, true,
         {1, 0, 2}, -1, -1, -1, {}, true, "seat3@example.org"},
        {"every machine played the resolution, this one first in the order", kModePhysicalFire, true, {0, 1, 2}, -1,
         -1, -1, {}},
        {"every machine played the resolution, another first", kModePhysicalFire, true, {1, 0, 2}, -1, -1, -1, {}},
        {"the seat still owed, not the first", kModePhysicalHits, true, {2, 0, 1}, 1, -1, -1, {seat3, dora}},
        {"the seat still owed, first in the order", kModePhysicalHits, true, {1, 0, 2}, 1, -1, -1, {seat3, dora}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::snprintf(gameSetupNames.playerNames[3], kPlayerNameSize, "%s", c.doraAddress);
        for (MailQueueEntry& entry : netState.mailQueue) entry = MailQueueEntry{};
        netState.mailQueueCount = 0;
        phaseState.playerCount = int32_t(c.order.size());
        std::copy(c.order.begin(), c.order.end(), phaseState.playerOrder);
        // As writing the owed file at the run's start leaves it.
        netState.resolutionSeats = 0;
        for (int32_t seat : c.order) netState.resolutionSeats |= uint8_t(c.wroteTheOwedFile ? 1u << seat : 0u);
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat) {
            seatState.computerPlayers[seat] = seat == c.computerSeat;
            goalState.startUnitCount[seat] = seat == c.absentSeat ? 0 : 1;
        }
        gameFileState.turnFilesSent = c.flag ? 1 : 0;
        gameFileState.pendingRecipient = c.owed;
        // As the game's end leaves it.
        phaseState.GameMode = kModeGameOver;
        phaseState.aktPlr = -1;
        interfaceState.gameLoopActive = 0;
        gameRunState.gameRunActive = 1;
        EMailStuff(c.previous);
        EXPECT_EQ(queued(), c.recipients);
        for (int32_t i = 0; i < netState.mailQueueCount; ++i) EXPECT_TRUE(written(netState.mailQueue[i].path));
        EXPECT_EQ(gameRunState.gameRunActive, 1);
        EXPECT_EQ(phaseState.GameMode, kModeGameOver);
        EXPECT_EQ(phaseState.aktPlr, -1);
        EXPECT_EQ(gameFileState.pendingRecipient, -1);
    }
    for (uint8_t& computer : seatState.computerPlayers) computer = 0;
    gameSetupNames.playerNames[3][0] = '\0';
}

// Everybody left in the order lost his last units in the resolution that
// every machine of the order played from its own file (the machine that
// owes a file writing it as its run starts): each of them comes to the end
// without a winner by itself, and only a person out earlier, whose machine
// never does, gets a file of the ended game, from one machine alone. Each
// machine of the order plays from the resolution to the end; counted are
// the end files for each seat over all of them.
TEST_F(EmailTurns, AnEndWithNobodyLeftIsMailedOnceToEachWhoseMachineDidNotComeToIt) {
    struct Case {
        const char* what;
        std::vector<int32_t> order;   // at the resolution
        int32_t persons;              // seats 0 to persons - 1 have addresses
        int32_t computerSeat;         // -1 none
        int32_t owed;                 // the last seat of the machine that wrote the resolution's files
        std::vector<int32_t> left;    // the order after the new turn's initiative
        std::vector<int32_t> endFiles;   // per seat
    };
    const std::vector<Case> cases = {
        {"three persons", {1, 0, 2}, 3, -1, 2, {}, {0, 0, 0, 0}},
        {"four persons, dora out earlier", {0, 2, 1}, 4, -1, 0, {}, {0, 0, 0, 1}},
        {"dora out earlier, the computer first in the order", {2, 1, 0}, 4, 2, 0, {}, {0, 0, 0, 1}},
        {"dora out earlier, the computer alone left", {1, 2, 0}, 4, 2, 0, {2}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat) {
            seatState.computerPlayers[seat] = seat == c.computerSeat;
            goalState.startUnitCount[seat] = 1;
            const std::string address = seat < c.persons ? "seat" + std::to_string(seat) + "@example.org" : "";
            std::snprintf(gameSetupNames.playerNames[seat], kPlayerNameSize, "%s", address.c_str());
        }
        EXPECT_EQ(endFilesFromEveryMachine(c.order, c.owed, c.left), c.endFiles);
    }
    for (uint8_t& computer : seatState.computerPlayers) computer = 0;
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) seatState.localPlayers[seat] = seat == 0;
    gameSetupNames.playerNames[3][0] = '\0';
}

// Someone wins at the initiative after a resolution that every machine of
// the order played from its own file, where a person whose last units fell
// in it leaves the order: his machine played it to the same end as the
// winner's and gets no file of the ended game. Only a person out earlier
// gets one, once, from one machine alone; a person is his address, and may
// play several seats, one of them played to the end. Counted are the end
// files for each person over every machine of the order.
TEST_F(EmailTurns, AWinAsAPersonLeavesIsMailedOnceToEachWhoseMachineDidNotComeToIt) {
    struct Case {
        const char* what;
        std::vector<std::string> addresses;   // per seat, "" none
        std::vector<int32_t> order;           // at the resolution
        int32_t owed;                         // the last seat of the machine that wrote the resolution's files
        std::vector<int32_t> left;            // the order after the new turn's initiative
        std::map<std::string, int32_t> endFiles;   // per person
    };
    const std::vector<Case> cases = {
        {"bert leaves as anna wins, dora out earlier",
         {"anna", "bert", "carl", "dora"}, {1, 0, 2}, 2, {0, 2}, {{"anna", 0}, {"bert", 0}, {"carl", 0}, {"dora", 1}}},
        {"the owed seat leaves",
         {"anna", "bert", "carl", "dora"}, {0, 2, 1}, 1, {2, 0}, {{"anna", 0}, {"bert", 0}, {"carl", 0}, {"dora", 1}}},
        {"all but the winner leave",
         {"anna", "bert", "carl", ""}, {2, 1, 0}, 0, {1}, {{"anna", 0}, {"bert", 0}, {"carl", 0}}},
        {"bert leaves, out earlier at his second seat",
         {"anna", "bert", "carl", "bert"}, {1, 0, 2}, 2, {0, 2}, {{"anna", 0}, {"bert", 0}, {"carl", 0}}},
        {"carl leaves, both seats of dora out earlier",
         {"anna", "carl", "dora", "dora"}, {0, 1}, 1, {0}, {{"anna", 0}, {"carl", 0}, {"dora", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat) {
            goalState.startUnitCount[seat] = 1;
            const std::string& name = c.addresses[seat];
            const std::string address = name.empty() ? "" : name + "@example.org";
            std::snprintf(gameSetupNames.playerNames[seat], kPlayerNameSize, "%s", address.c_str());
        }
        const std::vector<int32_t> perSeat = endFilesFromEveryMachine(c.order, c.owed, c.left);
        std::map<std::string, int32_t> perPerson;
        for (int32_t seat = 0; seat < kMaxPlayers; ++seat)
            if (!c.addresses[seat].empty()) perPerson[c.addresses[seat]] += perSeat[seat];
        EXPECT_EQ(perPerson, c.endFiles);
    }
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) seatState.localPlayers[seat] = seat == 0;
    gameSetupNames.playerNames[3][0] = '\0';
}

// The end in the game itself: where the goals decide the game at a phase
// end, the end files go out and the run goes on to the end screen; where a
// file of the ended game is opened, the goals name the same winner and
// nothing is played or written.
TEST_F(EmailTurns, TheGamesEndIsMailedAndAFileOfItShowsTheEnd) {
    goalState = GoalState{};
    goalState.goalTable[0][0].kind = kGoalSurvivedTurn;
    goalState.goalTable[0][0].parameters[0] = 0;
    goalState.goalTable[0][0].parameters[1] = phaseState.turnNumber;
    goalState.goalCount[0] = 1;
    for (int32_t seat = 0; seat < 3; ++seat) goalState.startUnitCount[seat] = 1;
    for (int32_t seat = 0; seat < 3; ++seat) phaseState.playerOrder[seat] = seat;
    netCalls.EMailStuff = EMailStuff;
    // This machine's person declared the last physical attack of the turn.
    for (UnitRecord* head : unitState.unitLists)
        for (UnitRecord* unit : listNodes(head)) unit->done = 1;
    phaseState.GameMode = kModePhysicalDeclaration;
    phaseState.aktPlr = 0;
    // Anna won, the game loop ends and the run goes on to the end screen.
    auto expectTheEnd = [] {
        EXPECT_EQ(phaseState.GameMode, kModeGameOver);
        EXPECT_EQ(goalState.winnerFlags[0], 1);
        EXPECT_EQ(interfaceState.gameLoopActive, 0);
        EXPECT_EQ(gameRunState.gameRunActive, 1);
    };
    startUpPlayer();
    expectTheEnd();
    EXPECT_EQ(queued(), (std::vector<std::string>{"seat3@example.org eMail\\seat3_007_.vzm",
                                                  "playerone eMail\\play_007_.vzm"}));

    // The file's recipient: his machine starts up from the ended state.
    netState.mailQueueCount = 0;
    goalState.winnerFlags[0] = 0;
    seatState.localPlayers[0] = 0;
    seatState.localPlayers[1] = 1;
    phaseState.aktPlr = 1;
    interfaceState.gameLoopActive = 1;
    startUpPlayer();
    expectTheEnd();
    EXPECT_TRUE(queued().empty());
    goalState = GoalState{};
}

// A turn file that cannot be written is not mailed: the player is told.
TEST_F(EmailTurns, AFileThatCannotBeWrittenIsNotQueued) {
    fs::remove_all(folder / "eMail");
    phaseState.GameMode = kModeWeaponDeclaration;
    phaseState.aktPlr = 1;
    EMailStuff(kModeReaction);
    EXPECT_TRUE(queued().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("seat3_007_"), std::string::npos);
}

}  // namespace
