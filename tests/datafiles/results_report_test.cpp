/*
 * Checks the plain-text results report that writeResults and writeUnitResult build from the unit
 * lists, the stored designs and the text tables. The fixture replaces the global text tables with
 * ones in which every entry spells out its own table and number, so each expected string shows
 * which text was looked up. TearDown puts the real tables back. Units are copied into the map list
 * or the removed list, and the report is written to the working folder and read back whole. Other
 * tests call writeUnitResult directly on single records to check removal reasons, language
 * handling and out-of-range names and indexes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "rules/intrusive_list.h"
#include "rules/rules_state.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

// Every text names its own table and number: interface text n is "I<n>",
// item-and-location name n is "N<n>", colour name p is "C<p>".
void fillTexts(TextTables& tables) {
    // Zeroing first leaves every table the loops below skip, such as the button labels, empty.
    std::memset(&tables, 0, sizeof tables);
    // With these texts, output like 'I209: Hans' reads as interface text 209 followed by the pilot
    // name, and 'N0' reads as item name 0, which is how an empty slot prints.
    for (int n = 0; n < kInterfaceTextCount; ++n)
        std::snprintf(tables.interfaceTexts[n], kInterfaceTextSize, "I%d", n);
    for (int n = 0; n < kItemNameCount; ++n) std::snprintf(tables.itemNames[n], kItemNameSize, "N%d", n);
    for (int p = 0; p < kColourNameCount; ++p) std::snprintf(tables.colourNames[p], kColourNameSize, "C%d", p);
}

// Copies the unit into a freshly allocated record and pushes it on the front of the list, so units
// come out in reverse order of insertion. TearDown frees the records with clearList.
UnitRecord* inList(UnitRecord*& head, const UnitRecord& unit) {
    UnitRecord* record = allocUnitRecord();
    *record = unit;
    // Clears the link copied from the source record before pushFront sets it.
    record->nextSlot = 0;
    pushFront(head, record);
    return record;
}

// Slots are indexed [location][position] and hold {item, state}. The report prints the item's
// name, followed by the unit's nonzero state, as in 'N181 3'.
UnitRecord scoutDesign() {
    UnitRecord scout = designRecord("Scout", kUnitMech, 20);
    scout.slots[0][0] = {10, 0};
    scout.slots[0][1] = {181, 12};
    scout.slots[1][0] = {26, 0};
    scout.slots[4][0] = {3, 0};
    scout.slots[4][1] = {2, 0};
    scout.slots[5][0] = {11, 0};
    return scout;
}

// Vehicles use flat slot numbers, each with its own location. Slot 1 goes in the turret, location
// 4, which the report names N157 (location names start at N153).
UnitRecord panzerDesign() {
    UnitRecord panzer = designRecord("Panzer", kUnitTracked, 10);
    flatSlot(panzer, 0) = {35, 0};
    flatSlot(panzer, 1) = {181, 12};
    vehicleSlotLocation(panzer, 1) = kVehTurret;
    return panzer;
}

UnitRecord withCrew(UnitRecord unit, const char* pilot, int32_t piloting, int32_t gunnery, int32_t owner) {
    std::strcpy(unit.pilotName, pilot);
    unit.pilotingSkill = piloting;
    unit.gunnerySkill = gunnery;
    unit.owner = owner;
    return unit;
}

class ResultsReportTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        // Keeps the real tables so that TearDown can restore them after fillTexts overwrites the
        // global ones.
        savedTexts_ = std::make_unique<TextTables>(textTables);
        fillTexts(textTables);
        std::memset(&gameSetupNames, 0, sizeof gameSetupNames);
        gameSetupNames.language = languageEnglish;
        std::strcpy(gameSetupNames.mapTitle, "Insel");
        std::strcpy(gameSetupNames.playerNames[0], "Anna");
        std::strcpy(gameSetupNames.playerNames[1], "Carl");
        std::strcpy(gameSetupNames.playerNames[2], "Bert");
        phaseState.playerCount = 2;
        // Only the first playerCount entries count. Order 2, 0 names Bert and then Anna, which
        // gives the 'Players: Bert;Anna;' line.
        const int32_t order[kMaxPlayers] = {2, 0, 1, 3};
        std::memcpy(phaseState.playerOrder, order, sizeof order);
    }
    void TearDown() override {
        clearList(unitState.unitLists[0], freeUnitRecord);
        clearList(unitState.removedUnits, freeUnitRecord);
        textTables = *savedTexts_;
        phaseState.playerCount = 0;
        WorkingFolderTest::TearDown();
    }

    std::string report(const char* name = "report.txt") {
        // EXPECT rather than ASSERT, so a failed write still goes on to the read-back and the
        // comparison.
        EXPECT_TRUE(writeResults(name));
        const std::vector<uint8_t> bytes = readWholeFile(folder_ / name);
        return std::string(bytes.begin(), bytes.end());
    }

    std::unique_ptr<TextTables> savedTexts_;
};

// An empty slot prints as item name 0, so a row of six empty slots reads 'N0, ' six times.
const std::string kEmptyHalf = "N0, N0, N0, N0, N0, N0, \n";
// Some locations print a second row of six slots, and that row starts with 22 spaces.
const std::string kSecondLine = std::string(22, ' ') + kEmptyHalf;

TEST_F(ResultsReportTest, ReportListsPlayersMapUnitsAndRemovedUnitsAgainstTheirDesigns) {
    // Stores both designs so that each unit below has a design to be compared with.
    storeDatabase({scoutDesign(), panzerDesign()});

    UnitRecord panzer = withCrew(panzerDesign(), "Eva", 3, 4, 2);
    for (int l = 0; l <= kVehTurret; ++l) {
        panzer.structure[l] = 1 + l;
        panzer.armour[l] = 6 + l;
    }
    flatSlot(panzer, 1).state = 4;
    flatSlot(panzer, 2) = {20, 0};
    // Pushed first, so it is printed after the scout.
    inList(unitState.unitLists[0], panzer);

    UnitRecord scout = withCrew(scoutDesign(), "Hans", 4, 5, 0);
    for (int l = 0; l < kLocationCount; ++l) scout.structure[l] = 1 + l;
    for (int a = 0; a < kArmourLocationCount; ++a) scout.armour[a] = 10 + a;
    // Against the design, slot state 3 prints plainly as 'N181 3'. The changed item on location 1
    // shows the design's item in parentheses, '(N26)'. The engine state gives '(N2 2)'. A
    // destroyed first slot on location 5 cuts that location down to 'N149   destroyed'.
    scout.slots[0][1].state = 3;
    scout.slots[1][0].item = 20;
    scout.slots[4][1].state = kSlotEngineSecondHit;
    scout.slots[5][0].state = kSlotDestroyed;
    inList(unitState.unitLists[0], scout);

    UnitRecord trupp = withCrew(designRecord("Trupp", kUnitInfantryFirst, 3), "Ole", 2, 3, 1);
    // For a removed unit, hexesMoved holds the removal code; code 12 gives 'I321 N272: I325'.
    trupp.hexesMoved = 12;
    inList(unitState.removedUnits, trupp);

    // Mech locations print structure and armour, and some also show a second armour value after a
    // slash. Vehicle locations print one line each, followed by one line per flat slot naming that
    // slot's location. Armour is printed two characters wide, as in 'a: 6'.
    const std::string expected =
        "Gorvantide3D - Results\n----------------------\n\nPlayers: Bert;Anna;\nMap: Insel\n\nUnits on map:\n\n"
        "I16Scout (N101)        I209: Hans (4/5)        I3: Anna (C0)\n"
        "N144   iS: 1   a:10     N10, N181 3, N0, N0, N0, N0, \n" + kSecondLine +
        "N145   iS: 2   a:11/20  (N26), N0, N0, N0, N0, N0, \n" + kSecondLine +
        "N146   iS: 3   a:12     " + kEmptyHalf +
        "N147   iS: 4   a:13     " + kEmptyHalf +
        "N148   iS: 5   a:14/18  N3, (N2 2), N0, N0, N0, N0, \n" + kSecondLine +
        "N149   destroyed\n"
        "N150   iS: 7   a:16/19  " + kEmptyHalf + kSecondLine +
        "N151   iS: 8   a:17     " + kEmptyHalf +
        "\n\n"
        "I16Panzer (N102)        I209: Eva (3/4)        I3: Bert (C2)\n"
        "N153   iS: 1   a: 6\nN154   iS: 2   a: 7\nN155   iS: 3   a: 8\nN156   iS: 4   a: 9\nN157   iS: 5   a:10\n"
        "N35  N153\nN181 4  N157\n(N0), N153\nN0  N153\nN0  N153\nN0  N153\nN0  N153\n"
        "\n\n"
        "\n\nremoved units:\n\n"
        "I16Trupp (N110)        I209: Ole (2/3)        I3: Carl (C1)\n"
        "removed because: I321 N272: I325\n"
        "\n\n";
    EXPECT_EQ(report(), expected);
}

TEST_F(ResultsReportTest, AUnitWhoseDesignIsGoneIsComparedWithItself) {
    UnitRecord scout = withCrew(scoutDesign(), "Hans", 4, 5, 0);
    scout.slots[1][0].item = 20;
    inList(unitState.unitLists[0], scout);
    const std::string text = report();
    // Without a stored design, the unit is its own reference. Its changed item prints plainly as
    // N20, and its structure and armour, never set here, print as 0.
    EXPECT_NE(text.find("N145   iS: 0   a: 0/ 0  N20, N0,"), std::string::npos) << text;
}

TEST_F(ResultsReportTest, GermanTextsAreWrittenInLatin1AndTheTablesKeepTheirFontCodes) {
    // Braces, bar, tilde and the three codes above them are font codes for German letters.
    std::strcpy(textTables.interfaceTexts[16], "T{|}~\x7f\x80\x81 ");
    std::strcpy(textTables.colourNames[0], "Gr{n");
    inList(unitState.unitLists[0], withCrew(designRecord("Trupp", kUnitInfantryFirst, 3), "Ole", 2, 3, 0));

    gameSetupNames.language = languageGerman;
    const std::string german = report("german.txt");
    EXPECT_NE(german.find("T\xe4\xf6\xfc\xc4\xd6\xdc\xdf Trupp"), std::string::npos) << german;
    EXPECT_NE(german.find("(Gr\xe4n)"), std::string::npos) << german;
    // Only the output is converted; the tables keep their font codes for the next report.
    EXPECT_STREQ(textTables.interfaceTexts[16], "T{|}~\x7f\x80\x81 ");
    EXPECT_STREQ(textTables.colourNames[0], "Gr{n");

    gameSetupNames.language = languageEnglish;
    const std::string english = report("english.txt");
    // English reports copy the font codes unchanged.
    EXPECT_NE(english.find("T{|}~\x7f\x80\x81 Trupp"), std::string::npos) << english;
}

TEST_F(ResultsReportTest, RemovalCodesNameTheirReasons) {
    // For code 0 the percent signs and %n come out exactly as written, so interface text 256 is
    // copied and not used as a format.
    std::strcpy(textTables.interfaceTexts[256], "100% %s%n\n");
    struct Case {
        int32_t code;
        std::string reason;
    };
    // Codes 10, 12 and 19 name item names 270, 272 and 279, and codes 30 and 39 name 260 and 269,
    // each between texts 321 and 325. Codes 40 and -1 give an empty reason.
    const Case cases[] = {
        {0, "100% %s%n\n"},
        {1, "I261I265"},
        {2, "I272"},
        {3, "I271"},
        {4, "I274"},
        {5, "I294"},
        {9, "I306"},
        {10, "I321 N270: I325\n"},
        {12, "I321 N272: I325\n"},
        {19, "I321 N279: I325\n"},
        {20, "I314"},
        {21, "I314"},
        {22, "I342"},
        {23, "I341"},
        {28, "I385"},
        {29, "I401 I403"},
        {30, "I321 N260: I325\n"},
        {39, "I321 N269: I325\n"},
        {40, ""},
        {-1, ""},
    };
    const UnitRecord trupp = withCrew(designRecord("Trupp", kUnitInfantryFirst, 3), "Ole", 2, 3, 1);
    const std::string header = "I16Trupp (N110)        I209: Ole (2/3)        I3: Carl (C1)\n";
    for (const Case& c : cases) {
        UnitRecord removed = trupp;
        removed.hexesMoved = c.code;
        std::string block;
        // Passing true prints the block as a removed unit: the header, then the reason line
        // instead of any locations.
        writeUnitResult(block, removed, true, textTables);
        EXPECT_EQ(block, header + "removed because: " + c.reason + "\n\n") << "code " << c.code;
    }
}

TEST_F(ResultsReportTest, NamesAndIndexesFromFilesStayInsideTheirTables) {
    // Kind 400 and owner 9 lie outside their tables, so the type name, player name and colour all
    // print empty.
    UnitRecord odd = withCrew(designRecord("Odd", 400, 3), "Ole", 2, 3, 9);
    // With no terminator in the name field, the output holds its 80 x's and stops at the field's
    // end.
    std::memset(odd.typeName, 'x', sizeof odd.typeName);
    std::string block;
    writeUnitResult(block, odd, false, textTables);
    EXPECT_EQ(block, "I16" + std::string(80, 'x') + " ()        I209: Ole (2/3)        I3:  ()\n\n\n");

    UnitRecord tank = withCrew(designRecord("Heavy", kUnitTracked, 1000), "Eva", 3, 4, 0);
    // Slot 0's location lies far past the vehicle locations, so its line prints an empty location
    // name.
    vehicleSlotLocation(tank, 0) = 5000;
    block.clear();
    writeUnitResult(block, tank, false, textTables);
    EXPECT_NE(block.find("\nN0  \nN0  N153\n"), std::string::npos) << block;
    int lines = 0;
    for (char c : block) lines += c == '\n';
    // One header line, five location lines, 36 slot lines and two closing line feeds.
    EXPECT_EQ(lines, 1 + 5 + 36 + 2);
}

TEST_F(ResultsReportTest, AReportThatCannotBeCreatedFails) {
    // Both a folder that does not exist and a null name make writeResults return false.
    EXPECT_FALSE(writeResults("no_such_folder/report.txt"));
    EXPECT_FALSE(writeResults(nullptr));
}

}  // namespace
