// The unit editor used as a new user would: a new 50 t mech, parts dragged
// from the part list onto the record sheet and moved there, armour set,
// saved, exported, a second design begun and the file imported back, and
// saved again in place of the first.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "tests/datafiles/unit_database_fixture.h"
#include "tests/unitdesigner/window/numbered_texts.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/part_drag_list.h"
#include "unitdesigner/window/show_unit.h"

namespace {

class UnitEditorTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        savedTexts = std::make_unique<TextTables>(textTables);
        numberedTexts();
        previousMessages = setMessageBoxHandler([this](const std::string&, const std::string& text) {
            messages.push_back(text);
        });
        previousFiles = setFileDialogHandler([this](const FileDialogRequest& request, std::string& chosen) {
            requests.push_back(request);
            chosen = (folder_ / "wolf.kue").string();
            return true;
        });
        designerState = DesignerState{};
        sheet = std::make_unique<TShowUni>();
        sheet->FormCreate();
        editor = std::make_unique<TbuildAUnit>(*sheet);
        editor->FormCreate();
    }
    void TearDown() override {
        editor.reset();
        sheet.reset();
        setMessageBoxHandler(previousMessages);
        setFileDialogHandler(previousFiles);
        textTables = *savedTexts;
        WorkingFolderTest::TearDown();
    }

    // The line of the part list that offers the item.
    int partLine(int32_t item) const {
        for (std::size_t i = 0; i < editor->partListIds.size(); ++i)
            if (editor->partListIds[i] == item) return static_cast<int>(i);
        ADD_FAILURE() << "item " << item << " is not offered";
        return 0;
    }

    // Drags a part onto line `line` of a location list, as Qt delivers a
    // drop: enter, move, drop at the list's viewport.
    bool drop(const PartOrigin& origin, int32_t location, int32_t line) {
        QWidget* viewport = sheet->slotLists[location]->viewport();
        const QPointF at(20, line * 14 + 5);
        std::unique_ptr<QMimeData> data(partMimeData(origin));
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        const bool accepted = move.isAccepted();
        QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropped);
        return accepted;
    }

    void newMech(const char* name, int tonnage, int walking) {
        editor->Button4->click();
        editor->Edit2->setText(QString::number(tonnage));
        Q_EMIT editor->Edit2->editingFinished();
        editor->Edit3->setText(QString::number(walking));
        Q_EMIT editor->Edit3->editingFinished();
        editor->Edit4->setText(QString::fromLatin1(name));
        editor->Button9->click();
    }

    std::unique_ptr<TShowUni> sheet;
    std::unique_ptr<TbuildAUnit> editor;
    std::vector<std::string> messages;
    std::vector<FileDialogRequest> requests;

private:
    std::unique_ptr<TextTables> savedTexts;
    MessageBoxHandler previousMessages;
    FileDialogHandler previousFiles;
};

TEST_F(UnitEditorTest, ANewMechIsBuiltSavedExportedAndImportedBack) {
    newMech("Wolf", 50, 5);
    UnitRecord& unit = designerState.editUnit;
    EXPECT_FALSE(editor->EditPanel->isHidden());
    EXPECT_STREQ(unit.typeName, "Wolf");
    EXPECT_STREQ(unit.pilotName, kNewDesignPilotName);
    EXPECT_EQ(unit.tonnage, 50);
    EXPECT_EQ(unit.walkPoints, 5);
    // Default armour of a 50 t mech.
    EXPECT_EQ(unit.armour[kLocRightArm], 12);
    EXPECT_EQ(unit.armour[kLocCentreTorso], 24);
    EXPECT_EQ(unit.armour[kLocCentreTorsoRear], 8);
    EXPECT_EQ(unit.armour[kLocHead], 8);
    // Names are Latin-1 bytes: a character beyond is not taken.
    editor->Edit1->setText(QString::fromUtf8("W\u00f6lf\u0100"));
    EXPECT_STREQ(unit.typeName, "W\xf6lf");
    editor->Edit1->setText(QStringLiteral("Wolf"));

    // Two medium lasers into the right torso, one moved to the left torso;
    // a heat sink past the ten the engine holds takes the slot it is dropped on.
    editor->CheckBox1->setChecked(false);
    editor->CheckBox1Click();
    EXPECT_TRUE(drop({-1, partLine(18), 18}, kLocRightTorso, 0));
    EXPECT_TRUE(drop({-1, partLine(18), 18}, kLocRightTorso, 1));
    EXPECT_EQ(unit.slots[kLocRightTorso][1].item, 18);
    EXPECT_TRUE(drop({kLocRightTorso, 1, 18}, kLocLeftTorso, 2));
    EXPECT_EQ(unit.slots[kLocRightTorso][1].item, 0);
    EXPECT_EQ(unit.slots[kLocLeftTorso][2].item, 18);
    EXPECT_TRUE(drop({-1, partLine(14), 14}, kLocLeftArm, 5));
    EXPECT_EQ(unit.heatSinks, 11);
    EXPECT_EQ(unit.slots[kLocLeftArm][5].item, 14);
    // A three-slot weapon does not fit on line 10 of a twelve-line torso, but
    // on line 9.
    int32_t threeSlots = 0;
    for (int32_t item : editor->partListIds)
        if (threeSlots == 0 && item >= 16 && item <= 88 && getItemSlots(unit, item) == 3) threeSlots = item;
    ASSERT_NE(threeSlots, 0);
    EXPECT_FALSE(drop({-1, partLine(threeSlots), threeSlots}, kLocRightTorso, 10));
    EXPECT_TRUE(drop({-1, partLine(threeSlots), threeSlots}, kLocRightTorso, 9));
    EXPECT_EQ(unit.slots[kLocRightTorso][11].item, threeSlots);

    // Armour of the right arm: the limit is twice its structure.
    sheet->ListBox0Click(kLocRightArm, 8);
    editor->CSpinEdit1->setValue(30);
    EXPECT_EQ(unit.armour[kLocRightArm], 2 * unit.structure[kLocRightArm]);
    editor->CSpinEdit1->setValue(150);
    EXPECT_EQ(unit.armour[kLocRightArm], 0);
    editor->CSpinEdit1->setValue(10);

    // Saved once, with interface text 475.
    editor->Button2->click();
    EXPECT_EQ(messages.back(), "T475");
    ASSERT_EQ(unitDirectory.count, 1);
    EXPECT_EQ(readWholeFile(databasePath()), databaseOf({unit}));

    // Exported: the file holds the working record.
    editor->Button3->click();
    EXPECT_EQ(messages.back(), "T472");
    EXPECT_TRUE(requests.back().save && requests.back().confirmOverwrite);
    UnitRecord exported{};
    ASSERT_TRUE(readUnitExportFile((folder_ / "wolf.kue").string().c_str(), exported));
    EXPECT_EQ(recordBytes(exported), recordBytes(unit));
    sheet->grab().save(QCoreApplication::applicationDirPath() + "/editor_sheet.png");
    editor->grab().save(QCoreApplication::applicationDirPath() + "/editor_window.png");

    // A second design, then the file imported back byte for byte; saving it
    // replaces the stored design instead of adding a second.
    newMech("Luchs", 40, 6);
    editor->Button10->click();
    EXPECT_EQ(recordBytes(designerState.editUnit), recordBytes(exported));
    editor->Button2->click();
    EXPECT_EQ(unitDirectory.count, 1);
}

TEST_F(UnitEditorTest, TonnageAndWalkingPointsAreKeptWithinTheirLimits) {
    struct Case {
        int kind;
        int tonnage;
        int walking;
        int expectedTonnage;
        int expectedWalking;
    };
    const Case cases[] = {
        {kUnitMech, 52, 4, 50, 4},  {kUnitMech, 53, 4, 55, 4}, {kUnitMech, 5, 0, 10, 1},
        {kUnitMech, 120, 5, 100, 4}, {kUnitHover, 50, 1, 50, 5}, {kUnitShip, 300, 2, 155, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.tonnage << " t");
        editor->Button4->click();
        editor->newTyp->button(c.kind)->click();
        editor->Edit2->setText(QString::number(c.tonnage));
        Q_EMIT editor->Edit2->editingFinished();
        editor->Edit3->setText(QString::number(c.walking));
        Q_EMIT editor->Edit3->editingFinished();
        EXPECT_EQ(editor->Edit2->text().toInt(), c.expectedTonnage);
        EXPECT_EQ(editor->Edit3->text().toInt(), c.expectedWalking);
    }
}

// A file whose record the editor cannot build with, or whose values no
// design has, is refused with a box that names the file and the reason; the
// design held stays as it was.
TEST_F(UnitEditorTest, ADamagedOrForeignSingleUnitFileChangesNothing) {
    newMech("Wolf", 50, 5);
    const UnitRecord before = designerState.editUnit;
    struct Case {
        const char* name;
        void (*damage)(UnitRecord&);
        const char* reason;
    };
    const Case cases[] = {
        {"infantry", [](UnitRecord& u) { u.kind = kUnitInfantryFirst; }, "Einheitenart"},
        {"a 120 t mech", [](UnitRecord& u) { u.tonnage = 120; }, "Tonnage"},
        {"an engine of 500", [](UnitRecord& u) { u.walkPoints = 10; }, "Bewegungspunkte"},
        {"an engine of -150", [](UnitRecord& u) { u.walkPoints = -3; }, "Bewegungspunkte"},
        {"negative jumping", [](UnitRecord& u) { u.jumpPoints = -1; }, "Bewegungspunkte"},
        {"a technology past its table", [](UnitRecord& u) { u.techBase = 7; }, "Technik"},
        {"2 000 000 000 heat sinks", [](UnitRecord& u) { u.heatSinks = 2000000000; }, "W\xE4rmetauscher"},
        {"negative armour", [](UnitRecord& u) { u.armour[3] = -5; }, "Panzerung"},
        {"an unknown part", [](UnitRecord& u) { u.slots[kLocLeftArm][5].item = 5000; }, "Bauteil"},
        {"a model name without its end", [](UnitRecord& u) { std::memset(u.modelName, 'x', sizeof u.modelName); },
         "Name ohne Ende"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitRecord foreign = designRecord("Fremd", kUnitMech, 50);
        foreign.walkPoints = 5;
        c.damage(foreign);
        ASSERT_TRUE(writeUnitExportFile((folder_ / "wolf.kue").string().c_str(), foreign));
        messages.clear();
        editor->Button10->click();
        EXPECT_EQ(recordBytes(designerState.editUnit), recordBytes(before));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("wolf.kue"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    }
    writeWholeFile(folder_ / "wolf.kue", {1, 2, 3});
    messages.clear();
    editor->Button10->click();
    EXPECT_EQ(recordBytes(designerState.editUnit), recordBytes(before));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("keine ganze Einheit"), std::string::npos) << messages[0];
}

TEST_F(UnitEditorTest, VehiclePartsTakeTheNextFreeSlotAndTheChosenLocation) {
    editor->Button4->click();
    editor->newTyp->button(kUnitVtol)->click();
    editor->Edit2->setText(QStringLiteral("20"));
    Q_EMIT editor->Edit2->editingFinished();
    editor->Button9->click();
    UnitRecord& unit = designerState.editUnit;
    editor->CheckBox1->setChecked(false);
    editor->CheckBox1Click();
    sheet->StringGrid1Click(3);   // location 2
    std::unique_ptr<QMimeData> data(partMimeData({-1, partLine(18), 18}));
    QWidget* grid = sheet->StringGrid2->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &dropped);
    const int32_t slot = sheet->selectedSlot;
    EXPECT_EQ(flatSlot(unit, slot).item, 18);
    EXPECT_EQ(vehicleSlotLocation(unit, slot), 2);
    sheet->StringGrid1Click(2);   // the selected part moves to location 1
    EXPECT_EQ(vehicleSlotLocation(unit, slot), 1);
    sheet->StringGrid1Click(5);   // a VTOL's part never goes to location 4
    EXPECT_EQ(vehicleSlotLocation(unit, slot), 1);
    // The key "l" on a slot list removes the selected part.
    EXPECT_TRUE(sheet->ListBox0KeyPress(Qt::Key_L));
    EXPECT_EQ(flatSlot(unit, slot).item, 0);
}

TEST_F(UnitEditorTest, TripleStrengthMyomerFillsTheFirstSixEmptySlots) {
    // A 3050 design: the myomer is of its tech base.
    editor->Button4->click();
    editor->newTech->button(1)->click();
    editor->Edit2->setText(QStringLiteral("50"));
    Q_EMIT editor->Edit2->editingFinished();
    editor->Button9->click();
    UnitRecord& unit = designerState.editUnit;
    editor->CheckBox1->setChecked(false);
    editor->CheckBox1Click();
    // The first six empty usable slots, location by location from the right
    // arm, whatever line the drop was on.
    std::vector<std::pair<int, int>> firstEmpty;
    for (int l = 0; l < kLocationCount && firstEmpty.size() < 6; ++l)
        for (int slot = 0; slot < slotListLines(l) && firstEmpty.size() < 6; ++slot)
            if (unit.slots[l][slot].item == 0) firstEmpty.emplace_back(l, slot);
    EXPECT_TRUE(drop({-1, partLine(51), 51}, kLocLeftLeg, 5));
    EXPECT_EQ(countItems(unit, 51), 6);
    for (const auto& [l, slot] : firstEmpty) EXPECT_EQ(unit.slots[l][slot].item, 51) << l << "," << slot;
    sheet->ListBox0Click(firstEmpty.front().first, firstEmpty.front().second);
    editor->Button8->click();
    EXPECT_EQ(countItems(unit, 51), 0);
}

TEST_F(UnitEditorTest, TheLoadListFollowsItsFiltersAndOnlyUserDesignsMayBeDeleted) {
    UnitRecord heavy = designRecord("Koloss", kUnitMech, 80);
    UnitRecord medium = designRecord("Wolf", kUnitMech, 60, 1);
    medium.statusMarks[kMarkEditorDesign] = 1;
    storeDatabase({heavy, medium, designRecord("Schuetzen", kUnitInfantryFirst, 1), designRecord("panzer", kUnitTracked, 50)});
    editor->Button1->click();
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < editor->ListBox1->count(); ++i) names << editor->ListBox1->item(i)->text();
        return names;
    };
    // Infantry is never listed; the list keeps its lines sorted.
    EXPECT_EQ(listed(), (QStringList{"Koloss", "panzer", "Wolf"}));
    editor->assault->click();
    EXPECT_EQ(listed(), (QStringList{"panzer", "Wolf"}));   // 80 t belongs to "> 80 t"
    editor->Zeit[1]->click();
    editor->Typ[1]->click();
    EXPECT_TRUE(listed().isEmpty());
    editor->assault->click();
    editor->ListBox1->setCurrentRow(0);
    Q_EMIT editor->ListBox1->itemClicked(editor->ListBox1->item(0));
    EXPECT_FALSE(editor->Button15->isEnabled());   // a design that came with the program
    editor->Zeit[1]->click();
    editor->ListBox1->setCurrentRow(1);
    Q_EMIT editor->ListBox1->itemClicked(editor->ListBox1->item(1));
    EXPECT_TRUE(editor->Button15->isEnabled());
    editor->Button15->click();
    EXPECT_EQ(listed(), (QStringList{"Koloss"}));
    // Cancelling without a design held shows neither the edit panel nor the sheet.
    editor->Button7->click();
    EXPECT_TRUE(editor->EditPanel->isHidden());
    EXPECT_TRUE(sheet->isHidden());
}

// The sheet follows the current line of the load list however it moves, by
// mouse or keys, and "Löschen" deletes only the user's design the sheet
// shows: never one that came with the program, never a line without a
// design shown.
TEST_F(UnitEditorTest, DeletingActsOnlyOnTheUserDesignTheSheetShows) {
    UnitRecord adler = designRecord("Adler", kUnitMech, 50);
    UnitRecord baer = designRecord("Baer", kUnitMech, 50);
    UnitRecord chassis = designRecord("Chassis", kUnitMech, 50);
    adler.statusMarks[kMarkEditorDesign] = baer.statusMarks[kMarkEditorDesign] = 1;
    storeDatabase({adler, baer, chassis});
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < editor->ListBox1->count(); ++i) names << editor->ListBox1->item(i)->text();
        return names;
    };
    editor->Button1->click();
    EXPECT_FALSE(editor->Button15->isEnabled());   // the panel opens with nothing shown
    editor->Button15->click();
    EXPECT_EQ(listed(), (QStringList{"Adler", "Baer", "Chassis"}));
    struct Step {
        int key;
        const char* shown;
        bool deletable;
    };
    editor->ListBox1->setFocus();
    for (const Step& step : {Step{Qt::Key_Home, "Adler", true}, Step{Qt::Key_Down, "Baer", true},
                             Step{Qt::Key_Down, "Chassis", false}, Step{Qt::Key_Up, "Baer", true}}) {
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->ListBox1, &press);
        EXPECT_STREQ(designerState.sheetUnit.typeName, step.shown) << step.shown;
        EXPECT_EQ(editor->Button15->isEnabled(), step.deletable) << step.shown;
    }
    sheet->grab().save(QCoreApplication::applicationDirPath() + "/delete_shown_sheet.png");
    editor->grab().save(QCoreApplication::applicationDirPath() + "/delete_shown_editor.png");
    editor->Button15->click();
    EXPECT_EQ(listed(), (QStringList{"Adler", "Chassis"}));
    EXPECT_FALSE(editor->Button15->isEnabled());
    editor->Button15->click();
    EXPECT_EQ(listed(), (QStringList{"Adler", "Chassis"}));
    // Reopened, nothing is shown and nothing can be deleted.
    editor->Button7->click();
    editor->Button1->click();
    EXPECT_FALSE(editor->Button15->isEnabled());
}

// Loading another design leaves no part of the first chosen; cancelling the
// load panel goes on editing the held design with its slot lists open;
// choosing a model or searching a picture without a choice or a design
// changes nothing.
TEST_F(UnitEditorTest, LoadingCancellingAndChoosingKeepTheHeldDesignSound) {
    std::vector<uint8_t> objects;
    ASSERT_TRUE(writeArchiveEntry(0, "mech50", std::vector<uint8_t>{0}, objects));
    ASSERT_TRUE(writeArchiveEntry(0, "mech60", std::vector<uint8_t>{0}, objects));
    writeWholeFile(folder_ / "DATA" / "Objects.dat", objects);
    ASSERT_TRUE(dirObjectDatabase());
    // No design yet: the picture search does nothing.
    editor->Button13->click();
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_STREQ(designerState.editUnit.pictureName, "");

    UnitRecord first = designRecord("Erster", kUnitMech, 50);
    first.slots[kLocRightArm][4] = CriticalSlot{18, 0};   // a medium laser
    storeDatabase({first, designRecord("Zweiter", kUnitMech, 50)});
    const auto load = [&](int row) {
        editor->Button1->click();
        editor->ListBox1->setCurrentRow(row);
        editor->Button6->click();
    };
    load(0);
    sheet->ListBox0Click(kLocRightArm, 4);
    ASSERT_EQ(sheet->selectedItem, 18);
    ASSERT_TRUE(editor->Button8->isEnabled());
    load(1);
    EXPECT_EQ(sheet->selectedItem, -1);
    EXPECT_FALSE(editor->Button8->isEnabled());
    EXPECT_TRUE(sheet->slotLists[kLocRightArm]->selectedItems().isEmpty());
    sheet->grab().save(QCoreApplication::applicationDirPath() + "/second_design_sheet.png");

    editor->Button1->click();
    EXPECT_FALSE(sheet->slotLists[0]->isEnabled());
    editor->Button7->click();
    for (QListWidget* list : sheet->slotLists) EXPECT_TRUE(list->isEnabled());

    const std::string model = designerState.editUnit.modelName;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    editor->Button12->click();
    EXPECT_EQ(designerState.editUnit.modelName, model);

    // The armour label shows every location's name whole, the longest of
    // the German ones included.
    std::snprintf(textTables.itemNames[272], kItemNameSize, "Rechter Torso");
    std::snprintf(textTables.itemNames[276], kItemNameSize, "Linkes Bein hinten");
    for (int32_t location = 0; location < kLocationCount; ++location) {
        editor->setArmourControls(location);
        EXPECT_GE(editor->Label17->width(),
                  editor->Label17->fontMetrics().horizontalAdvance(editor->Label17->text()))
            << editor->Label17->text().toStdString();
    }
    editor->setArmourControls(6);
    editor->grab().save(QCoreApplication::applicationDirPath() + "/edit_panel_after_cancel.png");
}

TEST_F(UnitEditorTest, PictureAndModelSearchFallBackToTheFirstOfTheirKind) {
    std::vector<uint8_t> textures, objects;
    ASSERT_TRUE(writeArchiveEntry(0, "aaa", std::vector<uint8_t>{0}, textures));
    ASSERT_TRUE(writeArchiveEntry(5, "panzerbild", std::vector<uint8_t>{0}, textures));
    ASSERT_TRUE(writeArchiveEntry(5, "wolf", std::vector<uint8_t>{0}, textures));
    ASSERT_TRUE(writeArchiveEntry(2, "baum", std::vector<uint8_t>{0}, objects));
    writeWholeFile(folder_ / "DATA" / "Textures.dat", textures);
    writeWholeFile(folder_ / "DATA" / "Objects.dat", objects);
    ASSERT_TRUE(dirTextureDatabase());
    ASSERT_TRUE(dirObjectDatabase());
    newMech("Wolf", 50, 5);
    editor->Button13->click();
    EXPECT_STREQ(designerState.editUnit.pictureName, "wolf");   // equal names score highest
    editor->Edit1->setText("Zzz");
    editor->Button13->click();
    EXPECT_STREQ(designerState.editUnit.pictureName, "panzerbild");   // no name alike: the first picture
    const std::string model = designerState.editUnit.modelName;
    editor->Button14->click();
    EXPECT_EQ(designerState.editUnit.modelName, model);   // no unit model at all: kept
}

TEST_F(UnitEditorTest, TheChoosersAnswerOkAndCancel) {
    std::vector<uint8_t> objects;
    ASSERT_TRUE(writeArchiveEntry(0, "mech50", std::vector<uint8_t>{0}, objects));
    ASSERT_TRUE(writeArchiveEntry(0, "mech60", std::vector<uint8_t>{0}, objects));
    writeWholeFile(folder_ / "DATA" / "Objects.dat", objects);
    ASSERT_TRUE(dirObjectDatabase());
    newMech("Wolf", 50, 5);
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ListBox1"));
            list->setCurrentRow(1);
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("OKBtn") : QStringLiteral("CancelBtn"))->click();
        });
    };
    answer(false);
    editor->Button12->click();
    EXPECT_STRNE(designerState.editUnit.modelName, "mech60");
    answer(true);
    editor->Button12->click();
    EXPECT_STREQ(designerState.editUnit.modelName, "mech60");
    EXPECT_EQ(editor->Label22->text(), "mech60");
}

TEST_F(UnitEditorTest, ARefitEndsAcceptedWithFertigAndNotWithTheOtherButton) {
    std::vector<int> answers;
    UnitRecord unit = designRecord("Wolf", kUnitMech, 50);
    unit.walkPoints = 4;
    editor->editExistingUnit(unit, [&](bool accepted) { answers.push_back(accepted ? 1 : 0); });
    EXPECT_TRUE(designerState.refitMode);
    EXPECT_EQ(editor->Button10->text(), "T33");
    editor->Edit1->setText("Wolf umgebaut");
    editor->Button10->click();
    editor->editExistingUnit(unit, [&](bool accepted) { answers.push_back(accepted ? 1 : 0); });
    editor->Edit1->setText("Wolf umgebaut");
    editor->Button5->click();
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
    EXPECT_FALSE(designerState.refitMode);
    std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> copy(copyWorkingUnit(), freeUnitRecord);
    EXPECT_STREQ(copy->typeName, "Wolf umgebaut");
}

}  // namespace

namespace {

// The editor's three panels with the game's texts and designs, as pictures
// for the developer beside the test binary; nothing is written in the game
// folder.
TEST(UnitEditorPictures, LoadNewAndEditPanels) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(GORV_GAME_DIR);
    auto savedTexts = std::make_unique<TextTables>(textTables);
    ASSERT_TRUE(loadTexts(languageGerman));
    ASSERT_TRUE(dirUnitDatabase());
    ASSERT_TRUE(dirTextureDatabase());
    designerState = DesignerState{};
    TShowUni sheet;
    sheet.FormCreate();
    TbuildAUnit editor(sheet);
    editor.FormCreate();
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    editor.Button1->click();
    editor.grab().save(folder + "editor_load_panel.png");
    editor.Button7->click();
    editor.Button4->click();
    editor.grab().save(folder + "editor_new_panel.png");
    editor.Button9->click();
    editor.grab().save(folder + "editor_edit_panel.png");
    sheet.grab().save(folder + "editor_new_mech_sheet.png");
    textTables = *savedTexts;
    std::filesystem::current_path(previous);
}

}  // namespace
