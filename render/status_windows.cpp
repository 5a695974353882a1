// The small panels every phase uses: the bottom bar of game buttons, the
// paged status window, the shot explanation beside the cursor, the network
// wait box, the damage bar of unit panels and the debug list of all units.

#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

// Draws the shared small windows into window texture slots and registers them with the screen.
// buildGameButtons paints the button faces and adds only the bar buttons the acting player may
// use. showStatusWindow lays one page of a marked-up message into slot 2 and leaves the unshown
// rest in the caller's buffer for the next call. showShotInfoWindow shows the whole shot text in
// one page, and drawDamageBar and showUnitDebugList paint into the slot the caller gives or into
// slots 0 and 1. The presentationHooks function pointers may each be empty; when set, they upload
// a slot or redraw a frame at once.
PresentationHooks presentationHooks;

// Returns at once for a slot outside the window texture table. Otherwise it flips the slot by its
// own height even when no upload hook is set, and uploads only when one is.
void flipAndUploadTexture(int32_t slot) {
    if (slot < 0 || slot >= kWindowTextureCount) return;
    flipTextureRows(slot, textureTable.windowTextures[slot].height);
    if (presentationHooks.uploadNow) presentationHooks.uploadNow(slot);
}

namespace {

// The status window and the shot info window both draw into slot 2, so each call repaints whatever
// the other left there.
constexpr int32_t kPanelSlot = 2;
constexpr int32_t kWaitSlot = 14;
constexpr int32_t kTitleFont = 0;
constexpr int32_t kHighlightFont = 3;
constexpr int32_t kTextFont = 2;
constexpr int32_t kCentred = -1;
// The widest status line in characters. With the 8 pixel line step a page holds at most 29 lines,
// drawn from y 20 until y passes 245.
constexpr int32_t kLineChars = 48;
constexpr std::size_t kTitleLimit = 200;
constexpr char kFormFeed = 12;

constexpr char kHeldHeaderMarker = 2;

// Bytes 1 and 2 split a status text into parts. A page stops at either one, and showStatusWindow
// holds back a part led by byte 2.
bool isMarker(char c) { return c == 1 || c == kHeldHeaderMarker; }

// One bar button: the command it sends, its face slot (face + 1 is the highlighted face), the
// index of its label and its screen rectangle.
struct BarButton {
    int32_t command;
    int32_t face;
    int32_t label;
    float x1, y1, x2, y2;
};
constexpr BarButton kMenu{100, 48, 31, 0.52f, -0.373f, 0.335f, -0.4f};
constexpr BarButton kMinimap{101, 50, 32, 0.235f, -0.373f, 0.05f, -0.4f};
constexpr BarButton kNextUnit{103, 52, 33, -0.05f, -0.373f, -0.235f, -0.4f};
constexpr BarButton kEndTurn{102, 54, 34, -0.335f, -0.373f, -0.52f, -0.4f};
constexpr BarButton kReinforce{104, 46, 42, 0.52f, 0.3f, 0.335f, 0.273f};

void addBarButton(const BarButton& button) {
    addScreenButton(button.x1, button.y1, button.x2, button.y2, button.face, button.face + 1, button.command);
}

void uploadNow(int32_t slot) {
    if (presentationHooks.uploadNow) presentationHooks.uploadNow(slot);
}

void logText(const char* text) { writeLog(text); }

}  // namespace

// Walks the waiting units of the acting player and reports whether any unit's first arrival
// condition has a goal of kind kGoalOnCall. Units without arrival conditions are skipped.
bool hasCallableReinforcement() {
    for (const UnitRecord* unit = unitState.waitingUnits; unit; unit = listNext(*unit)) {
        if (unit->owner != phaseState.aktPlr) continue;
        const ArrivalCondition* first = unitArrivals(*unit);
        if (first && first->goal.kind == kGoalOnCall) return true;
    }
    return false;
}

void buildGameButtons() {
    // Faces 46 to 55 are the five button pairs. Each label is drawn in the title font on the even
    // face and in the highlight font on the odd face.
    fillTextureNoiseRange(46, 55, 80, 130, 19);
    for (const BarButton& button : {kReinforce, kMenu, kMinimap, kNextUnit, kEndTurn}) {
        char label[kButtonLabelSize];
        std::snprintf(label, sizeof label, "%s", buttonLabelOf(button.label));
        drawTextureText(label, kCentred, kCentred, kTitleFont, button.face);
        drawTextureText(label, kCentred, kCentred, kHighlightFont, button.face + 1);
    }
    // Only the even faces 46, 48, 50, 52 and 54 are flipped here.
    for (int32_t face = 46; face <= 54; face += 2) flipTextureVertical(face);
    addBarButton(kMenu);
    addBarButton(kMinimap);
    addBarButton(kNextUnit);
    // Menu, minimap and next unit are always added. End turn and reinforcement are added only for
    // a seat at this machine, and the seat index is range checked before localPlayers is read.
    const int32_t acting = phaseState.aktPlr;
    const bool local = acting >= 0 && acting < kMaxPlayers && seatState.localPlayers[acting];
    if (local) addBarButton(kEndTurn);
    if (local && phaseState.GameMode != kModeDeployment && hasCallableReinforcement()) addBarButton(kReinforce);
}

// Copies one line from position into line, cut to lineSize - 1 characters. Position is left on the
// '\n' or terminator that ended the line, even when characters were dropped, so the caller must
// step over the '\n' itself.
void copyTextLine(const char* text, char* line, std::size_t lineSize, std::size_t& position) {
    std::size_t used = 0;
    while (text[position] && text[position] != '\n') {
        if (used + 1 < lineSize) line[used++] = text[position];
        ++position;
    }
    if (lineSize > 0) line[used] = '\0';
}

// The text holds a lead byte in text[0], then the title line, then the body, whose parts are split
// by marker bytes. Nothing is drawn for an empty or held text, and the buffer is rewritten to hold
// whatever is still unshown.
void showStatusWindow(char* text) {
    while (text[0] && (text[1] == '\0' || isMarker(text[1]))) std::memmove(text, text + 1, std::strlen(text));
    // A held header waits until the hit phase releases it: shown now, its
    // unit ids would stand in the title ("   1   2Wolf WF-2").
    if (!text[0] || text[0] == kHeldHeaderMarker) return;
    // Moves the game mode into the message window range. The replay check further down compares
    // against this shifted value.
    phaseState.GameMode += kModeMessageWindowOffset;
    setTextureUsedSize(kPanelSlot, 256, 256);
    fillTextureNoise(kPanelSlot, 20);
    logText((std::string("Ins Statusfenster soll: \n'") + (text + 1) + "'\n----------------------------------\n").c_str());
    // Font codes overwrite the characters in place from text + 1 on, so the caller's buffer itself
    // changes.
    toFontCodes(text + 1);

    // The title: the first line, at most 200 characters.
    std::size_t titleEnd = 1;
    while (text[titleEnd] && text[titleEnd] != '\n' && titleEnd - 1 < kTitleLimit) ++titleEnd;
    // For a lead byte followed by "Hit\nabc", titleEnd stops at 4, the title is "Hit" and the body
    // starts at 5.
    const std::string title(text + 1, text + titleEnd);
    drawTextureText(title.c_str(), kCentred, 5, kTitleFont, kPanelSlot);

    std::size_t start = text[titleEnd] == '\n' ? titleEnd + 1 : titleEnd;
    int32_t y = 20;
    std::size_t continuation = 0;   // after the last paragraph that ended on this page
    std::size_t markerAt = 0;       // where the page ended at a marker
    bool windowFull = false;
    // Each pass draws one line of up to 48 characters. Scanning starts at offset 1, so the
    // character at start never ends a line. The last space seen is the break point unless a form
    // feed, terminator, newline or marker comes first.
    while (text[start] != '\0') {
        int32_t breakAt = kLineChars;
        bool paragraphEnd = false;
        bool forced = true;
        for (int32_t offset = 1; offset <= kLineChars; ++offset) {
            const char c = text[start + std::size_t(offset)];
            if (c == ' ') {
                breakAt = offset;
                forced = false;
            } else if (c == kFormFeed || c == '\0') {
                breakAt = offset;
                forced = false;
                break;
            } else if (c == '\n' || isMarker(c)) {
                breakAt = offset;
                forced = false;
                paragraphEnd = true;
                // Points just past this newline or marker, where the next paragraph starts; a full
                // window restarts from here.
                continuation = start + std::size_t(offset) + 1;
                break;
            }
        }
        const std::string line(text + start, text + start + std::size_t(breakAt));
        drawTextureText(line.c_str(), 6, y, kTextFont, kPanelSlot);
        logText((line + "\n").c_str());
        // A grey rule 6 pixels under the line marks the end of a paragraph.
        if (paragraphEnd) fillTextureRect(kPanelSlot, 3, y + 6, 252, y + 6, 120, 120, 120);
        const char breakChar = text[start + std::size_t(breakAt)];
        // Reaching a marker ends the page and records where the next part begins.
        if (isMarker(breakChar)) {
            y += 8;
            markerAt = start + std::size_t(breakAt);
            break;
        }
        // A line cut at 48 characters goes on with the 49th.
        start += std::size_t(breakAt) + (forced ? 0 : 1);
        // Stepping over a terminator would leave start one past it. For "abc" at start 5, breakAt
        // 3 gives 9, and this steps back to the terminator at 8.
        if (breakChar == '\0') start = start - 1;
        y += 8;
        // A break at a space can land right before a marker.
        if (isMarker(text[start])) {
            markerAt = start;
            break;
        }
        if (text[start] == '\0') break;
        // Past y 245 the next line would not fit in the 256 pixel panel.
        if (y > 245) {
            windowFull = true;
            break;
        }
    }

    // The unshown parts move to the front of the buffer. After a weapon or physical hit replay the
    // marker itself becomes text[0]; otherwise text[0] stays and the marker follows it.
    if (markerAt > 0) {
        const int32_t mode = phaseState.GameMode;
        const bool replayOver = mode == kModeMessageWindowOffset + kModeWeaponHitOver ||
                                mode == kModeMessageWindowOffset + kModePhysicalHitOver;
        const std::size_t keep = replayOver ? 0 : 1;
        std::memmove(text + keep, text + markerAt, std::strlen(text + markerAt) + 1);
    } else if (windowFull) {
        // A full window keeps the lead byte and the title, then restarts the unfinished paragraph
        // from its beginning. If no paragraph ended after the title, it goes on from the line that
        // did not fit.
        const std::size_t from = continuation > titleEnd ? continuation : start;
        std::string rest(text, text + titleEnd);
        rest += '\n';
        rest += text + from;
        std::memcpy(text, rest.c_str(), rest.size() + 1);
    } else {
        // Everything was shown, so the buffer is emptied.
        text[0] = '\0';
    }
    // The used height is the last line plus 3. For y 100 that is 103 pixels, and the window runs
    // from 0.25 down to about 0.049, at 512 pixels per screen unit.
    setTextureUsedSize(kPanelSlot, 256, y + 3);
    drawTextureFrame(kPanelSlot);
    pushScreenWindow(-0.25f, 0.25f, 0.25f, 0.25f - float(y + 3) / 512.0f, kPanelSlot);
}

// Draws the whole shot text into a panel 172 pixels wide: the first line centred at y 10, the rest
// from y 25 in 8 pixel steps until the text ends or y reaches 241. It then empties the text,
// uploads the slot at once and sets the flag that places the window at the cursor.
void showShotInfoWindow() {
    char* text = shotInfoState.shotInfoText;
    setTextureUsedSize(kPanelSlot, 172, 256);
    fillTextureNoise(kPanelSlot, 20);
    logText((std::string("Ins shotinfofenster soll: \n'") + text + "'\n").c_str());
    toFontCodes(text);
    char line[kShotInfoTextSize];
    std::size_t position = 0;
    copyTextLine(text, line, sizeof line, position);
    drawTextureText(line, kCentred, 10, kTitleFont, kPanelSlot);
    int32_t y = 25;
    while (text[position] && y < 241) {
        // Steps over the '\n' on which copyTextLine stopped.
        ++position;
        copyTextLine(text, line, sizeof line, position);
        drawTextureText(line, 5, y, kTextFont, kPanelSlot);
        y += 8;
    }
    text[0] = '\0';
    // With a title and two lines, y ends at 41 and the used height is 37.
    setTextureUsedSize(kPanelSlot, 172, y - 4);
    drawTextureFrame(kPanelSlot);
    uploadNow(kPanelSlot);
    frameState.shotInfoAtCursor = 1;
}

// Paints interface text 178 centred in a 240 by 26 pixel box in slot 14. No upload is done and no
// window is pushed here.
void showWaitBox() {
    setTextureUsedSize(kWaitSlot, 240, 26);
    fillTextureNoise(kWaitSlot, 20);
    drawTextureFrame(kWaitSlot);
    char text[kInterfaceTextSize];
    std::snprintf(text, sizeof text, "%s", interfaceTextOf(178));
    drawTextureText(text, kCentred, kCentred, kTitleFont, kWaitSlot);
}

// Draws one location's bar from x: yellow for current structure, red for lost structure, green for
// current armour, grey for lost armour. Each band has a light top and a dark bottom edge, and
// lengths are scaled and rounded half up. With scale 2, x 10, structure 6 of 10 and armour 5 of 5,
// the bar ends at 40: yellow spans 10 to 22, red 23 to 30 and green 31 to 40.
void drawDamageBar(float scale, int32_t x, int32_t y1, int32_t y2, const UnitRecord& unit, int32_t structure,
                   int32_t armour, int32_t slot) {
    // Location indices out of range draw nothing.
    if (structure < 0 || structure >= kLocationCount || armour < 0 || armour >= kArmourLocationCount) return;
    auto scaled = [&](int32_t value) { return int32_t(float(value) * scale + 0.5f); };
    const int32_t currentStructure = unit.structure[structure], maxStructure = unit.maxStructure[structure];
    const int32_t currentArmour = unit.armour[armour], maxArmour = unit.maxArmour[armour];
    const int32_t end = x + scaled(maxStructure + maxArmour);
    // A location with no structure left is drawn as one flat grey bar over the whole length.
    if (currentStructure == 0) {
        fillTextureRect(slot, x, y1, end, y2, 110, 110, 110);
        return;
    }
    struct Shades {
        uint8_t light[3], full[3], dark[3];
    };
    auto band = [&](int32_t from, int32_t to, const Shades& shades) {
        if (from > to) return;
        fillTextureRect(slot, from, y1, to, y1 + 1, shades.light[0], shades.light[1], shades.light[2]);
        fillTextureRect(slot, from, y1 + 2, to, y2 - 2, shades.full[0], shades.full[1], shades.full[2]);
        fillTextureRect(slot, from, y2 - 1, to, y2, shades.dark[0], shades.dark[1], shades.dark[2]);
    };
    const int32_t left = x + scaled(currentStructure), middle = x + scaled(maxStructure);
    band(x, left, {{255, 255, 100}, {240, 240, 0}, {200, 200, 0}});
    if (currentStructure != maxStructure) band(left + 1, middle, {{255, 90, 90}, {240, 0, 0}, {200, 0, 0}});
    int32_t lostFrom = middle + 1;
    if (currentArmour != 0) {
        const int32_t armourEnd = middle + scaled(currentArmour);
        band(middle + 1, armourEnd, {{90, 255, 90}, {10, 255, 10}, {0, 210, 0}});
        lostFrom = armourEnd + 1;
        // Full armour leaves no grey part to draw.
        if (currentArmour == maxArmour) return;
    }
    band(lostFrom, end, {{200, 200, 200}, {160, 160, 160}, {130, 130, 130}});
}

// Writes every unit list into slots 0 and 1 in 8 pixel rows from y 5, and logs each row. When slot
// 0 passes y 245, writing moves on to slot 1. When slot 1 fills, the function returns without the
// frame redraw at the end.
void showUnitDebugList() {
    fillTextureNoiseInset(0, 20);
    fillTextureNoiseInset(1, 20);
    int32_t slot = 0, y = 5;
    auto text = [&](const char* line, int32_t x) {
        WindowTextur& texture = textureTable.windowTextures[slot];
        // A slot without pixels is skipped, but y still advances.
        if (texture.pixels.empty()) return;
        drawBufferText(line, x, y, kTextFont, texture.pixels.data(), texture.width, texture.height);
        texture.dirty = 1;
    };
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        char line[120];
        std::snprintf(line, sizeof line, "------- Units von %d -----", list);
        logText((std::string(line) + "\n").c_str());
        text(line, 10);
        y += 8;
        for (const UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) {
            // typeName is copied through a buffer of its own size so the copy is always
            // terminated.
            char name[sizeof unit->typeName];
            std::snprintf(name, sizeof name, "%s", unit->typeName);
            const char* done = unit->done ? "b" : "u";
            std::snprintf(line, sizeof line, "p=%d ID=%d", unit->owner, unit->unitId);
            text(name, 5);
            text(done, 130);
            text(line, 140);
            logText((std::string(name) + "  " + done + "  " + line + "\n").c_str());
            y += 8;
            if (y > 245) {
                y = 5;
                if (++slot > 1) return;
            }
        }
    }
    if (presentationHooks.drawFrame) presentationHooks.drawFrame();
}

void idleHook() {}
