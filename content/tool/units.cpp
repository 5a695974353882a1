// DATA\UNITS.DAT: the designs that come with the game. Mechs are read from
// their unit texts in content/units through the unit text import; the other
// kinds are put together here with the construction rules, as the unit
// editor would, and appended through the database writer.

#include "content/tool/content_build.h"

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/item_tables.h"
#include "rules/minefields.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"
#include "unitdesigner/construction.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct FlatItem {
    int32_t item;
    int32_t location;  // vehicle location 0 front, 1 left, 2 right, 3 rear, 4 turret
};

// A vehicle or emplacement: its armour runs front, left, right, rear, turret.
struct VehicleDesign {
    const char* name;
    int32_t kind;
    int32_t techBase;
    int32_t tonnage;
    int32_t walk;
    bool ice;
    int32_t heatSinks;
    int32_t armour[5];
    std::vector<FlatItem> items;
    const char* model;
    const char* picture;
};

// Infantry, battle armour and the mine marker: a variant code in the first
// slot and a few numbers in the structure and armour fields.
struct SmallUnitDesign {
    const char* name;
    int32_t kind;
    int32_t techBase;
    int32_t tonnage;
    int32_t walk;
    int32_t variant;            // weapon kind, or the mine marker's variant
    int32_t secondSlot;         // battle armour: missile pairs of its second attack
    int32_t structure[5];       // battle armour troopers; mine marker: kind, setting
    int32_t armour[5];          // infantry troopers; battle armour per trooper
    const char* model;
    const char* picture;
};

const std::vector<VehicleDesign>& vehicleDesigns() {
    static const std::vector<VehicleDesign> designs = {
        {"Bulldogge BD-1", kUnitTracked, 0, 60, 4, true, 0, {48, 34, 34, 28, 30},
         {{30, 4}, {176, 0}, {176, 0}, {26, 0}, {26, 0}, {172, 0}},
         "bulldogge", "bulldogge"},
        {"Mammut MT-2", kUnitTracked, 1, 90, 3, false, 10, {68, 44, 44, 30, 48},
         {{33, 4}, {179, 0}, {179, 0}, {36, 0}, {182, 0}, {182, 0}, {28, 0}, {174, 0}, {18, 1}, {18, 2}, {18, 3}},
         "mammut", "mammut"},
        {"Kurier KR-1", kUnitWheeled, 0, 30, 6, true, 0, {24, 18, 18, 14, 16},
         {{34, 4}, {180, 0}, {26, 0}, {172, 0}, {41, 0}, {187, 0}},
         "kurier", "kurier"},
        {"Hase HS-1", kUnitHover, 0, 20, 10, false, 10, {20, 16, 16, 12, 0},
         {{18, 0}, {18, 0}, {39, 0}, {185, 0}, {26, 0}, {172, 0}},
         "hase", "hase"},
        {"Falter FT-1", kUnitVtol, 0, 20, 9, false, 10, {24, 20, 20, 6, 2},
         {{18, 0}, {34, 0}, {180, 0}, {16, 0}, {26, 0}, {172, 0}},
         "falter", "falter"},
        {"Hai SH-1", kUnitShip, 0, 100, 3, false, 10, {80, 60, 60, 40, 60},
         {{30, 4}, {176, 0}, {176, 0}, {35, 4}, {181, 0}, {181, 0}, {18, 1}, {18, 2}, {26, 3}, {172, 0},
          {32, 0}, {178, 0}, {178, 0}, {18, 0}},
         "hai", "hai"},
        {"Moewe MW-1", kUnitHydrofoil, 0, 60, 6, false, 10, {70, 50, 50, 40, 40},
         {{20, 4}, {41, 0}, {187, 0}, {23, 0}, {35, 0}, {181, 0}, {181, 0}, {18, 1}, {18, 2}, {26, 3}, {172, 0}},
         "moewe", "moewe"},
        {"Aal AL-1", kUnitSubmarine, 1, 40, 4, false, 10, {50, 40, 40, 30, 0},
         {{35, 0}, {181, 0}, {181, 0}, {42, 0}, {188, 0}, {188, 0}, {18, 1}, {18, 2}, {16, 3}, {39, 0}, {185, 0}},
         "aal", "aal"},
        {"Bunker BK-1", kUnitBuilding, 0, 40, 0, false, 10, {0, 0, 0, 0, 96},
         {{20, 4}, {35, 4}, {181, 4}, {30, 4}, {176, 4}, {176, 4}},
         "bunker", "bunker"},
    };
    return designs;
}

const std::vector<SmallUnitDesign>& smallUnitDesigns() {
    static const std::vector<SmallUnitDesign> designs = {
        {"Schuetzenzug", 9, 0, 3, 1, 0, 0, {0, 0, 0, 0, 0}, {28, 0, 0, 0, 0}, "fusstrupp", "schuetzenzug"},
        {"Motorisierter Zug", 10, 0, 5, 3, 1, 0, {0, 0, 0, 0, 0}, {24, 0, 0, 0, 0}, "motinf", "motinf"},
        {"Sprungzug", 11, 0, 4, 3, 3, 0, {0, 0, 0, 0, 0}, {21, 0, 0, 0, 0}, "sprungtrupp", "sprungzug"},
        {"Elementar Strahl", 12, 2, 5, 1, 0, 2, {1, 1, 1, 1, 1}, {10, 10, 10, 10, 10}, "elementar", "elementar"},
        {"Wachposten", 12, 1, 4, 1, 1, 0, {1, 1, 1, 1, 0}, {7, 7, 7, 7, 0}, "wachposten", "wachposten"},
        {kMineDesignName, 13, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "mine", "mine"},
    };
    return designs;
}

void setText(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

// What every kind of design states; the rest of the record starts at zero.
template <class Design>
UnitRecord startRecord(const Design& design) {
    UnitRecord unit;
    std::memset(&unit, 0, sizeof unit);
    setText(unit.typeName, sizeof unit.typeName, design.name);
    setText(unit.modelName, sizeof unit.modelName, design.model);
    setText(unit.pictureName, sizeof unit.pictureName, design.picture);
    unit.kind = design.kind;
    unit.techBase = design.techBase;
    unit.tonnage = design.tonnage;
    unit.walkPoints = design.walk;
    unit.startZone = kNoStartZone;
    return unit;
}

UnitRecord vehicleRecord(const VehicleDesign& design) {
    UnitRecord unit = startRecord(design);
    unit.heatSinks = design.heatSinks;
    for (int i = 0; i < 5; ++i) unit.armour[i] = unit.maxArmour[i] = design.armour[i];
    if (design.kind == kUnitBuilding) {
        // The construction factor is the tonnage; the emplacement stands one level high.
        unit.structure[0] = unit.maxStructure[0] = design.tonnage;
        unit.structure[1] = unit.maxStructure[1] = 1;
        if (design.armour[kVehTurret] > 0) unit.structure[kVehTurret] = unit.maxStructure[kVehTurret] = 1;
    } else {
        for (int i = 0; i < 5; ++i)
            if (i != kVehTurret || design.armour[kVehTurret] > 0)
                unit.structure[i] = unit.maxStructure[i] = (design.tonnage + 9) / 10;
        if (design.ice) vehicleIceEngine(unit) = 1;
    }
    for (std::size_t i = 0; i < design.items.size(); ++i) {
        const int32_t item = design.items[i].item;
        const int32_t shots = lookupShotsPerTon(item);
        flatSlot(unit, static_cast<int>(i)) = CriticalSlot{item, shots};
        vehicleSlotLocation(unit, static_cast<int>(i)) = design.items[i].location;
    }
    return unit;
}

UnitRecord smallUnitRecord(const SmallUnitDesign& design) {
    UnitRecord unit = startRecord(design);
    unit.slots[0][0].item = design.variant;
    unit.slots[0][1].item = design.secondSlot;
    for (int i = 0; i < 5; ++i) {
        unit.structure[i] = unit.maxStructure[i] = design.structure[i];
        unit.armour[i] = unit.maxArmour[i] = design.armour[i];
    }
    return unit;
}

// The weight and the engine are what the editor would refuse; a design of
// the game must never be one it refuses.
bool withinConstructionRules(const UnitRecord& unit) {
    const int32_t weight = getTotalWeight(unit);
    if (weight > unit.tonnage * 4) {
        contentError(std::string(unit.typeName) + " weighs " + std::to_string(weight / 4.0) + " t of " +
                     std::to_string(unit.tonnage));
        return false;
    }
    if (isVehicleKind(unit.kind)) {
        const int32_t rating = unit.tonnage * unit.walkPoints - getSuspensionFactor(unit);
        if (rating < 10 || rating > 400) {
            contentError(std::string(unit.typeName) + " has engine rating " + std::to_string(rating));
            return false;
        }
    }
    return true;
}

// The chassis name as a picture and model name: lower case, letters and
// digits only.
std::string pictureNameOf(const std::string& chassis) {
    std::string name;
    for (unsigned char c : chassis)
        if (std::isalnum(c)) name.push_back(static_cast<char>(std::tolower(c)));
    return name;
}

bool importMechs(const ContentBuild& build) {
    std::vector<std::filesystem::path> texts;
    for (const auto& entry : std::filesystem::directory_iterator(build.sourceDir / "units"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") texts.push_back(entry.path());
    std::sort(texts.begin(), texts.end());

    bool ok = true;
    UnitTextImportStatus status;
    // A design the import only notes as too light is a mistake in its text all the same.
    status.logged = [&ok](const std::string& line) {
        contentError(line.substr(0, line.find_last_not_of('\n') + 1));
        ok = false;
    };
    for (const std::filesystem::path& path : texts) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string shown = "units/" + path.filename().string();
        UnitRecord design;
        std::string chassis;
        if (!importUnitText(text, shown, status, &design, &chassis)) {
            contentError("cannot store the design of " + shown);
            return false;
        }
        // The first variant of a chassis names the picture its later variants
        // take; every variant gets the chassis' own model, as the unit
        // editor's model choice gives it.
        const std::string chassisName = pictureNameOf(chassis);
        if (std::strcmp(design.pictureName, "no pic") == 0)
            setText(design.pictureName, sizeof design.pictureName, chassisName.c_str());
        setText(design.modelName, sizeof design.modelName, chassisName.c_str());
        if (!reAppendUnitToDatabase(design)) {
            contentError("cannot store the design of " + shown);
            return false;
        }
        if (!withinConstructionRules(design)) ok = false;
    }
    return ok;
}

}  // namespace

bool buildUnits(const ContentBuild& build) {
    dirUnitDatabase();
    if (!importMechs(build)) return false;
    for (const VehicleDesign& design : vehicleDesigns()) {
        const UnitRecord unit = vehicleRecord(design);
        if (!withinConstructionRules(unit) || !appendUnitToDatabase(unit)) {
            contentError(std::string("cannot store ") + design.name);
            return false;
        }
    }
    for (const SmallUnitDesign& design : smallUnitDesigns()) {
        if (!appendUnitToDatabase(smallUnitRecord(design))) {
            contentError(std::string("cannot store ") + design.name);
            return false;
        }
    }
    return dirUnitDatabase();
}
