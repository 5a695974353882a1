// Reads an ASE export as the editor does: its materials, then the model of
// a unit and of scenery, then the same text as a unit's animation.
// Whatever the readers take must make payloads the game's reader accepts.

#include <memory>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

namespace {

// The textures a material scan can find: every name the seeds use.
const ArchiveDirectory& textureDirectory() {
    static const std::unique_ptr<ArchiveDirectory> directory = [] {
        auto made = std::make_unique<ArchiveDirectory>();
        for (const char* name : {"mechblau", "mechgruen", "mechrot", "mechgelb", "metall", "glas"}) {
            std::snprintf(made->names[made->count], kArchiveNameSize, "%s", name);
            made->kinds[made->count++] = 0;
        }
        return made;
    }();
    return *directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = [] {
        setMessageBoxHandler([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)silent;
    const std::span<const uint8_t> ase(data, size);
    // The scan clears what an earlier input left in the tables.
    static const std::unique_ptr<MaterialTables> tables = std::make_unique<MaterialTables>();
    if (!lookForMaterialsInText(ase, textureDirectory(), *tables)) return 0;
    for (int32_t kind : {objectKindUnit, objectKindScenery}) {
        std::vector<uint8_t> payload;
        ObjectPayload object;
        if (!buildModelPayload(ase, kind, *tables, {}, {}, payload)) continue;
        if (!readObjectPayload(payload, object)) __builtin_trap();
        if (kind != objectKindUnit) continue;
        object.level = objectLevelFiring;
        if (addUnitAnimations(object, ase, AnimationMotion::feuern, true)) {
            payload.clear();
            if (!writeObjectPayload(object, payload) || !readObjectPayload(payload, object)) __builtin_trap();
        }
    }
    return 0;
}
