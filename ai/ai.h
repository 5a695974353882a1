#pragma once
// What the computer player offers the game loop and its own stages.

#include <cstdint>

#include "ai/ai_state.h"

struct UnitRecord;

// ---- The game loop's entries ----

// Moves the acting player's first unit that has not moved.
void moveComp();
// Declares the attacks of the acting player's first unit not done.
void fireComp();
// Ends the acting player's deployment: its units keep their start hexes.
void endCompPhase();

// ---- Unit and target ----

// The first unit of the acting player's list that the player owns and that
// has not acted this phase; none when all have.
UnitRecord* firstUnmovedUnit();
// Sets the unit's attitude from the goals of the map.
void chooseAttitude(const UnitRecord* unit);
// The range in hexes the unit wants to fight at, by its weapons and attitude.
int32_t preferredRange(UnitRecord* unit);
// The nearest unit of an enemy of the unit's owner in the acting player's
// list; none when there is none.
UnitRecord* lookForNextEnemy(const UnitRecord* unit);
// The unit of the player's list nearest to (x, y) that belongs to the wanted
// owner, or with 255 to a player who has this player as an enemy.
UnitRecord* nearestUnit(int32_t player, int32_t wantedOwner, int32_t x, int32_t y);
// The unit the goals send this one against, the enemy when none does; none
// with goalHex set when the unit is to attack a building.
UnitRecord* goalTarget(const UnitRecord* unit, UnitRecord* enemy);

// ---- Position search ----

// Lists every position the unit can reach this phase, walking, running and
// jumping, in the result list and the visited table.
void lookForPositions(const UnitRecord* unit);
// Appends a position to the queue; nothing outside the search window.
void enqueueMoveNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing);
// Frees the head of the queue.
void deleteFromQueue();
// 0: not reached yet; 1: reached with at most these points left; 2: reached
// with more, or outside the window.
int32_t isPositionKnown(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft);
// Records a reached position (front of the result list and the table).
void addPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing);
// Gives a recorded position the better path.
void updatePositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                        const int32_t* stepCodes, int32_t startFacing);
int32_t countPositionNodes();
void freePositionNodes();
// The recorded position at the place, or none.
MoveNode* findPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height);
// Mechs may end on any hex; other units not in water.
bool isHexSearchable(const UnitRecord* unit, int32_t x, int32_t y);

// ---- Position scoring and choice ----

// The attack options' damage replaced by the expected damage of ids 16-88.
void useExpectedDamage();
// The sum over the rows that fire of damage x the odds of the to-hit number.
float optionsExpectedDamage();
// The enemy's weapons (listed in attackOptions) with their to-hit numbers
// against the unit standing at the place, and the side table for its six
// facings.
void estimateEnemyToHit(const UnitRecord* enemy, int32_t unitKind, int32_t x, int32_t y, int32_t height,
                        int32_t movedHexes);
// The unit's weapons (listed) against the target from the place and facing,
// and the side of the target they hit.
void estimateOwnToHit(int32_t x, int32_t y, int32_t height, int32_t facing, const UnitRecord* unit,
                      const UnitRecord* target);
// The same against the building hex computerTurn.goalHex.
void estimateOwnToHitAny(int32_t x, int32_t y, int32_t height, int32_t facing, const UnitRecord* unit);
// The passes that set and add to each found position's score.
void scoreEnemyThreat(const UnitRecord* unit);
void scoreOwnAttack(const UnitRecord* unit, const UnitRecord* target);
void scoreOwnAttackAny(const UnitRecord* unit);
// The goals' part of the scores; may move the goal point.
void applyGoalScores(int32_t& goalX, int32_t& goalY);
// The best position by score and distance from the preferred range, drawn
// among equals; none when the search found none.
MoveNode* choosePosition(const UnitRecord* target, int32_t range);

// ---- Weapon choice ----

// Tries every set of the attack options from row `first` on within the heat
// left; a row's fire mode counts whether it is in the set being tried. The
// best set's value and marks land in weaponChoice.
void chooseWeaponSubset(int32_t first, int32_t heatLeft, float valueSoFar);
// Declares the unit's attacks in block 0: the most valuable set of weapons
// against the enemies and the player's buildings to bring down, with the
// torso facing it needs; false when nothing was declared.
bool chooseWeapons(UnitRecord* unit);
// How much the goals make a target worth: 2.0, 1.0, 0.8 or 0.75.
float attackValue(const UnitRecord* unit, const UnitRecord* target);

