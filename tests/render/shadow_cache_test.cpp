// The shadow baker's bookkeeping: which baked arrangement a hex can reuse,
// the eight positions a shadow can fall on, and which hexes a baked texture
// actually reaches.

#include <gtest/gtest.h>

#include <vector>

#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/rules_state.h"

namespace {

// Two parts whose addresses hold for the whole run, so shadow items name their models by pointer
// and compare equal only when they use the same index.
ObjectPart* model(int i) {
    static ObjectPart parts[2];
    return &parts[i];
}

class ShadowCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = mapState.mapHeight = 10;
        freeShadowCache();
    }
    // One test points the bucket of hex 3, 4 at a tree on its own stack, so that pointer is
    // cleared here, along with the borrowed shadow slot and the map size.
    void TearDown() override {
        freeShadowCache();
        textureTable.windowTextures[kHighestShadowSlot] = WindowTextur{};
        sceneryState.sceneryByHex[3][4] = nullptr;
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    // Writes an entry straight into the next free cache slot without baking anything and returns
    // its index. The first call after SetUp's freeShadowCache returns 0.
    static int32_t addEntry(std::vector<ShadowItem> items, int32_t slot = -1) {
        HexShadowState& state = hexShadowState;
        ShadowCacheEntry& entry = state.shadowCache[state.shadowCacheCount];
        entry.items = std::move(items);
        entry.textureSlot = slot;
        return state.shadowCacheCount++;
    }
};

TEST_F(ShadowCacheTest, EqualArrangementsShareOneEntry) {
    const ShadowItem tree{model(0), 0.1f, 0.2f, 0.0f, 30.0f};
    ASSERT_EQ(addEntry({tree}), 0);
    ASSERT_EQ(addEntry({tree, {model(1), 0.5f, 0.5f, 0.0f, 0.0f}}), 1);
    // A match needs the same models, in any order, at nearly the same place and turn. A turn of
    // 0.05 is within that, but a turn of 1 or a shift of 0.2 is not. Two copies of the tree miss
    // the one-tree entry, and an empty list finds nothing.
    const struct {
        const char* what;
        std::vector<ShadowItem> items;
        int32_t entry;
    } cases[] = {
        {"the same", {tree}, 0},
        {"turned by 0.05", {{model(0), 0.1f, 0.2f, 0.0f, 30.05f}}, 0},
        {"turned by 1", {{model(0), 0.1f, 0.2f, 0.0f, 31.0f}}, -1},
        {"moved by 0.2", {{model(0), 0.3f, 0.2f, 0.0f, 30.0f}}, -1},
        {"another model", {{model(1), 0.1f, 0.2f, 0.0f, 30.0f}}, -1},
        {"both objects, in either order", {{model(1), 0.5f, 0.5f, 0.0f, 0.0f}, tree}, 1},
        {"two trees on one baked tree", {tree, tree}, -1},
        {"nothing matches nothing", {}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(findHexShadowEntry(c.items), c.entry) << c.what;
}

TEST_F(ShadowCacheTest, ItemsAreTheHexsSceneryThenItsBuilding) {
    SceneryObject tree{};
    // Hex 3, 4 is centred at 3 * kColumnSpacing across and 4.5 down, as the house shows, so the
    // tree's offsets read back as 0.25 and -0.125, and 1 above the hex's ground height.
    tree.x = 3 * kColumnSpacing + 0.25f;
    tree.y = 4.5f - 0.125f;
    tree.z = groundHeight(3, 4) + 1.0f;
    tree.rotation = 45.0f;
    tree.model = model(0);
    sceneryState.sceneryByHex[3][4] = &tree;
    BuildingRecord house{};
    house.worldPos[0] = 3 * kColumnSpacing;
    house.worldPos[1] = 4.5f;
    house.worldPos[2] = groundHeight(3, 4);
    house.rotation = 90.0f;
    house.model = model(1);
    const std::vector<ShadowItem> items = shadowItemsOfHex(3, 4, &house);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].model, model(0));
    EXPECT_FLOAT_EQ(items[0].dx, 0.25f);
    EXPECT_FLOAT_EQ(items[0].dy, -0.125f);
    EXPECT_FLOAT_EQ(items[0].dz, 1.0f);
    EXPECT_EQ(items[1].model, model(1));
    EXPECT_FLOAT_EQ(items[1].rotation, 90.0f);
}

TEST_F(ShadowCacheTest, PositionsLieAwayFromTheLight) {
    // Position 0 is the hex itself. The other positions depend on column parity, so the same
    // position from column 4 and from column 5 of row 4 reaches different hexes.
    const int32_t even[8][2] = {{4, 4}, {4, 3}, {3, 4}, {3, 3}, {3, 2}, {2, 3}, {2, 2}, {1, 2}};
    const int32_t odd[8][2] = {{5, 4}, {5, 3}, {4, 5}, {4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 3}};
    for (int32_t p = 0; p < 8; ++p) {
        int32_t x = 0, y = 0;
        shadowPositionHex(4, 4, p, x, y);
        EXPECT_EQ(x, even[p][0]) << p;
        EXPECT_EQ(y, even[p][1]) << p;
        shadowPositionHex(5, 4, p, x, y);
        EXPECT_EQ(x, odd[p][0]) << p;
        EXPECT_EQ(y, odd[p][1]) << p;
    }
    float dx = 0, dy = 0;
    // Position 7 lies three columns back from column 4, and its world offset is negative on both
    // axes.
    shadowPositionOffset(7, dx, dy);
    EXPECT_FLOAT_EQ(dx, -2.5980762f);
    EXPECT_FLOAT_EQ(dy, -1.5f);
}

TEST_F(ShadowCacheTest, AShadowRegistersWhereItsTextureShowsShadow) {
    WindowTextur& texture = textureTable.windowTextures[kHighestShadowSlot];
    texture.width = texture.height = texture.usedWidth = texture.usedHeight = 128;
    texture.pixels.assign(128 * 128 * 4, 255);
    const int32_t entry = addEntry({{model(0), 0, 0, 0, 0}}, kHighestShadowSlot);
    // All white: the shadow reaches no hex.
    registerHexShadow(5, 5, entry);
    EXPECT_EQ(registeredShadowCount(5, 5), 0);
    // Grey under the centre of the baked hex only.
    HexMesh mesh{};
    hexTexCoords(mesh, kHighestShadowSlot, 0);
    // The baked hex's first texture coordinate, scaled by the 128-pixel size, picks one texel.
    // Lowering its green byte to 180 makes it the only texel that is not white.
    const int32_t column = static_cast<int32_t>(128 * mesh.texU[0][0]);
    const int32_t row = static_cast<int32_t>(128 * mesh.texV[0][0]);
    texture.pixels[(std::size_t(row) * 128 + std::size_t(column)) * 4 + 1] = 180;
    registerHexShadow(5, 5, entry);
    EXPECT_EQ(registeredShadowCount(5, 5), 1);
    EXPECT_EQ(hexShadowState.registered[5 * kHexMeshGridRows + 5][0].entry, entry);
    EXPECT_EQ(registeredShadowCount(2, 3), 0);   // position 7, far off the grey
    // At the map's edge only the hexes on the map register.
    registerHexShadow(0, 0, entry);
    EXPECT_EQ(registeredShadowCount(0, 0), 1);
    // A hex keeps eight.
    for (int i = 0; i < 9; ++i) projectShadowOntoHex(7, 7, entry, 0);
    EXPECT_EQ(registeredShadowCount(7, 7), kShadowPairs);

    // Freeing clears every hex's registrations as well as the cache, and puts the next shadow slot
    // back one above kHighestShadowSlot.
    freeShadowCache();
    EXPECT_EQ(registeredShadowCount(7, 7), 0);
    EXPECT_EQ(hexShadowState.shadowCacheCount, 0);
    EXPECT_EQ(hexShadowState.nextShadowSlot, kHighestShadowSlot + 1);
}

TEST_F(ShadowCacheTest, ACombinedShadowIsReusedForTheSamePairs) {
    // The second field of a pair is its position. Hex 5, 5 holds pairs 0, 0 and 1, 2, and a cached
    // combination matches only the same pairs in any order. The three-pair entry that also holds
    // 4, 4 misses, the two-pair entry in swapped order is found, and moving one pair to position 3
    // loses it again.
    ShadowPair* pairs = hexShadowState.registered[5 * kHexMeshGridRows + 5];
    pairs[0] = {0, 0};
    pairs[1] = {1, 2};
    EXPECT_EQ(findNeighbourShadowEntry(5, 5), -1);
    addEntry({});
    ShadowCacheEntry& three = hexShadowState.shadowCache[addEntry({})];
    three.pairCount = 3;
    three.pairs[0] = {1, 2};
    three.pairs[1] = {0, 0};
    three.pairs[2] = {4, 4};
    EXPECT_EQ(findNeighbourShadowEntry(5, 5), -1);
    ShadowCacheEntry& two = hexShadowState.shadowCache[addEntry({})];
    two.pairCount = 2;
    two.pairs[0] = {1, 2};
    two.pairs[1] = {0, 0};
    EXPECT_EQ(findNeighbourShadowEntry(5, 5), 2);
    pairs[1].position = 3;
    EXPECT_EQ(findNeighbourShadowEntry(5, 5), -1);
}

}  // namespace
