// Which tree a burning or cleared hex loses, with the renderer's own draw
// lists: every machine of a game, whatever its player sees and wherever he
// looks, and a saved game loaded again, lose the same tree.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/render.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "tests/datafiles/game_file_fixture.h"

namespace {

using gamefile::GameFileTest;

constexpr int32_t kColumn = 4;
constexpr int32_t kRow = 3;

// Three trees of one hex, oldest first, told apart by their rotation; the
// oldest stands between the others as seen from the west and the east.
struct Tree {
    float dx, dy, rotation;
};
constexpr Tree kTrees[] = {{0.0f, -0.25f, 10.0f}, {0.3f, 0.0f, 20.0f}, {-0.3f, 0.0f, 30.0f}};

struct Remover {
    const char* name;
    std::function<void()> remove;
};

class SceneryRemoval : public GameFileTest {
protected:
    void SetUp() override {
        GameFileTest::SetUp();
        renderCalls.rebuildSceneryBuckets = rebuildSceneryBuckets;
    }
    void TearDown() override {
        visibilityState = VisibilityState{};
        GameFileTest::TearDown();
    }

    // An open map of light woods with the three trees and one on the next
    // hex, a mech of player 0 on the trees' hex and one of player 1 afar.
    void buildGame() {
        mapState.mapWidth = 10;
        mapState.mapHeight = 8;
        gamefile::fakeLoadTerrainTexture("gras");
        for (int32_t x = 0; x < 10; ++x)
            for (int32_t y = 0; y < 8; ++y) mapState.hexGrid[x][y] = HexCell{6, terrainLightWoods, 6, 0, 0, 0};
        for (PlayerSetup& setup : gameFileState.playerSetup) {
            setup.maxUnits = kUnlimited;
            setup.maxTonnage = kUnlimited;
            setup.maxBattleValue = kUnlimited;
        }
        seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
        phaseState.playerOrder[0] = 0;
        phaseState.playerOrder[1] = 1;
        phaseState.playerCount = 2;
        phaseState.GameMode = kModeWeaponFire;
        phaseState.turnNumber = 6;
        pushFront(unitState.unitLists[1], gamefile::makeUnit("Wolf", 2, 1, 8, 6));
        pushFront(unitState.unitLists[1], gamefile::makeUnit("Wolf", 1, 0, kColumn, kRow));
        ASSERT_TRUE(CloneTheUnits());
        const HexWorldPos centre = hexCenterWorld(kColumn, kRow, 6);
        for (const Tree& tree : kTrees)
            addScenery(centre.x + tree.dx, centre.y + tree.dy, centre.z, tree.rotation,
                       kScenerySharedModel | kSceneryTree, "baum");
        const HexWorldPos next = hexCenterWorld(kColumn, kRow + 1, 6);
        addScenery(next.x, next.y, next.z, 40.0f, kScenerySharedModel | kSceneryTree, "baum");
    }

    // One machine's view: what its player sees on the trees' hex and where
    // his camera stands, turned into the draw lists as a frame has them.
    static void look(int32_t viewer, bool seesTheUnit, float eyeX) {
        phaseState.viewPlr = viewer;
        visibilityState = VisibilityState{};
        visibilityState.seenHexMap[kColumn * kSeenMapRows + kRow] = 1;
        visibilityState.seenUnitMap[kColumn * kSeenMapRows + kRow] = seesTheUnit ? 1 : 0;
        updateSceneryVisibility();
        rebuildSceneryBuckets(1);
        interfaceState.cameraEye[viewer][0] = eyeX;
        interfaceState.cameraEye[viewer][1] = float(kRow);
        sortSceneryByDistance();
    }

    // The rotations of the trees still standing on the trees' hex.
    static std::vector<int32_t> standing() {
        std::vector<int32_t> rotations;
        for (const SceneryObject* object = sceneryState.sceneryObjects; object; object = object->next) {
            int32_t column = 0, row = 0;
            worldToHex(object->x, object->y, column, row);
            if (column == kColumn && row == kRow) rotations.push_back(int32_t(std::lround(object->rotation)));
        }
        return rotations;
    }
};

const std::vector<Remover> kRemovers = {
    {"burnt", [] { removeSceneryAtHex(kColumn, kRow); }},
    {"by name", [] { removeSceneryByName(kColumn, kRow, "baum"); }},
};

// The oldest tree goes, on every machine: the one a hex bucket puts first
// where no seen unit stands.
TEST_F(SceneryRemoval, EveryViewOfAGameLosesTheSameTree) {
    struct View {
        int32_t viewer;
        bool seesTheUnit;
        float eyeX;
    };
    const View views[] = {{0, true, -20.0f}, {0, true, 30.0f}, {1, false, -20.0f}, {1, false, 30.0f}};
    for (const Remover& remover : kRemovers) {
        for (const View& view : views) {
            SCOPED_TRACE(std::string(remover.name) + ", viewer " + std::to_string(view.viewer) + " at " +
                         std::to_string(int32_t(view.eyeX)));
            releaseGameFileState();
            buildGame();
            look(view.viewer, view.seesTheUnit, view.eyeX);
            remover.remove();
            EXPECT_EQ(standing(), (std::vector<int32_t>{30, 20}));
            remover.remove();
            EXPECT_EQ(standing(), (std::vector<int32_t>{30}));
        }
    }
}

// The game saved on one machine is loaded again where the other player looks
// on, from the other side of the map.
TEST_F(SceneryRemoval, ASavedGameLoadedAgainLosesTheSameTree) {
    for (const Remover& remover : kRemovers) {
        SCOPED_TRACE(remover.name);
        releaseGameFileState();
        buildGame();
        look(1, false, -20.0f);
        ASSERT_TRUE(saveGame(path("wald.sav").c_str()));
        remover.remove();
        const std::vector<int32_t> playedOn = standing();

        releaseGameFileState();
        ASSERT_TRUE(loadFile(path("wald.sav"))) << gameFileState.loadError;
        ASSERT_EQ(standing(), (std::vector<int32_t>{30, 20, 10}));
        look(0, true, 30.0f);
        remover.remove();
        EXPECT_EQ(standing(), playedOn);
    }
}

}  // namespace
