#pragma once
// The rules engine's shared game state: every global the rules keep, gathered
// in named structs with one instance each.

#include <cstddef>
#include <cstdint>

#include "rules/game_modes.h"
#include "rules/handle_table.h"
#include "rules/hexmap.h"
#include "rules/unit_record.h"

// The battlefield: the map loader fills it, the fire, building and critical
// hit rules change cells during play, saved games store it.
struct MapState {
    HexCell hexGrid[kHexGridColumns][kHexGridRows];
    int32_t mapWidth;
    int32_t mapHeight;
    // Multiplies the heat every unit sheds; the map may set another value.
    float heatDissipationFactor = 1.0f;
    // The direction 0-5 the wind blows towards: fire spreads and smoke drifts that way.
    int32_t windDirection;
};
extern MapState mapState;

// One row of the attack option table: a weapon or attack a unit can make now.
struct AttackOption {
    int32_t item;
    int32_t location;
    int32_t toHit;
    int32_t shots;       // 1000 for a weapon without ammunition
    int32_t damage;
    int32_t heat;
    int32_t fireMode;    // 0 off, 1 normal, 2 double rate, 3 alternative ammunition, 4 inferno
    int32_t slotRef;
    int32_t altShots;        // special shots left
    int32_t shotsTotal;      // normal ammunition when the table was built
    int32_t altShotsTotal;   // special ammunition when the table was built
};

constexpr int32_t kAttackOptionRows = 40;

struct AttackOptionTable {
    AttackOption rows[kAttackOptionRows];
    int32_t count;
};
extern AttackOptionTable attackOptions;

// The units in play. List p is player p's copy of every unit; list 1 is the
// one attacks damage. Every list is built by inserting at its head.
constexpr int kUnitListCount = 4;

struct UnitListState {
    UnitRecord* unitLists[kUnitListCount];
    UnitRecord* waitingUnits;   // held-back reinforcements, in no other list
    UnitRecord* removedUnits;   // copies of units that left play, newest first
};
extern UnitListState unitState;

// The piloting rolls a unit has queued for the end of the attack phase, kept
// behind the record's pointer slot: a count, then (modifier, reason) pairs.
// A modifier below 90 adds to the target number; 101, 102 and 103 only mark
// an actuator, hip or gyro hit, which the target number counts by itself.
// The reason is the interface text that names the cause in the report.
struct PendingPilotingRoll {
    int32_t modifier;
    int32_t reason;
};
constexpr int32_t kPendingRollCapacity = 499;
struct PendingPilotingRolls {
    int32_t count;
    PendingPilotingRoll entries[kPendingRollCapacity];
    int32_t spare;
};
static_assert(sizeof(PendingPilotingRolls) == 4000);

// The live objects behind the pointer slots of the unit records.
struct UnitSlotTables {
    HandleTable<UnitRecord> records;
    HandleTable<ObjectPart> objects;
    HandleTable<PendingPilotingRolls> pendingRolls;
    HandleTable<ArrivalCondition> arrivals;
};
extern UnitSlotTables unitSlotTables;

// The stored seeds: every machine seeds the generator with them before the
// dice they stand for, so that peers and reloaded games roll alike.
struct SeedState {
    int32_t Zuffi;
    int32_t initiativeSeed;
    int32_t endOfTurnSeed;
};
extern SeedState seeds;

// Precomputed percentages for particles and sounds, so that effects never
// draw from the generator and never move the dice.
constexpr int32_t kRandomTableSize = 100000;

struct RandomTableState {
    int32_t randomTable[kRandomTableSize];
    int32_t cursor;
};
extern RandomTableState randomTableState;

// This program's network role; it also picks the prefix of every log line.
// The network layer sets both bytes.
struct NetRoleState {
    uint8_t isServer;
    uint8_t isClient;
};
extern NetRoleState netRole;

// Where the log goes: log.txt in the working folder.
struct LogState {
    char path[260] = "log.txt";
};
extern LogState logState;

constexpr int32_t kMaxPlayers = 4;

// One phase end recorded by the network host: the phase and the seed the
// generator was given before it ended. The joiners replay the pairs in order.
struct PhaseSeedPair {
    int32_t phase;
    int32_t seed;
};

// One call of nextPhaseWithPlayer can end every phase of a turn (1, 49, 2, 3,
// 30, 40, 4, 32, 42) before the go-ahead sends and empties the list; the
// joiners read the same list from the go-ahead.
constexpr int32_t kPhaseSeedListSize = 16;

// The turn and phase machine: which phase runs, who acts, in which order.
struct PhaseState {
    int32_t GameMode;
    uint8_t gameModeChanged;          // a transition waits for the main loop
    int32_t aktPlr;                   // the acting player; -1 when a phase has none left
    int32_t viewPlr;                  // whose unit list is shown
    int32_t playerOrder[kMaxPlayers]; // acting order, lowest initiative roll first
    int32_t playerCount;
    PhaseSeedPair phaseSeedList[kPhaseSeedListSize];
    int32_t phaseSeedCount;
    uint8_t initiativeRolled = 1;     // keeps the acting player and forces the phase window
    int32_t turnNumber;
    int32_t lastFocusedUnitId = -1;   // the unit the camera went to last
};
extern PhaseState phaseState;

// Option switches of the launcher that the rules read (indexes of optionFlags).
constexpr int kOptionFlagCount = 50;
constexpr int kOptSoundOn = 0;                    // the launcher's sound box
constexpr int kOptMusicOn = 9;                    // the launcher's music box
constexpr int kOptMovmentActsAtOnce = 8;
constexpr int kOptPlayerChangeOnAttack = 17;
constexpr int kOptDoReactionInEngage = 19;
constexpr int kOptDoImpactsInEngage = 21;
constexpr int kOptTrefferphasen = 34;     // the hit phases 40 and 42
constexpr int kOptShowCompleteOwnMessages = 29;    // detail lines of the combat reports
constexpr int kOptShowCompleteOtherMessages = 30;  // the target owner's lines also to the attacker's owner
constexpr int kOptRerollCriticalLocation = 32;     // a location roll of 2 rolls the critical location anew
constexpr int kOptSimpleVehicleDamage = 33;       // simplified vehicle hit locations
constexpr int kOptWalkOnUnitField = 26;            // a move may pass through hexes of other units
constexpr int kOptDoRamming = 27;                 // a move may end in a ram on an enemy unit
constexpr int kOptNonVisibleHexNone = 2;          // hexes the viewer does not see get no terrain mesh
constexpr int kOptWaterOnNonVisibleHex = 5;       // unseen water hexes still get their water surface
constexpr int kOptUseFireRules = 10;              // hexes catch fire and burn
constexpr int kOptUseSmokeRules = 25;             // fires put smoke on the hexes downwind
// Switches the game window and its renderer read.
constexpr int kOptTextureFiltering = 1;           // linear texture filtering, else nearest
constexpr int kOptDrawHexFence = 6;               // terrain drawn with darkened hex borders
constexpr int kOptDrawEnemyShootLines = 13;       // target arrows of other players' units too
constexpr int kOptShowHexLevels = 14;             // the level picture on every drawn hex
constexpr int kOptStatusBarTransparent = 15;      // the info windows drawn blended
constexpr int kOptDrawTransparentWater = 16;      // animated translucent water surfaces
constexpr int kOptDrawLinesTransparent = 18;      // arrows and rings at alpha 0.8
constexpr int kOptComputerMovementsVisible = 22;  // the scene is drawn while the computer acts
constexpr int kOptDrawCompleteUnitInfo = 23;      // other players' units show all they have
constexpr int kOptWindowed = 24;                  // a window instead of the full screen
constexpr int kOptShowFacingArrows = 36;          // facing and torso arrows on units
constexpr int kOptMinimalOtherUnitStatus = 37;    // other players' units show a damage level only
constexpr int kOptHideUnitSymbols = 38;           // no prone and done symbols
constexpr int kOptHideOverlay = 39;               // no info windows, wind arrow or buttons
// Switches the game loop reads.
constexpr int kOptUseDemolishForestRules = 28;    // woods may be cleared by attacks
constexpr int kOptShowShotAnimations = 31;        // attackers play their firing animation
constexpr int kOptAnimateOnlyLivingTargets = 35;  // no weapon animation at a destroyed target

// The options and seats of the game, set by the launcher and the network
// layer; phase control reads them to decide who acts where.
struct SeatState {
    uint8_t optionFlags[kOptionFlagCount];
    uint8_t localPlayers[kMaxPlayers];     // seated at this machine (local, computer or e-mail)
    uint8_t computerPlayers[kMaxPlayers];
    uint8_t emailGame;
    int32_t netzMode = -1;                 // -1 no network, 0 waiting for the go-ahead, 1 go-ahead
    uint8_t enemyMatrix[kMaxPlayers][kMaxPlayers];  // [p][q] non-zero: q is an enemy of p
    int32_t playerToHitModifier[kMaxPlayers];       // -9 to 9, added to the owner's to-hit numbers
};
extern SeatState seatState;

// A switch of the options is on.
inline bool optionOn(int option) { return seatState.optionFlags[option] != 0; }

// The explanation of the attack being chosen: the line of sight starts the
// text and every to-hit modifier appends its line; the shot-info window shows
// and empties it. Appends stop at the end of the buffer.
constexpr int32_t kShotInfoTextSize = 4096;

struct ShotInfoState {
    char shotInfoText[kShotInfoTextSize];
    int32_t attackSectorResult;   // sector of the last attack: 0-3, +4 upper body, +8 legs
};
extern ShotInfoState shotInfoState;

// The camera flight the rules start towards a unit; the frame update flies it.
struct CameraFlight {
    float eyeGoal[3];
    float targetGoal[3];
    float speed[2];
    float travelled[2];
    uint8_t active;
};

// What the rules read and write of the user interface and the game loop.
struct InterfaceState {
    int32_t selectedHexColumn = -1;   // -1: no hex selected
    int32_t selectedHexRow;
    UnitRecord* selectedUnit;
    CameraFlight cameraFlight;
    int32_t moveStepCount;            // recorded steps of the move being entered or played
    uint8_t computerMayAct;           // the computer player may act for aktPlr now
    uint8_t gameLoopActive;           // the game loop runs while set
    UnitRecord* actingUnit;           // the unit of aktPlr's list 0 that declares or resolves attacks
    int32_t attackHex[2];             // column, row of the hex a hex attack is resolved against
    float cameraEye[kMaxPlayers][3];     // each player's camera eye in world coordinates
    float cameraTarget[kMaxPlayers][3];  // the point each player's camera looks at
    int32_t frameClock;               // ms system time of the current frame; animations start on it
};
extern InterfaceState interfaceState;

// Line of sight: the hexes of the last traced line, from the first hex given
// to the second. A line longer than the buffer keeps its first entries; its
// length stays the true hex count, which also serves as the range.
constexpr int32_t kHexLineSize = 85;

struct HexLineEntry {
    int32_t x;
    int32_t y;
};

struct HexLineState {
    HexLineEntry hexLine[kHexLineSize];
    int32_t hexLineLength;   // hexes on the line; entries held: at most kHexLineSize
};
extern HexLineState hexLineState;

// Step codes of recorded moves.
constexpr int32_t kStepForward = 0;
constexpr int32_t kStepTurnRight = 1;
constexpr int32_t kStepTurnLeft = 2;
constexpr int32_t kStepBackward = 3;
constexpr int32_t kStepLevelUp = 4;
constexpr int32_t kStepLevelDown = 5;
constexpr int32_t kStepGoProne = 6;
constexpr int32_t kStepStandUp = 7;
constexpr int32_t kStepToNeighbour = 10;   // + direction, up to 15
constexpr int32_t kStepSkid = 20;
constexpr int32_t kStepIntoBuilding = 100; // + arrival level
constexpr int32_t kStepBackIntoBuilding = 200;

// One step a unit can take next while its move is planned.
struct MoveOption {
    int32_t code;         // 0 forward, 1 and 2 turns, 3 backward, 4 and 5 level, 10-15 to a neighbour, 100 + level
    int32_t cost;
    int32_t x;
    int32_t y;
    int32_t facing;
    int32_t level;
    int32_t torsoFacing;
};
static_assert(sizeof(MoveOption) == 28);

// A recorded step of a move: the option and the seed handed to the generator
// before the step is played back. Peers receive the steps, so the layout holds.
struct MoveStep {
    MoveOption option;
    int32_t seed;
};
static_assert(sizeof(MoveStep) == 32);

constexpr int32_t kMoveStepsSize = 30;

// The unit's place when its move began.
struct MoveStart {
    int32_t x;
    int32_t y;
    int32_t level;
    int32_t facing;
    int32_t torsoFacing;
};

// The move being planned or played back.
struct MovementState {
    MoveStep moveSteps[kMoveStepsSize];   // in order of execution; interfaceState.moveStepCount held
    int32_t movePointsLeft;
    MoveStart moveStart;
};
extern MovementState movementState;

// The path drawn while a move is entered: the start position, then one world
// position for every step that changes hex or level.
constexpr int32_t kPathPointsSize = 28;

struct MovePathState {
    HexWorldPos pathPoints[kPathPointsSize];
    int32_t pathPointCount;
    // Set when a move's playback starts: the next step or stand-up attempt is
    // made even when it costs more than the points left.
    uint8_t firstStepAllowed;
};
extern MovePathState movePathState;

// The on-screen choice list of move options or attack targets: seven words
// (a move option fills them in its field order) and a display line.
constexpr int32_t kChoiceListSize = 30;
constexpr int32_t kChoiceLineSize = 100;

struct ChoiceListEntry {
    int32_t words[7];
    char line[kChoiceLineSize];
};

struct ChoiceListState {
    ChoiceListEntry choiceList[kChoiceListSize];
    int32_t choiceCount;
    int32_t listCursor;   // the highlighted entry
};
extern ChoiceListState choiceListState;

// A victory goal of a player, or an arrival condition of a reinforcement.
// The kind word holds the goal kind in its low 7 bits and kGoalNegative for a
// goal that throws its player out when met; the link says how the next goal
// joins the result. Game files carry the kind, parameters and link only.
constexpr int32_t kGoalKindMask = 127;
constexpr int32_t kGoalNegative = 128;
// The goal kinds, met when (areas are parameters 1 to 4, inclusive):
constexpr int32_t kGoalNoEnemyLeft = 0;        // no unit of an enemy is left
constexpr int32_t kGoalUnitDestroyed = 1;      // the unit of id parameter 1 is gone
constexpr int32_t kGoalAreaHeld = 2;           // player parameter 5 has a unit in the area
constexpr int32_t kGoalPlayerLoss = 3;         // player parameter 1 lost parameter 2 / 10000 of his units
constexpr int32_t kGoalAreaLoss = 4;           // player parameter 5 lost parameter 6 / 10000 of them in the area
constexpr int32_t kGoalBuildingDestroyed = 5;  // the hex at parameters 1, 2 holds no building any more
constexpr int32_t kGoalSurvivedTurn = 6;       // player parameter 1 has units at turn parameter 2
constexpr int32_t kGoalOnCall = 100;   // arrival condition: the player calls the unit in
constexpr int32_t kGoalLinkOr = 0;
constexpr int32_t kGoalLinkAnd = 1;
constexpr int32_t kGoalParameters = 6;

struct GoalRecord {
    int32_t kind;
    int32_t parameters[kGoalParameters];
    int32_t unused[74];
    int32_t link;
};
static_assert(sizeof(GoalRecord) == 82 * 4);
static_assert(offsetof(GoalRecord, link) == 81 * 4);

// One node of a waiting unit's list of arrival conditions (heap, calloc).
struct ArrivalCondition {
    GoalRecord goal;
    ArrivalCondition* next;
};
inline ArrivalCondition* listNext(const ArrivalCondition& node) { return node.next; }
inline void setListNext(ArrivalCondition& node, ArrivalCondition* next) { node.next = next; }

constexpr int32_t kMaxGoals = 20;

// Goals of every player, the unit counts they are judged by, and who won.
struct GoalState {
    uint8_t winnerFlags[kMaxPlayers];
    GoalRecord goalTable[kMaxPlayers][kMaxGoals];
    int32_t goalCount[kMaxPlayers];
    int32_t startUnitCount[kMaxPlayers];   // set by the map loader
};
extern GoalState goalState;

// Visibility: the hexes the viewing player sees, and the hexes holding a unit
// he sees; 300 rows per column (index column x 300 + row).
constexpr int32_t kSeenMapRows = 300;
struct VisibilityState {
    uint8_t seenHexMap[kHexGridColumns * kSeenMapRows];
    uint8_t seenUnitMap[kHexGridColumns * kSeenMapRows];
};
extern VisibilityState visibilityState;

// Combat reports: one buffer per player, a NUL-terminated run of records.
// A record is the byte 1 (a line) or 2 (a header held back until the hit
// phase releases it) followed by its text and a line break; text appended
// without a type byte belongs to the last record.
constexpr int32_t kReportBufferSize = 50000;
constexpr char kReportLine = 1;
constexpr char kReportHeldHeader = 2;

struct ReportBuffer {
    char text[kReportBufferSize];
};

struct ReportState {
    ReportBuffer reportBuffers[kMaxPlayers];
    uint8_t reportChanged;            // a line was added since the report window last looked
};
extern ReportState reportState;

// Fire and smoke are drawn as particles: the fire and smoke rules add them,
// the frame update moves them, the renderer draws them. The tables stay dense.
constexpr int32_t kMaxParticles = 12000;
constexpr int32_t kUnitParticleHex = 1000;   // hex column and row of particles attached to a unit

struct Particle {
    float x;
    float y;
    float z;
    float size;
    float originX;
    float originY;
    float originZ;
    int32_t column;
    int32_t row;
    int32_t unitId;   // -1 for the particles of a hex
};
static_assert(sizeof(Particle) == 40);

struct ParticleState {
    Particle fireParticles[kMaxParticles];
    int32_t fireParticleCount;
    Particle smokeParticles[kMaxParticles];
    int32_t smokeParticleCount;
};
extern ParticleState particleState;

// Scenery objects: trees, rubble, severed limbs and other decoration with a
// 3D model. Flags of SceneryObject::flags:
constexpr int32_t kSceneryAlwaysDrawn = 1;   // kept in alwaysDrawnScenery instead of a hex bucket
constexpr int32_t kScenerySharedModel = 2;   // may share the model of an object of the same name
constexpr int32_t kScenerySorted = 4;        // always drawn from the distance-sorted list
constexpr int32_t kSceneryTree = 8;          // the woods rules may remove it
constexpr int32_t kSceneryNameSize = 80;
constexpr int32_t kSceneryDefaultPeriod = 4000;   // ms of animation when the model gives none

struct SceneryObject {
    float x;
    float y;
    float z;
    float rotation;              // degrees
    int32_t spare;
    int32_t flags;               // kScenery...
    uint8_t seen;                // the viewing player sees the hex under it
    uint8_t unitSeen;            // a seen unit stands on the hex under it
    int32_t animationStart;      // frame clock (ms) at which the model's animation started
    int32_t animationPeriod;     // ms
    char modelName[kSceneryNameSize];
    ObjectPart* model;           // possibly shared with objects of the same model name
    float distance;              // camera distance, valid right after the draw list is sorted
    SceneryObject* next;         // next of sceneryObjects
    SceneryObject* nextInBucket; // next of the draw list that holds it
};

inline SceneryObject* listNext(const SceneryObject& object) { return object.next; }
inline void setListNext(SceneryObject& object, SceneryObject* next) { object.next = next; }

// Every scenery object (newest first) and the draw lists, each object in at
// most one of them: a bucket per hex, the always-drawn bucket and the list
// sorted by camera distance. The lists link through nextInBucket.
struct SceneryState {
    SceneryObject* sceneryObjects;
    SceneryObject* sceneryByHex[kHexGridColumns][kHexGridRows];
    SceneryObject* alwaysDrawnScenery;
    SceneryObject* sceneryByDistance;
};
extern SceneryState sceneryState;
