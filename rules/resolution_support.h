#pragma once
// What weapon fire, hex attack resolution and the hit-phase shot window
// share: the language texts they write, the shot window of texture slots 2-7,
// the dice of a shot and the ammunition and heat a fired shot costs.

#include <cstddef>
#include <cstdint>

#include "platform/random.h"
#include "rules/phase_support.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Entry n of the item and location names; "" without a table or entry.
inline const char* nameText(int32_t number) {
    const char* text = dataFileCalls.itemName ? dataFileCalls.itemName(number) : nullptr;
    return text ? text : "";
}

// Location codes of a shot stand at entry 144 + code of the name table.
constexpr int32_t kLocationNameBase = 144;

// The shot window is painted only for a unit whose owner plays at this
// machine in person.
inline bool isLocalHumanPlayer(int32_t player) {
    return isLocalPlayer(player) && !isComputerPlayer(player);
}

// One die and two dice, drawn from the shared generator.
inline int32_t rollDie() { return gameRand() % 6 + 1; }
inline int32_t rollTwoDice() {
    const int32_t first = gameRand() % 6;
    return first + gameRand() % 6 + 2;
}

// The declared shots of a block that resolution looks at: a count read from a
// file never reaches past the block's rows.
int32_t usableShotCount(const UnitRecord& unit, int32_t block);

// A row whose item, location, fire mode or slot reference lies outside what
// the tables and the unit's slots hold counts as a miss with no effect.
bool isResolvableShot(const UnitRecord& unit, const DeclaredShot& shot);

// A shot's own dice: the generator is seeded with the shot's seed, then the
// to-hit and the cluster roll are drawn. A row isResolvableShot refuses is
// stored as a miss (damage -1), shown as one when the window is shown and
// comes back not resolvable.
struct ShotDice {
    int32_t roll;
    int32_t cluster;
    bool resolvable;
};
ShotDice rollShotDice(const UnitRecord& unit, DeclaredShot& shot, int32_t index, bool shown);

// Shot window: slots 2 (weapon names) and 3 (results) hold one line per shot,
// slots 4-7 the total and the captions. Every painter call is skipped when
// its table entry is empty.
constexpr int32_t kShotWindowTextureSize = 256;
constexpr int32_t kShotLineHeight = 14;
void prepareShotLines(int32_t shotCount);
void drawShotLine(int32_t slot, int32_t index, const char* text);
// Slot 2's line of a shot: the names of its weapon and its location.
void drawShotName(int32_t index, const DeclaredShot& shot);
// Ends a result line with the miss text.
void appendMissText(char* line, std::size_t size);
void paintShotTotals(int32_t totalDamage, bool withSlot6);
void pushShotWindows(int32_t shotCount, bool withSlot6);

// The ammunition, one-shot removal, heat and battle-armour missile count of a
// fired shot, spent on the attacker's copy in list 1 when it still exists; a
// Streak launcher that missed spends nothing unless it fired inferno.
void spendShot(const UnitRecord& actingUnit, int32_t block, int32_t shotIndex,
               UnitRecord* attackerCopy, bool hit);

// A club of kind 1 (a tree) breaks after its first hit.
void breakClubAfterHit(int32_t item, bool hit, UnitRecord* attackerCopy);

// The counts after resolution: the copy saves the block's count, the acting
// unit saves it, empties the block and is done when block 1 is empty; both
// lose the ram mark.
void finishResolvedBlock(UnitRecord& actingUnit, int32_t block, int32_t count,
                         UnitRecord* attackerCopy);

// The mode after resolution: the shot window waits (34 or 35) when it is
// shown, otherwise the next step follows at once (36 or 37).
void setModeAfterResolution(bool shown);

// Missile launchers whose cluster roll the Artemis feed, a Narc mark or an
// adjacent target improves.
bool isClusterLauncher(int32_t item);
bool isStreakLauncher(int32_t item);
bool isSrmLauncher(int32_t item);
bool isLrmLauncher(int32_t item);
// The columns of clusterHitsTable of a short- and a long-range launcher.
int32_t srmColumn(int32_t item);
int32_t lrmColumn(int32_t item);
// The column of clusterHitsTable of an LB-X cannon; -1 for other items.
int32_t lbxClusterColumn(int32_t item);
