// Map objects: scenery placed on its hex with shared models, removed by
// tree, by name or directly, and buildings and minefields removed with
// their models.

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// These record what the fake render callbacks receive. loads gets one formatted line per
// loadObject call and freed gets each pointer passed to freeObject. calls gets the relight and
// rebuild calls in order, and messages gets each message box as caption:text.
std::vector<std::string> loads;
std::vector<ObjectPart*> freed;
std::vector<std::string> calls;
std::vector<std::string> messages;

// Stand-ins for loaded 3D objects: distinct addresses the rules only compare.
alignas(8) char objectStore[64][8];
// Index of the next unused slot in objectStore; SetUp resets it, so a test may make at most 64
// objects.
int32_t objectsMade = 0;

// Each call hands out the next 8-byte slot, so every object has its own address.
ObjectPart* makeObject() { return reinterpret_cast<ObjectPart*>(objectStore[objectsMade++]); }

int timesFreed(const ObjectPart* object) {
    // Counting lets a test tell a model freed once from one freed twice or not at all.
    return static_cast<int>(std::count(freed.begin(), freed.end(), object));
}

class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 10 by 8 map, so positions off it fall into column 9, row 7 at the far edge in the test
        // below.
        mapState.mapWidth = 10;
        mapState.mapHeight = 8;
        loads.clear();
        freed.clear();
        calls.clear();
        messages.clear();
        objectsMade = 0;
        phaseState = PhaseState{};
        renderCalls = {};
        renderCalls.loadObject = [](const char* name, char* errorText, int32_t errorTextSize, int32_t colour,
                                    int32_t objectKind, int32_t textureKind, int32_t durations[7], float from,
                                    float to) -> ObjectPart* {
            char text[120];
            // One line per load gives name, colour, object kind, texture kind and the from/to
            // range to one decimal, e.g. "baum,0,2,1,0.0,0.0".
            std::snprintf(text, sizeof text, "%s,%d,%d,%d,%.1f,%.1f", name, colour, objectKind, textureKind, from, to);
            loads.push_back(text);
            // "fehlt" fails and fills errorText, which the rules then show in a message box.
            if (std::strcmp(name, "fehlt") == 0) {
                std::snprintf(errorText, static_cast<size_t>(errorTextSize), "can't find object %s in database", name);
                return nullptr;
            }
            // The archive finds names without regard to case.
            if (strcasecmp(name, "windrad") == 0) durations[0] = 1500;
            return makeObject();
        };
        renderCalls.freeObject = [](ObjectPart* part) { freed.push_back(part); };
        renderCalls.relightModel = [](ObjectPart*, float angle, uint8_t newLists) {
            // The angle is cut to an int, so rotation 30 with new lists set is recorded as
            // "relight(30,1)".
            calls.push_back("relight(" + std::to_string(static_cast<int>(angle)) + "," + std::to_string(newLists) +
                            ")");
        };
        renderCalls.rebuildSceneryBuckets = [](uint8_t sorted) {
            calls.push_back("rebuild(" + std::to_string(sorted) + ")");
        };
        // The handler in place before the test is kept so TearDown can put it back.
        previousHandler = setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            messages.push_back(caption + ":" + text);
        });
    }

    void TearDown() override {
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
        while (minefieldState.minefields) removeMine(minefieldState.minefields);
        // Unit records added by a test go back through freeUnitRecord, leaving every list empty
        // for the next test.
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        renderCalls = {};
        setMessageBoxHandler(previousHandler);
    }

    static SceneryObject* addAt(int32_t x, int32_t y, int32_t flags, const char* name) {
        const HexWorldPos at = hexCenterWorld(x, y, 6);
        // addScenery pushes onto the front of sceneryObjects, so the head is the object just
        // added, with rotation 30.
        addScenery(at.x, at.y, at.z, 30.0f, flags, name);
        return sceneryState.sceneryObjects;
    }

    // What the renderer's rebuild does to an object standing among seen
    // units: it leaves its hex bucket for the distance-sorted list.
    static void moveToSortedList(SceneryObject* object, int32_t x, int32_t y) {
        // Walking the link pointers unlinks a first and a later element alike; the object must be
        // in the bucket or the walk runs off its end.
        SceneryObject** link = &sceneryState.sceneryByHex[x][y];
        while (*link != object) link = &(*link)->nextInBucket;
        *link = object->nextInBucket;
        // The object goes on the front of sceneryByDistance, where removal must now find it.
        object->nextInBucket = sceneryState.sceneryByDistance;
        sceneryState.sceneryByDistance = object;
    }

    static size_t bucketLength(int32_t x, int32_t y) {
        size_t n = 0;
        for (SceneryObject* o = sceneryState.sceneryByHex[x][y]; o; o = o->nextInBucket) ++n;
        return n;
    }

    MessageBoxHandler previousHandler;
};

TEST_F(MapObjectsTest, TreesOfOneModelShareItUntilTheLastIsRemoved) {
    SceneryObject* first = addAt(2, 2, kScenerySharedModel | kSceneryTree, "baum");
    SceneryObject* second = addAt(3, 2, kScenerySharedModel | kSceneryTree, "Baum");
    ASSERT_EQ(loads.size(), 1u);
    // "Baum" reuses the model loaded for "baum", so there is one load, yet the second object keeps
    // its own spelling.
    EXPECT_EQ(loads[0], "baum,0,2,1,0.0,0.0");
    ASSERT_NE(first->model, nullptr);
    EXPECT_EQ(second->model, first->model);
    EXPECT_STREQ(second->modelName, "Baum");
    EXPECT_TRUE(isSceneryModelShared(first));

    ObjectPart* model = first->model;
    removeScenery(first);
    // Removing one of two sharers frees nothing. The survivor is then unshared, and removing it
    // frees the model exactly once.
    EXPECT_TRUE(freed.empty());
    EXPECT_FALSE(isSceneryModelShared(second));
    removeScenery(second);
    EXPECT_EQ(timesFreed(model), 1);
    EXPECT_EQ(sceneryState.sceneryObjects, nullptr);
}

TEST_F(MapObjectsTest, ObjectsWithoutTheSharingFlagLoadTheirOwnModels) {
    // Without kScenerySharedModel even the same name on the same hex loads twice, and each removal
    // frees only its own model.
    SceneryObject* first = addAt(2, 2, kSceneryTree, "baum");
    SceneryObject* second = addAt(2, 2, kSceneryTree, "baum");
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_NE(first->model, second->model);
    ObjectPart* firstModel = first->model;
    removeScenery(first);
    EXPECT_EQ(timesFreed(firstModel), 1);
    EXPECT_EQ(freed.size(), 1u);
}

TEST_F(MapObjectsTest, TheAnimationPeriodComesFromTheModelOrDefaults) {
    struct Case {
        const char* name;
        int32_t flags;
        int32_t period;
    };
    const Case cases[] = {
        {"baum", 0, 4000}, {"windrad", 0, 1500}, {"windrad", kScenerySharedModel, 1500}, {"WINDRAD", 0, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addAt(1, 1, c.flags, c.name)->animationPeriod, c.period);
    }
    int32_t period = 0;
    // The model found matches the head of the list, the last WINDRAD added. An unknown name
    // returns null.
    EXPECT_EQ(findSceneryModel("Windrad", period), sceneryState.sceneryObjects->model);
    EXPECT_EQ(period, 1500);
    EXPECT_EQ(findSceneryModel("schutt", period), nullptr);
}

TEST_F(MapObjectsTest, AModelThatCannotBeLoadedIsReportedOnceAndLeavesNoModel) {
    SceneryObject* object = addAt(4, 4, kScenerySharedModel, "fehlt");
    EXPECT_EQ(object->model, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR !!!:can't find object fehlt in database");
    EXPECT_EQ(sceneryState.sceneryByHex[4][4], object);
    // The first call is the rebuild with no relight before it, so an object without a model is not
    // relit.
    EXPECT_EQ(calls[0], "rebuild(1)");

    // A direct reload passes its 0.4 to 0.5 range to the loader and fails again. With no model,
    // removal then frees nothing.
    EXPECT_FALSE(loadSceneryModel(object, "fehlt", 0.4f, 0.5f));
    EXPECT_EQ(loads.back(), "fehlt,0,2,1,0.4,0.5");
    removeScenery(object);
    EXPECT_TRUE(freed.empty());
}

TEST_F(MapObjectsTest, WithoutAnObjectLoaderObjectsStandWithoutModelsSilently) {
    renderCalls.loadObject = nullptr;
    SceneryObject* object = addAt(4, 4, 0, "baum");
    EXPECT_EQ(object->model, nullptr);
    // A missing loader is not reported, and the period stays 0 rather than the default 4000.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(object->animationPeriod, 0);
}

TEST_F(MapObjectsTest, AnObjectGoesToItsHexBucketOrTheAlwaysDrawnOne) {
    SceneryObject* always = addAt(5, 5, kSceneryAlwaysDrawn, "wolke");
    EXPECT_EQ(sceneryState.alwaysDrawnScenery, always);
    EXPECT_EQ(sceneryState.sceneryByHex[5][5], nullptr);

    SceneryObject* onHex = addAt(5, 5, 0, "stein");
    EXPECT_EQ(sceneryState.sceneryByHex[5][5], onHex);
    EXPECT_EQ(sceneryState.sceneryObjects, onHex);
    EXPECT_EQ(onHex->next, always);
    EXPECT_FLOAT_EQ(onHex->rotation, 30.0f);
    // Each addScenery relights the model at its rotation and then rebuilds the buckets, once per
    // object.
    EXPECT_EQ(calls, (std::vector<std::string>{"relight(30,1)", "rebuild(1)", "relight(30,1)", "rebuild(1)"}));

    // Positions off the map land in the bucket of the nearest edge hex.
    addScenery(-3.0f, -3.0f, 0.0f, 0.0f, 0, "stein");
    EXPECT_EQ(sceneryState.sceneryByHex[0][0], sceneryState.sceneryObjects);
    addScenery(100.0f, 50.0f, 0.0f, 0.0f, 0, "stein");
    EXPECT_EQ(sceneryState.sceneryByHex[9][7], sceneryState.sceneryObjects);
}

// unitSeen is 1 only when a unit in the list indexed by aktPlr stands on the object's hex; the
// same hex with another active player gives 0.
TEST_F(MapObjectsTest, AnObjectNotesWhetherAUnitOfTheActivePlayerStandsThere) {
    phaseState.aktPlr = 2;
    UnitRecord* unit = allocUnitRecord();
    unit->x = 6;
    unit->y = 3;
    pushFront(unitState.unitLists[2], unit);
    EXPECT_EQ(addAt(6, 3, 0, "stein")->unitSeen, 1);
    EXPECT_EQ(addAt(6, 4, 0, "stein")->unitSeen, 0);
    phaseState.aktPlr = 1;
    EXPECT_EQ(addAt(6, 3, 0, "stein")->unitSeen, 0);
}

// The oldest tree goes first: the one the renderer's rebuilt bucket puts
// first, while this fixture's bucket keeps the newest first.
TEST_F(MapObjectsTest, RemovingATreeTakesTheOldestTreeOfTheHex) {
    addAt(3, 3, kSceneryTree, "baum");
    SceneryObject* newTree = addAt(3, 3, kSceneryTree, "baum");
    SceneryObject* rock = addAt(3, 3, 0, "stein");
    SceneryObject* elsewhere = addAt(4, 3, kSceneryTree, "baum");

    // The bucket holds rock, newTree, old tree, newest first. The first removal takes the old tree
    // at the end, the second the new tree, and the third finds no tree and leaves the rock.
    removeSceneryAtHex(3, 3);
    EXPECT_EQ(bucketLength(3, 3), 2u);
    EXPECT_EQ(sceneryState.sceneryByHex[3][3], rock);
    EXPECT_EQ(rock->nextInBucket, newTree);

    removeSceneryAtHex(3, 3);
    EXPECT_EQ(sceneryState.sceneryByHex[3][3], rock);
    EXPECT_EQ(rock->nextInBucket, nullptr);
    removeSceneryAtHex(3, 3);
    EXPECT_EQ(sceneryState.sceneryByHex[3][3], rock);
    EXPECT_EQ(sceneryState.sceneryByHex[4][3], elsewhere);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 2u);
}

TEST_F(MapObjectsTest, ATreeAmongSeenUnitsIsFoundInTheSortedList) {
    addAt(2, 5, kSceneryTree, "baum");
    SceneryObject* sorted = addAt(3, 3, kSceneryTree, "baum");
    moveToSortedList(sorted, 3, 3);
    // No tree stands on (2, 2), so nothing changes. Removing at (3, 3) must look in
    // sceneryByDistance, because the tree has left its bucket.
    removeSceneryAtHex(2, 2);
    EXPECT_EQ(sceneryState.sceneryByDistance, sorted);
    removeSceneryAtHex(3, 3);
    EXPECT_EQ(sceneryState.sceneryByDistance, nullptr);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 1u);
}

TEST_F(MapObjectsTest, ObjectsAreRemovedByNameWithoutRegardToCase) {
    addAt(3, 3, kScenerySharedModel, "Arm");
    SceneryObject* tree = addAt(3, 3, kSceneryTree, "baum");
    SceneryObject* otherLimb = addAt(5, 1, kScenerySharedModel, "Arm");

    removeSceneryByName(4, 4, "arm");
    removeSceneryByName(3, 3, "bein");
    removeSceneryByName(-1, 3, "arm");
    // A wrong hex, a wrong name and a column off the map each remove nothing.
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 3u);

    removeSceneryByName(3, 3, "arm");
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 2u);
    EXPECT_EQ(sceneryState.sceneryByHex[3][3], tree);
    EXPECT_EQ(tree->nextInBucket, nullptr);

    moveToSortedList(otherLimb, 5, 1);
    // The name is matched in any case, even in the sorted list.
    removeSceneryByName(5, 1, "ARM");
    EXPECT_EQ(sceneryState.sceneryByDistance, nullptr);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 1u);
}

// The draw lists never keep a removed object, even when the renderer does
// not rebuild them.
TEST_F(MapObjectsTest, RemovedObjectsLeaveEveryDrawList) {
    // With no rebuild callback, removal itself must unlink each object from the always-drawn,
    // sorted and hex lists.
    renderCalls.rebuildSceneryBuckets = nullptr;
    SceneryObject* always = addAt(1, 1, kSceneryAlwaysDrawn, "wolke");
    SceneryObject* bucketed = addAt(1, 1, 0, "stein");
    SceneryObject* sorted = addAt(2, 1, 0, "stein");
    moveToSortedList(sorted, 2, 1);
    removeScenery(always);
    removeScenery(sorted);
    removeScenery(bucketed);
    EXPECT_EQ(sceneryState.alwaysDrawnScenery, nullptr);
    EXPECT_EQ(sceneryState.sceneryByDistance, nullptr);
    EXPECT_EQ(sceneryState.sceneryByHex[1][1], nullptr);
    EXPECT_EQ(sceneryState.sceneryObjects, nullptr);
}

TEST_F(MapObjectsTest, BuildingsFreeASharedModelWithTheLastOfThem) {
    ObjectPart* shared = makeObject();
    ObjectPart* own = makeObject();
    auto build = [](ObjectPart* model) {
        auto* building = new BuildingRecord{};
        building->model = model;
        pushFront(buildingState.buildings, building);
        return building;
    };
    BuildingRecord* a = build(shared);
    BuildingRecord* b = build(own);
    BuildingRecord* c = build(shared);
    EXPECT_TRUE(isBuildingModelShared(a));
    EXPECT_FALSE(isBuildingModelShared(b));

    // c leaves a still holding the shared model, so nothing is freed. b frees its own model, and
    // a, the last user, frees the shared one, each exactly once.
    removeBuilding(c);
    EXPECT_TRUE(freed.empty());
    removeBuilding(b);
    EXPECT_EQ(timesFreed(own), 1);
    removeBuilding(a);
    EXPECT_EQ(timesFreed(shared), 1);
    EXPECT_EQ(buildingState.buildings, nullptr);
}

TEST_F(MapObjectsTest, AMinefieldGoesWithItsOwnModel) {
    MinefieldRecord* fields[3];
    for (MinefieldRecord*& field : fields) {
        field = new MinefieldRecord{};
        field->model = makeObject();
        pushFront(minefieldState.minefields, field);
    }
    ObjectPart* middleModel = fields[1]->model;
    // pushFront leaves the order fields[2], fields[1], fields[0]. Removing the middle frees its
    // model and links fields[2] to fields[0].
    removeMine(fields[1]);
    EXPECT_EQ(timesFreed(middleModel), 1);
    EXPECT_EQ(minefieldState.minefields, fields[2]);
    EXPECT_EQ(fields[2]->next, fields[0]);
    EXPECT_EQ(listLength(minefieldState.minefields), 2u);
}

TEST_F(MapObjectsTest, WorldPositionsRoundToTheirHex) {
    struct Case {
        float x, y;
        int32_t column, row;
    };
    const Case cases[] = {
        {0.8660254f, 0.5f, 1, 0}, {-0.9f, 0.0f, 0, 0}, {0.0f, 0.0f, 0, 0},
        {2 * kColumnSpacing, 3.0f, 2, 3}, {3 * kColumnSpacing, 3.5f, 3, 3}, {3 * kColumnSpacing, 3.9f, 3, 3},
        {3 * kColumnSpacing, 4.1f, 3, 4},
    };
    for (const Case& c : cases) {
        // Outputs start at -9, so a case the function leaves unwritten fails.
        int32_t column = -9, row = -9;
        worldToHex(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

}  // namespace
