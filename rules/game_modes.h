#pragma once
// The values of `GameMode`: the phase of the turn and the sub-step of the
// user interface, shared by every subsystem that reads or writes the mode.

#include <cstdint>

constexpr int32_t kModeBriefingStart = 0;
constexpr int32_t kModeMovement = 1;
constexpr int32_t kModeReaction = 2;          // torso or turret twist
constexpr int32_t kModeWeaponDeclaration = 3;
constexpr int32_t kModePhysicalDeclaration = 4;
constexpr int32_t kModePlanWalk = 5;          // a move being planned in the walking panel
constexpr int32_t kModePlanRun = 6;
constexpr int32_t kModeWalkAnimation = 7;     // a confirmed walk or run played step by step
constexpr int32_t kModePlanJump = 8;
constexpr int32_t kModeLandingFacing = 9;     // the facing of a jump's landing being chosen
constexpr int32_t kModeJumpAnimation = 10;
constexpr int32_t kModeWeaponChoice = 11;     // the weapon choice panel over 3
constexpr int32_t kModePhysicalChoice = 12;   // the same panel over 4
constexpr int32_t kModeMovementDone = 13;     // the acting player finished his part
constexpr int32_t kModeReactionDone = 14;
constexpr int32_t kModeWeaponDone = 17;
constexpr int32_t kModePhysicalDone = 18;
constexpr int32_t kModeDeployment = 19;
constexpr int32_t kModeWeaponTargetMenu = 20;   // the attack target menu over 3
constexpr int32_t kModePhysicalTargetMenu = 21; // the same menu over 4
constexpr int32_t kModeWalkOptionList = 22;     // the move-option list over 5
constexpr int32_t kModeRunOptionList = 23;      // the same list over 6
constexpr int32_t kModeBoosterNotice = 24;
constexpr int32_t kModeAmmoDump = 26;
constexpr int32_t kModeWeaponFire = 30;
constexpr int32_t kModeWeaponAttack = 31;     // one unit's weapon attack being resolved
constexpr int32_t kModePhysicalFire = 32;
constexpr int32_t kModePhysicalAttack = 33;
constexpr int32_t kModeWeaponAttackShown = 34;  // the unit's attack resolved, result windows shown
constexpr int32_t kModePhysicalAttackShown = 35;
constexpr int32_t kModeWeaponAttackOver = 36;   // the unit's attack resolved without windows
constexpr int32_t kModePhysicalAttackOver = 37;
constexpr int32_t kModeWeaponHits = 40;       // weapon attacks replayed per target owner
constexpr int32_t kModeWeaponHit = 41;        // one replayed weapon attack
constexpr int32_t kModePhysicalHits = 42;
constexpr int32_t kModePhysicalHit = 43;
constexpr int32_t kModeWeaponHitShown = 44;   // the unit's replay ended, windows shown
constexpr int32_t kModePhysicalHitShown = 45;
constexpr int32_t kModeWeaponHitOver = 46;    // the unit's replay ended without windows
constexpr int32_t kModePhysicalHitOver = 47;
constexpr int32_t kModeScriptedSequence = 48;
constexpr int32_t kModeMoveReplay = 49;       // declared moves played back
constexpr int32_t kModeTurnStart = 50;
constexpr int32_t kModeBriefingPageFirst = 57;  // the briefing pages, 57 to 59
constexpr int32_t kModeBriefingPage2 = 58;
constexpr int32_t kModeBriefingPageLast = 59;
constexpr int32_t kModeGameOver = 60;
constexpr int32_t kModeEndScreen = 61;
constexpr int32_t kModeDeploymentPending = 63;
// The phase entered again with every unit active once more.
constexpr int32_t kModeRestartWeaponFire = 70;
constexpr int32_t kModeRestartPhysicalFire = 71;
constexpr int32_t kModeRestartMoveReplay = 72;
constexpr int32_t kModeEndOfTurn = 80;

// The distances from a mode to the modes reached from it, the same on the
// weapon and the physical side and for a walk and a run.
constexpr int32_t kModeToChoicePanel = kModeWeaponChoice - kModeWeaponDeclaration;       // 3 -> 11
constexpr int32_t kModeChoiceToDone = kModeWeaponDone - kModeWeaponChoice;               // 11 -> 17
constexpr int32_t kModeToPartDone = kModeWeaponDone - kModeWeaponDeclaration;            // 3 -> 17
constexpr int32_t kModeToOptionList = kModeWalkOptionList - kModePlanWalk;               // 5 -> 22
constexpr int32_t kModeShownToOver = kModeWeaponAttackOver - kModeWeaponAttackShown;     // 34 -> 36
static_assert(kModePhysicalChoice - kModePhysicalDeclaration == kModeToChoicePanel);
static_assert(kModePhysicalDone - kModePhysicalChoice == kModeChoiceToDone);
static_assert(kModeRunOptionList - kModePlanRun == kModeToOptionList);
static_assert(kModePhysicalAttackOver - kModePhysicalAttackShown == kModeShownToOver &&
              kModeWeaponHitOver - kModeWeaponHitShown == kModeShownToOver &&
              kModePhysicalHitOver - kModePhysicalHitShown == kModeShownToOver);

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

// True for the attack resolution and hit phases, 30 to 47, also while a
// message window waits over them: everybody looks at the units of list 0.
constexpr bool isResolutionMode(int32_t mode) {
    const int32_t base = mode >= kModeMessageWindowOffset ? mode - kModeMessageWindowOffset : mode;
    return base >= kModeWeaponFire && base <= kModePhysicalHitOver;
}

// True for the modes of a turn's play, below the turn start, also while a
// message window waits over them: the camera follows the player's hand.
constexpr bool isTurnPlayMode(int32_t mode) {
    return mode < kModeTurnStart ||
           (mode >= kModeMessageWindowOffset && mode < kModeMessageWindowOffset + kModeTurnStart);
}
