// One whole game in the game window: the briefing pages, the map start, the
// game loop, the end screen and the teardown, and the window procedure that
// turns the window's messages into the state the frames poll.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/panel_text.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

// Runs one whole game session in the game window, from its seeding and window creation through the
// briefing pages, the map start, the play loop and the end screen, and on to the teardown. runGame
// alternates between briefingLoop, which drives menuFrame, and playOneGame, which prepares the map
// and runs gameLoop until the game ends. The three flags gameRunActive, menuLoopActive and
// gameLoopActive, together with phaseState.GameMode and gameModeChanged, decide which loop runs
// and when each one ends. gameWndProc turns window messages into the mouse, key and quit state
// that the loops poll, and it defers a left release through endMouseFrame. Empty window calls and
// hooks are skipped, so the same path also runs without a window.
GameWindowCalls gameWindowCalls;
GameLoopUpCalls gameLoopUpCalls;

namespace {

using gameloop::fontCoded;
using gameloop::kCentred;
using gameloop::logLine;

// Texture slots of the three briefing pages: loadBriefing paints block i into kBriefingSlots[i],
// and menuFrame pushes slots 2, 3 and 4 in this same order.
constexpr int32_t kBriefingSlots[3] = {2, 3, 4};
constexpr int32_t kApplause = 38;

// Forwards a progress value and an interface text to the renderer's loading-screen hook, and does
// nothing when no hook is set; second is passed through unchanged.
void loading(float progress, int32_t text, uint8_t second) {
    if (presentationHooks.loadingScreen) presentationHooks.loadingScreen(progress, interfaceTextOf(text), second);
}

// Calls an entry of GameWindowCalls or GameLoopUpCalls only when it is set, so an empty entry does
// nothing; the arguments are passed by value.
template <typename Call, typename... Args>
void windowCall(Call call, Args... args) {
    if (call) call(args...);
}

// Hands the waiting events to the window procedure; true when a quit message
// was among them. A quit ends the game as the quit command does.
bool quitArrived() {
    // Events go through gameWndProc here, and a destroy message there sets quitPosted.
    windowCall(gameWindowCalls.pumpEvents);
    if (!gameRunState.quitPosted) return false;
    // Clearing all three loop flags ends the briefing loop, the game loop and runGame's outer loop
    // together, so runGame goes straight on to its teardown.
    gameRunState.quitPosted = 0;
    interfaceState.gameLoopActive = 0;
    gameRunState.gameRunActive = 0;
    gameRunState.menuLoopActive = 0;
    return true;
}

// One briefing step per pass: events, title screen, menuFrame, script step. The loop ends when
// menuFrame, a quit or a demo line read by loadBriefing clears menuLoopActive.
void briefingLoop() {
    while (gameRunState.menuLoopActive) {
        if (quitArrived()) break;
        windowCall(gameWindowCalls.renderTitleScreen);
        menuFrame();
        windowCall(gameLoopUpCalls.scriptStep);
    }
}

void gameLoop() {
    while (interfaceState.gameLoopActive) {
        // A game the events ended (another machine's word) takes no step
        // more: that step's input could leave it short of its end screen.
        if (quitArrived() || !interfaceState.gameLoopActive) break;
        if (presentationHooks.drawFrame) presentationHooks.drawFrame();
        // MainLoop runs when netzMode is negative or its low two bits are not zero. For example,
        // startPlay's value 1 gives 1 & 3 = 1, so MainLoop runs; a value of 4 gives 0, so only the
        // mouse frame is closed.
        const int32_t net = seatState.netzMode;
        // While the network waits, nothing polls the mouse: a click then is not kept for later.
        if (net < 0 || (net & 3) != 0) MainLoop();
        else gameloop::endMouseFrame();
    }
}

// Loads the map, which is fatal on failure, then builds the transitions, cameras, lighting and
// shadows. The loading bar moves from about 0.707 up to 1.0 in the meantime.
void prepareMap() {
    logLine("load map.");
    startMap();
    logLine("\xfc" "berg\xe4" "nge.");
    makeAllTransitions();
    logLine("cameras.");
    loading(0.707143f, 197, 1);
    initPlayerCameras();
    logLine("GL-Lists.");
    loading(0.714286f, 198, 1);
    windowCall(gameWindowCalls.relightAllObjects);
    loading(0.721429f, 199, 1);
    logLine("Schatten.");
    freeShadowCache();
    rebuildSceneryBuckets(0);
    windowCall(gameWindowCalls.buildHexShadows);
    logLine("zusatzobjekte (Missile, L-Symbol) GL-Listen.");
    loading(0.97f, 200, 1);
    // All three fixed models are relit through the same optional hook, so a single check covers
    // them.
    if (renderCalls.relightModel) {
        renderCalls.relightModel(fixedModels.mSymbolModel, 0.0f, 1);
        renderCalls.relightModel(fixedModels.lSymbolModel, 0.0f, 1);
        renderCalls.relightModel(fixedModels.missileModel, 0.0f, 1);
    }
    loading(1.0f, 201, 1);
    logLine("und weiter im text.");
}

// A final player order goes straight to the game buttons and startUpPlayer. The fresh-start setup
// below runs only when that order is not yet final.
void startPlay() {
    PhaseState& phase = phaseState;
    if (gameFileState.playerOrderFinal) {
        buildGameButtons();
        startUpPlayer();
        return;
    }
    setAllAktiveUnitsOn(phase.GameMode);
    // A value of 1 makes gameLoop run MainLoop, since 1 & 3 is not zero.
    seatState.netzMode = 1;
    if (phase.GameMode == kModeTurnStart) phase.GameMode = kModeEndOfTurn;
    else if (phase.GameMode == kModeDeploymentPending) phase.gameModeChanged = 1;
    // Each event holds its time in its first four bytes as an offset. That offset is rebased onto
    // the current clock, so an event at 500 with a clock of 120000 becomes 120500; memcpy reads
    // and writes the bytes without any alignment concern.
    if (phase.GameMode == kModeScriptedSequence) {
        interfaceState.frameClock = int32_t(timeGetTime());
        SequenceState& sequence = sequenceState;
        for (int32_t i = 0; i < sequence.count; ++i) {
            int32_t time = 0;
            std::memcpy(&time, sequence.events[i].bytes, sizeof time);
            time += interfaceState.frameClock;
            std::memcpy(sequence.events[i].bytes, &time, sizeof time);
        }
    }
    // A map without units leaves the first player acting.
    int32_t first = kMaxPlayers;
    // The acting player is the smallest owner in playerOrder. For example, the order {3, 1} gives
    // aktPlr 1, and a count of 0 leaves first at kMaxPlayers, which becomes 0.
    for (int32_t i = 0; i < phase.playerCount && i < kMaxPlayers; ++i) first = std::min(first, phase.playerOrder[i]);
    phase.aktPlr = first < kMaxPlayers ? first : 0;
    setupAllUnits();
}

void playOneGame() {
    logLine("------------------- doing the Game -------------------");
    // The game begins in turn-start mode, which startPlay then turns into end of turn on a fresh
    // start.
    phaseState.GameMode = kModeTurnStart;
    interfaceState.frameClock = int32_t(timeGetTime());
    prepareMap();
    startPlay();
    interfaceState.cameraFlight.active = 0;
    logLine("bin fast im Game.");
    windowCall(gameWindowCalls.blankScreen);
    interfaceState.computerMayAct = 0;
    // The step clock and the frame counters are reset after loading, so the time spent loading
    // does not enter the first frame's step or the frames-per-second figure.
    frameState.lastStepClock = int32_t(timeGetTime());
    gameRunState.fpsMilliseconds = 0;
    frameState.framesDrawn = 0;
    logLine("static-sound init.");
    initStaticSounds();
    // A game that is over as it starts goes straight to its end screen.
    interfaceState.gameLoopActive = phaseState.GameMode == kModeGameOver ? 0 : 1;
    // The start is reported as a phase's end is: a host whose joiners all
    // left while it loaded goes ahead at once. What the others sent
    // meanwhile is handled after it, in the state in which they handled it:
    // waiting for the first go-ahead.
    if (netRole.isServer || netRole.isClient) {
        // The numbers 34 and 35 are passed to syncPlayers as they stand; a true result starts the
        // host's first player at once.
        if (netCalls.syncPlayers && netCalls.syncPlayers(34, 35, 0)) startUpPlayerServer();
        if (netCalls.gameLoaded) netCalls.gameLoaded();
    }
    logLine("------------------- running Game-Main-Loop -------------------");
    gameLoop();
    logLine("------------------- leaving Game-Main-Loop -------------------");
}

}  // namespace

// Always returns 0. Both seeds are drawn right after randomizing, before anything else uses the
// generator.
int32_t runGame() {
    randomizeSeed();
    seeds.initiativeSeed = gameRand();
    seeds.endOfTurnSeed = gameRand();

    logLine("creat GL.");
    // With no createWindow entry the check is skipped and the game runs without a window; a failed
    // creation is fatal.
    if (gameWindowCalls.createWindow && !gameWindowCalls.createWindow())
        fatalError("ERROR !!!", "Error at creating the game window!");
    logLine("initGFX.");
    setProjection();
    logLine("init Game.");
    initGame();
    loading(0.988095f, 195, 0);
    logLine("create texNames.");
    windowCall(gameWindowCalls.uploadAllTextures);

    frameState.lastStepClock = int32_t(timeGetTime());
    gameRunState.fpsMilliseconds = 0;
    frameState.framesDrawn = 0;
    // Both flags are set before initBriefing, because loadBriefing may clear menuLoopActive on a
    // demo line. The briefing loop then ends at once while gameLoopActive stays 1, so play begins
    // without the briefing pages.
    gameRunState.menuLoopActive = 1;
    interfaceState.gameLoopActive = 1;
    logLine("init menus");
    initBriefing();
    loading(1.0f, 196, 0);

    gameRunState.gameRunActive = 1;
    // No cursor over the window until it moves there.
    frameState.cursorX = frameState.cursorY = -1;
    logLine("------------------- Starting Game -------------------");
    windowCall(gameWindowCalls.initMultitexture);

    while (gameRunState.gameRunActive) {
        // Setting the flag makes the first menuFrame of each pass act on the current mode at once,
        // for example the end screen after a game over.
        phaseState.gameModeChanged = 1;
        logLine("------------------- go to Menu -------------------");
        briefingLoop();
        logLine("------------------- leave Menu -------------------");
        // The flag is set again so that the next pass shows its menu; gameRunActive alone decides
        // whether another pass runs.
        gameRunState.menuLoopActive = 1;
        clearInfoSlots();
        if (!interfaceState.gameLoopActive) {
            logLine("------------------- doing no Game -------------------");
            continue;
        }
        playOneGame();
    }

    logLine("------------------- leaving all the Game -------------------");
    freeAll();
    windowCall(gameWindowCalls.destroyDisplay);
    logLine("Schaue nach kill-list...");
    // The salvage dialog opens only when at least one winner flag is set, and it runs before the
    // units are freed.
    const auto& winners = goalState.winnerFlags;
    if (std::any_of(std::begin(winners), std::end(winners), [](uint8_t w) { return w != 0; }))
        windowCall(gameLoopUpCalls.TsalvageDlg);
    logLine("free all units...");
    freeAllUnits();
    logLine("Game terminate...");
    return 0;
}

// A failed load is fatal and names the file and the load error. Briefing-start mode makes the
// first menuFrame push page slot 2.
void initBriefing() {
    const char* file = gameFileState.currentFileName;
    if (!loadBriefing(file))
        fatalError("ERROR !!!", std::string("Error at loading briefing!\n") + file + ": " + gameFileState.loadError);
    phaseState.GameMode = kModeBriefingStart;
}

// Each page slot is first given noise and a frame. A saved-game path opens its packed file and
// takes that file's handle; any other path reads the buffer that is already held. Returns false
// and sets loadError when no usable handle exists.
bool loadBriefing(const char* path) {
    for (int32_t slot : kBriefingSlots) {
        fillTextureNoise(slot, 20);
        drawTextureFrame(slot);
    }
    PackedBufferTable& buffers = packedBufferTable;
    if (isSavedGameFileName(path)) {
        const PackedFileParams& p = kSavedGameParams;
        std::string error;
        const int32_t handle = openPackedFile(path, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount, &error);
        if (handle < 0) {
            writeLog(("Briefing: " + error + "\n").c_str());
            std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "%s", error.c_str());
            return false;
        }
        buffers.gameFileBuffer = handle;
    }
    const int32_t handle = buffers.gameFileBuffer;
    // A negative handle, or one at or past the table's count, is rejected.
    if (handle < 0 || handle >= buffers.count) {
        std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "no game file to read");
        return false;
    }

    std::string line;
    readWholePackedLine(handle, line);
    // The first line is the map title, truncated to kMapTitleSize, and it is drawn centred on all
    // three pages.
    std::snprintf(gameSetupNames.mapTitle, kMapTitleSize, "%s", line.c_str());
    for (int32_t slot : kBriefingSlots) drawPanelLine(fontCoded(line), kCentred, 10, 0, slot);

    for (int32_t block = 0; block < 3; ++block) {
        const int32_t slot = kBriefingSlots[block];
        auto& stored = gameFileState.briefing[block];
        int32_t y = 25;
        int32_t kept = 0;
        // more is false once the data ends. On an empty line, line[0] is the string's terminating
        // zero, so an empty line does not end the block.
        bool more = readWholePackedLine(handle, line);
        // A demo line clears menuLoopActive, yet it is still stored and drawn like any other line
        // of the block.
        if (line == "nur eine Demo" || line == "just a demo") gameRunState.menuLoopActive = 0;
        // The block ends at a line that starts with byte 1, or with the data.
        while (uint8_t(line[0]) != kTextBlockEnd) {
            // Every line is drawn 8 pixels below the one before it, starting at y 25. Only the
            // first kBriefingLines lines are stored, and an empty line is stored as a single
            // space.
            if (kept < kBriefingLines)
                std::snprintf(stored[kept++], kBriefingLineSize, "%s", line.empty() ? " " : line.c_str());
            drawPanelLine(fontCoded(line), 6, y, 2, slot);
            y += 8;
            if (!more) break;
            more = readWholePackedLine(handle, line);
        }
        // The unused entries are emptied so that no lines from an earlier briefing remain.
        for (; kept < kBriefingLines; ++kept) stored[kept][0] = '\0';
    }
    return true;
}

void startMap() {
    if (!loadMap()) {
        writeLog(("Map: " + std::string(gameFileState.loadError) + "\n").c_str());
        fatalError("ERROR !!!",
                   std::string("Error at loading map!\n") + gameFileState.currentFileName + ": " + gameFileState.loadError);
    }
    // The order is collected from the units only when the game file has not already fixed it.
    if (!gameFileState.playerOrderFinal) collectPlayerOrder();
}

// Lists owners in their order of first appearance in unit list 0, skipping duplicates, and stops
// adding once kMaxPlayers is reached. For example, the owners 2, 0, 2, 1 give the order {2, 0, 1}
// with a count of 3.
void collectPlayerOrder() {
    PhaseState& phase = phaseState;
    phase.playerCount = 0;
    for (const UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) {
        const int32_t owner = unit->owner;
        const bool known = std::find(phase.playerOrder, phase.playerOrder + phase.playerCount, owner) !=
                           phase.playerOrder + phase.playerCount;
        if (!known && phase.playerCount < kMaxPlayers) phase.playerOrder[phase.playerCount++] = owner;
    }
}

void setProjection() {
    windowCall(gameWindowCalls.setProjection);
    const float distance = float(displaySettings.viewDistance);
    // For example, a view distance of 60 gives 60 / 59.5, which is about 1.0084.
    gameRunState.depthScale = distance / (distance - 0.5f);
}

// The clocks and the intro mouse are updated on every step, but a mode is acted on only when
// gameModeChanged is set. Each briefing page pushes its slot and moves to the next mode, and the
// flag is then cleared so that each mode acts only once.
void menuFrame() {
    interfaceState.frameClock = int32_t(timeGetTime());
    frameState.lastStepClock = interfaceState.frameClock;
    introMouse();
    PhaseState& phase = phaseState;
    if (!phase.gameModeChanged) return;
    auto page = [&](int32_t slot, int32_t next) {
        pushScreenWindow(-0.25f, 0.25f, 0.25f, -0.25f, slot);
        phase.GameMode = next;
    };
    switch (phase.GameMode) {
    case kModeBriefingStart: page(2, kModeBriefingPageFirst); break;
    case kModeBriefingPageFirst: page(3, kModeBriefingPage2); break;
    case kModeBriefingPage2: page(4, kModeBriefingPageLast); break;
    // The last page ends the briefing loop, starts the game loop and resets the mode for the next
    // briefing.
    case kModeBriefingPageLast:
        gameRunState.menuLoopActive = 0;
        interfaceState.gameLoopActive = 1;
        phase.GameMode = kModeBriefingStart;
        break;
    case kModeGameOver:
        showEndScreen();
        phase.GameMode = kModeEndScreen;
        break;
    // All three loops end here, so runGame moves on to its teardown.
    case kModeEndScreen:
        gameRunState.menuLoopActive = 0;
        interfaceState.gameLoopActive = 0;
        gameRunState.gameRunActive = 0;
        break;
    // An unhandled mode leaves gameModeChanged set.
    default: return;
    }
    phase.gameModeChanged = 0;
}

void showEndScreen() {
    constexpr int32_t kSlot = 2;
    clearScreenWindows();
    setTextureUsedSize(kSlot, 256, 256);
    fillTextureNoise(kSlot, 20);
    drawTextureFrame(kSlot);
    // With exactly one winner, w is its index and the text shows w + 1, so the flags {0, 1, 0, …}
    // give player 2. Otherwise, including when there is no winner, a heading is followed by one
    // line per winner, each 15 pixels lower.
    const auto& winners = goalState.winnerFlags;
    const int32_t count = int32_t(std::count_if(std::begin(winners), std::end(winners), [](uint8_t w) { return w; }));
    if (count == 1) {
        const int32_t w = int32_t(std::find_if(std::begin(winners), std::end(winners), [](uint8_t f) { return f; }) -
                                  std::begin(winners));
        drawPanelLine(panelLine("%s %d (%s) %s", interfaceTextOf(3), w + 1, colourNameOf(w), interfaceTextOf(193)),
                      kCentred, 10, 0, kSlot);
    } else {
        drawPanelLine(interfaceTextOf(194), kCentred, 10, 0, kSlot);
        int32_t y = 25;
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            if (!winners[p]) continue;
            drawPanelLine(panelLine("%s %d (%s)", interfaceTextOf(3), p + 1, colourNameOf(p)), kCentred, y, 0, kSlot);
            y += 15;
        }
    }
    // The screen windows were cleared above, so this is the only window pushed.
    pushScreenWindow(-0.25f, 0.25f, 0.25f, -0.25f, kSlot);
    playSampleFlat(kApplause);
}

// Releases textures, windows, buttons, map objects, hexes, the fixed models and the music, in that
// order. Some log lines stand without a call of their own.
void freeAll() {
    writeLog("freeAll in\ngebe TexturNamen frei\n");
    windowCall(gameWindowCalls.deleteTextureNames);
    logLine("gebe Texturen frei");
    for (int32_t slot = 0; slot < kWindowTextureCount; ++slot) emptyTextureSlot(slot);
    logLine("gebe smallPics frei");
    logLine("gebe windows frei");
    clearScreenWindows();
    logLine("deleteAllButtons");
    deleteAllButtons();
    logLine("gebe die H\xe4user frei");
    logLine("gebe die Minen frei");
    logLine("gebe die Scenery frei");
    releaseMapObjects();
    logLine("freeAllHexes");
    freeAllHexes();
    FixedModels& models = fixedModels;
    // The pointers are taken by address so that each model pointer can be set to null after it is
    // freed.
    for (ObjectPart** model : {&models.mSymbolModel, &models.lSymbolModel, &models.missileModel, &models.clubModels[0],
                               &models.clubModels[1], &models.clubModels[2]}) {
        freeObject(*model);
        *model = nullptr;
    }
    logLine("freeMusi");
    freeMusi();
    logLine("freeAll done");
}

void freeAllUnits() {
    logLine("gebe alle Units frei");
    releaseUnits();
    // Both pointers are cleared after the release, so neither keeps pointing at a released unit.
    interfaceState.selectedUnit = nullptr;
    interfaceState.actingUnit = nullptr;
}

namespace {

// Handles a completed left click. In a declaration mode, with an acting unit and a possible
// attack, it builds the attack menu at the selected hex: more than one choice opens the target
// menu, otherwise the first choice is applied at once.
void releaseLeftButton() {
    MouseButtons& mouse = gameRunState.mouseButtons;
    mouse.leftHeld = 0;
    mouse.clickConsumed = 0;
    frameState.shotInfoAtCursor = 0;
    shotInfoState.shotInfoText[0] = '\0';
    PhaseState& phase = phaseState;
    UnitRecord* acting = interfaceState.actingUnit;
    const bool weapons = phase.GameMode == kModeWeaponDeclaration;
    if (acting && frameState.attackPossible && (weapons || phase.GameMode == kModePhysicalDeclaration)) {
        buildAttackMenu(acting, interfaceState.selectedHexColumn, interfaceState.selectedHexRow, true);
        frameState.shotInfoAtCursor = 0;
        if (choiceListState.choiceCount > 1)
            phase.GameMode = weapons ? kModeWeaponTargetMenu : kModePhysicalTargetMenu;
        else
            applyAttackChoice(choiceListState.choiceList[0].words[0], choiceListState.choiceList[0].words[1]);
    } else {
        // In these modes the acting unit stays; any other mode drops it on release.
        constexpr int32_t kKeepActing[] = {kModeWeaponChoice,       kModePhysicalChoice, kModeWeaponTargetMenu,
                                           kModePhysicalTargetMenu, kModeWeaponAttack,   kModePhysicalAttack,
                                           kModeWeaponHit,          kModePhysicalHit};
        if (std::find(std::begin(kKeepActing), std::end(kKeepActing), phase.GameMode) == std::end(kKeepActing))
            interfaceState.actingUnit = nullptr;
    }
}

}  // namespace

// Runs on a game-loop step that skips MainLoop. For example, a press and its release arriving in
// the same pump leave releaseWaiting set, and the deferred release happens here.
void gameloop::endMouseFrame() {
    MouseButtons& mouse = gameRunState.mouseButtons;
    mouse.pressUnpolled = 0;
    if (!mouse.releaseWaiting) return;
    mouse.releaseWaiting = 0;
    releaseLeftButton();
}

// Always returns 0.
int32_t gameWndProc(WindowMessage message, int32_t wParam, int32_t lParam) {
    MouseButtons& mouse = gameRunState.mouseButtons;
    KeyFlags& keys = gameRunState.keyFlags;
    switch (message) {
    case WindowMessage::leftDown:
        mouse.leftHeld = 1;
        mouse.newLeftPress = 1;
        mouse.pressUnpolled = 1;
        // A new press cancels a release that is still held back.
        mouse.releaseWaiting = 0;
        break;
    case WindowMessage::leftUp:
        // A frame acts on every press: a release that comes before one has
        // polled its press waits for that frame.
        if (mouse.pressUnpolled) mouse.releaseWaiting = 1;
        else releaseLeftButton();
        break;
    case WindowMessage::middleDown: mouse.middleHeld = 1; break;
    case WindowMessage::middleUp: mouse.middleHeld = 0; break;
    case WindowMessage::rightDown: mouse.rightHeld = 1; break;
    case WindowMessage::rightUp: mouse.rightHeld = 0; break;
    case WindowMessage::mouseWheel:
        // For example, a wheel value of 120 zooms by 1.2; the listener is then moved along with
        // the camera.
        zoomCamera(float(wParam) * 0.01f);
        updateListener();
        break;
    case WindowMessage::keyDown:
        // shift and ctrl are set here only when bit 30 of lParam is clear.
        if (!(lParam & (1 << 30))) {
            if (wParam == 16) keys.shift = 1;
            if (wParam == 17) keys.ctrl = 1;
        }
        if (wParam == 16) keys.shift = 1;
        gameKey(wParam);
        break;
    case WindowMessage::keyUp:
        switch (wParam) {
        case 16: keys.shift = 0; break;
        case 17: keys.ctrl = 0; break;
        // Each camera flag is cleared by either of the two key codes in its pair, for example 37
        // or 100 for left.
        case 37: case 100: keys.left = 0; break;
        case 38: case 104: keys.up = 0; break;
        case 39: case 102: keys.right = 0; break;
        case 40: case 98: keys.down = 0; break;
        case 107: keys.zoomIn = 0; break;
        case 109: keys.zoomOut = 0; break;
        default: break;
        }
        break;
    case WindowMessage::windowMoved:
        mouse.originX = pointX(lParam);
        mouse.originY = pointY(lParam);
        break;
    case WindowMessage::mouseMove:
        frameState.cursorX = pointX(lParam);
        frameState.cursorY = pointY(lParam);
        break;
    case WindowMessage::paint: break;
    // A destroy only posts the quit; quitArrived acts on it after the next pump.
    case WindowMessage::destroy: gameRunState.quitPosted = 1; break;
    }
    return 0;
}
