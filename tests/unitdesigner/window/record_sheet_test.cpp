// The record sheet: a design against its database design, with marks where
// a copy differs; ammunition counts lined up; the panel of every kind; the
// unit picture drawn only when it is one; and pictures of the sheets of the
// game's own designs for the developer to look at.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <cstring>
#include <filesystem>
#include <memory>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "tests/datafiles/unit_database_fixture.h"
#include "tests/unitdesigner/window/numbered_texts.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/part_drag_list.h"
#include "unitdesigner/window/show_unit.h"

namespace {

namespace fs = std::filesystem;

// Builds a 50 t mech design named "Wolf" that several record-sheet tests share. It has structure 8
// in every location, armour 10 on every face, actuator items 10 to 13 in both arms and a few parts
// in the torsos and head.
UnitRecord mech() {
    UnitRecord unit = designRecord("Wolf", kUnitMech, 50);
    unit.walkPoints = 4;
    unit.jumpPoints = 2;
    unit.heatSinks = 10;
    for (int32_t l = 0; l < kLocationCount; ++l) unit.structure[l] = 8;
    for (int32_t a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = 10;
    for (int32_t arm : {kLocRightArm, kLocLeftArm})
        for (int32_t s = 0; s < 4; ++s) unit.slots[arm][s] = {10 + s, 0};
    unit.slots[kLocHead][0] = {5, 0};
    unit.slots[kLocRightTorso][3] = {18, 0};
    // The states 7, 24 and 200 have one, two and three digits, so the sheet test can check the
    // padding of each width.
    unit.slots[kLocRightTorso][4] = {176, 7};
    unit.slots[kLocRightTorso][5] = {177, 24};
    unit.slots[kLocRightTorso][6] = {178, 200};
    unit.slots[kLocLeftTorso][0] = {18, 250};
    return unit;
}

// Collects each row's text of a list widget in order, so a test can index sheet lines directly.
QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// Every label in these tests reads "T<n>" or "N<n>", so a test can see which text number and item
// name a field uses.
class RecordSheetTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        // The global tables are copied before numberedTexts overwrites them, and TearDown puts
        // them back so other tests see the real texts.
        savedTexts = std::make_unique<TextTables>(textTables);
        numberedTexts();
        sheet = std::make_unique<TShowUni>();
        // The tests read the sheet's widgets only after FormCreate has run here.
        sheet->FormCreate();
    }
    void TearDown() override {
        sheet.reset();
        textTables = *savedTexts;
        WorkingFolderTest::TearDown();
    }

    std::unique_ptr<TShowUni> sheet;
    std::unique_ptr<TextTables> savedTexts;
};

TEST_F(RecordSheetTest, ADatabaseDesignShowsUnmarkedWithItsFacts) {
    storeDatabase({mech()});
    EXPECT_FALSE(showUnitByName(*sheet, "Wolf"));
    EXPECT_FALSE(sheet->ShowMech->isHidden());
    EXPECT_TRUE(sheet->ShowFrz->isHidden());
    EXPECT_EQ(sheet->size(), QSize(494, 696));
    EXPECT_EQ(sheet->windowTitle(), "Wolf");
    EXPECT_EQ(sheet->sheetKind, kUnitMech);
    EXPECT_EQ(sheet->sheetBattleValue, getKW(mech()));
    // A design from the database lists all twelve lines of the right torso.
    EXPECT_EQ(lines(sheet->slotLists[kLocRightTorso]).size(), 12);
    // A copy in play shows its shots, lined up: three blanks before one
    // digit, two before two, one before three.
    showUnitSheet(*sheet, mech());
    const QStringList torso = lines(sheet->slotLists[kLocRightTorso]);
    EXPECT_EQ(torso[3], " N18");
    EXPECT_EQ(torso[4], " N176   7");
    EXPECT_EQ(torso[5], " N177  24");
    EXPECT_EQ(torso[6], " N178 200");
    EXPECT_EQ(lines(sheet->slotLists[kLocLeftTorso])[0], " N18T552");
    EXPECT_EQ(lines(sheet->slotLists[kLocHead]).size(), 6);
    EXPECT_EQ(sheet->Label8->text(), "T1074/2");
    // The 50 after text 2 is the tonnage.
    EXPECT_EQ(sheet->Label9->text(), "T2: 50");
    EXPECT_EQ(sheet->Label13->text(), "T109200");
    for (QLabel* label : sheet->locationLabels) EXPECT_TRUE(label->styleSheet().isEmpty()) << label->text().toStdString();
    EXPECT_EQ(sheet->locationLabels[kLocRightTorso]->text(), "T1028/10/10");
    EXPECT_FALSE(showUnitByName(*sheet, "Gibt es nicht"));
}

TEST_F(RecordSheetTest, ADamagedCopyIsMarkedWhereItDiffers) {
    storeDatabase({mech()});
    UnitRecord copy = mech();
    copy.slots[kLocLeftArm][0].state = 256;   // the left arm is gone
    copy.slots[kLocRightTorso][3] = {0, 0};    // the laser was torn out
    copy.slots[kLocHead][0].state = 257;       // life support hit twice
    copy.armour[kLocRightTorsoRear] = 3;
    copy.structure[kLocCentreTorso] = 2;
    copy.slots[kLocRightTorso][0] = {2, 0};    // an XL engine side
    showUnitSheet(*sheet, copy);
    for (const QString& line : lines(sheet->slotLists[kLocLeftArm])) EXPECT_TRUE(line.startsWith('@')) << line.toStdString();
    const QStringList torso = lines(sheet->slotLists[kLocRightTorso]);
    EXPECT_EQ(torso[3], "@N18");   // the design's part, marked
    EXPECT_EQ(lines(sheet->slotLists[kLocHead])[0], "@N5 2");
    EXPECT_EQ(lines(sheet->slotLists[kLocRightArm])[0], " N10");
    // The right torso lost rear armour and a part and is yellow. The centre torso lost structure
    // and is red. The untouched right arm keeps no style.
    EXPECT_EQ(sheet->locationLabels[kLocRightTorso]->styleSheet(), "background: yellow");
    EXPECT_EQ(sheet->locationLabels[kLocCentreTorso]->styleSheet(), "background: red");
    EXPECT_TRUE(sheet->locationLabels[kLocRightArm]->styleSheet().isEmpty());
    EXPECT_EQ(sheet->Label13->text(), "T109200 XL");

    // In editor mode the record is its own reference: nothing is marked.
    sheet->editorMode = true;
    // In editor mode the copy is compared with itself, so the removed laser shows as an unmarked
    // empty slot "N0".
    showUnitSheet(*sheet, copy);
    EXPECT_EQ(lines(sheet->slotLists[kLocRightTorso])[3], " N0");
}

TEST_F(RecordSheetTest, EveryKindHasItsPanel) {
    // Each case gives the window size the sheet must take for that kind and tonnage.
    struct Case {
        int32_t kind;
        int32_t tonnage;
        QSize size;
        int32_t partRows;   // vehicles: rows of the part grid
    };
    // The part-grid rows rise with tonnage in these cases: 15 at 50 t, 25 at 100 t, and 36 at both
    // 155 t and 300 t.
    const Case cases[] = {
        {kUnitTracked, 50, QSize(455, 420), 15}, {kUnitTracked, 100, QSize(455, 420), 25},
        {kUnitShip, 155, QSize(455, 420), 36},  {kUnitShip, 300, QSize(455, 420), 36},
        {kUnitBuilding, 40, QSize(327, 346), 0}, {kUnitInfantryFirst, 1, QSize(223, 306), 0},
        {kUnitBattleArmour, 1, QSize(223, 306), 0}, {kUnitMineMarker, 0, QSize(223, 306), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.tonnage << " t");
        UnitRecord unit = designRecord("Ding", c.kind, c.tonnage);
        showUnitSheet(*sheet, unit);
        EXPECT_EQ(sheet->size(), c.size);
        if (c.partRows > 0) {
            EXPECT_EQ(sheet->StringGrid2->rowCount(), c.partRows);
        }
    }
    UnitRecord armour = designRecord("Elementare", kUnitBattleArmour, 1);
    flatSlot(armour, 0).item = 2;
    showUnitSheet(*sheet, armour);
    EXPECT_EQ(sheet->Label21->text(), "T1185");
    EXPECT_EQ(sheet->Label28->text(), "T119N143T117N142");
    UnitRecord mines = designRecord("Minen", kUnitMineMarker, 0);
    showUnitSheet(*sheet, mines);
    EXPECT_EQ(sheet->Label21->text(), "T120");
    UnitRecord building = designRecord("Bunker", kUnitBuilding, 40);
    building.structure[0] = 90;
    building.armour[4] = 0;
    flatSlot(building, 2).item = 18;
    showUnitSheet(*sheet, building);
    EXPECT_EQ(sheet->Label22->text(), "T11590");
    EXPECT_EQ(sheet->Label26->text(), "T106");
    EXPECT_EQ(sheet->ListBox10->item(2)->text(), "N18");
    EXPECT_EQ(sheet->ListBox10->count(), 15);
}

// Only the 112×152 entry of kind 5 is drawn. A picture of another size, the same size under kind
// 0, or a missing name all leave the pixmap null. The lookup ignores case: "WOLF" finds "wolf".
TEST_F(RecordSheetTest, OnlyAUnitPictureIsDrawn) {
    std::vector<uint8_t> archive;
    auto picture = [](uint32_t width, uint32_t height) {
        TexturePayload texture;
        texture.width = width;
        texture.height = height;
        for (auto* plane : {&texture.blue, &texture.green, &texture.red, &texture.alpha})
            plane->assign(std::size_t(width) * height, 200);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(writeTexturePayload(texture, bytes));
        return bytes;
    };
    ASSERT_TRUE(writeArchiveEntry(5, "gross", picture(256, 256), archive));
    ASSERT_TRUE(writeArchiveEntry(5, "wolf", picture(112, 152), archive));
    ASSERT_TRUE(writeArchiveEntry(0, "Wolf2", picture(112, 152), archive));
    writeWholeFile(folder_ / "DATA" / "Textures.dat", archive);
    ASSERT_TRUE(dirTextureDatabase());
    UnitRecord unit = mech();
    for (const char* name : {"gross", "Wolf2", "fehlt"}) {
        std::strcpy(unit.pictureName, name);
        showUnitPicture(unit, sheet->Image1);
        EXPECT_TRUE(sheet->Image1->pixmap().isNull()) << name;
    }
    std::strcpy(unit.pictureName, "WOLF");
    showUnitPicture(unit, sheet->Image1);
    ASSERT_FALSE(sheet->Image1->pixmap().isNull());
    EXPECT_EQ(sheet->Image1->pixmap().toImage().pixel(5, 5), qRgb(200, 200, 200));
}

// The sheets of four of the game's own designs, with the game's texts, as
// pictures for the developer beside the test binary.
TEST(RecordSheetPictures, TheGamesDesignsOfEveryKind) {
    // This test runs in the game folder with the German texts and the game's own databases. It
    // restores the working directory and the text tables at the end.
    const fs::path previous = fs::current_path();
    fs::current_path(GORV_GAME_DIR);
    auto savedTexts = std::make_unique<TextTables>(textTables);
    ASSERT_TRUE(loadTexts(languageGerman));
    ASSERT_TRUE(dirUnitDatabase());
    ASSERT_TRUE(dirTextureDatabase());
    TShowUni sheet;
    sheet.FormCreate();
    const int32_t kinds[] = {kUnitMech, kUnitTracked, kUnitBuilding, kUnitInfantryFirst};
    const char* files[] = {"sheet_mech.png", "sheet_vehicle.png", "sheet_building.png", "sheet_infantry.png"};
    for (int k = 0; k < 4; ++k) {
        int32_t found = -1;
        // Finds the first stored design of each kind. The unique_ptr hands every non-null record
        // to freeUnitRecord once the kind has been checked.
        for (int32_t i = 0; i < unitDirectory.count && found < 0; ++i) {
            std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> design(newUnitFromDatabase(unitDirectory.names[i]),
                                                                       freeUnitRecord);
            if (design && design->kind == kinds[k]) found = i;
        }
        // A kind with no design in the game's database fails the test here.
        ASSERT_GE(found, 0) << kinds[k];
        showUnitByName(sheet, unitDirectory.names[found]);
        // The grabbed sheet is saved as a PNG beside the test binary, for the developer to look
        // at.
        sheet.grab().save(QCoreApplication::applicationDirPath() + "/" + files[k]);
    }
    textTables = *savedTexts;
    fs::current_path(previous);
}

}  // namespace
