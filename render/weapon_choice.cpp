// The weapon choice panel of the declaration phases: the list of a unit's
// attack options with their fire modes, the card and class picture of the
// option under the cursor, and the heat scale of the chosen options.

#include <algorithm>
#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "render/panel_text.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/command_ids.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"

namespace {

constexpr int32_t kListSlot = 2;
constexpr int32_t kTitleSlot = 3;
constexpr int32_t kHeatSlot = 7;
constexpr int32_t kFirstCard = 930;
constexpr int32_t kCardCount = 20;   // slots 930 to 949; the weapon pictures follow
constexpr int32_t kFirstPicture = 950;
constexpr int32_t kLastPicture = 966;
// The itemNameOf index of location 0's name; an option's location l reads 144 + l.
constexpr int32_t kLocationNames = 144;
constexpr int32_t kCentred = -1;

void text(const std::string& line, int32_t x, int32_t y, int32_t font, int32_t slot) {
    drawPanelLine(line, x, y, font, slot);
}

void logLine(const std::string& line) { writeLog(line.c_str()); }

// The loops and indexes here go through this clamp: a negative count lists nothing, and no row
// past kAttackOptionRows is read.
int32_t optionCount() { return std::clamp(attackOptions.count, 0, kAttackOptionRows); }

// Mode 1 shows C for items 31, 63, 65, 67 and 69 and * otherwise; mode 4 and any mode not listed
// show I.
const char* marker(const AttackOption& option) {
    switch (option.fireMode) {
    case 0: return " ";
    case 1: {
        const int32_t item = option.item;
        const bool lbx = item == 31 || item == 63 || item == 65 || item == 67 || item == 69;
        return lbx ? "C" : "*";
    }
    case 2: return "T";
    case 3: return "S";
    case 5: return "M";
    default: return "I";
    }
}

// Summed over the list for the heat scale: mode 0 adds nothing, and mode 2 doubles the option's
// heat.
int32_t heatOf(const AttackOption& option) {
    switch (option.fireMode) {
    case 0: return 0;
    case 2: return 2 * option.heat;
    default: return option.heat;
    }
}

// Only these items get the shots line on their card.
bool usesAmmunition(int32_t item) { return (item >= 26 && item <= 43) || (item >= 62 && item <= 83) || item == 143; }

void logWindowSlot(int32_t slot, const char* where) {
    const WindowTextur& t = textureTable.windowTextures[slot];
    logLine(panelLine("Setze WindowTextur auf %d (use: %d,%d   size: %d,%d)%s", slot, t.usedWidth, t.usedHeight, t.width,
                   t.height, where));
}

// Points the picture and card windows at the option under the cursor.
void pointWindows(const char* pictureLog, const char* cardLog) {
    const int32_t cursor = choiceListState.listCursor;
    const int32_t item = cursor >= 0 && cursor < optionCount() ? attackOptions.rows[cursor].item : -1;
    const int32_t picture = weaponPictureSlot(item);
    const int32_t card = kFirstCard + std::clamp(cursor, 0, kCardCount - 1);
    for (ScreenWindow* window = screenLists.screenWindows; window; window = window->next) {
        if (window->slot >= kFirstPicture && window->slot <= kLastPicture) {
            window->slot = picture;
            logWindowSlot(picture, pictureLog);
        } else if (window->slot >= kFirstCard && window->slot < kFirstCard + kCardCount) {
            window->slot = card;
            logWindowSlot(card, cardLog);
        }
    }
}

// The panel background is drawn first, so the early return leaves an empty frame when there is no
// acting unit, a kind of 9 or more, no options, or a first option item of 159 or above. 246 pixels
// span heat 30 + d: with d 10 the scale is 6.15, the green zero mark is at 67, a blue mark is at
// 6, and red marks are at 129 and 190 and every 10 up to 30.
void heatScale(int32_t weaponHeat) {
    fillTextureNoise(kHeatSlot, 20);
    setTextureUsedSize(kHeatSlot, 256, 45);
    drawTextureFrame(kHeatSlot);
    const UnitRecord* unit = interfaceState.actingUnit;
    if (!unit || unit->kind >= 9 || optionCount() == 0 || attackOptions.rows[0].item >= 159) return;
    const int32_t d = heatDissipation(*unit), g = heatGenerated(*unit), w = weaponHeat;
    text(panelLine("%s: %d  %s: %d", interfaceTextOf(253), w + g, interfaceTextOf(255), d), kCentred, 5, 0, kHeatSlot);
    const float scale = 246.0f / float(30 + d);
    const int32_t zero = int32_t(float(d) * scale + 0.5f) + 5;
    auto line = [&](int32_t column, uint8_t r, uint8_t gr, uint8_t b) {
        fillTextureRect(kHeatSlot, column, 20, column, 39, r, gr, b);
    };
    line(zero, 0, 255, 0);
    for (int32_t c = -10; c >= -d; c -= 10) line(zero + int32_t(float(c) * scale + 0.5f), 0, 0, 255);
    for (int32_t c = 10; c <= 30; c += 10) line(zero + int32_t(float(c) * scale + 0.5f), 255, 0, 0);
    // Bars run from x 5: generated heat in dark red, weapon heat after it in brighter red, and the
    // rest to 251 in green, each end capped at 251 and stopping once it is reached. E.g. d 10, g
    // 4, w 6 give 5 to 30, 31 to 67 and 68 to 251.
    int32_t e1 = 5;
    if (g > 0) {
        e1 = std::min(251, int32_t(float(g) * scale + 0.5f) + 5);
        fillTextureRect(kHeatSlot, 5, 25, e1, 35, 150, 0, 0);
    }
    if (e1 >= 251) return;
    int32_t e2 = e1;
    if (w > 0) {
        e2 = std::min(251, int32_t(float(g + w) * scale + 0.5f) + 5);
        fillTextureRect(kHeatSlot, e1 + 1, 25, e2, 35, 200, 0, 0);
    }
    if (e2 < 251) fillTextureRect(kHeatSlot, e2 + 1, 25, 251, 35, 0, 200, 0);
}

}  // namespace

// Groups of item numbers share a picture slot from 950 to 966; any item not listed, including the
// -1 of an empty cursor, gets 958.
int32_t weaponPictureSlot(int32_t item) {
    auto in = [item](int32_t first, int32_t last) { return item >= first && item <= last; };
    if (item == 16 || item == 17 || item == 54 || item == 55) return 952;
    if (item == 18 || item == 19 || item == 56 || item == 57) return 953;
    if (in(20, 22) || item == 58 || item == 59) return 954;
    if (item == 23 || item == 24 || item == 60) return 955;
    if (item == 26 || item == 62) return 956;
    if (in(27, 32) || in(63, 70)) return 950;
    if (item == 33 || item == 71) return 959;
    if (in(34, 37) || in(72, 75)) return 960;
    if (item == 38 || item == 76) return 957;
    if (in(39, 42) || in(77, 82)) return 951;
    if (item == 135) return 961;
    if (item == 136 || item == 142) return 962;
    if (item == 137 || item == 141) return 963;
    if (item == 138 || item == 140) return 964;
    if (item == 139 || item == 143) return 965;
    if (item == 159) return 966;
    return 958;
}

// One 186 by 126 card per option, up to 20, in slot 930 + i: name, location, to-hit, shots for
// ammunition users, damage and heat, at y 5 to 105 in 20-pixel steps.
void setWaffenWahlTexturen() {
    // Cards beyond slot 949 would paint over the weapon pictures.
    const int32_t cards = std::min(optionCount(), kCardCount);
    for (int32_t i = 0; i < cards; ++i) {
        const AttackOption& option = attackOptions.rows[i];
        const int32_t slot = kFirstCard + i;
        fillTextureNoise(slot, 20);
        setTextureUsedSize(slot, 186, 126);
        drawTextureFrame(slot);
        text(itemNameOf(option.item), 5, 5, 1, slot);
        text(panelLine("%s: %s", interfaceTextOf(249), itemNameOf(kLocationNames + option.location)), 5, 25, 1, slot);
        text(panelLine("%s: %d", interfaceTextOf(250), option.toHit), 5, 45, 1, slot);
        if (usesAmmunition(option.item)) {
            // A second figure, altShots, is added once altShotsTotal is at least 1.
            const std::string shots = option.altShotsTotal >= 1
                                          ? panelLine("%s: %d/%d", interfaceTextOf(251), option.shots, option.altShots)
                                          : panelLine("%s: %d", interfaceTextOf(251), option.shots);
            text(shots, 5, 65, 1, slot);
        }
        text(panelLine("%s: %d", interfaceTextOf(252), option.damage), 5, 85, 1, slot);
        text(panelLine("%s: %d", interfaceTextOf(253), option.heat), 5, 105, 1, slot);
        // The upload hook may be unset; then the card is only drawn.
        if (presentationHooks.uploadNow) presentationHooks.uploadNow(slot);
        const WindowTextur& t = textureTable.windowTextures[slot];
        logLine(panelLine("Setze Textur %d auf: use: %d,%d   size: %d,%d\n  (setWaffenWahlTexturen)", slot, t.usedWidth,
                       t.usedHeight, t.width, t.height));
    }
}

// The list is drawn first because its loop sums the heat handed to heatScale, and pointWindows
// runs between the two. Rows are 14 pixels apart from y 5.
void malWaffenWahlAll() {
    fillTextureNoise(kTitleSlot, 20);
    setTextureUsedSize(kTitleSlot, 120, 26);
    drawTextureFrame(kTitleSlot);
    text(interfaceTextOf(254), kCentred, kCentred, 1, kTitleSlot);
    fillTextureNoise(kListSlot, 20);
    setTextureUsedSize(kListSlot, 250, 248);
    drawTextureFrame(kListSlot);
    int32_t weaponHeat = 0;
    for (int32_t i = 0; i < optionCount(); ++i) {
        const AttackOption& option = attackOptions.rows[i];
        // A blank between the weapon and its location, which would otherwise
        // run together.
        text(panelLine("%s %s %s", itemNameOf(option.item), itemNameOf(kLocationNames + option.location), marker(option)),
             5, 14 * i + 5, 4, kListSlot);
        weaponHeat += heatOf(option);
    }
    pointWindows("  (malWaffenWahlAll1)\n", "  (malWaffenWahlAll2)\n");
    heatScale(weaponHeat);
}

// Only repoints the picture and card windows; no texture is redrawn, and the log tags go before
// the newline rather than after it.
void malWaffenWahlTeil() { pointWindows("\n  (malWaffenWahlTeil1)", "\n  (malWaffenWahlTeil2)"); }

// Resets the cursor, replaces every button with the two panel buttons, and pushes five windows;
// the picture and card windows start at slots 950 and 930 so that pointWindows finds them. Cards
// and list are drawn after the windows exist.
void openWeaponChoice() {
    choiceListState.listCursor = 0;
    deleteAllButtons();
    fillTextureNoiseRange(16, 19, 80, 82, 19);
    // Label 16 goes on faces 16 and 17, and label 17 on faces 18 and 19, the second face of each
    // in font 3; only the first face is flipped.
    for (const auto& [label, face] : {std::pair{16, 16}, std::pair{17, 18}}) {
        char text[kButtonLabelSize];
        std::snprintf(text, sizeof text, "%s", buttonLabelOf(label));
        drawTextureText(text, kCentred, kCentred, 0, face);
        drawTextureText(text, kCentred, kCentred, 3, face + 1);
        flipTextureVertical(face);
    }
    addScreenButton(0.45f, -0.2036f, 0.336f, -0.23f, 16, 17, kCommandDeclareWeapons);
    addScreenButton(-0.004f, -0.2036f, -0.11f, -0.23f, 18, 19, kCommandWeaponPanelBack);
    pushScreenWindow(-0.1f, 0.4f, 0.1f, 0.35f, kTitleSlot);
    pushScreenWindow(0.12f, 0.3f, 0.52f, -0.1f, kListSlot);
    pushScreenWindow(-0.135f, 0.11f, 0.055f, 0.3f, kFirstPicture);
    pushScreenWindow(-0.18f, 0.09f, 0.1f, -0.1f, kFirstCard);
    pushScreenWindow(-0.055f, -0.11f, 0.395f, -0.19f, kHeatSlot);
    setWaffenWahlTexturen();
    malWaffenWahlAll();
}
