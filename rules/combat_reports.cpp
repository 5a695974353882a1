// Combat reports: the per-player report buffers and their writers, and the
// hit-phase window that shows a player the shots that hit his units.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rules/resolution_support.h"

// Shared by every writer below: one report buffer per player index, and the reportChanged flag,
// which only addReportLine raises.
ReportState reportState;

namespace {

// A header's two unit ids fill exactly four characters each, so that the
// release in the hit phase can cut the eight digits out again.
constexpr int32_t kHeaderIdDigits = 4;
// Clamping to this range keeps every %4d field exactly four characters wide. -999 and 9999 are the
// widest values that fit, so an id of 12345 is written as 9999 and -5000 as -999.
constexpr int32_t kHeaderIdMin = -999;
constexpr int32_t kHeaderIdMax = 9999;
// Text beyond this many characters is cut. A line record is then at most one marker, 198
// characters and a newline, which together with the NUL fill the 201-byte local buffer exactly.
constexpr int32_t kLineTextMax = 198;

int32_t headerId(int32_t id) { return std::clamp(id, kHeaderIdMin, kHeaderIdMax); }

// Appends the bytes when they fit whole together with the closing NUL.
bool appendBytes(ReportBuffer* buffer, const char* bytes, int32_t size) {
    if (!buffer || size < 0) return false;
    const int32_t length = reportLength(buffer);
    // The sum must stay below the buffer size so that the NUL still fits. With a buffer of size N
    // holding N-5 characters, 4 bytes are appended but 5 are refused, and the buffer stays
    // unchanged.
    if (length + size >= kReportBufferSize) return false;
    std::memcpy(buffer->text + length, bytes, static_cast<std::size_t>(size));
    buffer->text[length + size] = 0;
    return true;
}

// Writes a record and reports where it began and ended. When the record did not fit, end equals
// start, an empty span for which removeReportHeaderIfLast changes nothing. Either out-pointer may
// be null.
void addRecord(ReportBuffer* buffer, const char* record, int32_t size, int32_t* start,
               int32_t* end) {
    const int32_t length = reportLength(buffer);
    const bool added = appendBytes(buffer, record, size);
    if (start) *start = length;
    if (end) *end = added ? length + size : length;
}

}  // namespace

// Any index that isPlayerIndex rejects yields null, and every writer here accepts a null buffer
// and then writes nothing.
ReportBuffer* reportBufferOf(int32_t player) {
    return isPlayerIndex(player) ? &reportState.reportBuffers[player] : nullptr;
}

int32_t reportLength(const ReportBuffer* buffer) {
    if (!buffer) return 0;
    // strnlen caps the count at one less than the buffer size, so even a buffer without a NUL
    // yields an in-range length.
    return static_cast<int32_t>(strnlen(buffer->text, kReportBufferSize - 1));
}

// Unlike the header writer, this raises reportState.reportChanged, whether or not the record fit.
void addReportLine(ReportBuffer* buffer, const char* text, int32_t* start, int32_t* end) {
    char record[kLineTextMax + 3];
    const int32_t size =
        std::snprintf(record, sizeof record, "%c%.*s\n", kReportLine, kLineTextMax, text ? text : "");
    addRecord(buffer, record, size, start, end);
    reportState.reportChanged = 1;
}

void addReportPosLine(ReportBuffer* buffer, int32_t first, int32_t second, const char* text,
                      int32_t* start, int32_t* end) {
    // Record layout: the held-header marker, two four-character ids, the text and a newline.
    // releaseHeldHeaders later finds the record by that marker and id pair and turns it into an
    // ordinary line.
    char record[kLineTextMax + 2 * kHeaderIdDigits + 3];
    const int32_t size = std::snprintf(record, sizeof record, "%c%4d%4d%.*s\n", kReportHeldHeader,
                                       headerId(first), headerId(second), kLineTextMax,
                                       text ? text : "");
    addRecord(buffer, record, size, start, end);
}

// Plain text with no record marker, appended whole or not at all; a null text is ignored.
void appendReport(ReportBuffer* buffer, const char* text) {
    if (!text) return;
    appendBytes(buffer, text, static_cast<int32_t>(std::strlen(text)));
}

void appendReportf(ReportBuffer* buffer, const char* format, ...) {
    if (!buffer) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length it wanted, so the min below appends only the 1023
    // characters actually held in the local buffer when the output was cut.
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) return;
    appendBytes(buffer, text, std::min<int32_t>(written, sizeof text - 1));
}

// Drops a record written by addReportLine or addReportPosLine if nothing has been appended after
// it. With a record spanning 40 to 55 and the length still 55, the NUL moves to 40; anything added
// since leaves the buffer untouched.
void removeReportHeaderIfLast(ReportBuffer* buffer, int32_t start, int32_t end) {
    if (!buffer || start < 0 || start >= kReportBufferSize) return;
    if (reportLength(buffer) == end) buffer->text[start] = 0;
}

void clearReportIfNotLocalHuman(int32_t player) {
    ReportBuffer* buffer = reportBufferOf(player);
    if (buffer && !isLocalHumanPlayer(player)) buffer->text[0] = 0;
}

namespace {

// Turns every held header of this target and attacker into a visible line
// without its eight digits.
void releaseHeldHeaders(ReportBuffer* buffer, int32_t targetId, int32_t attackerId) {
    if (!buffer) return;
    char ids[2 * kHeaderIdDigits + 1];
    // This is the same clamped %4d%4d pair that addReportPosLine writes, so the eight characters
    // compare byte for byte.
    std::snprintf(ids, sizeof ids, "%4d%4d", headerId(targetId), headerId(attackerId));
    int32_t length = reportLength(buffer);
    for (int32_t i = 0; i < length; ++i) {
        if (buffer->text[i] != kReportHeldHeader) continue;
        // A later marker would have even fewer characters after it, so the scan can stop here.
        if (length - (i + 1) < 2 * kHeaderIdDigits) break;
        if (std::memcmp(buffer->text + i + 1, ids, 2 * kHeaderIdDigits) != 0) continue;
        buffer->text[i] = kReportLine;
        const int32_t tail = i + 1 + 2 * kHeaderIdDigits;
        // Moves the rest of the text, its NUL included, eight places to the left over the digits.
        // The length shrinks to match, and the scan goes on from the first character of the now
        // visible text.
        std::memmove(buffer->text + i + 1, buffer->text + tail,
                     static_cast<std::size_t>(length - tail + 1));
        length -= 2 * kHeaderIdDigits;
    }
}

// seenHexMap is stored column by column, so hex (3, 2) is entry 3 × kSeenMapRows + 2. Hexes off
// the map count as unseen.
bool isHexSeen(int32_t column, int32_t row) {
    if (column < 0 || column >= kHexGridColumns || row < 0 || row >= kSeenMapRows) return false;
    return visibilityState.seenHexMap[column * kSeenMapRows + row] != 0;
}

}  // namespace

// Handles the acting unit's next block of hit shots: block 0 while it still has shots, otherwise
// block 1. A negative target id means the shots aimed at a hex. The block is shown only when its
// target unit belongs to phaseState.aktPlr or its target hex is seen. Either way the block's shot
// count is cleared, and the unit is marked done only once block 1 has no shots left, so a second
// call handles block 1.
void showShotInfo() {
    UnitRecord* unit = interfaceState.actingUnit;
    if (!unit) return;
    const int32_t aktPlr = phaseState.aktPlr;
    int32_t block = 1;
    bool shown = false;
    bool hexTarget = false;
    UnitRecord* target = nullptr;
    if (unit->shotCount[0] > 0) {
        block = 0;
        if (unit->target[0] >= 0) {
            target = findTargetUnit(unit->target[0], 0);
            if (!target) logFormat("GANZ GROSSER FEHLER!!! killer ist %s, hat aber kein ziel!", unit->typeName);
            shown = target && target->owner == aktPlr;
        } else {
            hexTarget = true;
            shown = isHexSeen(unit->hexTarget[0][0], unit->hexTarget[0][1]);
        }
    } else if (unit->target[1] >= 0) {
        target = findTargetUnit(unit->target[1], 0);
        if (!target) {
            logFormat("GANZ GROSSER FEHLER!!! killer ist %s, hat aber kein ziel!", unit->typeName);
        } else if (target->owner != aktPlr) {
            logFormat("GANZ GROSSER FEHLER!!! killer ist %s, hat aber kein g\xfcltiges ziel!",
                      unit->typeName);
        }
        shown = target && target->owner == aktPlr;
    } else {
        hexTarget = true;
        shown = isHexSeen(unit->hexTarget[1][0], unit->hexTarget[1][1]);
    }

    // Draws one line per usable shot with its damage; a negative damage gets a text in place of
    // the number. Only non-negative damage enters the total, so shots of 5, -1 and 3 give 8.
    if (shown && isLocalHumanPlayer(aktPlr)) {
        const int32_t count = usableShotCount(*unit, block);
        prepareShotLines(count);
        int32_t total = 0;
        for (int32_t i = 0; i < count; ++i) {
            const DeclaredShot& shot = unit->shots[block][i];
            char line[256];
            if (isResolvableShot(*unit, shot)) drawShotName(i, shot);
            if (shot.damage >= 0) {
                std::snprintf(line, sizeof line, "         %s  %2d", interfaceText(362), shot.damage);
                total += shot.damage;
            } else {
                std::snprintf(line, sizeof line, "     %s", interfaceText(369));
            }
            drawShotLine(3, i, line);
        }
        paintShotTotals(total, false);
        pushShotWindows(count, false);
        // Any mode other than kModeWeaponHit is taken as the physical hit phase. The shown modes
        // leave gameModeChanged at 0, while the over modes below set it to 1.
        phaseState.GameMode = phaseState.GameMode == kModeWeaponHit ? kModeWeaponHitShown : kModePhysicalHitShown;
        phaseState.gameModeChanged = 0;
        unit->shotCount[block] = 0;
        if (unit->shotCount[1] <= 0) unit->done = 1;
        // A hex target has no owner, so held headers become visible lines only for a unit target,
        // in its owner's report.
        if (!hexTarget && target) releaseHeldHeaders(reportBufferOf(target->owner), target->unitId, unit->unitId);
        return;
    }
    phaseState.GameMode = phaseState.GameMode == kModeWeaponHit ? kModeWeaponHitOver : kModePhysicalHitOver;
    phaseState.gameModeChanged = 1;
    unit->shotCount[block] = 0;
    if (unit->shotCount[1] <= 0) unit->done = 1;
}
