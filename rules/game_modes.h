#pragma once
// The values of `GameMode`: the phase of the turn and the sub-step of the
// user interface, shared by every subsystem that reads or writes the mode.

#include <cstdint>

constexpr int32_t kModeBriefingStart = 0;
constexpr int32_t kModeMovement = 1;
constexpr int32_t kModeReaction = 2;          // torso or turret twist
constexpr int32_t kModeWeaponDeclaration = 3;
constexpr int32_t kModePhysicalDeclaration = 4;
constexpr int32_t kModeMovementDone = 13;     // the acting player finished his part
constexpr int32_t kModeReactionDone = 14;
constexpr int32_t kModeWeaponDone = 17;
constexpr int32_t kModePhysicalDone = 18;
constexpr int32_t kModeDeployment = 19;
constexpr int32_t kModeWeaponFire = 30;
constexpr int32_t kModePhysicalFire = 32;
constexpr int32_t kModeWeaponHits = 40;       // weapon attacks replayed per target owner
constexpr int32_t kModePhysicalHits = 42;
constexpr int32_t kModeScriptedSequence = 48;
constexpr int32_t kModeMoveReplay = 49;       // declared moves played back
constexpr int32_t kModeTurnStart = 50;
constexpr int32_t kModeBriefingPageFirst = 57;  // the briefing pages, 57 to 59
constexpr int32_t kModeBriefingPageLast = 59;
constexpr int32_t kModeGameOver = 60;
constexpr int32_t kModeDeploymentPending = 63;
constexpr int32_t kModeEndOfTurn = 80;

// Phase-change windows shown for the phase that starts.
constexpr int32_t kModeWindowMovement = 51;
constexpr int32_t kModeWindowWeaponFire = 52;
constexpr int32_t kModeWindowPhysicalFire = 53;
constexpr int32_t kModeWindowReaction = 54;
constexpr int32_t kModeWindowWeaponDeclaration = 55;
constexpr int32_t kModeWindowPhysicalDeclaration = 56;
constexpr int32_t kModeWindowDeployment = 62;
constexpr int32_t kModeWindowWeaponHits = 64;
constexpr int32_t kModeWindowPhysicalHits = 65;
constexpr int32_t kModeWindowMoveReplay = 66;

// True for the values of the phases and sub-steps above, without an overlay
// offset: the modes a game passes through and a game file can hold.
constexpr bool isGameModeValue(int32_t mode) {
    constexpr int32_t kRanges[][2] = {{0, 14}, {17, 24}, {26, 26}, {30, 37}, {40, 66}, {80, 80}};
    for (const auto& range : kRanges)
        if (mode >= range[0] && mode <= range[1]) return true;
    return false;
}

// Offsets added while an overlay is open.
constexpr int32_t kModeMessageWindowOffset = 200;
constexpr int32_t kModeMenuOffset = 400;
constexpr int32_t kModeStatusSheetOffset = 800;
constexpr int32_t kModeChatOffset = 1600;
