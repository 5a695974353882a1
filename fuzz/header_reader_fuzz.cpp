// Reads the header of a map or saved game from the input the way the
// launcher does before a game starts. The first byte picks the kind: odd for
// a saved game; the rest is the unpacked payload from its title line on.

#include <cstdlib>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4 * 1024 * 1024) return 0;
    const int32_t handle = createPackedBuffer(static_cast<int32_t>(size) + 1, 0, 1, 35, 0);
    if (handle < 0) __builtin_trap();
    const uint32_t start = packBufferPos(handle);
    writePackedBlock(handle, data + 1, size - 1);
    PackedBuffer& buffer = packedBufferTable.buffers[handle];
    buffer.size = buffer.position;
    buffer.position = start;
    const bool read = readMapHeader(handle, (data[0] & 1) != 0);
    if (read && (mapState.mapWidth < 1 || mapState.mapWidth > kMaxMapSize || phaseState.aktPlr > 3)) __builtin_trap();
    if (packBufferPos(handle) > buffer.size) __builtin_trap();
    releasePackedBuffer(handle);
    if (packedBufferTable.count != 0) __builtin_trap();
    for (PlayerSetup& setup : gameFileState.playerSetup) {
        std::free(setup.startZones);
        setup.startZones = nullptr;
        setup.startZoneCount = 0;
    }
    return 0;
}
