// The join and wait dialogs of network play through their named controls:
// connecting, claiming names, ready and not ready, leaving, the chat, and a
// picture of each in both languages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

struct Sent {
    std::map<int32_t, std::vector<Bytes>> frames;
    std::vector<int32_t> closed;
    std::vector<std::string> connects;
};
Sent sent;

Bytes payloadOf(const uint8_t* bytes, int32_t length) { return Bytes(bytes + 4, bytes + length); }

class NetworkDialogs : public ::testing::Test {
protected:
    static constexpr int32_t kHost = 7;

    void SetUp() override {
        home = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        seatState = SeatState{};
        netState = NetState{};
        netRole = NetRoleState{};
        sent = Sent{};
        netSockets.write = [](int32_t connection, const uint8_t* bytes, int32_t length) {
            sent.frames[connection].push_back(payloadOf(bytes, length));
            return length;
        };
        netSockets.hostConnection = [] { return netRole.isClient ? kHost : -1; };
        netSockets.joiners = [] { return std::vector<int32_t>{1, 2}; };
        netSockets.close = [](int32_t connection) { sent.closed.push_back(connection); };
        netSockets.connectToHost = [](const char* host) { sent.connects.push_back(host); };
        setMessageBoxHandler([](const std::string&, const std::string&) {});
    }
    void TearDown() override {
        netSockets = NetSocketCalls{};
        netRole = NetRoleState{};
        setMessageBoxHandler(nullptr);
        fs::current_path(home);
    }
    void picture(QWidget& window, const std::string& name) {
        window.grab().save(QString::fromStdString((home / (name + ".png")).string()));
    }
    fs::path home;
};

TEST_F(NetworkDialogs, TheJoinDialogConnectsClaimsNamesAndSaysWhenItIsReady) {
    TeinsteigenDlg dialog;
    dialog.FormCreate();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.Button2->isEnabled());

    // Both host fields empty: nothing happens.
    dialog.Edit4->clear();
    dialog.Button1->click();
    EXPECT_TRUE(sent.connects.empty());
    EXPECT_TRUE(dialog.Button1->isEnabled());
    dialog.Edit5->setText(QStringLiteral("127.0.0.2"));
    dialog.Button1->click();
    EXPECT_EQ(sent.connects, std::vector<std::string>{"127.0.0.2"});
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_TRUE(dialog.Button2->isEnabled());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());

    // Connected: each box change sends the ticked names, cut so that the
    // host's line "name of this machine: name" fits a player's name.
    netRole.isClient = 1;
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "%s", std::string(190, 'h').c_str());
    dialog.Edit[1]->setText(QStringLiteral("Anna"));
    dialog.Edit[2]->setText(QStringLiteral("Bertholdine"));
    dialog.CheckBox[2]->click();
    EXPECT_TRUE(dialog.Edit[2]->isEnabled());
    ASSERT_EQ(sent.frames[kHost].size(), 1u);
    EXPECT_EQ(sent.frames[kHost][0], (Bytes{3, 2, 'A', 'n', 'n', 'a', 0, 'B', 'e', 'r', 't', 'h', 'o', 'l', 0}));
    // Every box unticked: OK goes off although connected.
    dialog.CheckBox[1]->click();
    dialog.CheckBox[2]->click();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(sent.frames[kHost].back(), (Bytes{3, 0}));
    EXPECT_EQ(latin1Bytes(dialog.SeatLabel[2]->text()), interfaceTextOf(517));
    dialog.CheckBox[1]->click();

    // Ready, then not ready: 11, then 12, and the dialog stays open.
    sent.frames.clear();
    dialog.show();
    dialog.OKBtn->click();
    EXPECT_TRUE(dialog.Panel1->isVisible());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    dialog.CancelBtn->click();
    EXPECT_FALSE(dialog.Panel1->isVisible());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(sent.frames[kHost], (std::vector<Bytes>{{11}, {12}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);

    // Chat: the text alone to the host, the line in the dialog's list.
    launcherWindows.einsteigenDlg = &dialog;
    dialog.Edit6->setText(QStringLiteral("hallo"));
    dialog.Edit6KeyPress(13);
    launcherWindows.einsteigenDlg = nullptr;
    EXPECT_EQ(sent.frames[kHost].back(), (Bytes{1, 'h', 'a', 'l', 'l', 'o', 0}));
    EXPECT_EQ(dialog.ListBox1->count(), 1);
    EXPECT_TRUE(dialog.Edit6->text().isEmpty());

    // Cancel while not ready closes the dialog.
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(NetworkDialogs, DisconnectingClearsWhatTheHostHadShown) {
    TeinsteigenDlg dialog;
    dialog.FormCreate();
    dialog.Button1->click();
    EXPECT_EQ(sent.connects, std::vector<std::string>{"localhost"});
    netRole.isClient = 1;
    dialog.Label7->setText(QStringLiteral("Name: Duell im Tal"));
    dialog.SeatLabel[1]->setText(QStringLiteral("Spieler 2"));
    dialog.ListBox2->addItem(QStringLiteral("Spieler 1: host: Anna"));
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 4; ++c) dialog.setCell(r, c, "7");
    dialog.Button2->click();
    EXPECT_EQ(sent.frames[kHost], std::vector<Bytes>{{6}});
    EXPECT_EQ(sent.closed, std::vector<int32_t>{kHost});
    EXPECT_EQ(netRole.isClient, 0);
    EXPECT_EQ(latin1Bytes(dialog.Label7->text()), interfaceTextOf(16));
    EXPECT_EQ(latin1Bytes(dialog.SeatLabel[1]->text()), interfaceTextOf(517));
    EXPECT_EQ(dialog.ListBox2->count(), 0);
    for (int32_t c = 1; c <= 4; ++c) {
        for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(dialog.cell(r, c), "");
        EXPECT_EQ(dialog.cell(4, c), "7");
    }
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());

    // A host that cancelled is not told.
    sent.frames.clear();
    netRole.isClient = 1;
    dialog.disconnecting(true);
    EXPECT_TRUE(sent.frames[kHost].empty());
}

TEST_F(NetworkDialogs, TheWaitDialogMarksThePhaseAndCarriesTheChat) {
    TwaitForNetWorks dialog;
    dialog.FormCreate();
    launcherWindows.waitForNetWorks = &dialog;
    phaseState.GameMode = 0;
    dialog.show();
    EXPECT_EQ(phaseState.GameMode, 1);
    netRole.isServer = 1;
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "host");
    dialog.Edit1->setText(QStringLiteral("los"));
    dialog.Edit1KeyPress(13);
    const Bytes line{1, 'h', 'o', 's', 't', ':', ' ', 'l', 'o', 's', 0};
    EXPECT_EQ(sent.frames[1], std::vector<Bytes>{line});
    EXPECT_EQ(sent.frames[2], std::vector<Bytes>{line});
    netRole = NetRoleState{0, 1};
    dialog.Edit1->setText(QStringLiteral("gleich"));
    dialog.Edit1KeyPress(13);
    EXPECT_EQ(sent.frames[kHost], (std::vector<Bytes>{{1, 'g', 'l', 'e', 'i', 'c', 'h', 0}}));
    EXPECT_EQ(dialog.ListBox2->count(), 2);
    launcherWindows.waitForNetWorks = nullptr;
}

// Both dialogs as a joiner sees them during the lobby, in both languages.
TEST_F(NetworkDialogs, PicturesInBothLanguages) {
    for (const auto& [language, suffix] : {std::pair{languageGerman, "de"}, {languageEnglish, "en"}}) {
        ASSERT_TRUE(loadTexts(language));
        TeinsteigenDlg join;
        join.FormCreate();
        join.setWindowTitle(latin1(std::string("alpha: ") + interfaceTextOf(68)));
        join.Label7->setText(latin1(std::string(interfaceTextOf(16)) + "Duell im Tal"));
        join.Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": 1, 2"));
        join.Label9->setText(latin1(std::string(interfaceTextOf(18)) + "24 x 16"));
        join.SeatLabel[1]->setText(latin1(std::string(interfaceTextOf(3)) + " 2"));
        join.ListBox2->addItem(latin1(std::string(interfaceTextOf(3)) + " 1: host: Anna"));
        join.ListBox2->addItem(latin1(std::string(interfaceTextOf(3)) + " 2: alpha: Spieler 1"));
        join.ListBox1->addItem(QStringLiteral("host: Willkommen!"));
        for (int32_t c = 1; c <= 2; ++c)
            for (int32_t r = 1; r <= 3; ++r) join.setCell(r, c, r == 3 ? "4" : "8000");
        join.Panel1->show();
        picture(join, std::string("join_") + suffix);

        TwaitForNetWorks wait;
        wait.FormCreate();
        wait.ListBox1->addItem(QStringLiteral("X host: Anna"));
        wait.ListBox1->addItem(QStringLiteral("O alpha: Spieler 1"));
        wait.ListBox2->addItem(QStringLiteral("host: Willkommen!"));
        picture(wait, std::string("wait_") + suffix);
    }
}

}  // namespace
