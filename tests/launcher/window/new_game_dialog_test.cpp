// The new-game dialog: how seat kinds mix, when OK may close it, what
// "Info" names, the limit grid and the goal choice with the opponents
// dialog.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

// Tests that drive the new-game dialog through its widgets and the global state it reads and
// writes: seat kinds, map players, the enemy matrix, the limit grid and the names it fills in.
// Each test sets up globals, sets seats and then checks whether OK is enabled and what the Info
// button reports. `said` keeps the last message-box text, which the handler set in SetUp writes.
// The enemies dialog is answered by a replaceable modal runner rather than a real modal loop.
std::string said;

class NewGameDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Texts load relative to the game directory, so the working directory moves there and then
        // back to `home`, where the pictures are later saved.
        home = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        fs::current_path(home);
        seatState = SeatState{};
        // Every player starts as not defined by the map; tests that need map players set their
        // entries to 1.
        for (int32_t p = 0; p < kMaxPlayers; ++p) phaseState.playerOrder[p] = 0;
        // Both dialogs are registered in launcherWindows before either FormCreate runs.
        launcherWindows.waehleGegner = &enemies;
        launcherWindows.newGameDlg = &dialog;
        enemies.FormCreate();
        dialog.FormCreate();
        said.clear();
        // The handler keeps only the message text and drops the caption, so info() can compare
        // against interface texts.
        setMessageBoxHandler([](const std::string&, const std::string& text) { said = text; });
    }
    void TearDown() override {
        // Clearing the runner stops one test's lambda from answering another test's dialog, and
        // resetting launcherWindows drops the pointers to the fixture's own members.
        setModalRunner(nullptr);
        launcherWindows = LauncherWindows{};
    }
    // Every pair of players at war.
    static void everyoneAtWar() {
        // Fills the 4 by 4 matrix with 1 off the diagonal and 0 on it: [0][1] is 1, [2][2] is 0.
        for (int32_t p = 0; p < 4; ++p)
            for (int32_t q = 0; q < 4; ++q) seatState.enemyMatrix[p][q] = p != q;
    }
    // Seats are numbered from 1, so seats({A, B}) sets seat 1 to A and seat 2 to B and leaves
    // seats 3 and 4 unchanged.
    void seats(std::initializer_list<int32_t> kinds) {
        int32_t n = 1;
        for (int32_t kind : kinds) dialog.setSeatKind(n++, kind);
    }
    void choose(int32_t seat, int32_t kind) {
        // Sets the combo box index, then calls the change handler directly with that box, as a
        // user's choice would.
        dialog.ComboBox[seat]->setCurrentIndex(kind);
        dialog.ComboBox1Change(dialog.ComboBox[seat]);
    }
    std::vector<int32_t> kinds() const {
        std::vector<int32_t> all;
        // Returns the kinds of seats 1 to 4 in order.
        for (int32_t n = 1; n <= 4; ++n) all.push_back(dialog.seatKind(n));
        return all;
    }
    std::string info() {
        // `said` is not cleared first, so if the click shows no message, the previous text comes
        // back.
        dialog.Button8->click();
        return said;
    }

    fs::path home;
    TwaehleGegner enemies;
    TnewGameDlg dialog;
};

TEST_F(NewGameDialog, AbsentPlayersTheMapDefinesArePlayedByTheComputer) {
    // The map defines players 1 and 2 and makes them enemies of each other.
    phaseState.playerOrder[0] = phaseState.playerOrder[1] = 1;
    seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
    seats({kSeatAbsent, kSeatAbsent, kSeatAbsent, kSeatAbsent});
    dialog.updatePlayers(false);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{kSeatComputer, kSeatComputer, kSeatAbsent, kSeatAbsent}));
    // Map players need no limits; their enemies decide.
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    // With this entry cleared, player 2 has no enemy, and Info names seat 2 with text 521.
    seatState.enemyMatrix[1][0] = 0;
    dialog.updatePlayers(false);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), std::string(interfaceTextOf(3)) + " 2 " + interfaceTextOf(521));
}

// A game is either a network game or an e-mail game, and a network
// player holds one seat only.
TEST_F(NewGameDialog, SeatKindsMixAsTheGameAllows) {
    everyoneAtWar();
    seats({kSeatLocal, kSeatLocal, kSeatLocal, kSeatAbsent});
    // The address typed in Edit2 is taken when a seat button is clicked. Making seat 2 an e-mail
    // seat drops the local seats to absent.
    dialog.Edit2->setText(QStringLiteral("hans@example.org"));
    dialog.SeatButton[2]->click();
    EXPECT_EQ(kinds(), (std::vector<int32_t>{kSeatAbsent, kSeatEmail, kSeatAbsent, kSeatAbsent}));
    EXPECT_EQ(dialog.seatText(2), std::string(interfaceTextOf(514)) + ": hans@example.org");

    choose(3, kSeatNetwork);
    EXPECT_EQ(dialog.seatKind(2), kSeatAbsent) << "network first drops the e-mail seat";

    // Each list entry starts with a two-character mark. In the later test, an entry marked O is
    // not ready and one marked X is ready. seatText shows the entry without that mark.
    dialog.ListBox1->addItem(QStringLiteral("O rechner: Hans"));
    dialog.ListBox1->addItem(QStringLiteral("X rechner: Grete"));
    dialog.ListBox1->setCurrentRow(0);
    dialog.SeatButton[1]->click();
    EXPECT_EQ(dialog.seatText(1), "rechner: Hans");
    // Seat numbers start at 1 while playerNames starts at 0.
    EXPECT_STREQ(gameSetupNames.playerNames[0], "rechner: Hans") << "seat 1 names player 0";
    dialog.ListBox1->setCurrentRow(0);
    // Placing the same list entry on seat 4 takes it off seat 1.
    dialog.SeatButton[4]->click();
    EXPECT_EQ(dialog.seatKind(1), kSeatAbsent) << "Hans moved to seat 4";
    EXPECT_EQ(dialog.seatKind(4), kSeatNetwork);
}

// In an e-mail game seat 1 is the player at this machine: the mails go out
// under its address, so it needs one, and no other seat is played here.
TEST_F(NewGameDialog, AnEmailGameWantsSeatOneByMailToo) {
    everyoneAtWar();
    // The map defines players 1 to 3, so the local seats among them stay computer players once the
    // game becomes an e-mail game.
    phaseState.playerOrder[0] = phaseState.playerOrder[1] = phaseState.playerOrder[2] = 1;
    seats({kSeatLocal, kSeatLocal, kSeatLocal, kSeatAbsent});
    dialog.updatePlayers(false);
    // 523 and 524 frame the number of the seat that lacks what it needs, and 531 is the message
    // shown when OK may close the dialog.
    const std::string missing = interfaceTextOf(523), fine = interfaceTextOf(531);
    auto lacking = [&](int32_t seat) { return missing + " " + std::to_string(seat) + " " + interfaceTextOf(524); };
    dialog.Edit2->setText(QStringLiteral("grete@example.org"));
    dialog.SeatButton[2]->click();
    EXPECT_EQ(kinds(), (std::vector<int32_t>{kSeatComputer, kSeatEmail, kSeatComputer, kSeatAbsent}));
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), lacking(1));
    choose(1, kSeatLocal);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), lacking(1)) << "back to local, seat 1 still has no address";

    // Clicking seat 1 with an address in Edit2 makes seat 1 an e-mail seat with that address, and
    // OK becomes enabled.
    dialog.Edit2->setText(QStringLiteral("hans@example.org"));
    dialog.SeatButton[1]->click();
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), fine);
    // A second local seat is not allowed in an e-mail game, so seat 3 is reported.
    choose(3, kSeatLocal);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), lacking(3));
    choose(3, kSeatComputer);
    EXPECT_EQ(info(), fine);
}

TEST_F(NewGameDialog, OkWaitsForEveryJoinerAndEveryLimit) {
    everyoneAtWar();
    seats({kSeatLocal, kSeatLocal, kSeatAbsent, kSeatAbsent});
    for (int32_t c = 1; c <= 4; ++c)
        for (int32_t r = 1; r <= 3; ++r) dialog.setCell(r, c, "");
    dialog.updatePlayers(false);
    EXPECT_TRUE(dialog.OKBtn->isEnabled()) << "an empty cell is no limit";
    struct Case {
        int32_t row;
        const char* value;
        bool ok;
        int32_t first, second;  // the message's texts
    };
    // Row 1 accepts 140 and rejects 139. Rows 2 and 3 reject 0, and row 2 accepts -1. Rows 2 and 3
    // share closing text 529.
    for (const Case& c : {Case{1, "139", false, 526, 527}, Case{1, "140", true, 531, 0},
                          Case{2, "0", false, 528, 529}, Case{3, "0", false, 530, 529}, Case{2, "-1", true, 531, 0}}) {
        // Column 2 is reset to accepted values before each case, so only one cell differs from the
        // accepted state.
        dialog.setCell(1, 2, "200");
        dialog.setCell(2, 2, "5");
        dialog.setCell(3, 2, "100");
        // No updatePlayers call follows, so the OK state comes from the dialog reacting to the
        // edited cell.
        dialog.StringGrid1->item(c.row, 2)->setText(QString::fromLatin1(c.value));
        EXPECT_EQ(dialog.OKBtn->isEnabled(), c.ok) << c.row << " " << c.value;
        const std::string expected = c.second
                                         ? std::string(interfaceTextOf(c.first)) + " 2 " + interfaceTextOf(c.second)
                                         : std::string(interfaceTextOf(c.first));
        EXPECT_EQ(info(), expected) << c.row << " " << c.value;
    }
    // The 14-character entry is cut to its first 10 characters.
    dialog.StringGrid1->item(3, 1)->setText(QStringLiteral("12345678901234"));
    EXPECT_EQ(dialog.StringGrid1->item(3, 1)->text(), QStringLiteral("1234567890")) << "ten characters a cell";

    // A network seat waits for its joiner to be ready, and for its line.
    dialog.ListBox1->addItem(QStringLiteral("O rechner: Hans"));
    dialog.ListBox1->setCurrentRow(0);
    dialog.SeatButton[2]->click();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(info(), std::string(interfaceTextOf(3)) + " 2 " + interfaceTextOf(519));
    dialog.ListBox1->item(0)->setText(QStringLiteral("X rechner: Hans"));
    // The list entry now marked X counts as ready only after updatePlayers(true).
    dialog.updatePlayers(true);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    // With the entry gone, seat 2's joiner is missing and Info reports text 520.
    delete dialog.ListBox1->takeItem(0);
    dialog.updatePlayers(true);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "a joiner that left is not ready";
    EXPECT_EQ(info(), std::string(interfaceTextOf(3)) + " 2 " + interfaceTextOf(520));
}

TEST_F(NewGameDialog, DestroyingAllEnemiesAsksWhoFightsWhom) {
    // Only players 1 and 2 are at war, so seat 3 starts with no enemy.
    seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
    seats({kSeatLocal, kSeatLocal, kSeatLocal, kSeatAbsent});
    // Cancelled: back to the map's goals, the matrix untouched.
    setModalRunner([](QWidget&) { return 2; });
    dialog.RadioGroup5->setItemIndex(1);
    EXPECT_EQ(dialog.RadioGroup5->itemIndex(), 0);
    EXPECT_EQ(seatState.enemyMatrix[2][0], 0);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "player 3 has no enemy";
    // Players 1 and 3 at war, 1 and 2 no longer.
    setModalRunner([](QWidget& shown) {
        auto& matrix = static_cast<TwaehleGegner&>(shown);
        EXPECT_TRUE(matrix.box[1][0]->isChecked());
        matrix.box[1][0]->setChecked(false);
        matrix.box[2][0]->setChecked(true);
        matrix.box[2][1]->setChecked(true);
        return 1;
    });
    dialog.RadioGroup5->setItemIndex(1);
    EXPECT_EQ(dialog.RadioGroup5->itemIndex(), 1);
    EXPECT_EQ(seatState.enemyMatrix[0][1] + seatState.enemyMatrix[1][0], 0);
    EXPECT_EQ(seatState.enemyMatrix[0][2] + seatState.enemyMatrix[2][0], 2);
    EXPECT_EQ(seatState.enemyMatrix[1][2] + seatState.enemyMatrix[2][1], 2);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
}

// Pictures of the dialog in both languages beside the test binary.
TEST_F(NewGameDialog, IsPicturedInBothLanguages) {
    everyoneAtWar();
    dialog.Label7->setText(QStringLiteral("Name: Duell im Tal"));
    seats({kSeatLocal, kSeatComputer, kSeatAbsent, kSeatAbsent});
    dialog.ListBox1->addItem(QStringLiteral("X rechner: Hans"));
    dialog.updatePlayers(false);
    // The German picture is saved beside the test binary before the texts switch.
    dialog.grab().save(QString::fromStdString((home / "new_game_de.png").string()));
    fs::current_path(GORV_GAME_DIR);
    ASSERT_TRUE(loadTexts(languageEnglish));
    fs::current_path(home);
    // Language() relabels the dialog from the newly loaded English texts. The Cancel button is
    // compared with text 33 as Latin-1 bytes.
    dialog.Language();
    dialog.grab().save(QString::fromStdString((home / "new_game_en.png").string()));
    EXPECT_EQ(latin1Bytes(dialog.CancelBtn->text()), interfaceTextOf(33));
}

}  // namespace
