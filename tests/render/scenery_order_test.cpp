// The scenery's draw lists: which list an object goes to with and without
// sorting, the edge bucket for objects off the map, the unit-seen byte, and
// the far-to-near order.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/render.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

class SceneryOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = 6;
        mapState.mapHeight = 6;
        sceneryState.sceneryObjects = nullptr;
    }
    void TearDown() override {
        sceneryState = SceneryState{};
        mapState.mapWidth = mapState.mapHeight = 0;
    }

    SceneryObject& add(float x, float y, int32_t flags, uint8_t unitSeen = 0) {
        objects.push_back(std::make_unique<SceneryObject>());
        SceneryObject& object = *objects.back();
        object.x = x;
        object.y = y;
        object.flags = flags;
        object.unitSeen = unitSeen;
        object.next = sceneryState.sceneryObjects;
        sceneryState.sceneryObjects = &object;
        return object;
    }

    static std::vector<const SceneryObject*> listed(const SceneryObject* head) {
        std::vector<const SceneryObject*> result;
        for (; head; head = head->nextInBucket) result.push_back(head);
        return result;
    }

    std::vector<std::unique_ptr<SceneryObject>> objects;
};

TEST_F(SceneryOrderTest, EachObjectGoesToOneList) {
    SceneryObject& both = add(1.0f, 1.0f, kSceneryAlwaysDrawn | kScenerySorted);
    SceneryObject& seen = add(2.0f, 2.0f, 0, 1);
    SceneryObject& off = add(-7.0f, 40.0f, 0);
    rebuildSceneryBuckets(1);
    // Each list is built by pushing at its head, walking the objects in order.
    EXPECT_EQ(listed(sceneryState.sceneryByDistance), (std::vector<const SceneryObject*>{&both, &seen}));
    EXPECT_EQ(seen.unitSeen, 1);   // kept although no unit stands there
    // Off the map: the bucket of the nearest edge hex.
    EXPECT_EQ(listed(sceneryState.sceneryByHex[0][5]), (std::vector<const SceneryObject*>{&off}));
    rebuildSceneryBuckets(0);
    EXPECT_EQ(sceneryState.sceneryByDistance, nullptr);
    EXPECT_EQ(listed(sceneryState.alwaysDrawnScenery), (std::vector<const SceneryObject*>{&both}));
    int32_t column = 0, row = 0;
    worldToHex(2.0f, 2.0f, column, row);
    EXPECT_EQ(listed(sceneryState.sceneryByHex[column][row]), (std::vector<const SceneryObject*>{&seen}));
    EXPECT_EQ(seen.unitSeen, 0);   // put in a hex bucket, the byte is worked out anew
}

TEST_F(SceneryOrderTest, TheSortedListRunsFarToNear) {
    phaseState.viewPlr = 0;
    interfaceState.cameraEye[0][0] = 0.0f;
    interfaceState.cameraEye[0][1] = 0.0f;
    SceneryObject& five = add(5.0f, 0.0f, kScenerySorted);
    SceneryObject& three = add(0.0f, 3.0f, kScenerySorted);
    SceneryObject& seven = add(3.0f, 4.0f, kScenerySorted);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
    EXPECT_EQ(listed(sceneryState.sceneryByDistance), (std::vector<const SceneryObject*>{&seven, &five, &three}));
    EXPECT_FLOAT_EQ(seven.distance, 7.0f);
    // The camera moves: the order follows.
    interfaceState.cameraEye[0][0] = 5.0f;
    interfaceState.cameraEye[0][1] = 3.0f;
    sortSceneryByDistance();
    EXPECT_EQ(listed(sceneryState.sceneryByDistance), (std::vector<const SceneryObject*>{&three, &five, &seven}));
}

}  // namespace
