// The game's samples over a sound archive of sines: the static slots, the
// map's samples, plays at positions, footsteps and delayed sounds, ambient
// sounds, and music that goes on to the next title when one ends.

#include <QCoreApplication>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "datafiles/datafiles.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/datafiles/unit_database_fixture.h"
#include "tests/sound/sound_fixture.h"

namespace {

const char* const kStaticNames[] = {
    "Move", "Mech0", "Mech1", "Mech2", "Mech3", "Mech4", "Tank", "Auto", "lk", "hubi", "boot", "u-boot", "inf",
    "motInf", "env_crush1", "Laser2", "Flammer", "ak2", "ak5", "ak10", "ak20", "wep_gauss_fire", "MG", "sturmg",
    "bigexplo", "explo2", "uhr", "nahk", "feuer2", "jumpjet", "wep_lrm05_fire", "wep_lrm10_fire", "wep_lrm15_fire",
    "wep_lrm20_fire", "wep_srm2_fire", "wep_srm4_fire", "wep_srm6_fire", "applaus"};

class SoundSamples : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        writeSounds(std::size(kStaticNames));
        soundHooks.loopbackDevice = true;
        ASSERT_TRUE(initSound());
        displaySettings.soundOff = 0;
        interfaceState.frameClock = 10000;
    }
    void TearDown() override {
        closeSound();
        soundState = SoundState{};
        displaySettings = DisplaySettings{};
        ambientSoundState.count = 0;
        archiveDirectories.soundDirectory.count = 0;
        WorkingFolderTest::TearDown();
    }
    // The first count static names, and "wind", as sines of their own pitch.
    void writeSounds(std::size_t count) {
        std::vector<uint8_t> archive;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(writeArchiveEntry(kNoArchiveType, kStaticNames[i], sineWav(200.0f + 20.0f * float(i), 0.2f), archive));
        ASSERT_TRUE(writeArchiveEntry(kNoArchiveType, "wind", sineWav(300.0f, 0.2f, 2), archive));
        writeWholeFile(folder_ / "DATA" / "Sounds.dat", archive);
        ASSERT_TRUE(dirSoundDatabase());
    }
    static std::vector<int32_t> waiting() {
        std::vector<int32_t> dues;
        for (const DelayedSound& entry : soundState.delayed)
            if (entry.slot != -1) dues.push_back(entry.slot * 100000 + entry.due - 10000);
        return dues;
    }
};

TEST_F(SoundSamples, TheStaticSlotsFillAndTheMapsSamplesFindTheirs) {
    loadStaticSounds();
    for (int32_t slot = 0; slot <= 38; ++slot) EXPECT_NE(soundState.samples[slot].handle, 0u) << slot;
    EXPECT_STREQ(soundState.samples[11].name, "boot");
    EXPECT_EQ(soundState.samples[39].handle, 0u);
    char error[200] = "";
    // Already loaded, in any case of letters; a new one takes the first free slot.
    EXPECT_EQ(getSample("MECH2", error, false, true, 10), 3);
    EXPECT_EQ(getSample("wind", error, true, true, 10), 39);
    EXPECT_EQ(getSample("sturm", error, false, true, 10), -1);
    EXPECT_EQ(std::string(error).rfind("Sound sturm", 0), 0u);
    EXPECT_FALSE(loadSample("sturm", error, 40, false, true, 1));
    EXPECT_EQ(std::string(error).rfind("Sample sturm", 0), 0u);
    // A play at a position sounds; slots outside the table play nothing.
    EXPECT_GE(playSample3D(26, 1, 1, 0), 500u);
    EXPECT_GT(renderEnergy(2048).total(), 1.0);
    EXPECT_EQ(playSample3D(600, 1, 1, 0), 0u);
    EXPECT_EQ(playSample3D(-1, 1, 1, 0), 0u);
    queueDelayedSound(700, 10, 0, 0, 0);
    stopSample(600);
    displaySettings.soundOff = 1;
    EXPECT_EQ(playSample3D(26, 1, 1, 0), 0u);
    // The archive gone after its directory was read.
    std::filesystem::remove(folder_ / "DATA" / "Sounds.dat");
    EXPECT_FALSE(loadSample("Move", error, 41, false, false, 1));
    EXPECT_STREQ(error, " DATA\\Sounds.dat");
}

// The end of a game mutes the output; the next game of the run is heard.
TEST_F(SoundSamples, TheSecondGameOfARunIsHeard) {
    for (int32_t game = 0; game < 2; ++game) {
        loadStaticSounds();
        renderEnergy(4096);
        EXPECT_GE(playSample3D(26, 1, 1, 0), 500u) << game;
        EXPECT_GT(renderEnergy(2048).total(), 1.0) << game;
        freeMusi();
    }
}

TEST_F(SoundSamples, AMissingStaticSampleEndsTheProgram) {
    writeSounds(std::size(kStaticNames) - 1);
    EXPECT_EXIT(
        {
            setMessageBoxHandler([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            });
            loadStaticSounds();
        },
        ::testing::ExitedWithCode(1), "Error at Sound!!!: Sample applaus");
}

TEST_F(SoundSamples, ScriptedSampleNamesAreReadAsAtMostSeventyNineBytes) {
    // A record whose name runs to the end of its 248 bytes without an end.
    std::vector<SequenceEvent> events(2);
    for (SequenceEvent& event : events) std::memset(event.bytes, 'w', sizeof event.bytes);
    const int32_t type = kSequenceSampleType;
    std::memcpy(events[0].bytes + 4, &type, sizeof type);
    sequenceState.events = events.data();
    sequenceState.count = 1;
    const std::string cut(79, 'w');
    EXPECT_EXIT(
        {
            setMessageBoxHandler([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "%s: %s|\n", caption.c_str(), text.c_str());
            });
            loadDemoSounds();
        },
        ::testing::ExitedWithCode(1), "Error at Demo-Sound!!!: Sound " + cut + " ");
    // A known name: its slot goes into the record's word 2.
    std::memset(events[0].bytes + kSequenceSampleNameOffset, 0, 80);
    std::memcpy(events[0].bytes + kSequenceSampleNameOffset, "wind", 4);
    loadDemoSounds();
    int32_t slot = -1;
    std::memcpy(&slot, events[0].bytes + 8, sizeof slot);
    EXPECT_EQ(slot, 0);
    sequenceState.events = nullptr;
    sequenceState.count = 0;
}

TEST_F(SoundSamples, FootstepsAndEngineSoundsByKindAndWeight) {
    loadStaticSounds();
    UnitRecord mech{};
    mech.tonnage = 60;
    mech.animSlot = 1;
    mech.animDuration = 1500;
    mech.soundWord = 7;
    unitMoveSound(&mech);
    EXPECT_EQ(mech.soundWord, 0);
    EXPECT_EQ(waiting(), (std::vector<int32_t>{300396, 301155, 301485}));
    for (DelayedSound& entry : soundState.delayed) entry.slot = -1;
    // Past 100 t the heaviest footsteps, not the tank's engine.
    mech.tonnage = 120;
    mech.animSlot = 5;
    unitMoveSound(&mech);
    EXPECT_EQ(waiting(), (std::vector<int32_t>{500330, 500990, 501320}));
    // A model without the animation (duration 500) queues nothing.
    for (DelayedSound& entry : soundState.delayed) entry.slot = -1;
    mech.animDuration = 500;
    unitMoveSound(&mech);
    EXPECT_TRUE(waiting().empty());
    UnitRecord tank{};
    tank.kind = 1;
    unitMoveSound(&tank);
    EXPECT_GE(uint32_t(tank.soundWord), 500u);
    UnitRecord armour{};
    armour.kind = 12;
    unitMoveSound(&armour);
    EXPECT_EQ(armour.soundWord, 0);
    // Due sounds play once; a 201st waiting one is dropped.
    for (int32_t i = 0; i < 201; ++i) queueDelayedSound(26, 10000 + i, 0, 0, 0);
    EXPECT_EQ(waiting().size(), 200u);
    updateSounds(10099);
    EXPECT_EQ(waiting().size(), 100u);
}

TEST_F(SoundSamples, AmbientSoundsLoopOrComeBackAtRandomIntervals) {
    ambientSoundState.count = 2;
    ambientSoundState.sounds[0] = AmbientSound{2, 2, 0, 0, -1, "wind", 0};
    ambientSoundState.sounds[1] = AmbientSound{3, 3, 2000, 4000, -1, "WIND", 0};
    mapState.mapWidth = mapState.mapHeight = 8;
    initStaticSounds();
    EXPECT_EQ(ambientSoundState.sounds[0].slot, ambientSoundState.sounds[1].slot);
    const int32_t due = ambientSoundState.sounds[1].nextDue;
    EXPECT_GE(due, 12000);
    EXPECT_LE(due, 13980);
    updateSounds(due);
    const int32_t next = ambientSoundState.sounds[1].nextDue;
    EXPECT_GE(next, due + 2000);
    EXPECT_LE(next, due + 3980);
    EXPECT_EQ((next - due) % 20, 0);
    mapState.mapWidth = mapState.mapHeight = 0;
}

std::string shownTitle;

TEST_F(SoundSamples, MusicGoesOnToTheNextTitleWhenOneEnds) {
    std::filesystem::create_directories(folder_ / "Music");
    writeWholeFile(folder_ / "Music" / "eins.wav", sineWav(330.0f, 0.05f, 2));
    displaySettings.musicFileCount = 1;
    std::snprintf(displaySettings.musicFolder, sizeof displaySettings.musicFolder, "music\\");
    std::snprintf(displaySettings.musicFiles[0], sizeof displaySettings.musicFiles[0], "EINS.WAV");
    seatState.optionFlags[0] = seatState.optionFlags[9] = 1;
    shownTitle.clear();
    soundHooks.showMusicTitle = [](const char* path) { shownTitle = path; };
    ASSERT_TRUE(LoadMusi("music\\eins.wav"));
    EXPECT_NE(soundState.musicStream, 0u);
    EXPECT_GT(renderEnergy(1024).total(), 1.0);
    // The end is heard on the layer's thread; the next title starts here.
    for (int32_t i = 0; i < 400 && shownTitle.empty(); ++i) {
        renderEnergy(1024);
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(shownTitle, "music\\EINS.WAV");
    EXPECT_NE(soundState.musicStream, 0u);
    // A file that is no music gives its box and plays nothing.
    writeWholeFile(folder_ / "Music" / "kaputt.wav", {1, 2, 3, 4});
    EXPECT_FALSE(LoadMusi("music\\kaputt.wav"));
    EXPECT_EQ(soundState.musicStream, 0u);
    soundHooks.showMusicTitle = nullptr;
    // Sound off: nothing plays, yet the title counts as loaded.
    displaySettings.soundOff = 1;
    EXPECT_TRUE(LoadMusi("music\\eins.wav"));
    EXPECT_EQ(soundState.musicStream, 0u);
}

}  // namespace
