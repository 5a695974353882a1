// The bottom bar's commands, the game menu with saving and quitting, the
// help window with its help texts, and the mini-map.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "platform/files.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

using gameloop::kCentred;

// Texture slot shared by the game menu and the quit question; backFromMenu reads its sizes to
// place the cancel button.
constexpr int32_t kMenuSlot = 2;
constexpr int32_t kHelpSlot = 15;
// The mini-map is drawn into this frame slot and a 3 by 3 grid of tile slots after it, slots 4 to
// 12.
constexpr int32_t kMiniMapFrame = 3;
constexpr int32_t kMiniMapFirstTile = 4;
// Each tile holds 255 mini-map pixels per side at offsets 1 to 255, so the grid covers 765 by 765
// pixels.
constexpr int32_t kTile = 255;
constexpr char kHelpFile[] = "DATA\\Texte.txt";

// Slots 50 to 55 with noise and frames, and texts as button faces from the
// first slot given: the normal slot in font 0 and flipped, the highlight
// slot in font 3.
void menuButtonFaces(int32_t width, int32_t firstFace, std::initializer_list<std::string> texts) {
    // Faces go in pairs from firstFace and match the face pairs passed to addScreenButton:
    // firstFace 52 with two texts fills 52/53 and 54/55. The whole range 50 to 55 gets fresh noise
    // each time, so earlier faces there are wiped.
    fillTextureNoiseRange(50, 55, 80, width, 19);
    for (int32_t slot = 50; slot <= 55; ++slot) drawTextureFrame(slot);
    int32_t normal = firstFace;
    for (const std::string& text : texts) {
        drawPanelLine(text, kCentred, kCentred, 0, normal);
        drawPanelLine(text, kCentred, kCentred, 3, normal + 1);
        flipTextureVertical(normal);
        normal += 2;
    }
}

// Resets a slot to a full 256 by 256 noise background with a frame before text is drawn on it.
void panelSlot(int32_t slot) {
    setTextureUsedSize(slot, 256, 256);
    fillTextureNoise(slot, 80);
    drawTextureFrame(slot);
}

void removeBottomBar() {
    // Takes the bottom bar down by id range, kCommandGameMenu through kCommandReinforcements.
    for (int32_t id = kCommandGameMenu; id <= kCommandReinforcements; ++id) removeScreenButton(id);
}

// Saving from the menu is offered only when none of these holds.
bool networkOrEmail() { return seatState.emailGame || netRole.isServer || netRole.isClient; }

void endPlayersPart() {
    deleteAllButtons();
    PhaseState& phase = phaseState;
    const int32_t acting = phase.aktPlr;
    for (UnitRecord* head : unitState.unitLists)
        for (UnitRecord* unit = head; unit; unit = listNext(*unit)) {
            // Each unit of the acting player is marked done. In movement, a unit not yet done also
            // has its movement reset to none.
            if (unit->owner != acting) continue;
            if (phase.GameMode == kModeMovement && !unit->done) {
                unit->hexesMoved = 0;
                unit->moveMode = kMoveNone;
            }
            unit->done = 1;
        }
    // Other seats are told only when netzMode is non-negative and the callback is set: deployment
    // sends the player's positions, and any other mode sends the end of the round.
    if (seatState.netzMode >= 0) {
        if (phase.GameMode == kModeDeployment) {
            if (gameLoopUpCalls.sendPositions) gameLoopUpCalls.sendPositions(acting);
        } else if (gameLoopUpCalls.sendRoundEnd) {
            gameLoopUpCalls.sendRoundEnd();
        }
    }
    interfaceState.selectedUnit = nullptr;
    clearInfoSlots();
    frameState.panelOpen = 0;
    // Each moving or declaring mode advances to its matching done mode. Other modes stay as they
    // are, yet gameModeChanged is still set.
    switch (phase.GameMode) {
    case kModeMovement: phase.GameMode = kModeMovementDone; break;
    case kModeReaction: phase.GameMode = kModeReactionDone; break;
    case kModeWeaponDeclaration: phase.GameMode = kModeWeaponDone; break;
    case kModePhysicalDeclaration: phase.GameMode = kModePhysicalDone; break;
    default: break;
    }
    phase.gameModeChanged = 1;
}

void callReinforcements() {
    const int32_t acting = phaseState.aktPlr;
    // Reinforcements are fetched, reported if a callback is set, and visibility is recalculated
    // before the button is taken off the current bar.
    holeNachschub(acting);
    if (gameLoopUpCalls.sendResupply) gameLoopUpCalls.sendResupply(acting);
    calcVisibility();
    removeScreenButton(kCommandReinforcements);
}

void backFromMenu() {
    for (int32_t id = kCommandMenuBack; id <= kCommandEndGame; ++id) removeScreenButton(id);
    removeLastScreenWindow();
    PhaseState& phase = phaseState;
    // The offset comes off only when present, since both the game menu and the help window add it
    // and both close through this function.
    if (phase.GameMode >= kModeMenuOffset) phase.GameMode -= kModeMenuOffset;
    if (gameRunState.bottomBarWasShown) buildGameButtons();
    const int32_t base = phase.GameMode;
    // Controls that opening the menu or the help window removed are restored for the base mode.
    if (base == kModeWeaponChoice || base == kModePhysicalChoice) {
        openWeaponChoice();
    } else if (base >= kModeWeaponTargetMenu && base <= kModeRunOptionList) {
        const WindowTextur& slot = textureTable.windowTextures[kMenuSlot];
        const float height = slot.height > 0 ? float(slot.height) : 256.0f;
        // The cancel button sits below the text drawn in the menu slot: usedHeight 128 of height
        // 256 gives y = 0.3 - 0.2 - 0.03 = 0.07. A zero height is read as 256.
        const float y = 0.3f - float(slot.usedHeight) * 0.4f / height - 0.03f;
        addScreenButton(0.27f, y, 0.13f, y - 0.027f, 18, 19, kCommandChoiceCancel);
    } else if (base == kModeScriptedSequence) {
        addScreenButton(0.52f, -0.373f, 0.335f, -0.4f, 48, 49, kCommandMenuQuit);
    }
}

void quitQuestion() {
    // The menu's buttons give way to a confirmation in the same slot and window, and faces 52 to
    // 55 are redrawn with the two answers, end game or back.
    for (int32_t id : {kCommandMenuBack, kCommandMenuQuit, kCommandMenuSave}) removeScreenButton(id);
    panelSlot(kMenuSlot);
    drawPanelLine(interfaceTextOf(568), kCentred, 10, 0, kMenuSlot);
    menuButtonFaces(130, 52, {interfaceTextOf(569), interfaceTextOf(570)});
    addScreenButton(0.15f, 0.05f, -0.15f, 0.01f, 52, 53, kCommandEndGame);
    addScreenButton(0.15f, -0.05f, -0.15f, -0.09f, 54, 55, kCommandMenuBack);
}

void saveFromMenu() {
    // The menu offset comes off first, so the dialog and the save run in the base mode. The menu
    // then closes like backFromMenu, without restoring mode controls.
    phaseState.GameMode -= kModeMenuOffset;
    saveFromDialog(true);
    for (int32_t id : {kCommandMenuBack, kCommandMenuQuit, kCommandMenuSave}) removeScreenButton(id);
    removeLastScreenWindow();
    if (gameRunState.bottomBarWasShown) buildGameButtons();
}

// The help file's lines: at most 199 characters each (a longer line goes on
// as the next), every one cut at its comment.
std::vector<std::string> helpLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    auto finish = [&]() {
        // Only a carriage return at the very end is dropped, as CRLF line ends leave one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t comment = line.find(';');
        if (comment != std::string::npos) line.resize(comment);
        lines.push_back(line);
        line.clear();
    };
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            finish();
            continue;
        }
        line.push_back(char(byte));
        // A line reaching 199 characters is cut there, so a 450-character line becomes pieces of
        // 199, 199 and 52, each cut at its own semicolon.
        if (line.size() == 199) finish();
    }
    // A last line without a newline is kept. Empty lines are kept too, and showHelpText skips
    // them.
    if (!line.empty()) finish();
    return lines;
}

// Fallback text for an entry that is not found; y moves by 16 for its two lines of 8.
void placeholderLines(int32_t slot, int32_t& y) {
    drawPanelLine("Hier w}rde sp{ter einmal ein Haufen sinnvoller", 6, y, 2, slot);
    drawPanelLine("Hilfetexte erscheinen. Schauen wir mal...", 6, y + 8, 2, slot);
    y += 16;
}

}  // namespace

void gameMenuCommand(int32_t id) {
    // Dispatches bottom-bar and menu commands; unknown ids are ignored.
    switch (id) {
    case kCommandGameMenu: openGameMenu(); break;
    case kCommandMiniMap: drawMiniMap(); break;
    case kCommandEndPart: endPlayersPart(); break;
    case kCommandNextUnit: goToNextAktiveUnit(); break;
    case kCommandReinforcements: callReinforcements(); break;
    case kCommandMenuBack: backFromMenu(); break;
    case kCommandMenuQuit: quitQuestion(); break;
    case kCommandMenuSave: saveFromMenu(); break;
    case kCommandEndGame:
        // Clearing both flags ends the game loop and the game run.
        interfaceState.gameLoopActive = 0;
        gameRunState.gameRunActive = 0;
        break;
    default: break;
    }
}

void openGameMenu() {
    // The game-menu button stands for the whole bottom bar. Whether it was shown is kept so that
    // closing the menu can rebuild the bar.
    gameRunState.bottomBarWasShown = findScreenButton(kCommandGameMenu);
    if (gameRunState.bottomBarWasShown) removeBottomBar();
    panelSlot(kMenuSlot);
    phaseState.GameMode += kModeMenuOffset;
    char title[kButtonLabelSize];
    std::snprintf(title, sizeof title, "%s", buttonLabelOf(31));
    drawTextureText(title, kCentred, 10, 4, kMenuSlot);
    appendScreenWindow(-0.2f, 0.2f, 0.2f, -0.2f, kMenuSlot);
    // Faces 50 to 55 are drawn for save, back and quit, although the save button is added only for
    // local games.
    menuButtonFaces(130, 50, {buttonLabelOf(36), buttonLabelOf(37), buttonLabelOf(38)});
    if (!networkOrEmail()) addScreenButton(0.15f, 0.1f, -0.15f, 0.06f, 50, 51, kCommandMenuSave);
    addScreenButton(0.15f, 0.0f, -0.15f, -0.04f, 52, 53, kCommandMenuBack);
    addScreenButton(0.15f, -0.1f, -0.15f, -0.14f, 54, 55, kCommandMenuQuit);
}

void saveFromDialog(bool clearInfo) {
    // The game window is hidden for the dialog and shown again whether or not a path was chosen.
    if (gameWindowCalls.showWindow) gameWindowCalls.showWindow(false);
    std::string path;
    // Without a dialog callback nothing is saved. The result text, 69 on success and 70 on
    // failure, is drawn into slot 0.
    const bool chosen = gameLoopUpCalls.SaveDialog1 && gameLoopUpCalls.SaveDialog1(path);
    if (chosen) {
        if (clearInfo) clearInfoSlots();
        const bool saved = saveGame(path.c_str());
        char text[kInterfaceTextSize];
        std::snprintf(text, sizeof text, "%s", interfaceTextOf(saved ? 69 : 70));
        drawTextureText(text, 6, 195, 0, 0);
    }
    if (gameWindowCalls.showWindow) gameWindowCalls.showWindow(true);
}

void showHelpWindow(int32_t n) {
    int32_t y = 25;
    gameRunState.bottomBarWasShown = findScreenButton(kCommandGameMenu);
    panelSlot(kHelpSlot);
    // A negative n lists help for every button on screen, under 1000 plus its command id, then
    // entry 1200, with no fallback for missing entries. Any other n shows that entry alone, with
    // the fallback.
    if (n < 0) {
        drawPanelLine(interfaceTextOf(428), kCentred, 8, 4, kHelpSlot);
        for (const ScreenButton* button = screenLists.screenButtons; button; button = button->next)
            showHelpText(kHelpSlot, y, 1000 + button->commandId, false);
        showHelpText(kHelpSlot, y, 1200, false);
    } else {
        drawPanelLine(interfaceTextOf(427), kCentred, 8, 4, kHelpSlot);
        showHelpText(kHelpSlot, y, n, true);
    }
    // The bar is removed only after the help texts are drawn, because the button walk above
    // includes the bar's buttons.
    if (gameRunState.bottomBarWasShown) removeBottomBar();
    const int32_t mode = phaseState.GameMode;
    // Mode controls are taken down here and put back by backFromMenu.
    if (mode == kModeWeaponChoice || mode == kModePhysicalChoice) {
        clearScreenWindows();
        removeScreenButton(kCommandWeaponPanelBack);
    } else if (mode >= kModeWeaponTargetMenu && mode <= kModeRunOptionList) {
        removeScreenButton(kCommandChoiceCancel);
    }
    appendScreenWindow(-0.3f, 0.3f, 0.3f, -0.3f, kHelpSlot);
    menuButtonFaces(120, 52, {buttonLabelOf(37)});
    addScreenButton(0.085f, -0.3f, -0.085f, -0.33f, 52, 53, kCommandMenuBack);
    // Marks the help window as a menu, so kCommandMenuBack closes it through backFromMenu.
    phaseState.GameMode += kModeMenuOffset;
}

void showHelpText(int32_t slot, int32_t& y, int32_t n, bool placeholder) {
    std::vector<uint8_t> bytes;
    // The file is read and split again on each call. An entry starts at a line of the form :number
    // and runs to the next line that starts with a colon.
    if (!readFileBytes(kHelpFile, bytes)) {
        if (placeholder) placeholderLines(slot, y);
        return;
    }
    const std::vector<std::string> lines = helpLines(bytes);
    bool found = false;
    for (std::size_t i = 0; i < lines.size() && !found; ++i) {
        int32_t number = 0;
        // Only the first entry with the number is drawn: for the lines :1005, Move, an empty line
        // and :1006, entry 1005 draws one line and moves y by 8.
        if (std::sscanf(lines[i].c_str(), ":%d", &number) != 1 || number != n) continue;
        found = true;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const std::string& line = lines[j];
            if (!line.empty() && line[0] == ':') break;
            if (line.empty()) continue;
            drawPanelLine(gameloop::fontCoded(line), 6, y, 2, slot);
            y += 8;
        }
    }
    if (!found && placeholder) placeholderLines(slot, y);
}

void drawMiniMap() {
    FrameState& frame = frameState;
    // The command toggles: a second call hides the map without redrawing it.
    if (frame.minimapShown) {
        frame.minimapShown = 0;
        return;
    }
    fillTextureNoise(kMiniMapFrame, 30);
    for (int32_t slot = kMiniMapFirstTile; slot < kMiniMapFirstTile + 9; ++slot) fillTextureNoise(slot, 1);
    const MapState& map = mapState;
    for (int32_t x = 0; x < map.mapWidth; ++x) {
        for (int32_t y = 0; y < map.mapHeight; ++y) {
            // Visibility is stored column by column, kSeenMapRows per column. Unseen hexes are
            // drawn with kind 15.
            const bool seen = visibilityState.seenHexMap[std::size_t(x) * kSeenMapRows + std::size_t(y)] != 0;
            const int32_t kind = seen ? terrainKind(map.hexGrid[x][y]) : 15;
            float r = 0, g = 0, b = 0;
            minimapHexColour(x, y, kind, r, g, b);
            // The colour function gives fractions of full brightness.
            auto channel = [](float value) { return uint8_t(std::clamp(int32_t(value * 255.0f), 0, 255)); };
            const uint8_t red = channel(r), green = channel(g), blue = channel(b);
            // Each hex is 2 by 2 pixels, with odd columns one pixel lower to follow the hex
            // stagger: hex (3, 4) starts at pixel (6, 9).
            const int32_t px = 2 * x, py = 2 * y + (x & 1);
            putMiniMapPixel(px, py, red, green, blue);
            putMiniMapPixel(px + 1, py, red, green, blue);
            putMiniMapPixel(px, py + 1, red, green, blue);
            putMiniMapPixel(px + 1, py + 1, red, green, blue);
        }
    }
    moveMiniMapMarker();
    // The zoom follows the camera's distance from its target, 0.1 per unit.
    frame.minimapZoom = 0.1f * gameloop::length(gameloop::target() - gameloop::eye());
    setTextureUsedSize(kMiniMapFrame, 256, 256);
    drawTextureFrame(kMiniMapFrame);
    // Uploads the frame and all nine tiles at once when the hook is set.
    if (presentationHooks.uploadNow)
        for (int32_t slot = kMiniMapFrame; slot < kMiniMapFirstTile + 9; ++slot) presentationHooks.uploadNow(slot);
    frame.minimapShown = 1;
}

void putMiniMapPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    // Pixels outside the 3 by 3 grid are dropped.
    if (x < 0 || y < 0 || x >= 3 * kTile || y >= 3 * kTile) return;
    const int32_t tx = x / kTile, ty = y / kTile;
    // Offsets start at 1, and a pixel at offset 255 is also copied to offset 0 of the next tile,
    // so neighbouring tiles share an edge: x = 254 lands at tile 0, offset 255, and at tile 1,
    // offset 0.
    const int32_t px = x % kTile + 1, py = y % kTile + 1;
    auto set = [&](int32_t tileX, int32_t tileY, int32_t cx, int32_t cy) {
        WindowTextur& slot = textureTable.windowTextures[kMiniMapFirstTile + 3 * tileY + tileX];
        // Writes only inside the slot's size and only when the slot has pixels, four bytes per
        // pixel with the fourth left untouched, and marks the slot dirty.
        if (cx >= slot.width || cy >= slot.height || slot.pixels.empty()) return;
        uint8_t* pixel = &slot.pixels[(std::size_t(cy) * std::size_t(slot.width) + std::size_t(cx)) * 4];
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
        slot.dirty = 1;
    };
    set(tx, ty, px, py);
    if (px == kTile && tx < 2) set(tx + 1, ty, 0, py);
    if (py == kTile && ty < 2) set(tx, ty + 1, px, 0);
    if (px == kTile && py == kTile && tx < 2 && ty < 2) set(tx + 1, ty + 1, 0, 0);
}
