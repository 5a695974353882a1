#include "tests/game_run/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyB = 66;
constexpr int32_t kKeyS = 83;
constexpr int32_t kMaxForwardSteps = 4;

bool oneOf(int32_t mode, std::initializer_list<int32_t> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool acting(int32_t player) {
    return player >= 0 && player < kMaxPlayers && seatState.localPlayers[player] && !seatState.computerPlayers[player];
}

// The acting player's next unit that still has to act.
UnitRecord* nextOwnUnit() {
    const int32_t player = phaseState.aktPlr;
    if (player < 0 || player >= kMaxPlayers) return nullptr;
    for (UnitRecord* unit = unitState.unitLists[player]; unit; unit = listNext(*unit))
        if (unit->owner == player && !unit->done && unit->kind < kUnitBuilding) return unit;
    return nullptr;
}

UnitRecord* nearestEnemy(const UnitRecord& own) {
    UnitRecord* best = nullptr;
    int32_t bestDistance = 1 << 30;
    const int32_t list = std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1);
    for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) {
        if (!seatState.enemyMatrix[own.owner][std::clamp(unit->owner, 0, 3)] || !unit->shown) continue;
        const int32_t distance = std::abs(unit->x - own.x) + std::abs(unit->y - own.y);
        if (distance < bestDistance) {
            best = unit;
            bestDistance = distance;
        }
    }
    return best;
}

const ScreenButton* button(int32_t id) {
    for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next)
        if (b->commandId == id) return b;
    return nullptr;
}

}  // namespace

std::string describeGameState() {
    std::string text = "GameMode " + std::to_string(phaseState.GameMode) + ", turn " +
                       std::to_string(phaseState.turnNumber) + ", acting " + std::to_string(phaseState.aktPlr) +
                       ", viewing " + std::to_string(phaseState.viewPlr) + ", seats here ";
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) text += seatState.localPlayers[seat] ? '1' : '0';
    text += ", computer ";
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) text += seatState.computerPlayers[seat] ? '1' : '0';
    text += ", buttons";
    for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next) text += ' ' + std::to_string(b->commandId);
    int32_t windows = 0;
    for (const ScreenWindow* w = screenLists.screenWindows; w; w = w->next) ++windows;
    text += ", windows " + std::to_string(windows) + ", flight " + std::to_string(interfaceState.cameraFlight.active) +
            ", selected unit " + std::to_string(interfaceState.selectedUnit ? interfaceState.selectedUnit->unitId : -1);
    return text;
}

void viewPoint(float x, float y, int32_t& px, int32_t& py) { viewToPixel(x, y, px, py); }

bool hexPixel(int32_t column, int32_t row, int32_t& px, int32_t& py) {
    const HexWorldPos p = hexCenterWorld(column, row, mapState.hexGrid[column][row].topLevel);
    return worldPixel(p.x, p.y, p.z, px, py);
}

bool worldPixel(float x, float y, float z, int32_t& px, int32_t& py) {
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    const float* e = interfaceState.cameraEye[viewer];
    const float* t = interfaceState.cameraTarget[viewer];
    const HexWorldPos p{x, y, z};
    const float w = float(displaySettings.screenWidth), h = float(displaySettings.screenHeight);
    float f[3] = {t[0] - e[0], t[1] - e[1], t[2] - e[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f) c /= fl;
    // Right and down in the window, as the picking builds them.
    float r[3] = {f[1], -f[0], 0};
    const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1]);
    for (float& c : r) c /= rl;
    const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
    const float v[3] = {p.x - e[0], p.y - e[1], p.z - e[2]};
    const float depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    if (depth <= 0.5f) return false;
    const float tanHalf = 0.41421357f;
    const float nx = (v[0] * r[0] + v[1] * r[1] + v[2] * r[2]) / (depth * tanHalf * w / h);
    const float ny = (v[0] * u[0] + v[1] * u[1] + v[2] * u[2]) / (depth * tanHalf);
    px = int32_t(w / 2 + nx * w / 2);
    py = int32_t(h / 2 + ny * h / 2);
    return px > 4 && px < w - 4 && py > 4 && py < h - 4;
}

void ScriptPlayer::clickScreen() {
    queue.push_back({ScriptInput::moveTo, 200, 300});
    queue.push_back({ScriptInput::press});
    queue.push_back({ScriptInput::release});
}

void ScriptPlayer::clickButton(int32_t id) {
    const ScreenButton* b = button(id);
    if (!b) return;
    queue.push_back({ScriptInput::moveTo, (b->pixelX1 + b->pixelX2) / 2, (b->pixelY1 + b->pixelY2) / 2});
    queue.push_back({ScriptInput::press});
    queue.push_back({ScriptInput::release});
    queue.push_back({ScriptInput::moveTo, 200, 300});
}

void ScriptPlayer::pressKey(int32_t code) { queue.push_back({ScriptInput::key, code}); }

// Walks the selected unit: first it faces the enemy, then steps forward.
// While no enemy is in sight it heads for the middle of the map.
void ScriptPlayer::moveUnit() {
    UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) {
        // A walk begun as another machine's message took the unit from the
        // panel has nothing to confirm: the person steps back out of it.
        if (!button(15) && button(16)) clickButton(16);
        else pressKey(kKeyEnter);
        return;
    }
    const UnitRecord* enemy = nearestEnemy(*unit);
    const int32_t goalX = enemy ? enemy->x : mapState.mapWidth / 2, goalY = enemy ? enemy->y : mapState.mapHeight / 2;
    const int32_t direction = hexDirection(unit->x, unit->y, goalX, goalY);
    const int32_t turn = ((direction - unit->facing) % 6 + 6) % 6;
    const bool adjacent = std::abs(unit->x - goalX) <= 1 && std::abs(unit->y - goalY) <= 1;
    const int32_t steps = interfaceState.moveStepCount;
    if (leavingMove) {
        // Every step taken back, the last press leaves the panel: the unit
        // is then done where it stands.
        leavingMove = steps > 0;
        pressKey(kKeyEscape);
        return;
    }
    // A step key that added no step (a hot unit without the points for it)
    // is not pressed again: the move ends where it is.
    const bool stuck = stepKeyAt == steps;
    stepKeyAt = -1;
    if (!stuck && turn != 0 && steps < 3 && button(turn <= 3 ? 8 : 9)) {
        pressKey(turn <= 3 ? kKeyLeft : kKeyRight);
        stepKeyAt = steps;
    } else if (!stuck && !adjacent && button(7) && steps < kMaxForwardSteps) {
        pressKey(kKeyUp);
        stepKeyAt = steps;
    } else if (button(15)) {
        pressKey(kKeyEnter);
    } else {
        // No step taken: back to the unit's buttons. With steps, the move
        // cannot end here (the unit shares its hex, as when an enemy jumped
        // onto it): Escape takes back one step only, and turning again would
        // go round for ever, so the whole move is left.
        leavingMove = steps > 0;
        pressKey(kKeyEscape);
    }
}

// Presses on the own unit, drags to the enemy and lets go: the attack menu.
void ScriptPlayer::attack() {
    UnitRecord* own = nextOwnUnit();
    UnitRecord* enemy = own ? nearestEnemy(*own) : nullptr;
    if (!own || !enemy) {
        clickButton(102);
        return;
    }
    queue.push_back({ScriptInput::frame, own->x, own->y, enemy->x, enemy->y});
    queue.push_back({ScriptInput::wait});
    queue.push_back({ScriptInput::pressHex, own->x, own->y});
    queue.push_back({ScriptInput::wait});
    queue.push_back({ScriptInput::dragHex, enemy->x, enemy->y});
    queue.push_back({ScriptInput::wait});
    queue.push_back({ScriptInput::release});
    queue.push_back({ScriptInput::wait});
}

void ScriptPlayer::decide() {
    const int32_t mode = phaseState.GameMode;
    sameModeSteps = mode == lastMode ? sameModeSteps + 1 : 0;
    lastMode = mode;
    // A flight that can move is waited for; while the computer acts unseen
    // the camera stays until its windows are closed.
    const bool hiddenComputer = interfaceState.computerMayAct && !seatState.optionFlags[kOptComputerMovementsVisible];
    if (interfaceState.cameraFlight.active && !hiddenComputer && (mode < 50 || (mode >= 200 && mode < 250))) return;
    if (oneOf(mode, {7, 10, 30, 31, 32, 33, 40, 41, 42, 43, 49, 48, 13, 14, 17, 18, 36, 37, 46, 47}))
        return;
    if (quitting) {
        if (button(121)) clickButton(121);
        else if (button(123)) clickButton(123);
        else if (button(100)) pressKey(kKeyEscape);
        else queue.push_back({ScriptInput::close});   // no game menu while the computer plays
        return;
    }
    if (oneOf(mode, {0, 57, 58, 59, 61, 34, 35, 44, 45, 62, 64, 65, 66}) || (mode >= 50 && mode <= 59) ||
        (mode >= 200 && mode < 400)) {
        if (screenLists.screenWindows || mode == 50 || (mode >= 51 && mode <= 59) || mode == 0) clickScreen();
        return;
    }
    if (mode >= 400 && mode < 800) {
        clickButton(120);   // back out of the game menu or help
        return;
    }
    // Saving or closing at a turn is the watching person's, whoever acts.
    if (mode == 1 && saveTurn < 0 && phaseState.turnNumber >= -saveTurn) {
        queue.push_back({ScriptInput::close});
        return;
    }
    if (mode == 1 && saveTurn > 0 && phaseState.turnNumber >= saveTurn && !saveDone) {
        pressKey(kKeyS);
        saveDone = true;
        quitting = true;
        return;
    }
    if (!acting(phaseState.aktPlr)) return;
    InterfaceState& ui = interfaceState;
    switch (mode) {
    case 1: {
        UnitRecord* unit = nextOwnUnit();
        if (!unit) {
            clickButton(102);
        } else if (ui.selectedUnit != unit || !(button(0) || button(1) || button(5) || button(43))) {
            // The view is turned to the unit first, as a person scrolls to it.
            queue.push_back({ScriptInput::frame, unit->x, unit->y, unit->x, unit->y});
            queue.push_back({ScriptInput::pressHex, unit->x, unit->y});
            queue.push_back({ScriptInput::release});
        } else if (unit->unitId == walkedUnitId && phaseState.turnNumber == walkedTurn && button(43)) {
            clickButton(43);   // it could not walk: it stays
        } else if (button(0)) {
            clickButton(0);
            walkedUnitId = unit->unitId;
            walkedTurn = phaseState.turnNumber;
        } else if (button(1)) {
            clickButton(1);   // walk
        } else if (button(5)) {
            clickButton(5);   // a vehicle's walk
        } else if (button(43)) {
            clickButton(43);
        } else {
            pressKey(kKeyEscape);
        }
        return;
    }
    case 5: moveUnit(); return;
    case 2: case 4: case 19: clickButton(102); return;
    case 3: {
        // A unit the menu offered nothing to is selected again and done.
        UnitRecord* own = nextOwnUnit();
        if (own && own->unitId == attackedUnitId && phaseState.turnNumber == attackedTurn) {
            if (sameModeSteps > 40) {
                clickButton(102);
                return;
            }
            queue.push_back({ScriptInput::pressHex, own->x, own->y});
            queue.push_back({ScriptInput::release});
            queue.push_back({ScriptInput::wait});
            pressKey(kKeyB);
            return;
        }
        attackedUnitId = own ? own->unitId : -1;
        attackedTurn = phaseState.turnNumber;
        attack();
        return;
    }
    case 11: case 12: {
        // Every row with shots is switched on, then the attacks are declared.
        const AttackOptionTable& options = attackOptions;
        for (int32_t i = 0; i < std::min(options.count, 16); ++i) {
            if (options.rows[i].fireMode != 0 || options.rows[i].shots <= 0) continue;
            int32_t px = 0, py = 0;
            viewPoint(0.3f, 0.295f - (float(i) + 0.5f) * 0.02294f, px, py);
            queue.push_back({ScriptInput::moveTo, px, py});
            queue.push_back({ScriptInput::press});
            queue.push_back({ScriptInput::release});
            queue.push_back({ScriptInput::moveTo, 200, 300});
            return;
        }
        clickButton(25);
        return;
    }
    case 20: case 21: pressKey(kKeyEnter); return;
    default:
        // Any other panel: back out of it.
        if (sameModeSteps > 5) pressKey(kKeyEscape);
        return;
    }
}

ScriptInput ScriptPlayer::next() {
    ++steps;
    if (queue.empty()) decide();
    if (queue.empty()) return {ScriptInput::wait};
    const ScriptInput input = queue.front();
    queue.pop_front();
    return input;
}

void playHeadless(const ScriptInput& input) {
    switch (input.kind) {
    case ScriptInput::moveTo: gameWndProc(WindowMessage::mouseMove, 0, packPoint(input.a, input.b)); break;
    case ScriptInput::press: gameWndProc(WindowMessage::leftDown, 0, 0); break;
    case ScriptInput::release: gameWndProc(WindowMessage::leftUp, 0, 0); break;
    case ScriptInput::key:
        gameWndProc(WindowMessage::keyDown, input.a, 0);
        gameWndProc(WindowMessage::keyUp, input.a, 0);
        break;
    case ScriptInput::pressHex:
        // Without a window the hex is picked by its column and row.
        gameWndProc(WindowMessage::mouseMove, 0, packPoint(200, 300));
        gameWndProc(WindowMessage::leftDown, 0, 0);
        selectHex(input.a, input.b, nullptr);
        break;
    case ScriptInput::dragHex: previewTarget(input.a, input.b, nullptr); break;
    case ScriptInput::close: gameWndProc(WindowMessage::destroy, 0, 0); break;
    case ScriptInput::frame:
    case ScriptInput::wait: break;
    }
}
