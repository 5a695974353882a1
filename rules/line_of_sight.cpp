// Line of sight: the hexes on a straight line between two hexes, and the two
// tests over them, one for what a unit sees and one for an attack.

#include <algorithm>
#include <cmath>

#include "rules/rules.h"
#include "rules/rules_calls.h"

HexLineState hexLineState;

namespace {

// Lines longer than this are out of sight and out of every weapon's reach.
constexpr int32_t kMaxSightLine = 30;
constexpr int32_t kBlocked = 13;

// The line leaves the viewer a little below its eye.
constexpr float kEyeDrop = 0.2f;
// Woods and smoke within this many levels above a hex's top cover the line.
constexpr int32_t kCoverReach = 2;
// Cover above this blocks the line.
constexpr int32_t kMaxCover = 2;

constexpr int32_t kTextOutOfRange = 217;
constexpr int32_t kTextLightWoods = 218;
constexpr int32_t kTextHeavyWoods = 219;
constexpr int32_t kTextSmoke = 220;
constexpr int32_t kTextBlocked = 221;

// Lines along the map edge pass hexes off the map; those read as open ground
// with nothing standing on them.
const HexCell& cellAt(const HexLineEntry& entry) {
    static const HexCell offMap{};
    if (!isOnMap(entry.x, entry.y)) return offMap;
    return mapState.hexGrid[entry.x][entry.y];
}

bool isBuildingKind(int32_t kind) { return kind >= terrainLightBuilding && kind <= terrainHardenedBuilding; }

// Collects the hexes of a walk into hexLine. A walk that runs backwards keeps
// the last entries in a ring, so that after reversing, hexLine still holds
// the first entries counted from the hex the caller gave first.
class LineWriter {
public:
    explicit LineWriter(bool reversed) : reversed_(reversed) {}

    void add(int32_t x, int32_t y) {
        const int32_t slot = reversed_ ? count_ % kHexLineSize : count_;
        if (slot < kHexLineSize) hexLineState.hexLine[slot] = HexLineEntry{x, y};
        ++count_;
    }

    int32_t finish() {
        if (reversed_) {
            const int32_t held = std::min(count_, kHexLineSize);
            HexLineEntry ordered[kHexLineSize];
            for (int32_t j = 0; j < held; ++j) ordered[j] = hexLineState.hexLine[(count_ - 1 - j) % kHexLineSize];
            std::copy(ordered, ordered + held, hexLineState.hexLine);
        }
        hexLineState.hexLineLength = count_;
        return count_;
    }

private:
    bool reversed_;
    int32_t count_ = 0;
};

// The explanation lines go only into a text the caller has started.
void appendLineOfSightText(int32_t number) {
    if (shotInfoState.shotInfoText[0] == '\0') return;
    const char* line = dataFileCalls.interfaceText ? dataFileCalls.interfaceText(number) : "";
    appendShotInfo(line);
    appendShotInfo("\n");
}

// Woods and smoke of a hex the line passes low over.
int32_t coverOf(const HexCell& cell, bool explain) {
    int32_t cover = 0;
    const int32_t kind = terrainKind(cell);
    if (kind == terrainLightWoods) {
        cover += 1;
        if (explain) appendLineOfSightText(kTextLightWoods);
    } else if (kind == terrainHeavyWoods) {
        cover += 2;
        if (explain) appendLineOfSightText(kTextHeavyWoods);
    }
    if (cell.terrain & kTerrainSmoke) {
        cover += 2;
        if (explain) appendLineOfSightText(kTextSmoke);
    }
    return cover;
}

bool crossesWaterSurface(float previous, float height) {
    const float surface = static_cast<float>(kWaterSurfaceLevel);
    return (previous >= surface) != (height >= surface);
}

}  // namespace

int32_t traceHexLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 && y1 == y2) {
        hexLineState.hexLine[0] = HexLineEntry{x1, y1};
        hexLineState.hexLineLength = 1;
        return 1;
    }
    // The walk always goes towards larger columns.
    const bool reversed = x2 < x1;
    if (reversed) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    LineWriter line(reversed);
    const float c = kColumnSpacing;
    const float width = static_cast<float>(x2 - x1) * c;
    const float height = static_cast<float>(y2 - y1) + 0.5f * static_cast<float>((x2 & 1) - (x1 & 1));

    if (std::fabs(width) < 0.01f) {
        const int32_t stepY = y2 >= y1 ? 1 : -1;
        for (int32_t y = y1;; y += stepY) {
            line.add(x1, y);
            if (y == y2) break;
        }
        return line.finish();
    }

    int32_t x = x1;
    int32_t y = y1;
    line.add(x, y);
    const float slope = height / width;
    // A line that rises at most half a row per column crosses one hex per
    // column. Below 116 columns this is the same as a slope of at most
    // tan 30 degrees plus a float tolerance of 0.01; on longer lines just off
    // a hex axis that tolerance would take in lines that need more hexes than
    // columns, and a walk of one hex per column would miss their end hex.
    const int32_t rowSteps = absInt(2 * (y2 - y1) + ((x2 & 1) - (x1 & 1)));
    if (rowSteps <= x2 - x1) {
        // One hex per column: the line's height at each new column decides
        // which of the two hexes touching the old one it enters; a point on
        // the boundary goes to the smaller row.
        float column = static_cast<float>(x1);
        float worldY = static_cast<float>(y1) + 0.5f * static_cast<float>(x1 & 1);
        while (column + 0.1f < static_cast<float>(x2)) {
            column += 1.0f;
            ++x;
            worldY += c * slope;
            if (worldY <= static_cast<float>(y) + 0.5f * static_cast<float>(1 - (x & 1))) {
                y -= x & 1;
            } else {
                y += 1 - (x & 1);
            }
            line.add(x, y);
        }
        return line.finish();
    }

    // Steep line: row by row, with a step into the next column once the line
    // has crossed the middle between the columns.
    float worldX = static_cast<float>(x1) * c;
    if (height <= 0.0f) {
        const float s = -width / height;
        while (y > y2 || x != x2) {
            if ((static_cast<float>(x) + 0.5f) * c - 0.01f <= worldX + 0.75f * s) {
                worldX += 0.5f * s;
                ++x;
                y -= x & 1;
            } else {
                --y;
                worldX += s;
            }
            line.add(x, y);
        }
    } else {
        const float s = width / height;
        while (y < y2 || x != x2) {
            if ((static_cast<float>(x) + 0.5f) * c - 0.01f <= worldX + 0.75f * s) {
                worldX += 0.5f * s;
                ++x;
                y += 1 - (x & 1);
            } else {
                ++y;
                worldX += s;
            }
            line.add(x, y);
        }
    }
    return line.finish();
}

// Hexes between two hexes, by way of cube coordinates (odd columns lie half
// a row lower): the traced line of any two hexes holds this many + 1.
int32_t hexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t q1 = x1, q2 = x2;
    const int64_t r1 = y1 - (q1 - (q1 & 1)) / 2, r2 = y2 - (q2 - (q2 & 1)) / 2;
    const int64_t dq = q2 - q1, dr = r2 - r1;
    return static_cast<int32_t>((std::llabs(dq) + std::llabs(dr) + std::llabs(dq + dr)) / 2);
}

// A target this far away is out of sight whatever lies between: the line
// need not be traced.
bool beyondSight(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return hexDistance(x1, y1, x2, y2) >= kMaxSightLine;
}

bool hasLineOfSight(int32_t x1, int32_t y1, int32_t h1, int32_t x2, int32_t y2, int32_t h2,
                    uint8_t countTargetHex, uint8_t groundTarget) {
    if (x1 == x2 && y1 == y2) return true;
    if (beyondSight(x1, y1, x2, y2)) return false;
    const int32_t n = traceHexLine(x1, y1, x2, y2);
    if (n > kMaxSightLine) return false;
    if (n == 1) return true;

    const float step = static_cast<float>(h2 - h1) / static_cast<float>(n - 1);
    float lineHeight = static_cast<float>(h1) - kEyeDrop;
    int32_t cover = 0;
    for (int32_t i = 1; i < n; ++i) {
        const float previous = lineHeight;
        lineHeight += step;
        const bool atTarget = i == n - 1;
        const HexCell& cell = cellAt(hexLineState.hexLine[i]);
        if (crossesWaterSurface(previous, lineHeight)) return false;
        // An obstacle hides what lies behind it, but a line may end in one.
        if (terrainKind(cell) == terrainObstacle) return atTarget;
        if (groundTarget && atTarget && static_cast<float>(cell.groundLevel) < lineHeight) return true;
        if (static_cast<float>(cell.topLevel) >= lineHeight) return false;
        if (static_cast<float>(cell.topLevel + kCoverReach) >= lineHeight) {
            cover += coverOf(cell, false);
            if (cover > kMaxCover && (!atTarget || countTargetHex)) return false;
        }
    }
    return true;
}

int32_t checkLineOfSight(int32_t x1, int32_t y1, int32_t h1, int32_t x2, int32_t y2, int32_t h2,
                         uint8_t markHexes, int32_t& bearing, int32_t& range, uint8_t targetMayBeInside) {
    if (beyondSight(x1, y1, x2, y2)) {
        range = hexDistance(x1, y1, x2, y2) + 1;
        appendLineOfSightText(kTextOutOfRange);
        return kBlocked;
    }
    const int32_t n = traceHexLine(x1, y1, x2, y2);
    range = n;

    const float step = n == 1 ? 0.0f : static_cast<float>(h2 - h1) / static_cast<float>(n - 1);
    float lineHeight = static_cast<float>(h1) - kEyeDrop;
    int32_t cover = 0;
    for (int32_t i = 1; i < n; ++i) {
        const float previous = lineHeight;
        lineHeight += step;
        const HexLineEntry& entry = hexLineState.hexLine[i];
        const HexCell& cell = cellAt(entry);
        if (crossesWaterSurface(previous, lineHeight)) return kBlocked;
        if (markHexes && renderCalls.markHexMesh && isOnMap(entry.x, entry.y)) {
            renderCalls.markHexMesh(entry.x, entry.y);
        }
        const int32_t kind = terrainKind(cell);
        if (kind == terrainObstacle) return kBlocked;
        // A target inside a building or under a deck is reached through the
        // structure's walls.
        if (targetMayBeInside && i == n - 1 && ((cell.terrain & kTerrainDeck) || isBuildingKind(kind)) &&
            static_cast<float>(cell.groundLevel) < lineHeight) {
            break;
        }
        if (static_cast<float>(cell.topLevel) >= lineHeight) return kBlocked;
        if (static_cast<float>(cell.topLevel + kCoverReach) >= lineHeight) {
            cover += coverOf(cell, true);
            if (cover > kMaxCover) {
                appendLineOfSightText(kTextBlocked);
                return kBlocked;
            }
        }
    }

    if (n > 1) {
        bearing = static_cast<int32_t>(hexBearing(x1, y1, x2, y2) + 0.5f);
        range = n - 1;
    } else {
        bearing = 0;
    }
    return cover;
}
