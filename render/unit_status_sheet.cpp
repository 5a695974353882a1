// The in-game record sheet of one unit: a mech's location panels with their
// critical slots, ammunition and damage bars, its picture and data box; a
// vehicle's structure and armour summary and its equipment. Lines that
// differ from the unit's catalogue design are tinted red.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "render/panel_text.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/item_tables.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kTitleFont = 0;
constexpr int32_t kTextFont = 2;
constexpr int32_t kCentred = -1;
// Added to a location number to get the itemNameOf index of its name: mech location l reads entry
// 270 + l, vehicle location i reads entry 153 + i.
constexpr int32_t kMechLocationNames = 270;
constexpr int32_t kVehicleLocationNames = 153;
// The right-hand equipment list (slot 3) holds at most this many flat slots; the rest, from slot
// 23 on, go to a second list in slot 4.
constexpr int32_t kVehicleLines = 23;
constexpr int32_t kSummaryBarLeft = 46;    // a vehicle's summary bars, from here
constexpr int32_t kSummaryBarRight = 246;  // to here at full length

struct Window {
    int32_t slot;
    float x1, y1, x2, y2;
};
// Slot l + 2 shows location l; 10 the picture, 11 the data box.
constexpr Window kMechWindows[] = {
    {2, -0.02f, 0.26f, 0.14f, 0.05f},  {3, -0.02f, 0.04f, 0.14f, -0.17f}, {4, -0.02f, -0.18f, 0.14f, -0.31f},
    {5, 0.15f, 0.40f, 0.31f, 0.27f},   {6, 0.15f, 0.04f, 0.31f, -0.17f},  {7, 0.32f, 0.26f, 0.48f, 0.05f},
    {8, 0.32f, 0.04f, 0.48f, -0.17f},  {9, 0.32f, -0.18f, 0.48f, -0.31f},
};
constexpr Window kPictureWindow{10, 0.15f, 0.26f, 0.31f, 0.05f};
constexpr Window kDataWindow{11, 0.05f, -0.32f, 0.4f, -0.39f};


std::string name(int32_t item) { return itemNameOf(item); }

void push(const Window& w) { pushScreenWindow(w.x1, w.y1, w.x2, w.y2, w.slot); }

void text(const std::string& line, int32_t x, int32_t y, int32_t slot, bool marked = false, int32_t font = kTextFont) {
    drawPanelLine(line, x, y, font, slot, marked);
}

// A scale that never divides by zero: no maxima draw no bars.
float barScale(float width, int32_t maxima) { return maxima > 0 ? width / float(maxima) : 0.0f; }

// Bottom box in slot 11: firstLine, tonnage, the pilot with piloting and gunnery skills, and
// lastLine only when it is non-empty, 10 pixels apart from y 5.
void dataBox(const UnitRecord& unit, const std::string& firstLine, const std::string& lastLine) {
    const int32_t slot = kDataWindow.slot;
    fillTextureNoise(slot, 20);
    setTextureUsedSize(slot, 256, 50);
    drawTextureFrame(slot);
    text(firstLine, kCentred, 5, slot);
    text(panelLine("%s: %d", interfaceTextOf(2), unit.tonnage), kCentred, 15, slot);
    text(panelLine("%s: %s (%d/%d)", interfaceTextOf(209), unit.pilotName, unit.pilotingSkill, unit.gunnerySkill),
         kCentred, 25, slot);
    if (!lastLine.empty()) text(lastLine, kCentred, 35, slot);
    push(kDataWindow);
}

// Runs after either sheet: adds the status-sheet offset to GameMode, flags the panel open and
// removes the buttons with commands 100 to 104.
void finish() {
    phaseState.GameMode += kModeStatusSheetOffset;
    frameState.panelOpen = 1;
    for (int32_t command = 100; command <= 104; ++command) removeScreenButton(command);
}

void showMech(UnitRecord& unit, const UnitRecord& catalogue) {
    for (int32_t location = 0; location < kLocationCount; ++location) {
        const bool twelve = location != 2 && location != 3 && location != 7;
        drawLocationPanel(location + 2, unit, catalogue, location, twelve);
        push(kMechWindows[location]);
    }
    const int32_t picture = kPictureWindow.slot;
    setTextureUsedSize(picture, 122, 162);
    drawTextureFrame(picture);
    // The picture goes straight into the slot's pixel buffer at (5, 5); an empty buffer skips it,
    // and dirty is set only when blitArchivePicture reports success.
    WindowTextur& slot = textureTable.windowTextures[picture];
    if (!slot.pixels.empty() && blitArchivePicture(unit.pictureName, 5, 5, slot.pixels.data(), slot.width, slot.height))
        slot.dirty = 1;
    push(kPictureWindow);
    dataBox(unit, panelLine("%s%s", interfaceTextOf(16), unit.typeName),
            panelLine("%s: %d", interfaceTextOf(210), unit.pilotHits));
}

// Lists flat slots first to last - 1, 10 pixels apart from y 20, in a texture count * 10 + 20
// tall: first 23 and last 27 give 4 lines and 60 pixels. Name and location come from the catalogue
// when catalogueColumns is set; the mark and third column always use the unit's own slot.
void vehicleLines(int32_t slot, const UnitRecord& unit, const UnitRecord& catalogue, int32_t first, int32_t last,
                  bool catalogueColumns, float x1, float x2) {
    const int32_t count = last - first;
    fillTextureNoise(slot, 20);
    setTextureUsedSize(slot, 135, count * 10 + 20);
    drawTextureFrame(slot);
    text(interfaceTextOf(211), kCentred, 5, slot, false, kTitleFont);
    for (int32_t k = first; k < last; ++k) {
        const int32_t y = 10 * (k - first) + 20;
        const CriticalSlot& own = flatSlot(unit, k);
        const CriticalSlot& design = flatSlot(catalogue, k);
        const bool marked = design.item != own.item;
        const UnitRecord& shown = catalogueColumns ? catalogue : unit;
        const int32_t item = flatSlot(shown, k).item;
        const std::string where = catalogueColumns && item == 0
                                      ? std::string("--")
                                      : std::string(itemNameOf(kVehicleLocationNames + vehicleSlotLocation(shown, k)));
        std::string third = " ";
        // Ammunition shows its count; a filled slot whose design item is below 6 and whose state
        // is at least 1 shows state - 255, as in criticalSlotLine.
        if (isAmmoId(own.item)) {
            third = panelLine("%d", own.state);
        } else if (own.item != 0 && design.item < 6 && own.state >= 1) {
            third = panelLine("%d", own.state - 255);
        }
        text(name(item), 5, y, slot, marked);
        text(where, 90, y, slot, marked);
        text(third, 115, y, slot, marked);
    }
    // The window hangs from 0.19 down by the texture height over 512, so 4 lines (60 pixels) take
    // 60 / 512 ≈ 0.117 of screen height.
    pushScreenWindow(x1, 0.19f, x2, 0.19f - float(count * 10 + 20) / 512.0f, slot);
}

void showVehicle(UnitRecord& unit, const UnitRecord& catalogue) {
    fillTextureNoise(2, 20);
    setTextureUsedSize(2, 256, 82);
    drawTextureFrame(2);
    text(interfaceTextOf(104), kCentred, 5, 2, false, kTitleFont);
    // The bars start after the longest line, so no line is drawn over, and
    // end where they would from their first column at full length.
    const int32_t locations = unit.structure[4] == 0 ? 4 : 5;
    std::string summary[5];
    int32_t widest = 0, lineEnd = 0;
    for (int32_t i = 0; i <= 4; ++i) widest = std::max(widest, unit.maxArmour[i]);
    for (int32_t i = 0; i < locations; ++i) {
        summary[i] = panelLine("%s %d/%d", itemNameOf(kVehicleLocationNames + i), unit.structure[i], unit.armour[i]);
        lineEnd = std::max(lineEnd, panelLineWidth(summary[i], kTextFont));
    }
    // E.g. a widest line of 60 gives max(46, 5 + 60 + 4) = 69, leaving 246 - 69 = 177 pixels for
    // widest + maxStructure[0]; a line of 30 keeps the start at 46.
    const int32_t barStart = std::max(kSummaryBarLeft, 5 + lineEnd + 4);
    const float scale = barScale(float(kSummaryBarRight - barStart), widest + unit.maxStructure[0]);
    for (int32_t i = 0; i < locations; ++i) {
        const int32_t y = 12 * i + 19;
        text(summary[i], 5, y, 2);
        drawDamageBar(scale, barStart, y, y + 5, unit, i, i, 2);
    }
    pushScreenWindow(-0.03f, 0.36f, 0.48f, 0.2f, 2);
    int32_t lines = flatSlotCount(unit);
    // E.g. with 30 flat slots, slot 4 on the left lists 23 to 29 with catalogue columns, and slot
    // 3 lists 0 to 22.
    if (lines > kVehicleLines) {
        vehicleLines(4, unit, catalogue, kVehicleLines, lines, true, -0.03f, 0.22f);
        lines = kVehicleLines;
    }
    vehicleLines(3, unit, catalogue, 0, lines, false, 0.23f, 0.48f);

    // Stun and jam phrases end in a comma; the string's final character is dropped, and an empty
    // string leaves out the data box's last line.
    std::string state;
    if (vehicleStunnedTurns(unit) > 0)
        state += panelLine("%s %d %s,", interfaceTextOf(212), vehicleStunnedTurns(unit), interfaceTextOf(213));
    if (vehicleJammedTurns(unit) > 0) {
        // A jammed slot outside the vehicle's run has no name to show.
        const int32_t jammed = vehicleJammedSlot(unit);
        std::string item = jammed >= 0 && jammed < flatSlotCount(unit) ? name(flatSlot(unit, jammed).item) : "";
        while (!item.empty() && item.back() == ' ') item.pop_back();
        state += panelLine("%s (%s) %d %s,", interfaceTextOf(214), item.c_str(), jammed, interfaceTextOf(215));
    }
    if (vehicleTurretLocked(unit)) state += interfaceTextOf(216);
    if (!state.empty()) state.pop_back();
    dataBox(unit, panelLine("%s: %s", interfaceTextOf(16), unit.typeName), state);
}

}  // namespace

// The name comes from the catalogue item c and the count or state t from the unit; u, the unit's
// item, only picks the form and the mark. Ammunition puts fewer blanks before larger counts: 7
// gets two, 50 gets one, 120 gets none. A filled non-ammunition slot with c below 6 and t at least
// 1 shows t - 255 (t 250 shows -5) and is always marked.
std::string criticalSlotLine(int32_t item, int32_t state, int32_t catalogueItem, bool& marked) {
    const int32_t u = item, t = state, c = catalogueItem;
    marked = c != u || t == kSlotDestroyed;
    std::string line;
    if (!isAmmoId(u)) {
        if (u != 0 && c < 6 && t >= 1) {
            line = panelLine("%s %d", name(c).c_str(), t - 255);
            marked = true;
        } else {
            line = name(c);
        }
    } else if (t >= 101) {
        line = panelLine("%s%d", name(c).c_str(), t);
    } else if (t <= 10) {
        line = panelLine("%s  %d", name(c).c_str(), t);
    } else {
        line = panelLine("%s %d", name(c).c_str(), t);
    }
    if (t == kSlotRearMounted) line += interfaceTextOf(550);
    if (t == kSlotOneShot) line += interfaceTextOf(551);
    return line;
}

// A panel rows * 10 + 48 tall: slot rows from y 20, the damage bar at rows * 10 + 22 to 26, the
// rear bar at 29 to 31, and the totals at rows * 10 + 36; 12 rows make it 168 tall.
void drawLocationPanel(int32_t slot, const UnitRecord& unit, const UnitRecord& catalogue, int32_t location,
                       bool twelve) {
    const int32_t rows = twelve ? 12 : 6;
    bool allGone = true;
    // allGone reads every slot of the location, not just the drawn rows, and when all of them are
    // destroyed every line is drawn marked.
    for (const CriticalSlot& critical : unit.slots[location]) allGone = allGone && critical.state == kSlotDestroyed;
    fillTextureNoise(slot, 20);
    setTextureUsedSize(slot, 116, rows * 10 + 48);
    drawTextureFrame(slot);
    text(itemNameOf(kMechLocationNames + location), kCentred, 5, slot, false, kTitleFont);
    for (int32_t s = 0; s < rows; ++s) {
        const CriticalSlot& own = unit.slots[location][s];
        bool marked = false;
        const std::string line = criticalSlotLine(own.item, own.state, catalogue.slots[location][s].item, marked);
        text(line, kCentred, 10 * s + 20, slot, marked || allGone);
    }
    const float scale = barScale(116.0f - 10.0f, unit.maxArmour[4] + unit.maxStructure[4]);
    drawDamageBar(scale, 5, rows * 10 + 22, rows * 10 + 26, unit, location, location, slot);
    std::string rear;
    // Locations 6, 4 and 1 have rear armour in entries 9, 8 and 10; only they get the second bar
    // and a /rear figure after their armour.
    const int32_t rearEntry = location == 6 ? 9 : location == 4 ? 8 : location == 1 ? 10 : -1;
    if (rearEntry >= 0) {
        drawDamageBar(scale, 5, rows * 10 + 29, rows * 10 + 31, unit, location, rearEntry, slot);
        rear = panelLine("/%d", unit.armour[rearEntry]);
    }
    text(panelLine("%s%d/%d%s", interfaceTextOf(102), unit.structure[location], unit.armour[location], rear.c_str()),
         kCentred, rows * 10 + 36, slot);
}

// A null unit or a kind outside 0 to 7 draws nothing. The catalogue is a database copy of the
// unit's type, run through copyAmmoTypes with the unit first; without a copy the unit is its own
// catalogue, so items never differ. The copy is freed only after finish.
void showUnitStatus(UnitRecord* unit) {
    if (!unit || unit->kind < 0 || unit->kind > 7) return;
    UnitRecord* fromDatabase = newUnitFromDatabase(unit->typeName);
    if (fromDatabase) copyAmmoTypes(*fromDatabase, *unit);
    const UnitRecord& catalogue = fromDatabase ? *fromDatabase : *unit;
    if (unit->kind == 0) showMech(*unit, catalogue);
    else showVehicle(*unit, catalogue);
    finish();
    if (fromDatabase) freeUnitRecord(fromDatabase);
}
