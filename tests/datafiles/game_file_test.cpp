// Saved games and maps: the written layout, the round trip through the
// loader, maps without the saved-game section, and damaged files.

#include <algorithm>
#include <functional>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "tests/datafiles/game_file_fixture.h"

using namespace gamefile;

namespace {

// Collects unit ids from the head along listNext, so the result shows list order.
std::vector<int32_t> idsOf(const UnitRecord* head) {
    std::vector<int32_t> ids;
    for (const UnitRecord* unit = head; unit; unit = listNext(*unit)) ids.push_back(unit->unitId);
    return ids;
}

template <class T>
std::vector<std::string> namesOf(const T* head) {
    std::vector<std::string> names;
    for (const T* node = head; node; node = node->next) names.push_back(node->modelName);
    return names;
}

ArrivalCondition* condition(int32_t kind, int32_t p0, int32_t p1, int32_t link) {
    // calloc zeroes the node, so next is null and the unset parameters are 0.
    auto* node = static_cast<ArrivalCondition*>(std::calloc(1, sizeof(ArrivalCondition)));
    node->goal.kind = kind;
    node->goal.parameters[0] = p0;
    node->goal.parameters[1] = p1;
    node->goal.link = link;
    return node;
}

class SavedGameTest : public GameFileTest {
protected:
    // A running game with something in every section and tag.
    void buildGame() {
        mapState.mapWidth = 12;
        mapState.mapHeight = 10;
        // Loads the names in a fixed order, so gras is value 0, wasser 2 and fels 4. Only gras and
        // fels end up used by hexes.
        for (const char* name : {"gras", "wasser", "fels"}) fakeLoadTerrainTexture(name);
        for (int32_t x = 0; x < 12; ++x) {
            for (int32_t y = 0; y < 10; ++y) {
                HexCell& cell = mapState.hexGrid[x][y];
                cell = HexCell{};
                cell.groundLevel = 6 + (x + y) % 3;
                cell.topLevel = cell.groundLevel;
                cell.terrain = (x * y) % 4;
                cell.terrainTexture = (x > 6) ? 4 : 0;   // "fels" and "gras"; "wasser" unused
                cell.transitionTexture = cell.terrainTexture;
            }
        }
        // Fire rules are switched on, and the hex is made open ground, before it is set on fire
        // with duration 3.
        seatState.optionFlags[kOptUseFireRules] = 1;
        mapState.hexGrid[5][5].terrain = terrainOpen;
        setHexOnFire(5, 5, 3);
        mapState.heatDissipationFactor = 1.5f;
        mapState.windDirection = 2;
        weatherState.kind = weatherRain;

        std::strcpy(gameSetupNames.mapTitle, "Insel");
        std::strcpy(gameFileState.briefing[0][0], "Es war einmal");
        std::strcpy(gameFileState.briefing[0][1], "eine Insel");
        std::strcpy(gameFileState.briefing[2][0], "Alle besiegen");
        std::strcpy(gameSetupNames.playerNames[0], "Anna");
        std::strcpy(gameSetupNames.playerNames[1], "Carl");
        std::strcpy(gameFileState.passwords[1], "geheim");
        // The password is kept scrambled in the state. The byte at index 6 then ends the scrambled
        // word at the length of the clear one.
        scrambleString(gameFileState.passwords[1], kPasswordKey.rotate, kPasswordKey.xorByte);
        gameFileState.passwords[1][6] = '\0';
        seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;

        // Player 0 gets two goals: one of kind 2 with parameters 3 to 7 joined by AND, and one
        // negated goal with parameter 7.
        GoalRecord* goals = goalState.goalTable[0];
        goals[0].kind = 2;
        for (int i = 0; i < 5; ++i) goals[0].parameters[i] = 3 + i;
        goals[0].link = kGoalLinkAnd;
        goals[1].kind = kGoalNegative | 1;
        goals[1].parameters[0] = 7;
        goalState.goalCount[0] = 2;

        for (PlayerSetup& setup : gameFileState.playerSetup) {
            // Every seat gets unlimited units and battle value but 400 tonnage. Player 0 then gets
            // two start zones.
            setup.maxUnits = kUnlimited;
            setup.maxTonnage = 400;
            setup.maxBattleValue = kUnlimited;
        }
        PlayerSetup& setup = gameFileState.playerSetup[0];
        setup.startZones = static_cast<StartZone*>(std::malloc(2 * sizeof(StartZone)));
        setup.startZones[0] = {0, 0, 3, 3};
        setup.startZones[1] = {8, 6, 11, 9};
        setup.startZoneCount = 2;

        UnitRecord* hurt = makeUnit("Wolf", 1, 0, 2, 3);
        hurt->armour[kLocHead] = 2;
        hurt->structure[kLocLeftArm] = 0;
        hurt->heat = 7;
        hurt->statusMarks[kMarkProne] = 1;
        hurt->statusMarks[kMarkRamming] = 1;
        hurt->ramSpare = 12;
        hurt->hexesMoved = 3;
        hurt->moveMode = kMoveRun;
        hurt->burnTurns = 2;
        hurt->target[0] = 2;
        hurt->hexTarget[1][0] = -1;
        hurt->shotCount[0] = 1;
        // Seed 777 of the declared shot is checked after the load.
        hurt->shots[0][0] = DeclaredShot{35, 1, 8, 1, 5, 3, 1, 13, 777, 0};
        // Two pending piloting checks, with reasons 301 and 302. The restore test reads the second
        // one back.
        addPilotingCheck(hurt, 2, 301);
        addPilotingCheck(hurt, 101, 302);
        // pushFront reverses insertion, so list 1 becomes 3, 1, 2. The copies CloneTheUnits makes
        // come out as 2, 1, 3, as the round-trip test expects.
        pushFront(unitState.unitLists[1], makeUnit("Mammut", 2, 1, 9, 8));
        pushFront(unitState.unitLists[1], hurt);
        pushFront(unitState.unitLists[1], makeUnit("Wolf", 3, 1, 10, 2));
        ASSERT_TRUE(CloneTheUnits());
        goalState.startUnitCount[0] = 1;
        goalState.startUnitCount[1] = 2;

        // Unit 4 arrives on condition 1 with parameter 5, OR on call. Both units go to the head of
        // the waiting list, which reads 5, 4.
        UnitRecord* waiting = makeUnit("Mammut", 4, 0, 1, 1);
        ArrivalCondition* first = condition(1, 5, 0, kGoalLinkOr);
        first->next = condition(kGoalOnCall, 0, 0, kGoalLinkAnd);
        setUnitArrivals(*waiting, first);
        pushFront(unitState.waitingUnits, waiting);
        UnitRecord* later = makeUnit("Wolf", 5, 1, 8, 8);
        setUnitArrivals(*later, condition(1, 3, 0, kGoalLinkOr));
        pushFront(unitState.waitingUnits, later);

        // Removed units 8 and 9 end as 9, 8. Each gets its own hexesMoved, so a mix-up would
        // change the saved bytes.
        for (int32_t id : {8, 9}) {
            UnitRecord* gone = makeUnit("Wolf", id, 1, 4, 4);
            gone->hexesMoved = 20 + id;
            pushFront(unitState.removedUnits, gone);
        }

        struct BuildingCase {
            int32_t column, row;
            const char *name, *model;
            int32_t height, cf, startCf;
            float rotation;
            int32_t spare, unknownTo;
        };
        // The bunker starts with CF 45 and has 40 left, and player 2 does not know it. The tower
        // is known to all players.
        for (const BuildingCase& c : {BuildingCase{2, 8, "Turm", "turm", 4, 60, 60, 0.0f, 0, -1},
                                      BuildingCase{6, 4, "Bunker", "bunker", 3, 40, 45, 90.0f, 9, 2}}) {
            auto* building = new BuildingRecord{};
            building->column = c.column;
            building->row = c.row;
            std::strcpy(building->name, c.name);
            std::strcpy(building->modelName, c.model);
            building->height = c.height;
            building->cf = c.cf;
            building->startCf = c.startCf;
            building->rotation = c.rotation;
            building->spareValue = c.spare;
            std::memset(building->playerBytes, 1, 4);
            if (c.unknownTo >= 0) building->playerBytes[c.unknownTo] = 0;
            pushFront(buildingState.buildings, building);
        }
        for (const char* model : {"baum", "fels"}) {
            auto* object = new SceneryObject{};
            object->x = 3.5f;
            // Trees at the map's edge stand a little before its first row.
            object->y = std::strcmp(model, "baum") == 0 ? -0.192f : 2.25f;
            object->z = 4.0f;
            object->rotation = 45.0f;
            object->flags = kSceneryTree;
            std::strcpy(object->modelName, model);
            pushFront(sceneryState.sceneryObjects, object);
        }
        struct MinefieldCase {
            int32_t column, setting, owner, density, detonation, knownTo;
            const char* model;
        };
        // The second minefield ends at the head, so the list reads minen, minen2. Only minen is
        // known, and only to player 1.
        for (const MinefieldCase& c :
             {MinefieldCase{3, 0, 0, 5, 0, -1, "minen2"}, MinefieldCase{7, 40, 1, 10, 1, 1, "minen"}}) {
            auto* minefield = new MinefieldRecord{};
            minefield->column = c.column;
            minefield->row = 7;
            minefield->kind = kMineVibrabomb;
            minefield->setting = c.setting;
            minefield->owner = c.owner;
            minefield->density = c.density;
            minefield->detonation = c.detonation;
            if (c.knownTo >= 0) minefield->known[c.knownTo] = 1;
            std::strcpy(minefield->modelName, c.model);
            pushFront(minefieldState.minefields, minefield);
        }

        ambientSoundState.count = 1;
        ambientSoundState.sounds[0] = AmbientSound{3, 4, 2000, 5000, -1, "wind", 0};
        seeds.Zuffi = 4242;
        seeds.initiativeSeed = 17;
        seeds.endOfTurnSeed = 99;
        phaseState.GameMode = 1;
        // Player 1 moves first and is acting. Players 2 and 3 keep their places in the order.
        phaseState.playerOrder[0] = 1;
        phaseState.playerOrder[1] = 0;
        phaseState.playerOrder[2] = 2;
        phaseState.playerOrder[3] = 3;
        phaseState.playerCount = 2;
        phaseState.aktPlr = 1;
        phaseState.turnNumber = 4;
        seatState.optionFlags[2] = 1;
        seatState.optionFlags[kOptDoRamming] = 1;
        seatState.computerPlayers[1] = 1;
        seatState.playerToHitModifier[1] = -2;
        gameFileState.pendingRecipient = 1;
        gameFileState.turnFilesSent = 1;
    }
};

// Every list comes back in the order it had, so a saved game plays on as
// the game it was saved from, and a file written from a loaded game holds
// the bytes of the file it was loaded from.
TEST_F(SavedGameTest, LoadAndSaveGivesTheFirstPayloadBackButForTheSeed) {
    buildGame();
    ASSERT_TRUE(saveGame(path("a.sav").c_str()));
    const std::vector<uint8_t> first = payloadOf(path("a.sav"));
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(loadFile(path("a.sav"))) << gameFileState.loadError;
    // Loading moves the seed on by 13, and taking those 13 back is all the second save needs to
    // reproduce the first payload.
    EXPECT_EQ(seeds.Zuffi, 4242 + 13);
    // Each list reads back in the order it had when saved, not reversed by the loader's inserts.
    EXPECT_EQ(idsOf(unitState.unitLists[1]), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(idsOf(unitState.unitLists[0]), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(idsOf(unitState.removedUnits), (std::vector<int32_t>{9, 8}));
    EXPECT_EQ(namesOf(sceneryState.sceneryObjects), (std::vector<std::string>{"fels", "baum"}));
    EXPECT_EQ(namesOf(buildingState.buildings), (std::vector<std::string>{"bunker", "turm"}));
    EXPECT_EQ(namesOf(minefieldState.minefields), (std::vector<std::string>{"minen", "minen2"}));
    EXPECT_EQ(idsOf(unitState.waitingUnits), (std::vector<int32_t>{5, 4}));

    seeds.Zuffi -= 13;
    ASSERT_TRUE(saveGame(path("b.sav").c_str()));
    EXPECT_EQ(payloadOf(path("b.sav")), first);
}

// An e-mail resolution: the machine that loaded the first file writes the
// second for the other player from its state (the seed lowered as the owed
// file has it); each machine ends the fire phase from its own file. The
// piloting rolls and the per-unit values go by list order, so both must
// deal them to the same units.
TEST_F(SavedGameTest, BothFilesOfAResolutionEndTheFirePhaseAlike) {
    buildGame();
    phaseState.GameMode = kModeWeaponFire;
    // Units 2 and 3 get pending piloting checks with reasons 312 and 313, so the checks made at
    // the end of the fire phase roll for more than one unit.
    for (int32_t id : {2, 3}) addPilotingCheck(findUnitById(id, 1), 1, 310 + id);
    ASSERT_TRUE(saveGame(path("first.vzm").c_str()));
    // Per unit id: its per-unit value and whether it lies prone.
    const auto endFirePhase = [&](const char* from, const char* result) {
        std::map<int32_t, std::pair<int32_t, int32_t>> units;
        EXPECT_TRUE(loadFile(path(from))) << gameFileState.loadError;
        // The second file must hold the seed the first one held, so that loading it moves the seed
        // by the same 13. Adding the 13 back returns this machine to its own loaded state.
        if (std::string(from) == "first.vzm") {
            seeds.Zuffi -= 13;
            EXPECT_TRUE(saveGame(path("second.vzm").c_str()));
            seeds.Zuffi += 13;
        }
        // Resolves the pending rolls and syncs the lists. The seeds and prone marks collected next
        // are what both machines must agree on.
        checkPendingPilotingRolls();
        syncUnitLists();
        for (const UnitRecord* unit = unitState.unitLists[1]; unit; unit = listNext(*unit))
            units[unit->unitId] = {unit->unitSeed, unit->statusMarks[kMarkProne]};
        EXPECT_TRUE(saveGame(path(result).c_str()));
        return units;
    };
    const auto first = endFirePhase("first.vzm", "a.vzm");
    // Equal per-unit values and equal result files show that both machines dealt the rolls to the
    // same units.
    EXPECT_EQ(endFirePhase("second.vzm", "b.vzm"), first);
    EXPECT_EQ(payloadOf(path("b.vzm")), payloadOf(path("a.vzm")));
}

// Save, load, save again gives the first payload back but for the seed, in
// states the running game reaches: fires of woods and of the ground beside a
// fire that went out, nobody acting, an e-mail game.
TEST_F(SavedGameTest, FiresTheActingPlayerAndTheEmailFlagSurviveLoadAndSave) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"fires",
         [] {
             setHexOnFire(2, 1, 0);   // heavy woods burn without a duration
             setHexOnFire(1, 1, 4);   // an inferno in light woods ...
             clearWoods(1, 1);        // ... put out when the woods were cleared
             ASSERT_EQ(mapState.hexGrid[1][1].fireDuration, 4);
         },
         [] {
             EXPECT_TRUE(mapState.hexGrid[2][1].terrain & kTerrainBurning);
             EXPECT_TRUE(mapState.hexGrid[5][5].terrain & kTerrainBurning);
             EXPECT_EQ(mapState.hexGrid[5][5].fireDuration, 3);
             EXPECT_FALSE(mapState.hexGrid[1][1].terrain & kTerrainBurning);
             EXPECT_EQ(mapState.hexGrid[1][1].fireDuration, 0);
         }},
        {"nobody acts", [] { phaseState.aktPlr = -1; },
         [] {
             EXPECT_EQ(phaseState.aktPlr, -1);
             EXPECT_EQ(seatState.emailGame, 0);
         }},
        {"e-mail game while nobody acts",
         [] {
             phaseState.aktPlr = -1;
             seatState.emailGame = 1;
         },
         [] {
             EXPECT_EQ(phaseState.aktPlr, -1);
             EXPECT_EQ(seatState.emailGame, 1);
         }},
        {"e-mail game", [] { seatState.emailGame = 1; },
         [] {
             EXPECT_EQ(phaseState.aktPlr, 1);
             EXPECT_EQ(seatState.emailGame, 1);
             EXPECT_EQ(seatState.localPlayers[0], 0);
             EXPECT_EQ(seatState.localPlayers[1], 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TEST_F gives one setup per test, so each case is torn down and set up by hand to start
        // from empty state.
        TearDown();
        SetUp();
        buildGame();
        c.make();
        ASSERT_TRUE(saveGame(path("a.sav").c_str()));
        const std::vector<uint8_t> first = payloadOf(path("a.sav"));
        ASSERT_TRUE(loadFile(path("a.sav"))) << gameFileState.loadError;
        c.check();
        ASSERT_TRUE(saveGame(path("b.sav").c_str()));
        ASSERT_TRUE(loadFile(path("b.sav"))) << gameFileState.loadError;
        c.check();
        // Each of the two loads moved the seed on by 13, so 26 are taken back before the third
        // save.
        seeds.Zuffi -= 26;
        ASSERT_TRUE(saveGame(path("c.sav").c_str()));
        EXPECT_EQ(payloadOf(path("c.sav")), first);
    }
}

TEST_F(SavedGameTest, LoadRestoresTheUnitsAndTheStateOfTheTurn) {
    buildGame();
    ASSERT_TRUE(saveGame(path("a.SAV").c_str()));
    releaseGameFileState();
    ASSERT_TRUE(loadFile(path("a.SAV"))) << gameFileState.loadError;

    const UnitRecord* hurt = findUnitById(1, 1);
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->armour[kLocHead], 2);
    EXPECT_EQ(hurt->structure[kLocLeftArm], 0);
    EXPECT_EQ(hurt->heat, 7);
    EXPECT_EQ(hurt->statusMarks[kMarkProne], 1);
    EXPECT_EQ(hurt->ramSpare, 12);
    EXPECT_EQ(hurt->moveMode, kMoveRun);
    EXPECT_EQ(hurt->target[0], 2);
    EXPECT_EQ(hurt->target[1], kTargetNone);
    EXPECT_EQ(hurt->hexTarget[1][0], -1);
    EXPECT_EQ(hurt->shots[0][0].seed, 777);
    EXPECT_STREQ(hurt->pilotName, "Pilot 1");
    EXPECT_EQ(hurt->startZone, kNoStartZone);
    ASSERT_NE(unitPendingRolls(*hurt), nullptr);
    EXPECT_EQ(unitPendingRolls(*hurt)->count, 2);
    EXPECT_EQ(unitPendingRolls(*hurt)->entries[1].reason, 302);
    // Copies share the model loaded once for the unit.
    EXPECT_EQ(unitObject(*findUnitById(1, 0)), unitObject(*hurt));

    const UnitRecord* waiting = findFirst(unitState.waitingUnits, [](const UnitRecord& u) { return u.unitId == 4; });
    ASSERT_NE(waiting, nullptr);
    const ArrivalCondition* orders = unitArrivals(*waiting);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->goal.parameters[0], 5);
    ASSERT_NE(orders->next, nullptr);
    EXPECT_EQ(orders->next->goal.kind, kGoalOnCall);
    EXPECT_EQ(orders->next->goal.link, kGoalLinkAnd);

    EXPECT_EQ(goalState.goalCount[0], 2);
    EXPECT_EQ(goalState.goalTable[0][0].parameters[4], 7);
    EXPECT_EQ(goalState.goalTable[0][0].link, kGoalLinkAnd);
    EXPECT_EQ(goalState.goalTable[0][1].kind, kGoalNegative | 1);
    EXPECT_EQ(goalState.goalCount[1], 0);
    EXPECT_EQ(gameFileState.playerSetup[0].startZoneCount, 2);
    EXPECT_EQ(gameFileState.playerSetup[0].startZones[1].x2, 11);
    EXPECT_EQ(gameFileState.playerSetup[0].maxUnits, kUnlimited);
    EXPECT_STREQ(gameSetupNames.playerNames[1], "Carl");

    const BuildingRecord* building = buildingState.buildings;
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->startCf, 45);
    EXPECT_EQ(building->playerBytes[2], 0);
    // The bunker of height 3 raises its hex's top level 3 above the ground.
    EXPECT_EQ(mapState.hexGrid[6][4].topLevel, mapState.hexGrid[6][4].groundLevel + 3);
    EXPECT_FLOAT_EQ(sceneryState.sceneryObjects->y, 2.25f);
    ASSERT_NE(minefieldState.minefields, nullptr);
    EXPECT_EQ(minefieldState.minefields->kind, kMineVibrabomb);
    EXPECT_EQ(minefieldState.minefields->known[1], 1);
    EXPECT_EQ(minefieldState.minefields->detonation, 1);
    EXPECT_EQ(mapState.hexGrid[5][5].fireDuration, 3);
    EXPECT_EQ(mapState.windDirection, 2);
    EXPECT_FLOAT_EQ(mapState.heatDissipationFactor, 1.5f);
    // Rain in the file sets weather active and rain.
    EXPECT_TRUE(weatherState.active && weatherState.rain);
    EXPECT_EQ(phaseState.aktPlr, 1);
    EXPECT_EQ(phaseState.turnNumber, 4);
    EXPECT_EQ(phaseState.playerOrder[0], 1);
    EXPECT_EQ(seatState.optionFlags[kOptDoRamming], 1);
    EXPECT_EQ(seatState.computerPlayers[1], 1);
    EXPECT_EQ(seatState.playerToHitModifier[1], -2);
    EXPECT_EQ(gameFileState.pendingRecipient, 1);
    EXPECT_EQ(gameFileState.turnFilesSent, 1);
    EXPECT_EQ(ambientSoundState.count, 1);
    EXPECT_EQ(goalState.startUnitCount[1], 2);
    // A successful load has already released the game-file buffer.
    EXPECT_EQ(packedBufferTable.gameFileBuffer, -1);
}

TEST_F(SavedGameTest, WritesOnlyUsedTexturesRenumberedAndOmitsEmptyTags) {
    buildGame();
    // Without removed units, ambient sounds or a burning hex, their tags must be left out of the
    // file.
    clearList(unitState.removedUnits, freeUnitRecord);
    releaseGameFileState();
    // A fire that went out keeps its duration but is no burning hex.
    extinguishFire(5, 5);
    ambientSoundState.count = 0;
    ASSERT_TRUE(saveGame(path("a.sav").c_str()));
    const std::vector<uint8_t> payload = payloadOf(path("a.sav"));
    const std::string text(payload.begin(), payload.end());
    EXPECT_NE(text.find("Carl\n"), std::string::npos);
    // Used textures are written in value order: gras, then fels, with wasser dropped. Then come
    // two end lines.
    EXPECT_NE(text.find("gras\nfels\n\x01\n\x01\n"), std::string::npos);
    EXPECT_EQ(text.find("wasser"), std::string::npos);
    // The password stays scrambled; the file never holds it in the clear.
    EXPECT_EQ(text.find("geheim"), std::string::npos);
    // No unit: lists of count 0; the waiting list (tag 21) and the seeds end the file.
    const std::vector<uint8_t> tail(payload.end() - 12, payload.end());
    // Tag 21 with count 0, then the seeds tag with initiativeSeed 17 and endOfTurnSeed 99 as
    // little-endian u32 values.
    EXPECT_EQ(tail, (std::vector<uint8_t>{stateTagWaitingUnits, 0, 0, stateTagSeeds, 17, 0, 0, 0, 99, 0, 0, 0}));
    // A failed save leaves no file.
    renderCalls.terrainTextureName = [](int32_t) -> const char* { return ""; };
    EXPECT_FALSE(saveGame(path("b.sav").c_str()));
    EXPECT_FALSE(std::filesystem::exists(path("b.sav")));
    EXPECT_EQ(packedBufferTable.count, 0);
}

TEST_F(SavedGameTest, DeploymentSaveKeepsPlacedUnitsPlaced) {
    buildGame();
    phaseState.GameMode = kModeDeployment;
    // Only unit 1 of player 1 keeps a zone to deploy in.
    findUnitById(1, 1)->startZone = 1;   // deployable in zone 1
    // Unit 2 was placed and has no zone: it must not come back deployable.
    ASSERT_TRUE(saveGame(path("d.sav").c_str()));
    ASSERT_TRUE(loadFile(path("d.sav"))) << gameFileState.loadError;
    EXPECT_EQ(findUnitById(1, 1)->startZone, 1);
    EXPECT_EQ(findUnitById(2, 1)->startZone, kNoStartZone);
    EXPECT_EQ(findUnitById(3, 1)->startZone, kNoStartZone);
}

// ---- Maps: files without the saved-game section, some written by hand ----

struct MapShape {
    // The default map is 8 by 6, so column 8 and row 6 are the first values off the map.
    int32_t width = 8;
    int32_t height = 6;
    std::string seats;   // the saved-game section after the size: names, passwords, flags
    std::vector<std::string> textures = {"gras"};
    // Every hex gets hexTexture, except the last one, which gets lastHexTexture. One hex can thus
    // carry a second or a bad index.
    uint16_t hexTexture = 0;
    uint16_t lastHexTexture = 0;
    uint16_t storedUnitLimit = 11;   // the limit + 1
    std::vector<std::vector<uint8_t>> units;   // the bytes of each entry after the design name and id
    std::vector<uint8_t> afterUnits = {0, 0, 0, 0, 0, 0, 0};   // no buildings, no scenery, no weather
    std::vector<uint8_t> tags;
};

// Builds a map payload in file order: briefing, fixed bytes, size, optional seat section, texture
// names, three per-hex layers, per-player values, zones, units, the bytes after the units, and
// tags.
std::vector<uint8_t> mapPayload(const MapShape& shape) {
    Bytes b;
    b.line("Titel").line("Intro").endLine().endLine().line("Ziele").endLine();
    b.u8(3).u8(2).u8(1).u8(0).u8(0);
    b.u8(255).u8(255).u8(255).u8(255);
    // Sizes are u16 values and are cast without checks, so the damaged cases can write any width.
    b.u16(static_cast<uint32_t>(shape.width)).u16(static_cast<uint32_t>(shape.height));
    b.data.insert(b.data.end(), shape.seats.begin(), shape.seats.end());
    for (const std::string& name : shape.textures) b.line(name);
    // The texture list ends with an end line. The line "unbenutzt" follows and is closed by a
    // second end line.
    b.endLine().line("unbenutzt").endLine();
    const int32_t hexes = shape.width * shape.height;
    // The three layers, each covering all hexes: a ground level of 6 per hex, a zero u16 per hex,
    // and a texture value per hex.
    for (int32_t i = 0; i < hexes; ++i) b.u8(6);
    for (int32_t i = 0; i < hexes; ++i) b.u16(0);
    for (int32_t i = 0; i < hexes; ++i) b.u16(i == hexes - 1 ? shape.lastHexTexture : shape.hexTexture);
    for (int i = 0; i < 4; ++i) b.u32(1000000);
    // The unit limit is stored as the limit + 1 for each of the four players. The neighbouring u32
    // values of 1000000 read back as 999999 tonnage.
    for (int i = 0; i < 4; ++i) b.u16(shape.storedUnitLimit);
    for (int i = 0; i < 4; ++i) b.u32(1000000);
    b.u8(1).u16(1).u16(1).u16(3).u16(3).u8(0).u8(0).u8(0);
    // A u16 unit count, then per unit the design name line, a u16 id counted from 1, and that
    // unit's tag bytes.
    b.u16(static_cast<uint32_t>(shape.units.size()));
    int32_t id = 1;
    for (const std::vector<uint8_t>& unit : shape.units) {
        b.line("Wolf").u16(static_cast<uint32_t>(id++));
        b.data.insert(b.data.end(), unit.begin(), unit.end());
    }
    b.data.insert(b.data.end(), shape.afterUnits.begin(), shape.afterUnits.end());
    b.data.insert(b.data.end(), shape.tags.begin(), shape.tags.end());
    return b.data;
}

// A unit at (x, y) of the owner, then further tags and the end byte.
std::vector<uint8_t> unitAt(int32_t x, int32_t y, int32_t owner, std::vector<uint8_t> more = {}) {
    // Tag position with x and y as little-endian u16 values and level 255. Then the owner tag,
    // then the caller's tags and the end byte.
    std::vector<uint8_t> bytes = {unitTagPosition, static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                                  static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8), 255,
                                  unitTagOwner, static_cast<uint8_t>(owner)};
    bytes.reserve(bytes.size() + more.size() + 1);
    bytes.insert(bytes.end(), more.begin(), more.end());
    bytes.push_back(kGameFileEndByte);
    return bytes;
}

using MapTest = GameFileTest;

TEST_F(MapTest, MapWithoutSavedGameSectionBuildsThePlayersLists) {
    MapShape shape;
    shape.units = {unitAt(1, 2, 0), unitAt(5, 4, 1, {unitTagOrders, 1, 100, 0}), unitAt(3, 3, 1)};
    // Tags outside the table are single bytes.
    shape.tags = {99, 2, stateTagWind, 3};
    ASSERT_TRUE(loadPayload(mapPayload(shape), "maps\\insel.map")) << gameFileState.loadError;
    // Unit 2 has orders and goes to the waiting list. Units 1 and 3 are placed, and each player
    // counts one start unit.
    EXPECT_EQ(idsOf(unitState.unitLists[1]), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(idsOf(unitState.waitingUnits), (std::vector<int32_t>{2}));
    // The copies are made by inserting at the head too.
    for (int32_t list : {0, 2, 3}) EXPECT_EQ(idsOf(unitState.unitLists[list]), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(goalState.startUnitCount[0], 1);
    EXPECT_EQ(goalState.startUnitCount[1], 1);
    // The stored limit 11 gives a limit of 10.
    EXPECT_EQ(gameFileState.playerSetup[0].maxUnits, 10);
    EXPECT_EQ(gameFileState.playerSetup[0].maxTonnage, 999999);
    // The level byte 255 puts the unit on the hex's ground.
    EXPECT_EQ(findUnitById(1, 1)->level, 6);
    EXPECT_STREQ(findUnitById(1, 1)->pilotName, "Pilot");
    EXPECT_EQ(findUnitById(1, 1)->pilotingSkill, 3);
    EXPECT_EQ(mapState.windDirection, 3);
}

TEST_F(MapTest, ModelThatCannotBeLoadedEndsTheProgramWithCodeOne) {
    MapShape shape;
    shape.units = {unitAt(1, 2, 0)};
    const std::vector<uint8_t> payload = mapPayload(shape);
    renderCalls.loadObject = [](const char* name, char* errorText, int32_t size, int32_t, int32_t, int32_t, int32_t*,
                                float, float) -> ObjectPart* {
        std::snprintf(errorText, static_cast<std::size_t>(size), "no object %s", name);
        return nullptr;
    };
    EXPECT_EXIT(
        {
            setMessageBoxHandler([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "%s|%s\n", caption.c_str(), text.c_str());
            });
            loadPayload(payload, "insel.map");
        },
        ::testing::ExitedWithCode(1), "ERROR !!!\\|no object wolf");
}

// No limit (999999) written into the 16-bit field comes back as 16959 and
// still means no limit; the save round trip above keeps its bytes.
TEST_F(MapTest, AUnitLimitCutToSixteenBitsReadsAsNoLimit) {
    const struct {
        uint16_t stored;
        int32_t limit;
    } cases[] = {{16960, kUnlimited}, {11, 10}, {1, 0}, {0, -1}, {16959, 16958}, {16961, 16960}, {65535, 65534}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MapShape shape;
        shape.storedUnitLimit = c.stored;
        ASSERT_TRUE(loadPayload(mapPayload(shape), "insel.map")) << gameFileState.loadError;
        for (const PlayerSetup& setup : gameFileState.playerSetup) EXPECT_EQ(setup.maxUnits, c.limit);
    }
}

TEST_F(MapTest, MapWrittenWithTheLayoutHelpersLoads) {
    const int32_t handle = createPackedBuffer(100000, 0, 1, 35, 0);
    ASSERT_GE(handle, 0);
    const uint32_t start = packBufferPos(handle);
    GoalRecord goal{};
    goal.kind = 5;
    goal.parameters[0] = 2;
    goal.parameters[1] = 3;
    const StartZone zone{0, 0, 2, 2};
    UnitRecord unit = design("Wolf", kUnitMech);
    unit.x = 1;
    unit.y = 1;
    unit.owner = 2;
    unit.unitId = 5;
    BuildingRecord building{};
    building.column = 2;
    building.row = 1;
    building.height = 1;
    building.cf = 30;
    building.startCf = 30;
    std::strcpy(building.name, "Haus");
    std::strcpy(building.modelName, "haus");
    std::memset(building.playerBytes, 1, 4);
    // The title line and three end lines make a briefing of three empty blocks for skipBriefing.
    bool ok = writePackedLine(handle, "Titel") && writeEndLine(handle) && writeEndLine(handle) && writeEndLine(handle);
    ok = ok && writePackedU8(handle, 4) && writePackedU32(handle, 0);
    ok = ok && writeGoalList(handle, &goal, 1);
    for (int p = 1; p < 4; ++p) ok = ok && writeGoalList(handle, nullptr, 0);
    // A map 4 wide and 3 high has 12 hexes: 12 ground bytes, then 24 u16 values for the two 16-bit
    // layers.
    ok = ok && writePackedU16(handle, 4) && writePackedU16(handle, 3);
    ok = ok && writePackedLine(handle, "gras") && writeEndLine(handle) && writeEndLine(handle);
    for (int i = 0; i < 12; ++i) ok = ok && writePackedU8(handle, 6);
    for (int i = 0; i < 24; ++i) ok = ok && writePackedU16(handle, 0);
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU32(handle, 1000000);
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU16(handle, 10);
    for (int i = 0; i < 4; ++i) ok = ok && writePackedU32(handle, 1000000);
    ok = ok && writeStartZoneList(handle, &zone, 1);
    for (int p = 1; p < 4; ++p) ok = ok && writeStartZoneList(handle, nullptr, 0);
    // One unit, owned by player 2 with id 5, then one building. The building has height 1 on
    // ground 6, which gives top level 7.
    ok = ok && writePackedU16(handle, 1) && writeUnitEntry(handle, unit);
    ok = ok && writePackedU16(handle, 1) && writeBuildingEntry(handle, building);
    // The bytes after the units are a u32 scenery count of 0 and the weather byte. The default
    // afterUnits has the same seven-byte shape: a u16 building count, a u32 scenery count and a u8
    // weather byte.
    ok = ok && writePackedU32(handle, 0) && writePackedU8(handle, weatherSnow);
    ok = ok && writePackedU8(handle, stateTagWind) && writePackedU8(handle, 4);
    ASSERT_TRUE(ok);
    PackedBuffer& buffer = packedBufferTable.buffers[handle];
    buffer.size = buffer.position;
    buffer.position = start;
    packedBufferTable.gameFileBuffer = handle;
    std::strcpy(gameFileState.currentFileName, "maps\\klein.map");
    skipBriefing(handle);
    ASSERT_TRUE(loadMap()) << gameFileState.loadError;
    EXPECT_EQ(goalState.goalTable[0][0].parameters[1], 3);
    EXPECT_EQ(findUnitById(5, 3)->owner, 2);
    EXPECT_EQ(buildingState.buildings->startCf, 30);
    EXPECT_EQ(mapState.hexGrid[2][1].topLevel, 7);
    EXPECT_EQ(gameFileState.playerSetup[0].startZoneCount, 1);
    EXPECT_TRUE(weatherState.active && !weatherState.rain);
    EXPECT_EQ(mapState.windDirection, 4);
}

// The fall vector is (sinDeg a x s, -cosDeg a x s, -v) at a = -60 x wind, and
// cosDeg is minus the cosine: the weather drifts along +cos a.
TEST_F(MapTest, RainAndSnowFallAlongTheWindWithTheGamesSines) {
    struct Case {
        uint8_t weather;
        uint8_t wind;
        float x, y, z;
    };
    // Wind 1 gives a = -60. For rain with s = 0.0015, x = sin(-60) * 0.0015 = -0.0012990. y =
    // -cosDeg(-60) * 0.0015 = +0.5 * 0.0015 = 0.00075. z is always -v, here -0.002.
    const Case cases[] = {
        {weatherRain, 0, 0.0f, 0.0015f, -0.002f},
        {weatherRain, 1, -0.0012990f, 0.00075f, -0.002f},
        {weatherRain, 2, -0.0012990f, -0.00075f, -0.002f},
        {weatherRain, 3, 0.0f, -0.0015f, -0.002f},
        {weatherRain, 4, 0.0012990f, -0.00075f, -0.002f},
        {weatherRain, 5, 0.0012990f, 0.00075f, -0.002f},
        {weatherSnow, 1, -0.00034641f, 0.0002f, -0.0004f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weather " << int{c.weather} << ", wind " << int{c.wind});
        MapShape shape;
        shape.afterUnits.back() = c.weather;
        shape.tags = {stateTagWind, c.wind};
        // nrSnowFlakes decides how many particles are set up; three keep the per-particle checks
        // short.
        weatherState.nrSnowFlakes = 3;
        ASSERT_TRUE(loadPayload(mapPayload(shape), "insel.map")) << gameFileState.loadError;
        ASSERT_TRUE(weatherState.active);
        for (int32_t i = 0; i < 3; ++i) {
            const float* v = weatherState.particles[i].velocity;
            EXPECT_NEAR(v[0], c.x, 1e-7);
            EXPECT_NEAR(v[1], c.y, 1e-7);
            EXPECT_FLOAT_EQ(v[2], c.z);
        }
        EXPECT_EQ(weatherState.particleCount, 3);
        if (c.weather == weatherRain) {
            // Rain drift is the velocity times -50. At wind 0, for example, drift y is -50 *
            // 0.0015 = -0.075.
            EXPECT_NEAR(weatherState.drift[0], -50.0f * c.x, 1e-5);
            EXPECT_NEAR(weatherState.drift[1], -50.0f * c.y, 1e-5);
        }
    }
    // A setting past the table sets up the whole table; no weather, none.
    MapShape snow;
    snow.afterUnits.back() = weatherSnow;
    // A value far above the table is clamped to kMaxWeatherParticles.
    weatherState.nrSnowFlakes = 50000;
    ASSERT_TRUE(loadPayload(mapPayload(snow), "insel.map")) << gameFileState.loadError;
    EXPECT_EQ(weatherState.particleCount, kMaxWeatherParticles);
    MapShape clear;
    clear.afterUnits.back() = weatherNone;
    ASSERT_TRUE(loadPayload(mapPayload(clear), "insel.map")) << gameFileState.loadError;
    EXPECT_EQ(weatherState.particleCount, 0);
    EXPECT_FALSE(weatherState.active);
}

TEST_F(MapTest, TextureNamedTwiceUsesTheLoadedIndex) {
    MapShape shape;
    // "GRAS" finds the loaded "gras" regardless of case, so only two textures are loaded. The last
    // hex's index 2 then maps to value 0.
    shape.textures = {"gras", "fels", "GRAS"};
    shape.lastHexTexture = 2;
    ASSERT_TRUE(loadPayload(mapPayload(shape), "insel.map")) << gameFileState.loadError;
    EXPECT_EQ(terrainNames.size(), 2u);
    // (7, 5) is the last hex of the 8 by 6 map.
    EXPECT_EQ(mapState.hexGrid[7][5].terrainTexture, 0);
    EXPECT_EQ(mapState.hexGrid[7][5].transitionTexture, 0);
}

// What earlier calls left on the stack differs from machine to machine.
[[gnu::noinline]] void litterTheStack() {
    // Filling 32 KiB of stack with 0xA5 leaves old bytes where the loader's locals will lie.
    // noinline keeps the frame real, and volatile keeps the stores from being dropped.
    volatile uint8_t litter[32768];
    for (std::size_t i = 0; i < sizeof litter; ++i) litter[i] = 0xA5;
}

// A unit's record goes out whole, in a save and to the peers: behind its
// model name's end it holds nothing, whatever lay on the loader's stack.
TEST_F(MapTest, AUnitsModelNameHoldsNothingBehindItsEnd) {
    UnitRecord* unit = allocUnitRecord();
    litterTheStack();
    loadUnitModel(unit, "wolf", 0.0f, 0.0f);
    const char* name = unit->modelName;
    const char* end = name + sizeof unit->modelName;
    EXPECT_STREQ(name, "wolf");
    // Every byte from the terminator to the end of the field must be zero.
    EXPECT_TRUE(std::all_of(name + strnlen(name, sizeof unit->modelName), end, [](char c) { return c == 0; }));
    freeUnitRecord(unit);
}

TEST_F(MapTest, ZoneRequestForPlayerWithoutZonesCoversTheMapButItsEdge) {
    MapShape shape;
    // Player 2 has no zones and asks for one with value 255. Player 0 asks for zone 0, which
    // exists.
    shape.units = {unitAt(4, 4, 2, {unitTagStartZone, 255}), unitAt(1, 1, 0, {unitTagStartZone, 0})};
    ASSERT_TRUE(loadPayload(mapPayload(shape), "insel.map")) << gameFileState.loadError;
    EXPECT_EQ(phaseState.GameMode, kModeDeploymentPending);
    const PlayerSetup& setup = gameFileState.playerSetup[2];
    ASSERT_EQ(setup.startZoneCount, 1);
    // On the 8 by 6 map, the made-up zone spans columns 2 to 5 and ends at row 3.
    EXPECT_EQ(setup.startZones[0].x1, 2);
    EXPECT_EQ(setup.startZones[0].x2, 5);
    EXPECT_EQ(setup.startZones[0].y2, 3);
    EXPECT_EQ(findUnitById(1, 1)->startZone, 0);
}

TEST_F(MapTest, LastUnitWithFireItemSwitchesFireRulesOnAndDamagedArmLosesItsPart) {
    MapShape shape;
    Bytes slots;
    slots.u8(unitTagSlots);
    // Tag then 96 pairs of u32 values. Only the first pair's second value is kSlotDestroyed, and
    // the loader answers by deleting part "arm r".
    for (int i = 0; i < 96; ++i) slots.u32(0).u32(i == 0 ? kSlotDestroyed : 0);
    shape.units = {unitAt(1, 1, 0, slots.data)};
    std::vector<uint8_t> payload = mapPayload(shape);
    ASSERT_TRUE(loadPayload(payload, "insel.map")) << gameFileState.loadError;
    EXPECT_EQ(deletedParts, (std::vector<std::string>{"arm r"}));
    EXPECT_EQ(seatState.optionFlags[kOptUseFireRules], 0);

    // The fire devil, with its slots from the database, as the last unit.
    shape.units = {unitAt(1, 1, 0), unitAt(2, 2, 0)};
    payload = mapPayload(shape);
    const std::string wolf = "Wolf\n";
    // find_end finds the last "Wolf\n", which is the name line of the last unit entry.
    auto at = std::find_end(payload.begin(), payload.end(), wolf.begin(), wolf.end());
    ASSERT_NE(at, payload.end());
    const std::string fire = "Feuerteufel\n";
    payload.erase(at, at + static_cast<std::ptrdiff_t>(wolf.size()));
    payload.insert(at, fire.begin(), fire.end());
    ASSERT_TRUE(loadPayload(payload, "insel.map")) << gameFileState.loadError;
    // With the Feuerteufel as the last unit, fire rules come out switched on.
    EXPECT_EQ(seatState.optionFlags[kOptUseFireRules], 1);
}

TEST_F(MapTest, MissingDesignShowsItsNameAndFailsTheLoad) {
    std::vector<std::string> shown;
    auto previous = setMessageBoxHandler([&](const std::string& caption, const std::string& text) {
        shown.push_back(caption + "|" + text);
    });
    MapShape shape;
    shape.units = {unitAt(1, 1, 0)};
    std::vector<uint8_t> payload = mapPayload(shape);
    const std::string wolf = "Wolf\n";
    // The first "Wolf\n" is the only unit's design name. Changing its first letter asks for the
    // design "Xolf", which the database lacks.
    auto at = std::search(payload.begin(), payload.end(), wolf.begin(), wolf.end());
    *at = 'X';
    EXPECT_FALSE(loadPayload(payload, "insel.map"));
    setMessageBoxHandler(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"ERROR !!!|Einheit fehlt: 'Xolf'"}));
}

// Every value a file gives that indexes a table or places something on the map.
struct DamagedCase {
    const char* name;
    MapShape shape;
};

// Each case is the default map with a single change, so the load can fail only on that change.
std::vector<DamagedCase> damagedCases() {
    std::vector<DamagedCase> cases;
    auto add = [&](const char* name, auto change) {
        MapShape shape;
        change(shape);
        cases.push_back({name, shape});
    };
    add("width 0", [](MapShape& s) { s.width = 0; });
    add("width 301", [](MapShape& s) { s.width = 301; });
    add("height 301", [](MapShape& s) { s.height = 301; });
    add("texture index past the names", [](MapShape& s) { s.lastHexTexture = 1; });
    // Columns run 0 to 7 and rows 0 to 5 on the default map, and owners run 0 to 3.
    add("unit column off the map", [](MapShape& s) { s.units = {unitAt(8, 1, 0)}; });
    add("unit row off the map", [](MapShape& s) { s.units = {unitAt(1, 6, 0)}; });
    add("owner 4", [](MapShape& s) { s.units = {unitAt(1, 1, 4)}; });
    add("armour location 11", [](MapShape& s) { s.units = {unitAt(1, 1, 0, {unitTagArmour, 11, 3})}; });
    add("structure location 8", [](MapShape& s) { s.units = {unitAt(1, 1, 0, {unitTagStructure, 8, 3})}; });
    add("start zone the owner lacks", [](MapShape& s) { s.units = {unitAt(1, 1, 0, {unitTagStartZone, 1})}; });
    add("500 piloting rolls", [](MapShape& s) {
        Bytes rolls;
        rolls.u8(unitTagPilotingRolls).u16(500);
        for (int i = 0; i < 500; ++i) rolls.u16(1).u16(2);
        s.units = {unitAt(1, 1, 0, rolls.data)};
    });
    add("unit entry cut short", [](MapShape& s) {
        // The entry stops inside its position tag, and afterUnits is emptied, so the payload ends
        // there.
        s.units = {{unitTagPosition, 1, 0}};
        s.afterUnits.clear();
    });
    add("building off the map", [](MapShape& s) {
        Bytes b;
        b.u16(1).line("Haus").u8(buildingTagPosition).u16(9).u16(1).u8(buildingTagModel).line("haus").u8(255);
        b.u32(0).u8(0);
        s.afterUnits = b.data;
    });
    // A building count of 0, a scenery count of 0xFFFFFFFF and a weather byte: far more scenery
    // than bytes left.
    add("scenery count past the file", [](MapShape& s) { s.afterUnits = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}; });
    add("player order 4", [](MapShape& s) { s.tags = {stateTagPlayerOrder, 0, 1, 4, 2}; });
    add("acting player 7", [](MapShape& s) { s.tags = {stateTagActingPlayer, 7}; });
    add("wind 6", [](MapShape& s) { s.tags = {stateTagWind, 6}; });
    add("201 ambient sounds", [](MapShape& s) { s.tags = {stateTagAmbientSounds, 201}; });
    add("ambient sound off the map", [](MapShape& s) {
        Bytes b;
        b.u8(stateTagAmbientSounds).u8(1).u16(50).u16(1).line("wind").u16(1).u16(2);
        s.tags = b.data;
    });
    add("scripted events past the file", [](MapShape& s) { s.tags = {stateTagSequence, 0x10, 0}; });
    add("removed units past the file", [](MapShape& s) { s.tags = {stateTagRemovedUnits, 2, 0}; });
    add("mine off the map", [](MapShape& s) {
        Bytes b;
        b.u8(stateTagMines).u16(1).u16(1).u16(6).u8(0).u8(0).u8(0).u8(5).u8(0).line("minen").u8(1);
        s.tags = b.data;
    });
    add("mine owner 5", [](MapShape& s) {
        Bytes b;
        b.u8(stateTagMines).u16(1).u16(1).u16(1).u8(0).u8(0).u8(5).u8(5).u8(0).line("minen").u8(1);
        s.tags = b.data;
    });
    add("burning hex off the map", [](MapShape& s) { s.tags = {stateTagFires, 1, 0, 2, 0, 9, 0, 3, 0}; });
    // The seeds tag needs two u32 values, that is 8 bytes, but only 5 follow. The Zuffi tag gets
    // 2.
    add("tag cut short at the end", [](MapShape& s) { s.tags = {stateTagSeeds, 1, 2, 3, 4, 5}; });
    add("seed cut short", [](MapShape& s) { s.tags = {stateTagZuffi, 1, 2}; });
    return cases;
}

TEST_F(MapTest, DamagedMapsFailWithAReason) {
    // Message boxes are silenced for the loop, and the previous handler is put back afterwards.
    auto previous = setMessageBoxHandler([](const std::string&, const std::string&) {});
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so a reason left by an earlier case cannot pass.
        gameFileState.loadError[0] = '\0';
        EXPECT_FALSE(loadPayload(mapPayload(c.shape), "insel.map"));
        EXPECT_NE(gameFileState.loadError[0], '\0');
        // A refused size must not be left in mapState as the map's width.
        EXPECT_LE(mapState.mapWidth, kMaxMapSize);
    }
    setMessageBoxHandler(previous);
}

// A saved game that a game could have written loads; one holding a mode no
// game has, or a name longer than its field, is refused for that reason.
TEST_F(MapTest, SavedGamesAreRefusedForTheirRealFault) {
    // Four name lines and four password lines. Each case ends the section with a flag byte of 0.
    const std::string seats = "Anna\nBen\n\n\n\n\n\n\n";
    struct Case {
        const char* name;
        std::string seats;
        std::vector<uint8_t> tags;
        const char* reason;   // nullptr: the file loads
    };
    // Modes 19 and 80 load, while 15, 81 and 255 are refused. The long-name case drops "Anna\n"
    // via substr(5), so the section still has eight lines.
    const Case cases[] = {
        {"deployment", seats + '\0', {stateTagGameMode, 19}, nullptr},
        {"end of turn", seats + '\0', {stateTagGameMode, 80}, nullptr},
        {"mode 255", seats + '\0', {stateTagGameMode, 255}, "game mode 255, which no game has"},
        {"mode 15", seats + '\0', {stateTagGameMode, 15}, "game mode 15, which no game has"},
        {"mode 81", seats + '\0', {stateTagGameMode, 81}, "game mode 81, which no game has"},
        {"name of 5000 characters", std::string(5000, 'N') + "\n" + seats.substr(5) + '\0', {},
         "player name of 5000 characters, at most 199 fit"},
        {"password of 200 characters", "Anna\n\n\n\n" + std::string(200, 'p') + "\n\n\n\n" + '\0', {},
         "password of 200 characters, at most 199 fit"},
    };
    auto previous = setMessageBoxHandler([](const std::string&, const std::string&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapShape shape;
        shape.seats = c.seats;
        shape.units = {unitAt(1, 1, 0)};
        shape.tags = c.tags;
        gameFileState.loadError[0] = '\0';
        EXPECT_EQ(loadPayload(mapPayload(shape), "insel.sav"), c.reason == nullptr);
        EXPECT_STREQ(gameFileState.loadError, c.reason ? c.reason : "");
    }
    setMessageBoxHandler(previous);
}

TEST_F(SavedGameTest, EveryCutOfASavedGameLoadsOrFailsCleanly) {
    buildGame();
    ASSERT_TRUE(saveGame(path("a.sav").c_str()));
    const std::vector<uint8_t> payload = payloadOf(path("a.sav"));
    int32_t failures = 0;
    // The cut moves in steps of 61 until it is within 200 bytes of the end, then byte by byte. For
    // a 1000-byte payload: 0, 61, …, 793, 854, then 855 to 999.
    for (std::size_t cut = 0; cut < payload.size(); cut += (cut + 200 < payload.size() ? 61 : 1)) {
        const std::vector<uint8_t> part(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
        if (!loadPayload(part, "a.sav")) {
            ++failures;
            // Each failed load must leave a reason.
            EXPECT_NE(gameFileState.loadError[0], '\0') << cut;
        }
    }
    EXPECT_GT(failures, 0);
    // The last tag of this game is the burning hex; losing its last byte fails the load.
    const std::vector<uint8_t> lastByteGone(payload.begin(), payload.end() - 1);
    EXPECT_FALSE(loadPayload(lastByteGone, "a.sav"));
}

}  // namespace

namespace {

std::vector<uint8_t> writtenBy(const std::function<bool(int32_t)>& write) {
    // Uses a fresh buffer per writer, so the returned bytes are exactly what that writer put out
    // from the start position.
    const int32_t handle = createPackedBuffer(100000, 0, 1, 35, 0);
    const uint32_t start = packBufferPos(handle);
    EXPECT_TRUE(write(handle));
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    std::vector<uint8_t> bytes(buffer.data + start, buffer.data + buffer.position);
    releasePackedBuffer(handle);
    return bytes;
}

TEST_F(MapTest, UnitEntryIsWrittenInTagOrder) {
    UnitRecord unit = design("Wolf", kUnitMech);
    std::strcpy(unit.typeName, "M\x01nch");   // a font code turns back into its Latin-1 letter
    std::strcpy(unit.pilotName, "Ede");
    unit.unitId = 0x0102;
    unit.x = 3;
    unit.y = 4;
    unit.level = 7;
    unit.pilotingSkill = 4;
    unit.gunnerySkill = 3;
    unit.owner = 2;
    unit.facing = 5;
    unit.torsoFacing = 1;
    unit.done = 1;
    unit.statusMarks[kMarkRamming] = 1;
    unit.ramSpare = 0x1234;
    unit.heat = 9;
    unit.hexesMoved = 0;
    unit.moveMode = kMoveWalk;
    unit.armour[kLocHead] = 1;
    unit.structure[kLocLeftLeg] = 2;
    unit.startZone = 1;
    unit.target[0] = kTargetNone;
    unit.target[1] = 7;
    unit.unitSeed = 0xABCD;
    std::strcpy(unit.modelName, "wolf");
    ArrivalCondition* order = condition(1, 9, 0, kGoalLinkAnd);
    setUnitArrivals(unit, order);
    addPilotingCheck(&unit, 3, 300);
    phaseState.GameMode = kModeDeployment;

    Bytes expected;
    char latin[8] = "M\x01nch";
    fromFontCodes(latin);
    // The type name goes out in Latin-1, so the expected line is converted the same way with
    // fromFontCodes.
    expected.line(latin).u16(0x0102).u8(0).line("Ede").u8(1).u16(3).u16(4).u8(7).u8(2).u8(14).u8(13).u8(3).u8(2);
    // ramSpare 0x1234 goes out after tag 33 as the single byte 0x34.
    expected.u8(4).u8(5).u8(1).u8(5).u8(33).u8(0x34).u8(13).u8(9);
    expected.u8(16).u8(4).u8(17).u8(2).u8(18).u8(10).u8(32).u8(0).u8(1).u8(15);
    for (int i = 0; i < 96; ++i) expected.u32(0).u32(0);
    expected.u8(7).u8(kLocHead).u8(1).u8(8).u8(kLocLeftLeg).u8(2).u8(28).u8(1);
    // Tag 38: one order of kind 1 with parameter 9, linked by AND. Tag 39: one pending roll (3,
    // 300).
    expected.u8(38).u8(1).u8(1).u16(9).u8(kGoalLinkAnd).u8(39).u16(1).u16(3).u16(300);
    expected.u8(9).line("wolf").u8(19).u16(999).u16(1007);
    for (int i = 0; i < 4; ++i) expected.u16(0);
    for (int i = 0; i < 6; ++i) expected.u8(0);
    expected.u8(20);
    for (int i = 0; i < 840; ++i) expected.u32(0);
    // Tag 35 carries unitSeed 0xABCD as a u16, and the 255 ends the entry.
    expected.u8(35).u16(0xABCD).u8(255);
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeUnitEntry(h, unit); }), expected.data);

    // Outside deployment, and for a unit without a zone, there is no tag 28.
    phaseState.GameMode = kModeMovement;
    const std::vector<uint8_t> moving = writtenBy([&](int32_t h) { return writeUnitEntry(h, unit); });
    // Without tag 28 and its zone byte, the entry is 2 bytes shorter.
    EXPECT_EQ(moving.size(), expected.data.size() - 2);
    // The record lives on the stack, so only the lists it points to are freed.
    freeUnitOrders(&unit);
    freePendingPilotingRolls(&unit);
}

TEST_F(MapTest, BuildingGoalsAndMinesAreWrittenByteForByte) {
    BuildingRecord building{};
    building.column = 300;
    building.row = 2;
    std::strcpy(building.name, "Turm");
    building.height = 4;
    building.cf = 70;
    building.startCf = 65;
    building.rotation = 179.9f;
    building.spareValue = 6;
    std::memset(building.playerBytes, 1, 4);
    building.playerBytes[0] = building.playerBytes[3] = 0;
    std::strcpy(building.modelName, "turm");
    Bytes b;
    // Column 300 fits in a u16. Rotation 179.9 is written as 179.
    b.line("Turm").u8(0).u16(300).u16(2).u8(1).u8(4).u8(2).u16(70).u8(3).u16(179).u8(4).u8(6).u8(5).line("turm");
    // Tag 7 is written once for each player byte of 0, here players 0 and 3, and 255 ends the
    // entry.
    b.u8(6).u16(65).u8(7).u8(0).u8(7).u8(3).u8(255);
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeBuildingEntry(h, building); }), b.data);

    GoalRecord goals[2] = {};
    goals[0].kind = 4;
    for (int i = 0; i < 6; ++i) goals[0].parameters[i] = 10 + i;
    goals[0].link = kGoalLinkOr;
    goals[1].kind = kGoalNegative | 3;
    goals[1].parameters[0] = 2;
    goals[1].parameters[1] = 500;
    Bytes g;
    // The six parameters go out as u16, u16, u16, u16, u8, u16. The negated goal's kind byte is
    // kGoalNegative | 3, which is 131. Every list ends with 255, so an empty list is that byte
    // alone.
    g.u8(4).u16(10).u16(11).u16(12).u16(13).u8(14).u16(15).u8(0).u8(131).u8(2).u16(500).u8(255);
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeGoalList(h, goals, 2); }), g.data);
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeGoalList(h, goals, 0); }), (std::vector<uint8_t>{255}));

    MinefieldRecord mine{};
    mine.column = 5;
    mine.row = 6;
    mine.kind = kMineCommand;
    mine.setting = 0;
    mine.owner = 3;
    mine.density = 20;
    mine.detonation = 1;
    mine.known[0] = mine.known[3] = 1;
    std::strcpy(mine.modelName, "minen");
    Bytes m;
    // The last byte holds one bit per player that knows the mine: players 0 and 3 give 1 + 8 = 9.
    m.u16(5).u16(6).u8(1).u8(0).u8(3).u8(20).u8(1).line("minen").u8(9);
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeMinefieldEntry(h, mine); }), m.data);

    SceneryObject tree{};
    tree.x = 1.5f;
    tree.y = 0.002f;
    tree.rotation = 90.0f;
    tree.flags = kSceneryTree;
    std::strcpy(tree.modelName, "baum");
    Bytes s;
    // Coordinates and rotation are written times 500: 1.5 gives 750, 0.002 gives 1, and 90 gives
    // 45000. They are followed by the flags byte and the model name line.
    s.u32(750).u32(1).u32(0).u32(45000).u8(8).line("baum");
    EXPECT_EQ(writtenBy([&](int32_t h) { return writeSceneryEntry(h, tree); }), s.data);
}

}  // namespace
