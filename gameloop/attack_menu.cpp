// The attack target menu: what the acting unit can attack on a hex, with its
// to-hit numbers, one entry applied at once or picked from a list.

#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/game_modes.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

using gameloop::kCentred;

// The window texture slot the choice menu is drawn into; drawChoiceMenu and addAttackMenuButtons
// both read its sizes, so the two must use the same slot.
constexpr int32_t kMenuSlot = 2;

// Off-map hexes count as not woods, and only light and heavy woods count as woods.
bool isWoods(int32_t x, int32_t y) {
    if (!isOnMap(x, y)) return false;
    const int32_t kind = terrainKind(mapState.hexGrid[x][y]);
    return kind == terrainLightWoods || kind == terrainHeavyWoods;
}

// A unit counts as making its first weapon declaration while shotCount[0] is still zero.
bool firstDeclaration(const UnitRecord* unit) { return unit->shotCount[0] == 0; }

// The choice list's entries with their display lines.
struct MenuBuilder {
    // Cleared once the first target with options has filled the shot info header and shown its
    // window, so later targets leave the header alone.
    bool firstTarget = true;
    // The to-hit of the latest computation, set even when it produced no entry; detonation entries
    // show this value.
    int32_t lastToHit = 0;

    // Entries past kChoiceListSize are dropped silently; the words are zeroed so that only kind
    // and second carry data, and the line is cut to kChoiceLineSize.
    void add(int32_t kind, int32_t second, const std::string& line) {
        ChoiceListState& list = choiceListState;
        if (list.choiceCount >= kChoiceListSize) return;
        ChoiceListEntry& entry = list.choiceList[list.choiceCount++];
        std::memset(entry.words, 0, sizeof entry.words);
        entry.words[0] = kind;
        entry.words[1] = second;
        std::snprintf(entry.line, kChoiceLineSize, "%s", line.c_str());
    }

    // The header of the shot information carries the first target's to-hit
    // number in its characters 8 and 9.
    void firstTargetTreatment(int32_t toHit) {
        if (!firstTarget) return;
        char* text = shotInfoState.shotInfoText;
        // Only a header of at least 10 characters is patched. For toHit 12, character 8 becomes
        // '1' and character 9 becomes '2'; for toHit 7, only character 9 changes, to '7'.
        if (std::strlen(text) >= 10) {
            int32_t shown = toHit;
            if (shown > 9) {
                text[8] = '1';
                shown -= 10;
            }
            text[9] = char('0' + ((shown % 10) + 10) % 10);
        }
        showShotInfoWindow();
        firstTarget = false;
    }

    void headerIfFirst() {
        // Writes the header only until the first target has been treated.
        if (firstTarget) std::snprintf(shotInfoState.shotInfoText, kShotInfoTextSize, "%s", interfaceTextOf(186));
    }

    // A hex attack of one option list; an entry when the list is not empty.
    template <typename List>
    void hexAttack(UnitRecord* unit, int32_t x, int32_t y, List list, int32_t mode, int32_t kind, int32_t text) {
        headerIfFirst();
        // list(unit) fills attackOptions, and its count decides whether an entry is added; the
        // to-hit is still recorded in lastToHit when the list is empty.
        list(unit);
        const int32_t toHit = computeHexToHit(unit, x, y, firstDeclaration(unit) ? 1 : 0, mode);
        lastToHit = toHit;
        if (attackOptions.count <= 0) return;
        firstTargetTreatment(toHit);
        add(kind, 0, panelLine("%s %d", interfaceTextOf(text), toHit));
    }
};

// The to-hit flag of a primary attack: every physical attack is one, and
// a unit's first weapon declaration.
int32_t primaryAttack(const UnitRecord* unit, int32_t mode) {
    // For example, a physical declaration gives 1, and a weapon declaration gives 1 only while
    // shotCount[0] is zero.
    return mode == kModePhysicalDeclaration ? 1 : (firstDeclaration(unit) ? 1 : 0);
}

// Physical declaration lists only physical attacks; weapon declaration lists weapons, plus
// physical attacks on the first declaration when impacts-in-engage is on.
void listForUnitOrBuilding(UnitRecord* unit, int32_t mode) {
    if (mode == kModePhysicalDeclaration) {
        listPhysicalAttacks(unit);
        return;
    }
    listWeaponOptions(unit);
    if (optionOn(kOptDoImpactsInEngage) && firstDeclaration(unit)) listPhysicalAttacks(unit);
}

// The unit's owner may set off his command-detonated fields that the viewer
// sees and that have not gone off yet.
MinefieldCondition detonatableBy(const UnitRecord* unit) {
    // The owner is captured by value, so the predicate keeps no pointer to the unit.
    return [owner = unit->owner](const MinefieldRecord& field) {
        return field.owner == owner && field.kind == kMineCommand && field.shown && !field.detonation;
    };
}

}  // namespace

// Rebuilds the list from empty. Entry kinds: 0 is an enemy unit (second holds its unitId), 1 a
// building, 2 fire on a building hex, 7 inferno, 3 clear woods, 4 fire in woods, 6 minefield, 5
// detonation; applyAttackChoice reads the same kinds back.
bool buildAttackMenu(UnitRecord* unit, int32_t x, int32_t y, bool show) {
    ChoiceListState& list = choiceListState;
    list.choiceCount = 0;
    const int32_t mode = phaseState.GameMode;
    MenuBuilder menu;
    // The acting player is clamped to a valid index before unitLists is read; owners are clamped
    // to 0–3 for enemyMatrix.
    const int32_t acting = std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1);
    if (mode == kModeWeaponDeclaration || mode == kModePhysicalDeclaration) {
        for (UnitRecord* target = unitState.unitLists[acting]; target; target = listNext(*target)) {
            if (target->x != x || target->y != y) continue;
            if (!seatState.enemyMatrix[std::clamp(unit->owner, 0, 3)][std::clamp(target->owner, 0, 3)]) continue;
            // Each enemy target rewrites the header, whereas buildings use headerIfFirst.
            std::snprintf(shotInfoState.shotInfoText, kShotInfoTextSize, "%s", interfaceTextOf(186));
            listForUnitOrBuilding(unit, mode);
            const int32_t toHit = computeToHit(unit, target, primaryAttack(unit, mode));
            menu.lastToHit = toHit;
            if (attackOptions.count > 0) {
                menu.firstTargetTreatment(toHit);
                menu.add(0, target->unitId, panelLine("%s,%s%d", target->typeName, interfaceTextOf(187), toHit));
            } else {
                // Clearing the header leaves firstTarget set, so the next target writes the header
                // again.
                shotInfoState.shotInfoText[0] = '\0';
            }
        }
        for (BuildingRecord* building = buildingState.buildings; building; building = listNext(*building)) {
            if (building->column != x || building->row != y) continue;
            menu.headerIfFirst();
            listForUnitOrBuilding(unit, mode);
            const int32_t toHit = computeHexToHit(unit, x, y, primaryAttack(unit, mode), 0);
            menu.lastToHit = toHit;
            if (attackOptions.count > 0) {
                menu.firstTargetTreatment(toHit);
                menu.add(1, 0, panelLine("%s,%s%d", building->name, interfaceTextOf(187), toHit));
            }
            // In weapon declaration with fire rules, a building hex also gets a fire entry (kind
            // 2, mode 0).
            if (optionOn(kOptUseFireRules) && mode == kModeWeaponDeclaration)
                menu.hexAttack(unit, x, y, listHexFireOptions, 0, 2, 188);
        }
    }
    // Hex attacks exist only in weapon declaration: woods offer clear-woods and fire with mode 1,
    // and other hexes offer inferno with mode 2.
    if (mode == kModeWeaponDeclaration) {
        if (!isWoods(x, y)) {
            if (optionOn(kOptUseFireRules)) menu.hexAttack(unit, x, y, listInfernoOptions, 2, 7, 188);
        } else {
            if (optionOn(kOptUseDemolishForestRules)) menu.hexAttack(unit, x, y, listClearWoodsOptions, 1, 3, 189);
            if (optionOn(kOptUseFireRules)) menu.hexAttack(unit, x, y, listHexFireOptions, 1, 4, 188);
        }
        menu.hexAttack(unit, x, y, listMinefieldOptions, 2, 6, 546);
        // One entry for every such field on the hex.
        const int32_t detonatable = countMinefields(x, y, detonatableBy(unit));
        // Each of these entries shows lastToHit, which is the minefield computation just above.
        for (int32_t field = 0; field < detonatable; ++field) {
            // The text is a line of its own, never a format.
            menu.add(5, 0, panelLine("%s %d", interfaceTextOf(190), menu.lastToHit));
            // The first detonation entry sets the header from text 191 and patches no to-hit
            // digits into it.
            if (menu.firstTarget) {
                std::snprintf(shotInfoState.shotInfoText, kShotInfoTextSize, "%s", interfaceTextOf(191));
                showShotInfoWindow();
                menu.firstTarget = false;
            }
        }
    }
    // With fewer than two entries no menu is drawn, but a single entry still makes the result
    // true.
    if (show && list.choiceCount >= 2) {
        drawChoiceMenu(interfaceTextOf(192));
        frameState.shotInfoAtCursor = 0;
    }
    return list.choiceCount > 0;
}

// Repeats the option listing and to-hit computation of the chosen kind, so that attack state
// matches the entry before the weapon choice panel opens; kind 5 detonates instead and leaves
// without opening the panel.
void applyAttackChoice(int32_t kind, int32_t second) {
    InterfaceState& ui = interfaceState;
    UnitRecord* unit = ui.actingUnit;
    const int32_t mode = phaseState.GameMode;
    const int32_t x = ui.selectedHexColumn, y = ui.selectedHexRow;
    if (!unit) return;
    const int32_t primary = primaryAttack(unit, mode);
    switch (kind) {
    case 0: {
        const int32_t acting = std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1);
        // If no unit with that id is found, no to-hit is computed, but the panel still opens.
        ui.selectedUnit = findUnitById(second, acting);
        listForUnitOrBuilding(unit, mode);
        if (ui.selectedUnit) computeToHit(unit, ui.selectedUnit, primary);
        break;
    }
    case 1:
        listForUnitOrBuilding(unit, mode);
        computeHexToHit(unit, x, y, primary, 0);
        break;
    case 2: listHexFireOptions(unit); computeHexToHit(unit, x, y, primary, 0); break;
    case 3: listClearWoodsOptions(unit); computeHexToHit(unit, x, y, primary, 1); break;
    case 4: listHexFireOptions(unit); computeHexToHit(unit, x, y, primary, 1); break;
    case 6: listMinefieldOptions(unit); computeHexToHit(unit, x, y, primary, 2); break;
    case 7: listInfernoOptions(unit); computeHexToHit(unit, x, y, primary, 2); break;
    case 5:
        // Only the first matching field goes off; setting detonation makes it fail the predicate,
        // so a later pick takes the next field.
        if (MinefieldRecord* field = findMinefield(x, y, detonatableBy(unit))) {
            if (gameLoopUpCalls.sendMineExplosion) gameLoopUpCalls.sendMineExplosion(field);
            field->detonation = 1;
        }
        ui.selectedUnit = nullptr;
        clearInfoSlots();
        frameState.panelOpen = 0;
        ui.actingUnit = nullptr;
        writeLog("zur\xfc" "ck zur Main...\n");
        return;
    // Unknown kinds change nothing.
    default: return;
    }
    openWeaponChoice();
    // The mode is shifted into its choice-panel counterpart and the cursor starts at the top.
    phaseState.GameMode += kModeToChoicePanel;
    choiceListState.listCursor = 0;
}

void drawChoiceMenu(const char* title) {
    // The used height is kept here so that the noise fill covers the area the previous menu used.
    setTextureUsedSize(kMenuSlot, 256, textureTable.windowTextures[kMenuSlot].usedHeight);
    fillTextureNoise(kMenuSlot, 20);
    drawPanelLine(title, kCentred, 10, 1, kMenuSlot);
    int32_t y = 35;
    const ChoiceListState& list = choiceListState;
    for (int32_t i = 0; i < list.choiceCount; ++i, y += 15)
        drawPanelLine(gameloop::fontCoded(list.choiceList[i].line), kCentred, y, 0, kMenuSlot);
    // Lines sit 15 apart from 35; with two entries at 35 and 50, y ends at 65 and the used height
    // becomes 65 - 15 + 25 = 75.
    setTextureUsedSize(kMenuSlot, 256, y - 15 + 25);
    drawTextureFrame(kMenuSlot);
    if (presentationHooks.uploadNow) presentationHooks.uploadNow(kMenuSlot);
    // Buttons are rebuilt after drawing, because their placement reads the new used height.
    resetAttackMenuButtons();
}

void addAttackMenuButtons(bool okOnly) {
    gameloop::paintPanelLabels(16, 19, 110, {39, 40});
    const WindowTextur& slot = textureTable.windowTextures[kMenuSlot];
    const float height = slot.height > 0 ? float(slot.height) : 256.0f;
    // With usedHeight 75 and height 256: 0.3 - 75 × 0.4 / 256 - 0.03 ≈ 0.153, and the buttons span
    // from there down 0.027. A zero height falls back to 256.
    const float y = 0.3f - float(slot.usedHeight) * 0.4f / height - 0.03f;
    addScreenButton(0.47f, y, 0.33f, y - 0.027f, 16, 17, kCommandChoiceOk);
    if (!okOnly) addScreenButton(0.27f, y, 0.13f, y - 0.027f, 18, 19, kCommandChoiceCancel);
}

void resetAttackMenuButtons() {
    // Every button is deleted first, so the OK and Cancel buttons end up the only ones.
    deleteAllButtons();
    addAttackMenuButtons(false);
    choiceListState.listCursor = 0;
}
