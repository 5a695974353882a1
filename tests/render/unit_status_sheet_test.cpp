// The unit status sheet: the lines of critical slots against the catalogue
// design, and the panels a mech and a vehicle get, with the overlay state
// the sheet leaves.

#include <gtest/gtest.h>

#include <memory>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

// Ammunition counts are right-aligned in three places after the name; the flag is set for
// destroyed, hit or mismatched slots and cleared otherwise.
TEST(CriticalSlotLines, ShotsStandInOneColumnAndChangesAreMarked) {
    TextTables& tables = textTables;
    std::snprintf(tables.itemNames[3], kItemNameSize, "Motor");
    std::snprintf(tables.itemNames[20], kItemNameSize, "M.Laser");
    std::snprintf(tables.itemNames[180], kItemNameSize, "AK/5 Mun ");
    std::snprintf(tables.interfaceTexts[550], kInterfaceTextSize, " (h)");
    struct Case {
        int32_t item, state, catalogue;
        const char* line;
        bool marked;
    };
    const Case cases[] = {
        {180, 7, 180, "AK/5 Mun   7", false},
        {180, 45, 180, "AK/5 Mun  45", false},
        {180, 120, 180, "AK/5 Mun 120", false},
        {0, 256, 20, "M.Laser", true},      // a destroyed laser keeps its name, tinted
        {3, 257, 3, "Motor 2", true},       // the engine's second hit
        {20, 250, 20, "M.Laser (h)", false},
        {20, 0, 21, "", true},              // not the design's item
        {5000, 0, 5000, "", false},         // ids past the table name nothing
    };
    for (const Case& c : cases) {
        // Seeded with the opposite of the expected value, so each case proves that the function
        // writes the flag.
        bool marked = !c.marked;
        EXPECT_EQ(criticalSlotLine(c.item, c.state, c.catalogue, marked), c.line) << c.item << "/" << c.state;
        EXPECT_EQ(marked, c.marked) << c.item << "/" << c.state;
    }
    // The text tables are global; resetting them keeps these names out of other tests.
    textTables = TextTables{};
}

// Slots 2 to 11 receive the panels, and three buttons with ids 100, 102 and 5 are in place before
// each sheet opens.
class UnitStatusSheet : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        for (int32_t slot = 2; slot <= 11; ++slot) newTextureBlock(slot, 256, 256);
        phaseState = PhaseState{};
        // The last argument is the command id that findScreenButton looks for.
        addScreenButton(0, 0, 0, 0, 48, 49, 100);
        addScreenButton(0, 0, 0, 0, 54, 55, 102);
        addScreenButton(0, 0, 0, 0, 16, 17, 5);
    }
    void TearDown() override {
        clearScreenWindows();
        deleteAllButtons();
        frameState = FrameState{};
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
        WorkingFolderTest::TearDown();
    }
    static int32_t windows() {
        int32_t count = 0;
        // Counts the open screen windows by walking their list.
        for (const ScreenWindow* w = screenLists.screenWindows; w; w = w->next) ++count;
        return count;
    }
    static int32_t usedHeight(int32_t slot) { return textureTable.windowTextures[slot].usedHeight; }
};

TEST_F(UnitStatusSheet, AMechGetsItsEightLocationsPictureAndDataBox) {
    UnitRecord mech = designRecord("Wolf", kUnitMech, 55);
    // The design goes into the database first so the sheet can compare the unit's slots with it;
    // the damage is set afterwards.
    storeDatabase({mech});
    mech.structure[4] = 10;
    mech.maxStructure[4] = 20;
    showUnitStatus(&mech);
    // Ten windows, with location panels at 10 pixels a line plus 48: 12 lines give 168 and 6 lines
    // give 108.
    EXPECT_EQ(windows(), 10);
    EXPECT_EQ(usedHeight(2), 12 * 10 + 48);
    EXPECT_EQ(usedHeight(4), 6 * 10 + 48);
    EXPECT_EQ(usedHeight(11), 50);
    // Mode 800 and panelOpen 1 are what the open sheet leaves behind.
    EXPECT_EQ(phaseState.GameMode, 800);
    EXPECT_EQ(frameState.panelOpen, 1);
    // The bottom bar goes, other buttons stay.
    EXPECT_FALSE(findScreenButton(100));
    EXPECT_FALSE(findScreenButton(102));
    EXPECT_TRUE(findScreenButton(5));
}

TEST_F(UnitStatusSheet, AVehiclesEquipmentRunsIntoASecondPanelPastTwentyThreeLines) {
    struct Case {
        int32_t tonnage;
        int32_t firstHeight, secondHeight;
        int32_t windows;
    };
    // At 10 pixels a line plus 20, 60 tons fill 17 lines in one panel; 100 tons fill 23 and spill
    // 2 into a second panel, one window more.
    for (const Case& c : {Case{60, 17 * 10 + 20, 0, 3}, Case{100, 23 * 10 + 20, 2 * 10 + 20, 4}}) {
        UnitRecord tank = designRecord("Panzer", 1, c.tonnage);
        // Stored state words from a file: a jammed slot outside the run.
        vehicleJammedTurns(tank) = 2;
        vehicleJammedSlot(tank) = 900;
        showUnitStatus(&tank);
        EXPECT_EQ(usedHeight(3), c.firstHeight) << c.tonnage;
        if (c.secondHeight) {
            EXPECT_EQ(usedHeight(4), c.secondHeight) << c.tonnage;
        }
        EXPECT_EQ(windows(), c.windows) << c.tonnage;
        // Cleared between cases so each window count starts from none.
        clearScreenWindows();
    }
    // Kinds without a sheet change nothing.
    UnitRecord armour = designRecord("Elementar", 12, 1);
    // Kind 12 gets no sheet, so mode 1 stays and no window opens.
    phaseState.GameMode = 1;
    showUnitStatus(&armour);
    EXPECT_EQ(phaseState.GameMode, 1);
    EXPECT_EQ(windows(), 0);
}

}  // namespace
