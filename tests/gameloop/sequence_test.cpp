// Scripted sequences: due events run in table order and leave it, a fade
// lasts its seconds, a sample stops after its time, only the first twenty
// events are looked at, and events with values outside what they address
// are skipped without touching anything.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

struct EventValues {
    int32_t time, kind, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    std::vector<float> floats = {};
    const char* name = nullptr;   // none: 80 bytes without an end
};

SequenceEvent event(const EventValues& v) {
    SequenceEvent stored{};
    const int32_t words[9] = {v.time, v.kind, v.a, v.b, v.c, v.d, v.e, v.f, v.g};
    std::memcpy(stored.bytes, words, sizeof words);
    if (!v.floats.empty()) std::memcpy(stored.bytes + 88, v.floats.data(), v.floats.size() * sizeof(float));
    if (v.name) std::memcpy(stored.bytes + 168, v.name, std::strlen(v.name) + 1);
    else std::memset(stored.bytes + 168, 'x', 80);
    return stored;
}

class Sequence : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = mapState.mapHeight = 10;
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        gameRunState = GameRunState{};
        gameRunState.frameTime = 100.0f;
        displaySettings.soundOff = 1;
    }
    void TearDown() override {
        std::free(sequenceState.events);
        sequenceState = SequenceState{};
        clearScreenWindows();
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    static void table(const std::vector<EventValues>& values) {
        std::free(sequenceState.events);
        sequenceState.events = static_cast<SequenceEvent*>(std::malloc(values.size() * sizeof(SequenceEvent)));
        for (std::size_t i = 0; i < values.size(); ++i) sequenceState.events[i] = event(values[i]);
        sequenceState.count = int32_t(values.size());
    }
    static void frameAt(int32_t clock) {
        interfaceState.frameClock = clock;
        stepSequence();
    }
};

TEST_F(Sequence, DueEventsRunInTableOrderAndCameraMovesTakeTheirTime) {
    // Kind 1 places the camera, kind 6 moves its eye over 1000 ms.
    table({{1000, 6, 0, 0, 0, 0, 0, 0, 0, {0, 0, 10, 10, 0, 10, 1000}},
           {500, 1, 0, 0, 0, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6}},
           {5000, 8}});
    frameAt(600);
    EXPECT_EQ(sequenceState.count, 2);   // the due kind 1 ran and left
    EXPECT_FLOAT_EQ(interfaceState.cameraTarget[0][2], 6.0f);
    frameAt(1500);
    EXPECT_NEAR(interfaceState.cameraEye[0][0], 5.0f, 1e-4);
    EXPECT_EQ(sequenceState.count, 2);
    frameAt(2001);
    EXPECT_FLOAT_EQ(interfaceState.cameraEye[0][0], 10.0f);
    EXPECT_EQ(sequenceState.count, 1);
    interfaceState.gameLoopActive = gameRunState.gameRunActive = 1;
    frameAt(5001);   // leave
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
    EXPECT_EQ(gameRunState.gameRunActive, 0);
    EXPECT_EQ(sequenceState.count, 0);
}

TEST_F(Sequence, AFadeInLastsItsSecondsAndAFadeOutClearsEveryWindow) {
    newTextureBlock(2, 64, 64);
    pushScreenWindow(-0.1f, 0.1f, 0.1f, -0.1f, 2);
    pushScreenWindow(-0.1f, 0.1f, 0.1f, -0.1f, 2)->alpha = 0.0f;
    table({{0, 3, 0, 0, 0, 0, 0, 0, 0, {2.0f}}});
    for (int32_t frame = 1; frame <= 19; ++frame) frameAt(frame);
    EXPECT_NEAR(screenLists.screenWindows->alpha, 0.95f, 1e-4);
    EXPECT_EQ(sequenceState.count, 1);
    frameAt(20);
    EXPECT_FLOAT_EQ(screenLists.screenWindows->alpha, 1.0f);
    EXPECT_EQ(sequenceState.count, 0);
    table({{0, 4, 0, 0, 0, 0, 0, 0, 0, {0.1f}}});
    frameAt(30);
    frameAt(31);
    EXPECT_EQ(screenLists.screenWindows, nullptr);
}

TEST_F(Sequence, OnlyTheFirstTwentyEventsAreLookedAt) {
    std::vector<EventValues> events(20, EventValues{0, 6, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 1, 1, 1, 100000}});
    events.push_back({0, 1, 0, 0, 0, 0, 0, 0, 0, {7, 7, 7, 8, 8, 8}});
    table(events);
    frameAt(10);
    EXPECT_EQ(sequenceState.count, 21);
    EXPECT_NE(interfaceState.cameraTarget[0][0], 8.0f);
}

TEST_F(Sequence, EventsOutsideWhatTheyAddressAreSkipped) {
    // Off-map hexes, an animation kind, a weapon item and a location out of
    // their tables, a sample slot past the last, names without an end, and
    // fades over no window: each is finished without effect.
    sequenceStats.sequenceFrameCount = 0;
    UnitRecord* unit = allocUnitRecord();
    unit->x = unit->y = 1;
    unitState.unitLists[0] = unit;
    table({{0, 13, 50, 50, 1, 2, 2},
           {0, 13, 1, 1, 12, 2, 2},
           {0, 14, -4, 3, 1, 1, 6},
           {0, 15, 1, 1, 5000, 0},
           {0, 15, 1, 1, 20, 99},
           {0, 16, 400, -1},
           {0, 17, 1, 1, -3, 1, 1},
           {0, 18, 900, 0},
           {0, 19, -1},
           {0, 20, 11, 11},
           {0, 2, 0},
           {0, 10, 0},
           {0, 3, 0, 0, 0, 0, 0, 0, 0, {1.0f}},
           {0, 4, 0, 0, 0, 0, 0, 0, 0, {1.0f}},
           {0, 12, 0, 0, 0, 0, 0, 0, 0, {1, 1, 1, 90}}});
    frameAt(1);
    EXPECT_EQ(sequenceState.count, 0);
    EXPECT_EQ(sequenceStats.sequenceFrameCount, 1);
    EXPECT_EQ(screenLists.screenWindows, nullptr);
    EXPECT_EQ(unit->x, 1);
    EXPECT_EQ(unit->animSlot, 0);
    unitState.unitLists[0] = nullptr;
    freeUnitRecord(unit);
}

}  // namespace
