#pragma once
// The values of `CommandId`: what an on-screen button, a key that stands for
// it or the computer player asks the command dispatcher to do. The rules
// add the movement buttons, the panels and menus of the game loop the rest.

#include <cstdint>

// The selected unit's buttons and panels.
constexpr int32_t kCommandMove = 0;             // opens the move panel
constexpr int32_t kCommandWalk = 1;
constexpr int32_t kCommandRun = 2;
constexpr int32_t kCommandJump = 3;
constexpr int32_t kCommandMoveBack = 4;         // back to the unit's move button
constexpr int32_t kCommandCruise = 5;           // a vehicle's walk
constexpr int32_t kCommandFlank = 6;            // a vehicle's run
// The movement arrows and option buttons. A turn to the left (the left arrow
// key) is +1 facing, as are the twist, landing and stand-up arrows on the left.
constexpr int32_t kCommandForward = 7;
constexpr int32_t kCommandTurnLeft = 8;
constexpr int32_t kCommandTurnRight = 9;
constexpr int32_t kCommandBackward = 10;
constexpr int32_t kCommandStandUp = 11;         // offers the stand-up facing
constexpr int32_t kCommandGoProne = 12;
constexpr int32_t kCommandLevelUp = 13;
constexpr int32_t kCommandLevelDown = 14;
constexpr int32_t kCommandEndOfMove = 15;
constexpr int32_t kCommandStepBack = 16;        // undoes a step, or leaves the panel
constexpr int32_t kCommandRam = 17;
constexpr int32_t kCommandTwist = 20;
constexpr int32_t kCommandTwistLeft = 21;
constexpr int32_t kCommandTwistRight = 22;
constexpr int32_t kCommandTwistDone = 23;
constexpr int32_t kCommandTwistBack = 24;
constexpr int32_t kCommandDeclareWeapons = 25;  // the weapon panel's fire
constexpr int32_t kCommandWeaponPanelBack = 26;
// The six arrows of jumps and infantry moves, first + direction.
constexpr int32_t kCommandJumpArrowFirst = 27;
constexpr int32_t kCommandJumpArrowLast = 32;
constexpr int32_t kCommandEndOfJump = 33;
constexpr int32_t kCommandJumpBack = 34;
constexpr int32_t kCommandLandingRight = 35;
constexpr int32_t kCommandLandingLeft = 36;
constexpr int32_t kCommandLandingDone = 37;
// OK and cancel of the choice list and of the chat line.
constexpr int32_t kCommandChoiceOk = 38;
constexpr int32_t kCommandChoiceCancel = 39;
constexpr int32_t kCommandJumpAttack = 40;
constexpr int32_t kCommandNextUnitOnHex = 41;
constexpr int32_t kCommandBooster = 42;
constexpr int32_t kCommandUnitDone = 43;
constexpr int32_t kCommandClub = 44;
// A mine marker's setting in deployment, 5 tons down or up.
constexpr int32_t kCommandMineLess = 45;
constexpr int32_t kCommandMineMore = 46;
constexpr int32_t kCommandStatus = 47;
constexpr int32_t kCommandBoosterRun = 48;      // the booster notice's OK
constexpr int32_t kCommandStandUpRight = 49;
constexpr int32_t kCommandStandUpLeft = 50;
constexpr int32_t kCommandStandUpDone = 51;
// A unit's level in deployment.
constexpr int32_t kCommandDeployUp = 52;
constexpr int32_t kCommandDeployDown = 53;
constexpr int32_t kCommandDump = 54;            // the ammunition-dump panel
constexpr int32_t kCommandDumpOk = 55;
constexpr int32_t kCommandDumpCancel = 56;

// The bottom bar.
constexpr int32_t kCommandGameMenu = 100;
constexpr int32_t kCommandMiniMap = 101;
constexpr int32_t kCommandEndPart = 102;
constexpr int32_t kCommandNextUnit = 103;
constexpr int32_t kCommandReinforcements = 104;

// The game menu and its quit question.
constexpr int32_t kCommandMenuBack = 120;
constexpr int32_t kCommandMenuQuit = 121;
constexpr int32_t kCommandMenuSave = 122;
constexpr int32_t kCommandEndGame = 123;
