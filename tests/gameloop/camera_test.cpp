// The viewing player's camera over a flat map: zoom limits, pans kept near
// the map, tilts kept off the vertical, flights that speed up and slow down,
// and the placement at the start of a turn.

#include <gtest/gtest.h>

#include <cmath>

#include "gameloop/gameloop.h"
#include "render/render.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = mapState.mapHeight = 20;
        for (int32_t x = 0; x < 20; ++x)
            for (int32_t y = 0; y < 20; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        place(8, 5, 8, 8, 8, 3);
    }
    void TearDown() override { mapState.mapWidth = mapState.mapHeight = 0; }
    static void place(float ex, float ey, float ez, float tx, float ty, float tz) {
        const float e[3] = {ex, ey, ez}, t[3] = {tx, ty, tz};
        std::copy(e, e + 3, interfaceState.cameraEye[0]);
        std::copy(t, t + 3, interfaceState.cameraTarget[0]);
    }
    static float distance() {
        const float* e = interfaceState.cameraEye[0];
        const float* t = interfaceState.cameraTarget[0];
        return std::hypot(t[0] - e[0], t[1] - e[1], t[2] - e[2]);
    }
};

TEST_F(Camera, ZoomKeepsTheEyeTwoToFortyFromTheTarget) {
    place(8, 4, 5, 8, 9, 5);   // distance 5, level, well above the ground
    zoomCamera(100);
    EXPECT_NEAR(distance(), 2.0f, 1e-4);
    place(8, 4, 5, 8, 9, 5);
    zoomCamera(-100);
    EXPECT_NEAR(distance(), 40.0f, 1e-3);
    // Never below the ground plus one.
    place(8, 4, 4, 8, 9, 3);
    zoomCamera(2);
    EXPECT_GE(interfaceState.cameraEye[0][2], 4.0f);
}

TEST_F(Camera, PansStayNearTheMapAndTiltsOffTheVertical) {
    interfaceState.cameraFlight.active = 1;
    panCameraForward(-30);   // the target would go 5 hexes off the map
    EXPECT_EQ(interfaceState.cameraFlight.active, 1);
    EXPECT_FLOAT_EQ(interfaceState.cameraTarget[0][1], 8.0f);
    panCameraSideways(2);
    EXPECT_EQ(interfaceState.cameraFlight.active, 0);
    EXPECT_NEAR(interfaceState.cameraTarget[0][0], 10.0f, 1e-4);   // to the right of a view along +y
    EXPECT_FLOAT_EQ(interfaceState.cameraTarget[0][2], 3.0f);
    // Looking almost straight down: a tilt that keeps the eye within 2 of
    // the target in x and y is refused either way.
    place(8, 7.5f, 20, 8, 8, 3);
    for (float degrees : {-1.0f, 1.0f}) {
        tiltCamera(degrees);
        EXPECT_FLOAT_EQ(interfaceState.cameraEye[0][1], 7.5f) << degrees;
    }
    // A turn about the target keeps its distance in the plane.
    place(8, 4, 3, 8, 9, 3);
    orbitCamera(90);
    EXPECT_NEAR(std::hypot(interfaceState.cameraEye[0][0] - 8, interfaceState.cameraEye[0][1] - 9), 5.0f, 1e-3);
}

TEST_F(Camera, AFlightSpeedsUpSlowsDownAndArrives) {
    UnitRecord unit{};
    unit.x = 4;
    unit.y = 3;
    unit.level = 6;
    unit.unitId = 12;
    focusCameraOnUnit(unit);
    const CameraFlight& flight = interfaceState.cameraFlight;
    EXPECT_EQ(phaseState.lastFocusedUnitId, 12);
    EXPECT_FLOAT_EQ(flight.targetGoal[0], 4 * 0.866025f);
    EXPECT_FLOAT_EQ(flight.eyeGoal[2], 8.0f);
    float previous = flight.speed[1];
    stepCameraFlight(20);
    EXPECT_NEAR(flight.speed[1], previous * 1.15f, 1e-6);
    UnitRecord jumper{};
    interfaceState.selectedUnit = &jumper;
    phaseState.GameMode = 10;
    interfaceState.frameClock = 4242;
    float fastest = 0;
    for (int32_t frame = 0; frame < 2000 && flight.active; ++frame) {
        stepCameraFlight(20);
        fastest = std::max(fastest, flight.speed[1]);
    }
    EXPECT_EQ(flight.active, 0);
    EXPECT_LE(fastest, 10.0f);
    EXPECT_FLOAT_EQ(interfaceState.cameraTarget[0][1], 3.0f);
    EXPECT_EQ(jumper.animStart, 4242);
}

TEST_F(Camera, EachTurnStartsWithTheFirstHumanHereLookingDown) {
    phaseState.playerOrder[0] = 2;
    phaseState.playerOrder[1] = 1;
    phaseState.playerOrder[2] = 0;
    phaseState.playerOrder[3] = 3;
    seatState.localPlayers[1] = seatState.localPlayers[2] = 1;
    seatState.computerPlayers[2] = 1;
    initPlayerCameras();
    EXPECT_EQ(phaseState.viewPlr, 1);
    EXPECT_FLOAT_EQ(interfaceState.cameraEye[1][2], 30.0f);
    EXPECT_FLOAT_EQ(interfaceState.cameraTarget[1][1], 11.0f);
    EXPECT_EQ(interfaceState.cameraFlight.active, 0);
    seatState = SeatState{};
}

}  // namespace
