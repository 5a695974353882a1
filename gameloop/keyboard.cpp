// The keys of the game window: chat editing while the chat line is open,
// then the key table, where most keys fire the command of a button that is
// shown, move the choice cursor or the camera, or toggle a display switch.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

// Turns key codes into game actions: gameKey logs each key, lets chatKey take it first while
// GameMode lies above kModeChatOffset, and otherwise dispatches through its switch. Most keys go
// to fireFirst, which fires a command only when its button is on screen; when none fires, arrows
// fall back to the choice list cursor and then to camera flags in gameRunState.keyFlags.
// chatCharacter maps keys to characters through the ChatKey tables, with shift taking precedence
// over ctrl. The chat editor and the choice lists share choiceListState.listCursor, so each clamps
// or bounds it before use.
struct ChatKey {
    int32_t key;
    char plain;
    char shift;
    char ctrl;
};

// Characters in font codes: 123 to 129 are the umlauts and sharp s.
constexpr ChatKey kDigitKeys[] = {
    {48, '0', '=', 0},      {49, '1', '!', 0},  {50, '2', '"', 0}, {51, '3', char(167), 0}, {52, '4', '$', 0},
    {53, '5', '%', 0},      {54, '6', '&', 0},  {55, '7', '/', 0}, {56, '8', '(', '['},     {57, '9', ')', ']'},
};
// A 0 in a column means the key types nothing with that modifier.
constexpr ChatKey kOtherKeys[] = {
    {32, ' ', ' ', 0},  {226, '<', '>', 0}, {188, ',', ';', 0},          {190, '.', ':', 0},
    {189, '-', '_', 0}, {220, '^', 0, 0},   {219, char(129), '?', '\\'}, {221, '`', 0, 0},
    {186, char(125), char(128), 0},         {187, '+', '*', 0},          {192, char(124), char(127), 0},
    {222, char(123), char(126), 0},         {191, '#', '\'', 0},
};

// The briefing pages come before the map is loaded: there is no game to
// save yet, so "S" offers no save there.
bool briefingShown() {
    // The remainder drops the message-window offset, so a briefing page counts with or without a
    // message window over it.
    const int32_t base = phaseState.GameMode % kModeMessageWindowOffset;
    return base == kModeBriefingStart || (base >= kModeBriefingPageFirst && base <= kModeBriefingPageLast);
}

// The character of a key for the held modifier, 0 for none.
char chatCharacter(int32_t key) {
    const KeyFlags& keys = gameRunState.keyFlags;
    // Shift wins over ctrl. Letters are built on the fly: key 65 gives 'a', with shift 'A'; only
    // key 81 has a ctrl character, '@'.
    auto pick = [&](const ChatKey& entry) { return keys.shift ? entry.shift : keys.ctrl ? entry.ctrl : entry.plain; };
    if (key >= 65 && key <= 90) {
        const ChatKey letter{key, char('a' + key - 65), char(key), key == 81 ? '@' : char(0)};
        return pick(letter);
    }
    for (const ChatKey& entry : kDigitKeys)
        if (entry.key == key) return pick(entry);
    for (const ChatKey& entry : kOtherKeys)
        if (entry.key == key) return pick(entry);
    return 0;
}

// The chat editing keys; true when the key was used.
bool chatKey(int32_t key) {
    char* line = gameRunState.chatLine;
    int32_t& cursor = choiceListState.listCursor;
    const int32_t length = int32_t(std::strlen(line));
    // The cursor is shared with choice lists, so it is clamped to the current line before editing.
    cursor = std::clamp(cursor, 0, length);
    bool acted = true;
    switch (key) {
    case 8:
        if (cursor > 0) deleteChatChar(--cursor);
        else acted = false;
        break;
    case 46: deleteChatChar(cursor); break;
    case 37:
        if (cursor > 0) --cursor;
        else acted = false;
        break;
    case 39:
        if (cursor < length) ++cursor;
        else acted = false;
        break;
    case 36:
        if (cursor > 0) cursor = 0;
        else acted = false;
        break;
    case 35:
        if (cursor < length) cursor = length;
        else acted = false;
        break;
    default: {
        const char character = chatCharacter(key);
        // One byte stays free for the terminator; a full line or a key with no character leaves
        // the key unused, so gameKey handles it instead.
        if (length < kChatInputSize - 1 && character != 0) {
            insertChatChar(cursor, character);
            ++cursor;
        } else {
            acted = false;
        }
    }
    }
    if (acted) drawChatLine();
    return acted;
}

// Fires the first command of the list whose button is shown.
bool fireFirst(std::initializer_list<int32_t> ids) {
    // The order of ids is the priority: the first one with a shown button fires and the rest are
    // ignored.
    for (int32_t id : ids) {
        if (!findScreenButton(id)) continue;
        doCommand(id);
        return true;
    }
    return false;
}

bool cameraAllowed() {
    // The camera stays still while the computer acts unseen, outside turn-play modes, and in a
    // scripted sequence.
    const int32_t mode = phaseState.GameMode;
    return !(interfaceState.computerMayAct && !optionOn(kOptComputerMovementsVisible)) &&
           isTurnPlayMode(mode) && mode != kModeScriptedSequence;
}

void toggle(int option) { seatState.optionFlags[option] = seatState.optionFlags[option] ? 0 : 1; }

bool listStep(int32_t by) {
    const int32_t mode = phaseState.GameMode;
    if (mode < kModeWeaponTargetMenu || mode > kModeRunOptionList) return false;
    int32_t& cursor = choiceListState.listCursor;
    // Returns false at either end of the list or outside the list modes, so an arrow key then
    // moves the camera: cursor 0 with step -1 gives false.
    if (by < 0 && cursor > 0) --cursor;
    else if (by > 0 && cursor < choiceListState.choiceCount - 1) ++cursor;
    else return false;
    return true;
}

void openChat() {
    const int32_t mode = phaseState.GameMode;
    // Chat opens only in the modes from movement to physical declaration, or in deployment.
    if (mode < kModeMovement || (mode > kModePhysicalDeclaration && mode != kModeDeployment)) return;
    deleteAllButtons();
    gameRunState.chatLine[0] = '\0';
    choiceListState.listCursor = 0;
    // Adding the offset is what makes gameKey route later keys to chatKey.
    phaseState.GameMode += kModeChatOffset;
    drawChatLine();
    addAttackMenuButtons(false);
    pushScreenWindow(-0.05f, 0.307f, 0.55f, 0.23f, 15);
}

void enterKey() {
    if (fireFirst({kCommandMenuBack, kCommandMove, kCommandEndOfMove, kCommandRam, kCommandTwist, kCommandTwistDone,
                   kCommandDeclareWeapons, kCommandEndOfJump, kCommandLandingDone, kCommandChoiceOk}))
        return;
    const int32_t mode = phaseState.GameMode;
    // A mode above kModeMessageWindowOffset is reduced by it, so turn-start and briefing pages
    // count with a message window open.
    const int32_t base = mode >= kModeMessageWindowOffset ? mode - kModeMessageWindowOffset : mode;
    if ((base >= kModeTurnStart && base <= kModeBriefingPageLast) || mode == kModeEndScreen) {
        // No click is swallowed: only a release of the left button would
        // clear the flag, and the next click would be lost.
        popScreenWindow();
        phaseState.gameModeChanged = 1;
    }
}

void endAtOnce() {
    writeLog("------------------- leaving all the Game -------------------\n");
    // Optional window hooks are called only when set; the process then exits with status 0 without
    // saving.
    freeAll();
    if (gameWindowCalls.destroyDisplay) gameWindowCalls.destroyDisplay();
    writeLog("Game terminate...\n");
    if (gameWindowCalls.releaseWindow) gameWindowCalls.releaseWindow();
    std::exit(0);
}

}  // namespace

void gameKey(int32_t key) {
    char line[32];
    std::snprintf(line, sizeof line, "Taste:%d\n", key);
    writeLog(line);
    // An unused chat key falls through: backspace at cursor 0 reaches case 8 and may fire
    // kCommandEndPart.
    if (phaseState.GameMode > kModeChatOffset && chatKey(key)) return;
    KeyFlags& keys = gameRunState.keyFlags;
    const int32_t mode = phaseState.GameMode;
    switch (key) {
    case 8: fireFirst({kCommandEndPart}); break;
    case 9: showUnitDebugList(); break;
    case 13: enterKey(); break;
    case 17: fireFirst({kCommandLevelDown}); break;
    case 18: fireFirst({kCommandLevelUp}); break;
    case 27:
        if (fireFirst({kCommandMenuQuit})) break;
        if (findScreenButton(kCommandGameMenu)) openGameMenu();
        else fireFirst({kCommandMoveBack, kCommandStepBack, kCommandTwistBack, kCommandWeaponPanelBack,
                        kCommandJumpBack, kCommandChoiceCancel});
        break;
    case 32: fireFirst({kCommandNextUnitOnHex}); break;
    case 65: fireFirst({kCommandStandUp, kCommandClub}); break;
    case 66: fireFirst({kCommandUnitDone}); break;
    case 67: openChat(); break;
    case 68: toggle(kOptShowFacingArrows); break;
    case 69: fireFirst({kCommandBoosterRun}); break;
    case 70: frameState.showFps = frameState.showFps ? 0 : 1; break;
    case 71: fireFirst({kCommandWalk}); break;
    case 72: toggle(kOptShowHexLevels); break;
    case 75:
        if (findScreenButton(kCommandMiniMap)) drawMiniMap();
        break;
    case 76: fireFirst({kCommandRun, kCommandGoProne}); break;
    case 77: fireFirst({kCommandBooster}); break;
    case 78: fireFirst({kCommandCruise, kCommandNextUnit}); break;
    case 82: toggle(kOptDrawHexFence); break;
    case 83:
        if (!fireFirst({kCommandJump, kCommandFlank}) && !briefingShown()) saveFromDialog(false);
        break;
    case 84:
        if (mode < kModeMenuOffset) showHelpWindow(-1);
        break;
    case 37:
        if (!fireFirst({kCommandTurnLeft, kCommandTwistLeft}) && cameraAllowed()) keys.left = 1;
        break;
    case 38:
        if (!fireFirst({kCommandForward}) && !listStep(-1) && cameraAllowed()) keys.up = 1;
        break;
    case 39:
        if (!fireFirst({kCommandTurnRight, kCommandTwistRight}) && cameraAllowed()) keys.right = 1;
        break;
    case 40:
        if (!fireFirst({kCommandBackward}) && !listStep(1) && cameraAllowed()) keys.down = 1;
        break;
    case 100:
        // Unlike the arrow keys, these four skip cameraAllowed, so they set camera flags in any
        // mode.
        if (!fireFirst({kCommandTurnLeft, kCommandTwistLeft})) keys.left = 1;
        break;
    case 102:
        if (!fireFirst({kCommandTurnRight, kCommandTwistRight})) keys.right = 1;
        break;
    case 104:
        if (!fireFirst({kCommandForward}) && !listStep(-1)) keys.up = 1;
        break;
    case 98:
        if (!fireFirst({kCommandBackward}) && !listStep(1)) keys.down = 1;
        break;
    case 107:
        if (cameraAllowed()) keys.zoomIn = 1;
        break;
    case 109:
        if (cameraAllowed()) keys.zoomOut = 1;
        break;
    case 112:
        if (mode < kModeMenuOffset)
            showHelpWindow(frameState.minimapShown ? 398 : mode >= kModeMessageWindowOffset ? 399 : mode);
        break;
    case 116: toggle(kOptHideUnitSymbols); break;
    case 117: toggle(kOptHideOverlay); break;
    case 123: endAtOnce(); break;
    default: break;
    }
}
