/*
 * Tests lookForMaterialsInText, which scans ASE text for material and sub-material bitmaps and
 * fills a MaterialTables. The results are materialBitmaps per material and sub-material, a grid
 * with a heading row plus one row per bitmap, and materialTextureRows linking every material slot
 * to a grid row. Texture columns propose player colour variants found in the texture archive
 * directory through playerColourName. setMaterialGridTexture then changes single cells. The
 * fixture keeps both tables on the heap and records only message texts.
 */
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "tests/vedozerev/ase_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ase_test;
using Row = std::array<std::string, kMaterialGridColumns>;

class MaterialScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        textures = std::make_unique<ArchiveDirectory>();
        tables = std::make_unique<MaterialTables>();
        saved = setMessageBoxHandler([this](const std::string&, const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override { setMessageBoxHandler(saved); }

    void addTextures(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::strcpy(textures->names[textures->count], name);
            // Kinds cycle through 0, 1 and 2 by position in the list.
            textures->kinds[textures->count] = textures->count % 3;
            ++textures->count;
        }
    }

    bool scan(const std::string& text) {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        return lookForMaterialsInText(bytes, *textures, *tables);
    }

    std::unique_ptr<ArchiveDirectory> textures;
    std::unique_ptr<MaterialTables> tables;
    std::vector<std::string> messages;
    MessageBoxHandler saved;
};

// Material, sub-material and bitmap columns, then one proposed texture for each of the four
// players.
const Row kHeadings = {"Mat.", "Sub.", "Bitmap", "Textur Spieler 0", "Textur Spieler 1", "Textur Spieler 2",
                       "Textur Spieler 3"};

TEST_F(MaterialScanTest, NoMaterialsLeaveTheHeadingRowOnly) {
    ASSERT_TRUE(scan(aseFile({}, {})));
    EXPECT_EQ(tables->materialCount, 0);
    ASSERT_EQ(tables->grid.size(), 1u);
    EXPECT_EQ(tables->grid[0], kHeadings);
}

TEST_F(MaterialScanTest, ProposesPlayerColourTexturesThatExist) {
    addTextures({"TANKGELB", "tankblau", "tankgruen", "panzer"});
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"C:\\maps\\tankblau.bmp"}}, {1, "Standard", {"maps\\Panzer.bmp"}}},
                             {})));
    ASSERT_EQ(tables->grid.size(), 3u);
    // The archive lookup ignores case: tankgelb is proposed though stored as TANKGELB. tankrot is
    // missing, so player 2 falls back to the base name.
    EXPECT_EQ(tables->grid[1], (Row{"0", "0", "C:\\maps\\tankblau.bmp", "tankblau", "tankgruen", "tankblau", "tankgelb"}));
    // The base name is written as the bitmap names it, whatever the archive's case.
    EXPECT_EQ(tables->grid[2], (Row{"1", "0", "maps\\Panzer.bmp", "Panzer", "Panzer", "Panzer", "Panzer"}));
    // A plain material has one bitmap, so every one of its kMaxSubMaterials slots leads to its
    // single row.
    for (int s = 0; s < kMaxSubMaterials; ++s) {
        EXPECT_EQ(tables->materialTextureRows[0][s], 1);
        EXPECT_EQ(tables->materialTextureRows[1][s], 2);
    }
}

TEST_F(MaterialScanTest, EntriesWithoutBitmapLeadToTheRowBefore) {
    addTextures({"a", "c"});
    const std::vector<AseMaterial> materials = {
        {0, "Standard", {}},
        {1, "Multi-/Unterobjekt", {"a.bmp", "", "c.bmp"}},
        {2, "Standard", {"a.bmp"}},
    };
    ASSERT_TRUE(scan(aseFile(materials, {})));
    ASSERT_EQ(tables->grid.size(), 4u);
    EXPECT_EQ(tables->grid[1][0], "1");
    EXPECT_EQ(tables->grid[1][1], "0");
    EXPECT_EQ(tables->grid[2][1], "2");
    // The same bitmap under two materials gives two rows.
    EXPECT_EQ(tables->grid[3], (Row{"2", "0", "a.bmp", "a", "a", "a", "a"}));
    // Material 0 has no bitmap and no row before it, so it leads to heading row 0.
    EXPECT_EQ(tables->materialTextureRows[0][0], 0);
    EXPECT_EQ(tables->materialTextureRows[0][99], 0);
    EXPECT_EQ(tables->materialTextureRows[1][0], 1);
    // Sub-material 1 has no bitmap and so leads to row 1, the row before it. Slots after the last
    // bitmap lead to row 2.
    EXPECT_EQ(tables->materialTextureRows[1][1], 1);
    EXPECT_EQ(tables->materialTextureRows[1][2], 2);
    EXPECT_EQ(tables->materialTextureRows[1][99], 2);
    EXPECT_EQ(tables->materialTextureRows[2][0], 3);
    EXPECT_EQ(tables->materialBitmaps[1][1], "");
}

TEST_F(MaterialScanTest, MultiMaterialOfAnotherClassReadsAsPlain) {
    // A class text other than "Multi-/Unterobjekt" is read as plain, so only the first bitmap
    // counts.
    ASSERT_TRUE(scan(aseFile({{0, "Multi/Sub-Object", {"first.bmp", "second.bmp"}, true}}, {})));
    EXPECT_EQ(tables->materialBitmaps[0][0], "first.bmp");
    EXPECT_EQ(tables->materialBitmaps[0][1], "");
    EXPECT_EQ(tables->grid.size(), 2u);
}

TEST_F(MaterialScanTest, KeysInAnyCaseAndBlockEnds) {
    // Mixed-case keys are matched. Spaces after the closing quote are dropped, while the quoted
    // path keeps its case and its inner space.
    const std::string text =
        "*material_count 1\n*material 0 {\n*Material_Class \"standard\"\n*map_diffuse {\n"
        "\t*bitmap \"Maps\\Mixed Case.BMP\"  \n}\n}\n";
    ASSERT_TRUE(scan(text));
    EXPECT_EQ(tables->materialBitmaps[0][0], "Maps\\Mixed Case.BMP");
}

TEST_F(MaterialScanTest, RefusedFiles) {
    struct Case {
        std::string text;
        std::vector<std::string> messages;
        std::size_t gridRows;  // the grid as the refusal leaves it
    };
    std::vector<AseMaterial> many;
    for (int m = 0; m <= 100; ++m) many.push_back({m, "Standard", {"x.bmp"}});
    // A file without a count, or with a non-numeric count, is refused silently with the grid at
    // one row. Too many materials is refused with one message and the grid also at one row. The
    // invalid numbers 100 and -1 and the short file leave 50 rows.
    const Case cases[] = {
        {"*SCENE {\n}\n", {}, 1},
        {"*MATERIAL_COUNT many\n", {}, 1},
        {aseFile(many, {}), {"Zu viele Materialien!"}, 1},
        {aseFile({{100, "Standard", {"x.bmp"}}}, {}), {"Materialnummer 100 ist ung\xfcltig!"}, 50},
        {aseFile({{-1, "Standard", {"x.bmp"}}}, {}), {"Materialnummer -1 ist ung\xfcltig!"}, 50},
        // The count promises a second material that the file lacks.
        {"*MATERIAL_COUNT 2\n" + materialList({{0, "Standard", {"x.bmp"}}}), {}, 50},
    };
    for (const Case& c : cases) {
        // The grid is reset for each case, so the row count checked comes from this case alone.
        tables->grid.assign(1, kHeadings);
        messages.clear();
        EXPECT_FALSE(scan(c.text));
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(tables->grid.size(), c.gridRows);
    }
}

TEST_F(MaterialScanTest, TooManySubMaterialsAreCutAtTheTable) {
    AseMaterial multi{3, "Multi-/Unterobjekt", {}};
    for (int s = 0; s < 101; ++s) multi.bitmaps.push_back("s" + std::to_string(s) + ".bmp");
    // Materials 1 and 2 have no bitmap and add no rows. Of 101 sub-materials only 100 are kept, so
    // the grid is heading + 1 + 100.
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"a.bmp"}}, {1, "Standard", {}}, {2, "Standard", {}}, multi}, {})));
    EXPECT_EQ(messages, std::vector<std::string>{"Material 3 hat zu viele SubMaterialien!"});
    EXPECT_EQ(tables->materialBitmaps[3][99], "s99.bmp");
    // Heading, one row of material 0, 100 rows of material 3.
    EXPECT_EQ(tables->grid.size(), 102u);
}

TEST_F(MaterialScanTest, TextureColumnsOfAnUnknownBitmapAreEmptied) {
    addTextures({"tankblau", "tankrot"});
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"tankblau.bmp"}}}, {})));
    EXPECT_EQ(tables->grid[1], (Row{"0", "0", "tankblau.bmp", "tankblau", "tankblau", "tankrot", "tankblau"}));
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"neu.bmp"}}}, {})));
    // An unknown bitmap empties all four texture columns instead of keeping the first scan's
    // proposals.
    EXPECT_EQ(tables->grid[1], (Row{"0", "0", "neu.bmp", "", "", "", ""}));
}

TEST_F(MaterialScanTest, MaterialNumbersTheFileSkipsKeepNoBitmapOfAnEarlierScan) {
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"alt0.bmp"}}, {1, "Standard", {"alt1.bmp"}}}, {})));
    ASSERT_EQ(tables->grid.size(), 3u);
    ASSERT_TRUE(scan(aseFile({{0, "Standard", {"neu.bmp"}}, {5, "Standard", {"neu5.bmp"}}}, {})));
    ASSERT_EQ(tables->grid.size(), 2u);
    EXPECT_EQ(tables->grid[1][2], "neu.bmp");
    // Material 1 is missing from the second file, so it keeps neither alt1.bmp nor a row, and
    // leads to row 1, the row before.
    EXPECT_EQ(tables->materialTextureRows[1][0], 1);
}

TEST(PlayerColourNames, ReplaceTheBlueWordInAnyCase) {
    struct Case {
        std::string base;
        std::string players[4];
    };
    // Every "blau" and "blue", in any case, is replaced by the player's word in lower case, while
    // player 0 keeps the base unchanged. "grau" contains neither word, so all four players get it
    // as is.
    const Case cases[] = {
        {"tankblau", {"tankblau", "tankgruen", "tankrot", "tankgelb"}},
        {"MechBLUE", {"MechBLUE", "Mechgreen", "Mechred", "Mechyellow"}},
        {"Blau_blue_blau", {"Blau_blue_blau", "gruen_green_gruen", "rot_red_rot", "gelb_yellow_gelb"}},
        {"grau", {"grau", "grau", "grau", "grau"}},
    };
    for (const Case& c : cases)
        for (int player = 0; player < 4; ++player) EXPECT_EQ(playerColourName(c.base, player), c.players[player]);
}

TEST(MaterialGrid, OnlyTextureCellsOfBitmapRowsTakeANameFromTheList) {
    auto tables = std::make_unique<MaterialTables>();
    tables->grid.assign(3, Row{});
    struct Case {
        int32_t row;
        int32_t column;
        std::string name;
        bool written;
    };
    // Only rows 1 up to the last grid row and columns 3 to 6 are written. The heading row, the
    // bitmap column, column 7, row 3 of a three-row grid and an empty name are all refused.
    const Case cases[] = {
        {1, 3, "a", true}, {2, 6, "b", true}, {0, 3, "c", false}, {1, 2, "d", false},
        {1, 7, "e", false}, {3, 3, "f", false}, {1, 4, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setMaterialGridTexture(*tables, c.row, c.column, c.name), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(tables->grid[c.row][c.column], c.name);
        }
    }
    // The refused write left the bitmap column empty.
    EXPECT_EQ(tables->grid[1][2], "");
}

}  // namespace
