// The firing-point table of a unit model: where on the model the shots of a
// weapon type in a location leave it. The table is edited row by row, then
// written into the unit object's entry (which becomes level 3 for good) or
// fetched back from one, so it can also be copied between objects.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/ase_support.h"

#include "datafiles/datafiles_state.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

// Rows are added and deleted in place here. assignFiringPoints copies them into an object, and
// fetchFiringPoints replaces them with an object's rows.
FiringPointTable firingPointTable;

// Indexed by a point's waffentyp; firingPointTexts shows these captions in its first column.
const char* const kWeaponTypeCaptions[kWeaponTypeCount] = {"Laser/PPK", "AK/Gauss", "Flammer", "Raketen", "MG"};
const char* const kLocationCaptions[kFiringLocationCount] = {
    "Rechter Arm", "Rechter Torso", "Rechtes Bein", "Kopf", "Torso Mitte", "Linker Arm", "Linker Torso", "Linkes Bein",
};

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal integer with an optional sign, nothing else around it but blanks.
bool parseStrictInteger(std::string_view text, int32_t& value) {
    text = trimmed(text);
    // A lone sign or an empty text gives false at the next line, so text[0] is defined wherever it
    // is read later.
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // One more than the int32 maximum is let through only so "-2147483648" parses.
        // "+2147483648" is refused at the range check below.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    const int64_t signedValue = text[0] == '-' ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

// A decimal number with point and exponent, in the range of single precision.
bool parseStrictFloat(std::string_view text, float& value) {
    // The grammar is checked before strtof. It needs a mantissa digit (".5" and "5." pass, "."
    // fails) and an exponent digit after an "e". Hex, "inf" and "nan" do not match it.
    text = trimmed(text);
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    // strtof needs a terminated string, which a string_view does not give.
    const std::string copy(text);
    errno = 0;
    const float parsed = std::strtof(copy.c_str(), nullptr);
    // Only overflow to infinity is refused: "1e39" fails, while an underflowing "1e-50" is kept.
    if (errno == ERANGE && std::isinf(parsed)) return false;
    value = parsed;
    return true;
}

void conversionMessage(std::string_view text, const char* kind) {
    const std::string shown(text);
    showEditorMessage(formatMessage("'%s' ist kein g\xfcltiger %s", shown.c_str(), kind));
}

bool isUnitObjectIndex(int32_t objectIndex) {
    return objectIndex >= 0 && objectIndex < archiveDirectories.objectDirectory.count;
}

}  // namespace

// An out-of-range weapon type or location leaves its text empty. Time is written as an integer and
// coordinates with three decimals.
std::array<std::string, 6> firingPointTexts(const SchiessDat& point) {
    std::array<std::string, 6> texts;
    if (point.waffentyp >= 0 && point.waffentyp < kWeaponTypeCount) texts[0] = kWeaponTypeCaptions[point.waffentyp];
    if (point.position >= 0 && point.position < kFiringLocationCount) texts[1] = kLocationCaptions[point.position];
    texts[2] = formatMessage("%d", point.zeitpunkt);
    texts[3] = formatMessage("%0.3f", point.x);
    texts[4] = formatMessage("%0.3f", point.y);
    texts[5] = formatMessage("%0.3f", point.z);
    return texts;
}

bool addFiringPoint(std::string_view timeText, int32_t weaponType, int32_t location, std::string_view xText,
                    std::string_view yText, std::string_view zText) {
    FiringPointTable& table = firingPointTable;
    // Bad list indexes return false with no message; later failures each show one.
    if (weaponType < 0 || weaponType >= kWeaponTypeCount || location < 0 || location >= kFiringLocationCount)
        return false;
    if (table.firingPointCount >= kMaxFiringPoints) {
        showEditorMessage("Zu viele Feuerpunkte!");
        return false;
    }
    // The point is filled locally and appended only after all four numbers parse, so a rejected
    // entry leaves the table unchanged.
    SchiessDat point{};
    point.waffentyp = weaponType;
    point.position = location;
    if (!parseStrictInteger(timeText, point.zeitpunkt)) {
        conversionMessage(timeText, "Integerwert");
        return false;
    }
    const std::string_view coordinates[3] = {xText, yText, zText};
    float* values[3] = {&point.x, &point.y, &point.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!parseStrictFloat(coordinates[axis], *values[axis])) {
            conversionMessage(coordinates[axis], "Gleitkommawert");
            return false;
        }
    }
    table.firingPoints[table.firingPointCount++] = point;
    return true;
}

bool deleteFiringPoint(int32_t selectedRow) {
    FiringPointTable& table = firingPointTable;
    // selectedRow counts from 1.
    if (selectedRow < 1 || selectedRow > table.firingPointCount) return false;
    const int32_t last = --table.firingPointCount;
    // The last row moves into the gap, so order is not kept. Deleting row 2 of 5 puts the old row
    // 5 at row 2.
    table.firingPoints[selectedRow - 1] = table.firingPoints[last];
    table.firingPoints[last] = {};
    return true;
}

bool assignFiringPoints(int32_t objectIndex, const ProgressCallback& progress) {
    reportStep(progress, "Kopiere Anfang");
    if (!isUnitObjectIndex(objectIndex)) return false;
    reportStep(progress, "Lade Objekt");
    ObjectPayload object;
    if (!loadUnitObject(objectIndex, object)) return false;
    // The object becomes the firing level whatever level it had, and its firing points are
    // replaced by the table's rows.
    object.level = objectLevelFiring;
    reportStep(progress, "Lade alte Animationen");
    reportStep(progress, "Ramsche neue Daten dazu", 13);
    const FiringPointTable& table = firingPointTable;
    object.firingPoints.assign(table.firingPoints, table.firingPoints + table.firingPointCount);
    return storeUnitObject(objectIndex, object, progress);
}

bool fetchFiringPoints(int32_t objectIndex, const ProgressCallback& progress) {
    FiringPointTable& table = firingPointTable;
    // The table is emptied first, so any failure below leaves it empty.
    table = FiringPointTable{};
    reportStep(progress, "Kopiere Anfang");
    if (!isUnitObjectIndex(objectIndex)) return false;
    reportStep(progress, "Lade Objekt");
    ObjectPayload object;
    // Only an object already at the firing level is fetched.
    if (!loadUnitObject(objectIndex, object) || object.level != objectLevelFiring) return false;
    reportStep(progress, "Lade alte Animationen");
    reportStep(progress, "Ramsche neue Daten dazu", 13);
    if (object.firingPoints.size() > static_cast<std::size_t>(kMaxFiringPoints)) {
        showEditorMessage(formatMessage("Objekt %s hat zu viele Feuerpunkte!",
                                        archiveDirectories.objectDirectory.names[objectIndex]));
        return false;
    }
    for (const SchiessDat& point : object.firingPoints) table.firingPoints[table.firingPointCount++] = point;
    reportStep(progress, "Packe das Ganze");
    reportStep(progress, "Warte");
    rescanObjectArchive();
    return true;
}
