// The start-units dialog over the game's unit database: battle values with
// skills, entries within the limits, the list's filters and order, other
// ammunition, and unit list files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/ammo_dialog.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "platform/bytes.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/intrusive_list.h"
#include "rules/rules_state.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/show_unit.h"

namespace fs = std::filesystem;

namespace {

class StartUnits : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        ASSERT_TRUE(dirUnitDatabase());
        ASSERT_TRUE(dirTextureDatabase());
        // Designs are read from the database file as they are chosen: the
        // test stays in the game folder and writes nothing there.
        sheet = std::make_unique<TShowUni>();
        sheet->FormCreate();
        ammo = std::make_unique<Tmunitionswahl>();
        ammo->FormCreate();
        dialog = std::make_unique<TchooseStartup>();
        launcherWindows.showUni = sheet.get();
        launcherWindows.munitionswahl = ammo.get();
        launcherWindows.chooseStartup = dialog.get();
        launcherState = LauncherState{};
        for (int32_t p = 0; p < kMaxPlayers; ++p) phaseState.playerOrder[p] = 0;
        PlayerSetup& limits = gameFileState.playerSetup[0];
        limits.maxBattleValue = 20000;
        limits.maxUnits = 3;
        limits.maxTonnage = 150;
        dialog->FormCreate();
        dialog->choosingPlayer = 0;
        dialog->choosingEra = 3;
        dialog->updateUnits();
    }
    void TearDown() override {
        setModalRunner(nullptr);
        setFileDialogHandler(nullptr);
        launcherWindows = LauncherWindows{};
        clearList(unitState.unitLists[0], freeUnitRecord);
        dialog.reset();
        ammo.reset();
        sheet.reset();
        fs::current_path(home);
    }
    std::vector<std::string> available() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < dialog->ListBox1->count(); ++i)
            names.push_back(latin1Bytes(dialog->ListBox1->item(i)->text()));
        return names;
    }
    std::string entry(int32_t row) const { return latin1Bytes(dialog->ListBox2->item(row)->text()); }
    void choose(const char* design, const char* pilot, int32_t piloting, int32_t gunnery) {
        const QList<QListWidgetItem*> found =
            dialog->ListBox1->findItems(QString::fromLatin1(design), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << design;
        dialog->ListBox1->setCurrentItem(found.front());
        dialog->ListBox1Click();
        dialog->Edit2->setText(QString::fromLatin1(pilot));
        dialog->Edit3->setText(QString::number(piloting));
        dialog->Edit4->setText(QString::number(gunnery));
        dialog->Edit3Change();
        dialog->Button2->click();
    }
    void select(int32_t row) {
        dialog->ListBox2->setCurrentRow(row);
        dialog->ListBox2Click();
    }
    static int32_t designValue(const char* name) {
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabase(name), freeUnitRecord);
        return unit ? getKW(*unit) : -1;
    }

    fs::path home;
    std::unique_ptr<TShowUni> sheet;
    std::unique_ptr<Tmunitionswahl> ammo;
    std::unique_ptr<TchooseStartup> dialog;
};

TEST_F(StartUnits, EntriesCountAgainstTheLimits) {
    choose("Wolf WF-2", "Kurt (der Lange)", 4, 3);
    EXPECT_EQ(entry(0), "Wolf WF-2 (Kurt [der Lange);4/3)") << "a \"(\" would split the entry";
    EXPECT_EQ(launcherState.chosenUnitIds[0][0], -1);
    const int32_t wolf = battleValueWithSkills(designValue("Wolf WF-2"), 4, 3);
    EXPECT_EQ(dialog->chosenBattleValue, wolf);
    EXPECT_EQ(dialog->chosenCount, 1);
    EXPECT_TRUE(dialog->Button1->isEnabled());
    EXPECT_EQ(latin1Bytes(dialog->Label2->text()), std::string(interfaceTextOf(1)) + ": 1 / 3");

    // Listed are only designs that still fit the tonnage and battle value.
    for (const std::string& name : available()) {
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabase(name.c_str()), freeUnitRecord);
        ASSERT_TRUE(unit) << name;
        EXPECT_LE(unit->tonnage + dialog->chosenTonnage, 150) << name;
    }
    // Past a limit the choice is made all the same, but Start is off.
    dialog->CheckBox1->setChecked(true);
    choose("Wolf WF-2", "B", 5, 4);
    choose("Wolf WF-2", "C", 5, 4);
    choose("Wolf WF-2", "D", 5, 4);
    EXPECT_EQ(dialog->chosenCount, 4);
    EXPECT_FALSE(dialog->Button1->isEnabled());
    EXPECT_EQ(dialog->Label2->palette().color(QPalette::Window), QColor(255, 0, 0));

    // Changing the skills of an entry moves the total by the difference.
    select(1);
    const int32_t before = dialog->chosenBattleValue;
    dialog->Edit3->setText(QStringLiteral("3"));
    dialog->Edit4->setText(QStringLiteral("2"));
    dialog->Button5->click();
    EXPECT_EQ(entry(1), "Wolf WF-2 (B;3/2)");
    EXPECT_EQ(dialog->chosenBattleValue,
              before - designValue("Wolf WF-2") + battleValueWithSkills(designValue("Wolf WF-2"), 3, 2));

    // Removing entries: back within the limits; a player the map does not
    // define may not start with none.
    for (int32_t i = 0; i < 4; ++i) {
        select(0);
        dialog->Button3->click();
    }
    EXPECT_EQ(dialog->ListBox2->count(), 0);
    EXPECT_EQ(dialog->chosenCount, 0);
    EXPECT_EQ(dialog->chosenBattleValue, 0);
    EXPECT_FALSE(dialog->Button1->isEnabled());
}

TEST_F(StartUnits, SortingByTonnageKeepsEqualTonnagesInNameOrder) {
    dialog->CheckBox1->setChecked(true);
    const std::vector<std::string> byName = available();
    ASSERT_GT(byName.size(), 5u);
    dialog->RadioGroup1->setItemIndex(2);
    const std::vector<std::string> byTonnage = available();
    ASSERT_EQ(byTonnage.size(), byName.size());
    auto tonnage = [](const std::string& name) {
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabase(name.c_str()), freeUnitRecord);
        return unit ? unit->tonnage : -1;
    };
    auto namePlace = [&](const std::string& name) {
        return std::find(byName.begin(), byName.end(), name) - byName.begin();
    };
    for (std::size_t i = 1; i < byTonnage.size(); ++i) {
        const int32_t a = tonnage(byTonnage[i - 1]), b = tonnage(byTonnage[i]);
        EXPECT_LE(a, b) << byTonnage[i - 1] << " " << byTonnage[i];
        if (a == b) EXPECT_LT(namePlace(byTonnage[i - 1]), namePlace(byTonnage[i]));
    }
    // Only Clan designs and those of the successor states in the era of
    // the Inner Sphere: era 1 hides Clan designs.
    dialog->choosingEra = 1;
    dialog->updateUnits();
    for (const std::string& name : available()) {
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabase(name.c_str()), freeUnitRecord);
        EXPECT_LE(unit->techBase, 1) << name;
    }
}

// Other ammunition makes an edited copy of the entry; a reinforcement
// keeps its mark in front.
TEST_F(StartUnits, OtherAmmunitionMakesAnEditedCopy) {
    dialog->CheckBox1->setChecked(true);
    // A design whose weapons have a second kind of ammunition.
    std::string design;
    for (int32_t i = 0; i < unitDirectory.count && design.empty(); ++i) {
        const bool offered = unitDirectory.rows[i].kind <= kUnitVtol;
        if (offered && ammo->loadAmmoFromUnit(unitDirectory.names[i])) design = unitDirectory.names[i];
    }
    ASSERT_FALSE(design.empty());
    choose(design.c_str(), "Ada", 5, 4);
    select(0);
    dialog->Button9->click();
    EXPECT_EQ(entry(0), "*" + design + " (Ada;5/4)");
    EXPECT_TRUE(dialog->Button6->isEnabled());
    setModalRunner([](QWidget& shown) {
        auto& dialogShown = static_cast<Tmunitionswahl&>(shown);
        dialogShown.StringGrid1->selectRow(1);
        dialogShown.ListBox1->setCurrentRow(1);
        dialogShown.ListBox1Click();
        return 1;
    });
    dialog->Button6->click();
    EXPECT_EQ(entry(0), "*mod. " + design + " (Ada;5/4)");
    const int32_t id = launcherState.chosenUnitIds[0][0];
    EXPECT_GE(id, 2);
    ASSERT_NE(unitState.unitLists[0], nullptr);
    EXPECT_EQ(unitState.unitLists[0]->unitId, id);
    EXPECT_EQ(unitState.unitLists[0]->owner, 0);
    // Again: the old copy gives way to the new one.
    dialog->Button6->click();
    EXPECT_EQ(listLength(unitState.unitLists[0]), 1u);
}

// Every record of a list becomes an entry of its own; a second load gives
// new ids; a cut list keeps the records before the cut.
TEST_F(StartUnits, UnitListsAddTheirRecordsAsEditedEntries) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-unit-lists-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    UnitRecord* first = newUnitFromDatabase("Wolf WF-2");
    UnitRecord* second = newUnitFromDatabase("Keiler KL-3");
    ASSERT_TRUE(first && second);
    std::snprintf(first->pilotName, sizeof first->pilotName, "Otto (alt)");
    first->pilotingSkill = 12;
    first->gunnerySkill = 3;
    first->owner = second->owner = 0;
    goalState.winnerFlags[0] = 1;
    unitState.unitLists[0] = nullptr;
    pushFront(unitState.unitLists[0], second);
    pushFront(unitState.unitLists[0], first);
    const std::string list = (folder / "sieger.unl").string();
    ASSERT_TRUE(exportSurvivors(list.c_str()));
    clearList(unitState.unitLists[0], freeUnitRecord);
    goalState.winnerFlags[0] = 0;

    setFileDialogHandler([list](const FileDialogRequest&, std::string& chosen) {
        chosen = list;
        return true;
    });
    dialog->Button7->click();
    dialog->Button7->click();
    ASSERT_EQ(dialog->ListBox2->count(), 4);
    EXPECT_EQ(entry(0), "mod. Wolf WF-2 (Otto [alt);7/3)") << "written as a choice is";
    std::vector<int32_t> ids(launcherState.chosenUnitIds[0], launcherState.chosenUnitIds[0] + 4);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "distinct ids";
    EXPECT_EQ(listLength(unitState.unitLists[0]), 4u);
    EXPECT_EQ(dialog->chosenCount, 4);

    // A list of Keiler records (a tonnage of 0: the design's) under the
    // count given, chosen in the file dialog.
    auto chooseList = [&folder](const char* name, uint32_t count, std::initializer_list<int32_t> tonnages) {
        const PackedFileParams& params = kUnitListParams;
        const int32_t handle = createPackedBuffer(params.bufferSize, params.fixedLeadIn, params.randomLeadIn,
                                                  params.marker, params.skipCount);
        writePackedU32(handle, count);
        for (int32_t tons : tonnages) {
            std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabase("Keiler KL-3"), freeUnitRecord);
            if (tons != 0) unit->tonnage = tons;
            ByteWriter record;
            writeUnitRecord(record, *unit);
            writePackedBlock(handle, record.bytes().data(), record.bytes().size());
        }
        const std::string path = (folder / name).string();
        EXPECT_TRUE(savePackedBuffer(path.c_str(), handle, params.keyIndex));
        setFileDialogHandler([path](const FileDialogRequest&, std::string& chosen) {
            chosen = path;
            return true;
        });
        return path;
    };
    // A list that promises three records and holds two: the two stay.
    chooseList("kurz.unl", 3, {0, 0});
    dialog->Button7->click();
    EXPECT_EQ(dialog->ListBox2->count(), 6);
    EXPECT_EQ(entry(5).rfind("mod. Keiler KL-3 (", 0), 0u) << entry(5);

    // A record with a tonnage no unit has: the list is refused whole and
    // says why; the totals and the entries stay.
    const int32_t tonnage = dialog->chosenTonnage, battleValue = dialog->chosenBattleValue;
    const std::string damaged = chooseList("kaputt.unl", 2, {0, -4000000});
    std::string told;
    auto previous = setMessageBoxHandler([&told](const std::string&, const std::string& text) { told = text; });
    dialog->Button7->click();
    setMessageBoxHandler(previous);
    EXPECT_EQ(told, "UnitList " + damaged + ": unit 2 of the list has a tonnage of -4000000");
    EXPECT_EQ(dialog->ListBox2->count(), 6);
    EXPECT_EQ(dialog->chosenTonnage, tonnage);
    EXPECT_EQ(dialog->chosenBattleValue, battleValue);
    fs::remove_all(folder);
}

TEST_F(StartUnits, IsPicturedInBothLanguages) {
    choose("Wolf WF-2", "Kurt", 4, 3);
    select(0);
    dialog->grab().save(QString::fromStdString((home / "start_units_de.png").string()));
    sheet->grab().save(QString::fromStdString((home / "start_units_sheet.png").string()));
    ASSERT_TRUE(loadTexts(languageEnglish));
    dialog->Language();
    select(0);
    dialog->grab().save(QString::fromStdString((home / "start_units_en.png").string()));
    ASSERT_TRUE(loadTexts(languageGerman));
}

}  // namespace

namespace {

// A player brings at most 99 units: further choices are refused.
TEST_F(StartUnits, NoMoreThanNinetyNineEntries) {
    dialog->CheckBox1->setChecked(true);
    for (int32_t i = 0; i < 101; ++i) choose("Hase HS-1", "P", 5, 4);
    EXPECT_EQ(dialog->ListBox2->count(), 99);
    EXPECT_EQ(dialog->chosenCount, 99);
}

}  // namespace

namespace {

// The record sheet stays on top and belongs to the window it serves, the
// dialog or, in a refit, the editor; it goes with the dialog however the
// dialog is left.
TEST_F(StartUnits, TheSheetStaysOnTopAndBelongsToTheWindowItServes) {
    designerState = DesignerState{};
    TbuildAUnit editor(*sheet);
    editor.FormCreate();
    launcherWindows.buildAUnit = &editor;
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dialog->show();
    choose("Wolf WF-2", "Kurt", 4, 3);
    select(0);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowHandle()->transientParent(), dialog->windowHandle());
    dialog->Button8->click();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowHandle()->transientParent(), editor.windowHandle());
    editor.Button5->click();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowHandle()->transientParent(), dialog->windowHandle());
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
