// The two info windows of the selected unit or hex: slot 0 the name,
// picture, pilot and basic values, slot 1 the damage and the equipment. What
// another player's unit reveals is limited.

#include <algorithm>
#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_support.h"
#include "render/panel_text.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/item_tables.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"

namespace {

// Draws the two info windows: drawUnitInfo fills window 0 with the unit's name, picture, pilot,
// owner, tech base, status marks and per-kind values, and window 1 with damage bars and an
// equipment list, while drawHexInfo shows one hex's ground level, terrain, building and a known
// minefield. How much another player's unit reveals rests on two checks: `full` (own unit or the
// complete-info option) gates skills, movement, heat and ammo counts, and damageLevelOnly swaps
// the bars for one damage level that getDamageLevel derives from armour and structure sums. Both
// windows are cleared with noise first, so each call repaints everything.
constexpr int32_t kFont = 0;
constexpr int32_t kCentred = -1;
constexpr int32_t kSingleListItem = 51;   // Triple Strength Myomer, spread over locations
constexpr int32_t kBarLeft = 36;          // the damage bars of slot 1, from here
constexpr int32_t kBarRight = 246;        // to here at full length

void text(int32_t slot, int32_t x, int32_t y, const std::string& line) { drawPanelLine(line, x, y, kFont, slot); }
std::string itemName(int32_t n) { return itemNameOf(n); }

float scaleOver(float width, int32_t maxima) { return maxima > 0 ? width / float(maxima) : 0.0f; }

// A maximum of zero or less counts as 100 percent, so an entry with no capacity never raises a
// damage level; integer division truncates, e.g. 2 of 3 gives 66.
int32_t percent(int32_t value, int32_t maximum) { return maximum > 0 ? 100 * value / maximum : 100; }

struct Sums {
    int32_t armour = 0, armourMax = 0, structure = 0, structureMax = 0;
};

// Only the first armourEntries and structureEntries elements are added, which lets mechs,
// vehicles, buildings and battle armour pass their own location counts.
Sums sums(const UnitRecord& unit, int32_t armourEntries, int32_t structureEntries) {
    Sums s;
    for (int32_t i = 0; i < armourEntries; ++i) {
        s.armour += unit.armour[i];
        s.armourMax += unit.maxArmour[i];
    }
    for (int32_t i = 0; i < structureEntries; ++i) {
        s.structure += unit.structure[i];
        s.structureMax += unit.maxStructure[i];
    }
    return s;
}

// Structure outweighs armour: below 25, 50, 75 and 90 percent structure give 6, 5, 4 and 3, and
// armour is looked at only when structure is 90 percent or more. Example: structure 80 of 100 with
// whole armour gives 3; full structure with armour 95 of 100 gives 1, or 0 when withLevelOne is
// false.
int32_t levelOf(const Sums& s, bool withLevelOne) {
    const int32_t a = percent(s.armour, s.armourMax), st = percent(s.structure, s.structureMax);
    if (st < 25) return 6;
    if (st < 50) return 5;
    if (st < 75) return 4;
    if (st < 90) return 3;
    if (a < 90) return 2;
    if (withLevelOne && s.armour < s.armourMax) return 1;
    return 0;
}

// Another player's unit shows only a damage level where the option asks it.
bool damageLevelOnly(const UnitRecord& unit) {
    // Own units, or the option off, keep the full display; otherwise the level picks text 558 plus
    // the level and the caller skips its bars.
    if (!optionOn(kOptMinimalOtherUnitStatus) || unit.owner == phaseState.viewPlr) return false;
    text(1, kCentred, 20, interfaceTextOf(557));
    text(1, kCentred, 35, interfaceTextOf(558 + getDamageLevel(unit)));
    return true;
}

// Lists equipment in window 1 from height y, one line per 12 pixels, stopping once y passes 240.
// The `line` lambda captures y by reference, so the height carries over from one location to the
// next and on to the closing mech line. With `full` weapons get ammo counts, with `locations` a
// bracketed location name.
void equipmentList(const UnitRecord& unit, bool full, int32_t y, bool locations) {
    bool myomerListed = false;
    auto line = [&](int32_t item, int32_t state, const std::string& where) {
        std::string shown = itemName(item) + (locations ? "(" + where + ")" : "");
        if (full) {
            // count stays -1 when no number is shown. A one-shot slot shows 1; a weapon with two
            // ammo ids shows the slot sums of both as count/second (the comma expression assigns
            // the two); one in the listed id ranges shows its counted ammo, e.g. " 12" or " 12/6".
            int32_t first = 0, second = 0, count = -1;
            ammoIdsForWeapon(item, first, second);
            if (state == kSlotOneShot) count = 1;
            else if (second != 0) count = sumSlotValues(unit, first), second = sumSlotValues(unit, second);
            else if ((item >= 25 && item <= 43) || (item >= 61 && item <= 83)) count = countAmmoForWeapon(unit, item);
            if (count >= 0 && second > 0) shown += panelLine(" %d/%d", std::max(count, 0), second);
            else if (count >= 0) shown += panelLine(" %d", count);
        }
        if (state == kSlotRearMounted) shown += interfaceTextOf(550);
        text(1, 10, y, shown);
        y += 12;
    };
    // slotAt gives slot i and whereOf its location name, so mech grids and flat slot lists share
    // one loop.
    auto walk = [&](int32_t count, auto slotAt, auto whereOf) {
        for (int32_t i = 0; i < count && y <= 240; ++i) {
            const CriticalSlot& slot = slotAt(i);
            if (slot.item < 16 || slot.item > 88) continue;
            if (slot.item == kSingleListItem) {
                if (myomerListed) continue;
                myomerListed = true;
            }
            line(slot.item, slot.state, whereOf(i));
            // A multi-slot item is listed once: a span of 3 found at i = 4 moves i to 6, and the
            // loop resumes at 7. Ids past itemSlotsLastId count as one slot; a span of 0 or less
            // skips every directly following slot with the same id.
            const int32_t span = slot.item <= itemSlotsLastId ? itemSlots[slot.item] : 1;
            if (span > 1) {
                i += span - 1;
            } else if (span <= 0) {
                while (i + 1 < count && slotAt(i + 1).item == slot.item) ++i;
            }
        }
    };
    if (unit.kind == kUnitMech) {
        for (int32_t location = 0; location < kLocationCount && y <= 240; ++location)
            walk(kSlotsPerLocation, [&](int32_t i) -> const CriticalSlot& { return unit.slots[location][i]; },
                 [&](int32_t) { return itemName(144 + location); });
        // State 1 of slot [0][0] adds text 437 and states 2 and 3 add text 438 after the list;
        // other states add nothing.
        if (unit.slots[0][0].state == 1) text(1, 10, y, interfaceTextOf(437));
        else if (unit.slots[0][0].state == 2 || unit.slots[0][0].state == 3) text(1, 10, y, interfaceTextOf(438));
        return;
    }
    // Buildings cap the flat list at kBuildingFlatSlots, other kinds at 25; location names start
    // at item name 153.
    const int32_t count = std::min(unit.kind == kUnitBuilding ? kBuildingFlatSlots : 25, flatSlotCount(unit));
    walk(count, [&](int32_t i) -> const CriticalSlot& { return flatSlot(unit, i); },
         [&](int32_t i) { return itemName(153 + vehicleSlotLocation(unit, i)); });
}

// All eleven bars share the scale of location 4, whose armour plus structure maximum fills 210
// pixels. Each label is one character of text 436 in order; a shorter text drops the later labels.
void mechBars(const UnitRecord& unit) {
    const float scale = scaleOver(210.0f, unit.maxArmour[4] + unit.maxStructure[4]);
    static constexpr int32_t kLabels[11][2] = {{20, 8},  {10, 32}, {20, 20}, {20, 32}, {20, 44}, {10, 62},
                                               {20, 56}, {20, 68}, {10, 86}, {20, 80}, {20, 92}};
    const std::string labels = interfaceTextOf(436);
    for (std::size_t i = 0; i < 11 && i < labels.size(); ++i) text(1, kLabels[i][0], kLabels[i][1], labels.substr(i, 1));
    struct Bar {
        int32_t top, bottom, structure, armour;
    };
    // Each row gives pixel rows and the structure and armour indices it draws; armour indices 8, 9
    // and 10 reuse structure entries 4, 6 and 1.
    static constexpr Bar kBars[] = {{10, 15, 3, 3}, {20, 25, 6, 6}, {27, 29, 6, 9}, {32, 37, 4, 4}, {39, 41, 4, 8},
                                    {44, 49, 1, 1}, {51, 53, 1, 10}, {60, 65, 5, 5}, {68, 73, 0, 0}, {84, 89, 7, 7},
                                    {92, 97, 2, 2}};
    for (const Bar& bar : kBars) drawDamageBar(scale, 36, bar.top, bar.bottom, unit, bar.structure, bar.armour, 1);
}

// Up to 30 characters fit one line at 224. A longer text is split at its second space, or at
// character 30 when it has fewer than two, and the character at the split is left out of the
// second line at 236.
void statusLines(const UnitRecord& unit) {
    std::string status;
    if (unit.statusMarks[kMarkProne]) status += interfaceTextOf(430);
    if (unit.statusMarks[kMarkShutDown]) status += interfaceTextOf(431);
    if (unit.statusMarks[kMarkNarc]) status += interfaceTextOf(432);
    if (unit.statusMarks[kMarkUnconscious]) status += interfaceTextOf(433);
    if (status.size() <= 30) {
        text(0, kCentred, 224, status);
        return;
    }
    std::size_t split = status.find(' ');
    if (split != std::string::npos) split = status.find(' ', split + 1);
    if (split == std::string::npos) split = 30;
    text(0, kCentred, 224, status.substr(0, split));
    text(0, kCentred, 236, status.substr(std::min(split + 1, status.size())));
}

// Infantry, battle armour and mine markers.
void smallUnitInfo(const UnitRecord& unit, bool full) {
    const int32_t firstItem = unit.slots[0][0].item;
    auto moves = [&](int32_t walk, int32_t jump) {
        if (!full) return;
        text(0, 172, 45, panelLine("%s : %d", interfaceTextOf(75), walk));
        text(0, 172, 60, panelLine("%s : %d", interfaceTextOf(291), jump));
    };
    // Kind 9 walks 1, kind 10 walks and kind 11 jumps a reduced amount: 2 when the first item is 3
    // or more, else 3.
    if (unit.kind >= 9 && unit.kind <= 11) {
        const int32_t reduced = firstItem >= 3 ? 2 : 3;
        moves(unit.kind == 9 ? 1 : unit.kind == 10 ? reduced : 0, unit.kind == 11 ? reduced : 0);
        if (!damageLevelOnly(unit)) text(1, 10, 10, panelLine("%s%d", interfaceTextOf(118), unit.armour[0]));
        text(1, 10, 72, interfaceTextOf(119) + itemName(135 + firstItem));
    } else if (unit.kind == kUnitBattleArmour) {
        moves(0, 3);
        if (!damageLevelOnly(unit)) {
            for (int32_t i = 0; i < 5; ++i) {
                text(1, 10, 12 * i + 10, panelLine("E %d", i));
                drawDamageBar(210.0f / 11.0f, 36, 12 * i + 7, 12 * i + 17, unit, i, i, 1);
            }
        }
        text(1, 10, 72, interfaceTextOf(119));
        text(1, 10, 84, itemName(140 + firstItem));
        if (full) text(1, 10, 96, panelLine("%s%d", interfaceTextOf(440), unit.slots[0][1].item));
    } else if (unit.kind == kUnitMineMarker) {
        // A mine marker keeps its kind in structure[0] and its setting in structure[1]; only kind
        // 2 shows the setting.
        const int32_t kind = unit.structure[0];
        if (full && kind == 2) text(1, kCentred, 52, panelLine("%s: %d t", interfaceTextOf(85), unit.structure[1]));
        text(1, kCentred, 10, interfaceTextOf(441));
        text(1, kCentred, 22, itemName(290 + kind));
        text(1, kCentred, 37, std::string(interfaceTextOf(252)) + (kind == 0 ? ": 6" : kind == 2 ? ": 10" : ": 6-10"));
    }
}

}  // namespace

// Buildings skip level 1. Battle armour maps lost armour to 1..7: with 3 of 7 points left, (1 -
// 3/7) * 7 + 0.99 = 4.99 gives 4, and none left gives 7. Kinds not listed return 0.
int32_t getDamageLevel(const UnitRecord& unit) {
    if (unit.kind == kUnitMech) return levelOf(sums(unit, kArmourLocationCount, kLocationCount), true);
    if (isVehicleKind(unit.kind)) return levelOf(sums(unit, 5, 5), true);
    if (unit.kind == kUnitBuilding) return levelOf(sums(unit, 1, 1), false);
    if (unit.kind == kUnitBattleArmour) {
        const Sums s = sums(unit, 5, 0);
        if (s.armour >= s.armourMax || s.armourMax <= 0) return 0;
        return int32_t((1.0f - float(s.armour) / float(s.armourMax)) * 7.0f + 0.99f);
    }
    return 0;
}

void drawUnitInfo(const UnitRecord& unit) {
    fillTextureNoiseInset(0, 20);
    fillTextureNoiseInset(1, 20);
    // Decides whether skills, movement, heat values and ammo counts appear for this unit.
    const bool full = unit.owner == phaseState.viewPlr || optionOn(kOptDrawCompleteUnitInfo);
    text(0, kCentred, 10, unit.typeName);
    WindowTextur& picture = textureTable.windowTextures[0];
    // The picture needs an existing pixel buffer, and the texture is marked dirty only when the
    // blit succeeds.
    if (!picture.pixels.empty() &&
        blitArchivePicture(unit.pictureName, 40, 22, picture.pixels.data(), picture.width, picture.height))
        picture.dirty = 1;
    if (unit.kind > 8) text(0, 10, 176, panelLine("%s: %s", interfaceTextOf(429), unit.pilotName));
    else if (full)
        text(0, 10, 176,
             panelLine("%s: %s (%d/%d)", interfaceTextOf(209), unit.pilotName, unit.pilotingSkill, unit.gunnerySkill));
    else text(0, 10, 176, panelLine("%s: %s", interfaceTextOf(209), unit.pilotName));
    text(0, 10, 188, interfaceTextOf(110) + itemName(101 + unit.kind));
    // Players are counted from 1, as the phase windows name them.
    text(0, 10, 200, panelLine("%s: %d (%s)", interfaceTextOf(3), unit.owner + 1, colourNameOf(unit.owner)));
    text(0, 10, 212, interfaceTextOf(111) + itemName(114 + unit.techBase));
    statusLines(unit);
    const std::string level = panelLine("%s: %d", interfaceTextOf(76), unit.level - 6);
    // Each pair is a text number and a height; the number also picks the value: 75 walk points,
    // 291 jump points, 434 heat sinks, anything else heat.
    auto values = [&](std::initializer_list<std::pair<int32_t, int32_t>> lines) {
        for (const auto& [number, y] : lines) {
            const int32_t value = number == 75 ? unit.walkPoints : number == 291 ? unit.jumpPoints
                                : number == 434 ? unit.heatSinks : unit.heat;
            text(0, 172, y, panelLine("%s : %d", interfaceTextOf(number), value));
        }
    };
    switch (unit.kind) {
    case kUnitMech:
        text(0, 172, 30, panelLine("Ton: %d", unit.tonnage));
        if (full) {
            values({{75, 45}, {291, 60}, {434, 75}, {435, 90}});
            if (unit.burnTurns > 0) text(0, 172, 130, panelLine("%s: %d", interfaceTextOf(547), unit.burnTurns));
        }
        text(0, 172, 110, level);
        if (!damageLevelOnly(unit)) mechBars(unit);
        equipmentList(unit, full, 105, true);
        break;
    case kUnitBuilding:
        text(0, 172, 30, panelLine("%s: %d", interfaceTextOf(439), unit.structure[0]));
        text(0, 172, 75, panelLine("%s%d", interfaceTextOf(116), unit.structure[1]));
        text(0, 172, 95, level);
        if (full) values({{434, 45}, {435, 60}});
        if (unit.armour[4] >= 1 && !damageLevelOnly(unit)) {
            text(1, 10, 8, "T");
            drawDamageBar(scaleOver(210.0f, unit.maxArmour[4] + unit.maxStructure[0]), 36, 10, 15, unit, 4, 4, 1);
        }
        if (unit.armour[4] >= 1) equipmentList(unit, full, 68, false);
        break;
    default:
        if (isVehicleKind(unit.kind)) {
            text(0, 172, 30, panelLine("Ton: %d", unit.tonnage));
            text(0, 172, 95, level);
            if (full) {
                values({{75, 45}, {434, 60}, {435, 75}});
                if (unit.burnTurns > 0) text(0, 172, 130, panelLine("%s: %d", interfaceTextOf(547), unit.burnTurns));
            }
            if (!damageLevelOnly(unit)) {
                // The location names are longer than a mech's letters: the
                // bars start after the longest one and end where a mech's do.
                const int32_t locations = unit.structure[4] == 0 ? 4 : 5;
                int32_t widest = 0, nameEnd = 0;
                for (int32_t i = 0; i <= 4; ++i) widest = std::max(widest, unit.maxArmour[i]);
                for (int32_t i = 0; i < locations; ++i) nameEnd = std::max(nameEnd, panelLineWidth(itemName(153 + i), kFont));
                // Example: a widest name of 40 pixels starts the bars at 10 + 40 + 4 = 54, leaving
                // 192 pixels to kBarRight; names of 22 pixels or less keep kBarLeft.
                const int32_t barStart = std::max(kBarLeft, 10 + nameEnd + 4);
                const float scale = scaleOver(float(kBarRight - barStart), widest + unit.maxStructure[0]);
                for (int32_t i = 0; i < locations; ++i) {
                    text(1, 10, 12 * i + 8, itemName(153 + i));
                    drawDamageBar(scale, barStart, 12 * i + 10, 12 * i + 15, unit, i, i, 1);
                }
            }
            equipmentList(unit, full, 68, true);
        } else {
            text(0, 172, 80, level);
            smallUnitInfo(unit, full);
        }
        break;
    }
}

void drawHexInfo(int32_t x, int32_t y) {
    fillTextureNoiseInset(0, 20);
    fillTextureNoiseInset(1, 20);
    if (!isOnMap(x, y)) return;
    const HexCell& cell = mapState.hexGrid[x][y];
    text(0, kCentred, 15, panelLine("%s: %d", interfaceTextOf(76), cell.groundLevel - 6));
    text(0, kCentred, 30, panelLine("%s: %s", interfaceTextOf(77), itemNameOf(117 + (cell.terrain & 15))));
    for (const BuildingRecord* building = buildingState.buildings; building; building = building->next) {
        if (building->column != x || building->row != y) continue;
        text(0, kCentred, 50, interfaceTextOf(442));
        text(0, kCentred, 65, building->name);
        text(0, kCentred, 80, panelLine("%s: %d", interfaceTextOf(439), building->cf));
        text(0, kCentred, 95, panelLine("%s: %d", interfaceTextOf(116), building->height));
        break;
    }
    const int32_t viewer = gameloop::viewer();
    // Only a minefield the viewer knows is found; its setting shows only to its owner and only for
    // vibrabombs, and a numeric density only for conventional fields.
    const MinefieldRecord* field =
        findMinefield(x, y, [viewer](const MinefieldRecord& m) { return m.known[viewer] != 0; });
    if (field) {
        if (field->owner == viewer && field->kind == kMineVibrabomb)
            text(1, kCentred, 52, panelLine("%s: %d t", interfaceTextOf(85), field->setting));
        text(1, kCentred, 10, interfaceTextOf(441));
        text(1, kCentred, 22, itemName(290 + field->kind));
        const std::string density = field->kind == kMineConventional ? panelLine(": %d", field->density)
                                    : field->kind == kMineVibrabomb  ? ": 10"
                                                                     : ": 6-10";
        text(1, kCentred, 37, interfaceTextOf(252) + density);
    }
}
