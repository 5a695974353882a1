#pragma once
// The construction rules of unit designs: slot counts, item weights, engine
// rating, battle value and the design checksum. The rules engine, the unit
// database reader and the unit designer all use them. They keep no state and
// read only the record they are given and the constant equipment tables.
// Weights are quarter tons (4 = 1 t).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "rules/unit_record.h"

// The item ids these rules treat by name.
namespace constructionItem {
inline constexpr int32_t empty = 0;
inline constexpr int32_t cockpit = 1;
inline constexpr int32_t fusionEngine = 2;
inline constexpr int32_t firstActuator = 6;  // hip, leg and arm actuators 6-13
inline constexpr int32_t lastActuator = 13;
inline constexpr int32_t heatSink = 14;
inline constexpr int32_t isDoubleHeatSink = 15;
inline constexpr int32_t guardianEcm = 47;
inline constexpr int32_t slaveUnit = 48;
inline constexpr int32_t isMasc = 50;
inline constexpr int32_t tripleStrengthMyomer = 51;
inline constexpr int32_t hatchet = 52;
inline constexpr int32_t targetingComputer = 87;
inline constexpr int32_t clMasc = 88;
inline constexpr int32_t clDoubleHeatSink = 89;
inline constexpr int32_t ferroFibrous = 98;
inline constexpr int32_t endoSteel = 99;
inline constexpr int32_t jumpJet = 100;
}  // namespace constructionItem

// Energy weapons 16-24 and 54-60: they need power amplifiers on an ICE
// vehicle and are the only heat a vehicle or building must sink.
bool isEnergyWeapon(int32_t item);
// The weapons whose weight sizes a targeting computer.
bool isDirectFireWeapon(int32_t item);

// Slots holding the item: a mech's 96, a vehicle's or building's flat run,
// 0 for the other kinds.
int32_t countItems(const UnitRecord& unit, int32_t item);
// Slots one such item takes in this unit (1 for an empty slot and ammunition).
int32_t getItemSlots(const UnitRecord& unit, int32_t item);
// Quarter tons of one such item mounted with the given slot state word.
int32_t getItemWeight(const UnitRecord& unit, int32_t item, int32_t state);
// Whole tons of direct-fire weapons, at least 1.
int32_t getDirectFireTons(const UnitRecord& unit);
// Quarter tons of the power amplifiers of an ICE vehicle's energy weapons.
int32_t getPowerAmpWeight(const UnitRecord& unit);
int32_t getSuspensionFactor(const UnitRecord& unit);
// Tonnage x walking MP less the suspension factor, at least 10.
int32_t getEngineRating(const UnitRecord& unit);
// Quarter tons of cockpit and gyro, vehicle controls and lift, or a
// building's structure.
int32_t getSystemsWeight(const UnitRecord& unit);
// Quarter tons of the whole design; a design may weigh tonnage x 4.
int32_t getTotalWeight(const UnitRecord& unit);
// Longest run of empty slots among slots 0 to slotCount - 1 of a location.
int32_t getLargestFreeRun(const UnitRecord& unit, int32_t location, int32_t slotCount);
// The longest free run over the eight mech locations with their usable slots.
int32_t getLargestFreeRunOfUnit(const UnitRecord& unit);
int32_t getWeaponHeat(const UnitRecord& unit);
int32_t countFreeSlots(const UnitRecord& unit);
// The first heat sink found location by location: 14, 15 or 89; -1 for none.
int32_t getHeatSinkKind(const UnitRecord& unit);
int32_t getTotalArmour(const UnitRecord& unit);

// The battle value "KW".
int32_t getKW(const UnitRecord& unit);
// Hash of the slot items, armour and structure: host and joiners compare it
// to know they hold the same designs.
int32_t unitChecksum(const UnitRecord& unit);

// ---- The unit database file DATA\UNITS.DAT and single-unit files ----
// Every change rewrites the file through a temporary file beside it that
// replaces it only when complete, then scans the database again.

// Appends an entry for the design at the end of the file, creating it.
bool appendUnitToDatabase(const UnitRecord& unit);
// Writes the design in place of the entry at directory index i.
bool replaceUnitInDatabase(int32_t index, const UnitRecord& unit);
// Removes the entry of that name (without regard to case); false, with the
// file unchanged, when the name is not in the directory.
bool removeUnitFromDatabase(const char* name);
// Removes the entry of the design's name, if there is one, and appends the
// design, in one rewrite: a failed write loses neither.
bool reAppendUnitToDatabase(const UnitRecord& unit);
// True when the database holds a design of that name that came with the
// program (user-made mark clear).
bool isBuiltInUnit(const char* name);

// The editor's save ("Speichern"). The pilot-name field of the design holds
// the name it was loaded under, or kNewDesignPilotName for a new design.
inline constexpr const char* kNewDesignPilotName = "newUnit";
// The model a design begun anew gets: the entry of the text import's model
// list nearest its tonnage.
const char* defaultDesignModel(int32_t tonnage);
enum class RenameAnswer { keepBoth, replaceOld, cancel };
enum class DesignSaveResult {
    saved,            // interface text 475
    builtInChanged,   // refused: a changed design that came with the program (interface text 473)
    cancelled,
    oldNameMissing,   // the design to replace is no longer in the directory
    writeFailed,
};
// askRename is asked (interface text 474) when a loaded user design was
// renamed: keep both, replace the old one, or stop. Null stops.
DesignSaveResult saveDesignToDatabase(UnitRecord& design, RenameAnswer (*askRename)());

// A single-unit file (*.kue): one record in a packed file.
bool writeUnitExportFile(const char* path, const UnitRecord& unit);
// The record is unchanged when the file cannot be read or holds no whole record.
bool readUnitExportFile(const char* path, UnitRecord& unit, std::string* error = nullptr);

// ---- Unit text import ----
// Mech designs from unit descriptions in a fixed text layout. A problem is
// written to the log with the file's path and the file is skipped.

// What the import tells the window that started it.
struct UnitTextImportStatus {
    std::function<void(const std::string& text)> adding;  // "adding:<path>\n" as each file begins
    std::function<void(const std::string& text)> logged;  // every line written to the log
};

// The design of one unit text, checked against the construction rules and
// given its model name; the picture name is left empty. False at the first
// problem, which is logged with the path.
bool readUnitText(std::span<const uint8_t> text, const std::string& path, UnitRecord& design, std::string& chassis,
                  const UnitTextImportStatus& status);
// Reads the design, takes the picture of the first stored design of the same
// chassis ("no pic" without one) and stores it in place of a design of the
// same name. The stored design and its chassis go to the optional outputs.
bool importUnitText(std::span<const uint8_t> text, const std::string& path, const UnitTextImportStatus& status,
                    UnitRecord* imported = nullptr, std::string* chassis = nullptr);
// The file temp\<fileName>, deleted once its design is stored.
bool importUnitTextFile(const char* fileName, const UnitTextImportStatus& status);
// Every ordinary file of temp\ in name order; the number of designs stored.
int32_t importUnitTextFolder(const UnitTextImportStatus& status);
