/*
 * Loads every unit design in the built game folder once per suite, then checks each one against
 * construction rules written out here. The fixture switches to the game folder, scans the unit
 * database and builds each listed design through the unit factory. It keeps a copy of each design
 * and records the names the factory refuses. Three checkers cover mechs, vehicles with buildings,
 * and all other kinds; each returns a list of problem texts, empty when the design passes. Other
 * tests check name rules, coverage of kinds, tech bases and weight classes, and that each mech
 * matches its unit text as the import reads it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/item_tables.h"
#include "rules/minefields.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"
#include "unitdesigner/construction.h"

namespace {

// Every design of the built game folder, as the unit factory makes it.
class BuiltUnitsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The scan and the factory work with the game folder as the
    // working folder, and the previous folder is restored at the end, so the tests run from their
    // own folder.
    static void SetUpTestSuite() {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(GORV_GAME_DIR);
        std::string error;
        // The scan result and its message are stored rather than asserted here, so the first test
        // can report them.
        scanned_ = dirUnitDatabase(&error);
        scanError_ = error;
        designs_ = new std::vector<UnitRecord>;
        for (int32_t i = 0; i < unitDirectory.count; ++i) {
            UnitRecord* unit = newUnitFromDatabase(unitDirectory.names[i]);
            // A design the factory cannot build is recorded by name and skipped, so one bad design
            // does not hide the rest.
            if (!unit) {
                unloadable_.push_back(unitDirectory.names[i]);
                continue;
            }
            // The record is copied into the vector before the factory's record is freed; each unit
            // is built and freed in turn.
            designs_->push_back(*unit);
            freeUnitRecord(unit);
        }
        std::filesystem::current_path(previous);
    }
    static void TearDownTestSuite() {
        delete designs_;
        designs_ = nullptr;
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while designs_ points at the
    // vector.
    static const std::vector<UnitRecord>& designs() { return *designs_; }

    static inline bool scanned_ = false;
    static inline std::string scanError_;
    static inline std::vector<UnitRecord>* designs_ = nullptr;
    static inline std::vector<std::string> unloadable_;
};

// Item 0, items 93 to 100 and every item numbered below the heat sink pass for any tech base. Any
// other item needs a tech base that this unit's tech base may carry.
bool carriesItem(int32_t techBase, int32_t item) {
    if (item == 0 || (item >= 93 && item <= 100)) return true;
    if (item < constructionItem::heatSink) return true;
    return mayCarryTech(techBase, lookupItemTechBase(item));
}

// What the unit editor would refuse in a mech; empty when nothing.
std::vector<std::string> mechProblems(const UnitRecord& unit) {
    std::vector<std::string> problems;
    const int32_t t = unit.tonnage;
    // Tonnage must be 10 to 100 in steps of 5. Otherwise this is the only problem returned, since
    // every later check depends on tonnage.
    if (t < 10 || t > 100 || t % 5 != 0) return {"tonnage " + std::to_string(t)};
    // Tonnage times walking points gives the engine rating: 50 tons at 5 walking points rate 250,
    // inside the 10 to 400 range.
    const int32_t rating = t * unit.walkPoints;
    if (rating < 10 || rating > 400) problems.push_back("engine rating " + std::to_string(rating));
    // Total weight is compared with four times the tonnage and may fall at most 4 short of it: for
    // 50 tons, weights 196 to 200 pass.
    const int32_t weight = getTotalWeight(unit);
    if (weight > t * 4) problems.push_back("too heavy: " + std::to_string(weight));
    if (weight + 4 < t * 4) problems.push_back("too light: " + std::to_string(weight));

    for (int l = 0; l < kLocationCount; ++l) {
        // The head's structure is a fixed value; every other location takes its value from the
        // tonnage table.
        const int32_t expected = l == kLocHead ? headStructure : lookupStructure(t, l);
        if (unit.structure[l] != expected) problems.push_back("structure of location " + std::to_string(l));
        int32_t s = 0;
        while (s < kSlotsPerLocation) {
            const CriticalSlot& slot = unit.slots[l][s];
            // An item fills n consecutive slots, counted as at least one so the walk always
            // advances. All n slots must hold the same item inside the location, so an item that
            // runs past the last slot or is cut by another is reported.
            const int32_t n = std::max(1, getItemSlots(unit, slot.item));
            for (int32_t k = s; k < s + n; ++k)
                if (k >= kSlotsPerLocation || unit.slots[l][k].item != slot.item)
                    problems.push_back("split item " + std::to_string(slot.item) + " in location " + std::to_string(l));
            // Slots at or past the location's usable count must be empty.
            if (slot.item != 0 && s >= locationSlots[l])
                problems.push_back("item in an unusable slot of location " + std::to_string(l));
            if (!carriesItem(unit.techBase, slot.item)) problems.push_back("item " + std::to_string(slot.item) + " of another tech");
            s += n;
        }
    }
    // The rear values sit at indexes 1, 4 and 6, so each torso's front and rear armour count
    // together against one limit.
    const int32_t rear[kLocationCount] = {0, unit.armour[kLocRightTorsoRear], 0, 0, unit.armour[kLocCentreTorsoRear],
                                          0, unit.armour[kLocLeftTorsoRear], 0};
    for (int l = 0; l < kLocationCount; ++l) {
        // The head allows 9 points; every other location allows twice its structure, so a
        // structure of 8 allows 16 armour, front and rear together.
        const int32_t limit = l == kLocHead ? 9 : 2 * unit.structure[l];
        if (unit.armour[l] + rear[l] > limit) problems.push_back("armour of location " + std::to_string(l));
    }
    // The cockpit must be in head slot 2, and item 3 must fill centre torso slots 3 to 6. The
    // engine needs at least six slots anywhere.
    if (unit.slots[kLocHead][2].item != constructionItem::cockpit) problems.push_back("no cockpit");
    for (int s = 3; s <= 6; ++s)
        if (unit.slots[kLocCentreTorso][s].item != 3) problems.push_back("no gyro");
    if (countItems(unit, constructionItem::fusionEngine) < 6) problems.push_back("no engine");

    if (countItems(unit, constructionItem::jumpJet) != unit.jumpPoints) problems.push_back("jump jets and jump MP differ");
    const bool doubled = unit.doubleHeatSinks != 0;
    // With double sinks the stored count is halved to give the number of sinks wanted.
    const int32_t wanted = doubled ? unit.heatSinks / 2 : unit.heatSinks;
    // The engine holds one sink per 25 rating points, so a rating of 250 holds 10.
    const int32_t held = rating / 25;
    int32_t placed = countItems(unit, constructionItem::heatSink);
    // A double sink takes 2 slots for tech base 2 and 3 slots otherwise, so the slot count is
    // divided by that to count sinks.
    if (doubled) placed = unit.techBase == 2 ? countItems(unit, constructionItem::clDoubleHeatSink) / 2
                                            : countItems(unit, constructionItem::isDoubleHeatSink) / 3;
    // When the engine holds fewer sinks than wanted, the placed sinks must make up the rest
    // exactly: holding 10 and wanting 12 needs 2 placed. When the engine holds enough, none may be
    // placed.
    if (held < wanted ? held + placed != wanted : placed > 0)
        problems.push_back("heat sinks held " + std::to_string(held) + " placed " + std::to_string(placed));
    if (wanted < 10) problems.push_back("fewer than ten heat sinks");
    return problems;
}

// The editor's tonnage limits by kind, ships kept to the slots the record can locate.
int32_t heaviestVehicle(int32_t kind) {
    // Kinds not listed get 100 tons. Buildings never reach here, because vehicleProblems gives
    // them a 10 to 300 range.
    switch (kind) {
        case kUnitWheeled: return 80;
        case kUnitHover: return 50;
        case kUnitVtol: return 30;
        case kUnitShip: return 155;
        default: return 100;
    }
}

// Buildings keep the 10 to 300 ton range and a construction factor equal to their tonnage.
// Vehicles keep their per-kind limit, engine rating and structure. Both have their items checked
// in the flat slot list.
std::vector<std::string> vehicleProblems(const UnitRecord& unit) {
    std::vector<std::string> problems;
    const int32_t t = unit.tonnage;
    const bool building = unit.kind == kUnitBuilding;
    if (building ? (t < 10 || t > 300) : (t < 1 || t > heaviestVehicle(unit.kind)))
        problems.push_back("tonnage " + std::to_string(t));
    if (getTotalWeight(unit) > t * 4) problems.push_back("too heavy: " + std::to_string(getTotalWeight(unit)));
    if (!building) {
        // The suspension factor is subtracted from tonnage times walking points: 40 tons at 5
        // walking points with a factor of 0 rate 200.
        const int32_t rating = t * unit.walkPoints - getSuspensionFactor(unit);
        if (rating < 10 || rating > 400) problems.push_back("engine rating " + std::to_string(rating));
        // Structure is tonnage divided by 10, rounded up (45 tons gives 5). It is checked for
        // indexes 0 to 4, except the turret.
        for (int i = 0; i < 5; ++i)
            if (i != kVehTurret && unit.structure[i] != (t + 9) / 10) problems.push_back("structure " + std::to_string(i));
    } else if (unit.structure[0] != t) {
        problems.push_back("construction factor");
    }
    // All 48 flat slots are walked. Slots at or past the unit's run must be empty, and each filled
    // slot inside the run maps to a location that must lie in 0 to 4.
    const int32_t run = flatSlotCount(unit);
    for (int i = 0; i < 48; ++i) {
        const int32_t item = flatSlot(unit, i).item;
        if (item == 0) continue;
        if (i >= run) {
            problems.push_back("item beyond the slot run");
            continue;
        }
        const int32_t location = vehicleSlotLocation(unit, i);
        // These item numbers are refused on every vehicle.
        if (item < 14 || (item >= 50 && item <= 53) || item == 88 || item == 92 || item == 99 || item == 100)
            problems.push_back("item " + std::to_string(item) + " not for vehicles");
        if (location < 0 || location > 4) problems.push_back("location " + std::to_string(location));
        // On a VTOL the turret index stands for the rotor, which takes no items. On other kinds a
        // turret item needs nonzero turret armour, which marks the turret as present.
        if (unit.kind == kUnitVtol && location == kVehTurret) problems.push_back("item on the rotor");
        if (location == kVehTurret && unit.armour[kVehTurret] == 0) problems.push_back("item in a missing turret");
        if (!carriesItem(unit.techBase, item)) problems.push_back("item " + std::to_string(item) + " of another tech");
    }
    return problems;
}

// Infantry kinds keep their trooper count in armour[0]. Battle armour counts one trooper per index
// with positive structure. Every kind checked here must weigh nothing.
std::vector<std::string> smallUnitProblems(const UnitRecord& unit) {
    std::vector<std::string> problems;
    if (unit.kind >= kUnitInfantryFirst && unit.kind <= kUnitInfantryLast) {
        if (unit.armour[0] < 1 || unit.armour[0] > infantryMaxTroopers) problems.push_back("troopers");
        if (unit.walkPoints < 1) problems.push_back("cannot move");
    }
    if (unit.kind == kUnitBattleArmour) {
        int32_t troopers = 0;
        for (int i = 0; i < 5; ++i)
            if (unit.structure[i] > 0) {
                ++troopers;
                if (unit.armour[i] < 1) problems.push_back("trooper without armour");
            }
        if (troopers < 1) problems.push_back("no troopers");
    }
    if (getTotalWeight(unit) != 0) problems.push_back("weighs something");
    return problems;
}

// Accepts only a non-empty name made of lower-case ASCII letters, digits, '-' and '_'.
bool isPlainName(const char* name) {
    if (!*name) return false;
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '-' || *c == '_')) return false;
    return true;
}

TEST_F(BuiltUnitsTest, EveryDesignLoadsThroughTheUnitFactory) {
    ASSERT_TRUE(scanned_) << scanError_;
    // Google Test evaluates the streamed message only when the check fails, that is when the list
    // is non-empty, so front() is read only then.
    EXPECT_TRUE(unloadable_.empty()) << unloadable_.front();
    EXPECT_GE(designs().size(), 30u);
    std::set<std::string> names;
    for (const UnitRecord& unit : designs()) {
        // Type names must be unique; insert returns false on a repeat.
        EXPECT_TRUE(names.insert(unit.typeName).second) << "twice: " << unit.typeName;
        EXPECT_TRUE(isPlainName(unit.modelName)) << unit.typeName << ": model " << unit.modelName;
        EXPECT_TRUE(isPlainName(unit.pictureName)) << unit.typeName << ": picture " << unit.pictureName;
        EXPECT_EQ(unit.statusMarks[kMarkEditorDesign], 0) << unit.typeName;
        EXPECT_GE(getKW(unit), 1) << unit.typeName;
    }
}

TEST_F(BuiltUnitsTest, EveryDesignPassesTheConstructionRules) {
    for (const UnitRecord& unit : designs()) {
        std::vector<std::string> problems;
        // Each design goes to the checker for its kind, and every problem becomes a separate
        // failure naming the design.
        if (unit.kind == kUnitMech) problems = mechProblems(unit);
        else if (isVehicleKind(unit.kind) || unit.kind == kUnitBuilding) problems = vehicleProblems(unit);
        else problems = smallUnitProblems(unit);
        for (const std::string& problem : problems) ADD_FAILURE() << unit.typeName << ": " << problem;
    }
}

TEST_F(BuiltUnitsTest, EveryKindTechBaseAndWeightClassIsThere) {
    std::set<int32_t> kinds;
    std::set<std::pair<int32_t, int32_t>> mechClasses;  // tech base, weight class
    for (const UnitRecord& unit : designs()) {
        kinds.insert(unit.kind);
        // Weight classes split at 40, 60 and 80 tons: 35 tons is class 0 and 80 tons is class 3.
        const int32_t weightClass = unit.tonnage < 40 ? 0 : unit.tonnage < 60 ? 1 : unit.tonnage < 80 ? 2 : 3;
        if (unit.kind == kUnitMech) mechClasses.insert({unit.techBase, weightClass});
        if (unit.kind == kUnitShip) {
            EXPECT_LE(unit.tonnage, 155) << unit.typeName;
        }
    }
    // Each kind from mech through mine marker needs at least one design. Mechs need every pairing
    // of tech base 0 to 2 with the four weight classes.
    for (int32_t kind = kUnitMech; kind <= kUnitMineMarker; ++kind) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
    for (int32_t techBase = 0; techBase <= 2; ++techBase)
        for (int32_t weightClass = 0; weightClass < 4; ++weightClass)
            EXPECT_TRUE(mechClasses.count({techBase, weightClass})) << "tech base " << techBase << ", class " << weightClass;

    // The mine design is found by its type name and must be a mine marker with a getKW of 100.
    const auto mine = std::find_if(designs().begin(), designs().end(),
                                   [](const UnitRecord& unit) { return std::strcmp(unit.typeName, kMineDesignName) == 0; });
    ASSERT_NE(mine, designs().end());
    EXPECT_EQ(mine->kind, kUnitMineMarker);
    EXPECT_EQ(getKW(*mine), 100);
}

// The mechs are their unit texts as the import reads them.
TEST_F(BuiltUnitsTest, MechsComeFromTheirUnitTexts) {
    std::map<std::string, const UnitRecord*> byName;
    for (const UnitRecord& unit : designs()) byName[unit.typeName] = &unit;
    int32_t texts = 0;
    UnitTextImportStatus status;
    // Any line the import logs counts as a failure, so every text must import without complaint.
    status.logged = [](const std::string& line) { ADD_FAILURE() << line; };
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GORV_CONTENT_DIR) / "units")) {
        std::ifstream file(entry.path(), std::ios::binary);
        // The whole file is read as bytes; binary mode keeps the line ends as written.
        const std::vector<uint8_t> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        UnitRecord design;
        std::string chassis;
        ASSERT_TRUE(readUnitText(text, entry.path().string(), design, chassis, status));
        ++texts;
        const auto stored = byName.find(design.typeName);
        ASSERT_NE(stored, byName.end()) << design.typeName;
        // Every variant shows its chassis' own model, named as its picture.
        EXPECT_STREQ(stored->second->modelName, stored->second->pictureName) << design.typeName;
        // Equal checksums show that the stored design matches what its text imports to.
        EXPECT_EQ(unitChecksum(*stored->second), unitChecksum(design)) << design.typeName;
    }
    const auto mechs = std::count_if(designs().begin(), designs().end(), [](const UnitRecord& unit) { return unit.kind == kUnitMech; });
    // With unique type names, equal counts plus each text finding its design mean that every mech
    // has exactly one text.
    EXPECT_EQ(mechs, texts);
}

}  // namespace
