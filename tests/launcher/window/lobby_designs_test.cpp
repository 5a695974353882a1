// The designs of the units a joiner brings, checked on both machines: a
// design missing from either unit database, or one whose checksum differs,
// ends the machine that finds it with its box and exit code 1, after it has
// told the others that it is leaving. The frames go to a recording socket
// table; the box of a dying machine writes what was sent, so the test can
// compare it whole.

#include <gtest/gtest.h>

#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "unitdesigner/construction.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kDesign = "Wolf WF-1";
constexpr const char* kMissing = "Nirgendwo NW-0";

std::map<int32_t, std::vector<Bytes>> sent;
fs::path boxFile;

// What a machine sent and the box it showed, as one text.
std::string record(const std::string& caption, const std::string& text) {
    std::string shown;
    for (const auto& [connection, frames] : sent) {
        shown += std::to_string(connection) + ":";
        for (const Bytes& frame : frames) {
            shown += " ";
            for (uint8_t byte : frame) shown += std::to_string(byte) + ",";
        }
        shown += "\n";
    }
    return shown + caption + "|" + text + "\n";
}

struct Entry {
    std::string text;
    bool sameChecksum;
};

class LobbyDesigns : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        home = fs::current_path();
        boxFile = home / ("lobby-designs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          ".txt");
        fs::remove(boxFile);
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        ASSERT_TRUE(dirUnitDatabase());
        form = new TForm1();
        wait = new TwaitForNetWorks();
        wait->FormCreate();
        launcherWindows.Form1 = form;
        launcherWindows.waitForNetWorks = wait;
        sent.clear();
        netSockets.write = [](int32_t connection, const uint8_t* bytes, int32_t length) {
            sent[connection].emplace_back(bytes + 4, bytes + length);
            return length;
        };
        // The form installed the real sockets; every recorded connection is open.
        netSockets.isOpen = [](int32_t) { return true; };
        netSockets.joiners = [] { return std::vector<int32_t>{1, 2}; };
        netSockets.hostConnection = [] { return netRole.isClient ? kHostConnectionNumber : -1; };
        netSockets.peerName = [](int32_t connection) {
            return std::string(connection == 1 ? "alpha" : connection == 2 ? "beta" : "host");
        };
        resetNetConnections();
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            std::ofstream(boxFile, std::ios::binary) << record(caption, text);
        });
        seatState = SeatState{};
        netState = NetState{};
        launcherState = LauncherState{};
        const char* names[4] = {"host: Anna", "alpha: Bert", "beta: Cora", "host: Dirk"};
        for (int32_t p = 0; p < 4; ++p) std::snprintf(gameSetupNames.playerNames[p], kPlayerNameSize, "%s", names[p]);
        for (int32_t& counter : netState.syncCounters) counter = kUnitListAwaited;
    }
    void TearDown() override {
        launcherWindows = LauncherWindows{};
        delete wait;
        delete form;
        netSockets = NetSocketCalls{};
        netLobbyCalls = NetLobbyCalls{};
        netRole = NetRoleState{};
        resetNetConnections();
        setMessageBoxHandler(nullptr);
        fs::current_path(home);
        fs::remove(boxFile);
    }
    static std::string box() {
        std::ifstream in(boxFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int32_t checksumOf(const char* design) {
        UnitRecord* unit = newUnitFromDatabase(design);
        EXPECT_NE(unit, nullptr) << design;
        if (!unit) return 0;
        const int32_t checksum = unitChecksum(*unit);
        freeUnitRecord(unit);
        return checksum;
    }
    // The host after its game start, and alpha's unit list for seat 1.
    static void beHost() {
        netRole = NetRoleState{1, 0};
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
        netState.gameStartSent = 1;
        netState.seatConnections[1] = 1;
    }
    static Bytes unitList(const std::vector<Entry>& entries) {
        Bytes list{kLobbyUnitList, 1, uint8_t(entries.size())};
        for (const Entry& entry : entries) {
            const int32_t checksum = checksumOf(kDesign) + (entry.sameChecksum ? 0 : 1);
            for (int32_t shift = 24; shift >= 0; shift -= 8) list.push_back(uint8_t(checksum >> shift));
            appendText(list, entry.text);
        }
        return list;
    }
    static void fromAlpha(const Bytes& payload) {
        const std::vector<uint8_t> frame = encodeFrame(payload);
        netBytesRead(1, frame);
    }
    // Alpha, seated at seat 1 of the host's game.
    static void beJoiner() {
        netRole = NetRoleState{0, 1};
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "alpha");
        seatState.localPlayers[1] = 1;
    }

    fs::path home;
    TForm1* form = nullptr;
    TwaitForNetWorks* wait = nullptr;
};

const std::string kGood = std::string(kDesign) + " (Bert;4/5)";
const std::string kLacking = std::string(kMissing) + " (Bert;4/5)";

TEST_F(LobbyDesigns, TheHostTakesAListOfDesignsItHoldsAlike) {
    beHost();
    fromAlpha(unitList({{kGood, true}, {"*" + kGood, true}}));
    EXPECT_EQ(launcherState.chosenUnitNames[1], (std::vector<std::string>{kGood, "*" + kGood}));
    EXPECT_EQ(netState.syncCounters[1], kUnitListAwaited + 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(box(), "");
}

// The host finds a design it lacks, or another checksum: every joiner is
// told that the host cancelled, and the host ends.
TEST_F(LobbyDesigns, AHostLackingADesignOrHoldingAnotherEndsAndTellsEveryJoiner) {
    const struct {
        const char* name;
        std::vector<Entry> entries;
        std::string refused;
    } cases[] = {
        {"a design the host lacks", {{kGood, true}, {kLacking, true}}, kLacking},
        {"another checksum", {{kGood, false}}, kGood},
        {"another checksum after a good one", {{kGood, true}, {"*" + kGood, false}}, "*" + kGood},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        beHost();
        const Bytes list = unitList(c.entries);
        fs::remove(boxFile);
        EXPECT_EXIT(fromAlpha(list), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(box(), "1: 5,\n2: 5,\nGorvantide 3D|Einheit fehlt oder weicht ab: " + c.refused + "\n");
    }
}

TEST_F(LobbyDesigns, AJoinerSendsTheChecksumsOfTheDesignsItHolds) {
    beJoiner();
    launcherState.chosenUnitNames[1] = {kGood};
    form->sendList(1);
    Bytes list{kLobbyUnitList, 1, 1};
    const int32_t checksum = checksumOf(kDesign);
    for (int32_t shift = 24; shift >= 0; shift -= 8) list.push_back(uint8_t(checksum >> shift));
    appendText(list, kGood);
    EXPECT_EQ(sent, (std::map<int32_t, std::vector<Bytes>>{{kHostConnectionNumber, {list}}}));
    EXPECT_TRUE(launcherState.chosenUnitNames[1].empty());
}

// A joiner lacking a design of its own list tells its host that it leaves,
// sends no list, and ends.
TEST_F(LobbyDesigns, AJoinerLackingADesignLeavesTheHostAndEnds) {
    const std::vector<std::vector<std::string>> lists = {{kLacking}, {kGood, "*" + kLacking}};
    for (const std::vector<std::string>& list : lists) {
        SCOPED_TRACE(list.back());
        beJoiner();
        launcherState.chosenUnitNames[1] = list;
        fs::remove(boxFile);
        EXPECT_EXIT(form->sendList(1), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(box(), std::to_string(kHostConnectionNumber) +
                             ": 6,\nGorvantide 3D|Die Einheit Nirgendwo NW-0 fehlt in der eigenen Einheitendatenbank!\n");
    }
}

}  // namespace
