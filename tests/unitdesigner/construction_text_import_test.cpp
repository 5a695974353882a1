/*
 * Tests the import of unit text files from the temp subfolder of the working folder into the unit
 * database, and readUnitText, which parses such a text into a UnitRecord without storing it. The
 * fixture writes a text into temp, hands it to importUnitTextFile or importUnitTextFolder, and
 * records every message sent through the two status callbacks; stored designs are then read back
 * through newUnitFromDatabase. A good import stores the design and deletes the text, while a
 * refused one logs one line naming the problem and the file and leaves the text where it was. Most
 * texts are kWolf with single lines swapped by edited.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rules/item_tables.h"
#include "tests/datafiles/unit_database_fixture.h"
#include "unitdesigner/construction.h"

namespace {

// A 50 t successor-states mech that weighs exactly 50 t: rating 250, twelve
// heat sinks of which the engine holds ten, 150 armour points.
const char* const kWolf = R"(Version:1.0
Wolf
WF-1

Config:Biped
TechBase:Inner Sphere
Era:3025
Rules Level:2

Mass:50
Engine:250 Fusion Engine
Structure:Standard
Myomer:Standard

Heat Sinks:12 Single
Walk MP:5
Jump MP:0

Armor:Standard
LA Armor:14
RA Armor:13
LT Armor:18
RT Armor:17
CT Armor:22
HD Armor:9
LL Armor:18
RL Armor:20
RTL Armor:5
RTR Armor:4
RTC Armor:10

Weapons:4
1 ISLargeLaser, Right Torso
3 ISMediumLaser, Arms
1 ISSRM6, Right Torso
1 ISLRM5, Left Torso

Left Arm:
Shoulder
Upper Arm Actuator
Lower Arm Actuator
Hand Actuator
ISMediumLaser
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Right Arm:
Shoulder
Upper Arm Actuator
Lower Arm Actuator
Hand Actuator
ISMediumLaser
ISMediumLaser
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Left Torso:
ISLRM5
ISLRM5 Ammo
Heat Sink
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Right Torso:
ISLargeLaser
ISLargeLaser
ISSRM6
ISSRM6
ISSRM6 Ammo
Heat Sink
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Center Torso:
Fusion Engine
Fusion Engine
Fusion Engine
Gyro
Gyro
Gyro
Gyro
Fusion Engine
Fusion Engine
Fusion Engine
-Empty-
-Empty-

Head:
Life Support
Sensors
Cockpit
-Empty-
Sensors
Life Support
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Left Leg:
Hip
Upper Leg Actuator
Lower Leg Actuator
Foot Actuator
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-

Right Leg:
Hip
Upper Leg Actuator
Lower Leg Actuator
Foot Actuator
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
-Empty-
)";

// The text with its n-th line (from 0) equal to from replaced.
std::string edited(std::string text, const std::string& from, const std::string& to, int occurrence = 0) {
    std::size_t at = 0;
    for (;;) {
        // Searching for from plus a newline means a match must end a line; "ISLRM5" therefore
        // never matches inside "ISLRM5 Ammo" or "1 ISLRM5, Left Torso".
        at = text.find(from + "\n", at);
        // With fewer matching lines than asked for, the test fails but carries on with the text
        // unchanged.
        if (at == std::string::npos) {
            ADD_FAILURE() << "no line " << from;
            return text;
        }
        // Only matches that also start a line use up the count, so occurrence 1 of "ISMediumLaser"
        // is the second whole line of that text, slot 4 of the right arm.
        if ((at == 0 || text[at - 1] == '\n') && occurrence-- == 0) break;
        at += from.size();
    }
    // Only from is replaced and its newline stays, so an empty to leaves a blank line and a to
    // holding "\n" adds a line.
    return text.replace(at, from.size(), to);
}

// readUnitText takes raw bytes rather than a file name, so these tests parse texts without
// touching the folder.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class UnitTextImportTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        // The imports take their files from temp under the working folder, so it must exist before
        // putText writes there.
        std::filesystem::create_directories(folder_ / "temp");
        // Messages are kept in order and whole, trailing newline included, so tests compare
        // complete message lists.
        status_.adding = [this](const std::string& text) { added_.push_back(text); };
        status_.logged = [this](const std::string& text) { logged_.push_back(text); };
    }

    void putText(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, with no line-end translation.
        std::ofstream(folder_ / "temp" / name, std::ios::binary) << text;
    }
    bool importText(const std::string& text) {
        putText("x.txt", text);
        // Every text goes in as x.txt, so each call overwrites the previous one and messages name
        // temp\x.txt.
        return importUnitTextFile("x.txt", status_);
    }
    // The stored design of that name, as the unit factory makes it.
    UnitRecord stored(const char* name) {
        UnitRecord* unit = newUnitFromDatabase(name);
        EXPECT_NE(unit, nullptr) << name;
        // On a failed lookup the EXPECT_NE fails and a zeroed record is returned; otherwise the
        // record is copied out and the factory's record freed at once.
        UnitRecord copy{};
        if (unit) {
            copy = *unit;
            freeUnitRecord(unit);
        }
        return copy;
    }

    UnitTextImportStatus status_;
    std::vector<std::string> added_;
    std::vector<std::string> logged_;
};

TEST_F(UnitTextImportTest, StoresTheDesignAndDeletesTheText) {
    ASSERT_TRUE(importText(kWolf));
    // The file is named with a backslash separator, whatever the platform.
    EXPECT_EQ(added_, std::vector<std::string>{"adding:temp\\x.txt\n"});
    EXPECT_TRUE(logged_.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "temp" / "x.txt"));

    // The lower-case name finds the design stored as "Wolf WF-1", so lookup by name ignores case.
    const UnitRecord wolf = stored("wolf wf-1");
    EXPECT_STREQ(wolf.typeName, "Wolf WF-1");
    EXPECT_EQ(wolf.kind, kUnitMech);
    EXPECT_EQ(wolf.techBase, 0);
    EXPECT_EQ(wolf.tonnage, 50);
    EXPECT_EQ(wolf.walkPoints, 5);
    EXPECT_EQ(wolf.heatSinks, 12);
    EXPECT_EQ(wolf.doubleHeatSinks, 0);
    // The imported design carries no editor-design mark.
    EXPECT_EQ(wolf.statusMarks[kMarkEditorDesign], 0);
    EXPECT_STREQ(wolf.modelName, "mech50");
    EXPECT_STREQ(wolf.pictureName, "no pic");
    // The design weighs exactly 50 t and the total reads 200, four per ton.
    EXPECT_EQ(getTotalWeight(wolf), 200);

    // Row 8 of structureTable spread over the locations: 8 for each arm (0 and 5), 12 for side
    // torsos and legs, 16 for the centre torso at 4 and 3 for the head at 3.
    const int32_t structure[kLocationCount] = {8, 12, 12, 3, 16, 8, 12, 12};
    // Armour follows the location order for the first eight entries (RA 13, RT 17, RL 20, HD 9, CT
    // 22, LA 14, LT 18, LL 18), then the rear values CT 10, LT 5, RT 4, adding up to 150.
    const int32_t armour[kArmourLocationCount] = {13, 17, 20, 9, 22, 14, 18, 18, 10, 5, 4};
    for (int l = 0; l < kLocationCount; ++l) EXPECT_EQ(wolf.structure[l], structure[l]) << l;
    for (int a = 0; a < kArmourLocationCount; ++a) EXPECT_EQ(wolf.armour[a], armour[a]) << a;
    EXPECT_EQ(wolf.slots[kLocLeftArm][4].item, 18);
    // The second line of the two-line large laser is stored as the same item, 20.
    EXPECT_EQ(wolf.slots[kLocRightTorso][1].item, 20);
    EXPECT_EQ(wolf.slots[kLocRightTorso][4].item, 188);
    // Ammunition slots carry a state along with the item; the LBX case below shows that state is
    // lookupShotsPerTon of the item.
    EXPECT_EQ(wolf.slots[kLocRightTorso][4].state, 15);
    EXPECT_EQ(wolf.slots[kLocLeftTorso][1].item, 180);
    EXPECT_EQ(wolf.slots[kLocLeftTorso][1].state, 24);
    // Cockpit, third line of the head, is item 1; Foot Actuator, fourth line of the left leg, is
    // item 9.
    EXPECT_EQ(wolf.slots[kLocHead][2].item, 1);
    EXPECT_EQ(wolf.slots[kLocLeftLeg][3].item, 9);
}

// Each case swaps one line of kWolf and expects exactly one message. Examples: Mass:105 is out of
// range; Walk MP:4 clashes with rating 250 / 50 t = 5; an overflowing armour value is unreadable
// rather than wrapped; a blank slot line gives an empty item name; emptying one Heat Sink line
// leaves 10 in the engine + 1 placed against 12 declared; blanking the first large-laser line
// leaves a broken slot run; a 76-letter chassis is too long.
TEST_F(UnitTextImportTest, ProblemsAreLoggedAndTheFileIsKept) {
    const struct {
        std::string from, to;
        std::string logged;
    } cases[] = {
        {"Config:Biped", "Config:Quad", "nicht zweibeinig!:temp\\x.txt\n"},
        {"TechBase:Inner Sphere", "TechBase:Mixed", "konnte Zeit nicht zuordnen!:temp\\x.txt\n"},
        {"Era:3025", "Era:early", "konnte Era nicht lesen!:temp\\x.txt\n"},
        {"Rules Level:2", "Rules Level:3", "falsche Regeln!:temp\\x.txt\n"},
        {"Mass:50", "Mass:105", "falsche tonnage!:temp\\x.txt\n"},
        {"Engine:250 Fusion Engine", "Engine:250", "konnte reaktor nicht lesen!:temp\\x.txt\n"},
        {"Heat Sinks:12 Single", "Heat Sinks:many", "konnte heatSinks nicht lesen!:temp\\x.txt\n"},
        {"Walk MP:5", "Walk MP:4", "komischer Reaktor!:temp\\x.txt\n"},
        {"Jump MP:0", "Jump:0", "konnte sp nicht lesen!:temp\\x.txt\n"},
        {"CT Armor:22", "CT Armor", "konnte armor nicht lesen!:temp\\x.txt\n"},
        {"HD Armor:9", "HD Armor:99999999999", "konnte armor nicht lesen!:temp\\x.txt\n"},
        {"Weapons:4", "Weapons:", "konnte waffenanz nicht lesen!:temp\\x.txt\n"},
        {"ISSRM6 Ammo", "ISSRM7 Ammo", "Problem mit Bauteil ISSRM7 Ammo!:temp\\x.txt\n"},
        {"ISSRM6 Ammo", "", "Problem mit Bauteil !:temp\\x.txt\n"},
        {"ISLargeLaser", "-Empty-", "Zeilen-Problem mit Bauteil ISLargeLaser!:temp\\x.txt\n"},
        {"Heat Sink", "-Empty-", "Fehler mit den W\xE4rmetauschern? (10+1/12)!:temp\\x.txt\n"},
        {"Myomer:Standard", "Myomer:Triple-Strength", "MyomerZeilen falsch (0/6)!:temp\\x.txt\n"},
        {"ISLRM5 Ammo", "ISAC5", "Zeilen-Problem mit Bauteil ISAC5!:temp\\x.txt\n"},
        {"Wolf", std::string(76, 'W'), "Name zu lang!:temp\\x.txt\n"},
    };
    for (const auto& c : cases) {
        logged_.clear();
        // edited takes the first matching line; every from here occurs once as a whole line except
        // ISLargeLaser and Heat Sink, where the first is meant.
        EXPECT_FALSE(importText(edited(kWolf, c.from, c.to))) << c.to;
        EXPECT_EQ(logged_, std::vector<std::string>{c.logged}) << c.to;
        EXPECT_TRUE(std::filesystem::exists(folder_ / "temp" / "x.txt"));
    }
    // Since every case is refused, the database file is never created.
    EXPECT_FALSE(std::filesystem::exists(databasePath()));

    // The log file gets the same lines.
    std::ifstream log(folder_ / "log.txt");
    // Reads log.txt whole; the log gets the same lines as the callback.
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("nicht zweibeinig!:temp\\x.txt\n"), std::string::npos);
}

TEST_F(UnitTextImportTest, WeightIsHeldToTheTonnage) {
    // A medium laser more weighs 51 t; one less leaves 49 t, which is only noted.
    const std::string heavy = edited(kWolf, "-Empty-", "ISMediumLaser", 0);
    EXPECT_FALSE(importText(heavy));
    EXPECT_EQ(logged_, std::vector<std::string>{"Zu schwer (51.00/50)!:temp\\x.txt\n"});

    logged_.clear();
    // Removing the first medium laser and the LRM-5 ammunition takes off two tons, 48.00/50; a
    // light design is logged but still imported.
    const std::string light = edited(edited(kWolf, "ISMediumLaser", "-Empty-"), "ISLRM5 Ammo", "-Empty-");
    EXPECT_TRUE(importText(light));
    EXPECT_EQ(logged_, std::vector<std::string>{"Zu leicht ? (48.00/50)!:temp\\x.txt\n"});
}

TEST_F(UnitTextImportTest, SlotLinesAreRewrittenBeforeTheLookup) {
    // Occurrence 1 of the laser is slot 4 of the right arm; the "(R)" suffix makes it rear
    // mounted.
    std::string text = edited(kWolf, "ISMediumLaser", "ISMediumLaser (R)", 1);
    text = edited(text, "ISLRM5", "-Empty-");
    // The lower-case name still finds the item, and "(OS)" makes it one-shot.
    text = edited(text, "ISLRM5 Ammo", "ismediumlaser (OS)");
    // Occurrence 16 of "-Empty-" counts 7 in the left arm, 6 in the right arm and, with the LRM-5
    // line now empty, lands in slot 5 of the left torso.
    text = edited(text, "-Empty-", "Endo Steel", 16);
    // The message is shown only on failure; a weight note may still be logged on success.
    ASSERT_TRUE(importText(text)) << (logged_.empty() ? "" : logged_[0]);
    const UnitRecord wolf = stored("Wolf WF-1");
    EXPECT_EQ(wolf.slots[kLocRightArm][4].item, 18);
    EXPECT_EQ(wolf.slots[kLocRightArm][4].state, kSlotRearMounted);
    EXPECT_EQ(wolf.slots[kLocLeftTorso][1].item, 18);
    EXPECT_EQ(wolf.slots[kLocLeftTorso][1].state, kSlotOneShot);
    EXPECT_EQ(countItems(wolf, constructionItem::endoSteel), 1);

    int32_t item = 0, state = 0;
    UnitRecord design;
    std::string chassis;
    const std::string lbx = edited(edited(kWolf, "ISLRM5", "-Empty-"), "ISLRM5 Ammo", "ISLBXAC10 Ammo");
    // readUnitText parses without storing and returns the chassis apart; "lbx" only labels the
    // messages, as "cut" does below.
    ASSERT_TRUE(readUnitText(bytesOf(lbx), "lbx", design, chassis, status_));
    item = design.slots[kLocLeftTorso][1].item;
    state = design.slots[kLocLeftTorso][1].state;
    EXPECT_EQ(item, 177);
    EXPECT_EQ(state, lookupShotsPerTon(177));
    // The chassis is the second line alone, without the model line.
    EXPECT_EQ(chassis, "Wolf");
}

TEST_F(UnitTextImportTest, ModelNamesComeFromTonnageOrTheModelLine) {
    // Without weapons, armour or heat sinks any tonnage stays within its weight.
    std::string bare = kWolf;
    for (const char* item : {"ISLargeLaser", "ISLargeLaser", "ISSRM6", "ISSRM6", "ISSRM6 Ammo", "ISLRM5",
                             "ISLRM5 Ammo", "ISMediumLaser", "ISMediumLaser", "ISMediumLaser", "Heat Sink", "Heat Sink"})
        bare = edited(bare, item, "-Empty-");
    bare = edited(bare, "Heat Sinks:12 Single", "Heat Sinks:0 Single");
    auto withMass = [&](int mass, int walk, const std::string& first, const char* tech) {
        std::string text = edited(bare, "Mass:50", "Mass:" + std::to_string(mass));
        text = edited(text, "Walk MP:5", "Walk MP:" + std::to_string(walk));
        // The rating is mass x walk, e.g. 100 x 3 = 300, so the walk check that refuses Walk MP:4
        // at rating 250 and 50 t passes.
        text = edited(text, "Engine:250 Fusion Engine", "Engine:" + std::to_string(mass * walk) + " Fusion Engine");
        text = edited(text, "TechBase:Inner Sphere", tech);
        // "m:eigenes\nVersion:1.0" puts an m: line before Version, while "m:" alone replaces the
        // Version line.
        return edited(text, "Version:1.0", first);
    };
    const struct {
        int mass, walk;
        std::string first;
        const char* tech;
        const char* model;
    } cases[] = {
        {55, 4, "m:eigenes\nVersion:1.0", "TechBase:Inner Sphere", "eigenes"},
        {50, 5, "m:eigenes\nVersion:1.0", "TechBase:Inner Sphere", "mech50"},
        {25, 6, "Version:1.0", "TechBase:Inner Sphere", "mech20"},
        {65, 4, "Version:1.0", "TechBase:Inner Sphere", "LEER"},
        {100, 3, "Version:1.0", "TechBase:Inner Sphere", "mech100"},
        {100, 3, "m:eigenes\nVersion:1.0", "TechBase:Inner Sphere", "eigenes"},
        {100, 3, "m:eigenes\nVersion:1.0", "TechBase:Clan", "mech100c"},
        {35, 6, "m:", "TechBase:Inner Sphere", "mech30"},
    };
    // Outcomes differ by tonnage: at 50 t the m: line is passed over for mech50, at 55 t and 100 t
    // Inner Sphere it gives "eigenes", the Clan 100 t design gets mech100c, 25 t gives mech20, 35
    // t mech30 and 65 t "LEER".
    for (const auto& c : cases) {
        UnitRecord design;
        std::string chassis;
        logged_.clear();
        ASSERT_TRUE(readUnitText(bytesOf(withMass(c.mass, c.walk, c.first, c.tech)), "m", design, chassis, status_))
            << logged_.back();
        EXPECT_STREQ(design.modelName, c.model) << c.mass << " " << c.first;
    }
}

TEST_F(UnitTextImportTest, ReimportReplacesTheDesignAndVariantsShareThePicture) {
    UnitRecord other = designRecord("Wolfhund X", kUnitMech, 50);
    std::strcpy(other.pictureName, "wolfbild");
    other.statusMarks[kMarkEditorDesign] = 1;
    UnitRecord old = designRecord("WOLF WF-1", kUnitMech, 50);
    old.statusMarks[kMarkEditorDesign] = 1;
    std::strcpy(old.pictureName, "altbild");
    // Both stored records carry the editor mark and their own pictures; only "WOLF WF-1" has the
    // imported name, in other case.
    storeDatabase({old, other});

    ASSERT_TRUE(importText(kWolf));
    // The import replaced the record of the same name in other case instead of adding one.
    ASSERT_EQ(unitDirectory.count, 2);
    const UnitRecord wolf = stored("Wolf WF-1");
    EXPECT_STREQ(wolf.typeName, "Wolf WF-1");
    EXPECT_EQ(wolf.tonnage, 50);
    // The replaced record had the editor mark; the imported one counts as built-in.
    EXPECT_TRUE(isBuiltInUnit("Wolf WF-1"));
    // The directory is in name order, so the old design of the same name came first.
    EXPECT_STREQ(wolf.pictureName, "altbild");

    ASSERT_TRUE(importText(edited(kWolf, "WF-1", "WF-2")));
    // The new variant adds a third record and takes "altbild" of Wolf WF-1, not "wolfbild" of
    // Wolfhund X.
    EXPECT_STREQ(stored("Wolf WF-2").pictureName, "altbild");
    EXPECT_EQ(unitDirectory.count, 3);
}

TEST_F(UnitTextImportTest, LineEndsAndOverlongLinesKeepTheLayoutInStep) {
    std::string crlf;
    for (char c : std::string(kWolf)) {
        // Each line gets a space and a carriage return before its newline, so lines like "Mass:50"
        // read only once both are dropped.
        if (c == '\n') crlf += " \r";
        crlf += c;
    }
    // This leaves " \r" at the very end with no newline after it.
    crlf.pop_back();  // the last line without its line end
    UnitRecord design;
    std::string chassis;
    ASSERT_TRUE(readUnitText(bytesOf(crlf), "crlf", design, chassis, status_)) << logged_.back();
    // The last right-leg slot still reads as empty and slot 3 as Foot Actuator, item 9, so every
    // line stayed in step to the end.
    EXPECT_EQ(design.slots[kLocRightLeg][11].item, 0);
    EXPECT_EQ(design.slots[kLocRightLeg][3].item, 9);

    // A 500-character value is read as one line; the design still imports, so no extra line shifts
    // the slot layout.
    const std::string overlong = edited(kWolf, "Structure:Standard", "Structure:" + std::string(500, 'x'));
    ASSERT_TRUE(readUnitText(bytesOf(overlong), "long", design, chassis, status_)) << logged_.back();

    // A text that ends early reads empty lines, and an empty slot line is no item.
    const std::string cut(kWolf, std::string(kWolf).find("Right Leg:"));
    logged_.clear();
    EXPECT_FALSE(readUnitText(bytesOf(cut), "cut", design, chassis, status_));
    EXPECT_EQ(logged_, std::vector<std::string>{"Problem mit Bauteil !:cut\n"});
}

TEST_F(UnitTextImportTest, TheFolderImportStoresEveryGoodFile) {
    // Written out of name order; c.txt at 5 t is refused.
    putText("b.txt", edited(kWolf, "WF-1", "WF-2"));
    putText("a.txt", kWolf);
    putText("c.txt", edited(kWolf, "Mass:50", "Mass:5"));
    EXPECT_EQ(importUnitTextFolder(status_), 2);
    // Files are taken in name order, each announced even if refused; the count is the stored ones.
    EXPECT_EQ(added_, (std::vector<std::string>{"adding:temp\\a.txt\n", "adding:temp\\b.txt\n", "adding:temp\\c.txt\n"}));
    EXPECT_EQ(unitDirectory.count, 2);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "temp" / "c.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "temp" / "a.txt"));

    added_.clear();
    logged_.clear();
    // A missing file is refused and logged under temp\, like every other name.
    EXPECT_FALSE(importUnitTextFile("missing.txt", status_));
    EXPECT_EQ(logged_, std::vector<std::string>{"Konnte nicht \xF6" "ffnen:temp\\missing.txt\n"});
}

// Only plain names of regular files of at most 256 KB inside temp\ are read
// (and deleted): a name with separators, a link, a pipe or a huge file is
// refused with a word to the user, and nothing outside the folder is read,
// stored or deleted.
TEST_F(UnitTextImportTest, OnlyPlainRegularFilesInsideTheFolderAreTaken) {
    std::filesystem::create_directories(folder_ / "x");
    // design.txt in x and outside.txt in the working folder are the files outside temp that no
    // name may reach.
    std::ofstream(folder_ / "x" / "design.txt", std::ios::binary) << kWolf;
    std::ofstream(folder_ / "outside.txt", std::ios::binary) << kWolf;
    // On Linux the backslashes are ordinary characters, so this is a real file in temp, refused
    // for its name alone.
    putText("..\\x\\design.txt", kWolf);   // one plain Linux name, backslashes and all
    // A link inside temp pointing at outside.txt.
    std::filesystem::create_symlink(folder_ / "outside.txt", folder_ / "temp" / "link.txt");
    // A named pipe, which is not a regular file; ASSERT since its case depends on it.
    ASSERT_EQ(::mkfifo((folder_ / "temp" / "pipe.txt").c_str(), 0600), 0);
    // About 300 KB, over the 256 KB limit.
    putText("huge.txt", kWolf + std::string(300 * 1024, ' '));
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"..\\x\\design.txt", "kein einfacher Dateiname"}, Case{"../outside.txt", "kein einfacher Dateiname"},
                          Case{"..", "kein einfacher Dateiname"}, Case{"link.txt", "keine gew\xF6hnliche Datei"},
                          Case{"pipe.txt", "keine gew\xF6hnliche Datei"}, Case{"huge.txt", "gr\xF6\xDF" "er als 256 KB"}}) {
        logged_.clear();
        EXPECT_FALSE(importUnitTextFile(c.name, status_)) << c.name;
        EXPECT_EQ(logged_, std::vector<std::string>{std::string("Nicht eingelesen (") + c.reason + "):temp\\" + c.name + "\n"})
            << c.name;
    }
    // The folder import takes none of the files in temp, so nothing is stored.
    EXPECT_EQ(importUnitTextFolder(status_), 0);
    EXPECT_EQ(unitDirectory.count, 0);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "x" / "design.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "outside.txt"));
    // Refused files stay, huge.txt inside temp included.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "temp" / "huge.txt"));
}

}  // namespace
