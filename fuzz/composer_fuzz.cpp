// Composes a new game from a map file made of the input, the way the start
// button does: the header read, then the map's sections copied with the
// chosen units of player 0 drawn into his start zones. The first byte picks
// how many units he chose (its low two bits) and the goal choice (bit 2);
// the rest is the map's unpacked payload from its title line on.

#include <cstdlib>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "platform/messagebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1024 * 1024) return 0;
    setMessageBoxHandler([](const std::string&, const std::string&) {});
    const PackedFileParams& p = kSavedGameParams;
    const int32_t file = createPackedBuffer(int32_t(size) + 64, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
    if (file < 0) __builtin_trap();
    writePackedBlock(file, data + 1, size - 1);
    const char* path = "composer-input.map";
    if (!savePackedBuffer(path, file, p.keyIndex)) return 0;
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", path);
    LauncherState& launcher = launcherState;
    launcher.goalChoice = (data[0] >> 2) & 1;
    for (int32_t i = 0; i < (data[0] & 3); ++i) {
        launcher.chosenUnitNames[0].push_back("Wolf WF-1 (Jana Ostrow; 4/3)");
        launcher.chosenUnitIds[0][i] = -1;
    }
    if (loadMapData(path) && setupMap()) {
        const int32_t composed = packedBufferTable.gameFileBuffer;
        if (composed < 0 || composed >= packedBufferTable.count) __builtin_trap();
        releasePackedBuffer(composed);
        packedBufferTable.gameFileBuffer = -1;
    }
    if (packedBufferTable.count != 0) __builtin_trap();
    launcher.chosenUnitNames[0].clear();
    for (PlayerSetup& setup : gameFileState.playerSetup) {
        std::free(setup.startZones);
        setup.startZones = nullptr;
        setup.startZoneCount = 0;
    }
    return 0;
}
